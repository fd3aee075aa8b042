#pragma once

#include "platform/os/OsStatus.h"

#include <cstddef>

// A lock on one value of a per-user key, shared by every thread and process of the user, for a
// read-modify-write of the value (the preference store re-reads "globals" under it and writes
// back only its own changes, so that two processes saving at once lose nothing).
//
// Linux (KeyLockLinux.cpp): an advisory lock (flock) on the file ".<name>.lock" in the key's
// folder, created (with the folder) when missing. The lock file is never removed; its leading dot
// keeps it out of the value names. A process that dies holding the lock releases it.
// Windows (KeyLockWin32.cpp): a named mutex of the session, named after the key path (in any
// letter case, as the registry matches it) and the value; an abandoned mutex counts as acquired.
//
// Waiting is bounded: a process that hangs holding the lock must not hang every host's UI thread.
//
// Threads: any thread; one lock object is used by one thread at a time, and on Windows it is
// released by the thread that acquired it. Two lock objects of one thread exclude each other on
// Linux; on Windows the thread that holds the mutex gets it again at once.
namespace os {

class KeyLock {
public:
    static constexpr int kWaitMilliseconds = 2000;

    KeyLock() noexcept = default;
    ~KeyLock();
    KeyLock(const KeyLock&) = delete;
    KeyLock& operator=(const KeyLock&) = delete;

    // Waits up to kWaitMilliseconds for the lock of value name of keyPath; timedOut when another
    // holder kept it that long. Releases a lock held before.
    Status acquire(const char* keyPath, const char* name) noexcept;
    void release() noexcept;
#if defined(_WIN32)
    bool isHeld() const noexcept {
        return mutex_ != nullptr;
    }
#else
    bool isHeld() const noexcept {
        return fd_ >= 0;
    }
#endif

private:
#if defined(_WIN32)
    void* mutex_ = nullptr; // the HANDLE of the named mutex, owned by this thread
#else
    int fd_ = -1; // the lock file, holding the lock
#endif
};

} // namespace os
