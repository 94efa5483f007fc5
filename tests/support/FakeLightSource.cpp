/*
 * Answers the calls of the light-source control from the public fields and logs them in `calls`,
 * so a test sets the fields first and reads the log afterwards. Lamp switches also note the
 * wavelength and then run the event loop for a while.
 */
#include "FakeLightSource.h"

#include "spectrometer/common/ControlIds.h"

namespace testing_support {

using platform::activex::InvokeKind;
using platform::activex::Variant;
namespace ids = moravel::dispid::halvoran;

Variant FakeLightSource::invoke(std::int32_t id, InvokeKind kind, std::vector<Variant>& args) {
    // Events handled during this wait can run other code in the middle of a switch, including
    // further calls to this object.
    auto yieldFor = [this] {
        platform::Stopwatch w;
        while (!w.passed(switchSeconds))
            platform::DoEvents();
    };
    switch (id) {
    case ids::ConnectStatus:
        calls.push_back("ConnectStatus");
        return connected;
    case ids::AutoSwitch:
        calls.push_back("AutoSwitch");
        return autoSwitch;
    case ids::AutoSwitchWaveLen:
        calls.push_back("AutoSwitchWaveLen");
        return static_cast<std::int16_t>(switchWaveLen);
    case ids::SwitchToTungstenLamp:
    case ids::SwitchToDemLamp:
        calls.push_back(id == ids::SwitchToTungstenLamp ? "SwitchToTungstenLamp"
                                                        : "SwitchToDemLamp");
        // Taken before yielding, since an event during the wait could move the wavelength. The
        // callback is optional, and calling an empty one would throw.
        if (currentWavelength) switchedAtWavelength.push_back(currentWavelength());
        yieldFor();
        return true;
    case ids::Enabled:
        calls.push_back(kind == InvokeKind::PropertyPut ? "Enabled=" + args.at(0).toString()
                                                        : "Enabled");
        return true;
    case ids::FindDev:
        calls.push_back("FindDev(" + args.at(0).toString() + ")");
        return false;
    case ids::intLanguage:
        calls.push_back("intLanguage=" + args.at(0).toString());
        return {};
    default:
        // An id not handled above still leaves a trace in the log.
        calls.push_back("dispid " + std::to_string(id));
        return {};
    }
}

} // namespace testing_support
