/*
 * Turns each request into one host opcode through callHost and reduces the integer answer to a
 * bool.
 */
#include "platform/vst2/AudioEffectX.h"

bool AudioEffectX::beginEdit(std::int32_t index) {
    return callHost(audioMasterBeginEdit, index) != 0;
}

bool AudioEffectX::endEdit(std::int32_t index) {
    return callHost(audioMasterEndEdit, index) != 0;
}

bool AudioEffectX::ioChanged() {
    return callHost(audioMasterIOChanged) != 0;
}

bool AudioEffectX::getHostVendorString(char* text) {
    // Leaves an empty text when no callback exists to fill it.
    text[0] = 0;
    return callHost(audioMasterGetVendorString, 0, 0, text) != 0;
}
