// The editor's sliders: the floating value field's label modes and hover rules, its place
// beside the handle (13 pixels right of a horizontal handle up to value 0.5, 28 pixels left of
// it above; right of the output gain at x 607, left of the scale slider at x 12), the
// double-click default, the Alt bit of the last press, a drag only from the handle; and the
// same on the real page.
#include "editor/CEQHSlider.h"
#include "editor/CEQText.h"
#include "editor/CEQVSlider.h"
#include "gui/BitmapCache.h"
#include "plugin/ParamIds.h"
#include "tests/editor/EditorControlTestSupport.h"
#include "tests/editor/PlugEdOpenSupport.h"
#include "tests/support/FakeKitClock.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace controltest;

namespace {

// Page 0's geometry: handles 401 (15 x 23) and 400 (19 x 16).
const CRect kShiftRect(61, 292, 61 + 527, 292 + 23);
const CRect kGainRect(587, 40, 587 + 19, 40 + 256);
const CRect kScaleRect(43, 40, 43 + 19, 40 + 256);

struct SliderFrame {
    SliderFrame() : host(760, 330) {
        shift =
            new CEQHSlider(kShiftRect, &listener, kFShift, CPoint(0, 0), 527, BitmapCache::get(401),
                           nullptr, BitmapCache::get(101), nullptr, CPoint(0, 0), kLeft);
        gain = new CEQVSlider(kGainRect, &listener, kGain, CPoint(0, 0), 256, BitmapCache::get(400),
                              nullptr, BitmapCache::get(101), nullptr, CPoint(0, 0), kBottom);
        scale =
            new CEQVSlider(kScaleRect, &listener, kScale, CPoint(0, 0), 256, BitmapCache::get(400),
                           nullptr, BitmapCache::get(101), nullptr, CPoint(0, 0), kBottom);
        for (CEQSlider* s : {shift, gain, scale}) host.frame.addView(s);
    }
    // No editor empties the cache here; the views keep their own references until the frame
    // goes.
    ~SliderFrame() { BitmapCache::freeAll(); }
    // The handle's middle, in frame coordinates.
    static CPoint middleOf(const CEQSlider& s) {
        const CRect h = s.handleRect();
        return CPoint((h.left + h.right) / 2, (h.top + h.bottom) / 2);
    }

    EchoListener listener;
    ControlFrame host;
    CEQSlider* shift;
    CEQSlider* gain;
    CEQSlider* scale;
};

struct PlaceCase {
    float value;
    CCoord left;
    CCoord top;
};

} // namespace

TEST(CEQSlider, IsAKitSliderWithoutFreeClickAndAHiddenBoxedFieldWithItsTag) {
    SliderFrame f;
    EXPECT_TRUE(f.shift->isHorizontal());
    EXPECT_FALSE(f.gain->isHorizontal());
    EXPECT_EQ(f.shift->getStyle(), kLeft | kHorizontal);
    EXPECT_EQ(f.gain->getStyle(), kBottom | kVertical);
    EXPECT_EQ(f.shift->getRangeHandle(), 527 - 15);
    EXPECT_EQ(f.gain->getRangeHandle(), 256 - 16);
    for (CEQSlider* s : {f.shift, f.gain, f.scale}) {
        EXPECT_FALSE(s->getFreeClick());
        EXPECT_EQ(s->getLabelMode(), CEQSlider::kLabelHover);
        EXPECT_FALSE(s->isAltDrag());
        CEQText* field = s->getValueText();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->getTag(), s->getTag());
        EXPECT_EQ(field->getListener(), &f.listener);
        EXPECT_EQ(field->getTextStyle(), CEQText::kStyleBoxed);
        EXPECT_EQ(field->getHoverTag(), 0);
        EXPECT_EQ(field->getHideFlags(), 5);
        EXPECT_EQ(field->getViewSize().getWidth(), 30);
        EXPECT_EQ(field->getViewSize().getHeight(), 11);
        // The container took the field as a view of its own, above the slider.
        EXPECT_EQ(field->getParentView(), &f.host.frame);
    }
    EXPECT_EQ(f.host.frame.getNbViews(), 6);
    CEQSlider unattached(CRect(0, 0, 100, 20), nullptr, 0, CPoint(0, 0), 100, nullptr, nullptr,
                         nullptr, nullptr);
    EXPECT_EQ(unattached.getValueText()->getViewSize(), CRect(20, 0, 50, 11));
}

