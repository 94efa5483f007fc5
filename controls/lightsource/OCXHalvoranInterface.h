#pragma once
// The interface of OCXHalvoran (library Halvoran), shared by the library and
// the program that hosts it: its identity, its dispatch ids (get and let of a
// property share one id) and the key chord that opens the shutter-time panel.
#include <cstdint>

namespace controls::halvoran {
inline constexpr const char* ProgID = "OCX_Halvoran.OCXHalvoran";
inline constexpr const char* ClassID = "{6B3E0A52-8C1D-4F7E-9A64-2D5C0F18B3A7}";

namespace dispid {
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
} // namespace dispid

// The service chord of the shutter-time panel: Ctrl+Shift+P (a key code and
// the exact Shift/Ctrl/Alt state, 1 Shift, 2 Ctrl, 4 Alt). The control answers
// it on its own surface, the main window on its own.
inline constexpr int ParSetKeyCode = 0x50;
inline constexpr int ParSetShift = 1 | 2;
} // namespace controls::halvoran
