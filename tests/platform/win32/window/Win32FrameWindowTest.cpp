/*
 * Drives a frame's real child window with Win32 messages and compares what comes back: pixels on
 * the screen, events logged by the two views, the guard's counters, and the life of the window and
 * its class. View a covers x 0 to 31 of the 64 by 40 frame and b the rest. SendMessageW runs the
 * window procedure before it returns, while a posted message waits for pump() or pumpUntil().
 * take() hands over the log and empties it, so a comparison covers what happened since the last
 * take() or parkPointer().
 */
#include "tests/platform/win32/window/Win32WindowTestSupport.h"

#include "platform/kit/KitKeyCodes.h"
#include "platform/win32/ModuleHandle.h"

#include <gtest/gtest.h>

namespace {

using Events = std::vector<std::string>;
using std::chrono::milliseconds;

// lParam of the keypad's Enter: VK_RETURN as an extended key.
constexpr LPARAM kEnterExtended = LPARAM(1) << 24;

// Packs x into the low word and y into the high word, as mouse messages carry them. The step
// through short keeps the sign of points left of or above the window: -30 becomes 0xFFE2, which
// reads back as -30.
LPARAM pointParam(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(static_cast<short>(x)),
                      static_cast<WORD>(static_cast<short>(y)));
}

// Holds the keys named down in the thread's keyboard state for the scope of one object.
class HeldKeys {
public:
    explicit HeldKeys(const std::vector<int>& keys) {
        // The table is read twice: one copy stays untouched for the destructor, the other is
        // changed and set.
        GetKeyboardState(saved);
        BYTE state[256];
        GetKeyboardState(state);
        // The high bit of a key's byte marks it as down. The table belongs to the calling thread,
        // so messages meant to see the key must be handled on this thread while the object lives.
        for (int key : keys) state[key] = 0x80;
        SetKeyboardState(state);
    }
    // Puts the whole table back, not just the named keys, so other changes made to it during the
    // scope are undone too.
    ~HeldKeys() { SetKeyboardState(saved); }
    // A copy would write the saved table back a second time, at the end of its own scope.
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

private:
    BYTE saved[256];
};

// True when the frame's class is registered for this module and has CS_DBLCLKS. Without that style
// Windows sends a plain second button-down in place of a WM_LBUTTONDBLCLK, so a class lacking it
// counts as not registered here.
bool classRegistered() {
    WNDCLASSEXW info{};
    info.cbSize = sizeof info;
    return GetClassInfoExW(static_cast<HINSTANCE>(os::moduleHandle()), L"SolvantaFrameWindow",
                           &info) != FALSE &&
           (info.style & CS_DBLCLKS) != 0;
}

} // namespace

TEST_F(Win32WindowTest, TheChildWindowShowsTheBackBufferPixelForPixel) {
    ASSERT_TRUE(showFrame());
    RECT client;
    ASSERT_TRUE(GetClientRect(child(), &client));
    EXPECT_EQ(client.right - client.left, kWidth);
    EXPECT_EQ(client.bottom - client.top, kHeight);
    EXPECT_EQ(GetParent(child()), parent);
    // The two views' colours, as the kit drew them.
    const std::uint8_t* pixels = frame->getBackBuffer();
    // Bytes run blue, green, red: byte 2 of pixel (0, 0) is the red 200 of a's fill (200, 30, 60).
    EXPECT_EQ(pixels[2], 200);
    // Pixel (40, 0) lies in b, and its byte 0 is the blue 240 of (20, 180, 240).
    EXPECT_EQ(pixels[4 * 40 + 0], 240);
    EXPECT_TRUE(screenShowsBackBuffer());
}

TEST_F(Win32WindowTest, ADirtyViewIsShownAgainAfterTheNextIdle) {
    ASSERT_TRUE(showFrame());
    b->fill = MakeCColor(90, 250, 5, 255);
    // The new fill reaches the buffer through this mark and the idle() inside showFrame().
    b->setDirty(true);
    ASSERT_TRUE(showFrame());
    // The green byte of pixel (40, 0) now comes from the new fill (90, 250, 5).
    EXPECT_EQ(frame->getBackBuffer()[4 * 40 + 1], 250);
    EXPECT_TRUE(screenShowsBackBuffer());
}

