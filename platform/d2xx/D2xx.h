#pragma once
// The USB driver interface of the CCD detector: the ten functions a driver
// library exports, with their C types as the driver's Linux build has them
// (32-bit status and counts, a pointer handle). The program binds them by
// name at run time (Resolver.h); the libraries built here export them.
#include <cstdint>

using FT_HANDLE = void*;
using FT_STATUS = std::uint32_t;

inline constexpr FT_STATUS FT_OK = 0;
inline constexpr FT_STATUS FT_INVALID_HANDLE = 1;
inline constexpr FT_STATUS FT_DEVICE_NOT_FOUND = 2;
inline constexpr FT_STATUS FT_DEVICE_NOT_OPENED = 3;
inline constexpr FT_STATUS FT_IO_ERROR = 4;
inline constexpr FT_STATUS FT_INVALID_PARAMETER = 6;
inline constexpr FT_STATUS FT_OTHER_ERROR = 18;

// FT_Purge masks.
inline constexpr std::uint32_t FT_PURGE_RX = 1;
inline constexpr std::uint32_t FT_PURGE_TX = 2;

// FT_OpenEx flags.
inline constexpr std::uint32_t FT_OPEN_BY_SERIAL_NUMBER = 1;
inline constexpr std::uint32_t FT_OPEN_BY_DESCRIPTION = 2;
inline constexpr std::uint32_t FT_OPEN_BY_LOCATION = 4;

// FT_ListDevices flags.
inline constexpr std::uint32_t FT_LIST_NUMBER_ONLY = 0x80000000;
inline constexpr std::uint32_t FT_LIST_BY_INDEX = 0x40000000;
inline constexpr std::uint32_t FT_LIST_ALL = 0x20000000;

// The ten entry points, in the order the program looks them up.
using PFN_FT_Write = FT_STATUS (*)(FT_HANDLE, void* buffer, std::uint32_t toWrite,
                                   std::uint32_t* written);
using PFN_FT_Read = FT_STATUS (*)(FT_HANDLE, void* buffer, std::uint32_t toRead,
                                  std::uint32_t* received);
using PFN_FT_Open = FT_STATUS (*)(int deviceNumber, FT_HANDLE* handle);
using PFN_FT_OpenEx = FT_STATUS (*)(void* arg, std::uint32_t flags, FT_HANDLE* handle);
using PFN_FT_ListDevices = FT_STATUS (*)(void* arg1, void* arg2, std::uint32_t flags);
using PFN_FT_Close = FT_STATUS (*)(FT_HANDLE);
using PFN_FT_ResetDevice = FT_STATUS (*)(FT_HANDLE);
using PFN_FT_Purge = FT_STATUS (*)(FT_HANDLE, std::uint32_t mask);
using PFN_FT_SetTimeouts = FT_STATUS (*)(FT_HANDLE, std::uint32_t readMs, std::uint32_t writeMs);
using PFN_FT_GetQueueStatus = FT_STATUS (*)(FT_HANDLE, std::uint32_t* rxBytes);

// The names, in that order.
inline constexpr const char* kD2xxFunctionNames[10] = {
    "FT_Write", "FT_Read",        "FT_Open",  "FT_OpenEx",      "FT_ListDevices",
    "FT_Close", "FT_ResetDevice", "FT_Purge", "FT_SetTimeouts", "FT_GetQueueStatus"};

// What a driver library declares (the libraries built here define them).
extern "C" {
FT_STATUS FT_Write(FT_HANDLE, void* buffer, std::uint32_t toWrite, std::uint32_t* written);
FT_STATUS FT_Read(FT_HANDLE, void* buffer, std::uint32_t toRead, std::uint32_t* received);
FT_STATUS FT_Open(int deviceNumber, FT_HANDLE* handle);
FT_STATUS FT_OpenEx(void* arg, std::uint32_t flags, FT_HANDLE* handle);
FT_STATUS FT_ListDevices(void* arg1, void* arg2, std::uint32_t flags);
FT_STATUS FT_Close(FT_HANDLE);
FT_STATUS FT_ResetDevice(FT_HANDLE);
FT_STATUS FT_Purge(FT_HANDLE, std::uint32_t mask);
FT_STATUS FT_SetTimeouts(FT_HANDLE, std::uint32_t readMs, std::uint32_t writeMs);
FT_STATUS FT_GetQueueStatus(FT_HANDLE, std::uint32_t* rxBytes);
}
