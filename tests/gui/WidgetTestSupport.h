#pragma once

// Support for the tests of the containers, pages and drawn widgets: a headless frame over a
// patterned surface, a listener that records what it hears, and pixel helpers.

#include "gui/CDIB.h"
#include "platform/kit/CControl.h"
#include "platform/kit/CControlListener.h"
#include "platform/kit/CDrawContext.h"
#include "platform/kit/CFrame.h"
#include "tests/gui/SurfaceProbe.h"

#include <cstdint>
#include <vector>

namespace widgettest {

// Every pixel different: (x, y, 100 + x + y + salt) in blue, green, red, alpha 255.
inline surfaceprobe::Bytes patternAt(int x, int y, int salt = 0) {
    return {x & 255, y & 255, (100 + x + y + salt) & 255, 255};
}

inline CDIB* patterned(int w, int h, int salt = 0) {
    auto* s = new CDIB(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const surfaceprobe::Bytes b = patternAt(x, y, salt);
            for (int c = 0; c < 4; ++c)
                s->pixels[y * s->stride + 4 * x + c] = static_cast<std::uint8_t>(b[c]);
        }
    return s;
}

// A pixel of the frame's back buffer.
inline surfaceprobe::Bytes backAt(const CFrame& frame, int x, int y) {
    const std::uint8_t* p = frame.getBackBuffer() + y * frame.getBackBufferStride() + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

// A headless frame of w x h with a patterned CDIB background (salt 0).
struct PatternFrame {
    CFrame frame;
    CDIB* background;
    PatternFrame(int w, int h) : frame(CRect(0, 0, w, h), nullptr, nullptr) {
        background = patterned(w, h);
        frame.setBackground(background);
        background->forget();
    }
    // Everything repainted into the back buffer.
    void paint() {
        frame.invalid();
        frame.idle();
    }
};

// Records every value the listener hears, with the control's tag at the time.
struct RecordingListener : CControlListener {
    struct Heard {
        std::int32_t tag;
        float value;
    };
    std::vector<Heard> heard;
    int begins = 0;
    int ends = 0;
    void valueChanged(CControl* control) override {
        heard.push_back({control->getTag(), control->getValue()});
    }
    void controlBeginEdit(CControl*) override { ++begins; }
    void controlEndEdit(CControl*) override { ++ends; }
};

// Draws a view alone into a target of w x h with the view's parent at the target's origin.
struct Target {
    CDIB surface;
    CDrawContext context;
    Target(int w, int h) : surface(w, h), context(surface.pixels, w, h, surface.stride) {}
};

} // namespace widgettest
