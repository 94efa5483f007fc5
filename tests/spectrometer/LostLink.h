#pragma once
// An instrument whose line goes away: it answers through the instrument it
// wraps until the line is lost, and from then on every write fails as a
// device that has been unplugged fails it.
#include "platform/comm/MSComm.h"
#include "platform/comm/Simulator.h"
#include "platform/runtime/VbError.h"

#include <functional>
#include <memory>
#include <string>

namespace testing_support {

class LostLink final : public platform::comm::SimPeer {
public:
    explicit LostLink(std::shared_ptr<platform::comm::SimPeer> inner) : inner_(std::move(inner)) {}

    // The write on which the line goes away (that write fails already).
    std::function<bool(const std::string& bytes)> loseOn;
    bool lost = false;

    void opened(platform::comm::SimLine& line) override { inner_->opened(line); }
    void closed() override { inner_->closed(); }
    void received(platform::comm::SimLine& line, const std::string& bytes) override {
        if (!lost && loseOn && loseOn(bytes)) lost = true;
        if (lost)
            throw platform::VbError(platform::vberr::DeviceUnavailable,
                                    "The device is not available");
        inner_->received(line, bytes);
    }

private:
    std::shared_ptr<platform::comm::SimPeer> inner_;
};

// Puts a line that goes away between a window's port and its instrument: at
// the n-th reading ("I") of the run, or at once when n is 0.
inline std::shared_ptr<LostLink> loseLinkAtReading(platform::comm::MSComm& port, int com,
                                                   std::shared_ptr<platform::comm::SimPeer> inner,
                                                   int n) {
    port.setPortOpen(false);
    auto link = std::make_shared<LostLink>(std::move(inner));
    link->lost = n == 0;
    link->loseOn = [readings = 0, n](const std::string& bytes) mutable {
        return bytes == "I\r" && ++readings == n;
    };
    platform::comm::attachSimulator(com, link);
    port.setPortOpen(true);
    return link;
}

} // namespace testing_support
