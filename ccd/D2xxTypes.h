#pragma once
// The ten driver functions the program binds by name, and the library they
// come from.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ccd {

using FT_STATUS = std::uint32_t;
using FT_HANDLE = void*;
using ULONG = std::uint32_t;

using PFN_FT_Write = FT_STATUS (*)(FT_HANDLE, void*, std::uint32_t, std::uint32_t*);
using PFN_FT_Read = FT_STATUS (*)(FT_HANDLE, void*, std::uint32_t, std::uint32_t*);
using PFN_FT_Open = FT_STATUS (*)(int, FT_HANDLE*);
using PFN_FT_OpenEx = FT_STATUS (*)(void*, std::uint32_t, FT_HANDLE*);
using PFN_FT_ListDevices = FT_STATUS (*)(void*, void*, std::uint32_t);
using PFN_FT_Close = FT_STATUS (*)(FT_HANDLE);
using PFN_FT_ResetDevice = FT_STATUS (*)(FT_HANDLE);
using PFN_FT_Purge = FT_STATUS (*)(FT_HANDLE, ULONG);
using PFN_FT_SetTimeouts = FT_STATUS (*)(FT_HANDLE, ULONG, ULONG);
using PFN_FT_GetQueueStatus = FT_STATUS (*)(FT_HANDLE, std::uint32_t*);

// The addresses, null while unbound.
struct D2xxFunctions {
    PFN_FT_Write m_pfnWrite = nullptr;
    PFN_FT_Read m_pfnRead = nullptr;
    PFN_FT_Open m_pfnOpen = nullptr;
    PFN_FT_OpenEx m_pfnOpenEx = nullptr;
    PFN_FT_ListDevices m_pfnListDevices = nullptr;
    PFN_FT_Close m_pfnClose = nullptr;
    PFN_FT_ResetDevice m_pfnResetDevice = nullptr;
    PFN_FT_Purge m_pfnPurge = nullptr;
    PFN_FT_SetTimeouts m_pfnSetTimeouts = nullptr;
    PFN_FT_GetQueueStatus m_pfnGetQueueStatus = nullptr;
};

} // namespace ccd

namespace ccd {

// A loaded driver library; released when the object goes.
class D2xxLibrary {
public:
    virtual ~D2xxLibrary() = default;
    // The address of an exported function, or null.
    virtual void* Symbol(const char* name) = 0;
};

// The driver library the platform's settings name; null when it cannot be loaded.
std::unique_ptr<D2xxLibrary> LoadD2xxLibrary();
// Tests put a library of their own in place of the platform's (empty: the
// platform's again).
void SetD2xxLoader(std::function<std::unique_ptr<D2xxLibrary>()> loader);

} // namespace ccd
