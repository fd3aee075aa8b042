#pragma once

#include "platform/os/OsStatus.h"

#include <cstddef>
#include <memory>

// Bounded, atomic file access for the value store and the bank files.
//
// Reads check the file's length against the caller's limit before reading a byte, read straight
// into the caller's buffer (no allocation sized by the file), refuse folders, pipes and devices,
// and always NUL-terminate. Writes go to a temporary file in the destination's folder, are flushed,
// then renamed over the old file: a reader, or another process, sees either the old or the new
// file whole, and of two writers at once one wins whole; a failed write leaves the old file and
// no temporary behind. A process killed mid-write leaves its temporary; a later write of the
// same file removes it, once its process is gone and the temporary is a minute old.
//
// Threads: any thread; no shared state but the file system (and a counter for temporary names).
namespace os {

// A whole file's bytes followed by one NUL byte that size does not count.
struct FileBytes {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
};

// Reads the regular file path of at most maxBytes into out (replaced only on success).
// notFound when it does not exist, notAFile for a folder or device, tooLarge above maxBytes.
Status readWholeFile(const char* path, std::size_t maxBytes, FileBytes& out) noexcept;

// Replaces the file path with size bytes of data; the new file gets mode (masked by the umask;
// Windows has no modes and ignores it).
// The folder must exist (notFound otherwise).
Status writeFileAtomically(const char* path, const void* data, std::size_t size,
                           unsigned mode = 0644) noexcept;

#if !defined(_WIN32)
// The same two services on a file name inside an open folder (dirFd from open (O_DIRECTORY)),
// for callers that keep their folder open, such as RegistryKey. Linux only: the Windows value
// store is the registry itself.
//
// readFileAt fills buffer (size bytes) with the file's bytes and a NUL and sets bytesRead to the
// byte count plus 1, as a registry string read counts its terminator. tooLarge when the bytes and
// the NUL do not fit; buffer is never written past size, and holds "" on failure.
Status readFileAt(int dirFd, const char* name, char* buffer, std::size_t size,
                  std::size_t& bytesRead) noexcept;
Status writeFileAtomicallyAt(int dirFd, const char* name, const void* data, std::size_t size,
                             unsigned mode) noexcept;
// Renames the regular file from to to within the folder, replacing a file of that name in one
// step. notAFile when from is a folder, pipe or device (nothing is moved).
Status renameRegularFileAt(int dirFd, const char* from, const char* to) noexcept;
#endif

} // namespace os
