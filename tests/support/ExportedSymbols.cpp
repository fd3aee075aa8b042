// The export lists of built libraries, read from their files: ELF shared libraries (Linux
// bundles) and PE DLLs (Windows bundles), whichever platform the test runs on.

#include "tests/support/Vst3Module.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#if !defined(_WIN32)
#include <elf.h>
#endif

namespace {

#if !defined(_WIN32)
// Goes through the section headers to each dynamic symbol table and collects the names that other
// libraries can link to. Anything but a well-formed 64-bit file ends the search with the names
// found so far.
std::vector<std::string> elfExports(const std::string& file) {
    std::vector<std::string> names;
    if (file.size() < sizeof(Elf64_Ehdr)) return names;
    Elf64_Ehdr header;
    std::memcpy(&header, file.data(), sizeof header);
    // The whole section table must lie inside the file before section() copies from it, because
    // section() has no check of its own.
    if (header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_shoff + std::size_t{header.e_shnum} * sizeof(Elf64_Shdr) > file.size())
        return names;
    auto section = [&](std::size_t index) {
        Elf64_Shdr s;
        std::memcpy(&s, file.data() + header.e_shoff + index * sizeof(Elf64_Shdr), sizeof s);
        return s;
    };
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr symbols = section(i);
        // For a dynamic symbol table sh_link is the index of the section with its names, so it
        // must be a valid index before it is followed.
        if (symbols.sh_type != SHT_DYNSYM || symbols.sh_link >= header.e_shnum) continue;
        const Elf64_Shdr strings = section(symbols.sh_link);
        if (symbols.sh_offset + symbols.sh_size > file.size() ||
            strings.sh_offset + strings.sh_size > file.size())
            return names;
        for (std::size_t k = 0; k < symbols.sh_size / sizeof(Elf64_Sym); ++k) {
            Elf64_Sym sym;
            std::memcpy(&sym, file.data() + symbols.sh_offset + k * sizeof(Elf64_Sym), sizeof sym);
            // An undefined symbol is an import, not an export; name offset 0 means the symbol has
            // no name.
            if (sym.st_shndx == SHN_UNDEF || sym.st_name == 0 || sym.st_name >= strings.sh_size)
                continue;
            const unsigned bind = ELF64_ST_BIND(sym.st_info);
            // Local symbols are not visible outside the library.
            if (bind != STB_GLOBAL && bind != STB_WEAK) continue;
            names.emplace_back(file.c_str() + strings.sh_offset + sym.st_name);
        }
    }
    return names;
}
#endif

// Little-endian reads that answer 0 past the end of the file, so a damaged file gives no names
// instead of reading out of bounds.
std::uint32_t read32(const std::string& file, std::size_t at) {
    // Subtracting after the first test avoids a sum that could wrap: in a file of 10 bytes, offset
    // 8 leaves 2, too few, and gives 0.
    if (at > file.size() || file.size() - at < 4) return 0;
    std::uint32_t v = 0;
    // Starts at the highest byte, so the bytes 50 45 00 00 become 0x00004550 on a machine of
    // either byte order.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(file[at + static_cast<std::size_t>(i)]);
    return v;
}
std::uint16_t read16(const std::string& file, std::size_t at) {
    if (at > file.size() || file.size() - at < 2) return 0;
    return static_cast<std::uint16_t>(static_cast<unsigned char>(file[at]) |
                                      static_cast<unsigned char>(file[at + 1]) << 8);
}

// The names in a 64-bit DLL's export directory (PE32+ layout).
std::vector<std::string> peExports(const std::string& file) {
    std::vector<std::string> names;
    // The DOS header keeps the file offset of the PE signature at 0x3C.
    const std::size_t pe = read32(file, 0x3C);
    if (read32(file, pe) != 0x00004550u) return names; // "PE\0\0"
    const std::size_t sectionCount = read16(file, pe + 6);
    const std::size_t optionalSize = read16(file, pe + 20);
    // The signature takes 4 bytes and the file header 20, so the optional header starts 24 bytes
    // on.
    const std::size_t optional = pe + 24;
    // 0x20B marks PE32+. The field at 108 counts the data directories, and the export directory is
    // the first, at 112, so at least one must exist.
    if (read16(file, optional) != 0x20B || read32(file, optional + 108) < 1) return names;
    const std::uint32_t exportRva = read32(file, optional + 112);
    // The section table follows the optional header, whose length is taken from the file header
    // and not assumed.
    const std::size_t sections = optional + optionalSize;
    // The file offset of a virtual address, through the section that holds it.
    auto offsetOf = [&](std::uint32_t rva) -> std::size_t {
        for (std::size_t i = 0; i < sectionCount; ++i) {
            const std::size_t s = sections + i * 40;
            const std::uint32_t start = read32(file, s + 12);
            // The size in memory and the size in the file can differ; the larger one decides
            // whether the address belongs here.
            const std::uint32_t length = std::max(read32(file, s + 8), read32(file, s + 16));
            // With a section at 0x2000 whose data starts at file offset 0x800, address 0x2010
            // gives 0x800 + 0x10 = 0x810.
            if (rva >= start && rva - start < length) return read32(file, s + 20) + (rva - start);
        }
        // The file's size stands for "in no section": read32 answers 0 there, and the callers
        // below compare against it.
        return file.size();
    };
    if (exportRva == 0) return names;
    const std::size_t directory = offsetOf(exportRva);
    const std::uint32_t nameCount = read32(file, directory + 24);
    const std::size_t nameTable = offsetOf(read32(file, directory + 32));
    // The table holds 32-bit addresses of names, hence the step of 4. A table outside the file
    // gives no names.
    for (std::uint32_t i = 0; i < nameCount && nameTable < file.size(); ++i) {
        const std::size_t name = offsetOf(read32(file, nameTable + 4u * i));
        // One name that cannot be located discards the whole list, so a caller does not mistake a
        // part for all of it.
        if (name >= file.size()) return std::vector<std::string>();
        names.emplace_back(file.c_str() + name);
    }
    return names;
}

} // namespace

// The first bytes choose the reader, not the file name. A file that cannot be opened reads as
// empty, matches neither format and gives an empty list.
std::vector<std::string> exportedSymbols(const std::string& libraryPath) {
    std::ifstream in(libraryPath, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (file.compare(0, 2, "MZ") == 0) return peExports(file);
#if !defined(_WIN32)
    // The literal is split because E is a hex digit and would otherwise be read as part of the
    // \x7f escape.
    if (file.compare(0, 4,
                     "\x7f"
                     "ELF") == 0)
        return elfExports(file);
#endif
    return std::vector<std::string>();
}
