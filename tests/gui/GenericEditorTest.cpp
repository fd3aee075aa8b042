/*
 * Opens the fallback window headless on a real plug-in and drives it the way a user would, with
 * presses sent through the frame and keys through the editor. RecordingHost stands in for the host
 * and logs the begin, automate and end calls, so tests can compare whole gestures as short
 * strings. GenericEditor additionally logs each text handed over for conversion. The fixture opens
 * the window before a test and closes it before the plug-in goes away. The tests then check
 * layout, text entry and its undo steps, highlights and the final picture.
 */
#include "gui/CLineDial.h"
#include "gui/CParamName.h"
#include "gui/CText.h"
#include "gui/VGEditor.h"
#include "platform/kit/CFrame.h"
#include "platform/kit/KitKeyCodes.h"
#include "platform/vst2/AEffect.h"
#include "plugin/GlobalPrefs.h"
#include "plugin/ParamIds.h"
#include "plugin/Plug.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The fallback window of the real plug-in: its 53 parameters laid out in rows of twelve, the
// value texts typed into through the editor's key path, the edit gestures a recording host sees,
// the undo stack, highlights by tag, and the whole window against a golden image.

namespace {

constexpr std::int32_t kGlyphStrip = 101;
constexpr int kParams = 53;

// The host side: every edit bracket and automated value the plug-in sends, in order.
struct RecordingHost {
    struct Call {
        std::int32_t opcode;
        std::int32_t index;
        float value;
    };
    static std::intptr_t callback(AEffect* effect, std::int32_t opcode, std::int32_t index,
                                  std::intptr_t /*value*/, void* /*ptr*/, float opt) {
        // The host is found through the effect's user pointer, which HostedPlug sets after the
        // Plug constructor has run. A null effect or a null user pointer is answered with 0 and
        // not recorded.
        auto* host = effect ? static_cast<RecordingHost*>(effect->user) : nullptr;
        if (!host) return 0;
        if (opcode == audioMasterBeginEdit || opcode == audioMasterEndEdit ||
            opcode == audioMasterAutomate) {
            host->calls.push_back({opcode, index, opt});
            return 1;
        }
        return 0;
    }
    int count(std::int32_t opcode) const {
        int n = 0;
        for (const Call& c : calls) n += c.opcode == opcode;
        return n;
    }
    // "b1 a1 e1": brackets and automation of one parameter in order.
    std::string trace() const {
        std::string out;
        for (const Call& c : calls) {
            if (!out.empty()) out += ' ';
            // Everything that is neither begin nor end prints as 'a', which holds because callback
            // stores no opcode other than those three.
            out += c.opcode == audioMasterBeginEdit ? 'b'
                   : c.opcode == audioMasterEndEdit ? 'e'
                                                    : 'a';
            out += std::to_string(c.index);
        }
        return out;
    }
    std::vector<Call> calls;
};

class HostedPlug : public Plug {
public:
    explicit HostedPlug(RecordingHost* host) : Plug(&RecordingHost::callback) {
        cEffect.user = host;
    }
};

// Records what the value texts hand to the conversion a product editor may replace.
class GenericEditor : public VGEditor {
public:
    using VGEditor::VGEditor;
    // Logs first and then passes the call on, so the parameter still changes. Tag 3 with "0.25" is
    // logged as "3 0.25", and the alternative conversion adds " alt".
    void textToParameter(std::int32_t tag, const char* text, bool alternative) override {
        converted.push_back(std::to_string(tag) + " " + text + (alternative ? " alt" : ""));
        VGEditor::textToParameter(tag, text, alternative);
    }
    std::vector<std::string> converted;
};

class FallbackWindow : public ::testing::Test {
protected:
    // Members are initialised before this body runs, so the temporary home already exists when the
    // preferences load. The log is cleared last, which keeps calls made while opening out of the
    // traces.
    FallbackWindow() {
        globalPrefs().load();
        plug = std::make_unique<HostedPlug>(&host);
        editor = new GenericEditor(plug.get()); // the plug-in owns and deletes it
        editor->openGeneric(nullptr, kGlyphStrip);
        frame = editor->getFrame();
        host.calls.clear();
    }
    // The window has to close while the plug-in still exists, because resetting the plug-in
    // deletes the editor. A test may have closed it already, so close() is also called a second
    // time here.
    ~FallbackWindow() override {
        editor->close();
        plug.reset();
    }

