/*
 * Drives a drop-down menu control through a recorded frame with made-up presses, pointer moves and
 * keys, and compares the list's state and the listener's begin, value and end calls. A harness
 * builds a menu of three entries and a separator and opens it by a press; the steps that follow
 * rely on that list being open. Plain tests use menus without a frame for entry handling and tick
 * rules. The last test lets a listener empty the frame in the middle of a choice.
 */
#include "tests/platform/kit/KitControlRecorder.h"

#include "platform/kit/COptionMenu.h"
#include "platform/kit/COptionMenuPopup.h"
#include "platform/kit/KitKeyCodes.h"

#include "tests/support/FakeKitClock.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Calls = std::vector<std::string>;
constexpr std::int32_t kTag = 503;

// Kept apart from the gtest fixture so that a table test can build a fresh harness for each case.
// The clock is declared before the frame, so it is built first and destroyed last.
struct MenuHarness {
    COptionMenu* makeMenu(std::int32_t style = kCheckStyle) {
        auto* menu = f.add(
            new COptionMenu(CRect(20, 20, 100, 36), &f.recorder, kTag, nullptr, nullptr, style));
        for (const char* title : {"Low", "-", "High", "Off"}) menu->addEntry(title);
        return menu;
    }
    // A fatal gtest assertion returns from the function it stands in, so this helper must be void,
    // and a failed open ends the helper but not the calling test.
    void open(COptionMenu& menu) {
        clock.advance(1000);
        f.press(30, 28);
        ASSERT_TRUE(menu.isPopupOpen());
    }
    FakeKitClock clock;
    RecordedFrame f;
};

struct MenuFixture : MenuHarness, ::testing::Test {};

TEST_F(MenuFixture, APressOpensTheListBelowTheMenuAsTheFocusView) {
    COptionMenu* menu = makeMenu();
    const int viewsBefore = f.frame.getNbViews();
    open(*menu);
    EXPECT_EQ(f.frame.getFocusView(), menu);
    EXPECT_EQ(f.frame.getNbViews(), viewsBefore + 1);
    const CRect popup = menu->getPopupRect();
    EXPECT_EQ(popup.left, 20);
    EXPECT_EQ(popup.top, 36);
    // Two margins of 2, three entries of 18 and a separator of 9 give 67. From top 36 the rows are
    // then "Low" 38 to 56, the separator to 65, "High" to 83 and "Off" to 101; the pointer
    // coordinates in the tests of this menu rest on them.
    EXPECT_EQ(popup.height(), 2 * 2 + 3 * 18 + 9);
    EXPECT_GE(popup.width(), 80);
    EXPECT_EQ(f.recorder.calls, (Calls{"begin 503"}));
}

TEST_F(MenuFixture, AChoiceSetsTheIndexNotifiesAndCloses) {
    COptionMenu* menu = makeMenu();
    open(*menu);
    clock.advance(1000);
    f.press(30, 70); // "High"
    f.release(30, 70);
    EXPECT_FALSE(menu->isPopupOpen());
    EXPECT_EQ(menu->getCurrent(), 2);
    EXPECT_EQ(menu->getLastResult(), 2);
    EXPECT_EQ(f.frame.getFocusView(), nullptr);
    // The value sent is the entry's index with separators counted, so "High" gives 2, and it
    // arrives between begin and end.
    EXPECT_EQ(f.recorder.calls, (Calls{"begin 503", "value 503 2.000", "end 503"}));
}

TEST_F(MenuFixture, ASeparatorCannotBeChosenAndTheListStaysOpen) {
    COptionMenu* menu = makeMenu();
    open(*menu);
    clock.advance(1000);
    f.press(30, 60); // the separator row
    EXPECT_TRUE(menu->isPopupOpen());
    EXPECT_EQ(f.frame.getFocusView(), menu);
    EXPECT_TRUE(menu->isSeparator(1));
    EXPECT_FALSE(menu->isSeparator(0));
    EXPECT_EQ(f.recorder.calls, (Calls{"begin 503"}));
}