TEST_F(Win32WindowTest, AWindowUncoveredAgainIsRepaintedFromTheBackBuffer) {
    ASSERT_TRUE(showFrame());
    const int drawsBefore = a->draws;
    // Stands in for an uncovering: the whole child joins the update region, and Windows sends
    // WM_PAINT once the queue holds nothing more urgent.
    InvalidateRect(child(), nullptr, TRUE);
    // GetUpdateRect reports FALSE once the paint has validated the region.
    ASSERT_TRUE(pumpUntil([this] { return !GetUpdateRect(child(), nullptr, FALSE); }));
    // GDI batches a thread's drawing calls, so they are flushed before the screen is read.
    GdiFlush();
    // An expose copies pixels only: the views are not drawn again.
    EXPECT_EQ(a->draws, drawsBefore);
    EXPECT_TRUE(screenShowsBackBuffer());
}

TEST_F(Win32WindowTest, AFirstPaintOfPartOfTheWindowStillShowsAllOfIt) {
    // The frame was never painted: the first expose paints it whole, and what lies outside the
    // exposed part follows at the next WM_PAINT.
    auto second = std::make_unique<CFrame>(CRect(0, 0, kWidth, kHeight), parent, nullptr);
    auto* view = new ProbeView(CRect(0, 0, kWidth, kHeight), log, "c", guard.depth);
    view->fill = MakeCColor(120, 60, 250, 255);
    second->addView(view);
    const HWND window = static_cast<Win32FrameWindow*>(second->getWindow())->handle();
    // Both frames lie at the same place in the parent. The new window goes on top, or the first
    // one could cover it in the capture.
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Drops what creation left to paint, so the 4 by 4 corner below is the whole exposed region of
    // the first WM_PAINT.
    ValidateRect(window, nullptr);
    const RECT corner{0, 0, 4, 4};
    InvalidateRect(window, &corner, FALSE);
    ASSERT_TRUE(pumpUntil([window] { return !GetUpdateRect(window, nullptr, FALSE); }));
    GdiFlush();
    // From here child() and screenShowsBackBuffer() refer to the second frame, and the fixture's
    // first frame is destroyed by the assignment.
    frame = std::move(second);
    EXPECT_EQ(frame->getBackBuffer()[0], 250);
    EXPECT_TRUE(screenShowsBackBuffer());
}

TEST_F(Win32WindowTest, ResizingTheFrameResizesTheWindowAndShowsTheNewPicture) {
    ASSERT_TRUE(showFrame());
    ASSERT_TRUE(frame->setSize(90, 52));
    RECT client;
    ASSERT_TRUE(GetClientRect(child(), &client));
    // A client rectangle starts at (0, 0), so right and bottom are the width and height.
    EXPECT_EQ(client.right, 90);
    EXPECT_EQ(client.bottom, 52);
    // The comparison below takes its size from the frame, so it covers the full 90 by 52 pixels,
    // which still fit in the 200 by 150 parent.
    ASSERT_TRUE(showFrame());
    EXPECT_TRUE(screenShowsBackBuffer());
}

// One press and its release: the two messages, the wParam sent with both, whether Alt is held
// meanwhile, and the two log entries expected.
struct PressCase {
    UINT down, up;
    WPARAM keys;
    bool alt;
    const char* expectedDown;
    const char* expectedUp;
};

