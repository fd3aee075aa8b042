// The module's exports: the only symbols the module shows (on Linux a version script hides the
// rest, on Windows exports.def lists them). Hosts call them from one thread: the entry once or
// more after loading (ModuleEntry on Linux, InitDll on Windows), then GetPluginFactory, and the
// exit (ModuleExit, ExitDll) as often as the entry before unloading.

#include "InstanceTimer.h"
#include "PluginFactory.h"
#include "dsp/DesignWorker.h"

#include <mutex>

#if defined(_WIN32)
#include "ModuleHandle.h"

#include <windows.h>
// exports.def names the exports; the names stay undecorated (x64 has one calling convention).
#define SOLVANTA_EXPORT extern "C"
#else
#define SOLVANTA_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

std::mutex entryMutex;
int entryCount = 0;
void* moduleHandle = nullptr; // the handle of this library, kept for resource lookups

// The first entry keeps the handle (and on Windows hands it to the resource lookups).
bool enterModule(void* handle) {
    try {
        std::lock_guard<std::mutex> lock(entryMutex);
        if (entryCount++ == 0) {
            moduleHandle = handle;
#if defined(_WIN32)
            os::setModuleHandle(handle);
#endif
        }
        return true;
    } catch (...) {
        return false;
    }
}

// When the count returns to zero the host is about to unload the library: no thread the module
// started may outlive the code it runs, whatever instances a host failed to release. The timer
// and every instance's design worker are stopped and joined; an instance left behind then runs
// no thread of its own any more.
bool leaveModule() {
    try {
        std::lock_guard<std::mutex> lock(entryMutex);
        if (entryCount == 0) return true; // an exit without an entry: nothing to undo
        if (--entryCount == 0) {
            moduleHandle = nullptr;
            InstanceTimer::instance().shutdown();
            DesignWorker::stopAll();
        }
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

#if defined(_WIN32)

namespace {
HINSTANCE dllInstance = nullptr; // kept by DllMain on process attach, before any other call
}

// The loader lock is held here: nothing but keeping the handle.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) {
        dllInstance = instance;
        os::setModuleHandle(instance);
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

SOLVANTA_EXPORT bool PLUGIN_API InitDll() {
    return enterModule(dllInstance);
}

SOLVANTA_EXPORT bool PLUGIN_API ExitDll() {
    return leaveModule();
}

#else

SOLVANTA_EXPORT bool ModuleEntry(void* handle) {
    return enterModule(handle);
}

SOLVANTA_EXPORT bool ModuleExit() {
    return leaveModule();
}

#endif

SOLVANTA_EXPORT vst3::IPluginFactory* PLUGIN_API GetPluginFactory() {
    return getPluginFactory();
}
