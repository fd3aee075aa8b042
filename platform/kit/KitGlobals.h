#pragma once

// Process-wide kit state: the module handle through which the kit loads its resources (handed
// over by the module's entry), and the wheel-hook switch. The switch is on when the module loads
// and only records the setting: while on, a Windows frame window would hook the mouse wheel;
// the plug-in turns it off, and no hook is installed here.
//
// Threads: any thread (both are atomics).
void setKitInstanceHandle(void* module);
void* kitInstanceHandle();

void setKitWheelHookEnabled(bool on);
bool kitWheelHookEnabled();
