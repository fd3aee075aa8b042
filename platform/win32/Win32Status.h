#pragma once

#include "platform/os/OsStatus.h"

// Maps a Windows error code (GetLastError, or the LSTATUS the registry calls return) to a
// status, for the Windows services of this folder. Internal to platform/win32.
//
// Threads: any thread; a pure function.
namespace os {

Status statusFromWin32Error(unsigned long error) noexcept;

} // namespace os
