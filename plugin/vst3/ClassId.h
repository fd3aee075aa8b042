#pragma once

#include "platform/vst3/FUID.h"

#include <cstdint>

// The class id hosts know the plug-in by, formed from the four-character code 'VSE', the
// effect's unique id and its product name, so that it stays the same for every build:
// "%06X" of 'VSE', "%08X" of the unique id, then "%02X" of each of the name's first nine bytes
// (zero past its end): 32 hexadecimal digits, stored in this platform's id layout (text order
// on Linux), so hosts on every platform show the same id text.
//
// Any thread; a pure function.
constexpr std::int32_t kClassIdPrefix = 0x565345; // 'V' 'S' 'E', most significant first

// Writes the 32-digit text (zero-terminated) and returns the id in the given layout.
FUID formClassId(std::int32_t uniqueId, const char* productName, char text[33],
                 vst3::IdLayout layout = vst3::kIdLayout);
