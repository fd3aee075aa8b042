#pragma once

#include "Vst3Factory.h"

#include <string>
#include <vector>

// Loads a built VST3 bundle as a Linux host does: the library
// <bundle>/Contents/x86_64-linux/<bundle name>.so is opened, its ModuleEntry called with the
// library's handle, and its factory taken from GetPluginFactory. Unloading calls ModuleExit and
// closes the library. The tests hold at most one module at a time.
class Vst3Module {
public:
    using EntryFunction = bool (*)(void*);
    using ExitFunction = bool (*)();
    using FactoryFunction = vst3::IPluginFactory* (*)();

    Vst3Module() = default;
    ~Vst3Module() { unload(); }
    Vst3Module(const Vst3Module&) = delete;
    Vst3Module& operator=(const Vst3Module&) = delete;

    // The library inside a bundle, as a host derives it from the bundle's name.
    static std::string libraryPath(const std::string& bundlePath);

    // Opens the library and calls ModuleEntry; false with error() set when anything fails.
    bool load(const std::string& bundlePath);
    // ModuleExit, then closes the library. Every factory and instance must be released first.
    void unload();

    bool isLoaded() const { return handle_ != nullptr; }
    const std::string& error() const { return error_; }
    void* handle() const { return handle_; }

    EntryFunction moduleEntry = nullptr;
    ExitFunction moduleExit = nullptr;
    FactoryFunction getPluginFactory = nullptr;

private:
    void* handle_ = nullptr;
    std::string error_;
};

// Names of the symbols an ELF shared library defines for others (its dynamic symbol table
// without the undefined ones), read from the file; empty when it cannot be read.
std::vector<std::string> exportedSymbols(const std::string& libraryPath);
