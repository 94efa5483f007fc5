#pragma once
// Class identities and dispatch ids of the controls the main window hosts.
// The lock-in controls' come from their interface headers, which their
// libraries build on too; the main window calls them late-bound through these
// numbers and creates them by the class ids it records.
#include "controls/lockin/dsp/TessaroocxInterface.h"
#include "controls/lockin/dual/LockIn810Interface.h"
#include "controls/lockin/dual/LockIn830Interface.h"
#include "controls/lockin/pellamy/PellamyocxInterface.h"

#include <cstdint>

namespace moravel::dispid {

namespace lockin830 {
using namespace controls::lockin830::dispid;
using controls::lockin830::ClassID;
using controls::lockin830::ProgID;
} // namespace lockin830
namespace lockin810 {
using namespace controls::lockin810::dispid;
using controls::lockin810::ClassID;
using controls::lockin810::ProgID;
} // namespace lockin810
namespace tessaro {
using namespace controls::tessaro::dispid;
using controls::tessaro::ClassID;
using controls::tessaro::ProgID;
} // namespace tessaro
namespace pellamy {
using namespace controls::pellamy::dispid;
using controls::pellamy::ClassID;
using controls::pellamy::ProgID;
} // namespace pellamy

namespace halvoran {
inline constexpr const char* ProgID = "OCX_Halvoran.OCXHalvoran";
inline constexpr std::int32_t intLanguage = 0x68030000;
inline constexpr std::int32_t Enabled = 0x68030001;
inline constexpr std::int32_t ShowSwitchWaveLen = 0x68030002;
inline constexpr std::int32_t AutoSwitch = 0x68030003;
inline constexpr std::int32_t AutoSwitchWaveLen = 0x68030004;
inline constexpr std::int32_t ConnectStatus = 0x68030005;
inline constexpr std::int32_t FindDev = 0x60030007;
inline constexpr std::int32_t SwitchToDemLamp = 0x6003000b;
inline constexpr std::int32_t SwitchToTungstenLamp = 0x60030011;
inline constexpr std::int32_t FreeDev = 0x6003001e;
inline constexpr std::int32_t ParSetWindowShow = 0x60030020;
} // namespace halvoran

} // namespace moravel::dispid