TEST(CEQSlider, LabelModesSetTheFieldsHideFlags) {
    struct ModeCase {
        int mode;
        std::int32_t flags;
    };
    const ModeCase kModes[] = {{0, 2}, {1, 5}, {2, 0}, {7, 0}, {-1, 0}, {1, 5}, {3, 5}, {0, 2}};
    SliderFrame f;
    for (const ModeCase& m : kModes) {
        f.gain->setLabelMode(m.mode);
        EXPECT_EQ(f.gain->getLabelMode(), m.mode);
        EXPECT_EQ(f.gain->getValueText()->getHideFlags(), m.flags) << "mode " << m.mode;
    }
}

TEST(CEQSlider, OnHoverTheFieldShowsOverTheSliderOrItsFieldAndHidesWhenThePointerLeavesBoth) {
    SliderFrame f;
    f.gain->setValue(0.5f);
    CEQText* field = f.gain->getValueText();
    const CRect r = field->getViewSize();
    f.host.hover(595, 100); // over the slider
    EXPECT_EQ(field->getHideFlags(), 4);
    EXPECT_FALSE(field->isHidden());
    f.host.hover(r.left + 15, r.top + 5); // onto the field beside it
    f.host.paint();
    writeRender(f.host.frame, "slider-hover-field");
    EXPECT_EQ(f.host.frame.getHoverView(), field);
    EXPECT_FALSE(field->isHidden());
    f.host.hover(700, 320); // away from both
    EXPECT_TRUE(field->isHidden());
    EXPECT_EQ(field->getHideFlags(), 5);
    f.host.hover(595, 100);
    f.host.hover(595, 320); // straight off the slider
    EXPECT_EQ(field->getHideFlags(), 5);
    f.host.hover(r.left + 15, r.top + 5); // the field alone shows itself while hovered
    EXPECT_FALSE(field->isHidden());

    f.gain->setLabelMode(CEQSlider::kLabelOff);
    f.host.hover(595, 100);
    EXPECT_EQ(field->getHideFlags(), 2);
    f.host.hover(r.left + 15, r.top + 5);
    EXPECT_TRUE(field->isHidden());

    f.gain->setLabelMode(CEQSlider::kLabelAlways);
    f.host.hover(595, 100);
    f.host.hover(700, 320);
    EXPECT_EQ(field->getHideFlags(), 0);
}

TEST(CEQSlider, AHorizontalFieldSits13RightOfTheHandleUpToHalfAnd28LeftAbove) {
    // Travel 512 pixels; the field 2 pixels below the slider's top (int(23 / 2 - 9)).
    const PlaceCase kCases[] = {
        {0.0f, 61 + 13, 294},        {0.25f, 61 + 128 + 13, 294}, {0.5f, 61 + 256 + 13, 294},
        {0.51f, 61 + 261 - 28, 294}, {0.75f, 61 + 384 - 28, 294}, {1.0f, 61 + 512 - 28, 294},
        {-3.0f, 61 + 13, 294}, // limited to 0 first
    };
    SliderFrame f;
    for (const PlaceCase& c : kCases) {
        f.shift->setValue(c.value);
        const CRect r = f.shift->getValueText()->getViewSize();
        EXPECT_EQ(r, CRect(c.left, c.top, c.left + 30, c.top + 11)) << "value " << c.value;
        EXPECT_EQ(f.shift->getValueText()->getMouseableArea(), r);
        EXPECT_EQ(r, f.shift->fieldRect());
    }
    f.shift->setValue(0.5f);
    EXPECT_EQ(f.shift->getValueText()->getViewSize().left - f.shift->handleRect().left, 13);
    f.shift->setValue(0.51f);
    EXPECT_EQ(f.shift->getValueText()->getViewSize().left - f.shift->handleRect().left, -28);
}

TEST(CEQSlider, AVerticalFieldFollowsTheHandleRightOfTheGainAndLeftOfTheScale) {
    // Travel 240 pixels from the bottom; the field's top int(240 (1 - v) - 1) below the slider's.
    const PlaceCase kGain[] = {
        {1.0f, 607, 39}, {0.5f, 607, 159}, {0.25f, 607, 219}, {0.0f, 607, 279}};
    const PlaceCase kScale[] = {{1.0f, 12, 39}, {0.5f, 12, 159}, {0.0f, 12, 279}};
    SliderFrame f;
    for (const PlaceCase& c : kGain) {
        f.gain->setValue(c.value);
        EXPECT_EQ(f.gain->getValueText()->getViewSize(),
                  CRect(c.left, c.top, c.left + 30, c.top + 11))
            << "gain " << c.value;
    }
    for (const PlaceCase& c : kScale) {
        f.scale->setValue(c.value);
        EXPECT_EQ(f.scale->getValueText()->getViewSize(),
                  CRect(c.left, c.top, c.left + 30, c.top + 11))
            << "scale " << c.value;
    }
}

