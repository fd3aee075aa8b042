// The band buttons: the sprite cell for bypass and type, the hidden type button that a
// Control- or right-click operates, the toggle by value >= 0.5, one hidden button however often
// the button is attached; and on the real page, band 3's button and its Control-click.
#include "editor/CBandButton.h"
#include "gui/CMovieButton3.h"
#include "gui/nCGViewContainer.h"
#include "plugin/ParamIds.h"
#include "tests/editor/EditorControlTestSupport.h"
#include "tests/editor/PlugEdOpenSupport.h"

#include <gtest/gtest.h>

using namespace controltest;

namespace {

constexpr int kButtonWidth = 58;
constexpr int kButtonHeight = 30;
constexpr int kBypassTag = kBand3Bypass;
constexpr int kTypeTag = kBand3Type;

// A frame with the section sprite (nine columns of four rows, each cell its own colour) and
// one band button at (10, 5).
struct BandFrame {
    explicit BandFrame(int num, int altTag) : host(kButtonWidth * 9 + 20, 40) {
        CDIB* sprite = cellSprite(9, 4, kButtonWidth, kButtonHeight);
        button = new CBandButton(rect(), &listener, kBypassTag, altTag, num, sprite);
        sprite->forget(); // the button holds its own reference
        host.frame.addView(button);
    }
    static CRect rect() { return CRect(10, 5, 10 + kButtonWidth, 5 + kButtonHeight); }
    void clickButton(CButtonState buttons) { host.click(30, 20, buttons); }

    EchoListener listener;
    ControlFrame host;
    CBandButton* button; // owned by the frame
};

int altButtonsIn(const CViewContainer& container) {
    int n = 0;
    for (CCView* node = container.getFirstChild(); node; node = node->pNext)
        n += dynamic_cast<CMovieButton*>(node->pView) && !dynamic_cast<CBandButton*>(node->pView);
    return n;
}

struct SpriteCase {
    int num;
    bool withAlt;
    float bypass;
    float type;
    int row; // expected sprite row; the column is num
};

const SpriteCase kSpriteCases[] = {
    {4, true, 1.0f, 1.0f, 2}, // band 3 bypassed as a notch: row 2 of column 4
    {4, true, 0.0f, 1.0f, 3},  {4, true, 1.0f, 0.0f, 0},  {4, true, 0.0f, 0.0f, 1},
    {1, false, 1.0f, 1.0f, 0}, // no hidden button: the type is never looked at
    {1, false, 0.0f, 0.0f, 1}, {8, false, 0.5f, 0.0f, 0}, {8, false, 0.49f, 0.0f, 1},
    {2, true, 0.5f, 0.5f, 2},
};

} // namespace

TEST(CBandButton, DrawsTheSpriteCellOfItsColumnForBypassAndType) {
    for (const SpriteCase& c : kSpriteCases) {
        SCOPED_TRACE(testing::Message()
                     << "num " << c.num << " bypass " << c.bypass << " type " << c.type);
        BandFrame f(c.num, c.withAlt ? kTypeTag : -1);
        f.button->setValue(c.bypass);
        if (c.withAlt) {
            ASSERT_NE(f.button->getAltButton(), nullptr);
            f.button->getAltButton()->setValue(c.type);
        } else {
            EXPECT_EQ(f.button->getAltButton(), nullptr);
        }
        f.host.paint();
        EXPECT_EQ(f.button->spriteOffset(), CPoint(kButtonWidth * c.num, kButtonHeight * c.row));
        EXPECT_EQ(pixelsNotOf(f.host.frame, BandFrame::rect(), cellColour(c.num, c.row)), 0);
        // Nothing of the sprite outside the button.
        EXPECT_EQ(widgettest::backAt(f.host.frame, 9, 5), widgettest::patternAt(9, 5));
        EXPECT_EQ(widgettest::backAt(f.host.frame, 68, 34), widgettest::patternAt(68, 34));
    }
}

