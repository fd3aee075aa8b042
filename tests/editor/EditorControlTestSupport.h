#pragma once

// Support for the tests of the sliders, menus and band buttons: a headless frame whose editor
// records every edit bracket, a listener that records what it hears and echoes each value back
// into the control (as the editor's fan-out does), and sprites of single-coloured cells.

#include "gui/CDIB.h"
#include "platform/kit/CFrame.h"
#include "platform/kit/KitKeyCodes.h"
#include "tests/gui/WidgetTestSupport.h"
#include "tests/platform/kit/KitControlRecorder.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace controltest {

// Records as widgettest::RecordingListener does; with `echo` each value goes back into the
// control through setValue, as the editor's fan-out would send it.
struct EchoListener : widgettest::RecordingListener {
    void valueChanged(CControl* control) override {
        RecordingListener::valueChanged(control);
        if (echo) control->setValue(control->getValue());
    }
    int count(std::int32_t tag) const {
        int n = 0;
        for (const Heard& h : heard) n += h.tag == tag;
        return n;
    }
    // The last value heard under the tag, -99 when none was.
    float last(std::int32_t tag) const {
        for (auto it = heard.rbegin(); it != heard.rend(); ++it)
            if (it->tag == tag) return it->value;
        return -99.0f;
    }
    bool echo = true;
};

// A headless frame of w x h over a patterned background whose editor records the edit
// brackets (the kit tests' recorder), with the brackets counted by exact tag.
struct ControlFrame : RecordedFrame {
    ControlFrame(int w, int h) : RecordedFrame(kLinearMode, w, h) {
        CDIB* background = widgettest::patterned(w, h);
        frame.setBackground(background);
        background->forget();
    }
    void paint() {
        frame.invalid();
        frame.idle();
    }
    void click(CCoord x, CCoord y, CButtonState buttons = kLButton) {
        press(x, y, buttons);
        release(x, y, buttons);
    }
    void hover(CCoord x, CCoord y) { frame.dispatchMouseMoved(CPoint(x, y), 0); }
    int begins(std::int32_t tag) const { return brackets("begin ", tag); }
    int ends(std::int32_t tag) const { return brackets("end ", tag); }
    ::testing::AssertionResult balanced() const { return recorder.balanced(); }
    bool noEdits() const { return recorder.count("begin") + recorder.count("end") == 0; }

private:
    int brackets(const char* what, std::int32_t tag) const {
        const std::string call = what + std::to_string(tag);
        int n = 0;
        for (const std::string& c : recorder.calls) n += c == call;
        return n;
    }
};

// A surface of columns x rows cells of w x h, cell (c, r) filled with cellColour(c, r).
inline surfaceprobe::Bytes cellColour(int column, int row) {
    return {(column * 25 + 10) & 255, (row * 60 + 20) & 255, 200, 255};
}
inline CDIB* cellSprite(int columns, int rows, int w, int h) {
    auto* s = new CDIB(columns * w, rows * h);
    for (int y = 0; y < rows * h; ++y)
        for (int x = 0; x < columns * w; ++x) {
            const surfaceprobe::Bytes b = cellColour(x / w, y / h);
            for (int c = 0; c < 4; ++c)
                s->pixels[y * s->stride + 4 * x + c] = static_cast<std::uint8_t>(b[c]);
        }
    return s;
}

// How many pixels of the frame's rectangle differ from the colour.
inline int pixelsNotOf(const CFrame& frame, const CRect& r, const surfaceprobe::Bytes& colour) {
    int n = 0;
    for (CCoord y = r.top; y < r.bottom; ++y)
        for (CCoord x = r.left; x < r.right; ++x) {
            surfaceprobe::Bytes b = widgettest::backAt(frame, x, y);
            b[3] = colour[3];
            n += b != colour;
        }
    return n;
}

// With SOLVANTA_RENDER_DIR set, the frame's picture goes to <dir>/<name>.png, for a look at a
// state no golden keeps.
inline void writeRender(const CFrame& frame, const char* name) {
    if (const char* dir = std::getenv("SOLVANTA_RENDER_DIR"))
        frame.writeBackBufferPng((std::string(dir) + "/" + name + ".png").c_str());
}

} // namespace controltest
