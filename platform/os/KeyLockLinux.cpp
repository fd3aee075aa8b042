#include "platform/os/KeyLock.h"

#include "platform/os/UserPaths.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

namespace os {
namespace {

constexpr unsigned kKeyFolderMode = 0700;
constexpr unsigned kLockFileMode = 0600;
constexpr long kPollNanoseconds = 2'000'000;

long long nowMilliseconds() noexcept {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

} // namespace

KeyLock::~KeyLock() {
    release();
}

Status KeyLock::acquire(const char* keyPath, const char* name) noexcept {
    release();
    if (!isSafeName(name)) return Status::invalidName;
    char dir[kMaxPathBytes];
    Status status = userKeyDirectory(keyPath, dir, sizeof dir);
    if (status != Status::ok) return status;
    status = createDirectories(dir, kKeyFolderMode);
    if (status != Status::ok) return status;
    char path[kMaxPathBytes];
    const int length = std::snprintf(path, sizeof path, "%s/.%s.lock", dir, name);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof path) return Status::pathTooLong;
    const int fd = ::open(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW,
                          static_cast<mode_t>(kLockFileMode));
    if (fd < 0) return statusFromErrno(errno);
    const long long deadline = nowMilliseconds() + kWaitMilliseconds;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return Status::ok;
        }
        const int error = errno;
        if (error != EWOULDBLOCK && error != EINTR) {
            ::close(fd);
            return statusFromErrno(error);
        }
        if (nowMilliseconds() >= deadline) {
            ::close(fd);
            return Status::timedOut;
        }
        const timespec pause{0, kPollNanoseconds};
        ::nanosleep(&pause, nullptr);
    }
}

void KeyLock::release() noexcept {
    if (fd_ < 0) return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

} // namespace os
