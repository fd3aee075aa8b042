#pragma once

#include <cstdint>

class CFrame;

// What a frame asks of the editor that owns it: idle work while a modal loop runs, the edit
// brackets of a parameter, and the knob mode.
//
// Threads: the UI thread only.
class VSTGUIEditorInterface {
public:
    virtual ~VSTGUIEditorInterface() = default;
    virtual void doIdleStuff() {}
    virtual void beginEdit(std::int32_t /*index*/) {}
    virtual void endEdit(std::int32_t /*index*/) {}
    // 0 circular, 1 relative circular, 2 linear.
    virtual std::int32_t getKnobMode() const { return 0; }
    virtual CFrame* getFrame() const { return frame; }

protected:
    CFrame* frame = nullptr;
};
