#pragma once

#include "OsStatus.h"

#include <cstddef>

// The Windows places the plug-in uses, behind the same interface as the Linux folders: the bank
// folder (the "Path" value, else "C:\Program Files\<vendor>\<product>"), and the path helpers the
// rest of the layer builds on. Paths are built in the caller's fixed buffers and every function
// reports a path that would not fit instead of cutting it short.
//
// Threads: any thread; no state.
namespace os {

constexpr char kPathSeparator = '\\';
// MAX_PATH: the ANSI file calls refuse longer paths, so nothing longer is built here.
constexpr std::size_t kMaxPathBytes = 260;
// The same limit on a name as on Linux, so that both builds accept the same names.
constexpr std::size_t kMaxNameBytes = 200;

// True when name can only name a file inside its folder (and a registry value of our key): not
// empty, at most kMaxNameBytes, no '/' or '\', no "..", no leading '.', no control characters,
// and none of the characters Windows file names may not hold (':' would open an alternate data
// stream; < > " | ? * are refused by the file system).
bool isSafeName(const char* name) noexcept;

// dir, one separator (none added when dir already ends with '\' or '/') and name, into out of
// size bytes including the NUL. False, with out set to "" when it has room, when an argument is
// null or empty or the result would not fit. out must not overlap dir or name.
bool joinPath(const char* dir, const char* name, char* out, std::size_t size) noexcept;

// The folder of the bank files: pathValue (the "Path" value as read, trailing blanks and line
// breaks ignored) when it names one, else "C:\Program Files\<vendor>\<product>". pathValue may
// be null.
Status bankDirectory(const char* pathValue, const char* vendor, const char* product, char* out,
                     std::size_t size) noexcept;

// Creates path and any missing parent folder; folders that already exist are left as they are.
// notAFile when a part exists but is not a folder. mode is accepted for the Linux interface's
// sake; the new folders inherit the access rules of their parent.
Status createDirectories(const char* path, unsigned mode = 0700) noexcept;

} // namespace os
