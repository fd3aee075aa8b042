/*
 * Checks the drawn widgets pixel by pixel, along with the mouse handling of a button. Expected
 * images come from calling SkinRenderer with the widget's own size, position and value, or from
 * the patterned background, whose colour at a point can be computed. Most tests add a widget to a
 * PatternFrame, set a value, then paint the frame or call draw() directly, and only then read the
 * widget's surfaces, because these hold the result of the last drawing.
 */
#include "gui/CMovieButton3.h"
#include "gui/SOptionMenu.h"
#include "gui/SkinRenderer.h"
#include "gui/nFader.h"
#include "gui/nHFader.h"
#include "gui/nLED.h"
#include "gui/nSphere.h"
#include "tests/gui/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using namespace widgettest;
using surfaceprobe::Bytes;

namespace {

// NaN fails every ordered comparison, so a clamp can let it through; the faders must treat it as
// value 0.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The faders with their drawn value reachable past the kit's own limits.
struct RawFader : nFader {
    using nFader::nFader;
    // Writes the member without going through setValue(), so -1, 5 and NaN reach the drawing code.
    // The caller has to start the drawing itself.
    void setRaw(float v) { value = v; }
};
struct RawHFader : nHFader {
    using nHFader::nHFader;
    void setRaw(float v) { value = v; }
};

// Surfaces of the same size with the same bytes.
bool same(const CDIB& a, const CDIB& b) {
    // The size test comes first, so memcmp never runs over images of different heights. Whole rows
    // are compared, alpha included.
    return a.getWidth() == b.getWidth() && a.getHeight() == b.getHeight() &&
           std::memcmp(a.pixels, b.pixels, static_cast<std::size_t>(a.stride * a.getHeight())) == 0;
}

} // namespace

TEST(nLED, APlainLEDIsLitBelowHalfAndAnInvertedOneFromHalf) {
    for (int inverted : {0, 1}) {
        PatternFrame f(60, 40);
        auto* led = new nLED(CRect(21, 11, 39, 29), nullptr, 9, 0x0000FF, inverted);
        f.frame.addView(led);
        CDIB lit(18, 18), dark(18, 18);
        // The LED is rendered over the background beneath it, so the offset must equal the
        // widget's top left corner, (21, 11).
        SkinRenderer::renderLED(&lit, 1, f.background, 21, 11, 0x0000FF);
        SkinRenderer::renderLED(&dark, 0, f.background, 21, 11, 0x0000FF);
        EXPECT_TRUE(same(*led->getLowImage(), inverted ? dark : lit)) << inverted;
        EXPECT_TRUE(same(*led->getHighImage(), inverted ? lit : dark)) << inverted;
        // Without this, the comparisons above and below would also pass if both states looked
        // alike.
        EXPECT_FALSE(same(lit, dark));
        for (float v : {0.0f, 0.49f, 0.5f, 1.0f}) {
            led->setValue(v);
            f.paint();
            // At 0.49 a plain LED gives true == true, so lit; at 0.5 an inverted one gives false
            // == false, also lit. The two values straddle the threshold.
            const bool showsLit = (v < 0.5f) == (inverted == 0);
            const CDIB& want = showsLit ? lit : dark;
            for (int y : {3, 9, 14})
                for (int x : {4, 9, 13})
                    EXPECT_EQ(backAt(f.frame, 21 + x, 11 + y), surfaceprobe::at(want, x, y))
                        << inverted << " " << v << " " << x << ", " << y;
        }
    }
    // Lit red: the lens centre is reddest.
    PatternFrame f(60, 40);
    auto* led = new nLED(CRect(21, 11, 39, 29), nullptr, 9, 0x0000FF, 0);
    f.frame.addView(led);
    const Bytes centre = surfaceprobe::at(*led->getLowImage(), 9, 9);
    // The colour 0x0000FF has red in its low byte, while a pixel keeps red in byte 2 and blue in
    // byte 0.
    EXPECT_GT(centre[2], centre[0] + 60);
}

