#pragma once

#include "tests/module/LoadedModule.h"
#include "tests/module/window/HeadlessEditor.h"
#include "tests/platform/x11/X11TestHost.h"
#include "tests/platform/x11/XvfbServer.h"
#include "tests/support/EditorViewHost.h"
#include "tests/support/ImageCompare.h"

#include "platform/kit/CPoint.h"

#include <functional>
#include <memory>
#include <string>

// The loaded module's editor in a real X11 window: a private Xvfb (the module's window opens
// its own connection through DISPLAY, pointed at it), the host's top-level window of 760 x 630
// at (100, 80) that follows every resizeView, and the view attached to it through
// EditorViewHost, with the host's run loop driven by the test.
class X11EditorFixture : public HostedPluginTest {
protected:
    static constexpr int kWidth = 760;
    static constexpr int kHeights[3] = {630, 472, 329};
    // The two page-select zones at the top right of every page (the layouts' nPageSelect
    // rectangles x 720..749, y 0..12 and 13..25): page 0 -> 2 and 1, page 1 -> 2 and 0,
    // page 2 -> 0 and 1.
    static constexpr CPoint kUpperZone{734, 6};
    static constexpr CPoint kLowerZone{734, 19};

    void SetUp() override;
    void TearDown() override;

    testhost::HostRunLoop& loop() { return viewHost.frame.runLoop; }
    // The view attached to the host's window.
    bool openEditor();
    // The plug-in's window: the host window's only child (0 when there is none or several).
    unsigned long pluginWindow();
    int childCount();
    // The plug-in's window's pixels (width 0 when it cannot be read).
    PngCodec::Image capture();
    // Runs the host's loop until the plug-in's window shows `expected` (or the time is out);
    // the last capture.
    PngCodec::Image captureWhenShowing(const PngCodec::Image& expected, int timeoutMs = 5000);
    // A click of the left button at (x, y) of the host's window, through XTest.
    void click(const CPoint& where);
    // The pointer away from the windows (to the screen's bottom right).
    void moveAway();
    bool runUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
        return loop().runUntil(done, timeoutMs);
    }
    static std::string shots() { return SOLVANTA_WINDOW_OUT_DIR "/window-shots"; }

    std::unique_ptr<X11TestHost> host;
    testhost::EditorViewHost viewHost{plugin.controller};
};
