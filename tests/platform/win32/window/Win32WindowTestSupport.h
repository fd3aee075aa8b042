#pragma once

#include "platform/kit/CFrame.h"
#include "platform/vst2/AEffect.h"
#include "platform/win32/Win32FrameWindow.h"
#include "tests/platform/kit/KitTestViews.h"
#include "tests/support/FakeKitClock.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// What the window tests share: a shown top-level parent window, a frame with two coloured views
// in a child window of it, a message pump, and a capture of the child's pixels from the screen.

// Counts the window-procedure calls that run inside it and how deeply they nest.
class CountingGuard : public Win32FrameWindow::Guard {
public:
    void run(void (*body)(void*), void* argument) override {
        ++calls;
        ++depth;
        body(argument);
        --depth;
    }
    int calls = 0;
    int depth = 0;
};

// A recording view that also notes keys and the guard's depth at its last event.
class ProbeView : public RecordingView {
public:
    ProbeView(const CRect& rect, EventLog& eventLog, std::string viewName, const int& guardDepth)
        : RecordingView(rect, eventLog, std::move(viewName)), depth(guardDepth) {}
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState& buttons) override {
        depthSeen = depth;
        return RecordingView::onMouseDown(where, buttons);
    }
    std::int32_t onKeyDown(VstKeyCode& key) override {
        depthSeen = depth;
        keys.push_back("down " + std::to_string(key.character) + " " + std::to_string(key.virt) +
                       " " + std::to_string(key.modifier));
        return 1;
    }
    std::int32_t onKeyUp(VstKeyCode& key) override {
        keys.push_back("up " + std::to_string(key.character) + " " + std::to_string(key.virt) +
                       " " + std::to_string(key.modifier));
        return 1;
    }
    const int& depth;
    int depthSeen = -1;
    std::vector<std::string> keys;
};

class Win32WindowTest : public ::testing::Test {
protected:
    static constexpr int kParentX = 40;
    static constexpr int kParentY = 40;
    static constexpr CCoord kWidth = 64;
    static constexpr CCoord kHeight = 40;

    void SetUp() override;
    void TearDown() override;

    // Runs the thread's messages for `duration`.
    static void pump(std::chrono::milliseconds duration);
    // Runs messages until `done` holds, at most `timeout`; whether it held.
    static bool pumpUntil(const std::function<bool()>& done,
                          std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));
    // Paints what is dirty into the back buffer and waits until the window showed it.
    bool showFrame();
    // The child's pixels as the screen holds them: rows top-down, bytes blue, green, red, unused.
    static std::vector<std::uint8_t> capture(HWND window, int width, int height);
    // The colour bytes of the capture equal the back buffer's (the screen keeps no alpha).
    ::testing::AssertionResult screenShowsBackBuffer();
    // A point of the child in screen coordinates.
    POINT screenPoint(int x, int y) const;
    // Puts the real pointer over the child at (x, y), lets the window see it, forgets the events.
    void parkPointer(int x, int y);

    Win32FrameWindow* window() const { return static_cast<Win32FrameWindow*>(frame->getWindow()); }
    HWND child() const { return window() ? window()->handle() : nullptr; }
    std::vector<std::string> take() {
        std::vector<std::string> events = std::move(log.events);
        log.events.clear();
        return events;
    }

    FakeKitClock clock;
    CountingGuard guard;
    EventLog log;
    HWND parent = nullptr;
    std::unique_ptr<CFrame> frame;
    ProbeView* a = nullptr;
    ProbeView* b = nullptr;
};
