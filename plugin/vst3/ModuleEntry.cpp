// The plug-in's side of the module's entry points (platform/vst3/ModuleExports.h): a count of
// the host's entries, and every thread the module started stopped at the last exit.
#include "dsp/DesignWorker.h"
#include "platform/os/InstanceTimer.h"
#include "platform/vst3/ModuleExports.h"
#include "plugin/vst3/ModuleEditor.h"
#include "plugin/vst3/PluginFactory.h"

#include <mutex>

namespace {
std::mutex entryMutex;
int entryCount = 0;
} // namespace

namespace vst3 {

bool onModuleEntry() noexcept {
    try {
        std::lock_guard<std::mutex> lock(entryMutex);
        ++entryCount;
        return true;
    } catch (...) {
        return false;
    }
}

// When the count returns to zero the host is about to unload the library (ModuleExit on Linux,
// ExitDll on Windows): no thread the module started may outlive the code it runs, whatever
// instances a host failed to release. The timer and every instance's design worker are stopped
// and joined; an instance left behind then runs no thread of its own any more.
bool onModuleExit() noexcept {
    try {
        std::lock_guard<std::mutex> lock(entryMutex);
        if (entryCount == 0) return true; // an exit without an entry: nothing to undo
        if (--entryCount == 0) {
            InstanceTimer::instance().shutdown();
            DesignWorker::stopAll();
        }
        return true;
    } catch (...) {
        return false;
    }
}

// Every host asks for the factory before it creates an instance: the editor factory is in place
// by then, whether or not the host called the module's entry first.
IPluginFactory* moduleFactory() noexcept {
    installModuleEditor();
    return getPluginFactory(); // catches everything itself
}

} // namespace vst3