TEST(nFader, TheHandleTopFollowsTheValueClampedToItsTravel) {
    struct Case {
        float value;
        int top;
    };
    // Height 100: the top runs from 100 - 26 = 74 (value 0) to 10 (value 1).
    const Case cases[] = {{0.0f, 74}, {1.0f, 10}, {0.5f, 42}, {-1.0f, 74}, {5.0f, 10}, {kNaN, 74}};
    for (const Case& c : cases) {
        PatternFrame f(40, 120);
        auto* fader = new RawFader(CRect(10, 5, 29, 105), nullptr, 3);
        f.frame.addView(fader);
        EXPECT_EQ(fader->handleTop(c.value), c.top) << c.value;
        fader->setRaw(c.value);
        Target t(40, 120);
        fader->draw(&t.context);
        const CDIB& work = *fader->getWorkSurface();
        const CDIB& back = *fader->getBackgroundSurface();
        // The drawn handle is 15 x 16, set 2 pixels in from either side of the 19-pixel fader, so
        // it covers columns 2 to 16.
        CDIB handle(15, 16);
        SkinRenderer::renderPlinth(&handle, 0, 100.0f, 0.3f, 0.0f, 0.9f);
        for (int y = 0; y < 100; ++y) {
            const bool onHandle = y >= c.top && y < c.top + 16;
            // The columns lie on both sides of each handle edge, plus one in the middle, so a
            // shift by one pixel shows up.
            for (int x : {0, 1, 2, 9, 16, 17, 18}) {
                const bool inHandle = onHandle && x >= 2 && x < 17;
                const Bytes want = inHandle ? surfaceprobe::at(handle, x - 2, y - c.top)
                                            : surfaceprobe::at(back, x, y);
                ASSERT_EQ(surfaceprobe::at(work, x, y), want) << c.value << " " << x << ", " << y;
            }
        }
        // The work surface must also arrive in the target, moved by the fader's own position (10,
        // 5).
        EXPECT_EQ(surfaceprobe::at(t.surface, 10 + 9, 5 + c.top + 3),
                  surfaceprobe::at(work, 9, c.top + 3));
    }
}

TEST(nFader, TheGrooveLiesInTheMiddleOfTheCapturedBackground) {
    PatternFrame f(40, 120);
    auto* fader = new nFader(CRect(10, 5, 29, 105), nullptr, 3);
    f.frame.addView(fader);
    // The reported handle size is larger than the 15 x 16 picture: it takes the full width of the
    // fader.
    EXPECT_EQ(fader->getHandleWidth(), 19);
    EXPECT_EQ(fader->getHandleHeight(), 40);
    const CDIB& back = *fader->getBackgroundSurface();
    CDIB groove(6, 80);
    SkinRenderer::renderGroove(&groove, 16, 0, 0.3f, 0.3f, 100, 0.1f, 0.1f, 0.125f);
    // x = 19 / 2 - 3 = 6 .. 11, y = 10 .. 89; the groove's noise differs per render, so its
    // border (where t = 0 and only noise shows) is checked against the frame instead.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 19; ++x) {
            const bool inGroove = x >= 6 && x < 12 && y >= 10 && y < 90;
            if (inGroove) continue;
            ASSERT_EQ(surfaceprobe::at(back, x, y), patternAt(10 + x, 5 + y)) << x << ", " << y;
        }
    // The slot is dark in its middle, unlike the pattern.
    EXPECT_LT(surfaceprobe::at(back, 8, 50)[2], 90);
}

TEST(nFader, ATinyFaderClipsItsHandleRows) {
    // A height of 12 puts the lower end of the travel at 12 - 26 = -14, and 30 puts it at 4, above
    // the upper end at 10. The handle may then lie partly or wholly outside the surface, and
    // painting has to get through without touching rows that don't exist.
    for (int height : {1, 12, 30}) {
        PatternFrame f(40, 60);
        auto* fader = new RawFader(CRect(0, 0, 19, height), nullptr, 3);
        f.frame.addView(fader);
        for (float v : {0.0f, 1.0f, kNaN, -3.0f, 9.0f}) {
            fader->setRaw(v);
            f.paint();
        }
    }
    PatternFrame f(40, 60);
    // An empty rectangle leaves no pixels at all, and attaching and painting must still work.
    auto* flat = new nFader(CRect(0, 0, 0, 0), nullptr, 3);
    f.frame.addView(flat);
    f.paint();
}

