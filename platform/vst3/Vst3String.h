#pragma once

#include "platform/vst3/Vst3Types.h"

#include <cstddef>

// Bounded copies into the fixed text fields of the VST3 records. Every function writes at most
// `capacity` units including the terminating zero, always terminates (capacity > 0), and takes a
// null source as empty text. Any thread.

namespace vst3 {

// Copies 8-bit text, truncated to capacity - 1 bytes.
void copyString8(char* dst, std::size_t capacity, const char* src);

// Copies UTF-16 text, truncated to capacity - 1 units (a surrogate pair is never split).
void copyString16(char16* dst, std::size_t capacity, const char16* src);

// Converts UTF-8 to UTF-16, truncated to whole characters. Malformed bytes become U+FFFD.
void copyUtf8ToString16(char16* dst, std::size_t capacity, const char* src);

// Length in units of a zero-terminated UTF-16 text, at most `capacity`.
std::size_t string16Length(const char16* text, std::size_t capacity);

template <std::size_t N> void copyString8(char (&dst)[N], const char* src) {
    copyString8(dst, N, src);
}
template <std::size_t N> void copyString16(char16 (&dst)[N], const char16* src) {
    copyString16(dst, N, src);
}
template <std::size_t N> void copyUtf8ToString16(char16 (&dst)[N], const char* src) {
    copyUtf8ToString16(dst, N, src);
}

} // namespace vst3
