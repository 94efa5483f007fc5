#pragma once
// What a shared object shows the dynamic loader: the symbols it defines for
// others, and the libraries it needs. Read straight from the ELF file.
#include <string>
#include <vector>

namespace testing_support {

struct ElfDynamic {
    std::vector<std::string> exported; // defined global or weak code and data
    std::vector<std::string> needed;   // DT_NEEDED names
};

// Empty when the file cannot be read or is no 64-bit ELF object.
ElfDynamic readElfDynamic(const std::string& path);

} // namespace testing_support
