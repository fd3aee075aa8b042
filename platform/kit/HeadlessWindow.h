#pragma once

#include "platform/kit/FrameWindow.h"

#include <vector>

// A window that shows nothing: records what the frame asked of it (blits, size, capture), so
// that a headless frame can be checked for what a real window would have put on the screen.
//
// Threads: the UI thread only.
class HeadlessWindow : public FrameWindow {
public:
    void blit(const CRect& rect) override { blits.push_back(rect); }
    void setSize(CCoord w, CCoord h) override {
        width = w;
        height = h;
    }
    void setCapture(bool on) override {
        captured = on;
        ++captureChanges;
    }

    std::vector<CRect> blits;
    CCoord width = 0;
    CCoord height = 0;
    bool captured = false;
    int captureChanges = 0;
};
