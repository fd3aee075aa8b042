#include "platform/kit/KitGlobals.h"

#include <atomic>

#if defined(_WIN32)
#include "platform/win32/ModuleHandle.h"
#endif

namespace {
std::atomic<void*> instanceHandle{nullptr};
std::atomic<bool> wheelHook{true};
} // namespace

void setKitInstanceHandle(void* module) {
    instanceHandle.store(module);
#if defined(_WIN32)
    // The resources the kit loads are the module's: the lookup goes through its handle.
    os::setModuleHandle(module);
#endif
}

void* kitInstanceHandle() {
    return instanceHandle.load();
}

void setKitWheelHookEnabled(bool on) {
    wheelHook.store(on);
}

bool kitWheelHookEnabled() {
    return wheelHook.load();
}
