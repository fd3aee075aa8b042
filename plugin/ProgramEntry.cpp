#include "plugin/ProgramEntry.h"

#include <cstring>

ProgramEntry::ProgramEntry() {
    for (int id = 0; id < kNumParams; ++id) values[id] = ParamDescTable[id].normalized;
}

void ProgramEntry::setName(const char* text) {
    if (!text) return;
    std::strncpy(name, text, kNameSize - 1);
    name[kNameSize - 1] = 0;
}
