#pragma once

#include "platform/os/OsStatus.h"

// Maps a Windows error code (GetLastError, or the LSTATUS the registry calls return) to a
// status, for the Windows services (platform/os/*Win32.cpp).
//
// Threads: any thread; a pure function.
namespace os {

Status statusFromWin32Error(unsigned long error) noexcept;

} // namespace os
