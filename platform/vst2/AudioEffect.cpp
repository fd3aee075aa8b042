/*
 * Fills in the effect record and carries the plug-in's requests to the host. Messages to the host
 * pass through callHost, which hands over the address of cEffect, so the host sees the record as
 * it stands at that moment.
 */
#include "platform/vst2/AudioEffect.h"

#include "platform/vst2/AEffEditor.h"

AudioEffect::AudioEffect(audioMasterCallback audioMasterIn, std::int32_t numProgramsIn,
                         std::int32_t numParamsIn)
    : audioMaster(audioMasterIn), numPrograms(numProgramsIn), numParams(numParamsIn) {
    cEffect.numPrograms = numProgramsIn;
    cEffect.numParams = numParamsIn;
    cEffect.numInputs = 1;
    cEffect.numOutputs = 2;
    cEffect.flags = effFlagsCanReplacing;
    cEffect.version = 1;
    cEffect.object = this;
}

AudioEffect::~AudioEffect() {
    delete editor;
}

void AudioEffect::setParameterAutomated(std::int32_t index, float value) {
    // Applied before the host is told, so a host that reads the parameter back inside the callback
    // meets the new value.
    setParameter(index, value);
    callHost(audioMasterAutomate, index, 0, nullptr, value);
}

void AudioEffect::setEditor(AEffEditor* newEditor) {
    // Without this test, setting the current editor again would delete it and keep a dangling
    // pointer.
    if (newEditor == editor) return;
    delete editor;
    editor = newEditor;
    setFlag(effFlagsHasEditor, editor != nullptr);
}

std::intptr_t AudioEffect::callHost(std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                    void* ptr, float opt) {
    if (!audioMaster) return 0;
    return audioMaster(&cEffect, opcode, index, value, ptr, opt);
}

void AudioEffect::setFlag(std::int32_t flag, bool on) {
    if (on)
        cEffect.flags |= flag;
    else
        cEffect.flags &= ~flag;
}
