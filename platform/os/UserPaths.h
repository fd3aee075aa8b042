#pragma once

#include "OsStatus.h"

#include <cstddef>

// The per-user folders that stand in for the Windows places the plug-in uses: the registry key's
// values live in the XDG config folder, the bank files in the XDG data folder. Paths are built in
// the caller's fixed buffers and every function reports a path that would not fit instead of
// cutting it short.
//
// Threads: any thread. The environment is read on every call (never cached), so a test may point
// XDG_CONFIG_HOME, XDG_DATA_HOME or HOME elsewhere between calls; changing the environment while
// another thread calls these is the caller's race, as with getenv itself.
namespace os {

constexpr char kPathSeparator = '/';
// PATH_MAX on Linux: the size of the path buffers used inside this layer.
constexpr std::size_t kMaxPathBytes = 4096;
// Room below NAME_MAX (255) for the prefix and suffix of a temporary file beside the value.
constexpr std::size_t kMaxNameBytes = 200;

// True when name can only name a file inside its folder: not empty, at most kMaxNameBytes, no
// '/' or '\', no "..", no leading '.' (temporary files start with one) and no control characters.
bool isSafeName(const char* name) noexcept;

// dir, one separator (none added when dir already ends with one) and name, into out of size
// bytes including the NUL. False, with out set to "" when it has room, when an argument is null
// or empty or the result would not fit. out must not overlap dir or name.
bool joinPath(const char* dir, const char* name, char* out, std::size_t size) noexcept;

// $XDG_CONFIG_HOME, or $HOME/.config when that is unset, empty or not absolute.
Status configHome(char* out, std::size_t size) noexcept;
// $XDG_DATA_HOME, or $HOME/.local/share when that is unset, empty or not absolute.
Status dataHome(char* out, std::size_t size) noexcept;

// The folder holding the values of the per-user key keyPath, written as on Windows below
// HKEY_CURRENT_USER: "SOFTWARE\Quembrix\Solvanta" is <configHome>/Quembrix/Solvanta. Each part
// after "SOFTWARE" must pass isSafeName; invalidName otherwise.
Status userKeyDirectory(const char* keyPath, char* out, std::size_t size) noexcept;

// The folder of the bank files: pathValue (the "Path" value as read, trailing blanks and line
// breaks ignored) when it names one, else <dataHome>/<vendor>/<product>. pathValue may be null.
Status bankDirectory(const char* pathValue, const char* vendor, const char* product, char* out,
                     std::size_t size) noexcept;

// Creates path and any missing parent folder with mode (masked by the umask); folders that
// already exist are left as they are. notAFile when a part exists but is not a folder.
Status createDirectories(const char* path, unsigned mode) noexcept;

} // namespace os
