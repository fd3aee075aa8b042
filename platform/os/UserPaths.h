#pragma once

#include "platform/os/OsStatus.h"

#include <cstddef>

// The per-user places the plug-in uses: on Windows the registry and the bank folder (the "Path"
// value, else "C:\Program Files\<vendor>\<product>"); on Linux the XDG config folder holds the
// registry key's values and the XDG data folder the bank files. Paths are built in the caller's
// fixed buffers and every function reports a path that would not fit instead of cutting it short.
// UserPathsLinux.cpp and UserPathsWin32.cpp implement it.
//
// Threads: any thread; no state. On Linux the environment is read on every call (never cached),
// so a test may point XDG_CONFIG_HOME, XDG_DATA_HOME or HOME elsewhere between calls; changing
// the environment while another thread calls these is the caller's race, as with getenv itself.
namespace os {

#if defined(_WIN32)
constexpr char kPathSeparator = '\\';
// MAX_PATH: the ANSI file calls refuse longer paths, so nothing longer is built here.
constexpr std::size_t kMaxPathBytes = 260;
#else
constexpr char kPathSeparator = '/';
// PATH_MAX on Linux: the size of the path buffers used inside this layer.
constexpr std::size_t kMaxPathBytes = 4096;
#endif
// Room below NAME_MAX (255) for the prefix and suffix of a temporary file beside the value; the
// same limit on both builds, so that both accept the same names.
constexpr std::size_t kMaxNameBytes = 200;

// True when name can only name a file inside its folder (and on Windows a registry value of our
// key): not empty, at most kMaxNameBytes, no '/' or '\', no "..", no leading '.' (temporary files
// start with one), no control characters, and on Windows none of the characters its file names
// may not hold (':' would open an alternate data stream; < > " | ? * are refused by the file
// system).
bool isSafeName(const char* name) noexcept;

// dir, one separator (none added when dir already ends with one; on Windows '\' or '/') and name,
// into out of size bytes including the NUL. False, with out set to "" when it has room, when an
// argument is null or empty or the result would not fit. out must not overlap dir or name.
bool joinPath(const char* dir, const char* name, char* out, std::size_t size) noexcept;

#if !defined(_WIN32)

// $XDG_CONFIG_HOME, or $HOME/.config when that is unset, empty or not absolute.
Status configHome(char* out, std::size_t size) noexcept;
// $XDG_DATA_HOME, or $HOME/.local/share when that is unset, empty or not absolute.
Status dataHome(char* out, std::size_t size) noexcept;

// The folder holding the values of the per-user key keyPath, written as on Windows below
// HKEY_CURRENT_USER: "SOFTWARE\Quembrix\Solvanta" is <configHome>/Quembrix/Solvanta. Each part
// after "SOFTWARE" must pass isSafeName; invalidName otherwise.
Status userKeyDirectory(const char* keyPath, char* out, std::size_t size) noexcept;
#endif

// The folder of the bank files: pathValue (the "Path" value as read, trailing blanks and line
// breaks ignored) when it names one, else <dataHome>/<vendor>/<product> on Linux and
// "C:\Program Files\<vendor>\<product>" on Windows. pathValue may be null.
Status bankDirectory(const char* pathValue, const char* vendor, const char* product, char* out,
                     std::size_t size) noexcept;

// Creates path and any missing parent folder with mode (masked by the umask); folders that
// already exist are left as they are. notAFile when a part exists but is not a folder. Windows
// has no modes: there the new folders inherit the access rules of their parent.
Status createDirectories(const char* path, unsigned mode = 0700) noexcept;

} // namespace os
