/*
 * Plays one lock-in control, chosen by `family`, by matching dispatch ids against that family's
 * own set. Answers come from the public fields, and calls are logged with their argument for a
 * test to compare. An id the family does not handle leaves the inner switch and reaches the common
 * end, which logs its number and returns an empty value.
 */
#include "FakeLockIn.h"

#include "spectrometer/common/ControlIds.h"

namespace testing_support {

using platform::activex::InvokeKind;
using platform::activex::Variant;
namespace ids = moravel::dispid;

Variant FakeLockIn::invoke(std::int32_t id, InvokeKind kind, std::vector<Variant>& args) {
    // Only the first argument is logged, in brackets; a call without arguments logs the bare name.
    const std::string arg = args.empty() ? std::string() : "(" + args[0].toString() + ")";
    switch (family) {
    case Family::Dual:
        switch (id) {
        case ids::lockin830::blnConnectStatus:
            // Status queries are answered without a log entry, so polling does not clutter
            // `calls`.
            return connected;
        case ids::lockin830::AskInputType:
            calls.push_back("AskInputType");
            return static_cast<std::int16_t>(inputType);
        case ids::lockin830::ReadOneValue:
            calls.push_back("ReadOneValue" + arg);
            // Queued readings go first, each used once, then `value` repeats. With {1, 2} queued
            // and `value` 5, the answers are 1, 2, 5, 5.
            if (!values.empty()) {
                const double v = values.front();
                values.pop_front();
                return v;
            }
            return value;
        case ids::lockin830::OpenCom:
            calls.push_back("OpenCom" + arg);
            return std::int16_t{1};
        case ids::lockin830::blnContinueRefresh:
            // A put logs the new value after the name; any other kind of access is marked with
            // "?".
            calls.push_back((kind == InvokeKind::PropertyPut ? "blnContinueRefresh=" : "?") +
                            args.at(0).toString());
            return {};
        }
        break;
    case Family::Pellamy:
        switch (id) {
        case ids::pellamy::BlnConnectStatus:
            return connected;
        case ids::pellamy::ReadResult:
            calls.push_back("ReadResult");
            return result;
        case ids::pellamy::OpenCom:
            calls.push_back("OpenCom" + arg);
            return {};
        case ids::pellamy::BlnContinueRefresh:
            calls.push_back("BlnContinueRefresh=" + args.at(0).toString());
            return {};
        }
        break;
    case Family::Tessaro:
        switch (id) {
        case ids::tessaro::BlnConnectStatus:
            return connected;
        case ids::tessaro::ReadResult:
            calls.push_back("ReadResult");
            return result;
        case ids::tessaro::GetCom:
            calls.push_back("GetCom" + arg);
            // The same answer is given whatever was asked; the query itself is visible only in the
            // log.
            return imode;
        case ids::tessaro::OpenCom:
            calls.push_back("OpenCom" + arg);
            return {};
        }
        break;
    }
    calls.push_back("dispid " + std::to_string(id));
    return {};
}

} // namespace testing_support
