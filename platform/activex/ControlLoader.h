#pragma once
// Control classes by ProgID and class id. Control libraries are shared objects
// loaded at run time; registering one records its classes in a registry file
// beside it (Controls.reg in the program's folder), and the host creates a
// control from the class id it recorded.
#include "Dispatch.h"

#include <memory>
#include <string>

namespace platform::activex {

class LoadedControl {
public:
    virtual ~LoadedControl() = default;
    virtual std::shared_ptr<Dispatch> dispatch() = 0;
};

// Null when the class is not registered or its library cannot be loaded.
std::unique_ptr<LoadedControl> createControl(forms::Container& parent, const std::string& classIdOrProgId);

// Registers every class of a control library into the registry beside the
// program; false when the library has no entry point.
bool registerControlLibrary(const std::string& libraryPath);

} // namespace platform::activex
