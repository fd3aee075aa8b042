/*
 * Plays pointer and key input through the X server and compares the events that the views a and b
 * log, then checks where the keyboard focus and the keys themselves end up. Input takes a round
 * trip through the server, so a case first waits with pumpUntilLogged() or pumpUntil() for the
 * last event it expects and then calls take() for the whole list. Questions to the server about
 * the focus come after host->sync(). Later cases open a text box or a menu, which borrow the
 * keyboard from the host and must give it back.
 */
#include "platform/kit/COptionMenu.h"
#include "platform/kit/CTextEdit.h"
#include "tests/platform/x11/X11FrameFixture.h"
#include "tests/support/FakeKitClock.h"

#include <X11/keysym.h>

#include <algorithm>

namespace {

using Events = std::vector<std::string>;

// Fake input through XTest arrives at the views as the kit's events. The kit's clock stands
// still unless a case moves it, so a second press at the same place is a double click.
class X11FrameEvents : public X11FrameFixture {
protected:
    void SetUp() override {
        X11FrameFixture::SetUp();
        // A fatal failure in the base SetUp() ends just that function, so it has to be looked up
        // here before host is used.
        if (HasFatalFailure()) return;
        host->moveTo(250, 170); // over the host's window, outside the frame
        // The condition stays false, so this pumps for the full 30 ms and lets the events of the
        // move arrive before they are dropped.
        pumpUntil([] { return false; }, 30);
        take();
    }
    // Presses or releases the given keys in list order. A case calls it twice, so that no key
    // stays down for the next one.
    void hold(const std::vector<unsigned long>& keys, bool press) {
        for (unsigned long k : keys) host->key(k, press);
    }

