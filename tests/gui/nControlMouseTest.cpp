#include "gui/nControlMouse.h"

#include "platform/kit/PointerService.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Records every call the mixin makes and plays a pointer that the test can move.
class RecordingPointer : public PointerService {
public:
    enum class Call { GetPosition, SetPosition, Hide, Show };

    bool getPosition(CPoint& where) override {
        calls.push_back(Call::GetPosition);
        if (!readable) return false;
        where = position;
        return true;
    }
    void setPosition(const CPoint& where) override {
        calls.push_back(Call::SetPosition);
        position = where;
    }
    void showPointer(bool show) override { calls.push_back(show ? Call::Show : Call::Hide); }

    int count(Call c) const {
        int n = 0;
        for (Call k : calls) n += k == c ? 1 : 0;
        return n;
    }

    std::vector<Call> calls;
    CPoint position{100, 200};
    bool readable = true;
};

class nControlMouseTest : public ::testing::Test {
protected:
    void SetUp() override { setPointerService(&pointer); }
    void TearDown() override { setPointerService(nullptr); }
    RecordingPointer pointer;
};

using Call = RecordingPointer::Call;

} // namespace

TEST_F(nControlMouseTest, SecondHideDoesNothingAndTheShowRestoresTheFirstPosition) {
    nControlMouse mouse;
    mouse.showMouse(false, true);
    pointer.position = CPoint(5, 7); // the drag moves the hidden pointer
    mouse.showMouse(false, true);
    EXPECT_TRUE(mouse.isMouseHidden());
    mouse.showMouse(true, true);
    mouse.showMouse(true, true);
    EXPECT_EQ(pointer.calls,
              (std::vector<Call>{Call::GetPosition, Call::Hide, Call::SetPosition, Call::Show}));
    EXPECT_EQ(pointer.position, CPoint(100, 200));
    EXPECT_FALSE(mouse.isMouseHidden());
}

TEST_F(nControlMouseTest, WithoutRestoreThePointerStaysWhereItIs) {
    nControlMouse mouse;
    mouse.showMouse(false, false);
    pointer.position = CPoint(5, 7);
    mouse.showMouse(true, false);
    EXPECT_EQ(pointer.calls, (std::vector<Call>{Call::Hide, Call::Show}));
    EXPECT_EQ(pointer.position, CPoint(5, 7));
}

TEST_F(nControlMouseTest, DisabledDoesNothingAtAll) {
    nControlMouse mouse;
    mouse.setHideMouse(false);
    EXPECT_FALSE(mouse.isHideMouse());
    const bool shows[] = {false, true, false, true};
    for (bool show : shows) mouse.showMouse(show, true);
    EXPECT_TRUE(pointer.calls.empty());
    EXPECT_FALSE(mouse.isMouseHidden());
}

TEST_F(nControlMouseTest, DisablingWhileHiddenKeepsItHiddenUntilEnabledAndShown) {
    nControlMouse mouse;
    mouse.showMouse(false, false);
    mouse.setHideMouse(false);
    mouse.showMouse(true, false);
    EXPECT_EQ(pointer.count(Call::Show), 0);
    mouse.setHideMouse(true);
    mouse.showMouse(true, false);
    EXPECT_EQ(pointer.count(Call::Hide), 1);
    EXPECT_EQ(pointer.count(Call::Show), 1);
}

TEST_F(nControlMouseTest, AnUnreadablePositionIsNotRestored) {
    pointer.readable = false;
    nControlMouse mouse;
    mouse.showMouse(false, true);
    pointer.position = CPoint(5, 7);
    mouse.showMouse(true, true);
    EXPECT_EQ(pointer.count(Call::SetPosition), 0);
    EXPECT_EQ(pointer.position, CPoint(5, 7));
    EXPECT_EQ(pointer.count(Call::Hide), pointer.count(Call::Show));
}

TEST_F(nControlMouseTest, DestroyedWhileHiddenShowsThePointerAgain) {
    auto mouse = std::make_unique<nControlMouse>();
    mouse->showMouse(false, true);
    mouse.reset();
    EXPECT_EQ(pointer.count(Call::Hide), 1);
    EXPECT_EQ(pointer.count(Call::Show), 1);

    auto shown = std::make_unique<nControlMouse>();
    shown->showMouse(false, false);
    shown->showMouse(true, false);
    shown.reset();
    EXPECT_EQ(pointer.count(Call::Hide), 2);
    EXPECT_EQ(pointer.count(Call::Show), 2);
}

TEST_F(nControlMouseTest, ACopyStartsShownSoHidesAndShowsStayBalanced) {
    auto original = std::make_unique<nControlMouse>();
    original->setHideMouse(true);
    original->showMouse(false, true);
    auto copy = std::make_unique<nControlMouse>(*original);
    EXPECT_FALSE(copy->isMouseHidden());
    EXPECT_TRUE(copy->isHideMouse());
    copy->showMouse(true, true); // shown already: nothing
    EXPECT_EQ(pointer.count(Call::Show), 0);
    original.reset();
    copy.reset();
    EXPECT_EQ(pointer.count(Call::Hide), 1);
    EXPECT_EQ(pointer.count(Call::Show), 1);
}
