#pragma once
// The folder that holds the shared object a piece of code was loaded from: a
// control keeps its own INI files beside its library, wherever the program is.
#include <string>

namespace platform::activex {

// The folder of the file that contains `address` (a function of the caller's
// own library), without a trailing separator; AppPath() when it cannot be told.
std::string libraryFolderOf(const void* address);

} // namespace platform::activex
