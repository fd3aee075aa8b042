#include "tests/gui/VGEditorTestSupport.h"

#include "platform/kit/CTextEdit.h"
#include "platform/kit/KitKeyCodes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vgtest;

namespace {

// One kit control of each kind that opens an edit gesture, built from a layout into a toolkit
// container at (20, 20); each lies over (10, 10, 60, 30) of it, so (35, 35) of the frame is
// inside.
struct GestureCase {
    const char* name;
    const char* element;
    // Brings the control into the middle of its gesture after the press.
    void (*midway)(VGEditor& editor);
    // Ends the gesture the ordinary way.
    void (*finish)(VGEditor& editor);
    // The gesture opens at the press (a kick button brackets its two values at the release).
    bool opensOnPress = true;
};

void press(VGEditor& e, CCoord x, CCoord y) {
    e.getFrame()->dispatchMouseDown(CPoint(x, y), kLButton);
}
void release(VGEditor& e, CCoord x, CCoord y) {
    e.getFrame()->dispatchMouseUp(CPoint(x, y), kLButton);
}
void move(VGEditor& e, CCoord x, CCoord y) {
    e.getFrame()->dispatchMouseMoved(CPoint(x, y), kLButton);
}
void key(VGEditor& e, unsigned char virt, char character = 0) {
    VstKeyCode code{character, virt, 0};
    e.onKeyDown(code);
}
void releaseInside(VGEditor& e) {
    release(e, 35, 35);
}

const GestureCase kCases[] = {
    {"knob", "CKnob tag=kGain", [](VGEditor& e) { move(e, 35, 25); }, releaseInside},
    {"slider", "CHorizontalSlider2 tag=kGain rangehandle=50", [](VGEditor& e) { move(e, 45, 35); },
     releaseInside},
    {"movie button", "CMovieButton tag=kGain", [](VGEditor& e) { move(e, 135, 35); },
     releaseInside},
    {"kick button", "CKickButton tag=kGain", [](VGEditor&) {}, releaseInside, false},
    {"text edit", "CTextEdit tag=kGain txt=0",
     [](VGEditor& e) {
         release(e, 35, 35);
         key(e, 0, '1');
     },
     [](VGEditor& e) { key(e, VKEY_RETURN); }},
    {"text edit left by a click elsewhere", "CTextEdit tag=kGain txt=0",
     [](VGEditor& e) {
         release(e, 35, 35);
         key(e, 0, '1');
     },
     [](VGEditor& e) {
         press(e, 300, 300);
         release(e, 300, 300);
     }},
};

enum class Ending { Ordinary, Close, PageSwitch, Destroy };

// Every begin has its end, in order, with the same tag, and nothing is left open.
void expectBalanced(const RecordingEffect& effect) {
    int open = 0;
    for (const std::string& call : effect.calls) {
        if (call.rfind("begin ", 0) == 0) {
            EXPECT_EQ(open, 0) << "a second begin inside a gesture";
            ++open;
        } else if (call.rfind("end ", 0) == 0) {
            EXPECT_EQ(open, 1) << "an end without its begin";
            --open;
        }
    }
    EXPECT_EQ(open, 0);
    EXPECT_EQ(effect.depth, 0);
}

int countPrefix(const std::vector<std::string>& calls, const std::string& prefix) {
    int n = 0;
    for (const std::string& call : calls) n += call.rfind(prefix, 0) == 0;
    return n;
}

} // namespace

TEST(VGEditorGestures, TheEffectSeesEveryGestureOfABuiltControlClosedOnce) {
    const Ending endings[] = {Ending::Ordinary, Ending::Close, Ending::PageSwitch, Ending::Destroy};
    const char* endingNames[] = {"ordinary", "editor closed", "page switch", "editor destroyed"};
    for (const GestureCase& c : kCases) {
        for (const Ending ending : endings) {
            SCOPED_TRACE(std::string(c.name) + ", " + endingNames[static_cast<int>(ending)]);
            OpenTestEditor open(
                std::string("<ui><CGViewContainer x=20 y=20 width=200 height=100><") + c.element +
                " x=10 y=10 width=50 height=20 /></CGViewContainer></ui>");
            TestEditor* editor = open.editor;
            RecordingEffect& effect = open.effect;
            ASSERT_EQ(editor->getControlCount(), 1);
            press(*editor, 35, 35);
            c.midway(*editor);
            EXPECT_EQ(countPrefix(effect.calls, "begin 1"), c.opensOnPress ? 1 : 0);
            switch (ending) {
            case Ending::Ordinary:
                c.finish(*editor);
                break;
            case Ending::Close:
                editor->close();
                break;
            case Ending::PageSwitch:
                editor->removeAllViews();
                break;
            case Ending::Destroy:
                effect.setEditor(nullptr);
                break;
            }
            expectBalanced(effect);
            const int gestures = (c.opensOnPress || ending == Ending::Ordinary) ? 1 : 0;
            EXPECT_EQ(countPrefix(effect.calls, "begin 1"), gestures);
            EXPECT_EQ(countPrefix(effect.calls, "end 1"), gestures);
        }
    }
}

TEST(VGEditorGestures, AKickSendsOneThenZeroInsideOneGesture) {
    OpenTestEditor open("<ui><CKickButton x=10 y=10 width=50 height=20 tag=kGain /></ui>");
    TestEditor* editor = open.editor;
    RecordingEffect& effect = open.effect;
    press(*editor, 20, 20);
    release(*editor, 20, 20);
    EXPECT_EQ(effect.calls, (std::vector<std::string>{"begin 1", "automate 1 1.000000",
                                                      "automate 1 0.000000", "end 1"}));
    effect.calls.clear();
    press(*editor, 20, 20);
    release(*editor, 200, 200); // released outside: nothing
    EXPECT_TRUE(effect.calls.empty());
}

TEST(VGEditorGestures, AnEntryCancelledWithEscapeChangesNothing) {
    OpenTestEditor open("<ui><CTextEdit x=10 y=10 width=50 height=20 tag=kGain txt=0.5 /></ui>");
    TestEditor* editor = open.editor;
    RecordingEffect& effect = open.effect;
    press(*editor, 20, 20);
    release(*editor, 20, 20);
    key(*editor, 0, '9');
    key(*editor, VKEY_ESCAPE);
    expectBalanced(effect);
    EXPECT_EQ(countPrefix(effect.calls, "automate"), 0);
    EXPECT_STREQ(dynamic_cast<CTextEdit*>(editor->getControl(0))->getText(), "0.5");
    EXPECT_FLOAT_EQ(effect.values[1], 0.0f);
}
