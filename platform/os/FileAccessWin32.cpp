// The Windows side of FileAccess.h: the same bounded reads and atomic replacements, on the file
// calls of Windows.
#include "platform/os/FileAccess.h"

#include "platform/os/PathText.h"
#include "platform/os/UserPaths.h"
#include "platform/win32/Win32Status.h"

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

namespace os {
namespace {

// Makes temporary names unique between threads; the process id makes them unique between
// processes sharing the folder.
std::atomic<unsigned> temporaryCounter{0};

// A temporary is only taken for abandoned when it has not been written for this long as well
// (FILETIME units of 100 ns): a process id may already belong to a new process.
constexpr std::uint64_t kAbandonedAge = 60ull * 10'000'000ull;

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) noexcept : handle_(handle) {}
    ~FileHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE get() const noexcept { return handle_; }
    // Hands the handle over to the caller, who closes it.
    HANDLE release() noexcept {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return handle;
    }
    // Closes now and reports the result, which for a written file carries late write errors.
    bool close() noexcept {
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return handle == INVALID_HANDLE_VALUE || CloseHandle(handle);
    }

private:
    HANDLE handle_;
};

Status lastStatus() noexcept {
    return statusFromWin32Error(GetLastError());
}

// Folders cannot be opened as files at all and devices ("CON", "NUL", pipes) can: both are
// refused before a byte is read. Others may read, replace or delete the file meanwhile, as a
// writer renames its new file over it.
Status openRegular(const char* path, HANDLE& handle, std::uint64_t& fileSize) noexcept {
    handle = INVALID_HANDLE_VALUE;
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return Status::notAFile;
    FileHandle file(CreateFileA(path, GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) return lastStatus();
    if (GetFileType(file.get()) != FILE_TYPE_DISK) return Status::notAFile;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) return lastStatus();
    fileSize = static_cast<std::uint64_t>(size.QuadPart);
    handle = file.release();
    return Status::ok;
}

// Reads up to capacity bytes; then insists on the end of the file, so that a file that grew after
// its length was checked is reported rather than cut short.
Status readBounded(HANDLE file, char* buffer, std::size_t capacity, std::size_t& total) noexcept {
    total = 0;
    while (total < capacity) {
        const std::size_t left = capacity - total;
        const DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
        DWORD count = 0;
        if (!ReadFile(file, buffer + total, chunk, &count, nullptr)) return lastStatus();
        if (count == 0) return Status::ok;
        total += count;
    }
    char extra = 0;
    DWORD count = 0;
    if (!ReadFile(file, &extra, 1, &count, nullptr)) return lastStatus();
    return count == 0 ? Status::ok : Status::tooLarge;
}

Status writeAll(HANDLE file, const void* data, std::size_t size) noexcept {
    const auto* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const std::size_t left = size - done;
        const DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
        DWORD count = 0;
        if (!WriteFile(file, bytes + done, chunk, &count, nullptr)) return lastStatus();
        if (count == 0) return Status::ioError;
        done += count;
    }
    return Status::ok;
}

// The file name in path, and the length of the folder before it with its separator.
const char* fileNameOf(const char* path, int& folderLength) noexcept {
    const char* slash = std::strrchr(path, '\\');
    if (const char* other = std::strrchr(path, '/'); other && (!slash || other > slash))
        slash = other;
    folderLength = slash ? static_cast<int>(slash + 1 - path) : 0;
    return slash ? slash + 1 : path;
}

// "<folder>\.<name>.<process>.<counter>.tmp" beside the destination, created new (never an
// existing file), so that the final rename stays within one volume.
Status createTemporary(const char* path, char* tempPath, std::size_t size,
                       HANDLE& handle) noexcept {
    int folderLength = 0;
    const char* name = fileNameOf(path, folderLength);
    const unsigned number = temporaryCounter.fetch_add(1, std::memory_order_relaxed);
    const int written =
        std::snprintf(tempPath, size, "%.*s.%s.%lu.%u.tmp", folderLength, path, name,
                      static_cast<unsigned long>(GetCurrentProcessId()), number);
    if (written < 0 || static_cast<std::size_t>(written) >= size) return Status::pathTooLong;
    handle = CreateFileA(tempPath, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_HIDDEN, nullptr);
    return handle == INVALID_HANDLE_VALUE ? lastStatus() : Status::ok;
}

