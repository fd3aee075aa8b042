/*
 * Keeps the pointer that decides which dialog service answers, and turns "~" paths into full ones.
 * The pointer is read on each request, with the system's dialog as the fallback when it is null.
 * Path expansion does not touch that state: it reads the environment and asks the file system
 * whether a Desktop folder exists.
 */
#include "platform/os/FileDialog.h"

#include "platform/os/PathText.h"
#include "platform/os/UserPaths.h"

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace os {
namespace {

FileDialogService* installed = nullptr;

const char* homeFolder() noexcept {
#if defined(_WIN32)
    const char* home = std::getenv("USERPROFILE");
#else
    const char* home = std::getenv("HOME");
#endif
    // An empty variable counts as unknown; otherwise "~/a" would become "/a", at the root.
    return home && home[0] ? home : nullptr;
}

bool isFolder(const char* path) noexcept {
    struct stat info {};
    return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

bool isSeparator(char c) noexcept {
    return c == '/' || c == kPathSeparator;
}

// The part after "~" starts with "Desktop" as a whole path part.
bool startsWithDesktop(const char* rest) noexcept {
    static constexpr char kDesktop[] = "Desktop";
    constexpr std::size_t length = sizeof kDesktop - 1;
    return isSeparator(rest[0]) && std::strncmp(rest + 1, kDesktop, length) == 0 &&
           (rest[1 + length] == '\0' || isSeparator(rest[1 + length]));
}

} // namespace

FileDialogService& fileDialogService() {
    return installed ? *installed : systemFileDialog();
}

void setFileDialogService(FileDialogService* service) {
    installed = service;
}

bool expandHomePath(const char* path, char* out, std::size_t size) noexcept {
    if (!out || size == 0) return false;
    out[0] = '\0';
    if (!path) return false;
    // Only "~" alone or before a separator means the home folder: "~bob/a" is copied as it stands.
    if (path[0] != '~' || (path[1] != '\0' && !isSeparator(path[1])))
        return copyText(path, std::strlen(path), out, size);
    const char* home = homeFolder();
    if (!home) return false;
    const char* rest = path + 1;
    const std::size_t homeLength = std::strlen(home);
    if (!copyText(home, homeLength, out, size)) return false;
    // out serves as scratch space for the folder test. With home "/home/u" and no Desktop there,
    // "~/Desktop/a.slb" tests "/home/u/Desktop", moves rest on to "/a.slb" and ends as
    // "/home/u/a.slb".
    if (startsWithDesktop(rest)) {
        static constexpr std::size_t kDesktopPart = sizeof "/Desktop" - 1;
        const std::size_t restLength = std::strlen(rest);
        // The home folder and "/Desktop" fit whenever the whole result does.
        if (homeLength + restLength < size) {
            std::memcpy(out + homeLength, rest, kDesktopPart);
            out[homeLength + kDesktopPart] = '\0';
            if (!isFolder(out)) rest += kDesktopPart;
            out[homeLength] = '\0';
        }
    }
    const std::size_t restLength = std::strlen(rest);
    if (homeLength + restLength >= size) {
        out[0] = '\0';
        return false;
    }
    // The extra byte is the NUL of rest, which the check above left room for.
    std::memcpy(out + homeLength, rest, restLength + 1);
    return true;
}

} // namespace os
