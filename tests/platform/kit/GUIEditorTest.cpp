/*
 * Runs a small editor with a real frame against an effect that records edit calls. Opening makes
 * the frame and closing deletes it, so tests add views only between the two. Edit brackets travel
 * from a control through the frame and the editor to the effect, while idle and wheel calls go the
 * other way, from the editor through the frame to the view. The last test changes process-wide
 * settings and puts them back.
 */
#include "platform/kit/AEffGUIEditor.h"
#include "platform/kit/CControl.h"
#include "platform/kit/CFrame.h"
#include "platform/kit/KitGlobals.h"
#include "platform/vst2/AudioEffectX.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Keeps the edit calls in order as text, for example "begin 23". The index is written down without
// a check against the effect's parameter count.
class RecordingEffect : public AudioEffectX {
public:
    RecordingEffect() : AudioEffectX(nullptr, 1, 4) {}
    bool beginEdit(std::int32_t index) override {
        calls.push_back("begin " + std::to_string(index));
        return true;
    }
    bool endEdit(std::int32_t index) override {
        calls.push_back("end " + std::to_string(index));
        return true;
    }
    Calls calls;
};

// An editor that builds a 120 x 80 frame on open, as a product editor does.
class TestEditor : public AEffGUIEditor {
public:
    // ERect lists top, left, bottom, right, so 80 is the height and 120 the width.
    explicit TestEditor(AudioEffect* owner) : AEffGUIEditor(owner) { rect = ERect{0, 0, 80, 120}; }
    bool open(void* parent) override {
        AEffGUIEditor::open(parent);
        // Passing this as the frame's editor is what lets edit calls from the frame reach the
        // effect.
        frame = new CFrame(CRect(0, 0, rect.right, rect.bottom), nullptr, this);
        return true;
    }
    void close() override {
        delete frame;
        // A null frame is how getFrame shows that the editor is closed, so the pointer must not be
        // left at the deleted frame.
        frame = nullptr;
        AEffGUIEditor::close();
    }
};

// A view that asks the editor for an idle while it draws.
class IdleAsking : public CControl {
public:
    IdleAsking(const CRect& rect, AEffGUIEditor& owner) : CControl(rect), editor(owner) {}
    void draw(CDrawContext*) override {
        ++draws;
        // Called while the view is still dirty. An idle that ran again from here would draw the
        // view again and recurse; the editor has to ignore it.
        editor.idle();
        setDirty(false);
    }
    bool onWheel(const CPoint& where, const float& distance, const CButtonState& buttons) override {
        // to_string writes the float distance with six decimals, hence "-2.000000" in the wheel
        // test.
        wheel.push_back(std::to_string(where.x) + "," + std::to_string(where.y) + " " +
                        std::to_string(distance) + " b=" + std::to_string(buttons));
        return true;
    }
    AEffGUIEditor& editor;
    int draws = 0;
    std::vector<std::string> wheel;
};

TEST(AEffGUIEditor, RegistersWithItsEffectAndHandsOutItsRectangle) {
    RecordingEffect effect;
    auto* editor = new TestEditor(&effect);
    EXPECT_EQ(effect.getEditor(), editor);
    EXPECT_EQ(effect.getAeffect()->flags & effFlagsHasEditor, effFlagsHasEditor);
    ERect* rect = nullptr;
    // Asked before open, because a VST 2 host needs the size to make the window that it passes to
    // open.
    EXPECT_TRUE(editor->getRect(&rect));
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right, 120);
    EXPECT_EQ(rect->bottom, 80);
    EXPECT_EQ(editor->getEffect(), &effect);
    EXPECT_FALSE(editor->isOpen());
    int window = 0;
    EXPECT_TRUE(editor->open(&window));
    EXPECT_TRUE(editor->isOpen());
    ASSERT_NE(editor->getFrame(), nullptr);
    EXPECT_EQ(editor->getFrame()->getViewSize(), CRect(0, 0, 120, 80));
    editor->close();
    EXPECT_EQ(editor->getFrame(), nullptr);
}

TEST(AEffGUIEditor, IdleRunsTheFramesIdleButNotFromInsideOne) {
    RecordingEffect effect;
    auto* editor = new TestEditor(&effect);
    editor->idle(); // no frame: nothing
    editor->open(nullptr);
    auto* view = new IdleAsking(CRect(0, 0, 10, 10), *editor);
    editor->getFrame()->addView(view);
    editor->idle();
    EXPECT_EQ(view->draws, 1);
    // The first draw cleared the dirty flag, so it is set again. The second draw also shows that
    // the block on nested idles was lifted when the first idle ended.
    view->setDirty();
    editor->doIdleStuff();
    EXPECT_EQ(view->draws, 2);
    editor->close();
}

TEST(AEffGUIEditor, EditBracketsOfAControlReachTheEffect) {
    RecordingEffect effect;
    auto* editor = new TestEditor(&effect);
    editor->open(nullptr);
    // The control has no listener, so its brackets can reach the effect only by way of the frame's
    // editor; its tag 23 arrives as the index.
    auto* control = new CControl(CRect(0, 0, 10, 10), nullptr, 23);
    editor->getFrame()->addView(control);
    control->beginEdit();
    control->endEdit();
    editor->getFrame()->beginEdit(5);
    editor->getFrame()->endEdit(5);
    EXPECT_EQ(effect.calls, (Calls{"begin 23", "end 23", "begin 5", "end 5"}));
    editor->close();
}

TEST(AEffGUIEditor, TheWheelTurnsAtThePointersLastPlace) {
    RecordingEffect effect;
    auto* editor = new TestEditor(&effect);
    // Without a frame there is no view to ask, so the wheel is not taken.
    EXPECT_FALSE(editor->onWheel(1.0f));
    editor->open(nullptr);
    auto* view = new IdleAsking(CRect(10, 10, 30, 30), *editor);
    editor->getFrame()->addView(view);
    // onWheel is given only a distance. The place 15,20 and the Shift flag, logged as b=16, come
    // from this move.
    editor->getFrame()->dispatchMouseMoved(CPoint(15, 20), kShift);
    EXPECT_TRUE(editor->onWheel(-2.0f));
    // Inside the 120 x 80 frame but outside the view, so the next wheel finds no taker and the log
    // keeps one entry.
    editor->getFrame()->dispatchMouseMoved(CPoint(100, 70), 0);
    EXPECT_FALSE(editor->onWheel(1.0f));
    EXPECT_EQ(view->wheel, (std::vector<std::string>{"15,20 -2.000000 b=16"}));
    editor->close();
}

TEST(AEffGUIEditor, KnobModeAndTheWheelHookSwitchAreProcessWide) {
    RecordingEffect effect;
    auto* first = new TestEditor(&effect);
    EXPECT_TRUE(first->setKnobMode(2));
    EXPECT_EQ(first->getKnobMode(), 2);
    // The mode outlives this editor, so it is set back for tests that run later in the same
    // process.
    first->setKnobMode(0);
    EXPECT_EQ(first->getKnobMode(), 0);

    EXPECT_TRUE(kitWheelHookEnabled()); // on at load
    setKitWheelHookEnabled(false);
    EXPECT_FALSE(kitWheelHookEnabled());
    setKitWheelHookEnabled(true);
    int module = 0;
    setKitInstanceHandle(&module);
    EXPECT_EQ(kitInstanceHandle(), &module);
    // The handle points at a local variable and must not outlast it.
    setKitInstanceHandle(nullptr);
}

} // namespace
