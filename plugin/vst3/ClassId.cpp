/*
 * Formats the id as text first and parses that text, so both results come from the same digits.
 */
#include "plugin/vst3/ClassId.h"

#include <cstdio>

FUID formClassId(std::int32_t uniqueId, const char* productName, char text[33],
                 vst3::IdLayout layout) {
    std::snprintf(text, 15, "%06X%08X", static_cast<unsigned>(kClassIdPrefix),
                  static_cast<unsigned>(uniqueId));
    bool ended = productName == nullptr;
    // Pair i starts at 14 + 2 * i, so the last puts its terminator at text[32]; once ended is set,
    // the name is read no further.
    for (int i = 0; i < 9; ++i) {
        const unsigned byte = ended ? 0u : static_cast<unsigned char>(productName[i]);
        ended = ended || byte == 0;
        std::snprintf(text + 14 + 2 * i, 3, "%02X", byte);
    }
    FUID id;
    id.fromString(text, layout);
    return id;
}
