#include "platform/os/UserPaths.h"

#include "platform/os/PathText.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os {
namespace {

// Appends one separator (unless out already ends with one) and length bytes of part to the
// NUL-terminated path in out. Leaves out unchanged when the result would not fit.
bool appendPart(char* out, std::size_t size, const char* part, std::size_t length) noexcept {
    const std::size_t used = std::strlen(out);
    const bool needsSeparator = used == 0 || out[used - 1] != kPathSeparator;
    const std::size_t total = used + (needsSeparator ? 1 : 0) + length;
    if (total >= size) return false;
    char* end = out + used;
    if (needsSeparator) *end++ = kPathSeparator;
    std::memcpy(end, part, length);
    end[length] = 0;
    return true;
}

// $HOME when it is absolute, else the home folder the password database gives the user.
Status homeDirectory(char* out, std::size_t size) noexcept {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return copyText(home, std::strlen(home), out, size) ? Status::ok : Status::pathTooLong;
    passwd entry{};
    passwd* found = nullptr;
    char scratch[4096]; // ample: glibc suggests 1024 (_SC_GETPW_R_SIZE_MAX)
    if (getpwuid_r(getuid(), &entry, scratch, sizeof scratch, &found) != 0 || !found ||
        !found->pw_dir || found->pw_dir[0] != '/')
        return Status::notFound;
    return copyText(found->pw_dir, std::strlen(found->pw_dir), out, size) ? Status::ok
                                                                          : Status::pathTooLong;
}

// The XDG rule: the variable when set to an absolute path (relative ones are to be ignored),
// else the fallback below the home folder.
Status xdgBase(const char* variable, const char* fallback, char* out, std::size_t size) noexcept {
    if (!out || size == 0) return Status::invalidArgument;
    out[0] = 0;
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return copyText(value, std::strlen(value), out, size) ? Status::ok : Status::pathTooLong;
    const Status status = homeDirectory(out, size);
    if (status != Status::ok) return status;
    if (appendPart(out, size, fallback, std::strlen(fallback))) return Status::ok;
    out[0] = 0;
    return Status::pathTooLong;
}

Status makeOneDirectory(const char* path, unsigned mode) noexcept {
    struct stat info {};
    if (stat(path, &info) == 0) return S_ISDIR(info.st_mode) ? Status::ok : Status::notAFile;
    if (mkdir(path, static_cast<mode_t>(mode)) == 0) return Status::ok;
    const int error = errno;
    // Another instance may have made it between the stat and the mkdir.
    if (error == EEXIST && stat(path, &info) == 0)
        return S_ISDIR(info.st_mode) ? Status::ok : Status::notAFile;
    if (error == EACCES || error == EPERM || error == EROFS) return Status::accessDenied;
    if (error == ENOTDIR) return Status::notAFile;
    if (error == ENAMETOOLONG) return Status::pathTooLong;
    return Status::ioError;
}

} // namespace

bool isSafeName(const char* name) noexcept {
    if (!name || name[0] == 0 || name[0] == '.') return false;
    std::size_t length = 0;
    for (const char* c = name; *c; ++c, ++length) {
        const auto code = static_cast<unsigned char>(*c);
        if (code < 0x20 || code == 0x7f || *c == '/' || *c == '\\') return false;
        if (length >= kMaxNameBytes) return false;
    }
    return std::strstr(name, "..") == nullptr;
}

bool joinPath(const char* dir, const char* name, char* out, std::size_t size) noexcept {
    if (!out || size == 0) return false;
    out[0] = 0;
    if (!dir || !name || dir[0] == 0 || name[0] == 0) return false;
    const std::size_t dirLength = std::strlen(dir);
    if (dirLength >= size) return false;
    std::memcpy(out, dir, dirLength);
    out[dirLength] = 0;
    if (appendPart(out, size, name, std::strlen(name))) return true;
    out[0] = 0;
    return false;
}

Status configHome(char* out, std::size_t size) noexcept {
    return xdgBase("XDG_CONFIG_HOME", ".config", out, size);
}

Status dataHome(char* out, std::size_t size) noexcept {
    return xdgBase("XDG_DATA_HOME", ".local/share", out, size);
}

Status userKeyDirectory(const char* keyPath, char* out, std::size_t size) noexcept {
    if (!keyPath || !out || size == 0) return Status::invalidArgument;
    out[0] = 0;
    static constexpr char kRoot[] = "SOFTWARE\\";
    constexpr std::size_t kRootLength = sizeof kRoot - 1;
    if (strncasecmp(keyPath, kRoot, kRootLength) != 0) return Status::invalidName;
    const Status status = configHome(out, size);
    if (status != Status::ok) return status;
    const char* part = keyPath + kRootLength;
    for (;;) {
        const char* end = std::strchr(part, '\\');
        const std::size_t length = end ? static_cast<std::size_t>(end - part) : std::strlen(part);
        char name[kMaxNameBytes + 1];
        if (length > kMaxNameBytes || !copyText(part, length, name, sizeof name) ||
            !isSafeName(name)) {
            out[0] = 0;
            return Status::invalidName;
        }
        if (!appendPart(out, size, name, length)) {
            out[0] = 0;
            return Status::pathTooLong;
        }
        if (!end) return Status::ok;
        part = end + 1;
    }
}

Status bankDirectory(const char* pathValue, const char* vendor, const char* product, char* out,
                     std::size_t size) noexcept {
    if (!out || size == 0) return Status::invalidArgument;
    out[0] = 0;
    Status status = Status::ok;
    if (bankFolderFromValue(pathValue, out, size, status)) return status;
    if (!isSafeName(vendor) || !isSafeName(product)) return Status::invalidName;
    status = dataHome(out, size);
    if (status != Status::ok) return status;
    if (appendPart(out, size, vendor, std::strlen(vendor)) &&
        appendPart(out, size, product, std::strlen(product)))
        return Status::ok;
    out[0] = 0;
    return Status::pathTooLong;
}

Status createDirectories(const char* path, unsigned mode) noexcept {
    if (!path || path[0] == 0) return Status::invalidArgument;
    char partial[kMaxPathBytes];
    if (!copyText(path, std::strlen(path), partial, sizeof partial)) return Status::pathTooLong;
    for (char* p = partial + 1;; ++p) {
        const char saved = *p;
        if (saved != kPathSeparator && saved != 0) continue;
        if (p[-1] != kPathSeparator) {
            *p = 0;
            const Status status = makeOneDirectory(partial, mode);
            if (status != Status::ok) return status;
            *p = saved;
        }
        if (saved == 0) return Status::ok;
    }
}

} // namespace os
