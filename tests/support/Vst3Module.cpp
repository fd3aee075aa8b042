#include "Vst3Module.h"

#include <dlfcn.h>
#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>

std::string Vst3Module::libraryPath(const std::string& bundlePath) {
    std::string bundle = bundlePath;
    while (bundle.size() > 1 && bundle.back() == '/') bundle.pop_back();
    const std::size_t slash = bundle.find_last_of('/');
    std::string name = slash == std::string::npos ? bundle : bundle.substr(slash + 1);
    const std::size_t dot = name.rfind(".vst3");
    if (dot != std::string::npos) name.erase(dot);
    return bundle + "/Contents/x86_64-linux/" + name + ".so";
}

bool Vst3Module::load(const std::string& bundlePath) {
    unload();
    const std::string path = libraryPath(bundlePath);
    handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* why = ::dlerror();
        error_ = std::string("dlopen failed: ") + (why != nullptr ? why : path);
        return false;
    }
    moduleEntry = reinterpret_cast<EntryFunction>(::dlsym(handle_, "ModuleEntry"));
    moduleExit = reinterpret_cast<ExitFunction>(::dlsym(handle_, "ModuleExit"));
    getPluginFactory = reinterpret_cast<FactoryFunction>(::dlsym(handle_, "GetPluginFactory"));
    if (moduleEntry == nullptr || moduleExit == nullptr || getPluginFactory == nullptr) {
        error_ = "an entry point is missing";
        ::dlclose(handle_);
        handle_ = nullptr;
        return false;
    }
    if (!moduleEntry(handle_)) {
        error_ = "ModuleEntry answered false";
        ::dlclose(handle_);
        handle_ = nullptr;
        return false;
    }
    return true;
}

void Vst3Module::unload() {
    if (handle_ == nullptr) return;
    moduleExit();
    ::dlclose(handle_);
    handle_ = nullptr;
    moduleEntry = nullptr;
    moduleExit = nullptr;
    getPluginFactory = nullptr;
}

std::vector<std::string> exportedSymbols(const std::string& libraryPath) {
    std::ifstream in(libraryPath, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> names;
    if (file.size() < sizeof(Elf64_Ehdr)) return names;
    Elf64_Ehdr header;
    std::memcpy(&header, file.data(), sizeof header);
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_shoff + std::size_t{header.e_shnum} * sizeof(Elf64_Shdr) > file.size())
        return names;
    auto section = [&](std::size_t index) {
        Elf64_Shdr s;
        std::memcpy(&s, file.data() + header.e_shoff + index * sizeof(Elf64_Shdr), sizeof s);
        return s;
    };
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        const Elf64_Shdr symbols = section(i);
        if (symbols.sh_type != SHT_DYNSYM || symbols.sh_link >= header.e_shnum) continue;
        const Elf64_Shdr strings = section(symbols.sh_link);
        if (symbols.sh_offset + symbols.sh_size > file.size() ||
            strings.sh_offset + strings.sh_size > file.size())
            return names;
        for (std::size_t k = 0; k < symbols.sh_size / sizeof(Elf64_Sym); ++k) {
            Elf64_Sym sym;
            std::memcpy(&sym, file.data() + symbols.sh_offset + k * sizeof(Elf64_Sym), sizeof sym);
            if (sym.st_shndx == SHN_UNDEF || sym.st_name == 0 || sym.st_name >= strings.sh_size)
                continue;
            const unsigned bind = ELF64_ST_BIND(sym.st_info);
            if (bind != STB_GLOBAL && bind != STB_WEAK) continue;
            names.emplace_back(file.c_str() + strings.sh_offset + sym.st_name);
        }
    }
    return names;
}
