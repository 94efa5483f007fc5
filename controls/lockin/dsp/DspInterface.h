#pragma once
// The dispatch ids that Tessaroocx and Tessineocx share. Included by each
// control's interface header, which adds its identity.
#include <cstdint>

namespace controls::dsp::dispid {
inline constexpr std::int32_t IntLanguage = 0x68030000;
inline constexpr std::int32_t DblComInterval = 0x68030001;
inline constexpr std::int32_t BlnBusy = 0x68030002;
inline constexpr std::int32_t BlnConnectStatus = 0x68030003;
inline constexpr std::int32_t IntComUsed = 0x68030004;
inline constexpr std::int32_t OpenCom = 0x60030005;
inline constexpr std::int32_t CloseCom = 0x60030006;
inline constexpr std::int32_t WriteCom = 0x60030007;
inline constexpr std::int32_t GetCom = 0x60030008;
inline constexpr std::int32_t SetRefIn = 0x60030009;
inline constexpr std::int32_t SetIMode = 0x6003000a;
inline constexpr std::int32_t SetVMode = 0x6003000b;
inline constexpr std::int32_t SetSEN = 0x6003000c;
inline constexpr std::int32_t GetTimeConst = 0x6003000d;
inline constexpr std::int32_t RefreshDsp = 0x6003000e;
inline constexpr std::int32_t WaitTime = 0x6003001f;
inline constexpr std::int32_t ReadResult = 0x60030021;
} // namespace controls::dsp::dispid
