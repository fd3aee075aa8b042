/*
 * Turns a bundle path into the platform's library path, opens that library and looks up its three
 * entry points by name. One set of open, symbol and close helpers for Windows and one for other
 * systems hide the loader, so load and unload are written once. handle_ carries the state: it
 * stays set after a load that succeeded, and unload, which the destructor also runs, does nothing
 * while it is null.
 */
#include "tests/support/Vst3Module.h"

#include <algorithm>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

#if defined(_WIN32)
constexpr const char* kArchitectureFolder = "/Contents/x86_64-win/";
constexpr const char* kLibrarySuffix = ".vst3";
constexpr const char* kEntryName = "InitDll";
constexpr const char* kExitName = "ExitDll";

// The path as Windows wants it: UTF-16 with backslashes.
std::wstring windowsPath(const std::string& path) {
    std::string native = path;
    for (char& c : native)
        if (c == '/') c = '\\';
    // With length -1 the count n includes the terminating null, so a path of 3 ASCII letters gives
    // 4, and the resize below drops that null. A failed conversion leaves n at 0 and the result
    // empty.
    const int n = MultiByteToWideChar(CP_UTF8, 0, native.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 1), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, native.c_str(), -1, wide.data(), n);
    wide.resize(wide.size() - 1);
    return wide;
}

void* openLibrary(const std::string& path, std::string& error) {
    HMODULE module = LoadLibraryW(windowsPath(path).c_str());
    if (module == nullptr)
        error = "LoadLibraryW failed with error " + std::to_string(GetLastError()) + ": " + path;
    return reinterpret_cast<void*>(module);
}
void* librarySymbol(void* handle, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}
void closeLibrary(void* handle) {
    FreeLibrary(static_cast<HMODULE>(handle));
}
#else
constexpr const char* kArchitectureFolder = "/Contents/x86_64-linux/";
constexpr const char* kLibrarySuffix = ".so";
constexpr const char* kEntryName = "ModuleEntry";
constexpr const char* kExitName = "ModuleExit";

void* openLibrary(const std::string& path, std::string& error) {
    // RTLD_NOW resolves every undefined symbol here, so a missing one fails the load rather than a
    // later call.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // dlerror clears its message once it has been read, so the result is kept before it is
        // tested and used.
        const char* why = ::dlerror();
        error = std::string("dlopen failed: ") + (why != nullptr ? why : path);
    }
    return handle;
}
void* librarySymbol(void* handle, const char* name) {
    return ::dlsym(handle, name);
}
void closeLibrary(void* handle) {
    ::dlclose(handle);
}
#endif

} // namespace

std::vector<std::string> Vst3Module::entryPointNames() {
    std::vector<std::string> names{kExitName, "GetPluginFactory", kEntryName};
    std::sort(names.begin(), names.end());
    return names;
}

std::string Vst3Module::libraryPath(const std::string& bundlePath) {
    std::string bundle = bundlePath;
    while (bundle.size() > 1 && bundle.back() == '/') bundle.pop_back();
    // On Linux "/tmp/Foo.vst3/" has lost its last slash by now, the name becomes "Foo", and the
    // result is "/tmp/Foo.vst3/Contents/x86_64-linux/Foo.so".
    const std::size_t slash = bundle.find_last_of('/');
    std::string name = slash == std::string::npos ? bundle : bundle.substr(slash + 1);
    const std::size_t dot = name.rfind(".vst3");
    if (dot != std::string::npos) name.erase(dot);
    return bundle + kArchitectureFolder + name + kLibrarySuffix;
}

bool Vst3Module::load(const std::string& bundlePath) {
    unload();
    handle_ = openLibrary(libraryPath(bundlePath), error_);
    if (handle_ == nullptr) return false;
    moduleEntry = reinterpret_cast<EntryFunction>(librarySymbol(handle_, kEntryName));
    moduleExit = reinterpret_cast<ExitFunction>(librarySymbol(handle_, kExitName));
    getPluginFactory =
        reinterpret_cast<FactoryFunction>(librarySymbol(handle_, "GetPluginFactory"));
    if (moduleEntry == nullptr || moduleExit == nullptr || getPluginFactory == nullptr) {
        error_ = "an entry point is missing";
        closeLibrary(handle_);
        handle_ = nullptr;
        return false;
    }
    // When the entry refuses, the library is closed without calling the exit, and handle_ goes
    // back to null so that a later unload does not call it either.
    if (!enter()) {
        error_ = std::string(kEntryName) + " answered false";
        closeLibrary(handle_);
        handle_ = nullptr;
        return false;
    }
    return true;
}

bool Vst3Module::enter() {
#if defined(_WIN32)
    return moduleEntry();
#else
    return moduleEntry(handle_);
#endif
}

void Vst3Module::unload() {
    if (handle_ == nullptr) return;
    // The exit's code lives in the library, so it has to run before the close; afterwards the
    // three pointers would point into unmapped code and are cleared.
    moduleExit();
    closeLibrary(handle_);
    handle_ = nullptr;
    moduleEntry = nullptr;
    moduleExit = nullptr;
    getPluginFactory = nullptr;
}