TEST(CEQSlider, ADragFromTheHandleMovesTheValueAndTheFieldFollows) {
    SliderFrame f;
    f.shift->setValue(0.25f);
    f.host.paint();
    const CPoint grip = SliderFrame::middleOf(*f.shift);
    f.host.press(grip.x, grip.y);
    f.host.move(grip.x + 192, grip.y); // 0.25 + 192 / 512 = 0.625
    EXPECT_FLOAT_EQ(f.shift->getValue(), 0.625f);
    EXPECT_EQ(f.shift->getValueText()->getViewSize().left, 61 + 320 - 28);
    f.host.release(grip.x + 192, grip.y);
    EXPECT_TRUE(f.host.balanced());
    EXPECT_EQ(f.host.begins(kFShift), 1);

    // Beside the handle nothing happens (free click is off).
    f.listener.heard.clear();
    f.host.recorder.clear();
    f.host.click(70, 300);
    f.host.move(90, 300);
    EXPECT_FLOAT_EQ(f.shift->getValue(), 0.625f);
    EXPECT_TRUE(f.listener.heard.empty());
    EXPECT_TRUE(f.host.noEdits());
}

TEST(CEQSlider, ADoubleClickRestoresTheDefaultInsideOneEdit) {
    FakeKitClock clock;
    SliderFrame f;
    f.gain->setDefaultValue(0.25f);
    f.gain->setValue(0.9f);
    f.host.paint();
    f.host.click(590, 250); // beside the handle: a press that does nothing
    clock.advance(100);
    f.host.click(590, 250); // the second press within 400 ms is a double-click
    EXPECT_FLOAT_EQ(f.gain->getValue(), 0.25f);
    EXPECT_EQ(f.listener.count(kGain), 1);
    EXPECT_FLOAT_EQ(f.listener.last(kGain), 0.25f);
    EXPECT_EQ(f.host.begins(kGain), 1);
    EXPECT_TRUE(f.host.balanced());
    EXPECT_EQ(f.gain->getValueText()->getViewSize().top, 40 + 179);
}

TEST(CEQSlider, AltHeldAtThePressIsRememberedUntilTheNextPress) {
    FakeKitClock clock; // presses a second apart: no double-clicks
    SliderFrame f;
    f.scale->setValue(0.5f);
    f.host.paint();
    const CPoint grip = SliderFrame::middleOf(*f.scale);
    f.host.press(grip.x, grip.y, kLButton | kAlt);
    EXPECT_TRUE(f.scale->isAltDrag());
    f.host.move(grip.x, grip.y - 24, kLButton); // Alt let go during the drag
    EXPECT_TRUE(f.scale->isAltDrag());
    EXPECT_FLOAT_EQ(f.scale->getValue(), 0.6f);
    f.host.release(grip.x, grip.y - 24, kLButton);
    EXPECT_TRUE(f.scale->isAltDrag());
    clock.advance(1000);
    f.host.click(52, 45); // beside the handle, without Alt
    EXPECT_FALSE(f.scale->isAltDrag());
    clock.advance(1000);
    f.host.click(52, 45, kLButton | kAlt); // a press beside the handle counts too
    EXPECT_TRUE(f.scale->isAltDrag());
    EXPECT_TRUE(f.host.balanced());
}

TEST(CEQSlider, IsDirtyWhileItsFieldWaitsToBeDrawn) {
    SliderFrame f;
    f.host.paint();
    EXPECT_FALSE(f.gain->isDirty());
    f.gain->getValueText()->setHideFlags(4);
    EXPECT_TRUE(f.gain->isDirty());
    f.host.frame.idle();
    EXPECT_FALSE(f.gain->isDirty());
    f.gain->setValue(0.3f);
    EXPECT_TRUE(f.gain->isDirty());
}

TEST(CEQSlider, ACopyHasAFieldOfItsOwnAndEitherMayGoFirst) {
    SliderFrame f;
    f.gain->setLabelMode(CEQSlider::kLabelAlways);
    auto* copy = dynamic_cast<CEQSlider*>(f.gain->newCopy());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->getValueText(), nullptr);
    EXPECT_NE(copy->getValueText(), f.gain->getValueText());
    EXPECT_EQ(copy->getLabelMode(), CEQSlider::kLabelAlways);
    EXPECT_EQ(copy->getValueText()->getHideFlags(), 0);
    copy->forget();

    CEQText* field = f.gain->getValueText();
    f.host.frame.removeView(field); // the field first: the slider still holds it
    f.gain->setValue(0.7f);
    f.gain->setLabelMode(CEQSlider::kLabelOff);
    EXPECT_EQ(field->getHideFlags(), 2);
    CEQText* scaleField = f.scale->getValueText();
    f.host.frame.removeView(f.scale); // the slider first: the frame still holds its field
    EXPECT_TRUE(f.host.frame.isChild(scaleField));
    f.host.paint();
}

