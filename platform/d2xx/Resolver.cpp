// Binding the driver library by name.
#include "platform/d2xx/Resolver.h"

#include "platform/profile/Profile.h"
#include "platform/runtime/AppPath.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace platform::d2xx {

struct Module {
    void* handle = nullptr;
};

namespace {

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

} // namespace

std::string driverLibraryName() {
    const std::string ini = joinPath(AppPath(), "Drivers.ini");
    std::string name = profile::GetPrivateProfileString("D2XX", "Library", "", ini, 4096);
    return name.empty() ? std::string("libftd2xx.so") : name;
}

std::string locateLibrary(const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const std::string native = toNativePath(name);
    if (native.find('/') != std::string::npos) return fs::exists(native, ec) ? native : "";
    const std::string beside = joinPath(AppPath(), native);
    if (fs::exists(beside, ec)) return beside;
    return native; // the system's search decides
}

HMODULE LoadLibrary(const std::string& name) {
    std::string wanted = name;
    if (lower(name) == "ftd2xx.dll") wanted = driverLibraryName();
    const std::string path = locateLibrary(wanted);
    if (path.empty()) return nullptr;
    void* h = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) return nullptr;
    auto* m = new Module;
    m->handle = h;
    return m;
}

void* GetProcAddress(HMODULE module, const char* name) {
    if (!module || !module->handle || !name) return nullptr;
    return ::dlsym(module->handle, name);
}

bool FreeLibrary(HMODULE module) {
    if (!module) return false;
    const bool ok = !module->handle || ::dlclose(module->handle) == 0;
    delete module;
    return ok;
}

} // namespace platform::d2xx
