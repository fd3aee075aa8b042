#include "platform/win32/ModuleHandle.h"

#include <windows.h>

#include <atomic>

namespace os {
namespace {

std::atomic<void*> handedOver{nullptr};

// The .exe or DLL this function was linked into, found from the function's own address.
void* imageHoldingThisCode() noexcept {
    HMODULE module = nullptr;
    const DWORD flags =
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
    if (!GetModuleHandleExA(flags, reinterpret_cast<LPCSTR>(&imageHoldingThisCode), &module))
        return GetModuleHandleA(nullptr);
    return module;
}

} // namespace

void setModuleHandle(void* module) noexcept {
    handedOver.store(module, std::memory_order_release);
}

void* moduleHandle() noexcept {
    void* module = handedOver.load(std::memory_order_acquire);
    return module ? module : imageHoldingThisCode();
}

} // namespace os