TEST(CBandButton, ATypeValueFannedOutToTheHiddenButtonRedrawsTheBandButton) {
    BandFrame f(4, kTypeTag);
    f.button->setValue(1.0f);
    f.host.paint();
    ASSERT_EQ(pixelsNotOf(f.host.frame, BandFrame::rect(), cellColour(4, 0)), 0);
    f.button->getAltButton()->setValue(1.0f); // only the hidden button is dirty now
    f.host.frame.idle();
    EXPECT_EQ(pixelsNotOf(f.host.frame, BandFrame::rect(), cellColour(4, 2)), 0);
}

TEST(CBandButton, TheHiddenButtonLiesOverTheBandButtonTransparentAndDeafToTheMouse) {
    BandFrame f(4, kTypeTag);
    CMovieButton* alt = f.button->getAltButton();
    ASSERT_NE(alt, nullptr);
    EXPECT_EQ(alt->getTag(), kTypeTag);
    EXPECT_EQ(alt->getViewSize(), BandFrame::rect());
    EXPECT_EQ(alt->getListener(), &f.listener);
    EXPECT_TRUE(alt->getTransparency());
    EXPECT_FALSE(alt->getMouseEnabled());
    EXPECT_EQ(alt->getBackground(), nullptr);
    EXPECT_EQ(alt->getHeightOfOneImage(), 0);
    EXPECT_EQ(f.host.frame.getView(1), alt); // above the band button
    EXPECT_EQ(f.host.frame.getViewAt(CPoint(30, 20), true), alt);
}

TEST(CBandButton, ControlOrRightClickTogglesTheTypeOnly) {
    const CButtonState kPresses[] = {kLButton | kControl, kRButton, kRButton | kControl,
                                     kLButton | kControl | kShift};
    for (CButtonState buttons : kPresses) {
        SCOPED_TRACE(testing::Message() << "buttons " << buttons);
        BandFrame f(4, kTypeTag);
        f.button->setValue(1.0f);
        f.clickButton(buttons);
        EXPECT_EQ(f.button->getAltButton()->getValue(), 1.0f);
        EXPECT_EQ(f.button->getValue(), 1.0f);
        EXPECT_EQ(f.listener.count(kTypeTag), 1);
        EXPECT_EQ(f.listener.last(kTypeTag), 1.0f);
        EXPECT_EQ(f.listener.count(kBypassTag), 0);
        EXPECT_EQ(f.host.begins(kTypeTag), 1);
        EXPECT_EQ(f.host.begins(kBypassTag), 0);
        EXPECT_TRUE(f.host.balanced());
        EXPECT_FALSE(f.button->isForwarding());
        // And back.
        f.clickButton(buttons);
        EXPECT_EQ(f.button->getAltButton()->getValue(), 0.0f);
        EXPECT_EQ(f.button->getValue(), 1.0f);
    }
}

TEST(CBandButton, APlainLeftClickTogglesTheBypassOnly) {
    BandFrame f(4, kTypeTag);
    f.button->getAltButton()->setValue(1.0f);
    f.clickButton(kLButton);
    EXPECT_EQ(f.button->getValue(), 1.0f);
    EXPECT_EQ(f.button->getAltButton()->getValue(), 1.0f);
    EXPECT_EQ(f.listener.count(kBypassTag), 1);
    EXPECT_EQ(f.listener.count(kTypeTag), 0);
    EXPECT_EQ(f.host.begins(kBypassTag), 1);
    EXPECT_EQ(f.host.begins(kTypeTag), 0);
    EXPECT_TRUE(f.host.balanced());
}

TEST(CBandButton, WithoutAHiddenButtonARightClickDoesNothingAndApplePassesThePress) {
    BandFrame f(1, -1);
    EXPECT_EQ(f.button->getAltTag(), 0);
    f.clickButton(kRButton);
    f.clickButton(kRButton | kControl);
    EXPECT_TRUE(f.listener.heard.empty());
    EXPECT_TRUE(f.host.noEdits());
    EXPECT_EQ(f.button->getValue(), 0.0f);
    CPoint where(30, 20);
    EXPECT_EQ(f.button->onMouseDown(where, kLButton | kApple), kMouseEventNotImplemented);
    // A Control-click is a plain toggle there.
    f.clickButton(kLButton | kControl);
    EXPECT_EQ(f.button->getValue(), 1.0f);
}

