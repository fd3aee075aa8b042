/*
 * Drives an editor through opening, closing, parameter traffic, keys and highlights, using a
 * recording effect and headless frames. Many tests build kLayout with OpenEditor and then address
 * controls by registry index, by tag or by frame position, so the expected numbers depend on the
 * order and coordinates in that layout. A user edit runs from a control to the editor, on to the
 * effect, and back through setParameter to the controls sharing the tag. The effect owns its
 * editor, so clearing the effect's editor deletes it. A rebuild makes new control objects, while
 * highlights stay in the editor by tag.
 */
#include "tests/gui/VGEditorTestSupport.h"

#include "gui/BitmapCache.h"
#include "gui/CDIB.h"
#include "tests/support/TestResources.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

using namespace vgtest;

namespace {

// Three controls with tag kGain (1), one with kMode (2), one lit control inside a container
// inside a container, and views that register nothing.
const char* const kLayout = R"(<ui>
  <Lit x=0 y=0 width=10 height=10 tag=kGain />
  <Plain x=10 y=0 width=10 height=10 tag=kGain />
  <View x=20 y=0 width=10 height=10 />
  <Box x=0 y=20 width=100 height=50>
    <Lit x=0 y=0 width=10 height=10 tag=kMode />
    <Box x=20 y=0 width=50 height=50>
      <Lit x=5 y=5 width=10 height=10 tag=kGain />
    </Box>
  </Box>
  <Lit x=40 y=0 width=10 height=10 tag=nosuchname />
</ui>)";

// An open editor over a headless frame with the layout built.
struct OpenEditor : OpenTestEditor {
    OpenEditor() : OpenTestEditor(kLayout) {}
};

} // namespace

// The constructor registers the editor with the effect, so no setEditor call is needed before the
// effect can delete it. The live count is compared with its value at the start, because an editor
// alive elsewhere in the process would shift an absolute number.
TEST(VGEditor, StartsClosedWithA760By630RectangleAndCountsItself) {
    const int before = VGEditor::getLiveEditorCount();
    RecordingEffect effect;
    auto* editor = new TestEditor(&effect);
    EXPECT_EQ(VGEditor::getLiveEditorCount(), before + 1);
    ERect* rect = nullptr;
    ASSERT_TRUE(editor->getRect(&rect));
    EXPECT_EQ(rect->right, 760);
    EXPECT_EQ(rect->bottom, 630);
    EXPECT_EQ(editor->getFrame(), nullptr);
    EXPECT_EQ(editor->getControlCount(), 0);
    effect.setEditor(nullptr);
    EXPECT_EQ(VGEditor::getLiveEditorCount(), before);
}

TEST(VGEditor, OpenXMLMakesTheFrameAndBuildsTheResourceOrNothing) {
    TestResources resources;
    // strlen leaves out the closing NUL, so the stored page has no terminator and must be read by
    // its length.
    resources.add("page", "xml",
                  std::vector<std::uint8_t>(kLayout, kLayout + std::strlen(kLayout)));
    RecordingEffect effect;
    auto* editor = new TestEditor(&effect);
    // Opening replaces this 0 with 2, so the check below shows that openXML sets the mode itself.
    editor->setKnobMode(0);
    EXPECT_TRUE(editor->openXML(nullptr, "page"));
    ASSERT_NE(editor->getFrame(), nullptr);
    EXPECT_EQ(editor->getFrame()->getViewSize(), CRect(0, 0, 760, 630));
    EXPECT_EQ(editor->getKnobMode(), 2);
    EXPECT_EQ(editor->getControlCount(), 5);
    EXPECT_EQ(editor->afterBuildCount, 1);
    editor->close();
    // A missing resource still returns true and leaves an open, empty frame. afterBuild does not
    // run, so its counter stays at 1. Other tests use this by opening "none" and then building
    // their own text.
    EXPECT_TRUE(editor->openXML(nullptr, "missing"));
    ASSERT_NE(editor->getFrame(), nullptr);
    EXPECT_EQ(editor->getFrame()->getNbViews(), 0);
    EXPECT_EQ(editor->getControlCount(), 0);
    EXPECT_EQ(editor->afterBuildCount, 1);
    // Either a null text or a zero length is enough to end the build before afterBuild.
    editor->buildFromXML(nullptr, 10);
    editor->buildFromXML(kLayout, 0);
    EXPECT_EQ(editor->afterBuildCount, 1);
}

