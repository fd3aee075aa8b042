/*
 * Checks what single controls draw and report for a given value, with no frame or listener around
 * them. In the strip tests a control is drawn into a small byte buffer, and the first byte of a
 * pixel tells which image landed there: image n carries 10 * (n + 1), which leaves 0 for nothing
 * drawn. The tests give back their own bitmap reference with forget, while the controls go on
 * using theirs, as the meter does for all its draws.
 */
#include "tests/platform/kit/KitStripBitmap.h"

#include "platform/kit/CAutoAnimation.h"
#include "platform/kit/CDrawContext.h"
#include "platform/kit/CHorizontalSwitch.h"
#include "platform/kit/CParamDisplay.h"
#include "platform/kit/CRockerSwitch.h"
#include "platform/kit/CSplashScreen.h"
#include "platform/kit/CVerticalSwitch.h"
#include "platform/kit/CVuMeter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The buffer is 4 pixels wide and 2 high at 4 bytes a pixel, hence the stride of 16. It is
// declared before the context, which takes its address while being constructed.
struct Target {
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(4 * 2 * 4, 0);
    CDrawContext context{pixels.data(), 4, 2, 16};
    // The image shown at the top-left pixel, -1 for none.
    int shown(CView& view) {
        // Clearing keeps an earlier draw from being read again. The size does not change, so the
        // buffer stays where the context points.
        pixels.assign(pixels.size(), 0);
        view.draw(&context);
        return pixels[0] ? pixels[0] / 10 - 1 : -1;
    }
};

TEST(BuilderOnlyControls, SwitchesShowTheImageOfTheirPosition) {
    auto* strip = new StripBitmap(3, 4, 2);
    Target t;
    CVerticalSwitch vertical(CRect(0, 0, 4, 2), nullptr, 0, strip);
    EXPECT_EQ(vertical.getNumSubPixmaps(), 3);
    EXPECT_EQ(vertical.getMaxPositions(), 3);
    EXPECT_EQ(vertical.getHeightOfOneImage(), 2);
    CHorizontalSwitch horizontal(CRect(0, 0, 4, 2), nullptr, 0, 3, 2, 2, strip);
    EXPECT_EQ(horizontal.getMaxPositions(), 2);
    // The vertical results follow round(value * 2): 0.74 gives 1.48 and image 1, 0.76 gives 1.52
    // and image 2. The horizontal switch has two positions over three images and goes from the
    // first image straight to the last.
    const struct {
        float value;
        int vertical, horizontal;
    } cases[] = {{0.0f, 0, 0}, {0.5f, 1, 2}, {0.74f, 1, 2}, {0.76f, 2, 2}, {1.0f, 2, 2}};
    for (const auto& c : cases) {
        vertical.setValue(c.value);
        horizontal.setValue(c.value);
        EXPECT_EQ(t.shown(vertical), c.vertical) << c.value;
        EXPECT_EQ(t.shown(horizontal), c.horizontal) << c.value;
    }
    CPoint where(1, 1);
    EXPECT_EQ(vertical.onMouseDown(where, kLButton), kMouseEventNotImplemented);
    strip->forget();
}

TEST(BuilderOnlyControls, TheRockerShowsMinusOneZeroAndOne) {
    auto* strip = new StripBitmap(3, 4, 2);
    Target t;
    CRockerSwitch rocker(CRect(0, 0, 4, 2), nullptr, 0, 2, strip, CPoint(0, 0), 1);
    EXPECT_EQ(rocker.getValue(), 0.0f);
    EXPECT_EQ(rocker.getMin(), -1.0f);
    const float values[] = {-1.0f, 0.0f, 1.0f};
    for (int i = 0; i < 3; ++i) {
        rocker.setValue(values[i]);
        EXPECT_EQ(t.shown(rocker), i);
    }
    strip->forget();
}

