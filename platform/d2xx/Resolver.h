#pragma once
// Loading the USB driver library by name at run time, as the program did on
// its first platform. The program asks for its driver by the name it always
// used ("Ftd2xx.dll", in any letter case); that name means the library named
// in Drivers.ini beside the program, section [D2XX], key Library (default
// "libftd2xx.so", the name under which the driver maker's Linux library and
// the one built here on libftdi1 are installed). A name without a folder is
// looked for in the program's folder first, then where the system looks.
// Any other name is loaded as it stands.
#include <string>

namespace platform::d2xx {

struct Module;
using HMODULE = Module*;

// Null when the library cannot be loaded.
HMODULE LoadLibrary(const std::string& name);
// The address of an exported function, or null.
void* GetProcAddress(HMODULE module, const char* name);
bool FreeLibrary(HMODULE module);

// What the driver name stands for now (the setting read afresh).
std::string driverLibraryName();
// The path a library name would be loaded from, or "" when none exists.
std::string locateLibrary(const std::string& name);

} // namespace platform::d2xx
