#pragma once

#include "platform/vst3/Vst3Factory.h"

#include <string>
#include <vector>

// Loads a built VST3 bundle as a host does. On Linux the library
// <bundle>/Contents/x86_64-linux/<bundle name>.so is opened and its ModuleEntry called with the
// library's handle; on Windows the DLL <bundle>/Contents/x86_64-win/<bundle name>.vst3 is loaded
// and its InitDll called. The factory comes from GetPluginFactory. Unloading calls ModuleExit
// (ExitDll) and closes the library. The tests hold at most one module at a time.
#if defined(_WIN32)
using Vst3EntryFunction = bool (*)(); // InitDll
#else
using Vst3EntryFunction = bool (*)(void*); // ModuleEntry, with the library's handle
#endif

class Vst3Module {
public:
    using EntryFunction = Vst3EntryFunction;
    using ExitFunction = bool (*)();
    using FactoryFunction = vst3::IPluginFactory* (*)();

    // The names of the three entry points on this platform, sorted.
    static std::vector<std::string> entryPointNames();

    Vst3Module() = default;
    ~Vst3Module() { unload(); }
    Vst3Module(const Vst3Module&) = delete;
    Vst3Module& operator=(const Vst3Module&) = delete;

    // The library inside a bundle, as a host derives it from the bundle's name.
    static std::string libraryPath(const std::string& bundlePath);

    // Opens the library and calls its entry; false with error() set when anything fails.
    bool load(const std::string& bundlePath);
    // The exit, then closes the library. Every factory and instance must be released first.
    void unload();

    // One more call of the entry (ModuleEntry with the handle, or InitDll) and of the exit.
    bool enter();
    bool exit() { return moduleExit(); }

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

// Names of the symbols a library defines for others, read from the file: an ELF library's
// dynamic symbol table without the undefined ones, or a DLL's export directory. Empty when the
// file cannot be read.
std::vector<std::string> exportedSymbols(const std::string& libraryPath);
