/*
 * Finds the file an address was loaded from through dladdr and returns its folder, falling back to
 * the program's folder when a step fails.
 */
#include "LibraryFolder.h"

#include "../runtime/AppPath.h"

#include <dlfcn.h>
#include <filesystem>

namespace platform::activex {

std::string libraryFolderOf(const void* address) {
    Dl_info info{};
    if (address && ::dladdr(address, &info) != 0 && info.dli_fname && *info.dli_fname) {
        // The error_code overload reports a path that can't be resolved through ec, which leads to
        // the fallback.
        std::error_code ec;
        const auto file = std::filesystem::weakly_canonical(info.dli_fname, ec);
        if (!ec && file.has_parent_path()) return file.parent_path().string();
    }
    return AppPath();
}

} // namespace platform::activex