// Windows refuses to replace a file that another process (or thread) has open at that moment,
// and so do virus scanners and indexers holding it briefly: such a refusal is retried for a
// while before the write counts as failed.
bool replaceFile(const char* from, const char* to) noexcept {
    constexpr int kAttempts = 100; // with the pauses below, about half a second in all
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
        const DWORD error = GetLastError();
        if (attempt + 1 >= kAttempts ||
            (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION))
            return false;
        Sleep(attempt < 10 ? 0 : 5);
        SetLastError(error);
    }
}

// Whether process pid has ended (or never was). One that cannot be opened for another reason
// (access) counts as running.
bool processHasEnded(unsigned long pid) noexcept {
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!process) return GetLastError() == ERROR_INVALID_PARAMETER;
    const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

std::uint64_t asCount(const FILETIME& time) noexcept {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// Removes the temporaries beside path that writes killed part-way left behind: those whose
// process has ended and that have not been written for a while.
void removeAbandonedTemporaries(const char* path) noexcept {
    int folderLength = 0;
    const char* name = fileNameOf(path, folderLength);
    char pattern[kMaxPathBytes];
    int written = std::snprintf(pattern, sizeof pattern, "%.*s.%s.*.tmp", folderLength, path, name);
    if (written < 0 || static_cast<std::size_t>(written) >= sizeof pattern) return;
    WIN32_FIND_DATAA found{};
    const HANDLE find = FindFirstFileA(pattern, &found);
    if (find == INVALID_HANDLE_VALUE) return;
    FILETIME nowTime{};
    GetSystemTimeAsFileTime(&nowTime);
    const std::uint64_t now = asCount(nowTime);
    const unsigned long self = GetCurrentProcessId();
    do {
        const unsigned long pid = temporaryOwner(found.cFileName, name);
        if (pid == 0 || pid == self || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        const std::uint64_t writtenAt = asCount(found.ftLastWriteTime);
        if (now < writtenAt || now - writtenAt < kAbandonedAge || !processHasEnded(pid)) continue;
        char temporary[kMaxPathBytes];
        written = std::snprintf(temporary, sizeof temporary, "%.*s%s", folderLength, path,
                                found.cFileName);
        if (written > 0 && static_cast<std::size_t>(written) < sizeof temporary)
            DeleteFileA(temporary);
    } while (FindNextFileA(find, &found));
    FindClose(find);
}

} // namespace

Status readWholeFile(const char* path, std::size_t maxBytes, FileBytes& out) noexcept {
    if (!path || path[0] == 0) return Status::invalidArgument;
    HANDLE rawHandle = INVALID_HANDLE_VALUE;
    std::uint64_t fileSize = 0;
    Status status = openRegular(path, rawHandle, fileSize);
    if (status != Status::ok) return status;
    FileHandle file(rawHandle);
    if (fileSize > maxBytes) return Status::tooLarge;
    const auto capacity = static_cast<std::size_t>(fileSize);
    std::unique_ptr<char[]> data(new (std::nothrow) char[capacity + 1]);
    if (!data) return Status::outOfMemory;
    std::size_t total = 0;
    status = readBounded(file.get(), data.get(), capacity, total);
    // A file that grew while being read was being written in place by someone else.
    if (status == Status::tooLarge) return Status::ioError;
    if (status != Status::ok) return status;
    data[total] = 0;
    out.data = std::move(data);
    out.size = total;
    return Status::ok;
}

Status writeFileAtomically(const char* path, const void* data, std::size_t size,
                           unsigned /*mode*/) noexcept {
    if (!path || path[0] == 0 || (!data && size > 0)) return Status::invalidArgument;
    const char last = path[std::strlen(path) - 1];
    if (last == '\\' || last == '/') return Status::invalidArgument;
    char tempPath[kMaxPathBytes];
    HANDLE rawHandle = INVALID_HANDLE_VALUE;
    Status status = createTemporary(path, tempPath, sizeof tempPath, rawHandle);
    if (status != Status::ok) return status;
    FileHandle file(rawHandle);
    status = writeAll(file.get(), data, size);
    // Flushed before the rename, so that a crash cannot leave the new name on an empty file.
    if (status == Status::ok && !FlushFileBuffers(file.get())) status = lastStatus();
    if (!file.close() && status == Status::ok) status = lastStatus();
    if (status == Status::ok && !replaceFile(tempPath, path)) status = lastStatus();
    if (status != Status::ok) {
        DeleteFileA(tempPath);
        return status;
    }
    removeAbandonedTemporaries(path);
    return Status::ok;
}

} // namespace os