TEST(nHFader, TheHandleLeftFollowsTheValueClampedToItsTravel) {
    struct Case {
        float value;
        int left;
    };
    // Width 150: the left edge runs from 10 (value 0) to 150 - 26 = 124 (value 1).
    const Case cases[] = {{0.0f, 10},  {1.0f, 124}, {0.5f, 67},
                          {-1.0f, 10}, {5.0f, 124}, {kNaN, 10}};
    for (const Case& c : cases) {
        PatternFrame f(160, 40);
        auto* fader = new RawHFader(CRect(4, 6, 154, 29), nullptr, 3);
        f.frame.addView(fader);
        EXPECT_EQ(fader->handleLeft(c.value), c.left) << c.value;
        EXPECT_EQ(fader->getHandleWidth(), 40);
        EXPECT_EQ(fader->getHandleHeight(), 23);
        fader->setRaw(c.value);
        // The picture is composed in the work surface, so it can be checked without a context to
        // copy it to.
        fader->draw(nullptr);
        const CDIB& work = *fader->getWorkSurface();
        const CDIB& back = *fader->getBackgroundSurface();
        // The handle is 16 x 19 in a fader 23 high, so it covers rows 2 to 20. At value 1 it ends
        // at column 139, ten short of the right edge.
        CDIB handle(16, 19);
        SkinRenderer::renderPlinth(&handle, 0, 100.0f, 0.3f, 0.0f, 0.9f);
        for (int x = 0; x < 150; ++x)
            for (int y : {0, 1, 2, 11, 20, 21, 22}) {
                const bool inHandle = x >= c.left && x < c.left + 16 && y >= 2 && y < 21;
                const Bytes want = inHandle ? surfaceprobe::at(handle, x - c.left, y - 2)
                                            : surfaceprobe::at(back, x, y);
                ASSERT_EQ(surfaceprobe::at(work, x, y), want) << c.value << " " << x << ", " << y;
            }
        // The groove: 130 x 6 at (10, 23 / 2 - 3 = 8).
        EXPECT_EQ(surfaceprobe::at(back, 5, 10), patternAt(4 + 5, 6 + 10));
        // Row 7 is just above the groove and must still show the pattern, while row 10 lies inside
        // it.
        EXPECT_EQ(surfaceprobe::at(back, 60, 7), patternAt(4 + 60, 6 + 7));
        EXPECT_NE(surfaceprobe::at(back, 60, 10), patternAt(4 + 60, 6 + 10));
    }
}

TEST(nSphere, DrawsTheRenderedBallOverTheBackgroundBeneathIt) {
    PatternFrame f(60, 60);
    auto* box = new CViewContainer(CRect(3, 2, 60, 60), &f.frame);
    f.frame.addView(box);
    auto* knob = new nSphere(CRect(7, 5, 51, 49), nullptr, 16);
    box->addView(knob);
    EXPECT_FLOAT_EQ(knob->getWheelInc(), 0.002f);
    for (float v : {0.0f, 0.5f, 0.8f}) {
        knob->setValue(v);
        f.paint();
        CDIB want(44, 44);
        // The background is read at the knob's place in the frame, not in its box: (3 + 7, 2 + 5)
        // = (10, 7).
        SkinRenderer::renderSphere(&want, v, f.background, 10, 7, 0.0, 0.9);
        EXPECT_TRUE(same(*knob->getImage(), want)) << v;
        for (int y : {2, 22, 40})
            for (int x : {2, 22, 30})
                EXPECT_EQ(backAt(f.frame, 10 + x, 7 + y), surfaceprobe::at(want, x, y)) << v;
    }
    // Taken out of the tree and drawn on its own, it no longer reads the old background.
    knob->remember();
    box->removeView(knob);
    f.frame.removeView(box);
    // The renderer without a background draws over what the image held.
    CDIB alone(44, 44);
    // The copy must be taken before the knob draws again, since without a background the result
    // depends on the pixels already there. They still show 0.8, the last value of the loop.
    std::memcpy(alone.pixels, knob->getImage()->pixels,
                static_cast<std::size_t>(alone.stride * 44));
    SkinRenderer::renderSphere(&alone, 0.8f, nullptr, 0, 0, 0.0, 0.9);
    Target t(60, 60);
    knob->draw(&t.context);
    EXPECT_TRUE(same(*knob->getImage(), alone));
    knob->forget();
}

