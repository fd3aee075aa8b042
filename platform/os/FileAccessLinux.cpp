#include "platform/os/FileAccess.h"

#include "platform/os/PathText.h"
#include "platform/os/UserPaths.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace os {
namespace {

// Makes temporary names unique between threads; the process id makes them unique between
// processes sharing the folder.
std::atomic<unsigned> temporaryCounter{0};

// A temporary is only taken for abandoned when it is this old as well: a process of another pid
// namespace (a sandboxed host sharing the folder) looks gone from here while it writes.
constexpr std::time_t kAbandonedSeconds = 60;

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) noexcept : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const noexcept { return fd_; }
    // Closes now and reports the result, which for a written file carries late write errors.
    bool close() noexcept {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

// O_NONBLOCK keeps open from waiting on a pipe put where a file should be; it does nothing to
// reads of a regular file.
Status openRegular(int dirFd, const char* name, int& fd, std::uint64_t& fileSize) noexcept {
    fd = ::openat(dirFd, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return statusFromErrno(errno);
    struct stat info {};
    const bool known = ::fstat(fd, &info) == 0;
    if (!known || !S_ISREG(info.st_mode)) {
        const Status status = known ? Status::notAFile : statusFromErrno(errno);
        ::close(fd);
        fd = -1;
        return status;
    }
    fileSize = static_cast<std::uint64_t>(info.st_size);
    return Status::ok;
}

// Reads up to capacity bytes; then insists on the end of the file, so that a file that grew after
// its length was checked is reported rather than cut short.
Status readBounded(int fd, char* buffer, std::size_t capacity, std::size_t& total) noexcept {
    total = 0;
    while (total < capacity) {
        const ssize_t count = ::read(fd, buffer + total, capacity - total);
        if (count == 0) return Status::ok;
        if (count < 0) {
            if (errno == EINTR) continue;
            return statusFromErrno(errno);
        }
        total += static_cast<std::size_t>(count);
    }
    char extra = 0;
    for (;;) {
        const ssize_t count = ::read(fd, &extra, 1);
        if (count == 0) return Status::ok;
        if (count > 0) return Status::tooLarge;
        if (errno != EINTR) return statusFromErrno(errno);
    }
}

Status writeAll(int fd, const void* data, std::size_t size) noexcept {
    const char* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t count = ::write(fd, bytes + done, size - done);
        if (count < 0) {
            if (errno == EINTR) continue;
            return statusFromErrno(errno);
        }
        done += static_cast<std::size_t>(count);
    }
    return Status::ok;
}

// Creates a new temporary file beside name; O_EXCL makes sure it is ours alone.
Status createTemporary(int dirFd, const char* name, unsigned mode, char* tempName,
                       std::size_t tempSize, int& fd) noexcept {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const unsigned serial = temporaryCounter.fetch_add(1, std::memory_order_relaxed);
        const int length = std::snprintf(tempName, tempSize, ".%s.%ld.%u.tmp", name,
                                         static_cast<long>(::getpid()), serial);
        if (length < 0 || static_cast<std::size_t>(length) >= tempSize) return Status::pathTooLong;
        fd = ::openat(dirFd, tempName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                      static_cast<mode_t>(mode));
        if (fd >= 0) return Status::ok;
        if (errno != EEXIST) return statusFromErrno(errno);
    }
    return Status::ioError;
}

// Removes the temporaries of name that processes killed mid-write left behind: those whose
// process no longer exists and that have not been touched for a while. A pid that was reused
// belongs to a live process, so its temporary stays until a later write.
void removeAbandonedTemporaries(int dirFd, const char* name) noexcept {
    const int scanFd = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (scanFd < 0) return;
    DIR* dir = ::fdopendir(scanFd);
    if (!dir) {
        ::close(scanFd);
        return;
    }
    const long self = static_cast<long>(::getpid());
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const auto pid = static_cast<long>(temporaryOwner(entry->d_name, name));
        if (pid <= 0 || pid == self) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        struct stat info {};
        if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(info.st_mode) || now - info.st_mtime < kAbandonedSeconds)
            continue;
        ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

} // namespace