// The real page 0 with the editor's own fan-out.
TEST(CEQSlider, OnThePageTheFieldsStandAtX607And12AndTheShiftFieldJumpsAboveHalf) {
    using namespace plugedtest;
    EditorPlug ep;
    ASSERT_TRUE(ep.openPage(0));
    std::vector<CEQSlider*> sliders = controlsOfType<CEQSlider>(*ep.editor());
    CEQSlider* gain = nullptr;
    CEQSlider* scale = nullptr;
    CEQSlider* shift = nullptr;
    for (CEQSlider* s : sliders) {
        if (s->getTag() == kGain) gain = s;
        if (s->getTag() == kScale) scale = s;
        if (s->getTag() == kFShift) shift = s;
    }
    ASSERT_NE(gain, nullptr);
    ASSERT_NE(scale, nullptr);
    ASSERT_NE(shift, nullptr);
    EXPECT_EQ(gain->getValueText()->getViewSize().left, 607);
    EXPECT_EQ(scale->getValueText()->getViewSize().left, 12);
    ep.plug->setParameterAutomated(kFShift, 0.5f);
    EXPECT_EQ(shift->getValueText()->getViewSize().left - shift->handleRect().left, 13);
    ep.plug->setParameterAutomated(kFShift, 0.51f);
    EXPECT_EQ(shift->getValueText()->getViewSize().left - shift->handleRect().left, -28);
    ep.plug->setParameterAutomated(kGain, 1.0f);
    EXPECT_EQ(gain->getValueText()->getViewSize().top, 39);

    // The field is registered under the slider's tag and shows the parameter's text.
    std::vector<CControl*> tagged = controlsWithTag(*ep.editor(), kGain);
    EXPECT_NE(std::find(tagged.begin(), tagged.end(), gain->getValueText()), tagged.end());
    char expected[256] = {};
    ep.editor()->getParameterDisplay(kGain, expected, false);
    EXPECT_STREQ(gain->getValueText()->getText(), expected);
}

TEST(CEQSlider, OnThePageAnAltDragOfTheScaleMovesTheBandGainsWithItAndAPlainDragDoesNot) {
    using namespace plugedtest;
    FakeKitClock clock;
    EditorPlug ep;
    ASSERT_TRUE(ep.openPage(0));
    ep.plug->setParameterAutomated(kBand1Gain, 0.7f);
    CEQSlider* scale = nullptr;
    for (CEQSlider* s : controlsOfType<CEQSlider>(*ep.editor()))
        if (s->getTag() == kScale) scale = s;
    ASSERT_NE(scale, nullptr);
    CFrame* frame = ep.frame();
    frame->invalid();
    frame->idle();
    struct DragCase {
        CButtonState modifiers;
        bool gainsMove;
    };
    for (const DragCase& d : {DragCase{0, false}, DragCase{kAlt, true}}) {
        SCOPED_TRACE(testing::Message() << "modifiers " << d.modifiers);
        clock.advance(1000);
        const float gainBefore = ep.plug->getParameter(kBand1Gain);
        const float scaleBefore = ep.plug->getParameter(kScale);
        const CRect h = scale->handleRect();
        const CPoint grip((h.left + h.right) / 2, (h.top + h.bottom) / 2);
        frame->dispatchMouseDown(grip, kLButton | d.modifiers);
        frame->dispatchMouseMoved(CPoint(grip.x, grip.y + 12), kLButton | d.modifiers);
        frame->dispatchMouseUp(CPoint(grip.x, grip.y + 12), kLButton | d.modifiers);
        EXPECT_EQ(scale->isAltDrag(), d.modifiers == kAlt);
        EXPECT_LT(ep.plug->getParameter(kScale), scaleBefore);
        EXPECT_EQ(ep.plug->getParameter(kBand1Gain) != gainBefore, d.gainsMove);
    }
}