    // Controls are stored in threes, name, dial, text: parameter 14 has the indices 42, 43 and 44.
    // The casts give null when a control of another kind sits at the index.
    CParamName* nameOf(int i) { return dynamic_cast<CParamName*>(editor->getControl(3 * i)); }
    CLineDial* dialOf(int i) { return dynamic_cast<CLineDial*>(editor->getControl(3 * i + 1)); }
    CText* textOf(int i) { return dynamic_cast<CText*>(editor->getControl(3 * i + 2)); }
    std::string display(int i) {
        char text[256] = {};
        plug->getParameterDisplay(i, text);
        return text;
    }

    // Goes through the frame and not straight to a control, so that the frame's focus handling
    // takes part in the press.
    void press(CPoint where, CButtonState button = kLButton) {
        frame->dispatchMouseDown(where, button);
        frame->dispatchMouseUp(where, button);
    }
    void pressText(int i) {
        const CRect r = textOf(i)->getViewSize();
        // (20, 5) from the corner is the middle of the 40 × 10 box.
        press(CPoint(r.left + 20, r.top + 5));
    }
    bool key(unsigned char virt, std::int32_t character = 0) {
        VstKeyCode code{character, virt, 0};
        return editor->onKeyDown(code);
    }
    // Replaces whatever the box holds with `typed`.
    void type(const char* typed) {
        // End puts the caret behind the last character so that Backspace can reach the whole text.
        // The 64 presses are more than the short values need, and the surplus ones act on an empty
        // box.
        key(VKEY_END);
        for (int i = 0; i < 64; ++i) key(VKEY_BACK);
        for (const char* c = typed; *c; ++c) key(0, *c);
    }

    TempHome home;
    // Declared before plug and therefore destroyed after it, since the plug-in's callback writes
    // into this object.
    RecordingHost host;
    std::unique_ptr<HostedPlug> plug;
    GenericEditor* editor = nullptr;
    CFrame* frame = nullptr;
};

// The parameter whose value texts the entry tests type into: a continuous band gain.
constexpr int kTyped = kBand1Gain;

} // namespace

TEST_F(FallbackWindow, FiftyThreeColumnsInRowsOfTwelve) {
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(plug->getNumParams(), kParams);
    ASSERT_EQ(editor->getControlCount(), 3 * kParams);
    for (int i = 0; i < kParams; ++i) {
        SCOPED_TRACE("parameter " + std::to_string(i));
        ASSERT_NE(nameOf(i), nullptr);
        ASSERT_NE(dialOf(i), nullptr);
        ASSERT_NE(textOf(i), nullptr);
        // Parameter 52 is in column 52 % 12 = 4 and row 52 / 12 = 4, so left is 210 and down is
        // 400. Its text box then starts at (210, 470).
        const CCoord left = 10 + 50 * (i % 12), down = 100 * (i / 12);
        EXPECT_EQ(nameOf(i)->getViewSize(), CRect(left, 10 + down, left + 40, 20 + down));
        EXPECT_EQ(dialOf(i)->getViewSize(), CRect(left, 20 + down, left + 40, 60 + down));
        EXPECT_EQ(textOf(i)->getViewSize(), CRect(left, 70 + down, left + 40, 80 + down));
        // The three controls of a column share the parameter's index as their tag, which is how a
        // highlight by tag reaches all of them.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(editor->getControlTag(3 * i + k), i);
        EXPECT_EQ(dialOf(i)->getValue(), plug->getParameter(i));
        EXPECT_EQ(dialOf(i)->getDefaultValue(), plug->getParameter(i));
        EXPECT_EQ(textOf(i)->getValue(), plug->getParameter(i));
        EXPECT_EQ(textOf(i)->getText(), display(i));
        char name[256] = {};
        plug->getParameterName(i, name);
        EXPECT_STREQ(nameOf(i)->getName(), name);
        EXPECT_TRUE(textOf(i)->getWantsFocus());
    }
    // The rows hold 12, 12, 12, 12 and 5 columns.
    EXPECT_EQ(nameOf(12)->getViewSize(), CRect(10, 110, 50, 120));
    EXPECT_EQ(textOf(52)->getViewSize(), CRect(210, 470, 250, 480));
    EXPECT_EQ(editor->getKnobMode(), 2);
}

