#pragma once

#include "plugin/ParamDesc.h"

#include <array>
#include <cstdint>

// One program or one compare slot: a name and one normalised value per parameter id.
struct ProgramEntry {
    static constexpr int kNameSize = 24; // at most 23 characters and the terminating zero

    char name[kNameSize] = "None";
    std::array<float, kNumParams> values;

    // "None" with the normalised defaults of ParamDescTable.
    ProgramEntry();
    // Keeps at most 23 bytes of text, cut before a UTF-8 character that would not fit whole
    // (nothing for a null text).
    void setName(const char* text);
};

// One edit on the undo or redo stack: the parameter and the normalised value it had.
struct UndoEntry {
    std::int32_t index;
    float value;
};