// Buttons 2 and 8, Shift 0x10 and Control 0x20 from the message, Alt 0x40 from the key state;
// a double-click message is a plain press (the frame alone decides on 0x400).
TEST_F(Win32WindowTest, PressesReachTheViewWithTheirButtonAndModifierBits) {
    // The sums: 24 is 8 + 16, the right button with Shift; 98 is 2 + 32 + 64, the left button with
    // Control and Alt; 40 is 8 + 32, the right button with Control.
    const PressCase cases[] = {
        {WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, false, "a down 10,12 b=2", "a up 10,12 b=2"},
        {WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON | MK_SHIFT, false, "a down 10,12 b=24",
         "a up 10,12 b=24"},
        {WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON | MK_CONTROL, true, "a down 10,12 b=98",
         "a up 10,12 b=98"},
        {WM_LBUTTONDBLCLK, WM_LBUTTONUP, MK_LBUTTON, false, "a down 10,12 b=2", "a up 10,12 b=2"},
        {WM_RBUTTONDBLCLK, WM_RBUTTONUP, MK_RBUTTON | MK_CONTROL, false, "a down 10,12 b=40",
         "a up 10,12 b=40"},
    };
    // With the real pointer resting on the same point and the log emptied, no hover event comes
    // before the first press.
    parkPointer(10, 12);
    for (const PressCase& c : cases) {
        clock.advance(1000); // never a double click of the previous case
        {
            // Mouse messages have no MK_ bit for Alt, so it has to be in the key state while the
            // messages run. SendMessageW keeps both calls inside this scope.
            const HeldKeys held(c.alt ? std::vector<int>{VK_MENU} : std::vector<int>{});
            SendMessageW(child(), c.down, c.keys, pointParam(10, 12));
            SendMessageW(child(), c.up, c.keys, pointParam(10, 12));
        }
        EXPECT_EQ(take(), (Events{c.expectedDown, c.expectedUp})) << c.expectedDown;
    }
}

TEST_F(Win32WindowTest, ASecondPressSoonAfterIsTheFramesDoubleClick) {
    parkPointer(10, 12);
    PostMessageW(child(), WM_LBUTTONDOWN, MK_LBUTTON, pointParam(10, 12));
    PostMessageW(child(), WM_LBUTTONUP, 0, pointParam(10, 12));
    // The fake clock has not moved since the first press, and one pixel of distance still counts
    // as the same place. The press becomes 0x400 + 2 = 1026, while its release stays a plain 2.
    PostMessageW(child(), WM_LBUTTONDBLCLK, MK_LBUTTON, pointParam(11, 12));
    PostMessageW(child(), WM_LBUTTONUP, 0, pointParam(11, 12));
    pump(milliseconds(50));
    EXPECT_EQ(take(), (Events{"a down 10,12 b=2", "a up 10,12 b=2", "a down 11,12 b=1026",
                              "a up 11,12 b=2"}));
}

TEST_F(Win32WindowTest, APressCapturesThePointerUntilItsRelease) {
    parkPointer(40, 10);
    SendMessageW(child(), WM_LBUTTONDOWN, MK_LBUTTON, pointParam(40, 10));
    EXPECT_EQ(GetCapture(), child());
    EXPECT_TRUE(frame->isMouseCaptured());
    // Moves outside the window, left of and above it, still reach the pressed view.
    SendMessageW(child(), WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, pointParam(-30, -4));
    // The wParam names no button, yet the release is logged with b=2: the button of a release
    // comes from the message itself.
    SendMessageW(child(), WM_LBUTTONUP, 0, pointParam(-30, -4));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(frame->isMouseCaptured());
    const Events events = take();
    // Hover events may follow the release and are not checked. The assertion keeps the indexing
    // below within the log.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events[0], "b down 40,10 b=2");
    // 18 is the left button, 2, with Shift, 16.
    EXPECT_EQ(events[1], "b moved -30,-4 b=18");
    EXPECT_EQ(events[2], "b up -30,-4 b=2");
}

TEST_F(Win32WindowTest, LosingTheCaptureToAnotherWindowEndsThePress) {
    parkPointer(40, 10);
    SendMessageW(child(), WM_LBUTTONDOWN, MK_LBUTTON, pointParam(40, 10));
    ASSERT_EQ(GetCapture(), child());
    // Windows sends WM_CAPTURECHANGED to the window losing the capture before SetCapture returns,
    // so the frame can be asked right away without pumping.
    SetCapture(parent);
    EXPECT_FALSE(frame->isMouseCaptured());
    ReleaseCapture();
    const Events events = take();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], "b down 40,10 b=2");
    // The press ends where the pointer was last seen, and with b=0: no button was released, unlike
    // the b=2 of a real release.
    EXPECT_EQ(events[1], "b up 40,10 b=0");
}

