#include "platform/os/OsStatus.h"

#include <cerrno>

namespace os {

Status statusFromErrno(int error) noexcept {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return Status::notFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return Status::accessDenied;
    case EISDIR:
        return Status::notAFile;
    case ENAMETOOLONG:
        return Status::pathTooLong;
    case ENOMEM:
        return Status::outOfMemory;
    case EFBIG:
        return Status::tooLarge;
    default:
        return Status::ioError;
    }
}

} // namespace os
