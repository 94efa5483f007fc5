#pragma once
// A bare instrument for link tests: it records every byte the program writes
// and answers only what the test scripts, with the timing the test gives.
#include "platform/comm/Simulator.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

class ScriptPeer : public platform::comm::SimPeer {
public:
    void opened(platform::comm::SimLine& line) override { line_ = &line; }
    void closed() override { line_ = nullptr; }
    void received(platform::comm::SimLine& line, const std::string& bytes) override {
        wire += bytes;
        pending_ += bytes;
        std::size_t cr;
        while ((cr = pending_.find('\r')) != std::string::npos) {
            std::string cmd = pending_.substr(0, cr);
            pending_.erase(0, cr + 1);
            commands.push_back(cmd);
            if (onCommand) onCommand(line, cmd);
        }
    }
    // Bytes to arrive at the program `delay` seconds from now.
    void send(const std::string& bytes, double delay = 0) {
        if (line_) line_->send(bytes, delay);
    }

    std::string wire;                  // everything the program wrote
    std::vector<std::string> commands; // the same, split at CR
    std::function<void(platform::comm::SimLine&, const std::string&)> onCommand;

private:
    platform::comm::SimLine* line_ = nullptr;
    std::string pending_;
};

} // namespace testing_support
