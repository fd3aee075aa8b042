#include "gui/nControlMouse.h"

#include "tests/support/RecordingPointerService.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A pointer whose position cannot be read (a backend without a pointer query).
class UnreadablePointer : public RecordingPointerService {
public:
    bool getPosition(CPoint&) override { return false; }
};

} // namespace

TEST(nControlMouse, SecondHideDoesNothingAndTheShowRestoresTheFirstPosition) {
    RecordingPointerService pointer;
    pointer.position = CPoint(100, 200);
    nControlMouse mouse;
    mouse.showMouse(false, true);
    pointer.position = CPoint(5, 7); // the drag moves the hidden pointer
    mouse.showMouse(false, true);
    EXPECT_TRUE(mouse.isMouseHidden());
    mouse.showMouse(true, true);
    mouse.showMouse(true, true);
    EXPECT_EQ(pointer.hides, 1);
    EXPECT_EQ(pointer.shows, 1);
    EXPECT_EQ(pointer.moves, std::vector<CPoint>{CPoint(100, 200)});
    EXPECT_EQ(pointer.position, CPoint(100, 200));
    EXPECT_FALSE(mouse.isMouseHidden());
}

TEST(nControlMouse, WithoutRestoreThePointerStaysWhereItIs) {
    RecordingPointerService pointer;
    nControlMouse mouse;
    mouse.showMouse(false, false);
    pointer.position = CPoint(5, 7);
    mouse.showMouse(true, false);
    EXPECT_EQ(pointer.hides, 1);
    EXPECT_EQ(pointer.shows, 1);
    EXPECT_TRUE(pointer.moves.empty());
    EXPECT_EQ(pointer.position, CPoint(5, 7));
}

TEST(nControlMouse, DisabledDoesNothingAtAll) {
    RecordingPointerService pointer;
    pointer.position = CPoint(3, 4);
    nControlMouse mouse;
    mouse.setHideMouse(false);
    EXPECT_FALSE(mouse.isHideMouse());
    for (bool show : {false, true, false, true}) mouse.showMouse(show, true);
    EXPECT_EQ(pointer.hides, 0);
    EXPECT_EQ(pointer.shows, 0);
    EXPECT_TRUE(pointer.moves.empty());
    EXPECT_FALSE(mouse.isMouseHidden());
}

TEST(nControlMouse, DisablingWhileHiddenKeepsItHiddenUntilEnabledAndShown) {
    RecordingPointerService pointer;
    nControlMouse mouse;
    mouse.showMouse(false, false);
    mouse.setHideMouse(false);
    mouse.showMouse(true, false);
    EXPECT_EQ(pointer.shows, 0);
    mouse.setHideMouse(true);
    mouse.showMouse(true, false);
    EXPECT_EQ(pointer.hides, 1);
    EXPECT_EQ(pointer.shows, 1);
}

TEST(nControlMouse, AnUnreadablePositionIsNotRestored) {
    UnreadablePointer pointer;
    pointer.position = CPoint(5, 7);
    nControlMouse mouse;
    mouse.showMouse(false, true);
    mouse.showMouse(true, true);
    EXPECT_TRUE(pointer.moves.empty());
    EXPECT_EQ(pointer.position, CPoint(5, 7));
    EXPECT_EQ(pointer.hides, 1);
    EXPECT_EQ(pointer.shows, 1);
}

TEST(nControlMouse, DestroyedWhileHiddenShowsThePointerAgain) {
    RecordingPointerService pointer;
    auto mouse = std::make_unique<nControlMouse>();
    mouse->showMouse(false, true);
    mouse.reset();
    EXPECT_EQ(pointer.hides, 1);
    EXPECT_EQ(pointer.shows, 1);

    auto shown = std::make_unique<nControlMouse>();
    shown->showMouse(false, false);
    shown->showMouse(true, false);
    shown.reset();
    EXPECT_EQ(pointer.hides, 2);
    EXPECT_EQ(pointer.shows, 2);
}

TEST(nControlMouse, ACopyStartsShownSoHidesAndShowsStayBalanced) {
    RecordingPointerService pointer;
    auto original = std::make_unique<nControlMouse>();
    original->showMouse(false, true);
    auto copy = std::make_unique<nControlMouse>(*original);
    EXPECT_FALSE(copy->isMouseHidden());
    EXPECT_TRUE(copy->isHideMouse());
    copy->showMouse(true, true); // shown already: nothing
    EXPECT_EQ(pointer.shows, 0);
    original.reset();
    copy.reset();
    EXPECT_EQ(pointer.hides, 1);
    EXPECT_EQ(pointer.shows, 1);
}
