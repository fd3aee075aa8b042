// A value field's text entry on the real plug-in and editor with a recording host: one entry
// is one edit gesture, opened by the double-click and ended once, after the typed value went
// in, whether the box closes with Return, Escape or a press elsewhere; AutoListen stops when
// the entry ends; one undo step reverts a typed value.

#include "editor/CEQText.h"
#include "editor/PlugEd.h"
#include "gui/BitmapCache.h"
#include "platform/kit/CFrame.h"
#include "platform/kit/KitKeyCodes.h"
#include "plugin/GlobalPrefs.h"
#include "plugin/ParamIds.h"
#include "plugin/Plug.h"
#include "tests/editor/CEQFieldTestSupport.h"
#include "tests/editor/PlugEdValuesTestSupport.h"
#include "tests/support/FakeKitClock.h"
#include "tests/support/RecordingPointerService.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestPlug.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

class ListenPlug : public Plug {
public:
    ListenPlug() : Plug(&HostLog::callback) {}
    int auditionedBand() const { return autoListenBand; }
};

// The editor, recording every text it is asked to convert before converting it.
class EntryPlugEd : public edvalues::ValuesEd {
public:
    using ValuesEd::ValuesEd;
    static PlugEditorHooks* create(Plug& owner) { return new (std::nothrow) EntryPlugEd(&owner); }
    void textToParameter(std::int32_t tag, const char* text, bool asNote) override {
        converted.push_back(std::to_string(tag) + ":" + text + (asNote ? ":note" : ""));
        PlugEd::textToParameter(tag, text, asNote);
    }
    std::vector<std::string> converted;
};

const CRect kFieldRect(100, 100, 144, 113);
const CPoint kInside(120, 106);
const CPoint kElsewhere(700, 600);

class CEQTextEntryFixture : public ::testing::Test {
protected:
    CEQTextEntryFixture() {
        globalPrefs().load();
        Plug::setEditorFactory(&EntryPlugEd::create);
        plug = std::make_unique<ListenPlug>();
        Plug::setEditorFactory(nullptr);
        plug->getAeffect()->user = &host;
        ed = dynamic_cast<EntryPlugEd*>(plug->getEditor());
        if (!ed) return;
        ed->open(nullptr);
        ed->clearPage();
        field = new CEQText(kFieldRect, ed, kBand1Frequency, BitmapCache::get(101), ed,
                            kGUISelectedBand, 1, CEQText::kStyleNumberUnit);
        ed->getFrame()->addView(field);
        ed->rescanControls();
        ed->setParameter(kBand1Frequency, plug->getParameter(kBand1Frequency));
    }
    ~CEQTextEntryFixture() override { plug.reset(); }

    CFrame* frame() const { return ed->getFrame(); }
    // The first press of a double-click (a drag that moves nothing) and its release; the calls
    // the host had until then are forgotten, and the second press opens the entry.
    void openEntry() {
        clock.advance(1000);
        frame()->dispatchMouseDown(kInside, kLButton);
        frame()->dispatchMouseUp(kInside, kLButton);
        host.calls.clear();
        clock.advance(100);
        frame()->dispatchMouseDown(kInside, kLButton);
        frame()->dispatchMouseUp(kInside, kLButton);
    }
    void type(const char* text) { eqfield::typeInto(*frame(), text); }
    void key(unsigned char virt) { eqfield::pressKey(*frame(), virt); }
    void clearEntry() {
        key(VKEY_END);
        for (std::size_t i = 0; i < CTextEdit::kMaxTextLength; ++i) key(VKEY_BACK);
    }
    int count(std::int32_t opcode, std::int32_t id) const {
        int n = 0;
        for (const HostLog::Call& c : host.calls) n += c.opcode == opcode && c.index == id;
        return n;
    }
    // Opcodes of the edit brackets of id, in order ("b" for a begin, "e" for an end).
    std::string brackets(std::int32_t id) const {
        std::string order;
        for (const HostLog::Call& c : host.calls) {
            if (c.index != id) continue;
            if (c.opcode == audioMasterBeginEdit) order += "b";
            if (c.opcode == audioMasterEndEdit) order += "e";
        }
        return order;
    }

    FakeKitClock clock;
    RecordingPointerService pointer;
    TempHome home;
    HostLog host;
    std::unique_ptr<ListenPlug> plug;
    EntryPlugEd* ed = nullptr;
    CEQText* field = nullptr; // owned by the frame
};

