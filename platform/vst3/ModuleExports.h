#pragma once

#include "platform/vst3/Vst3Factory.h"

// The entry points a VST3 module exports: ModuleEntry and ModuleExit on Linux
// (ModuleExportsLinux.cpp), DllMain, InitDll and ExitDll on Windows (ModuleExportsWin32.cpp),
// GetPluginFactory on both. The module target compiles its platform's file itself: nothing in
// the module refers to the exports, so a static library would leave them out. They forward to
// the plug-in's side, declared here and defined by the module (plugin/vst3/ModuleEntry.cpp).
//
// Threads: hosts call the entries from one thread: the entry once or more after loading, then
// GetPluginFactory, and the exit as often as the entry before unloading.
namespace vst3 {

// Each entry of the host. False when the module cannot be used.
bool onModuleEntry() noexcept;
// Each exit of the host; the last one before unloading stops what must not outlive the code.
bool onModuleExit() noexcept;
// The module's factory with one more reference for the caller, or null.
IPluginFactory* moduleFactory() noexcept;

} // namespace vst3
