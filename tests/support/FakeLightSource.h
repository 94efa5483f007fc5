#pragma once
// Stands in for the light-source control: answers its properties and records
// the lamp switches, which yield to the event loop as the real ones do while
// they wait for the light source.
#include "platform/activex/Dispatch.h"
#include "platform/runtime/EventLoop.h"

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

class FakeLightSource : public platform::activex::Dispatch {
public:
    bool connected = true;
    bool autoSwitch = true;
    int switchWaveLen = 400;
    double switchSeconds = 0.0; // how long a switch yields
    std::vector<std::string> calls;
    std::vector<double> switchedAtWavelength;
    std::function<double()> currentWavelength;

    platform::activex::Variant invoke(std::int32_t id, platform::activex::InvokeKind kind,
                                      std::vector<platform::activex::Variant>& args) override;
};

} // namespace testing_support