TEST_F(Win32WindowTest, MovesHoverTheViewsAndThePointerLeavingTheWindowExitsThem) {
    parkPointer(10, 12);
    SendMessageW(child(), WM_MOUSEMOVE, 0, pointParam(12, 12));
    SendMessageW(child(), WM_MOUSEMOVE, MK_CONTROL, pointParam(50, 30));
    // Crossing from a to b logs the exit first, then the entry, then the move, and the exit
    // already carries the new point and modifiers.
    EXPECT_EQ(take(), (Events{"a moved 12,12 b=0", "a exited 50,30 b=32", "b entered 50,30 b=32",
                              "b moved 50,30 b=32"}));
    // Leave tracking is on: the real pointer going elsewhere brings WM_MOUSELEAVE.
    SetCursorPos(kParentX + 150, kParentY + 120);
    EXPECT_TRUE(pumpUntil([this] { return !log.events.empty(); }));
    // Lets the rest of the events arrive, since the wait above ends at the first one.
    pump(milliseconds(20));
    const Events events = take();
    ASSERT_FALSE(events.empty());
    // The real pointer may add moves before the exit, so just the start of the last entry is
    // compared, without its coordinates. rfind with position 0 is a test for a prefix.
    EXPECT_EQ(events.back().rfind("b exited", 0), 0u) << events.back();
}

TEST_F(Win32WindowTest, TheWheelTurnsAtTheScreenPointInFrameCoordinates) {
    parkPointer(10, 12);
    // WM_MOUSEWHEEL carries screen coordinates, unlike the other mouse messages used here. The
    // pointer rests over a while the message's point lies over b, which shows that the point
    // decides.
    const POINT overB = screenPoint(50, 20);
    SendMessageW(child(), WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, WHEEL_DELTA),
                 pointParam(overB.x, overB.y));
    // The distance is a signed high word: two notches down are -240, sent as 0xFF10.
    SendMessageW(child(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-2 * WHEEL_DELTA)),
                 pointParam(overB.x, overB.y));
    const POINT overA = screenPoint(3, 4);
    SendMessageW(child(), WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, WHEEL_DELTA),
                 pointParam(overA.x, overA.y));
    EXPECT_EQ(take(), (Events{"b wheel1 50,20 b=32", "b wheel-2 50,20 b=0", "a wheel1 3,4 b=16"}));
}

TEST_F(Win32WindowTest, KeysGoToTheFocusViewAsVstKeyCodes) {
    frame->setFocusView(b);
    PostMessageW(child(), WM_KEYDOWN, VK_LEFT, 0);
    PostMessageW(child(), WM_KEYUP, VK_LEFT, 0);
    PostMessageW(child(), WM_CHAR, 'x', 0);
    PostMessageW(child(), WM_KEYDOWN, VK_RETURN, kEnterExtended);
    pump(milliseconds(50));
    {
        // The F3 message is sent rather than posted, so it is handled while Shift still counts as
        // down.
        const HeldKeys held({VK_SHIFT});
        SendMessageW(child(), WM_KEYDOWN, VK_F3, 0);
    }
    // A character beyond the 16-bit range arrives in two halves.
    SendMessageW(child(), WM_CHAR, 0xd83c, 0);
    // The halves join to 0x10000 + (0x3C << 10) + 0x3B5 = 0x1F3B5, which is 127925. The first half
    // alone adds no entry to the list below.
    SendMessageW(child(), WM_CHAR, 0xdfb5, 0);
    // Entries read character, key code, modifier. The keypad's Enter gives 19, where the main
    // Return key gives 4.
    EXPECT_EQ(b->keys, (std::vector<std::string>{"down 0 11 0", "up 0 11 0", "down 120 0 0",
                                                 "down 0 19 0", "down 0 42 1", "down 127925 0 0"}));
    EXPECT_EQ(b->depthSeen, 1);
}

TEST_F(Win32WindowTest, EveryWindowProcedureCallRunsInsideTheGuard) {
    parkPointer(10, 12);
    // parkPointer() has already run the window procedure, so the calls are counted from here.
    const int before = guard.calls;
    SendMessageW(child(), WM_LBUTTONDOWN, MK_LBUTTON, pointParam(10, 12));
    EXPECT_EQ(a->depthSeen, 1);
    // ReleaseCapture sends WM_CAPTURECHANGED from inside the release: a nested call.
    SendMessageW(child(), WM_LBUTTONUP, 0, pointParam(10, 12));
    // At least three: the press, the release, and the capture change nested inside the release.
    EXPECT_GE(guard.calls, before + 3);
    // Each entry has been matched by an exit, the nested one included.
    EXPECT_EQ(guard.depth, 0);
}

