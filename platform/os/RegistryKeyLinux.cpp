#include "platform/os/RegistryKey.h"

#include "platform/os/FileAccess.h"
#include "platform/os/UserPaths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace os {
namespace {

// Private, like the registry hive of the user.
constexpr unsigned kKeyFolderMode = 0700;
constexpr unsigned kValueFileMode = 0600;

} // namespace

RegistryKey::~RegistryKey() {
    close();
}

RegistryKey::RegistryKey(RegistryKey&& other) noexcept
    : dirFd_(other.dirFd_), writable_(other.writable_) {
    other.dirFd_ = -1;
    other.writable_ = false;
}

RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept {
    if (this != &other) {
        close();
        dirFd_ = other.dirFd_;
        writable_ = other.writable_;
        other.dirFd_ = -1;
        other.writable_ = false;
    }
    return *this;
}

Status RegistryKey::open(const char* keyPath, KeyAccess access) noexcept {
    close();
    char dir[kMaxPathBytes];
    const Status status = userKeyDirectory(keyPath, dir, sizeof dir);
    if (status != Status::ok) return status;
    const bool write = access == KeyAccess::write;
    if (write && ::access(dir, W_OK | X_OK) != 0 && errno != ENOENT) return Status::accessDenied;
    const int fd = ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return statusFromErrno(errno);
    dirFd_ = fd;
    writable_ = write;
    return Status::ok;
}

Status RegistryKey::create(const char* keyPath) noexcept {
    close();
    char dir[kMaxPathBytes];
    const Status status = userKeyDirectory(keyPath, dir, sizeof dir);
    if (status != Status::ok) return status;
    const Status made = createDirectories(dir, kKeyFolderMode);
    if (made != Status::ok) return made;
    return open(keyPath, KeyAccess::write);
}

void RegistryKey::close() noexcept {
    if (dirFd_ >= 0) ::close(dirFd_);
    dirFd_ = -1;
    writable_ = false;
}

Status RegistryKey::queryValue(const char* name, char* buffer, std::size_t size,
                               std::size_t* bytesRead) const noexcept {
    if (bytesRead) *bytesRead = 0;
    if (!buffer || size == 0) return Status::invalidArgument;
    buffer[0] = 0;
    if (!isOpen()) return Status::invalidArgument;
    if (!isSafeName(name)) return Status::invalidName;
    std::size_t count = 0;
    const Status status = readFileAt(dirFd_, name, buffer, size, count);
    if (bytesRead) *bytesRead = count;
    return status;
}

Status RegistryKey::setValue(const char* name, const char* text) noexcept {
    if (!isOpen() || !text) return Status::invalidArgument;
    if (!writable_) return Status::accessDenied;
    if (!isSafeName(name)) return Status::invalidName;
    return writeFileAtomicallyAt(dirFd_, name, text, std::strlen(text), kValueFileMode);
}

Status RegistryKey::moveValue(const char* from, const char* to) noexcept {
    if (!isOpen()) return Status::invalidArgument;
    if (!writable_) return Status::accessDenied;
    if (!isSafeName(from) || !isSafeName(to)) return Status::invalidName;
    return renameRegularFileAt(dirFd_, from, to);
}

} // namespace os