Status readFileAt(int dirFd, const char* name, char* buffer, std::size_t size,
                  std::size_t& bytesRead) noexcept {
    bytesRead = 0;
    if (!buffer || size == 0 || !name || name[0] == 0) return Status::invalidArgument;
    buffer[0] = 0;
    int rawFd = -1;
    std::uint64_t fileSize = 0;
    Status status = openRegular(dirFd, name, rawFd, fileSize);
    if (status != Status::ok) return status;
    FileDescriptor fd(rawFd);
    if (fileSize >= size) return Status::tooLarge; // no room for the NUL
    std::size_t total = 0;
    status = readBounded(fd.get(), buffer, size - 1, total);
    if (status != Status::ok) {
        buffer[0] = 0;
        return status;
    }
    buffer[total] = 0;
    bytesRead = total + 1;
    return Status::ok;
}

Status readWholeFile(const char* path, std::size_t maxBytes, FileBytes& out) noexcept {
    if (!path || path[0] == 0) return Status::invalidArgument;
    int rawFd = -1;
    std::uint64_t fileSize = 0;
    Status status = openRegular(AT_FDCWD, path, rawFd, fileSize);
    if (status != Status::ok) return status;
    FileDescriptor fd(rawFd);
    if (fileSize > maxBytes) return Status::tooLarge;
    const auto capacity = static_cast<std::size_t>(fileSize);
    std::unique_ptr<char[]> data(new (std::nothrow) char[capacity + 1]);
    if (!data) return Status::outOfMemory;
    std::size_t total = 0;
    status = readBounded(fd.get(), data.get(), capacity, total);
    // A file that grew while being read was being written in place by someone else.
    if (status == Status::tooLarge) return Status::ioError;
    if (status != Status::ok) return status;
    data[total] = 0;
    out.data = std::move(data);
    out.size = total;
    return Status::ok;
}

Status writeFileAtomicallyAt(int dirFd, const char* name, const void* data, std::size_t size,
                             unsigned mode) noexcept {
    if (dirFd < 0 || !name || name[0] == 0 || (!data && size > 0)) return Status::invalidArgument;
    if (std::strchr(name, kPathSeparator)) return Status::invalidName;
    char tempName[kMaxPathBytes];
    int rawFd = -1;
    Status status = createTemporary(dirFd, name, mode, tempName, sizeof tempName, rawFd);
    if (status != Status::ok) return status;
    FileDescriptor fd(rawFd);
    status = writeAll(fd.get(), data, size);
    // Flushed before the rename, so that a crash cannot leave the new name on an empty file.
    if (status == Status::ok && ::fsync(fd.get()) != 0) status = statusFromErrno(errno);
    if (!fd.close() && status == Status::ok) status = statusFromErrno(errno);
    if (status == Status::ok && ::renameat(dirFd, tempName, dirFd, name) != 0)
        status = statusFromErrno(errno);
    if (status != Status::ok) {
        ::unlinkat(dirFd, tempName, 0);
        return status;
    }
    ::fsync(dirFd); // makes the rename itself durable; the data is safe either way
    removeAbandonedTemporaries(dirFd, name);
    return Status::ok;
}

Status renameRegularFileAt(int dirFd, const char* from, const char* to) noexcept {
    if (dirFd < 0 || !from || from[0] == 0 || !to || to[0] == 0) return Status::invalidArgument;
    if (std::strchr(from, kPathSeparator) || std::strchr(to, kPathSeparator))
        return Status::invalidName;
    struct stat info {};
    if (::fstatat(dirFd, from, &info, 0) != 0) return statusFromErrno(errno);
    if (!S_ISREG(info.st_mode)) return Status::notAFile;
    if (::renameat(dirFd, from, dirFd, to) != 0) return statusFromErrno(errno);
    ::fsync(dirFd);
    return Status::ok;
}

Status writeFileAtomically(const char* path, const void* data, std::size_t size,
                           unsigned mode) noexcept {
    if (!path || path[0] == 0) return Status::invalidArgument;
    const char* slash = std::strrchr(path, kPathSeparator);
    const char* name = slash ? slash + 1 : path;
    char dir[kMaxPathBytes];
    if (!slash) {
        std::strcpy(dir, ".");
    } else {
        const auto length = slash == path ? std::size_t{1} : static_cast<std::size_t>(slash - path);
        if (length >= sizeof dir) return Status::pathTooLong;
        std::memcpy(dir, path, length);
        dir[length] = 0;
    }
    if (name[0] == 0) return Status::invalidArgument;
    const int rawDirFd = ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rawDirFd < 0) return statusFromErrno(errno);
    FileDescriptor dirFd(rawDirFd);
    return writeFileAtomicallyAt(dirFd.get(), name, data, size, mode);
}

} // namespace os