// The press decides which button its moves reach: a modifier let go or pressed during the
// press moves nothing else, and nothing outside an edit gesture.
TEST(CBandButton, AModifierChangedDuringThePressMovesNoOtherButton) {
    {
        BandFrame f(4, kTypeTag);
        f.host.press(30, 20, kLButton | kControl);
        f.host.move(200, 20, kLButton); // Control let go, pointer outside: the type's entry state
        f.host.move(31, 21, kLButton);  // back inside: the type toggled again
        f.host.release(31, 21, kLButton);
        EXPECT_EQ(f.listener.count(kBypassTag), 0);
        EXPECT_EQ(f.button->getValue(), 0.0f);
        EXPECT_EQ(f.button->getAltButton()->getValue(), 1.0f);
        EXPECT_EQ(f.listener.count(kTypeTag), 3);
        EXPECT_TRUE(f.host.balanced());
    }
    {
        BandFrame f(4, kTypeTag);
        f.host.press(30, 20, kLButton);
        f.host.move(200, 20, kLButton | kControl);
        f.host.move(31, 21, kLButton | kControl);
        f.host.release(31, 21, kLButton | kControl);
        EXPECT_EQ(f.listener.count(kTypeTag), 0);
        EXPECT_EQ(f.button->getAltButton()->getValue(), 0.0f);
        EXPECT_EQ(f.button->getValue(), 1.0f);
        EXPECT_EQ(f.host.begins(kTypeTag), 0);
        EXPECT_TRUE(f.host.balanced());
    }
}

// A host may leave any value in a switch; a click always writes 0 or 1, the other side of 0.5.
TEST(CBandButton, BypassTypeAndAutoListenToggleByHalfWritingZeroOrOne) {
    struct ToggleCase {
        float before;
        float after;
    };
    const ToggleCase kToggles[] = {{0.5f, 0.0f}, {0.49f, 1.0f}, {1.0f, 0.0f},
                                   {0.0f, 1.0f}, {0.7f, 0.0f},  {0.2f, 1.0f}};
    for (const ToggleCase& t : kToggles) {
        SCOPED_TRACE(testing::Message() << "from " << t.before);
        BandFrame f(4, kTypeTag);
        f.button->setValue(t.before);
        f.button->getAltButton()->setValue(t.before);
        f.host.paint();
        f.clickButton(kLButton);
        EXPECT_EQ(f.button->getValue(), t.after);
        f.clickButton(kLButton | kControl);
        EXPECT_EQ(f.button->getAltButton()->getValue(), t.after);

        ControlFrame host(40, 40);
        EchoListener listener;
        auto* autoListen = new CMovieButton3(CRect(5, 5, 26, 27), &listener, kAutoListenMode,
                                             nullptr, CPoint(0, 0));
        host.frame.addView(autoListen);
        autoListen->setValue(t.before);
        host.paint(); // as the editor's fan-out leaves it: shown with the host's value
        host.click(10, 10);
        EXPECT_EQ(autoListen->getValue(), t.after);
        EXPECT_EQ(listener.last(kAutoListenMode), t.after);
        EXPECT_TRUE(host.balanced());
    }
}

TEST(CBandButton, MakesItsHiddenButtonOnceHoweverOftenItIsAttached) {
    EchoListener listener;
    ControlFrame host(200, 60);
    auto* container = new nCGViewContainer(CRect(0, 0, 200, 60), &host.frame, false);
    host.frame.addView(container);
    auto* button =
        new CBandButton(CRect(10, 5, 68, 35), &listener, kBypassTag, kTypeTag, 4, nullptr);
    container->addView(button);
    CMovieButton* alt = button->getAltButton();
    ASSERT_NE(alt, nullptr);
    for (int i = 0; i < 3; ++i) {
        host.frame.removeView(container, false); // the page leaves the window and comes back
        EXPECT_FALSE(button->isAttached());
        host.frame.addView(container);
        EXPECT_TRUE(button->isAttached());
        button->attached(container); // and a stray second attach on top
    }
    EXPECT_EQ(button->getAltButton(), alt);
    EXPECT_EQ(altButtonsIn(*container), 1);
    EXPECT_EQ(container->getNbViews(), 2);
    host.click(30, 20, kRButton);
    EXPECT_EQ(alt->getValue(), 1.0f);
    EXPECT_EQ(listener.count(kTypeTag), 1);

    // Moved into another container, the hidden button goes along.
    auto* other = new nCGViewContainer(CRect(0, 0, 200, 60), &host.frame, false);
    host.frame.addView(other);
    container->removeView(button, false); // its reference goes over to the other container
    other->addView(button);
    EXPECT_EQ(altButtonsIn(*container), 0);
    EXPECT_EQ(altButtonsIn(*other), 1);
    EXPECT_EQ(button->getAltButton(), alt);
}

