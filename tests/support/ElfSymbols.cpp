/*
 * Loads a whole file into memory and walks its section headers once, collecting names from the
 * dynamic symbol table and the dynamic section. Structures are viewed in place through a bounds
 * check, and names are looked up in the string table that each section links to. A file that
 * cannot be opened gives an empty buffer, which fails the header check and so yields an empty
 * result.
 */
#include "ElfSymbols.h"

#include <cstring>
#include <elf.h>
#include <fstream>
#include <iterator>

namespace testing_support {

namespace {
// The pointer refers into the buffer and lasts only as long as the string does. A 64-byte header
// asked of a 63-byte file gives null.
template <class T> const T* at(const std::string& file, std::size_t offset) {
    if (offset + sizeof(T) > file.size()) return nullptr;
    return reinterpret_cast<const T*>(file.data() + offset);
}

// The index counts from the start of the string table, not of the file. The name runs to its first
// zero byte, or at the latest to the terminator that c_str() puts after the buffer.
std::string stringAt(const std::string& file, const Elf64_Shdr& table, std::size_t index) {
    const std::size_t start = table.sh_offset + index;
    if (index >= table.sh_size || start >= file.size()) return {};
    return std::string(file.c_str() + start);
}
} // namespace

ElfDynamic readElfDynamic(const std::string& path) {
    ElfDynamic out;
    // Files of other kinds simply give nothing.
    std::ifstream in(path, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto* eh = at<Elf64_Ehdr>(file, 0);
    if (!eh || std::memcmp(eh->e_ident, ELFMAG, SELFMAG) != 0 ||
        eh->e_ident[EI_CLASS] != ELFCLASS64)
        return out;
    // Steps by the entry size the file declares, not by the size of the struct.
    auto section = [&](std::size_t i) {
        return at<Elf64_Shdr>(file, eh->e_shoff + i * eh->e_shentsize);
    };
    for (std::size_t i = 0; i < eh->e_shnum; ++i) {
        const Elf64_Shdr* sh = section(i);
        // A header beyond the end of the file stops the walk but keeps the names found so far.
        if (!sh) return out;
        const Elf64_Shdr* strings = section(sh->sh_link);
        if (!strings) continue;
        if (sh->sh_type == SHT_DYNSYM) {
            // Entry 0 of an ELF symbol table is a reserved, undefined symbol.
            for (std::size_t k = 1; k < sh->sh_size / sizeof(Elf64_Sym); ++k) {
                const auto* sym = at<Elf64_Sym>(file, sh->sh_offset + k * sizeof(Elf64_Sym));
                if (!sym) break;
                const int bind = ELF64_ST_BIND(sym->st_info);
                const int type = ELF64_ST_TYPE(sym->st_info);
                // Code and data only: the linker's own markers (_end, ...) carry no type.
                const bool code = type == STT_FUNC || type == STT_OBJECT || type == STT_TLS ||
                                  type == STT_GNU_IFUNC;
                // Undefined symbols are imports, and local ones are not offered to other objects.
                if (sym->st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK) || !code)
                    continue;
                out.exported.push_back(stringAt(file, *strings, sym->st_name));
            }
        } else if (sh->sh_type == SHT_DYNAMIC) {
            for (std::size_t k = 0; k < sh->sh_size / sizeof(Elf64_Dyn); ++k) {
                const auto* d = at<Elf64_Dyn>(file, sh->sh_offset + k * sizeof(Elf64_Dyn));
                // DT_NULL ends the list; entries after it are only padding.
                if (!d || d->d_tag == DT_NULL) break;
                if (d->d_tag == DT_NEEDED)
                    out.needed.push_back(stringAt(file, *strings, d->d_un.d_val));
            }
        }
    }
    return out;
}

} // namespace testing_support
