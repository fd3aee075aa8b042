// The Linux module's exports; the version script ModuleExportsLinux.map hides every other symbol.
#include "platform/vst3/ModuleExports.h"

#define SOLVANTA_EXPORT extern "C" __attribute__((visibility("default")))

// The handle is the host's dlopen handle; nothing in the module needs it (resources are linked
// in as data).
SOLVANTA_EXPORT bool ModuleEntry(void* /*handle*/) {
    return vst3::onModuleEntry();
}

SOLVANTA_EXPORT bool ModuleExit() {
    return vst3::onModuleExit();
}

SOLVANTA_EXPORT vst3::IPluginFactory* PLUGIN_API GetPluginFactory() {
    return vst3::moduleFactory();
}
