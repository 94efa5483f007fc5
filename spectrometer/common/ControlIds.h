#pragma once
// Class identities and dispatch ids of the controls the main window hosts.
// They are fixed by each control's interface; the main window calls them
// late-bound through these numbers.
#include <cstdint>

namespace moravel::dispid {

namespace lockin830 {
inline constexpr const char* ProgID = "Arvenil.LockIn830";
inline constexpr std::int32_t blnConnectStatus = 0x68030002;
} // namespace lockin830
namespace lockin810 {
inline constexpr const char* ProgID = "Arvesto.LockIn810";
inline constexpr std::int32_t blnConnectStatus = 0x68030002;
} // namespace lockin810
namespace tessaro {
inline constexpr const char* ProgID = "Tessaro.Tessaroocx";
inline constexpr std::int32_t BlnConnectStatus = 0x68030003;
inline constexpr std::int32_t IntLanguage = 0x68030000;
} // namespace tessaro
namespace pellamy {
inline constexpr const char* ProgID = "Pellamy.Pellamyocx";
inline constexpr std::int32_t BlnConnectStatus = 0x68030004;
inline constexpr std::int32_t IntLanguage = 0x68030000;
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
