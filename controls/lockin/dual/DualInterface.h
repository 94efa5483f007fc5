#pragma once
// The dispatch ids that LockIn830 and LockIn810 share: methods 0x6003nnnn,
// properties 0x6803nnnn (get and let of a property share its id). Included by
// each control's interface header, which adds its identity.
#include <cstdint>

namespace controls::dual::dispid {

inline constexpr std::int32_t ComUsed = 0x68030000;
inline constexpr std::int32_t blnContinueRefresh = 0x68030001;
inline constexpr std::int32_t blnConnectStatus = 0x68030002;
inline constexpr std::int32_t OpenCom = 0x60030003;
inline constexpr std::int32_t CloseCom = 0x60030005;
inline constexpr std::int32_t AskPhase = 0x60030006;
inline constexpr std::int32_t SetPhase = 0x60030007;
inline constexpr std::int32_t AskRefSource = 0x60030008;
inline constexpr std::int32_t SetRefSource = 0x60030009;
inline constexpr std::int32_t AskFreq = 0x6003000a;
inline constexpr std::int32_t AskStatus = 0x6003000b;
inline constexpr std::int32_t SetFreq = 0x6003000c;
inline constexpr std::int32_t AskExRefTrigger = 0x6003000d;
inline constexpr std::int32_t SetExRefTrigger = 0x6003000e;
inline constexpr std::int32_t AskHarmonic = 0x6003000f;
inline constexpr std::int32_t SetHarmonic = 0x60030010;
inline constexpr std::int32_t AskAmplitude = 0x60030011;
inline constexpr std::int32_t SetAmplitude = 0x60030012;
inline constexpr std::int32_t AskInputType = 0x60030013;
inline constexpr std::int32_t SetInputType = 0x60030014;
inline constexpr std::int32_t AskGrounding = 0x60030015;
inline constexpr std::int32_t SetGrounding = 0x60030016;
inline constexpr std::int32_t AskCoupling = 0x60030017;
inline constexpr std::int32_t SetCoupling = 0x60030018;
inline constexpr std::int32_t AskNotchFilter = 0x60030019;
inline constexpr std::int32_t SetNotchFilter = 0x6003001a;
inline constexpr std::int32_t AskSensitivity = 0x6003001b;
inline constexpr std::int32_t SetSensitivity = 0x6003001c;
inline constexpr std::int32_t AskReserve = 0x6003001d;
inline constexpr std::int32_t SetReserve = 0x6003001e;
inline constexpr std::int32_t AskTimeConstant = 0x6003001f;
inline constexpr std::int32_t SetTimeConstant = 0x60030020;
inline constexpr std::int32_t AskSlope = 0x60030021;
inline constexpr std::int32_t SetSlope = 0x60030022;
inline constexpr std::int32_t AskSynxFilter = 0x60030023;
inline constexpr std::int32_t SetSynxFilter = 0x60030024;
inline constexpr std::int32_t AskDisplay = 0x60030025;
inline constexpr std::int32_t SetDisplay = 0x60030026;
inline constexpr std::int32_t AskCHOutput = 0x60030027;
inline constexpr std::int32_t SetCHOutput = 0x60030028;
inline constexpr std::int32_t AskOffset_Expand = 0x60030029;
inline constexpr std::int32_t SetOffset_Expand = 0x6003002a;
inline constexpr std::int32_t ReadAuxInput = 0x6003002b;
inline constexpr std::int32_t AskAuxOutput = 0x6003002c;
inline constexpr std::int32_t SetAuxOutput = 0x6003002d;
inline constexpr std::int32_t AskRs232GPIB = 0x6003002e;
inline constexpr std::int32_t SetRs232GPIB = 0x6003002f;
inline constexpr std::int32_t AskKCLK = 0x60030030;
inline constexpr std::int32_t SetKCLK = 0x60030031;
inline constexpr std::int32_t AskAlarm = 0x60030032;
inline constexpr std::int32_t SetAlarm = 0x60030033;
inline constexpr std::int32_t SaveParameter = 0x60030034;
inline constexpr std::int32_t RecallParameter = 0x60030035;
inline constexpr std::int32_t AutoGain = 0x60030036;
inline constexpr std::int32_t AutoReserve = 0x60030037;
inline constexpr std::int32_t AutoPhase = 0x60030038;
inline constexpr std::int32_t AutoOffSet = 0x60030039;
inline constexpr std::int32_t AskSampleRate = 0x6003003a;
inline constexpr std::int32_t SetSampleRate = 0x6003003b;
inline constexpr std::int32_t AskEndBufferMode = 0x6003003c;
inline constexpr std::int32_t SetEndBufferMode = 0x6003003d;
inline constexpr std::int32_t SoftTrigger = 0x6003003e;
inline constexpr std::int32_t AskTriggerOnOff = 0x6003003f;
inline constexpr std::int32_t SetTriggerOnOff = 0x60030040;
inline constexpr std::int32_t SamplingStart = 0x60030041;
inline constexpr std::int32_t SamplingPause = 0x60030042;
inline constexpr std::int32_t SamplingReset = 0x60030043;
inline constexpr std::int32_t ReadOneValue = 0x60030044;
inline constexpr std::int32_t ReadDisplayValue = 0x60030045;
inline constexpr std::int32_t ReadManyValues = 0x60030046;
inline constexpr std::int32_t ReadNumOfBuffer = 0x60030047;
inline constexpr std::int32_t ReadBufferData = 0x60030048;
inline constexpr std::int32_t ResetLockIn = 0x60030049;
inline constexpr std::int32_t AboutLockIn = 0x6003004a;
inline constexpr std::int32_t Refresh = 0x6003004b;
inline constexpr std::int32_t CmdAutoGain_Click = 0x6003004f;

} // namespace controls::dual::dispid
