#pragma once

#include "platform/os/OsStatus.h"

#include <cstddef>

// A per-user registry key with string values, in the shape of the Windows calls the plug-in makes
// (open key, query value, set value, close).
//
// Windows (RegistryKeyWin32.cpp): the real key below HKEY_CURRENT_USER, string values
// written as REG_SZ with their terminator. The registry replaces a value whole.
// Linux (RegistryKeyLinux.cpp): the key "SOFTWARE\Quembrix\Solvanta" below HKEY_CURRENT_USER is the
// folder <configHome>/Quembrix/Solvanta (see userKeyDirectory) and each value is one file in it,
// holding the value's text without a terminator, replaced atomically (temporary file and rename).
//
// Values are shared by every instance in every host: two instances saving at once leave one
// whole value, never a mix. Value names must pass isSafeName on both; anything else is refused
// with invalidName before the registry or a path is touched.
//
// Threads: any thread; a key object is used by one thread at a time. Keys opened on the same
// folder by several threads or processes are independent.
namespace os {

enum class KeyAccess {
    query, // read values only
    write, // read and write values (Windows: full access)
};

class RegistryKey {
public:
    RegistryKey() noexcept = default;
    ~RegistryKey();
    RegistryKey(RegistryKey&& other) noexcept;
    RegistryKey& operator=(RegistryKey&& other) noexcept;
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    // Opens an existing key; notFound when it was never created, accessDenied when access is
    // write and the key (its folder) may not be written. Closes a key held before.
    Status open(const char* keyPath, KeyAccess access) noexcept;
    // Opens the key for writing, creating it (on Linux its folders, mode 0700: preferences are
    // private) first when it is missing.
    Status create(const char* keyPath) noexcept;
    void close() noexcept;
#if defined(_WIN32)
    bool isOpen() const noexcept {
        return key_ != nullptr;
    }
#else
    bool isOpen() const noexcept {
        return dirFd_ >= 0;
    }
#endif

    // Reads the string value name into buffer (size bytes), always NUL-terminated, and sets
    // *bytesRead (when given) to its length plus the NUL, as RegQueryValueEx counts a string
    // stored with its terminator: an empty value reads as 1 byte (on Windows also a value stored
    // without one). tooLarge, with nothing read, when the text and its NUL need more than size
    // bytes; on Windows wrongType for a value that is no string (REG_SZ or REG_EXPAND_SZ).
    // buffer holds "" on any failure.
    Status queryValue(const char* name, char* buffer, std::size_t size,
                      std::size_t* bytesRead = nullptr) const noexcept;
    // Replaces the string value name with text (a REG_SZ written with its terminator).
    Status setValue(const char* name, const char* text) noexcept;
    // Moves the value from, whatever it holds, to the name to (replacing a value of that name):
    // its bytes (and on Windows its type) unchanged, from no longer exists afterwards. On Linux
    // a value that is no regular file (a folder, a pipe) is not moved: notAFile.
    Status moveValue(const char* from, const char* to) noexcept;

private:
#if defined(_WIN32)
    void* key_ = nullptr; // the HKEY
#else
    int dirFd_ = -1;
#endif
    bool writable_ = false;
};

} // namespace os
