#pragma once

#include "platform/kit/VSTGUIEditorInterface.h"
#include "platform/vst2/AEffEditor.h"

#include <cstdint>

// The VST 2.4 GUI editor base: registers with its effect, keeps the host's window, the frame and
// the editor rectangle (16-bit top, left, bottom, right) that getRect hands out, runs the frame's
// idle (not from inside one), and passes the edit brackets of a parameter to the effect.
//
// Threads: the UI thread only (the effect's control side).
class AEffGUIEditor : public AEffEditor, public VSTGUIEditorInterface {
public:
    // Registers with the effect as its editor (the effect then owns and deletes it).
    explicit AEffGUIEditor(AudioEffect* effect);
    ~AEffGUIEditor() override;

    bool getRect(ERect** rect) override;
    // Keeps the window; false (a derived editor builds the frame).
    bool open(void* parent) override;
    void close() override;
    // The frame's idle, unless one is already running.
    void idle() override;
    // A vertical wheel turn at the pointer's last position in the frame.
    bool onWheel(float distance) override;
    // Redraws the frame at the next idle.
    virtual void draw(ERect* rect);

    // 0 circular, 1 relative circular, 2 linear; process-wide, as the kit keeps it.
    virtual bool setKnobMode(std::int32_t mode);
    std::int32_t getKnobMode() const override;

    void doIdleStuff() override;
    // The effect's beginEdit / endEdit (index), when it is an AudioEffectX.
    void beginEdit(std::int32_t index) override;
    void endEdit(std::int32_t index) override;
    CFrame* getFrame() const override { return frame; }

protected:
    ERect rect{0, 0, 0, 0};
    bool inIdleStuff = false;
};
