#include "platform/os/RegistryKey.h"

#include "platform/os/UserPaths.h"
#include "platform/win32/Win32Status.h"

#include <windows.h>

#include <cstring>
#include <memory>
#include <new>

namespace os {
namespace {

HKEY asKey(void* key) noexcept {
    return static_cast<HKEY>(key);
}

// An empty path would open HKEY_CURRENT_USER itself, and a leading separator is refused by the
// registry with a less telling error.
bool isUsableKeyPath(const char* keyPath) noexcept {
    return keyPath && keyPath[0] != 0 && keyPath[0] != '\\';
}

} // namespace

RegistryKey::~RegistryKey() {
    close();
}

RegistryKey::RegistryKey(RegistryKey&& other) noexcept
    : key_(other.key_), writable_(other.writable_) {
    other.key_ = nullptr;
    other.writable_ = false;
}

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept {
    if (this != &other) {
        close();
        key_ = other.key_;
        writable_ = other.writable_;
        other.key_ = nullptr;
        other.writable_ = false;
    }
    return *this;
}

Status RegistryKey::open(const char* keyPath, KeyAccess access) noexcept {
    close();
    if (!isUsableKeyPath(keyPath)) return Status::invalidName;
    const bool write = access == KeyAccess::write;
    const REGSAM rights = write ? KEY_ALL_ACCESS : KEY_QUERY_VALUE;
    HKEY key = nullptr;
    const LSTATUS result = RegOpenKeyExA(HKEY_CURRENT_USER, keyPath, 0, rights, &key);
    if (result != ERROR_SUCCESS) return statusFromWin32Error(static_cast<unsigned long>(result));
    key_ = key;
    writable_ = write;
    return Status::ok;
}

Status RegistryKey::create(const char* keyPath) noexcept {
    close();
    if (!isUsableKeyPath(keyPath)) return Status::invalidName;
    HKEY key = nullptr;
    const LSTATUS result =
        RegCreateKeyExA(HKEY_CURRENT_USER, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (result != ERROR_SUCCESS) return statusFromWin32Error(static_cast<unsigned long>(result));
    key_ = key;
    writable_ = true;
    return Status::ok;
}

void RegistryKey::close() noexcept {
    if (key_) RegCloseKey(asKey(key_));
    key_ = nullptr;
    writable_ = false;
}

Status RegistryKey::queryValue(const char* name, char* buffer, std::size_t size,
                               std::size_t* bytesRead) const noexcept {
    if (bytesRead) *bytesRead = 0;
    if (!buffer || size == 0) return Status::invalidArgument;
    buffer[0] = 0;
    if (!isOpen()) return Status::invalidArgument;
    if (!isSafeName(name)) return Status::invalidName;
    // A DWORD counts the bytes; a larger buffer is only partly offered, which is still plenty.
    const DWORD capacity = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
    DWORD type = REG_NONE;
    DWORD count = capacity;
    const LSTATUS result = RegQueryValueExA(asKey(key_), name, nullptr, &type,
                                            reinterpret_cast<BYTE*>(buffer), &count);
    if (result != ERROR_SUCCESS) {
        buffer[0] = 0; // a value that did not fit may have been partly copied
        return statusFromWin32Error(static_cast<unsigned long>(result));
    }
    if (type != REG_SZ && type != REG_EXPAND_SZ) {
        buffer[0] = 0;
        return Status::wrongType;
    }
    // The registry keeps whatever bytes were written: a string stored without its terminator
    // comes back unterminated, and when it fills the buffer there is no room left for one.
    if (count >= capacity && buffer[capacity - 1] != 0) {
        buffer[0] = 0;
        return Status::tooLarge;
    }
    buffer[count < capacity ? count : capacity - 1] = 0;
    if (bytesRead) *bytesRead = std::strlen(buffer) + 1;
    return Status::ok;
}

Status RegistryKey::setValue(const char* name, const char* text) noexcept {
    if (!isOpen() || !text) return Status::invalidArgument;
    if (!writable_) return Status::accessDenied;
    if (!isSafeName(name)) return Status::invalidName;
    const std::size_t bytes = std::strlen(text) + 1;
    if (bytes > MAXDWORD) return Status::tooLarge;
    const LSTATUS result =
        RegSetValueExA(asKey(key_), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                       static_cast<DWORD>(bytes));
    return statusFromWin32Error(static_cast<unsigned long>(result));
}

Status RegistryKey::moveValue(const char* from, const char* to) noexcept {
    if (!isOpen()) return Status::invalidArgument;
    if (!writable_) return Status::accessDenied;
    if (!isSafeName(from) || !isSafeName(to)) return Status::invalidName;
    const HKEY key = asKey(key_);
    // The value may grow between asking its size and reading it: asked again then.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD type = REG_NONE;
        DWORD size = 0;
        LSTATUS result = RegQueryValueExA(key, from, nullptr, &type, nullptr, &size);
        if (result != ERROR_SUCCESS)
            return statusFromWin32Error(static_cast<unsigned long>(result));
        std::unique_ptr<BYTE[]> data(new (std::nothrow) BYTE[size > 0 ? size : 1]);
        if (!data) return Status::outOfMemory;
        result = RegQueryValueExA(key, from, nullptr, &type, data.get(), &size);
        if (result == ERROR_MORE_DATA) continue;
        if (result != ERROR_SUCCESS)
            return statusFromWin32Error(static_cast<unsigned long>(result));
        result = RegSetValueExA(key, to, 0, type, data.get(), size);
        if (result != ERROR_SUCCESS)
            return statusFromWin32Error(static_cast<unsigned long>(result));
        result = RegDeleteValueA(key, from);
        return statusFromWin32Error(static_cast<unsigned long>(result));
    }
    return Status::ioError;
}

} // namespace os
