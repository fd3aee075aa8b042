#include "platform/vst3/FUID.h"

#include <cstring>

using namespace vst3;

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Inverse of uidByte: the text word `word` (0..3) of an id stored in the given layout.
uint32 textWord(const char* bytes, IdLayout layout, int word) {
    // Find, for each bit position of the word, which byte carries it, by asking uidByte where a
    // single marker byte lands; this keeps one definition of the layout.
    uint32 value = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32 marker = 0xFFu << shift;
        uint32 words[4] = {0, 0, 0, 0};
        words[word] = marker;
        for (int i = 0; i < 16; ++i) {
            if (uidByte(layout, words[0], words[1], words[2], words[3], i) != 0) {
                value |= static_cast<uint32>(static_cast<uint8>(bytes[i])) << shift;
                break;
            }
        }
    }
    return value;
}

} // namespace

FUID::FUID(uint32 l1, uint32 l2, uint32 l3, uint32 l4, IdLayout layout) {
    for (int i = 0; i < 16; ++i) bytes_[i] = uidByte(layout, l1, l2, l3, l4, i);
}

FUID FUID::fromTUID(const TUID bytes) {
    FUID id;
    if (bytes != nullptr) std::memcpy(id.bytes_, bytes, sizeof(TUID));
    return id;
}

bool FUID::fromString(const char* text, IdLayout layout) {
    if (text == nullptr) return false;
    uint32 words[4] = {0, 0, 0, 0};
    for (int i = 0; i < 32; ++i) {
        const int digit = hexValue(text[i]); // a short text stops here at its terminating zero
        if (digit < 0) return false;
        words[i / 8] = (words[i / 8] << 4) | static_cast<uint32>(digit);
    }
    if (text[32] != '\0') return false;
    *this = FUID(words[0], words[1], words[2], words[3], layout);
    return true;
}

void FUID::toString(char text[33], IdLayout layout) const {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int word = 0; word < 4; ++word) {
        const uint32 value = textWord(bytes_, layout, word);
        for (int d = 0; d < 8; ++d) text[word * 8 + d] = kDigits[(value >> (28 - 4 * d)) & 0xFu];
    }
    text[32] = '\0';
}

void FUID::toTUID(TUID bytes) const {
    std::memcpy(bytes, bytes_, sizeof(TUID));
}

bool FUID::isValid() const {
    for (char b : bytes_)
        if (b != 0) return true;
    return false;
}

bool FUID::operator==(const FUID& other) const {
    return std::memcmp(bytes_, other.bytes_, sizeof(TUID)) == 0;
}
