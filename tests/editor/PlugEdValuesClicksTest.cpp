#include "tests/editor/PlugEdValuesTestSupport.h"

#include "editor/EQGraph.h"
#include "gui/VGEditor.h"
#include "platform/kit/CMovieBitmap.h"
#include "tests/gui/VGEditorTestSupport.h"
#include "tests/support/FakeKitClock.h"

#include <gtest/gtest.h>

#include <vector>

using namespace edvalues;

namespace {

constexpr CButtonState kCtrlAlt = kLButton | kControl | kAlt;
constexpr CRect kKnobRect(10, 10, 40, 40);

class ModifierClicks : public ValuesFixture {
protected:
    void SetUp() override {
        ASSERT_NE(ed, nullptr);
        emptyPage();
        knob = place(new vgtest::LitControl(kKnobRect, ed, kBand1Gain));
    }
    vgtest::LitControl* knob = nullptr;
};

TEST_F(ModifierClicks, AltFlatResetsEveryFilterParameterToItsDefault) {
    vgtest::PlainControl flat(kKnobRect, ed, kGUIFlat);
    plug->setParameter(kHPF2Frequency, 0.3f);
    plug->setParameter(kBand3Frequency, 0.9f);
    plug->setParameter(kLPFOrder, 0.1f);
    plug->setParameter(kGain, 0.8f); // outside the filter parameters
    host.calls.clear();
    EXPECT_EQ(ed->controlModifierClicked(&flat, kLButton | kAlt), 1);
    for (int id = kHPF2Bypass; id <= kLPFOrder; ++id)
        EXPECT_EQ(plug->getParameter(id), plug->getParameterDefault(id)) << id;
    EXPECT_EQ(plug->getParameter(kGain), 0.8f);
    EXPECT_EQ(calls(audioMasterBeginEdit, kHPF2Frequency), 1);
    EXPECT_EQ(calls(audioMasterBeginEdit, kBand3Frequency), 1);
    EXPECT_EQ(calls(audioMasterBeginEdit, kLPFOrder), 1);
    EXPECT_EQ(calls(audioMasterBeginEdit, kBand1Frequency), 0); // already at its default
    EXPECT_TRUE(bracketsBalanced());
}

TEST_F(ModifierClicks, ControlShiftMirrorsABandGainOnly) {
    plug->setParameter(kBand1Gain, 0.7f);
    host.calls.clear();
    EXPECT_EQ(ed->controlModifierClicked(knob, kLButton | kControl | kShift), 1);
    EXPECT_FLOAT_EQ(plug->getParameter(kBand1Gain), 0.3f);
    EXPECT_EQ(calls(audioMasterBeginEdit, kBand1Gain), 1);
    EXPECT_TRUE(bracketsBalanced());

    vgtest::PlainControl frequency(kKnobRect, ed, kBand1Frequency);
    const float before = plug->getParameter(kBand1Frequency);
    EXPECT_EQ(ed->controlModifierClicked(&frequency, kLButton | kControl | kShift), 0);
    EXPECT_EQ(plug->getParameter(kBand1Frequency), before);
}

// Control+Alt: into list A (green); again: out; with Shift: into list B (red); without: back to
// A.
TEST_F(ModifierClicks, ControlAltTogglesTheLinkListsWithTheirHighlights) {
    struct Step {
        CButtonState buttons;
        std::vector<int> a;
        std::vector<int> b;
        bool lit;
        int colourIndex;
    };
    const Step steps[] = {
        {kCtrlAlt, {kBand1Gain}, {}, true, 2},
        {kCtrlAlt, {}, {}, false, 2},
        {kCtrlAlt | kShift, {}, {kBand1Gain}, true, 0},
        {kCtrlAlt, {kBand1Gain}, {}, true, 2},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(ed->controlModifierClicked(knob, s.buttons), 1);
        EXPECT_EQ(ed->getLinkListA(), s.a);
        EXPECT_EQ(ed->getLinkListB(), s.b);
        EXPECT_EQ(knob->isHighlighted(), s.lit);
        if (s.lit) {
            EXPECT_EQ(knob->getHighlightColour(), VGEditor::highlightColour(s.colourIndex));
        }
    }
    EXPECT_EQ(VGEditor::highlightColour(2), kGreenCColor);
    EXPECT_EQ(VGEditor::highlightColour(0), kRedCColor);
}

TEST_F(ModifierClicks, OtherCombinationsAreLeftToTheKit) {
    for (const CButtonState buttons :
         {CButtonState(kLButton), CButtonState(kLButton | kControl), CButtonState(kLButton | kAlt),
          CButtonState(kCtrlAlt | kApple), CButtonState(kLButton | kControl | kShift | kApple)})
        EXPECT_EQ(ed->controlModifierClicked(knob, buttons), 0) << buttons;
    EXPECT_TRUE(ed->getLinkListA().empty());
    EXPECT_TRUE(ed->getLinkListB().empty());
}

// Only parameter ids are linked: no GUI tag, and no untagged view.
TEST_F(ModifierClicks, ControlAltOnAControlWithoutAParameterLinksNothing) {
    for (const std::int32_t tag : {-1, int{kNumParams}, int{kGUIPageChange}}) {
        vgtest::PlainControl control(kKnobRect, ed, tag);
        EXPECT_EQ(ed->controlModifierClicked(&control, kCtrlAlt), 0) << tag;
        EXPECT_EQ(ed->controlModifierClicked(&control, kCtrlAlt | kShift), 0) << tag;
    }
    EXPECT_TRUE(ed->getLinkListA().empty());
    EXPECT_TRUE(ed->getLinkListB().empty());
    EXPECT_TRUE(ed->getHighlights().empty());
}

// The press goes through the frame: the page indicator of the top bar has no tag.
TEST_F(ModifierClicks, ControlAltOnTheUntaggedPageIndicatorThroughTheFrameAddsNothing) {
    place(new CMovieBitmap(CRect(100, 0, 126, 25), ed, -1, nullptr));
    ed->getFrame()->dispatchMouseDown(CPoint(110, 10), kCtrlAlt);
    ed->getFrame()->dispatchMouseUp(CPoint(110, 10), kLButton);
    EXPECT_TRUE(ed->getLinkListA().empty());
    EXPECT_TRUE(ed->getLinkListB().empty());

    ed->getFrame()->dispatchMouseDown(CPoint(20, 20), kCtrlAlt); // the band 1 gain knob
    ed->getFrame()->dispatchMouseUp(CPoint(20, 20), kLButton);
    EXPECT_EQ(ed->getLinkListA(), std::vector<int>{kBand1Gain});
}

// On the graph the selected handle's band gain is linked; the pass filters have no gain.
TEST_F(ModifierClicks, ControlAltOnTheGraphLinksTheSelectedBandsGain) {
    auto* graph =
        place(new EQGraph(CRect(100, 100, 625, 349), kGUIEQGraph, ed, plug.get(), nullptr));
    ed->graph = graph;
    for (const int band : {0, 7, 8, -1}) {
        graph->selectBand(band);
        EXPECT_EQ(ed->controlModifierClicked(graph, kCtrlAlt), 0) << band;
    }
    EXPECT_TRUE(ed->getLinkListA().empty());
    graph->selectBand(3);
    EXPECT_EQ(ed->controlModifierClicked(graph, kCtrlAlt), 1);
    graph->selectBand(6);
    EXPECT_EQ(ed->controlModifierClicked(graph, kCtrlAlt | kShift), 1);
    EXPECT_EQ(ed->getLinkListA(), std::vector<int>{kBand3Gain});
    EXPECT_EQ(ed->getLinkListB(), std::vector<int>{kBand6Gain});

    ed->graph = nullptr; // a page without a graph
    EXPECT_EQ(ed->controlModifierClicked(graph, kCtrlAlt), 0);
}

// Through the frame: Control+Alt on a band handle links its gain and leaves the band as it is
// (the editor hears of the press first); the graph's reset is Alt with a double-click.
TEST_F(ModifierClicks, ControlAltOnABandHandleLinksAndAltDoubleClickResets) {
    FakeKitClock clock; // the two presses of the double-click fall in one instant
    auto* graph =
        place(new EQGraph(CRect(100, 100, 625, 349), kGUIEQGraph, ed, plug.get(), nullptr));
    ed->graph = graph;
    plug->setParameter(kBand3Gain, 0.8f);
    plug->setParameter(kBand3Frequency, 0.6f);
    double x = 0.0;
    double y = 0.0;
    ASSERT_TRUE(graph->handlePosition(3, x, y));
    const CPoint at(100 + static_cast<CCoord>(x), 100 + static_cast<CCoord>(y));
    CFrame* frame = ed->getFrame();
    frame->dispatchMouseMoved(at, 0);
    ASSERT_EQ(graph->getSelectedBand(), 3);
    frame->dispatchMouseDown(at, kCtrlAlt);
    frame->dispatchMouseUp(at, kLButton);
    EXPECT_EQ(ed->getLinkListA(), std::vector<int>{kBand3Gain});
    EXPECT_EQ(plug->getParameter(kBand3Gain), 0.8f);
    EXPECT_EQ(plug->getParameter(kBand3Frequency), 0.6f);

    frame->dispatchMouseMoved(at, 0);
    frame->dispatchMouseDown(at, kLButton | kAlt);
    frame->dispatchMouseUp(at, kLButton | kAlt);
    frame->dispatchMouseDown(at, kLButton | kAlt); // the second press: a double-click
    frame->dispatchMouseUp(at, kLButton | kAlt);
    EXPECT_EQ(plug->getParameter(kBand3Gain), plug->getParameterDefault(kBand3Gain));
    EXPECT_EQ(plug->getParameter(kBand3Frequency), plug->getParameterDefault(kBand3Frequency));
    EXPECT_TRUE(bracketsBalanced());
}

// Relative scale and shift: the effective band values stay while the slider moves.
class RelativeScaling : public ValuesFixture {
protected:
    void SetUp() override {
        ASSERT_NE(ed, nullptr);
        emptyPage();
        ASSERT_EQ(plug->getPlainValue(kScale), 18.0f);
        ASSERT_EQ(plug->getPlainValue(kFShift), 100.0f);
    }
    void dragTo(AltSlider& slider, float plain) {
        change(slider, plug->plainToNormalized(slider.getTag(), plain));
    }
};

TEST_F(RelativeScaling, AltDragOfTheScaleHoldsTheBandGainsAndRefusesWhatCannotBeHeld) {
    AltSlider slider(kScale, ed);
    slider.setAlt(true);
    plug->setParameter(kBand1Gain, 0.9f);  // base 0.8: 14.4 dB
    plug->setParameter(kBand2Gain, 0.25f); // base -0.5: -9 dB
    ASSERT_NEAR(plug->shown(kBand1Gain), 14.4f, 1e-4f);
    struct Step {
        float scale;      // dragged to
        float shownScale; // the scale afterwards
    };
    const Step steps[] = {{17.0f, 17.0f},   {15.0f, 15.0f}, {14.0f, 15.0f}, {0.0f, 15.0f},
                          {-20.0f, -20.0f}, {24.0f, 24.0f}, {14.5f, 14.5f}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.scale);
        host.calls.clear();
        dragTo(slider, s.scale);
        EXPECT_NEAR(plug->getPlainValue(kScale), s.shownScale, 1e-4f);
        EXPECT_NEAR(plug->shown(kBand1Gain), 14.4f, 1e-3f);
        EXPECT_NEAR(plug->shown(kBand2Gain), -9.0f, 1e-3f);
        EXPECT_LE(std::fabs(plug->getPlainValue(kBand1Gain)), 1.0f);
        const bool refused = s.shownScale != s.scale;
        EXPECT_EQ(automated(kScale).size(), refused ? 0u : 1u);
        EXPECT_EQ(automated(kBand1Gain).size(), refused ? 0u : 1u);
    }
}

