#include "platform/os/KeyLock.h"

#include "platform/os/UserPaths.h"
#include "platform/win32/Win32Status.h"

#include <windows.h>

#include <cstring>

namespace os {
namespace {

// "Local\Solvanta.<key path>.<value>" in lower case, the key's separators as '/': a mutex name
// may hold no backslash but the one after its namespace.
bool mutexName(const char* keyPath, const char* name, char* out, std::size_t size) noexcept {
    static constexpr char kPrefix[] = "Local\\Solvanta.";
    const std::size_t prefixLength = sizeof kPrefix - 1;
    const std::size_t keyLength = std::strlen(keyPath);
    const std::size_t nameLength = std::strlen(name);
    if (prefixLength + keyLength + 1 + nameLength + 1 > size) return false;
    std::memcpy(out, kPrefix, prefixLength);
    char* p = out + prefixLength;
    for (std::size_t i = 0; i < keyLength; ++i) {
        const char c = keyPath[i];
        *p++ = c == '\\' ? '/' : (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    *p++ = '.';
    for (std::size_t i = 0; i < nameLength; ++i) {
        const char c = name[i];
        *p++ = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    *p = 0;
    return true;
}

} // namespace

KeyLock::~KeyLock() {
    release();
}

Status KeyLock::acquire(const char* keyPath, const char* name) noexcept {
    release();
    if (!keyPath || keyPath[0] == 0 || keyPath[0] == '\\') return Status::invalidName;
    if (!isSafeName(name)) return Status::invalidName;
    char fullName[MAX_PATH];
    if (!mutexName(keyPath, name, fullName, sizeof fullName)) return Status::pathTooLong;
    HANDLE mutex = CreateMutexA(nullptr, FALSE, fullName);
    if (!mutex) return statusFromWin32Error(GetLastError());
    const DWORD waited = WaitForSingleObject(mutex, static_cast<DWORD>(kWaitMilliseconds));
    // An abandoned mutex was held by a thread that ended without releasing it: ours now.
    if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
        mutex_ = mutex;
        return Status::ok;
    }
    CloseHandle(mutex);
    return waited == WAIT_TIMEOUT ? Status::timedOut : statusFromWin32Error(GetLastError());
}

void KeyLock::release() noexcept {
    if (!mutex_) return;
    ReleaseMutex(static_cast<HANDLE>(mutex_));
    CloseHandle(static_cast<HANDLE>(mutex_));
    mutex_ = nullptr;
}

} // namespace os
