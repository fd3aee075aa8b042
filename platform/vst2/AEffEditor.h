#pragma once

#include "platform/vst2/AEffect.h"

#include <cstdint>

class AudioEffect;

// Editor rectangle in the VST 2.4 order.
struct ERect {
    std::int16_t top;
    std::int16_t left;
    std::int16_t bottom;
    std::int16_t right;
};

// Stand-in for the VST 2.4 editor base: what the effect and the host view call on the editor.
// The effect owns its editor (AudioEffect::setEditor) and deletes it.
//
// Threads: control side only (host UI thread or instance timer, under the instance's control
// mutex).
class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* owner) : effect(owner) {}
    virtual ~AEffEditor() = default;
    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    virtual AudioEffect* getEffect() { return effect; }
    virtual bool getRect(ERect** rect) {
        *rect = nullptr;
        return false;
    }
    virtual bool open(void* parent) {
        systemWindow = parent;
        return false;
    }
    virtual void close() { systemWindow = nullptr; }
    virtual bool isOpen() { return systemWindow != nullptr; }
    virtual void idle() {}
    virtual bool onKeyDown(VstKeyCode& /*keyCode*/) { return false; }
    virtual bool onKeyUp(VstKeyCode& /*keyCode*/) { return false; }
    virtual bool onWheel(float /*distance*/) { return false; }

    // Value fan-out from the effect: every control with this tag takes the value. The GUI
    // editor base of the kit overrides it; declared here so that the effect forwards values
    // without knowing the kit.
    virtual void setParameter(std::int32_t /*index*/, float /*value*/) {}

protected:
    AudioEffect* effect;
    void* systemWindow = nullptr;
};
