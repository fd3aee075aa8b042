/*
 * Lets a test drive a control with pointer and key events and read back what the control reported.
 * RecordedFrame sends events through its frame to the control; edit brackets come back through the
 * frame's editor, which is the recorder. Value changes come back only if the control was also
 * built with the recorder as its listener.
 */
#pragma once

#include "platform/kit/CControl.h"
#include "platform/kit/CFrame.h"
#include "platform/kit/KitStyles.h"
#include "platform/kit/VSTGUIEditorInterface.h"
#include "platform/vst2/AEffect.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

// What the kit's controls tell their editor and listener, in order, as "begin 7", "end 7" and
// "value 7 0.250" (tag, value with three decimals); and the edit depth per tag, which must never
// go below zero.
class ControlRecorder : public VSTGUIEditorInterface, public CControlListener {
public:
    explicit ControlRecorder(std::int32_t mode = kLinearMode) : knobMode(mode) {}

    void beginEdit(std::int32_t index) override {
        calls.push_back("begin " + std::to_string(index));
        // One counter serves all tags, so "begin 1" followed by "end 2" brings it back to zero.
        ++depth;
    }
    void endEdit(std::int32_t index) override {
        calls.push_back("end " + std::to_string(index));
        // The flag stays set, because depth alone can recover: an end followed by a begin goes to
        // -1 and back to 0.
        if (--depth < 0) unbalanced = true;
    }
    std::int32_t getKnobMode() const override { return knobMode; }
    void valueChanged(CControl* control) override {
        char text[64];
        std::snprintf(text, sizeof text, "value %d %.3f", static_cast<int>(control->getTag()),
                      static_cast<double>(control->getValue()));
        calls.push_back(text);
        // The text is rounded to three decimals; the full float is kept here for closer
        // comparisons.
        values.push_back(control->getValue());
    }

    // Every begin closed by one end, and no end without a begin.
    ::testing::AssertionResult balanced() const {
        if (!unbalanced && depth == 0) return ::testing::AssertionSuccess();
        std::string all;
        for (const std::string& c : calls) all += c + "; ";
        return ::testing::AssertionFailure() << "depth " << depth << ": " << all;
    }
    int count(const std::string& prefix) const {
        int n = 0;
        // rfind with position 0 matches only at the start of the call. "begin 7" would therefore
        // count "begin 70" too.
        for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    // Leaves depth and unbalanced alone, so a gesture open at this point still needs its end.
    void clear() {
        calls.clear();
        values.clear();
    }

    std::int32_t knobMode;
    std::vector<std::string> calls;
    std::vector<float> values;
    int depth = 0;
    bool unbalanced = false;
};

// A headless frame of 200 x 150 whose editor is the recorder.
struct RecordedFrame {
    explicit RecordedFrame(std::int32_t knobMode = kLinearMode, CCoord w = 200, CCoord h = 150)
        : recorder(knobMode), frame(CRect(0, 0, w, h), nullptr, &recorder) {}
    // Returns the pointer with its own type, so a test can create, add and keep a view in one
    // expression. The frame deletes the view.
    template <class View> View* add(View* view) {
        frame.addView(view);
        return view;
    }
    void press(CCoord x, CCoord y, CButtonState buttons = kLButton) {
        frame.dispatchMouseDown(CPoint(x, y), buttons);
    }
    void move(CCoord x, CCoord y, CButtonState buttons = kLButton) {
        frame.dispatchMouseMoved(CPoint(x, y), buttons);
    }
    void release(CCoord x, CCoord y, CButtonState buttons = kLButton) {
        frame.dispatchMouseUp(CPoint(x, y), buttons);
    }
    std::int32_t key(unsigned char virt, char character = 0, unsigned char modifier = 0) {
        VstKeyCode code{character, virt, modifier};
        return frame.dispatchKeyDown(code);
    }
    void type(const char* text) {
        // Sends one key press per character with virtual key 0; the result of each press is
        // dropped.
        for (const char* c = text; *c; ++c) key(0, *c);
    }

    // Must stay declared before frame: the frame takes its address, and is destroyed first, while
    // the recorder can still receive calls.
    ControlRecorder recorder;
    CFrame frame;
};