// Renders of the slider fields on page 0 in every label mode, at the two sides of half.
TEST(CEQSlider, GoldenFieldsBesideTheGainAndShiftHandles) {
    using namespace plugedtest;
    EditorPlug ep;
    ASSERT_TRUE(ep.openPage(0));
    CFrame* frame = ep.frame();
    std::vector<CEQSlider*> sliders = controlsOfType<CEQSlider>(*ep.editor());
    ASSERT_EQ(sliders.size(), 4u);
    ep.plug->setParameterAutomated(kGain, 0.8f);
    ep.plug->setParameterAutomated(kScale, 0.3f);
    ep.plug->setParameterAutomated(kFShift, 0.51f);
    for (CEQSlider* s : sliders) s->setLabelMode(CEQSlider::kLabelAlways);
    frame->invalid();
    frame->idle();
    // The graph with the scale slider left of it, the shift slider below and the gain slider
    // beside the meter.
    const CRect crop(0, 30, 660, 320);
    const std::uint8_t* origin =
        frame->getBackBuffer() + crop.top * frame->getBackBufferStride() + 4 * crop.left;
    EXPECT_TRUE(matchesGolden("EditorSliderFields", origin, crop.getWidth(), crop.getHeight(),
                              frame->getBackBufferStride()));
}

// On the real page with the preference at Hover: the field appears over the page while the
// pointer is over the shift slider, and the page's own pixels come back when it leaves.
TEST(CEQSlider, OnThePageAHoveredFieldIsDrawnAndLeavesNoTraceWhenHiddenAgain) {
    using namespace plugedtest;
    EditorPlug ep;
    ASSERT_TRUE(ep.openPage(0));
    CEQSlider* shift = nullptr;
    for (CEQSlider* s : controlsOfType<CEQSlider>(*ep.editor()))
        if (s->getTag() == kFShift) shift = s;
    ASSERT_NE(shift, nullptr);
    shift->setLabelMode(CEQSlider::kLabelHover);
    ep.plug->setParameterAutomated(kFShift, 0.3f);
    CFrame* frame = ep.frame();
    frame->invalid();
    frame->idle();
    CRect field = shift->getValueText()->getViewSize();
    shift->localToFrame(field);
    const auto pixels = [&]() {
        std::vector<surfaceprobe::Bytes> p;
        for (CCoord y = field.top; y < field.bottom; ++y)
            for (CCoord x = field.left; x < field.right; ++x)
                p.push_back(widgettest::backAt(*frame, x, y));
        return p;
    };
    const std::vector<surfaceprobe::Bytes> hidden = pixels();
    const CRect h = shift->handleRect();
    frame->dispatchMouseMoved(CPoint(h.left + 4, h.top + 4), 0);
    frame->idle();
    EXPECT_FALSE(shift->getValueText()->isHidden());
    const std::vector<surfaceprobe::Bytes> shown = pixels();
    writeRender(*frame, "slider-shift-hovered-page0");
    int changed = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) changed += shown[i] != hidden[i];
    EXPECT_GT(changed, 30);                         // the box's outline alone is 78 pixels
    frame->dispatchMouseMoved(CPoint(300, 150), 0); // onto the graph
    frame->idle();
    EXPECT_TRUE(shift->getValueText()->isHidden());
    EXPECT_EQ(pixels(), hidden);
}

// An over-long text in the 30 x 11 label stays inside it (cut from the right).
TEST(CEQSlider, AnOverLongLabelTextIsDrawnInsideTheField) {
    using namespace plugedtest;
    EditorPlug ep;
    ASSERT_TRUE(ep.openPage(0));
    CEQSlider* gain = nullptr;
    for (CEQSlider* s : controlsOfType<CEQSlider>(*ep.editor()))
        if (s->getTag() == kGain) gain = s;
    ASSERT_NE(gain, nullptr);
    gain->setLabelMode(CEQSlider::kLabelAlways);
    CFrame* frame = ep.frame();
    frame->invalid();
    frame->idle();
    CRect field = gain->getValueText()->getViewSize();
    gain->localToFrame(field);
    CRect around = field;
    around.inset(-12, -6);
    const auto outside = [&]() {
        std::vector<surfaceprobe::Bytes> p;
        for (CCoord y = around.top; y < around.bottom; ++y)
            for (CCoord x = around.left; x < around.right; ++x)
                if (!field.pointInside(CPoint(x, y))) p.push_back(widgettest::backAt(*frame, x, y));
        return p;
    };
    const std::vector<surfaceprobe::Bytes> before = outside();
    gain->getValueText()->setText("-123456789.123456789 dB and more");
    frame->idle();
    writeRender(*frame, "slider-long-label-page0");
    EXPECT_EQ(outside(), before);
}
