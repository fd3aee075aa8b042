#pragma once

// The handle of the module whose resources findResource looks up. The module entry hands over
// the handle DllMain received; until then (and in a program that links the layer directly, such
// as a unit test) it is the image that holds this code, the .exe or the DLL, which is where the
// resource script of the build was linked.
//
// Threads: any thread; the handle is one atomic pointer.
namespace os {

// Keeps module (an HINSTANCE) for later lookups; null goes back to the image holding this code.
void setModuleHandle(void* module) noexcept;
// The handle lookups use now: the one handed over, else the image holding this code.
void* moduleHandle() noexcept;

} // namespace os