TEST_F(MenuFixture, ClosedWithoutAChoiceItEndsItsGestureOnce) {
    struct {
        const char* how;
        void (*close)(MenuHarness&, COptionMenu&);
    } cases[] = {
        {"escape", [](MenuHarness& m, COptionMenu&) { m.f.key(VKEY_ESCAPE); }},
        {"press elsewhere",
         [](MenuHarness& m, COptionMenu&) {
             m.clock.advance(1000);
             m.f.press(180, 140);
             m.f.release(180, 140);
         }},
        {"press on the menu again",
         [](MenuHarness& m, COptionMenu&) {
             m.clock.advance(1000);
             m.f.press(30, 28);
             m.f.release(30, 28);
         }},
        {"focus taken", [](MenuHarness& m, COptionMenu&) { m.f.frame.setFocusView(nullptr); }},
        {"removed", [](MenuHarness& m, COptionMenu& menu) { m.f.frame.removeView(&menu); }},
    };
    for (const auto& c : cases) {
        MenuHarness m;
        COptionMenu* menu = m.makeMenu();
        const int viewsBefore = m.f.frame.getNbViews();
        // Removing the menu gives up the frame's reference to it. This extra one keeps the object
        // alive for the checks below and is given back by forget().
        menu->remember();
        m.open(*menu);
        c.close(m, *menu);
        EXPECT_FALSE(menu->isPopupOpen()) << c.how;
        EXPECT_EQ(menu->getCurrent(), 0) << c.how;
        EXPECT_EQ(m.f.recorder.calls, (Calls{"begin 503", "end 503"})) << c.how;
        EXPECT_EQ(m.f.frame.getFocusView(), nullptr) << c.how;
        // Closing leaves the list's view in the frame, so the count stays one above the start,
        // while removal takes both menu and list. Starting from 1, that means 2 after a close and
        // 0 after a removal.
        if (menu->isAttached())
            EXPECT_EQ(m.f.frame.getNbViews(), viewsBefore + 1) << c.how;
        else
            EXPECT_EQ(m.f.frame.getNbViews(), viewsBefore - 1) << c.how; // the list went too
        menu->forget();
    }
}

TEST_F(MenuFixture, KeysMoveTheHighlightOverSeparatorsAndReturnChooses) {
    COptionMenu* menu = makeMenu();
    open(*menu);
    EXPECT_EQ(menu->getHighlighted(), 0);
    // From 0, Down skips the separator at 1 and lands on 2. Down at 3 and Up at 0 stay put rather
    // than wrap around, and the key still counts as handled.
    const struct {
        unsigned char key;
        std::int32_t highlighted;
    } steps[] = {{VKEY_DOWN, 2}, {VKEY_DOWN, 3}, {VKEY_DOWN, 3}, {VKEY_UP, 2},
                 {VKEY_UP, 0},   {VKEY_UP, 0},   {VKEY_DOWN, 2}};
    for (const auto& s : steps) {
        EXPECT_EQ(f.key(s.key), 1);
        EXPECT_EQ(menu->getHighlighted(), s.highlighted);
    }
    EXPECT_EQ(f.key(0, 'x'), -1);
    EXPECT_EQ(f.key(VKEY_RETURN), 1);
    EXPECT_EQ(menu->getCurrent(), 2);
    EXPECT_EQ(f.recorder.calls, (Calls{"begin 503", "value 503 2.000", "end 503"}));
    EXPECT_EQ(f.key(VKEY_DOWN), -1); // closed: keys go nowhere
}

TEST_F(MenuFixture, PointerMovesOverTheListHighlightEntries) {
    COptionMenu* menu = makeMenu();
    open(*menu);
    f.move(40, 90, 0);
    EXPECT_EQ(menu->getHighlighted(), 3);
    f.move(40, 60, 0); // a separator keeps the last highlight
    EXPECT_EQ(menu->getHighlighted(), 3);
    f.move(40, 45, 0);
    EXPECT_EQ(menu->getHighlighted(), 0);
}

