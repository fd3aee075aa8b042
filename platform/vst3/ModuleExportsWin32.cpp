// The Windows module's exports, named by ModuleExportsWin32.def; the names stay undecorated
// (x64 has one calling convention).
#include "platform/vst3/ModuleExports.h"

#include "platform/win32/ModuleHandle.h"

#include <windows.h>

#define SOLVANTA_EXPORT extern "C"

// The loader lock is held here: nothing but handing the handle to the resource lookups.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
    if (reason == DLL_PROCESS_ATTACH) {
        os::setModuleHandle(instance);
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

SOLVANTA_EXPORT bool PLUGIN_API InitDll() {
    return vst3::onModuleEntry();
}

SOLVANTA_EXPORT bool PLUGIN_API ExitDll() {
    return vst3::onModuleExit();
}

SOLVANTA_EXPORT vst3::IPluginFactory* PLUGIN_API GetPluginFactory() {
    return vst3::moduleFactory();
}
