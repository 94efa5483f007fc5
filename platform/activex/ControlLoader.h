#pragma once
// Control classes by ProgID and class id. Control libraries are shared objects
// loaded at run time. Registering one records its classes in the registry
// file Controls.reg in the program's folder; the host creates a control from
// the class id (or ProgID) it recorded. A class that is not registered is
// looked for once among the libraries in the program's folder, which
// register themselves on that first load. A library in the registry's own
// folder is recorded by its name there, so the folder runs on the libraries
// beside it wherever it is copied.
#include "Dispatch.h"

#include <memory>
#include <string>

class QWidget;

namespace platform::activex {

class LoadedControl {
public:
    virtual ~LoadedControl() = default;
    virtual std::shared_ptr<Dispatch> dispatch() = 0;
    // The control's surface on the host's page; null when the library gave none.
    virtual QWidget* surface() const = 0;
};

// Null when the class is not registered or its library cannot be loaded.
std::unique_ptr<LoadedControl> createControl(forms::Container& parent,
                                             const std::string& classIdOrProgId);

// Records every class of a control library; false when the file is no
// control library (no entry point, another version of the boundary).
bool registerControlLibrary(const std::string& libraryPath);
// Registers every control library in a folder; returns how many.
int registerControlsInFolder(const std::string& folder);

} // namespace platform::activex
