#pragma once

// Result of an operating-system service call: the value store, the file helpers and the user
// folders report through it instead of throwing. ok is 0 so that a zero-initialised status reads
// as success, as the registry's ERROR_SUCCESS does on the Windows build.
namespace os {

enum class Status : int {
    ok = 0,
    notFound,        // no such value, file or folder
    accessDenied,    // the file or folder exists but may not be read or written
    tooLarge,        // the data does not fit the caller's buffer or limit
    invalidName,     // a value name or key path that could steer a path, or is empty
    invalidArgument, // a null pointer or an empty buffer
    notAFile,        // a folder, pipe or device where a regular file was expected
    pathTooLong,     // a path that does not fit the fixed path buffers
    outOfMemory,
    ioError,   // any other failure of the file system
    timedOut,  // a lock held elsewhere was not released in time
    wrongType, // a stored value of another type than the call reads (the Windows registry)
};

// Maps an errno value of a failed C library call to a status.
Status statusFromErrno(int error) noexcept;

inline const char* statusName(Status status) noexcept {
    switch (status) {
    case Status::ok:
        return "ok";
    case Status::notFound:
        return "not found";
    case Status::accessDenied:
        return "access denied";
    case Status::tooLarge:
        return "too large";
    case Status::invalidName:
        return "invalid name";
    case Status::invalidArgument:
        return "invalid argument";
    case Status::notAFile:
        return "not a regular file";
    case Status::pathTooLong:
        return "path too long";
    case Status::outOfMemory:
        return "out of memory";
    case Status::ioError:
        return "i/o error";
    case Status::timedOut:
        return "timed out";
    case Status::wrongType:
        return "wrong type";
    }
    return "unknown";
}

} // namespace os
