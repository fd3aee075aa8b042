// The module's exports: the only symbols the bundle's library shows (a version script hides the
// rest). Hosts call them from one thread: ModuleEntry once or more after loading, then
// GetPluginFactory, and ModuleExit as often as ModuleEntry before unloading.

#include "InstanceTimer.h"
#include "PluginFactory.h"

#include <mutex>

#define SOLVANTA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::mutex entryMutex;
int entryCount = 0;
void* moduleHandle = nullptr; // the host's handle of this library, kept for resource lookups

} // namespace

SOLVANTA_EXPORT bool ModuleEntry(void* handle) {
    try {
        std::lock_guard<std::mutex> lock(entryMutex);
        if (entryCount++ == 0) moduleHandle = handle;
        return true;
    } catch (...) {
        return false;
    }
}

// When the count returns to zero the host is about to unload the library: the timer thread
// must not outlive the code it runs, whatever instances a host failed to release.
SOLVANTA_EXPORT bool ModuleExit() {
    try {
        std::lock_guard<std::mutex> lock(entryMutex);
        if (entryCount == 0) return true; // an exit without an entry: nothing to undo
        if (--entryCount == 0) {
            moduleHandle = nullptr;
            InstanceTimer::instance().shutdown();
        }
        return true;
    } catch (...) {
        return false;
    }
}

SOLVANTA_EXPORT vst3::IPluginFactory* GetPluginFactory() {
    return getPluginFactory();
}