TEST(CBandButton, EitherButtonMayGoFirst) {
    EchoListener listener;
    ControlFrame host(100, 40);
    auto* button =
        new CBandButton(CRect(10, 5, 68, 35), &listener, kBypassTag, kTypeTag, 4, nullptr);
    host.frame.addView(button);
    CMovieButton* alt = button->getAltButton();
    host.frame.removeView(alt); // the hidden one first: the band button still holds it
    host.click(30, 20, kRButton);
    EXPECT_EQ(alt->getValue(), 1.0f);
    host.frame.removeView(button);
    EXPECT_EQ(host.frame.getNbViews(), 0);

    auto* copy = dynamic_cast<CBandButton*>(
        CBandButton(CRect(0, 0, 58, 30), &listener, 1, 2, 3, nullptr).newCopy());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getAltButton(), nullptr);
    EXPECT_EQ(copy->getAltTag(), 2);
    EXPECT_EQ(copy->getColumn(), 3);
    copy->forget();
}

// On the real page: band 3's button (column 4 of bitmap 402, at 294, 331 on page 0).
TEST(CBandButton, OnThePageBand3BypassedAsANotchShowsRow2AndControlClickTogglesItsType) {
    using namespace plugedtest;
    EditorPlug ep;
    ASSERT_TRUE(ep.openPage(0));
    ep.plug->setParameterAutomated(kBand3Bypass, 1.0f);
    ep.plug->setParameterAutomated(kBand3Type, 1.0f);
    CFrame* frame = ep.frame();
    ASSERT_NE(frame, nullptr);
    frame->invalid();
    frame->idle();
    CDIB sprite(402);
    ASSERT_TRUE(sprite.isLoaded());
    const CRect at(294, 331, 294 + kButtonWidth, 331 + kButtonHeight);
    int differing = 0;
    for (int y = 0; y < kButtonHeight; ++y)
        for (int x = 0; x < kButtonWidth; ++x) {
            const std::uint8_t* s = sprite.getPixels() +
                                    (2 * kButtonHeight + y) * sprite.getStride() +
                                    4 * (4 * kButtonWidth + x);
            surfaceprobe::Bytes b = widgettest::backAt(*frame, at.left + x, at.top + y);
            differing += b[0] != s[0] || b[1] != s[1] || b[2] != s[2];
        }
    EXPECT_EQ(differing, 0);
    writeRender(*frame, "band3-notch-bypassed-page0");

    const std::size_t callsBefore = ep.host.calls.size();
    frame->dispatchMouseDown(CPoint(320, 345), kLButton | kControl);
    frame->dispatchMouseUp(CPoint(320, 345), kLButton | kControl);
    EXPECT_EQ(ep.plug->getParameter(kBand3Type), 0.0f);
    EXPECT_EQ(ep.plug->getParameter(kBand3Bypass), 1.0f);
    std::vector<std::int32_t> begun;
    std::vector<std::int32_t> automated;
    for (std::size_t i = callsBefore; i < ep.host.calls.size(); ++i) {
        const HostLog::Call& c = ep.host.calls[i];
        if (c.opcode == audioMasterBeginEdit) begun.push_back(c.index);
        if (c.opcode == audioMasterAutomate) automated.push_back(c.index);
    }
    EXPECT_EQ(begun, std::vector<std::int32_t>{kBand3Type});
    EXPECT_EQ(automated, std::vector<std::int32_t>{kBand3Type});
    std::int32_t tag = -5;
    EXPECT_EQ(ep.editor()->getTagAt(320, 345, tag), kBand3Bypass);
}