TEST_F(RelativeScaling, ScaleWithoutAltScalesTheBandGains) {
    AltSlider slider(kScale, ed);
    plug->setParameter(kBand1Gain, 0.9f);
    dragTo(slider, 9.0f);
    EXPECT_NEAR(plug->shown(kBand1Gain), 7.2f, 1e-4f);
    EXPECT_EQ(plug->getParameter(kBand1Gain), 0.9f);
}

TEST_F(RelativeScaling, AltDragOfTheShiftHoldsEveryBandFrequency) {
    AltSlider slider(kFShift, ed);
    slider.setAlt(true);
    float before[kNumBands];
    for (int b = 0; b < kNumBands; ++b) before[b] = plug->shown(kBandFrequencyParams[b]);
    for (const float shift : {150.0f, 75.0f, 120.0f}) {
        dragTo(slider, shift);
        EXPECT_NEAR(plug->getPlainValue(kFShift), shift, 1e-3f);
        for (int b = 0; b < kNumBands; ++b)
            EXPECT_NEAR(plug->shown(kBandFrequencyParams[b]), before[b], before[b] * 1e-4f) << b;
    }
    AltSlider plain(kFShift, ed);
    dragTo(plain, 200.0f);
    EXPECT_NEAR(plug->shown(kBand1Frequency), before[0] / 1.2f * 2.0f, before[0] * 1e-3f);
}

} // namespace
