#include "plugin/ProgramEntry.h"

#include <cstring>

namespace {

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u;
}

} // namespace

ProgramEntry::ProgramEntry() {
    for (int id = 0; id < kNumParams; ++id) values[id] = ParamDescTable[id].normalized;
}

void ProgramEntry::setName(const char* text) {
    if (!text) return;
    constexpr std::size_t kLimit = kNameSize - 1;
    std::size_t length = strnlen(text, kLimit + 1);
    if (length > kLimit) {
        // Cut before the character the limit falls into, so the name stays valid UTF-8. A UTF-8
        // character has at most three continuation bytes; a longer run is no UTF-8 and is cut
        // at the limit.
        length = kLimit;
        std::size_t start = length;
        while (start > 0 && kLimit - start < 3 && isContinuationByte(text[start])) --start;
        if (!isContinuationByte(text[start])) length = start;
    }
    std::memmove(name, text, length); // text may be this name itself
    name[length] = 0;
}
