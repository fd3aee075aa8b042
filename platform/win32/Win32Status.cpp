#include "platform/win32/Win32Status.h"

#include <windows.h>

namespace os {

Status statusFromWin32Error(unsigned long error) noexcept {
    switch (error) {
    case ERROR_SUCCESS:
        return Status::ok;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
        return Status::notFound;
    case ERROR_ACCESS_DENIED:
    // A file held open elsewhere looks the same as missing rights here, so code that wants to
    // retry has to test the raw error first, as replaceFile does.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
        return Status::accessDenied;
    case ERROR_MORE_DATA:
    case ERROR_INSUFFICIENT_BUFFER:
    case ERROR_FILE_TOO_LARGE:
        return Status::tooLarge;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return Status::invalidName;
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_HANDLE:
        return Status::invalidArgument;
    case ERROR_FILENAME_EXCED_RANGE:
        return Status::pathTooLong;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return Status::outOfMemory;
    // Unlisted codes still count as failures; ERROR_ALREADY_EXISTS ends here unless the caller
    // handles it beforehand.
    default:
        return Status::ioError;
    }
}

} // namespace os
