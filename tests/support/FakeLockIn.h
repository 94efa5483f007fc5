#pragma once
// Stands in for one of the lock-in controls: answers the members the main
// window calls, by the dispatch ids of that control's family.
#include "platform/activex/Dispatch.h"

#include <deque>
#include <string>
#include <vector>

namespace testing_support {

class FakeLockIn : public platform::activex::Dispatch {
public:
    enum class Family { Dual, Pellamy, Tessaro };
    explicit FakeLockIn(Family f) : family(f) {}

    Family family;
    bool connected = true;
    int inputType = 0;         // AskInputType (dual)
    double value = 0;          // ReadOneValue (dual), volts or amperes
    std::deque<double> values; // ReadOneValue's next answers, before `value`
    double result = 0;         // ReadResult (Pellamy, Tessaro)
    std::string imode = "0";   // GetCom("IMODE") (Tessaro)
    std::vector<std::string> calls;

    platform::activex::Variant invoke(std::int32_t id, platform::activex::InvokeKind kind,
                                      std::vector<platform::activex::Variant>& args) override;
};

} // namespace testing_support
