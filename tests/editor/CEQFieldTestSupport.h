#pragma once

// Support for the tests of the value fields and knobs: an editor on the recording effect whose
// display texts and text conversion the test controls, open over a headless frame with a
// patterned background, a hand-stepped kit clock, a recording pointer service, and helpers that
// send the frame synthetic mouse, wheel and key events.

#include "gui/BitmapCache.h"
#include "gui/CDIB.h"
#include "gui/VGEditor.h"
#include "platform/kit/CFrame.h"
#include "platform/kit/KitKeyCodes.h"
#include "platform/vst2/AEffect.h"
#include "tests/gui/VGEditorTestSupport.h"
#include "tests/gui/WidgetTestSupport.h"
#include "tests/support/FakeKitClock.h"
#include "tests/support/RecordingPointerService.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace eqfield {

// The editor's glyph strip and knob strip (the bitmap cache keeps them).
constexpr int kGlyphStrip = 101;
constexpr int kKnobStrip = 700;
constexpr std::int32_t kSelectedBand = 508;

// Display texts: "<v x 24 - 12 with one decimal> dB" normally, "N<v x 100>" in the alternative
// format, or a fixed text when the test sets one. The conversion records what it is given and
// then reads the text as a normalised number, as the editor base does.
class FieldEditor : public VGEditor {
public:
    FieldEditor(AudioEffect* owner, int width, int height) : VGEditor(owner) {
        rect = ERect{0, 0, static_cast<std::int16_t>(height), static_cast<std::int16_t>(width)};
    }
    void getParameterDisplay(std::int32_t tag, char* text, bool alternative) override {
        ++displayCalls;
        if (!fixedText.empty()) {
            std::snprintf(text, 64, "%s", fixedText.c_str());
            return;
        }
        const float v = effect ? effect->getParameter(tag) : 0.0f;
        if (alternative)
            std::snprintf(text, 64, "N%d", static_cast<int>(v * 100.0f + 0.5f));
        else
            std::snprintf(text, 64, "%.1f dB", static_cast<double>(v * 24.0f - 12.0f));
    }
    struct Conversion {
        std::int32_t tag;
        std::string text;
        bool asNote;
    };
    void textToParameter(std::int32_t tag, const char* text, bool asNote) override {
        conversions.push_back({tag, text ? text : "(null)", asNote});
        VGEditor::textToParameter(tag, text, asNote);
    }

    std::string fixedText;
    int displayCalls = 0;
    std::vector<Conversion> conversions;
};

// Typing into the frame's focus view: printable characters, and keys by their virtual code.
inline void typeInto(CFrame& frame, const char* text) {
    for (const char* c = text; *c; ++c) {
        VstKeyCode key{*c, 0, 0};
        frame.dispatchKeyDown(key);
    }
}
inline void pressKey(CFrame& frame, unsigned char virt) {
    VstKeyCode code{0, virt, 0};
    frame.dispatchKeyDown(code);
}

// Records what the effect's host side hears, with the value the control held.
class FieldFixture : public ::testing::Test {
protected:
    static constexpr int kFrameWidth = 120;
    static constexpr int kFrameHeight = 80;

    FieldFixture() {
        editor->openXML(nullptr, "none");
        CDIB* background = widgettest::patterned(kFrameWidth, kFrameHeight);
        frame()->setBackground(background);
        background->forget();
    }

    CFrame* frame() const { return editor->getFrame(); }
    CDIB* glyphs() const { return BitmapCache::get(kGlyphStrip); }
    CDIB* knobStrip() const { return BitmapCache::get(kKnobStrip); }
    // A view placed on the frame and registered (the frame owns it).
    template <class View> View* place(View* view) {
        frame()->addView(view);
        editor->rescanControls();
        return view;
    }
    // A parameter's value as the effect holds it, shown in every control with its tag.
    void setParam(std::int32_t tag, float value) { effect.setParameter(tag, value); }

    // Synthetic events in frame coordinates; presses move the clock past the double-click time
    // unless `soon` is set.
    void press(CPoint at, CButtonState buttons, bool soon = false) {
        if (!soon) clock.advance(1000);
        frame()->dispatchMouseDown(at, buttons);
    }
    void moveTo(CPoint at, CButtonState buttons) { frame()->dispatchMouseMoved(at, buttons); }
    void release(CPoint at, CButtonState buttons) { frame()->dispatchMouseUp(at, buttons); }
    void drag(CPoint from, CPoint to, CButtonState buttons) {
        press(from, buttons);
        moveTo(to, buttons);
        release(to, buttons & (kLButton | kMButton | kRButton));
    }
    void doubleClick(CPoint at) {
        press(at, kLButton);
        release(at, kLButton);
        clock.advance(100);
        press(at, kLButton, true);
        release(at, kLButton);
    }
    bool wheel(CPoint at, float distance, CButtonState buttons = 0) {
        return frame()->dispatchWheel(at, kMouseWheelAxisY, distance, buttons);
    }
    void type(const char* text) { typeInto(*frame(), text); }
    void key(unsigned char virt) { pressKey(*frame(), virt); }
    // Repaints the whole frame into its back buffer.
    void paint() {
        frame()->invalid();
        frame()->idle();
    }

    // The values the effect was sent as automated changes of the tag, in order.
    std::vector<float> automated(std::int32_t tag) const {
        std::vector<float> found;
        const std::string prefix = "automate " + std::to_string(tag) + " ";
        for (const std::string& c : effect.calls)
            if (c.rfind(prefix, 0) == 0) found.push_back(std::stof(c.substr(prefix.size())));
        return found;
    }
    // The recorded effect calls that start with `prefix` ("begin", "end", "automate 3" ...).
    int countCalls(const std::string& prefix) const {
        int n = 0;
        for (const std::string& c : effect.calls) n += c.rfind(prefix, 0) == 0;
        return n;
    }

    FakeKitClock clock;
    RecordingPointerService pointer;
    vgtest::RecordingEffect effect;
    FieldEditor* editor = new FieldEditor(&effect, kFrameWidth, kFrameHeight); // the effect's
};

// Reports heard by a listener, with the tag and value the control held during each.
struct Heard {
    std::int32_t tag;
    float value;
};

} // namespace eqfield
