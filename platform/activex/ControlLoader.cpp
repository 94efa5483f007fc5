#include "ControlLoader.h"

namespace platform::activex {

// Control libraries arrive with the plug-in controls; until one is registered
// every site stays empty.
std::unique_ptr<LoadedControl> createControl(forms::Container&, const std::string&) { return nullptr; }

bool registerControlLibrary(const std::string&) { return false; }

} // namespace platform::activex