TEST(BuilderOnlyControls, AnAnimationShowsItsValuesImageAndNeverStepsItself) {
    auto* strip = new StripBitmap(4, 4, 2);
    Target t;
    CAutoAnimation animation(CRect(0, 0, 4, 2), nullptr, 0, 4, 2, strip);
    // A third of the way through four images is 1/3 * 3 = 1, and a second draw must not move on
    // from there.
    animation.setValue(1.0f / 3);
    EXPECT_EQ(t.shown(animation), 1);
    EXPECT_EQ(t.shown(animation), 1);
    EXPECT_TRUE(animation.isTypeOf("CAutoAnimation"));
    strip->forget();
}

TEST(BuilderOnlyControls, ASplashDrawsItsBitmapOverTheDisplayRectangleOnlyWhenShown) {
    auto* strip = new StripBitmap(1, 4, 2);
    Target t;
    CSplashScreen splash(CRect(0, 0, 1, 1), nullptr, 0, strip, CRect(2, 0, 4, 2));
    EXPECT_EQ(splash.getDisplayRect(), CRect(2, 0, 4, 2));
    EXPECT_EQ(t.shown(splash), -1);
    splash.setValue(1.0f);
    // The result is ignored because it reads pixel (0, 0), which lies outside the display
    // rectangle.
    t.shown(splash);
    EXPECT_EQ(t.pixels[0], 0);
    EXPECT_EQ(t.pixels[8], 10); // pixel (2, 0)
    strip->forget();
}

TEST(BuilderOnlyControls, AMeterLightsWholeLedsFromTheBottom) {
    // Four rows of one LED each: "on" blue 200, "off" blue 50.
    auto* on = new PixelBitmap(surface(1, 4, 200, 0, 0, 255), 1, 4);
    auto* off = new PixelBitmap(surface(1, 4, 50, 0, 0, 255), 1, 4);
    on->setNoAlpha(true);
    off->setNoAlpha(true);
    CVuMeter meter(CRect(0, 0, 1, 4), on, off, 4, kVertical);
    on->forget();
    off->forget();
    std::vector<std::uint8_t> pixels(16, 0);
    CDrawContext context(pixels.data(), 1, 4, 4);
    // LEDs round to the nearest whole one: 0.3 * 4 = 1.2 lights 1 and 0.9 * 4 = 3.6 lights 4.
    // Values past either end light all or none.
    const struct {
        float value;
        int lit;
    } cases[] = {{0.0f, 0}, {0.3f, 1}, {0.5f, 2}, {0.9f, 4}, {2.0f, 4}, {-1.0f, 0}};
    for (const auto& c : cases) {
        meter.setValue(c.value);
        EXPECT_EQ(meter.litLeds(), c.lit) << c.value;
        meter.draw(&context);
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(pixels[static_cast<std::size_t>(row * 4)], row >= 4 - c.lit ? 200 : 50)
                << c.value << " row " << row;
    }
}

TEST(CParamDisplay, ShowsTheValueWithTwoDecimalsOrWhatItsConverterMakesOfIt) {
    CParamDisplay display(CRect(0, 0, 40, 14));
    char text[256];
    display.valueToText(0.256f, text);
    EXPECT_STREQ(text, "0.26");
    display.setStringConvert([](float v, char* out) { std::strcpy(out, v > 0.5f ? "on" : "off"); });
    display.valueToText(0.75f, text);
    EXPECT_STREQ(text, "on");
    // A frame, a back colour and no text: the outline over a filled inside.
    display.setStyle(kNoTextStyle);
    display.setBackColor(MakeCColor(0, 0, 100, 255));
    display.setFrameColor(MakeCColor(0, 0, 200, 255));
    std::vector<std::uint8_t> pixels(40 * 14 * 4, 0);
    CDrawContext context(pixels.data(), 40, 14, 160);
    display.draw(&context);
    EXPECT_EQ(pixels[0], 200);                // (0, 0): the frame, blue byte
    EXPECT_EQ(pixels[7 * 160 + 20 * 4], 100); // inside
    display.setStyle(kNoDrawStyle);
    // Without this reset the frame colour of the previous draw would still be in the buffer.
    pixels.assign(pixels.size(), 0);
    display.draw(&context);
    EXPECT_EQ(pixels[0], 0);
}

} // namespace