TEST(COptionMenu, TicksFollowTheStyle) {
    COptionMenu single(CRect(0, 0, 10, 10), nullptr, 0, nullptr, nullptr, 0x400);
    COptionMenu multiple(CRect(0, 0, 10, 10), nullptr, 0, nullptr, nullptr, 1025);
    COptionMenu none(CRect(0, 0, 10, 10), nullptr, 0, nullptr, nullptr, 0);
    for (COptionMenu* m : {&single, &multiple, &none}) {
        for (const char* title : {"A", "B", "-", "C"}) m->addEntry(title);
        m->checkEntry(0, true);
        m->checkEntry(3, true);
        m->setCurrent(1);
    }
    // The rows are the styles 0x400, 1025 and 0. The first ticks the current entry 1 and ignores
    // the checks on 0 and 3; 1025, which is 0x400 plus 1, ticks the checked entries and ignores
    // the current one; 0 ticks nothing.
    const bool expected[3][4] = {
        {false, true, false, false}, {true, false, false, true}, {false, false, false, false}};
    COptionMenu* menus[] = {&single, &multiple, &none};
    for (int m = 0; m < 3; ++m)
        for (int i = 0; i < 4; ++i) EXPECT_EQ(menus[m]->showsTick(i), expected[m][i]) << m << i;
    EXPECT_TRUE(multiple.checkEntryAlone(1));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(multiple.isCheckEntry(i), i == 1) << i;
    EXPECT_FALSE(multiple.checkEntry(4, true));
    EXPECT_FALSE(multiple.checkEntryAlone(-1));
}

TEST(COptionMenu, EntriesAreAddedInsertedAndRemovedWithTheValueKeptInRange) {
    COptionMenu menu(CRect(0, 0, 10, 10), nullptr, 0);
    EXPECT_EQ(menu.getCurrent(), -1);
    EXPECT_FALSE(menu.addEntry(nullptr));
    menu.addEntry("A");
    menu.addEntry("C");
    // Index 1 pushes "C" on to 2; 99 lies past the end and appends.
    menu.addEntry("B", 1);
    menu.addEntry("D", 99);
    char title[256];
    const char* order[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(menu.getEntry(i, title));
        EXPECT_STREQ(title, order[i]);
    }
    // A failed lookup empties the caller's buffer, so an old title cannot linger in it.
    EXPECT_FALSE(menu.getEntry(4, title));
    EXPECT_STREQ(title, "");
    EXPECT_EQ(menu.getEntry(-1), nullptr);
    EXPECT_EQ(menu.getIndex("C"), 2);
    EXPECT_EQ(menu.getIndex("Z"), -1);
    // A value past the last entry is held to it: 7 with four entries reads as 3, and removing
    // entry 3 pulls it down to 2.
    menu.setValue(7.0f);
    EXPECT_EQ(menu.getCurrent(), 3);
    menu.removeEntry(3);
    EXPECT_EQ(menu.getCurrent(), 2);
    menu.addEntry(std::string(300, 'x').c_str());
    EXPECT_EQ(std::string(menu.getEntry(3)).size(), COptionMenu::kMaxEntryLength);
    EXPECT_TRUE(menu.removeAllEntry());
    EXPECT_EQ(menu.getNbEntries(), 0);
    EXPECT_EQ(menu.getValue(), 0.0f);
    EXPECT_TRUE(menu.isTypeOf("COptionMenu"));
    EXPECT_TRUE(menu.isTypeOf("CParamDisplay"));
}

