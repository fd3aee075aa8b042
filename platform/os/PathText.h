#pragma once
#include "platform/os/OsStatus.h"

#include <cstddef>

// Path text handling that the Linux and the Windows user paths share.
namespace os {

// Copies length bytes of text and a NUL into out; false (out unchanged) when they do not fit.
bool copyText(const char* text, std::size_t length, char* out, std::size_t size) noexcept;

// The bank folder the "Path" value names, without the blanks or line break that hand editing
// leaves at its end: true with the folder in out (status ok, or pathTooLong) when the value
// names one, false when it is missing or blank and the default applies.
bool bankFolderFromValue(const char* pathValue, char* out, std::size_t size,
                         Status& status) noexcept;

// The process id in the name of a temporary that an atomic write of name made beside it
// (".<name>.<pid>.<serial>.tmp"); 0 for an entry of any other name.
unsigned long temporaryOwner(const char* entry, const char* name) noexcept;

} // namespace os