TEST(VGEditor, RegistryHoldsEveryControlDepthFirstWithItsTag) {
    OpenEditor open;
    TestEditor& editor = *open.editor;
    ASSERT_EQ(editor.getControlCount(), 5);
    // Index 0 is the first Lit, 1 the Plain, 2 the kMode Lit in the outer box, 3 the Lit in the
    // inner box and 4 the last Lit, whose unknown tag name reads as -1. The View and the two boxes
    // take no index.
    const std::int32_t expectedTags[] = {1, 1, 2, 1, -1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(editor.getControlTag(i), expectedTags[i]) << i;
    // An index outside the registry gives -1, which is also the tag of control 4, so the result
    // alone does not tell the two cases apart.
    EXPECT_EQ(editor.getControlTag(-1), -1);
    EXPECT_EQ(editor.getControlTag(5), -1);
    // The walk visits containers in child order, depth first.
    EXPECT_EQ(editor.getControl(2)->getViewSize(), CRect(0, 0, 10, 10));
    // Rectangles are relative to the parent container: this Lit reads 5,5 although it lies at
    // 25,25 in the frame.
    EXPECT_EQ(editor.getControl(3)->getViewSize(), CRect(5, 5, 15, 15));

    std::vector<int> visited;
    // The second argument is the last index seen and the search starts after it, so -1 starts at
    // the front. For tag 1 the calls give 0, 1, 3 and then -1, which ends the loop.
    for (int i = editor.findControlWithTag(1, -1); i >= 0; i = editor.findControlWithTag(1, i))
        visited.push_back(i);
    EXPECT_EQ(visited, (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(editor.findControlWithTag(7, -1), -1);

    // getControlValue takes a tag, not an index, and answers from the first control that carries
    // it. Index 1 now holds 0.25, but index 0 has the same tag and still holds 0. A tag without a
    // control gives -1, outside the normal value range.
    editor.getControl(1)->setValue(0.25f);
    EXPECT_FLOAT_EQ(editor.getControlValue(1), 0.0f);
    EXPECT_FLOAT_EQ(editor.getControlValue(7), -1.0f);

    // rebuildTagList reads the tags again.
    editor.getControl(4)->setTag(6);
    // The registry keeps its own copy of the tags, so a changed tag is not seen by lookups until
    // the list is rebuilt.
    EXPECT_EQ(editor.getControlTag(4), -1);
    editor.rebuildTagList();
    EXPECT_EQ(editor.getControlTag(4), 6);
}

// While the registry has entries, getControl answers from it. When it is empty, the index falls
// back to the frame's direct children, and a child that is not a control gives null. kLayout gives
// the frame five children, Lit, Plain, View, Box and Lit, so child 2 is the View.
TEST(VGEditor, GetControlOutsideTheRegistryAndWithoutAFrame) {
    enum class State { built, cleared, closed };
    struct Case {
        const char* name;
        State state;
        int index;
        bool expectControl;
    };
    const Case cases[] = {
        {"in the registry", State::built, 4, true},
        {"negative index", State::built, -1, false},
        {"very negative index", State::built, -100000, false},
        {"past the frame's children", State::built, 5, false},
        {"empty registry: the frame's child 0 is a control", State::cleared, 0, true},
        {"empty registry: the frame's child 2 is a plain view", State::cleared, 2, false},
        {"empty registry, negative index", State::cleared, -1, false},
        {"no frame, index 0", State::closed, 0, false},
        {"no frame, index 3", State::closed, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenEditor open;
        // clearControls empties the registry but leaves the views in the frame, which is the state
        // that reaches the fallback. close takes the frame away as well.
        if (c.state == State::cleared) open.editor->clearControls();
        if (c.state == State::closed) open.editor->close();
        EXPECT_EQ(open.editor->getControl(c.index) != nullptr, c.expectControl);
    }
}

TEST(VGEditor, SetParameterFansOutToEveryControlWithTheTag) {
    OpenEditor open;
    TestEditor& editor = *open.editor;
    // Clears the dirty flags left by the build. Without it, isDirty below could not show which
    // controls setParameter touched.
    editor.getFrame()->idle();
    editor.setParameter(1, 0.75f);
    for (int i = 0; i < editor.getControlCount(); ++i) {
        SCOPED_TRACE(i);
        const bool gain = editor.getControlTag(i) == 1;
        EXPECT_FLOAT_EQ(editor.getControl(i)->getValue(), gain ? 0.75f : 0.0f);
        EXPECT_EQ(editor.getControl(i)->isDirty(), gain);
    }
    editor.setParameter(7, 0.5f); // no control carries it
    for (int i = 0; i < editor.getControlCount(); ++i)
        EXPECT_NE(editor.getControl(i)->getValue(), 0.5f);
    CControl* first = editor.getControl(0);
    editor.close();
    (void)first;
    editor.setParameter(1, 0.1f); // without a frame: nothing, no crash
    EXPECT_EQ(editor.getControlCount(), 0);
}

TEST(VGEditor, AUserEditReachesTheEffectAndComesBackToEveryControl) {
    OpenEditor open;
    TestEditor& editor = *open.editor;
    CFrame* frame = editor.getFrame();
    // The press lands on control 0 and its release reports 1.0. The editor hands that to
    // setParameterAutomated, which reaches the effect's setParameter and from there the editor's,
    // so controls 1 and 3 follow although nobody clicked them.
    frame->dispatchMouseDown(CPoint(2, 2), kLButton);
    frame->dispatchMouseUp(CPoint(2, 2), kLButton);
    // The automated change has to fall between begin and end to belong to the gesture. to_string
    // prints six decimals, hence 1.000000.
    EXPECT_EQ(open.effect.calls,
              (std::vector<std::string>{"begin 1", "automate 1 1.000000", "end 1"}));
    EXPECT_FLOAT_EQ(open.effect.values[1], 1.0f);
    EXPECT_FLOAT_EQ(editor.getControl(1)->getValue(), 1.0f);
    EXPECT_FLOAT_EQ(editor.getControl(3)->getValue(), 1.0f);
    EXPECT_EQ(editor.controlModifierClicked(editor.getControl(0), kLButton), 0);
}

TEST(VGEditor, ForwardsTheParameterTextsToTheEffect) {
    OpenEditor open;
    TestEditor& editor = *open.editor;
    // The effect writes its texts with strcpy and is given no length, so the buffer has to hold
    // the longest of them.
    char text[256] = {};
    editor.getParameterDisplay(3, text, true);
    EXPECT_STREQ(text, "display 3");
    editor.getParameterName(4, text);
    EXPECT_STREQ(text, "name 4");
    editor.getParameterLabel(5, text);
    EXPECT_STREQ(text, "label 5");
    open.effect.values[2] = 0.375f;
    EXPECT_FLOAT_EQ(editor.getParameter(2), 0.375f);
    EXPECT_EQ(editor.reservedHook(), 0);
}

// The longest leading number is read and then limited: 250 becomes 1 and -7 becomes 0. Text
// without a number, nan, both infinities and 1e999, which overflows, give 0 rather than the nearer
// limit. "0,75" stops at the comma and gives 0, where a decimal-comma reading would give 0.75.
TEST(VGEditor, TextToParameterReadsTheCLocaleAndLimitsTheValueToTheUnitRange) {
    struct Case {
        const char* text;
        float expected;
    };
    const Case cases[] = {
        {"0.25", 0.25f}, {"  .5xyz", 0.5f}, {"1", 1.0f},   {"1.5", 1.0f},  {"250", 1.0f},
        {"-0.5", 0.0f},  {"-7", 0.0f},      {"abc", 0.0f}, {"", 0.0f},     {"nan", 0.0f},
        {"0,75", 0.0f},  {"1e-1", 0.1f},    {"inf", 0.0f}, {"-inf", 0.0f}, {"1e999", 0.0f},
    };
    // A decimal-comma locale must not change the reading (when the machine has one).
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // A later setlocale call may overwrite the string behind the returned pointer, so the name is
    // copied before the locale changes.
    const std::string saved = previous ? previous : "C";
    // If the locale is not installed, this call returns null and changes nothing, and the cases
    // run under the current one.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        OpenEditor open;
        open.editor->textToParameter(3, c.text, false);
        // One recorded call means that the value goes out without a begin and end pair around it.
        ASSERT_EQ(open.effect.calls.size(), 1u);
        EXPECT_FLOAT_EQ(open.effect.values[3], c.expected);
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
}

// The point is in frame coordinates. The outer box starts at 0,20, the inner one 20,0 inside it
// and the Lit 5,5 inside that, so the Lit covers 25 to 35 on both axes and contains 27,27. The
// return value repeats the tag, or is 0 on a miss.
TEST(VGEditor, GetTagAtFindsTheDeepestControlOrLeavesTheTagAlone) {
    OpenEditor open;
    TestEditor& editor = *open.editor;
    std::int32_t tag = 99;
    EXPECT_EQ(editor.getTagAt(27, 27, tag), 1); // the Lit inside both boxes
    EXPECT_EQ(tag, 1);
    EXPECT_EQ(editor.getTagAt(3, 23, tag), 2);
    EXPECT_EQ(tag, 2);
    // The 99 shows whether the argument was written. After a miss it keeps its old value, so the
    // return value has to be checked before the tag is used.
    tag = 99;
    EXPECT_EQ(editor.getTagAt(25, 5, tag), 0); // a plain view
    EXPECT_EQ(tag, 99);
    EXPECT_EQ(editor.getTagAt(500, 500, tag), 0); // nothing there
    EXPECT_EQ(tag, 99);
    editor.close();
    EXPECT_EQ(editor.getTagAt(3, 3, tag), 0);
    EXPECT_EQ(tag, 99);
}

TEST(VGEditor, TabIsNeverPassedOtherKeysOnlyToAFrame) {
    OpenEditor open;
    TestEditor& editor = *open.editor;
    auto* lit = dynamic_cast<LitControl*>(editor.getControl(0));
    ASSERT_NE(lit, nullptr);
    // Keys go to the focus view. Without one the frame reports the key as not handled, which the
    // last part checks.
    editor.getFrame()->setFocusView(lit);
    struct Case {
        unsigned char virt;
        bool expected;
    };
    const Case cases[] = {
        {VGEditor::kTabKey, false}, {3, true}, {0, true}, {VGEditor::kTabKey, false}};
    for (const Case& c : cases) {
        VstKeyCode key{0, c.virt, 0};
        EXPECT_EQ(editor.onKeyDown(key), c.expected) << int{c.virt};
        EXPECT_EQ(editor.onKeyUp(key), c.expected) << int{c.virt};
    }
    // Four key downs were sent, but the list holds just 3 and 0, so both Tabs stopped in the
    // editor. A virtual code of 0 is passed on like other keys.
    EXPECT_EQ(lit->keys, (std::vector<int>{3, 0}));
    editor.getFrame()->setFocusView(nullptr);
    VstKeyCode key{'a', 0, 0};
    EXPECT_FALSE(editor.onKeyDown(key)); // the frame has no taker
    editor.close();
    EXPECT_FALSE(editor.onKeyDown(key));
    EXPECT_FALSE(editor.onKeyUp(key));
}

// The index wraps around a table of five: red, blue, green, yellow, black. Negative indices count
// back from the end, so -1 is black and -7 is entry 3, yellow. The C++ remainder of -7 by 5 is -2
// and needs 5 added. INT_MIN leaves -3, which becomes entry 2, green.
TEST(VGEditor, HighlightColoursFollowTheTableForEveryIndex) {
    struct Case {
        int index;
        CColor colour;
    };
    const Case cases[] = {
        {-1, kBlackCColor},      {0, kRedCColor},       {1, kBlueCColor},
        {2, kGreenCColor},       {3, kYellowCColor},    {4, kBlackCColor},
        {5, kRedCColor},         {-2, kYellowCColor},   {-3, kGreenCColor},
        {-6, kBlackCColor},      {-7, kYellowCColor},   {INT_MIN, kGreenCColor},
        {INT_MAX, kGreenCColor}, {32767, kGreenCColor}, {-32768, kGreenCColor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(VGEditor::highlightColour(c.index), c.colour);
        OpenEditor open;
        // This 2 is the tag kMode, while the 2 given to getControl is a registry index. In kLayout
        // both lead to the same control.
        open.editor->setHighlight(2, true, c.index);
        auto* lit = dynamic_cast<LitControl*>(open.editor->getControl(2));
        ASSERT_NE(lit, nullptr);
        EXPECT_TRUE(lit->isHighlighted());
        EXPECT_EQ(lit->getHighlightColour(), c.colour);
        // The rebuild destroys the old controls, so lit must be fetched again before it is used.
        // The new control takes its colour from the highlight kept for its tag.
        open.editor->removeAllViews();
        open.editor->build(kLayout);
        lit = dynamic_cast<LitControl*>(open.editor->getControl(2));
        EXPECT_EQ(lit->getHighlightColour(), c.colour) << "after a rebuild";
    }
}

TEST(VGEditor, HighlightsLightOnlyHighlightableControlsAndSurviveARebuild) {
    OpenEditor open;
    TestEditor& editor = *open.editor;
    // Starts from clean flags, so that isDirty below proves that setHighlight asked for a redraw.
    editor.getFrame()->idle();
    editor.setHighlight(1, true, 0);
    // Looks the control up on each call, so it stays usable across the rebuilds below. It would
    // give null for index 1, the Plain, which shares tag 1 but cannot be lit.
    auto lit = [&](int i) { return dynamic_cast<LitControl*>(editor.getControl(i)); };
    EXPECT_TRUE(lit(0)->isHighlighted());
    EXPECT_EQ(lit(0)->getHighlightColour(), kRedCColor);
    EXPECT_TRUE(lit(0)->isDirty());
    EXPECT_TRUE(lit(3)->isHighlighted());
    EXPECT_FALSE(lit(2)->isHighlighted()); // tag 2
    // The map stores the colour index under the tag, not the colour itself.
    EXPECT_EQ(editor.getHighlights().at(1), 0);

    // A page switch into the same frame, then close and open again: lit red without a call.
    editor.removeAllViews();
    EXPECT_EQ(editor.getControlCount(), 0);
    editor.build(kLayout);
    EXPECT_TRUE(lit(0)->isHighlighted());
    EXPECT_EQ(lit(0)->getHighlightColour(), kRedCColor);
    editor.close();
    editor.openXML(nullptr, "none");
    editor.build(kLayout);
    EXPECT_TRUE(lit(3)->isHighlighted());
    EXPECT_EQ(lit(3)->getHighlightColour(), kRedCColor);
    EXPECT_FALSE(lit(2)->isHighlighted());

    // Replaced, then switched off for good.
    editor.setHighlight(1, true, 2);
    EXPECT_EQ(lit(0)->getHighlightColour(), kGreenCColor);
    editor.setHighlight(1, false, 0);
    EXPECT_FALSE(lit(0)->isHighlighted());
    EXPECT_TRUE(editor.getHighlights().empty());
    // Switching off erased the entry for tag 1, so scanning the controls again must not bring the
    // light back.
    editor.rescanControls();
    EXPECT_FALSE(lit(0)->isHighlighted());
}

// The entries are set as 2, -1, 1 but iterate by ascending key. Tag -1 is a key like the others:
// its highlight reaches control 4, whose tag name is unknown.
TEST(VGEditor, HighlightsAreReappliedInAscendingTagOrder) {
    OpenEditor open;
    TestEditor& editor = *open.editor;
    editor.setHighlight(2, true, 3);
    editor.setHighlight(-1, true, 1);
    editor.setHighlight(1, true, 0);
    std::vector<std::int32_t> order;
    for (const auto& [tag, index] : editor.getHighlights()) order.push_back(tag);
    EXPECT_EQ(order, (std::vector<std::int32_t>{-1, 1, 2}));
    editor.removeAllViews();
    editor.build(kLayout);
    auto lit = [&](int i) { return dynamic_cast<LitControl*>(editor.getControl(i)); };
    EXPECT_EQ(lit(0)->getHighlightColour(), kRedCColor);
    EXPECT_EQ(lit(2)->getHighlightColour(), kYellowCColor);
    EXPECT_EQ(lit(4)->getHighlightColour(), kBlueCColor);
}

// The selector's parity picks the colour: 3 and -1 give magenta, 0 and -4 give cyan. In C++ the
// remainder of -1 by 2 is -1, so comparing it with 1 would miss negative odd selectors.
TEST(VGEditor, SecondHighlightIsCyanOrMagentaAndNotRecorded) {
    OpenEditor open;
    TestEditor& editor = *open.editor;
    auto lit = [&](int i) { return dynamic_cast<LitControl*>(editor.getControl(i)); };
    const struct {
        int selector;
        CColor colour;
    } cases[] = {{3, kMagentaCColor},
                 {2, kCyanCColor},
                 {0, kCyanCColor},
                 {-1, kMagentaCColor},
                 {-4, kCyanCColor}};
    for (const auto& c : cases) {
        editor.setSecondHighlight(1, true, c.selector);
        EXPECT_TRUE(lit(0)->isSecondHighlighted()) << c.selector;
        EXPECT_EQ(lit(0)->getSecondHighlightColour(), c.colour) << c.selector;
        EXPECT_FALSE(lit(2)->isSecondHighlighted());
    }
    EXPECT_TRUE(editor.getHighlights().empty());
    // Nothing about the second highlight is stored in the editor, so the new controls come up
    // without it, unlike after setHighlight.
    editor.removeAllViews();
    editor.build(kLayout);
    EXPECT_FALSE(lit(0)->isSecondHighlighted());
    editor.setSecondHighlight(1, true, 1);
    editor.setSecondHighlight(1, false, 1);
    EXPECT_FALSE(lit(0)->isSecondHighlighted());
}

TEST(VGEditor, CloseClearsTheRegistryBeforeTheViewsGo) {
    // A control that reports a value while it is destroyed: the effect echoes it back through
    // setParameter, which must find no registered control pointing at a dying view.
    class ReportingOnRemoval : public LitControl {
    public:
        using LitControl::LitControl;
        // Reports before the base class completes the removal, which puts the echo in the middle
        // of the frame's teardown.
        bool removed(CView* parent) override {
            if (listener) listener->valueChanged(this);
            return LitControl::removed(parent);
        }
    };
    class Editor : public TestEditor {
    public:
        using TestEditor::TestEditor;
        CView* createCustomControl(const char* name, const CRect& r, CControlListener* l,
                                   std::int32_t tag, CFrame* f, const CPoint& o, const CPoint& h,
                                   char** a) override {
            if (XmlAttributes::equalsIgnoringCase(name, "Reporting"))
                return new ReportingOnRemoval(r, l, tag);
            return TestEditor::createCustomControl(name, r, l, tag, f, o, h, a);
        }
    };
    // The reporter sits between two controls with its own tag. Whichever neighbour is destroyed
    // first, a registry that was still filled would lead the echo to it.
    const std::string layout = "<ui><Lit width=5 height=5 tag=kGain/>"
                               "<Reporting width=5 height=5 tag=kGain/><Lit tag=kGain/></ui>";
    for (const bool pageSwitch : {false, true}) {
        SCOPED_TRACE(pageSwitch ? "page switch" : "close");
        RecordingEffect effect;
        auto* editor = new Editor(&effect);
        editor->openXML(nullptr, "none");
        editor->build(layout);
        ASSERT_EQ(editor->getControlCount(), 3);
        if (pageSwitch) {
            // A page switch drops the views and the registry but keeps the frame for the next
            // page, while close drops the frame too.
            editor->removeAllViews();
            EXPECT_NE(editor->getFrame(), nullptr);
        } else {
            editor->close();
            EXPECT_EQ(editor->getFrame(), nullptr);
        }
        EXPECT_EQ(editor->getControlCount(), 0);
        EXPECT_EQ(effect.calls.size(), 1u); // the report arrived and found nothing to set
        EXPECT_EQ(LitControl::live, 0);
    }
}

TEST(VGEditor, DestroyingAnOpenEditorClosesItFirst) {
    TestResources resources;
    // Sixteen bytes for 2 by 2 pixels, so four bytes per pixel.
    resources.addPng(901, std::vector<std::uint8_t>(4 * 4, 200), 2, 2);
    const int before = VGEditor::getLiveEditorCount();
    {
        RecordingEffect effect;
        auto* editor = new TestEditor(&effect);
        editor->openXML(nullptr, "none");
        editor->build("<ui><Lit width=5 height=5 tag=kGain/><Box width=9 height=9><Lit/></Box>"
                      "</ui>");
        // A view holding a cached bitmap, as a background.
        editor->getControl(0)->setBackground(BitmapCache::get(901));
        // A press is open: the gesture must be closed when the frame goes.
        editor->getFrame()->dispatchMouseDown(CPoint(1, 1), kLButton);
        // The press raised depth to 1 and no release follows, so the matching endEdit has to come
        // from the teardown.
        ASSERT_EQ(effect.depth, 1);
        EXPECT_EQ(LitControl::live, 2);
        effect.setEditor(nullptr); // deletes the editor, still open
        EXPECT_EQ(LitControl::live, 0);
        EXPECT_EQ(effect.depth, 0);
        ASSERT_FALSE(effect.calls.empty());
        EXPECT_EQ(effect.calls.back(), "end 1");
    }
    EXPECT_EQ(VGEditor::getLiveEditorCount(), before);
    // Other live editors may still hold bitmaps, so an empty cache can be expected only when this
    // was the last editor.
    if (before == 0) {
        EXPECT_EQ(BitmapCache::size(), 0u);
    }
}

TEST(VGEditor, PagesAreRegisteredThroughWrappersAndPlainKitContainersAreNotWalked) {
    RecordingEffect effect;
    auto* editor = new TestEditor(&effect);
    editor->openXML(nullptr, "none");
    editor->build("<ui><Page width=50 height=50 tag=kGUIPageChange pagenumber=0>"
                  "<Lit width=5 height=5 tag=kGain/>"
                  "<Page width=20 height=20 tag=kGUIPageChange pagenumber=1/></Page>"
                  "<KitBox width=9 height=9><Lit tag=kMode/></KitBox><Lit tag=kMode/></ui>");
    // The entries are the outer page, its Lit, the inner page and the last Lit. The walk goes into
    // pages but not into KitBox, so the kMode Lit in there is not counted.
    ASSERT_EQ(editor->getControlCount(), 4);
    const std::int32_t expected[] = {507, 1, 507, 2};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(editor->getControlTag(i), expected[i]) << i;
    auto* outer = dynamic_cast<nPage*>(editor->getFrame()->getView(0));
    ASSERT_NE(outer, nullptr);
    auto* inner = dynamic_cast<nPage*>(outer->getView(1));
    ASSERT_NE(inner, nullptr);
    // The registry holds a wrapper in place of the page, with the page's tag and rectangle.
    EXPECT_TRUE(editor->getControl(0)->isTypeOf("iControlWrapper"));
    EXPECT_EQ(editor->getControl(0)->getViewSize(), CRect(0, 0, 50, 50));
    // The page tag's value reaches the pages through their wrappers: page 1 shows, page 0 hides.
    editor->setParameter(507, 1.0f);
    // Both wrappers carry tag 507, so one call reaches both pages. Hiding is a state of the single
    // page: inner is not hidden itself although its parent is.
    EXPECT_TRUE(outer->isHidden());
    EXPECT_FALSE(inner->isHidden());
    EXPECT_FLOAT_EQ(editor->getControlValue(507), 1.0f);
    // Rescans and a close delete the wrappers (ASan watches for leaks).
    editor->rescanControls();
    EXPECT_EQ(editor->getControlCount(), 4);
    editor->close();
    EXPECT_EQ(editor->getControlCount(), 0);
}

// The return value is an error flag: true means that nothing was loaded. On success the caller
// owns the block and releases it with free. The length counts the five bytes without the added
// NUL.
TEST(VGEditor, LoadResourceTextCopiesTheBytesWithANulOrLeavesTheOutputsAlone) {
    TestResources resources;
    resources.add("page", "xml", {'<', 'u', 'i', '/', '>'});
    char* text = reinterpret_cast<char*>(&resources); // a sentinel: must stay untouched
    std::size_t length = 77;
    EXPECT_TRUE(loadResourceText("missing", "xml", text, length));
    // Name and type must both match, so an existing name under another type counts as missing.
    EXPECT_TRUE(loadResourceText("page", "PNG", text, length));
    EXPECT_TRUE(loadResourceText(nullptr, "xml", text, length));
    EXPECT_EQ(text, reinterpret_cast<char*>(&resources));
    EXPECT_EQ(length, 77u);
    EXPECT_FALSE(loadResourceText("page", "xml", text, length));
    ASSERT_NE(text, reinterpret_cast<char*>(&resources));
    EXPECT_EQ(length, 5u);
    EXPECT_STREQ(text, "<ui/>");
    std::free(text);
}