TEST(COptionMenu, AMenuOutsideAFrameClosesItsGestureAtOnce) {
    ControlRecorder recorder;
    COptionMenu menu(CRect(0, 0, 10, 10), &recorder, 3);
    menu.addEntry("A");
    // The gesture is open before the focus arrives. With no frame to hold a list, taking the focus
    // has to end it, or the count of open edits would stay at 1.
    menu.beginEdit();
    menu.takeFocus();
    EXPECT_FALSE(menu.isPopupOpen());
    EXPECT_EQ(menu.openEdits(), 0);
}

TEST_F(MenuFixture, NearTheFramesBottomTheListOpensAbove) {
    // Three entries make a list 2 * 2 + 3 * 18 = 58 high. Below the menu it would reach 136 + 58 =
    // 194, past the frame's height of 150, so it goes above, from 62 to 120.
    auto* menu = f.add(new COptionMenu(CRect(120, 120, 190, 136), &f.recorder, kTag));
    for (const char* title : {"One", "Two", "Three"}) menu->addEntry(title);
    clock.advance(1000);
    f.press(130, 128);
    ASSERT_TRUE(menu->isPopupOpen());
    const CRect popup = menu->getPopupRect();
    EXPECT_EQ(popup.bottom, 120);
    EXPECT_LE(popup.right, 200);
}

TEST_F(MenuFixture, AnOpenMenuLooksFinished) {
    f.frame.setBackgroundColor(MakeCColor(58, 62, 70, 255));
    COptionMenu* menu = makeMenu(kCheckStyle);
    menu->setBackColor(MakeCColor(90, 96, 108, 255));
    menu->setFrameColor(MakeCColor(150, 156, 168, 255));
    menu->addEntry("Mid/Side");
    menu->setCurrent(2);
    open(*menu);
    f.move(40, 90, 0); // the pointer over "Off"
    f.frame.idle();
    EXPECT_TRUE(matchesGolden("kit-option-menu-open", f.frame.getBackBuffer(), 200, 150,
                              f.frame.getBackBufferStride()));
}

} // namespace

namespace {

// A listener that switches the page when it hears a choice: every view leaves the frame.
class PageSwitcher : public ControlRecorder {
public:
    // The base class records the call first. Emptying the frame here drops the menu while its own
    // notification is still running, so the menu must last until it has sent "end".
    void valueChanged(CControl* control) override {
        ControlRecorder::valueChanged(control);
        if (frame) frame->removeAll();
    }
    // Null until the frame exists, because the frame's constructor already needs this listener.
    CFrame* frame = nullptr;
};

TEST(COptionMenu, AListenerMayTakeTheMenuAwayWhileItHearsTheChoice) {
    for (const bool byKey : {false, true}) {
        FakeKitClock clock;
        PageSwitcher switcher;
        CFrame frame(CRect(0, 0, 200, 150), nullptr, &switcher);
        switcher.frame = &frame;
        auto* container = new CViewContainer(CRect(0, 0, 200, 150), &frame);
        frame.addView(container);
        auto* menu = new COptionMenu(CRect(20, 20, 100, 36), &switcher, kTag);
        menu->addEntry("A");
        menu->addEntry("B");
        container->addView(menu);
        frame.dispatchMouseDown(CPoint(30, 28), kLButton);
        // Both routes pick "B" at index 1: Down moves the highlight from 0 to 1 before Return, and
        // without a separator the second row covers 56 to 74, which holds y 60.
        if (byKey) {
            VstKeyCode down{0, VKEY_DOWN, 0};
            VstKeyCode enter{0, VKEY_RETURN, 0};
            frame.dispatchKeyDown(down);
            frame.dispatchKeyDown(enter);
        } else {
            clock.advance(1000);
            frame.dispatchMouseDown(CPoint(30, 60), kLButton); // "B"
        }
        EXPECT_EQ(frame.getNbViews(), 0) << byKey;
        EXPECT_EQ(switcher.calls, (Calls{"begin 503", "value 503 1.000", "end 503"})) << byKey;
    }
}

} // namespace