TEST_F(FallbackWindow, ReturnCommitsTheTypedValueInsideOneGesture) {
    // Counts are compared with this starting value, so the test doesn't depend on what opening the
    // window put on the stack.
    const int undoBefore = plug->getUndoCount();
    const float before = plug->getParameter(kTyped);
    pressText(kTyped);
    ASSERT_TRUE(textOf(kTyped)->isEntryOpen());
    EXPECT_EQ(frame->getFocusView(), textOf(kTyped));
    type("0.25");
    EXPECT_EQ(textOf(kTyped)->getEntryText(), "0.25");
    EXPECT_TRUE(key(VKEY_RETURN));

    EXPECT_FALSE(textOf(kTyped)->isEntryOpen());
    EXPECT_EQ(frame->getFocusView(), nullptr);
    // Comparing the whole vector proves that the text was converted exactly once and without the
    // alternative flag.
    EXPECT_EQ(editor->converted, std::vector<std::string>{std::to_string(kTyped) + " 0.25"});
    EXPECT_FLOAT_EQ(plug->getParameter(kTyped), 0.25f);
    // The dial was not touched, so its new value shows that the change came back from the plug-in
    // to the other control of the column.
    EXPECT_FLOAT_EQ(dialOf(kTyped)->getValue(), 0.25f);
    EXPECT_EQ(textOf(kTyped)->getText(), display(kTyped));
    // One gesture around the change (the listener's report repeats the value inside it).
    const std::string k = std::to_string(kTyped);
    EXPECT_EQ(host.trace(), "b" + k + " a" + k + " a" + k + " e" + k);
    // One undo step, back to the value before the entry.
    ASSERT_EQ(plug->getUndoCount(), undoBefore + 1);
    plug->undo();
    EXPECT_FLOAT_EQ(plug->getParameter(kTyped), before);
}

TEST_F(FallbackWindow, EscapeAndFocusLossRestoreTheDisplayTextAndLeaveTheUndoStack) {
    struct Case {
        const char* name;
        bool escape; // otherwise a press on the empty window takes the focus away
    };
    // Both endings run in the same window, so the second also relies on the first having left the
    // value and the text as they were.
    for (const Case c : {Case{"escape", true}, Case{"focus loss", false}}) {
        SCOPED_TRACE(c.name);
        host.calls.clear();
        const int undoBefore = plug->getUndoCount();
        const float before = plug->getParameter(kTyped);
        const std::string shown = textOf(kTyped)->getText();
        pressText(kTyped);
        type("0.9");
        // The press at (700, 600) lies beyond the controls, which end at x = 600 and y = 480, so
        // it hits none of them.
        if (c.escape)
            EXPECT_TRUE(key(VKEY_ESCAPE));
        else
            press(CPoint(700, 600));
        EXPECT_FALSE(textOf(kTyped)->isEntryOpen());
        EXPECT_EQ(textOf(kTyped)->getText(), shown);
        EXPECT_EQ(plug->getParameter(kTyped), before);
        EXPECT_EQ(host.count(audioMasterAutomate), 0);
        EXPECT_TRUE(editor->converted.empty());
        // The press that opened the entry began a gesture. Even an abandoned entry has to end it,
        // with no automation in between.
        EXPECT_EQ(host.count(audioMasterBeginEdit), 1);
        EXPECT_EQ(host.count(audioMasterEndEdit), 1);
        EXPECT_EQ(plug->getUndoCount(), undoBefore);
    }
}

TEST_F(FallbackWindow, EveryEntryOpenedIsClosedOnceHoweverItEnds) {
    // An entry left by pressing another value text, and one still open when the window closes.
    pressText(3);
    type("0.4");
    // Pressing the next text takes the focus from the first, whose gesture must end before the new
    // one begins: e3 comes before b4 in the trace.
    pressText(4);
    EXPECT_FALSE(textOf(3)->isEntryOpen());
    EXPECT_TRUE(textOf(4)->isEntryOpen());
    type("0.6");
    // Closing with entry 4 still open must send its end call while the plug-in can still reach the
    // host.
    editor->close();
    EXPECT_EQ(host.trace(), "b3 e3 b4 e4");
    EXPECT_EQ(plug->getParameter(3), plug->getParameter(3)); // no NaN written
}

TEST_F(FallbackWindow, AnEntryTakenOutOfTheWindowClosesItsGestureWhileTheEditorHearsIt) {
    const int undoBefore = plug->getUndoCount();
    pressText(5);
    type("0.7");
    // Removing the views ends the open entry, and the editor must still be able to pass that on,
    // which e5 in the trace shows. The controls are gone afterwards, so the test asks the editor
    // for the count and doesn't touch them again.
    editor->removeAllViews();
    EXPECT_EQ(host.trace(), "b5 e5");
    EXPECT_EQ(plug->getUndoCount(), undoBefore);
    EXPECT_EQ(editor->getControlCount(), 0);
}

