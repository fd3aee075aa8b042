#include "platform/os/UserPaths.h"

#include "platform/os/PathText.h"

#include "platform/win32/Win32Status.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace os {
namespace {

// The Windows default; the vendor and the product name fill it in, in that order.
constexpr const char* kDefaultBankFolderFormat = "C:\\Program Files\\%s\\%s";

bool isSeparator(char c) noexcept {
    return c == '\\' || c == '/';
}

Status makeOneDirectory(const char* path) noexcept {
    DWORD attributes = GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? Status::ok : Status::notAFile;
    if (CreateDirectoryA(path, nullptr)) return Status::ok;
    const DWORD error = GetLastError();
    // Another instance may have made it between the two calls.
    attributes = GetFileAttributesA(path);
    if (error == ERROR_ALREADY_EXISTS && attributes != INVALID_FILE_ATTRIBUTES)
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? Status::ok : Status::notAFile;
    return statusFromWin32Error(error);
}

// The length of a path's root, which is not a folder to create: "C:\" (3), "\\server\share\"
// (up to the separator after the share), "\" (1); 0 for a relative path.
std::size_t rootLength(const char* path) noexcept {
    if (path[0] != 0 && path[1] == ':') return isSeparator(path[2]) ? 3 : 2;
    if (isSeparator(path[0]) && isSeparator(path[1])) {
        std::size_t i = 2;
        for (int parts = 0; parts < 2 && path[i]; ++parts) {
            while (path[i] && !isSeparator(path[i])) ++i;
            if (path[i]) ++i;
        }
        return i;
    }
    return isSeparator(path[0]) ? 1 : 0;
}

} // namespace

bool isSafeName(const char* name) noexcept {
    if (!name || name[0] == 0 || name[0] == '.') return false;
    std::size_t length = 0;
    for (const char* c = name; *c; ++c, ++length) {
        const auto code = static_cast<unsigned char>(*c);
        if (code < 0x20 || code == 0x7f || std::strchr("/\\:<>\"|?*", *c)) return false;
        if (length >= kMaxNameBytes) return false;
    }
    return std::strstr(name, "..") == nullptr;
}

bool joinPath(const char* dir, const char* name, char* out, std::size_t size) noexcept {
    if (!out || size == 0) return false;
    out[0] = 0;
    if (!dir || !name || dir[0] == 0 || name[0] == 0) return false;
    const std::size_t dirLength = std::strlen(dir);
    const std::size_t nameLength = std::strlen(name);
    const bool needsSeparator = !isSeparator(dir[dirLength - 1]);
    const std::size_t total = dirLength + (needsSeparator ? 1 : 0) + nameLength;
    if (total >= size) return false;
    std::memcpy(out, dir, dirLength);
    char* end = out + dirLength;
    if (needsSeparator) *end++ = kPathSeparator;
    std::memcpy(end, name, nameLength);
    end[nameLength] = 0;
    return true;
}

Status bankDirectory(const char* pathValue, const char* vendor, const char* product, char* out,
                     std::size_t size) noexcept {
    if (!out || size == 0) return Status::invalidArgument;
    out[0] = 0;
    Status status = Status::ok;
    if (bankFolderFromValue(pathValue, out, size, status)) return status;
    if (!isSafeName(vendor) || !isSafeName(product)) return Status::invalidName;
    const int written = std::snprintf(out, size, kDefaultBankFolderFormat, vendor, product);
    if (written >= 0 && static_cast<std::size_t>(written) < size) return Status::ok;
    out[0] = 0;
    return Status::pathTooLong;
}

Status createDirectories(const char* path, unsigned /*mode*/) noexcept {
    if (!path || path[0] == 0) return Status::invalidArgument;
    char partial[kMaxPathBytes];
    if (!copyText(path, std::strlen(path), partial, sizeof partial)) return Status::pathTooLong;
    for (char* p = partial + rootLength(partial);; ++p) {
        const char saved = *p;
        if (!isSeparator(saved) && saved != 0) continue;
        if (p > partial && !isSeparator(p[-1])) {
            *p = 0;
            const Status status = makeOneDirectory(partial);
            if (status != Status::ok) return status;
            *p = saved;
        }
        if (saved == 0) return Status::ok;
    }
}

} // namespace os
