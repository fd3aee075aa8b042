/*
 * Turns raw markup text into its final characters by walking a stack of text ranges: the source at
 * the bottom and the replacement of each open entity above it. A finished range is popped and the
 * one below resumes after its reference. The expansion budget is not reset between calls to
 * decode(), so one decoder has to serve a whole parse for the limit to cover the document.
 */
#include "gui/xml/XmlDecoder.h"

#include <cstring>

namespace {

bool isAttributeSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

int digitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (!hex) return -1;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

// Sets after only on success. Without digits the value stays 0, which is also the answer for a
// literal reference. "&#x3C;" gives 60.
std::uint32_t XmlDecoder::characterReference(const char* p, const char* end, const char*& after) {
    const char* q = p + 2;
    const bool hex = q < end && *q == 'x';
    if (hex) ++q;
    const std::uint32_t base = hex ? 16 : 10;
    std::uint32_t value = 0;
    bool tooLarge = false;
    for (; q < end; ++q) {
        const int digit = digitValue(*q, hex);
        if (digit < 0) break;
        // Stop accumulating once out of range: a long run of digits must not wrap around.
        if (!tooLarge) {
            value = value * base + static_cast<std::uint32_t>(digit);
            tooLarge = value > kMaxCodePoint;
        }
    }
    if (q >= end || *q != ';' || tooLarge || value == 0) return 0;
    after = q + 1;
    return value;
}

void XmlDecoder::appendUtf8(std::uint32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
        return;
    }
    int bits = 0;
    for (std::uint32_t v = c; v; v >>= 1) ++bits;
    // Each continuation byte carries six bits and costs the lead byte one, so 8 to 11 bits need
    // one, 12 to 16 two and 17 to 21 three. U+00E9 has 8 bits and becomes C3 A9.
    const int n = (bits - 2) / 5; // continuation bytes
    out += static_cast<char>(((0xFFu << (7 - n)) | (c >> (6 * n))) & 0xFFu);
    for (int j = 0; j < n; ++j)
        out += static_cast<char>(0x80u | ((c >> (6 * (n - 1 - j))) & 0x3Fu));
}

const XmlEntity* XmlDecoder::findEntity(const std::vector<XmlEntity>& entities, const char* p,
                                        const char* end) {
    const auto available = static_cast<std::size_t>(end - p);
    // Names end in ';', so a prefix match covers the whole reference. With duplicates the earliest
    // declaration wins. The length test keeps memcmp inside the range.
    for (const XmlEntity& entity : entities)
        if (entity.name.size() <= available &&
            std::memcmp(p, entity.name.data(), entity.name.size()) == 0)
            return &entity;
    return nullptr;
}

void XmlDecoder::collapseSpaces(std::string& text) {
    std::size_t w = 0;
    bool pending = false;
    for (const char c : text) {
        if (c == ' ') {
            // A space is written only ahead of a later character, so leading and trailing ones
            // vanish: "  a  b " becomes "a b". Writing in place works because w never overtakes
            // the read position.
            pending = w > 0;
            continue;
        }
        if (pending) text[w++] = ' ';
        pending = false;
        text[w++] = c;
    }
    text.resize(w);
}

bool XmlDecoder::decode(const char* text, std::size_t length, XmlDecodeMode mode,
                        const std::vector<XmlEntity>& entities, std::string& out) {
    out.clear();
    const bool attribute =
        mode == XmlDecodeMode::CdataAttribute || mode == XmlDecodeMode::NonCdataAttribute;
    const bool references = mode != XmlDecodeMode::Raw;
    const char entityStart = mode == XmlDecodeMode::Parameter ? '%' : '&';
    frames_.clear();
    frames_.push_back({text, text + length});
    while (!frames_.empty()) {
        Frame& frame = frames_.back();
        if (frame.p >= frame.end) {
            frames_.pop_back();
            continue;
        }
        char c = *frame.p;
        if (c == '\r' && frames_.size() == 1) {
            // Line endings are normalised in the text itself, not in replacement texts.
            c = '\n';
            if (frame.p + 1 < frame.end && frame.p[1] == '\n') ++frame.p;
        } else if (references && c == '&' && frame.p + 1 < frame.end && frame.p[1] == '#') {
            const char* after = nullptr;
            if (const std::uint32_t codePoint = characterReference(frame.p, frame.end, after)) {
                // Appended directly, bypassing the whitespace step below and further scanning:
                // "&#10;" in an attribute stays a newline, and "&#38;" cannot start a new
                // reference.
                appendUtf8(codePoint, out);
                frame.p = after;
                continue;
            }
        } else if (references && c == entityStart) {
            if (const XmlEntity* entity = findEntity(entities, frame.p + 1, frame.end)) {
                const std::size_t referenceLength = entity->name.size() + 1;
                // Only net growth is charged: "&lt;" has 4 characters and its replacement "&#60;"
                // 5, so it costs 1.
                const std::size_t growth = entity->replacement.size() > referenceLength
                                               ? entity->replacement.size() - referenceLength
                                               : 0;
                // The source text counts as one frame, so 32 replacements may be open at once. The
                // depth limit also ends a reference cycle.
                if (frames_.size() > kMaxEntityDepth || growth > budget_) {
                    failed_ = entity->name;
                    return false;
                }
                budget_ -= growth;
                // Must come before push_back(), which may reallocate frames_ and invalidate the
                // frame reference.
                frame.p += referenceLength;
                const char* replacement = entity->replacement.data();
                frames_.push_back({replacement, replacement + entity->replacement.size()});
                continue;
            }
        }
        if (attribute && isAttributeSpace(c)) c = ' ';
        out += c;
        ++frame.p;
    }
    if (mode == XmlDecodeMode::NonCdataAttribute) collapseSpaces(out);
    return true;
}
