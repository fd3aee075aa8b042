#pragma once

#include "platform/vst2/AEffect.h"

class AEffEditor;

// Stand-in for the VST 2.4 effect base: the host callback, program and parameter counts, the
// current program, sample rate and block size, the AEffect record and the editor object.
//
// Threads: the process calls (process, processReplacing, processDoubleReplacing) belong to the
// host's audio thread. Everything else is control side: the host's UI thread or our instance
// timer thread, serialised by the instance's control mutex that the VST3 adapter, the view and
// the timer take around every call. Nothing here takes that mutex itself.
class AudioEffect {
public:
    // Keeps the callback; the record starts with one input, two outputs, effFlagsCanReplacing,
    // version 1 and this effect as its object; the sample rate is 44100 and the block size 1024
    // until told otherwise.
    AudioEffect(audioMasterCallback audioMaster, std::int32_t numPrograms, std::int32_t numParams);
    // Deletes the editor.
    virtual ~AudioEffect();
    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;

    virtual void setParameter(std::int32_t /*index*/, float /*value*/) {}
    virtual float getParameter(std::int32_t /*index*/) { return 0.0f; }
    // setParameter, then audioMasterAutomate (index, value as opt) when a callback exists.
    virtual void setParameterAutomated(std::int32_t index, float value);

    virtual void setProgram(std::int32_t program) { curProgram = program; }
    virtual std::int32_t getProgram() { return curProgram; }
    virtual void setProgramName(const char* /*name*/) {}
    virtual void getProgramName(char* name) { name[0] = 0; }
    virtual void getParameterLabel(std::int32_t /*index*/, char* label) { label[0] = 0; }
    virtual void getParameterDisplay(std::int32_t /*index*/, char* text) { text[0] = 0; }
    virtual void getParameterName(std::int32_t /*index*/, char* text) { text[0] = 0; }

    virtual std::int32_t getChunk(void** data, bool /*isPreset*/ = false) {
        *data = nullptr;
        return 0;
    }
    virtual std::int32_t setChunk(void* /*data*/, std::int32_t /*byteSize*/,
                                  bool /*isPreset*/ = false) {
        return 0;
    }

    virtual void setSampleRate(float rate) { sampleRate = rate; }
    virtual void setBlockSize(std::int32_t size) { blockSize = size; }
    virtual void suspend() {}
    virtual void resume() {}

    // Audio thread.
    virtual void process(float** /*inputs*/, float** /*outputs*/, std::int32_t /*numFrames*/) {}
    virtual void processReplacing(float** /*inputs*/, float** /*outputs*/,
                                  std::int32_t /*numFrames*/) {}
    virtual void processDoubleReplacing(double** /*inputs*/, double** /*outputs*/,
                                        std::int32_t /*numFrames*/) {}

    AEffect* getAeffect() { return &cEffect; }
    AEffEditor* getEditor() { return editor; }
    // Takes ownership of the editor (the previous one is deleted) and sets effFlagsHasEditor.
    void setEditor(AEffEditor* newEditor);

    float getSampleRate() const { return sampleRate; }
    std::int32_t getBlockSize() const { return blockSize; }
    std::int32_t getNumPrograms() const { return numPrograms; }
    std::int32_t getNumParams() const { return numParams; }

    void setUniqueID(std::int32_t id) { cEffect.uniqueID = id; }
    void setNumInputs(std::int32_t count) { cEffect.numInputs = count; }
    void setNumOutputs(std::int32_t count) { cEffect.numOutputs = count; }
    void setInitialDelay(std::int32_t delay) { cEffect.initialDelay = delay; }
    void canProcessReplacing(bool on) { setFlag(effFlagsCanReplacing, on); }
    void canDoubleReplacing(bool on) { setFlag(effFlagsCanDoubleReplacing, on); }
    void programsAreChunks(bool on) { setFlag(effFlagsProgramChunks, on); }

protected:
    // Sends one opcode to the host; 0 without a callback.
    std::intptr_t callHost(std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0,
                           void* ptr = nullptr, float opt = 0.0f);
    bool hasHost() const { return audioMaster != nullptr; }

    audioMasterCallback audioMaster;
    AEffEditor* editor = nullptr;
    float sampleRate = 44100.0f;
    std::int32_t blockSize = 1024;
    std::int32_t numPrograms;
    std::int32_t numParams;
    std::int32_t curProgram = 0;
    AEffect cEffect;

private:
    void setFlag(std::int32_t flag, bool on);
};