TEST_F(Win32WindowTest, TheTimerTicksInsideTheGuardUntilStopped) {
    int ticks = 0;
    // Starts at a depth no tick can report, so the check for 1 below proves that a tick wrote it.
    int depth = -1;
    ASSERT_TRUE(window()->startTimer([&] {
        ++ticks;
        depth = guard.depth;
    }));
    EXPECT_TRUE(window()->timerRunning());
    // 10 ms each: at least a handful in a quarter of a second, even on a loaded machine.
    EXPECT_TRUE(pumpUntil([&] { return ticks >= 5; }, milliseconds(2000)));
    EXPECT_EQ(depth, 1);
    window()->stopTimer();
    const int stoppedAt = ticks;
    // Long enough for about eight more ticks of 10 ms, had the timer kept running.
    pump(milliseconds(80));
    EXPECT_EQ(ticks, stoppedAt);
}

TEST_F(Win32WindowTest, ATickThatClosesTheFrameEndsTheWindowSafely) {
    // Kept aside because child() goes through the frame, which is gone by the time the handle is
    // checked.
    const HWND shown = child();
    bool closed = false;
    ASSERT_TRUE(window()->startTimer([&] {
        // The reset happens inside the timer's own callback, and the next statement still uses the
        // lambda's captures. The callback object therefore has to outlive the window that called
        // it.
        frame.reset();
        closed = true;
    }));
    EXPECT_TRUE(pumpUntil([&] { return closed; }));
    // Gives messages still queued for the destroyed window time to come through.
    pump(milliseconds(30));
    EXPECT_EQ(frame, nullptr);
    // Destroyed from inside its own window procedure, and its class with it.
    EXPECT_FALSE(IsWindow(shown));
    EXPECT_FALSE(classRegistered());
}

TEST_F(Win32WindowTest, AParentDestroyedFirstLeavesAFrameThatStillWorks) {
    ASSERT_TRUE(showFrame());
    // Destroying a parent destroys its child windows with it, so the frame loses its window
    // without having asked for that.
    DestroyWindow(parent);
    // Tells TearDown() that there is no parent left to destroy.
    parent = nullptr;
    // The Win32FrameWindow object is still there, as the next line uses it; just its handle has
    // become null.
    EXPECT_EQ(child(), nullptr);
    EXPECT_FALSE(window()->startTimer([] {}));
    b->setDirty(true);
    frame->idle();
    EXPECT_TRUE(frame->setSize(30, 20));
    // No window is left to deliver messages, so the events go to the frame directly. These calls
    // have no result to compare; they have to return normally.
    frame->dispatchMouseDown(CPoint(5, 5), kLButton);
    frame->dispatchMouseUp(CPoint(5, 5), kLButton);
}

TEST_F(Win32WindowTest, TheWindowClassLivesAsLongAsAWindowOfIt) {
    EXPECT_TRUE(classRegistered());
    auto second = std::make_unique<CFrame>(CRect(0, 0, 10, 10), parent, nullptr);
    ASSERT_NE(second->getWindow(), nullptr);
    // The first frame goes while the second still has a window of the class, so the class has to
    // stay until second is reset.
    frame.reset();
    EXPECT_TRUE(classRegistered());
    second.reset();
    EXPECT_FALSE(classRegistered());
}

// Runs without the fixture, so it installs the window factory and removes it again itself.
TEST(Win32FrameWindowFactory, AFrameOnAWindowThatIsGoneStaysHeadless) {
    Win32FrameWindow::install();
    // STATIC is a class of the system and needs no registration. Creating and destroying the
    // window yields a handle that no longer names one.
    const HWND gone = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                      nullptr, nullptr);
    ASSERT_NE(gone, nullptr);
    DestroyWindow(gone);
    CFrame frame(CRect(0, 0, 10, 10), gone, nullptr);
    // The constructor must end without a window here, and idle() has to cope with that.
    EXPECT_EQ(frame.getWindow(), nullptr);
    frame.idle();
    CFrame::setWindowFactory(nullptr);
}
