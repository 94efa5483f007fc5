#pragma once
// The interface of Pellamyocx (library Pellamy), shared by the library and the
// programs that host it. The class id is this system's own.
#include <cstdint>

namespace controls::pellamy {
inline constexpr const char* ProgID = "Pellamy.Pellamyocx";
inline constexpr const char* ClassID = "{6B0E5D27-3C4A-4F81-9E26-5210A7C3D4B9}";
namespace dispid {
inline constexpr std::int32_t IntLanguage = 0x68030000;
inline constexpr std::int32_t BlnContinueRefresh = 0x68030001;
inline constexpr std::int32_t BlnBusy = 0x68030002;
inline constexpr std::int32_t IntTimeConstant = 0x68030003;
inline constexpr std::int32_t BlnConnectStatus = 0x68030004;
inline constexpr std::int32_t IntComUsed = 0x68030005;
inline constexpr std::int32_t CloseCom = 0x60030007;
inline constexpr std::int32_t OpenCom = 0x60030008;
inline constexpr std::int32_t WriteCom = 0x60030009;
inline constexpr std::int32_t WaitTime = 0x6003000a;
inline constexpr std::int32_t GetCom = 0x6003000b;
inline constexpr std::int32_t GetSEN = 0x6003000c;
inline constexpr std::int32_t ReadResult = 0x60030011;
} // namespace dispid
} // namespace controls::pellamy