TEST_F(FallbackWindow, PressesThatAreNotHandled) {
    CText* text = textOf(kTyped);
    CPoint where(text->getViewSize().left + 5, text->getViewSize().top + 5);
    // Calls the control directly to see its return value, which a press through the frame would
    // not show. The right button neither opens an entry nor begins a gesture.
    EXPECT_EQ(text->onMouseDown(where, kRButton), kMouseEventNotHandled);
    EXPECT_FALSE(text->isEntryOpen());
    EXPECT_EQ(text->onMouseDown(where, kLButton), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    EXPECT_TRUE(text->isEntryOpen());
    // With the entry already open a second press is declined, and the count below stays at 1
    // because no second gesture begins.
    EXPECT_EQ(text->onMouseDown(where, kLButton), kMouseEventNotHandled);
    EXPECT_EQ(host.count(audioMasterBeginEdit), 1);
    EXPECT_TRUE(key(VKEY_ESCAPE));
    EXPECT_EQ(host.count(audioMasterEndEdit), 1);
    // A focus loss with no entry open commits nothing, even after an entry ended with Return.
    pressText(kTyped);
    type("0.3");
    key(VKEY_RETURN);
    host.calls.clear();
    // Return has already committed and closed the entry, so this extra focus loss must not send
    // another end call or repeat the value.
    text->looseFocus();
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(FallbackWindow, AHighlightOutlinesTheNameTheDialAndTheValueText) {
    editor->setHighlight(14, true, 0);
    for (int i = 0; i < kParams; ++i) {
        const bool lit = i == 14;
        EXPECT_EQ(nameOf(i)->isHighlighted(), lit) << i;
        EXPECT_EQ(dialOf(i)->isHighlighted(), lit) << i;
        EXPECT_EQ(textOf(i)->isHighlighted(), lit) << i;
    }
    // Paints the window, which has to happen before the back buffer shows the new highlight.
    frame->idle();
    const std::uint8_t* buffer = frame->getBackBuffer();
    const std::int32_t stride = frame->getBackBufferStride();
    // Bytes run blue, green, red, so full red reads 0, 0, 255. The rows are found by the buffer's
    // own stride and not by its width.
    auto red = [&](CCoord x, CCoord y) {
        const std::uint8_t* p = buffer + static_cast<std::ptrdiff_t>(y) * stride + 4 * x;
        return p[0] == 0 && p[1] == 0 && p[2] == 255;
    };
    for (CView* v : {static_cast<CView*>(nameOf(14)), static_cast<CView*>(dialOf(14)),
                     static_cast<CView*>(textOf(14))}) {
        const CRect r = v->getViewSize();
        EXPECT_TRUE(red(r.left, r.top));
        // The outline's last pixel is two in from the right and bottom edges: the name of
        // parameter 14 spans (110, 110) to (150, 120), so its corner is at (148, 118) and (149,
        // 119) stays free of red.
        EXPECT_TRUE(red(r.right - 2, r.bottom - 2));
        EXPECT_FALSE(red(r.right - 1, r.bottom - 1));
    }
    // Parameter 13 is the left neighbour in the same row, which shows that the outline doesn't
    // spread to another column.
    EXPECT_FALSE(red(nameOf(13)->getViewSize().left, nameOf(13)->getViewSize().top));
    // Off again, and the colour index table reaches the three as well.
    editor->setHighlight(14, false, 0);
    editor->setSecondHighlight(20, true, 3);
    EXPECT_FALSE(textOf(14)->isHighlighted());
    EXPECT_TRUE(dialOf(20)->isSecondHighlighted());
    EXPECT_EQ(dialOf(20)->getSecondHighlightColour(), MakeCColor(255, 0, 255, 255));
}

TEST_F(FallbackWindow, TheWholeWindowMatchesItsGolden) {
    // The picture is complete only after this paint, so it comes before the buffer is read. Size
    // and stride are passed separately, as a row in memory may be longer than its visible pixels.
    frame->idle();
    EXPECT_TRUE(matchesGolden(
        "generic-editor", frame->getBackBuffer(), static_cast<std::int32_t>(frame->getWidth()),
        static_cast<std::int32_t>(frame->getHeight()), frame->getBackBufferStride()));
}