    FakeKitClock clock;
};

TEST_F(X11FrameEvents, ClicksCarryTheirButtonAndTheModifiersHeld) {
    struct Case {
        unsigned button;
        std::vector<unsigned long> keys;
        int bits;
    };
    // X numbers the buttons 1 left, 2 middle, 3 right, while the kit's bits are 2, 4 and 8. The
    // modifiers add 0x10, 0x20 and 0x40, so the right button with all three gives 0x78.
    const Case cases[] = {
        {1, {}, 0x02},
        {3, {}, 0x08},
        {2, {}, 0x04},
        {1, {XK_Shift_L}, 0x12},
        {1, {XK_Control_L}, 0x22},
        {1, {XK_Alt_L}, 0x42},
        {3, {XK_Shift_L, XK_Control_L, XK_Alt_L}, 0x78},
    };
    host->moveTo(30, 40);
    // The entry and the first move are waited for and dropped, so the rows below log just a press
    // and a release.
    ASSERT_TRUE(pumpUntilLogged("a moved 30,40 b=0"));
    take();
    for (const Case& c : cases) {
        clock.advance(1000); // no double clicks between cases
        hold(c.keys, true);
        host->click(c.button);
        const std::string up = "a up 30,40 b=" + std::to_string(c.bits);
        // The modifiers are let go after this wait, so the release carries the same bits as the
        // press.
        EXPECT_TRUE(pumpUntilLogged(up)) << up;
        hold(c.keys, false);
        EXPECT_EQ(take(), (Events{"a down 30,40 b=" + std::to_string(c.bits), up}))
            << "button " << c.button;
    }
}

TEST_F(X11FrameEvents, ASecondClickSoonAtThePlaceIsADoubleClick) {
    host->moveTo(150, 20);
    host->click(1);
    // Still within the double-click time, unlike the 1000 that the case above puts between its
    // clicks.
    clock.advance(300);
    host->click(1);
    ASSERT_TRUE(pumpUntilLogged("b up 150,20 b=2"));
    // The first click logs the same "b up" text, so the wait above may end too early. Six entries
    // mean that the second click is in as well.
    ASSERT_TRUE(pumpUntil([&] { return log.size() >= 6; }));
    // The second press is 0x400 + 2 = 1026; its release is a plain 2.
    EXPECT_EQ(take(), (Events{"b entered 150,20 b=0", "b moved 150,20 b=0", "b down 150,20 b=2",
                              "b up 150,20 b=2", "b down 150,20 b=1026", "b up 150,20 b=2"}));
}

TEST_F(X11FrameEvents, ADragFollowsThePointerOutsideTheWindowUntilTheRelease) {
    host->moveTo(30, 40);
    ASSERT_TRUE(pumpUntilLogged("a moved 30,40 b=0"));
    take();
    host->button(1, true);
    ASSERT_TRUE(pumpUntilLogged("a down 30,40 b=2"));
    EXPECT_TRUE(window->isCaptured());
    host->moveTo(150, 60); // over b
    // The pointer is over b, but the press on a holds the events: a gets the move and b is not
    // entered.
    ASSERT_TRUE(pumpUntilLogged("a moved 150,60 b=2"));
    host->moveTo(20, 150); // in the host's window, below the frame
    ASSERT_TRUE(pumpUntilLogged("a moved 20,150 b=2"));
    host->moveTo(320, -40); // outside the host's window
    // Coordinates stay relative to the frame, so a point above it has a negative y.
    ASSERT_TRUE(pumpUntilLogged("a moved 320,-40 b=2"));
    host->key(XK_Shift_L, true);
    host->button(1, false);
    host->key(XK_Shift_L, false);
    // Shift went down during the drag, so the release carries 2 + 16 = 18.
    ASSERT_TRUE(pumpUntilLogged("a up 320,-40 b=18"));
    EXPECT_FALSE(window->isCaptured());
    // The exit is held back until the release, though the pointer left a long before. It carries
    // 16, Shift without the released button.
    EXPECT_EQ(take(),
              (Events{"a down 30,40 b=2", "a moved 150,60 b=2", "a moved 20,150 b=2",
                      "a moved 320,-40 b=2", "a up 320,-40 b=18", "a exited 320,-40 b=16"}));
}

TEST_F(X11FrameEvents, TheWheelTurnsAtThePointerWithTheModifiersHeld) {
    host->moveTo(150, 50);
    ASSERT_TRUE(pumpUntilLogged("b moved 150,50 b=0"));
    take();
    struct Case {
        unsigned button;
        std::vector<unsigned long> keys;
        std::string event;
    };
    // X has no wheel events in its core protocol: a notch is a click of button 4 for up, 5 for
    // down, 6 for left or 7 for right.
    const Case cases[] = {
        {4, {}, "b wheel y+1 150,50 b=0"},
        {5, {}, "b wheel y-1 150,50 b=0"},
        {4, {XK_Shift_L}, "b wheel y+1 150,50 b=16"},
        {5, {XK_Control_L}, "b wheel y-1 150,50 b=32"},
        {6, {}, "b wheel x-1 150,50 b=0"},
        {7, {}, "b wheel x+1 150,50 b=0"},
    };
    for (const Case& c : cases) {
        hold(c.keys, true);
        host->click(c.button);
        // The keys can be released before the wait, because an X event carries the modifiers held
        // when it happened.
        hold(c.keys, false);
        EXPECT_TRUE(pumpUntilLogged(c.event)) << c.event;
        // Exactly one event: the release that completes the click adds nothing.
        EXPECT_EQ(take(), Events{c.event});
    }
}

TEST_F(X11FrameEvents, LeavingTheWindowExitsTheViewUnderThePointer) {
    host->moveTo(30, 40);
    ASSERT_TRUE(pumpUntilLogged("a moved 30,40 b=0"));
    host->moveTo(30, 150); // still in the host's window
    // The exit is logged with the last point inside the view, not with the place the pointer went
    // to.
    ASSERT_TRUE(pumpUntilLogged("a exited 30,40 b=0"));
    EXPECT_EQ(take(), (Events{"a entered 30,40 b=0", "a moved 30,40 b=0", "a exited 30,40 b=0"}));
    EXPECT_EQ(frame->getHoverView(), nullptr);
}

TEST_F(X11FrameEvents, WithTheKeyboardFocusKeysReachTheFocusView) {
    frame->setFocusView(a);
    // Two things have to hold: a is the frame's focus view, and the window has the keyboard. The
    // case after this one sets just the first.
    window->setKeyboardFocus(true);
    ASSERT_TRUE(window->hasKeyboardFocus());
    host->sync();
    EXPECT_EQ(host->focus(), window->windowId());
    struct Case {
        std::vector<unsigned long> held;
        unsigned long key;
        std::string text; // as PaintedView writes it
    };
    // The modifier numbers are 1 for Shift, 2 for Alt and 8 for Control. Control with c gives 99,
    // the letter, and not a control byte; Shift with a gives 65, the upper-case letter. Return and
    // the keypad's Enter differ, 4 against 19.
    const Case cases[] = {
        {{}, XK_a, "c=97 v=0 m=0"},
        {{XK_Shift_L}, XK_a, "c=65 v=0 m=1"},
        {{XK_Control_L}, XK_c, "c=99 v=0 m=8"},
        {{XK_Alt_L}, XK_x, "c=120 v=0 m=2"},
        {{}, XK_5, "c=53 v=0 m=0"},
        {{}, XK_period, "c=46 v=0 m=0"},
        {{}, XK_minus, "c=45 v=0 m=0"},
        {{}, XK_space, "c=32 v=7 m=0"},
        {{}, XK_Return, "c=0 v=4 m=0"},
        {{}, XK_KP_Enter, "c=0 v=19 m=0"},
        {{}, XK_Escape, "c=0 v=6 m=0"},
        {{}, XK_BackSpace, "c=0 v=1 m=0"},
        {{}, XK_Delete, "c=0 v=22 m=0"},
        {{}, XK_Left, "c=0 v=11 m=0"},
        {{}, XK_F1, "c=0 v=40 m=0"},
    };
    for (const Case& c : cases) {
        // Releases of the previous row's modifiers may have come in after its events were taken.
        take();
        hold(c.held, true);
        host->tap(c.key);
        hold(c.held, false);
        const std::string up = "a keyup " + c.text;
        EXPECT_TRUE(pumpUntilLogged(up)) << up;
        // The modifier keys held come as keys of their own around it.
        const Events events = take();
        const auto down = std::find(events.begin(), events.end(), "a keydown " + c.text);
        EXPECT_NE(down, events.end()) << up;
        // The difference of the two positions is 1 when the keyup follows its keydown directly.
        EXPECT_EQ(std::find(events.begin(), events.end(), up) - down, 1) << up;
    }
    // The pointer's place does not matter while the window holds the focus.
    host->moveTo(250, 170);
    take();
    host->tap(XK_b);
    EXPECT_TRUE(pumpUntilLogged("a keyup c=98 v=0 m=0"));

    window->setKeyboardFocus(false);
    host->sync();
    EXPECT_EQ(host->focus(), host->parent); // back where it was
}

TEST_F(X11FrameEvents, WithoutTheKeyboardFocusKeysGoOnToTheHost) {
    // A focus view that does not type (as the graph after a drag) leaves the keys with the host.
    frame->setFocusView(a);
    host->moveTo(30, 40);
    ASSERT_TRUE(pumpUntilLogged("a moved 30,40 b=0"));
    // Resets the host's count, so the 1 expected below is the key tapped here.
    host->takeParentKeyPresses();
    take();
    host->tap(XK_a);
    host->moveTo(31, 40); // a later event: once it is in, so would any key be
    ASSERT_TRUE(pumpUntilLogged("a moved 31,40 b=0"));
    // The focus view a logs the move but no key.
    EXPECT_EQ(take(), Events{"a moved 31,40 b=0"});
    EXPECT_EQ(host->takeParentKeyPresses(), 1);
    EXPECT_FALSE(window->hasKeyboardFocus());
}

TEST_F(X11FrameEvents, AnOpenTextBoxHoldsTheKeyboardUntilItCloses) {
    auto* edit = new CTextEdit(CRect(20, 111, 180, 120), nullptr, 7, "1");
    frame->addView(edit);
    host->moveTo(100, 115);
    host->click(1);
    // Both are waited for, since the open entry and the keyboard focus need not come about in the
    // same step.
    ASSERT_TRUE(pumpUntil([&] { return edit->isEntryOpen() && window->hasKeyboardFocus(); }));
    host->sync();
    EXPECT_EQ(host->focus(), window->windowId());
    host->moveTo(250, 170); // typing goes on with the pointer elsewhere
    // BackSpace removes the initial "1", and the other four keys build "12.5".
    for (unsigned long key : {XK_BackSpace, XK_1, XK_2, XK_period, XK_5}) host->tap(key);
    ASSERT_TRUE(pumpUntil([&] { return edit->getEntryText() == "12.5"; })) << edit->getEntryText();
    frame->idle();
    std::vector<std::uint8_t> shown;
    int width = 0, height = 0;
    ASSERT_TRUE(host->capture(window->windowId(), shown, width, height));
    // The picture is written out for viewing; nothing here compares it.
    X11TestHost::writePng("text-box-open", shown, width, height);

    host->tap(XK_Return);
    // Return closes the entry and gives up the keyboard, and the text must have been taken over by
    // then.
    ASSERT_TRUE(pumpUntil([&] { return !edit->isEntryOpen() && !window->hasKeyboardFocus(); }));
    EXPECT_STREQ(edit->getText(), "12.5");
    EXPECT_TRUE(edit->wasReturnPressed());
    host->sync();
    EXPECT_EQ(host->focus(), host->parent);
    // Keys go to the host again.
    host->takeParentKeyPresses();
    host->moveTo(100, 115);
    host->tap(XK_a);
    // The pointer is over the closed box again, yet the key goes to the host, as no entry is open.
    EXPECT_EQ(host->takeParentKeyPresses(), 1);
}

TEST_F(X11FrameEvents, AnOpenMenuListTakesItsKeysFromTheWindow) {
    auto* menu = new COptionMenu(CRect(95, 2, 160, 9), nullptr, 9);
    for (const char* title : {"Low", "Mid", "High"}) menu->addEntry(title);
    frame->addView(menu);
    host->moveTo(120, 5);
    host->click(1);
    // The menu's list is open once the window holds the keyboard.
    ASSERT_TRUE(pumpUntil([&] { return window->hasKeyboardFocus(); }));
    frame->idle();
    std::vector<std::uint8_t> shown;
    int width = 0, height = 0;
    ASSERT_TRUE(host->capture(window->windowId(), shown, width, height));
    X11TestHost::writePng("menu-open", shown, width, height);
    // The list opens on the current entry (0): Down twice and Return choose "High".
    for (unsigned long key : {XK_Down, XK_Down, XK_Return}) host->tap(key);
    ASSERT_TRUE(pumpUntil([&] { return !window->hasKeyboardFocus(); }));
    // From entry 0 two steps down lead to 2, the third title, as entries count from 0.
    EXPECT_EQ(menu->getCurrent(), 2);
    host->sync();
    EXPECT_EQ(host->focus(), host->parent);
}

TEST_F(X11FrameEvents, AFrameClosedWithItsTextBoxOpenGivesTheKeyboardBack) {
    auto* edit = new CTextEdit(CRect(20, 111, 180, 120), nullptr, 7, "1");
    frame->addView(edit);
    host->moveTo(100, 115);
    host->click(1);
    ASSERT_TRUE(pumpUntil([&] { return window->hasKeyboardFocus(); }));
    host->sync();
    ASSERT_EQ(host->focus(), window->windowId());
    // The frame ends with the entry still open, so its teardown has to return the keyboard. From
    // here on just the host is asked.
    frame.reset();
    host->sync();
    EXPECT_EQ(host->focus(), host->parent);
}

TEST_F(X11FrameEvents, AClickOnAViewThatHidesThePointerHidesItUntilTheRelease) {
    a->hidesPointer = true;
    host->moveTo(30, 40);
    host->button(1, true);
    ASSERT_TRUE(pumpUntilLogged("a down 30,40 b=2"));
    // Asked while the button is still down. The logged press shows that the frame has handled it,
    // so the hide has been requested by then.
    EXPECT_TRUE(X11TestHost::serverHidesPointerFor(window->display(), host->root()));
    host->button(1, false);
    ASSERT_TRUE(pumpUntilLogged("a up 30,40 b=2"));
    EXPECT_FALSE(X11TestHost::serverHidesPointerFor(window->display(), host->root()));
}

} // namespace
