#pragma once

#include "platform/kit/CFrame.h"
#include "platform/x11/X11FrameWindow.h"
#include "tests/platform/x11/X11TestHost.h"
#include "tests/platform/x11/X11TestViews.h"
#include "tests/platform/x11/XvfbServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A frame of 200 x 120 on a grey background (40, 40, 40) with two views, "a" red-brown
// (200, 30, 30) at (10, 10) - (90, 110) and "b" blue (30, 60, 220) at (110, 10) - (190, 110),
// in an X11 window inside a host window of 260 x 180 at (100, 80) on the screen; open and shown
// (its first expose blitted) when SetUp ends.
class X11FrameFixture : public ::testing::Test {
protected:
    static constexpr CColor kBackground = MakeCColor(40, 40, 40);
    static constexpr CColor kColourA = MakeCColor(200, 30, 30);
    static constexpr CColor kColourB = MakeCColor(30, 60, 220);

    void SetUp() override { open(true); }
    void TearDown() override {
        frame.reset();
        X11FrameWindow::setOptions(X11FrameWindow::Options{});
    }

    void open(bool allowShm) {
        ASSERT_FALSE(XvfbServer::display().empty()) << XvfbServer::error();
        X11FrameWindow::setOptions(X11FrameWindow::Options{XvfbServer::display(), allowShm});
        X11FrameWindow::install();
        host = std::make_unique<X11TestHost>(260, 180);
        ASSERT_TRUE(host->ok());
        frame = std::make_unique<CFrame>(CRect(0, 0, 200, 120), host->parentHandle(), nullptr);
        frame->setBackgroundColor(kBackground);
        a = new PaintedView(CRect(10, 10, 90, 110), kColourA, "a", log);
        b = new PaintedView(CRect(110, 10, 190, 110), kColourB, "b", log);
        frame->addView(a);
        frame->addView(b);
        window = X11FrameWindow::of(frame.get());
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(pumpUntil([this] { return window->blitCount() > 0; }));
    }

    bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
        return X11TestHost::pumpUntil(*window, done, timeoutMs);
    }
    // Pumps until the log holds `event`.
    bool pumpUntilLogged(const std::string& event) {
        return pumpUntil([&] {
            for (const std::string& e : log)
                if (e == event) return true;
            return false;
        });
    }
    std::vector<std::string> take() {
        std::vector<std::string> events = std::move(log);
        log.clear();
        return events;
    }

    std::vector<std::string> log;
    std::unique_ptr<X11TestHost> host;
    std::unique_ptr<CFrame> frame;
    X11FrameWindow* window = nullptr;
    PaintedView* a = nullptr;
    PaintedView* b = nullptr;
};