TEST_F(CEQTextEntryFixture, EveryWayOfClosingTheBoxEndsTheOneGestureItsDoubleClickOpened) {
    ASSERT_NE(ed, nullptr);
    struct Case {
        const char* what;
        int close; // 0 Return, 1 Escape, 2 a press elsewhere
        bool converts;
    };
    const Case cases[] = {{"Return", 0, true}, {"Escape", 1, false}, {"press elsewhere", 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ed->converted.clear();
        openEntry();
        ASSERT_TRUE(field->isEntryOpen());
        EXPECT_EQ(brackets(kBand1Frequency), "b");
        clearEntry();
        type("1k5");
        if (c.close == 0) key(VKEY_RETURN);
        if (c.close == 1) key(VKEY_ESCAPE);
        if (c.close == 2) frame()->dispatchMouseDown(kElsewhere, kLButton);
        EXPECT_FALSE(field->isEntryOpen());
        EXPECT_EQ(brackets(kBand1Frequency), "be");
        // Nothing else opened a gesture either.
        EXPECT_EQ(count(audioMasterBeginEdit, kBand1Frequency), 1);
        const std::vector<std::string> expected =
            c.converts ? std::vector<std::string>{"17:1k5"} : std::vector<std::string>{};
        EXPECT_EQ(ed->converted, expected);
        if (c.converts) {
            // The value went in inside the gesture: its automation lies between begin and end.
            std::string order;
            for (const HostLog::Call& call : host.calls) {
                if (call.index != kBand1Frequency) continue;
                if (call.opcode == audioMasterBeginEdit) order += "b";
                if (call.opcode == audioMasterAutomate && order == "b") order += "a";
                if (call.opcode == audioMasterEndEdit) order += "e";
            }
            EXPECT_EQ(order, "bae");
        }
    }
}

TEST_F(CEQTextEntryFixture, AutoListenStopsWhenTheEntryEndsWithoutAValue) {
    ASSERT_NE(ed, nullptr);
    plug->setParameter(kAutoListenMode, 1.0f);
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "press elsewhere");
        openEntry();
        EXPECT_EQ(plug->auditionedBand(), 1);
        type("2k");
        if (escape)
            key(VKEY_ESCAPE);
        else
            frame()->dispatchMouseDown(kElsewhere, kLButton);
        EXPECT_EQ(plug->auditionedBand(), -1);
        EXPECT_EQ(brackets(kBand1Frequency), "be");
    }
}

TEST_F(CEQTextEntryFixture, OneUndoRevertsATypedValue) {
    ASSERT_NE(ed, nullptr);
    const float before = plug->getParameter(kBand1Frequency);
    const int undoBefore = plug->getUndoCount();
    openEntry();
    clearEntry();
    type("1k5");
    key(VKEY_RETURN);
    const float typed = plug->getParameter(kBand1Frequency);
    EXPECT_NE(typed, before);
    EXPECT_EQ(plug->getUndoCount(), undoBefore + 1);
    EXPECT_FLOAT_EQ(field->getValue(), typed);
    plug->undo();
    EXPECT_FLOAT_EQ(plug->getParameter(kBand1Frequency), before);
    EXPECT_EQ(plug->getUndoCount(), undoBefore);
    // The field follows the undo through the editor's fan-out.
    EXPECT_FLOAT_EQ(field->getValue(), before);
}

TEST_F(CEQTextEntryFixture, TypedNumbersKAndNotesReachTheParameterFromEitherDisplay) {
    ASSERT_NE(ed, nullptr);
    struct Case {
        const char* typed;
        bool noteDisplay;
        float expectedHz; // 0: the value stays as it was
    };
    const Case cases[] = {
        {"1k5", false, 1500.0f}, {"1k5", true, 1500.0f}, {"250", false, 250.0f},
        {"C4", true, 261.63f},   {"a4", true, 440.0f},   {"c", true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.noteDisplay ? " on the note display" : ""));
        plug->setParameter(kBand1Frequency, plug->plainToNormalized(kBand1Frequency, 1000.0f));
        if (field->isAlternative() != c.noteDisplay) {
            clock.advance(1000);
            frame()->dispatchMouseDown(kInside, kLButton | kShift | kControl);
        }
        ASSERT_EQ(field->isAlternative(), c.noteDisplay);
        const float before = plug->getParameter(kBand1Frequency);
        char shownBefore[CEQText::kTextSize];
        field->getText(shownBefore);
        openEntry();
        // Typing starts from the number, whichever display is on.
        char number[CEQText::kTextSize] = {};
        ed->getParameterDisplay(kBand1Frequency, number, false);
        EXPECT_EQ(field->getEntryText(), number);
        clearEntry();
        type(c.typed);
        key(VKEY_RETURN);
        const float after = plug->getParameter(kBand1Frequency);
        if (c.expectedHz > 0.0f) {
            EXPECT_NEAR(plug->normalizedToPlain(kBand1Frequency, after), c.expectedHz,
                        c.expectedHz * 0.002f);
        } else {
            EXPECT_EQ(after, before);
            // The field shows the value again, not what was typed.
            EXPECT_STREQ(field->getText(), shownBefore);
        }
        EXPECT_EQ(brackets(kBand1Frequency), "be");
    }
}

TEST_F(CEQTextEntryFixture, FieldTakenAwayWhileItsBoxIsOpenClosesTheGestureOnce) {
    ASSERT_NE(ed, nullptr);
    plug->setParameter(kAutoListenMode, 1.0f);
    openEntry();
    ASSERT_TRUE(field->isEntryOpen());
    ed->clearPage();
    field = nullptr;
    EXPECT_EQ(frame()->getFocusView(), nullptr);
    EXPECT_EQ(brackets(kBand1Frequency), "be");
    EXPECT_EQ(plug->auditionedBand(), -1);
    EXPECT_EQ(pointer.hides, pointer.shows);
}

} // namespace
