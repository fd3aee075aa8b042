/*
 * Fills fixed-size text fields, holding back one unit for the terminating zero. UTF-8 input goes
 * through decodeUtf8 one character at a time, with a shared position that it advances, and is
 * re-encoded as one or two UTF-16 units.
 */
#include "platform/vst3/Vst3String.h"

namespace vst3 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isSurrogateLead(char16 unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// Decodes one UTF-8 character at text[pos], advancing pos. Overlong forms, surrogates and values
// beyond U+10FFFF count as malformed.
char32_t decodeUtf8(const unsigned char* text, std::size_t& pos) {
    // Consumes a byte unconditionally, so the caller's loop always progresses; the caller must
    // first check that it is not the terminator.
    const unsigned char lead = text[pos++];
    if (lead < 0x80) return lead;
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        // The minimum exposes overlong forms: C0 80 decodes to 0, below 0x80, and is replaced.
        extra = 1, cp = lead & 0x1Fu, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0Fu, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07u, minimum = 0x10000;
    } else {
        return kReplacement;
    }
    for (int i = 0; i < extra; ++i) {
        const unsigned char next = text[pos];
        // The offending byte is not consumed: E2 41 yields U+FFFD, then 'A'.
        if ((next & 0xC0) != 0x80) return kReplacement; // also stops at the terminating zero
        cp = (cp << 6) | (next & 0x3Fu);
        ++pos;
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    return cp;
}

} // namespace

void copyString8(char* dst, std::size_t capacity, const char* src) {
    if (dst == nullptr || capacity == 0) return;
    std::size_t n = 0;
    if (src != nullptr)
        for (; n + 1 < capacity && src[n] != '\0'; ++n) dst[n] = src[n];
    dst[n] = '\0';
}

void copyString16(char16* dst, std::size_t capacity, const char16* src) {
    if (dst == nullptr || capacity == 0) return;
    std::size_t n = 0;
    if (src != nullptr)
        for (; n + 1 < capacity && src[n] != 0; ++n) dst[n] = src[n];
    // With capacity 3, 'A' D83D DE00 is cut after D83D, which is then dropped, leaving "A".
    if (n > 0 && isSurrogateLead(dst[n - 1])) --n; // its second half did not fit
    dst[n] = 0;
}

void copyUtf8ToString16(char16* dst, std::size_t capacity, const char* src) {
    if (dst == nullptr || capacity == 0) return;
    std::size_t n = 0;
    const auto* text = reinterpret_cast<const unsigned char*>(src);
    std::size_t pos = 0;
    while (text != nullptr && text[pos] != 0) {
        const char32_t cp = decodeUtf8(text, pos);
        if (cp < 0x10000) {
            if (n + 1 >= capacity) break;
            dst[n++] = static_cast<char16>(cp);
        } else {
            // Needs room for two units plus the zero; stopping here keeps later, shorter
            // characters from following a gap.
            if (n + 2 >= capacity) break;
            // U+1F600 gives v = 0xF600, hence D83D and DE00.
            const char32_t v = cp - 0x10000;
            dst[n++] = static_cast<char16>(0xD800 + (v >> 10));
            dst[n++] = static_cast<char16>(0xDC00 + (v & 0x3FF));
        }
    }
    dst[n] = 0;
}

// Returns capacity when no zero is found, and 0 for null.
std::size_t string16Length(const char16* text, std::size_t capacity) {
    std::size_t n = 0;
    if (text != nullptr)
        while (n < capacity && text[n] != 0) ++n;
    return n;
}

} // namespace vst3
