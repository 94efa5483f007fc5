#pragma once
// Class identities and dispatch ids of the controls the main window hosts.
// They are fixed by each control's interface; the main window calls them
// late-bound through these numbers.
#include <cstdint>

namespace moravel::dispid {

namespace lockin830 {
inline constexpr const char* ProgID = "Arvenil.LockIn830";
inline constexpr std::int32_t blnContinueRefresh = 0x68030001;
inline constexpr std::int32_t blnConnectStatus = 0x68030002;
inline constexpr std::int32_t OpenCom = 0x60030003;
inline constexpr std::int32_t AskInputType = 0x60030013;
inline constexpr std::int32_t ReadOneValue = 0x60030044;
} // namespace lockin830
// The single-channel build keeps the dual-channel control's ids.
namespace lockin810 {
inline constexpr const char* ProgID = "Arvesto.LockIn810";
inline constexpr std::int32_t blnContinueRefresh = lockin830::blnContinueRefresh;
inline constexpr std::int32_t blnConnectStatus = lockin830::blnConnectStatus;
inline constexpr std::int32_t OpenCom = lockin830::OpenCom;
inline constexpr std::int32_t AskInputType = lockin830::AskInputType;
inline constexpr std::int32_t ReadOneValue = lockin830::ReadOneValue;
} // namespace lockin810
namespace tessaro {
inline constexpr const char* ProgID = "Tessaro.Tessaroocx";
inline constexpr std::int32_t BlnConnectStatus = 0x68030003;
inline constexpr std::int32_t IntLanguage = 0x68030000;
inline constexpr std::int32_t OpenCom = 0x60030005;
inline constexpr std::int32_t GetCom = 0x60030008;
inline constexpr std::int32_t ReadResult = 0x60030021;
} // namespace tessaro
namespace pellamy {
inline constexpr const char* ProgID = "Pellamy.Pellamyocx";
inline constexpr std::int32_t BlnConnectStatus = 0x68030004;
inline constexpr std::int32_t IntLanguage = 0x68030000;
inline constexpr std::int32_t BlnContinueRefresh = 0x68030001;
inline constexpr std::int32_t OpenCom = 0x60030008;
inline constexpr std::int32_t ReadResult = 0x60030011;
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