TEST(SOptionMenu, ShowsTheCurrentEntrysRowAndTheOpenColumnWhileItHasTheFocus) {
    PatternFrame f(200, 200);
    CDIB* sprite = patterned(70, 200, 33); // two 35-wide columns of 25-high rows
    auto* menu = new SOptionMenu(CRect(10, 20, 45, 45), nullptr, 503, sprite, sprite);
    sprite->forget();
    f.frame.addView(menu);
    for (const char* entry : {"Stereo", "Mid", "Side", "Left", "Right", "-", "Solo"})
        menu->addEntry(entry);
    menu->setValue(3.0f);
    // Entry 3 at 25 pixels a row gives y = 75; focus moves x from 0 to 35, the second column.
    EXPECT_EQ(menu->spriteOffset(), CPoint(0, 75));
    f.paint();
    for (int y : {0, 24})
        for (int x : {0, 34})
            EXPECT_EQ(backAt(f.frame, 10 + x, 20 + y), patternAt(x, 75 + y, 33)) << x << ", " << y;
    f.frame.setFocusView(menu);
    EXPECT_EQ(menu->spriteOffset(), CPoint(35, 75));
    menu->setDirty(true);
    Target t(200, 200);
    menu->draw(&t.context);
    EXPECT_EQ(surfaceprobe::at(t.surface, 10, 20), patternAt(35, 75, 33));
    // Drawing with the focus leaves the dirty flag as it was set.
    EXPECT_TRUE(menu->isDirty());
    // Gives up the focus while the menu and the frame still exist.
    f.frame.setFocusView(nullptr);
}

TEST(CMovieButton3, TakesOnlyTheLeftButtonAndLetsAppleClicksPass) {
    struct Case {
        const char* name;
        CButtonState buttons;
        CMouseEventResult result;
        float value;
        int begins;
    };
    const Case cases[] = {
        {"left", kLButton, kMouseEventHandled, 1.0f, 1},
        {"left with apple", kLButton | kApple, kMouseEventNotImplemented, 0.0f, 0},
        {"right", kRButton, kMouseEventNotHandled, 0.0f, 0},
        {"left with shift", kLButton | kShift, kMouseEventHandled, 1.0f, 1},
    };
    for (const Case& c : cases) {
        CFrame frame(CRect(0, 0, 50, 50), nullptr, nullptr);
        RecordingListener listener;
        auto* button = new CMovieButton3(CRect(5, 5, 26, 27), &listener, 518, nullptr);
        frame.addView(button);
        CPoint p(10, 10);
        EXPECT_EQ(button->onMouseDown(p, c.buttons), c.result) << c.name;
        EXPECT_EQ(button->getValue(), c.value) << c.name;
        EXPECT_EQ(listener.begins, c.begins) << c.name;
        // Press and release together must report one value change, inside one begin and end pair.
        if (c.result == kMouseEventHandled) {
            EXPECT_EQ(button->onMouseUp(p, c.buttons), kMouseEventHandled);
            EXPECT_EQ(listener.ends, 1) << c.name;
            ASSERT_EQ(listener.heard.size(), 1u) << c.name;
        }
        EXPECT_TRUE(button->isTypeOf("CMovieButton3"));
        EXPECT_TRUE(button->isTypeOf("CMovieButton"));
    }
}
