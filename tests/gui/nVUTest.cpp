/*
 * Tests a stereo level meter by its numbers and by its pixels. A fixture puts the meter in a frame
 * over a plain ground, with a fake clock that the tests move by hand. Levels go in through
 * setLevels, a paint brings them into the frame's back buffer, and the tests compare that buffer
 * with the meter's prerendered lit and unlit images or with a second meter's buffer. Held peaks
 * depend on the clock, on the hold mode and on mouse clicks. The last test follows the dirty flag,
 * which must rise just when the visible picture changes.
 */
#include "gui/nVU.h"
#include "gui/BitmapFont.h"
#include "gui/CDIB.h"
#include "gui/HsvColour.h"
#include "tests/gui/WidgetTestSupport.h"
#include "tests/support/FakeKitClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <set>
#include <string>

using namespace widgettest;
using surfaceprobe::Bytes;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr int kW = 95;
constexpr int kH = 245;
// The frame is 10 pixels wider and 8 taller than the meter, so these offsets leave a margin of 5
// at the left and right and of 4 above and below.
constexpr int kX = 5;
constexpr int kY = 4;
// This differs from the greys 0x20, 0x40 and 0xA0 expected of bars and scale lines, so a bare
// pixel can be told from a drawn one.
constexpr std::uint8_t kGround = 20;

// The meter of the first page (95 x 245) at (5, 4) in a frame over a plain dark ground.
struct Meter {
    // Members are built in this order and destroyed in reverse, so the clock and the strip exist
    // before the frame and the meter and outlive the frame.
    FakeKitClock clock{1000};
    CDIB strip{101};
    CFrame frame{CRect(0, 0, kW + 10, kH + 8), nullptr, nullptr};
    nVU* meter = new nVU(CRect(kX, kY, kX + kW, kY + kH), nullptr, 505, &strip);

    Meter() {
        auto* ground = new CDIB(kW + 10, kH + 8);
        surfaceprobe::fill(*ground, kGround, kGround, kGround, 255);
        frame.setBackground(ground);
        // The fixture gives up its own reference here; the frame goes on showing the ground after
        // this.
        ground->forget();
        // The tests expect ground pixels inside the rendered scale, so the background is set and
        // the meter attached before any test calls renderScale.
        frame.addView(meter);
    }
    void paint() {
        // Invalidating first makes the following idle call redraw even when the meter itself is
        // clean.
        frame.invalid();
        frame.idle();
    }
    // Returns a copy, so a picture taken before a later paint stays as it was.
    std::vector<std::uint8_t> backBuffer() const {
        const std::uint8_t* p = frame.getBackBuffer();
        return std::vector<std::uint8_t>(p, p + frame.getBackBufferStride() * (kH + 8));
    }
};

// Surface bytes run blue, green, red, alpha; a grey is the same in either colour order.
Bytes grey(int v) {
    return {v, v, v, 255};
}

} // namespace

TEST(nVU, ScaleLabelsRunFrom18DownToMinusInfWithTwoLightFrames) {
    Meter m;
    ASSERT_NE(m.strip.pixels, nullptr);
    int labels = 0;
    std::set<int> lightRows;
    std::string first, last;
    // Rows 10 to 235 in steps of 15 give (235 - 10) / 15 + 1 = 16 labels.
    for (int y = 10; y <= 235; y += 15) {
        char text[16];
        // scaleLabel does two things: it writes the label for the row into text and returns
        // whether that row's frame is a light one.
        if (m.meter->scaleLabel(y, text)) lightRows.insert(y);
        if (y == 10) first = text;
        last = text;
        ++labels;
    }
    EXPECT_EQ(labels, 16);
    EXPECT_EQ(first, "18");
    EXPECT_EQ(last, "-inf");
    EXPECT_EQ(lightRows, (std::set<int>{70, 235}));

    m.meter->renderScale();
    const CDIB& unlit = *m.meter->getUnlitImage();
    BitmapFont font(&m.strip);
    for (int y = 10; y <= 235; y += 15) {
        char text[16];
        const bool light = m.meter->scaleLabel(y, text);
        const int tw = font.getStringWidth(text);
        // The text is centred with integer division, so an odd remainder leaves the extra pixel on
        // the right.
        const int x0 = (kW - tw) / 2;
        // The frame segments beside the label, light or dim, end two pixels before it and one
        // after it.
        const Bytes frameColour = grey(light ? 0xA0 : 0x40);
        // The frame's outer ends are columns 34 and 95 - 34 = 61; column 33 must already be bare
        // ground.
        EXPECT_EQ(surfaceprobe::at(unlit, 34, y), frameColour) << y;
        EXPECT_EQ(surfaceprobe::at(unlit, x0 - 2, y), frameColour) << y;
        EXPECT_EQ(surfaceprobe::at(unlit, x0 + tw + 1, y), frameColour) << y;
        EXPECT_EQ(surfaceprobe::at(unlit, kW - 34, y), frameColour) << y;
        EXPECT_EQ(surfaceprobe::at(unlit, 33, y), grey(kGround)) << y;
        // Ink only inside the text's box.
        bool ink = false;
        for (int row = y - 4; row < y + 5; ++row)
            for (int x = 34; x <= kW - 34; ++x) {
                const bool inside = x >= x0 && x < x0 + tw;
                // Index 2 is red. The scan covers rows y - 4 to y + 4, so for y = 10 it includes
                // the tick row 13, whose grey of exactly 0x40 is not above the threshold and does
                // not count as ink.
                const bool lit = surfaceprobe::at(unlit, x, row)[2] > 0x40 &&
                                 surfaceprobe::at(unlit, x, row) != frameColour;
                if (lit) {
                    EXPECT_TRUE(inside) << text << " at " << x << ", " << row;
                    ink = true;
                }
            }
        EXPECT_TRUE(ink) << text;
    }
    // A tick row: y = 13 has a gap of 9 around the centre (47).
    EXPECT_EQ(surfaceprobe::at(unlit, 38, 13), grey(0x40));
    // The left arm ends at 47 - 9 = 38 and the right arm starts at 47 + 10 = 57, so the gap runs
    // from 39 to 56. The outer end is column 61 again, as for the labels.
    EXPECT_EQ(surfaceprobe::at(unlit, 39, 13), grey(kGround));
    EXPECT_EQ(surfaceprobe::at(unlit, 56, 13), grey(kGround));
    EXPECT_EQ(surfaceprobe::at(unlit, 57, 13), grey(0x40));
    EXPECT_EQ(surfaceprobe::at(unlit, 61, 13), grey(0x40));
    EXPECT_EQ(surfaceprobe::at(unlit, 62, 13), grey(kGround));
}

TEST(nVU, BarsAreStripedFromRedAtTheTopToCyanAtTheBottom) {
    Meter m;
    m.meter->renderScale();
    const CDIB& lit = *m.meter->getLitImage();
    const CDIB& unlit = *m.meter->getUnlitImage();
    // The bar spans 225 rows from y = 10, with stripes on even rows. Row 0 has hue 0, red, and row
    // 224 has hue 180 * 224 / 225 = 179.2, almost cyan.
    for (int row : {0, 2, 112, 224}) {
        const unsigned c = hsvToColour(180.0f * static_cast<float>(row) / 225.0f, 1.0f, 1.0f);
        // hsvToColour keeps red in its low byte, so taking the high byte first gives the surface
        // order of blue, green, red.
        const Bytes want = {int(c >> 16 & 255), int(c >> 8 & 255), int(c & 255), 255};
        // These are the outermost columns of the two bars, 10 to 29 and 66 to 85; columns 9 and 86
        // must be ground.
        for (int x : {10, 29, kW - 29, kW - 10}) {
            EXPECT_EQ(surfaceprobe::at(lit, x, row + 10), want) << row << " " << x;
            EXPECT_EQ(surfaceprobe::at(unlit, x, row + 10), grey(0x20)) << row << " " << x;
        }
        EXPECT_EQ(surfaceprobe::at(lit, 9, row + 10), grey(kGround));
        EXPECT_EQ(surfaceprobe::at(lit, kW - 9, row + 10), grey(kGround));
        EXPECT_EQ(surfaceprobe::at(lit, 10, row + 11), grey(kGround)) << row;
    }
    EXPECT_EQ(surfaceprobe::at(lit, 10, 10), (Bytes{0, 0, 255, 255}));
}

TEST(nVU, LevelsPlaceTheBarTopAndAreClampedToFullScale) {
    Meter m;
    struct Case {
        float level;
        int top;
    };
    // 1.0 (0 dBFS) lies at trunc((1 - (1/8)^(1/6.6)) * 225 + 10) = 70, the "0" label's row.
    const Case cases[] = {{8.0f, 10},  {0.0f, 235}, {1.0f, 70}, {-1.0f, 235},
                          {kNaN, 235}, {20.0f, 10}, {kInf, 10}, {-kInf, 235}};
    for (const Case& c : cases) {
        // Bar and hold marker share one mapping. NaN and negative levels go to the bottom, row
        // 235, and levels above 8 to the top, row 10.
        EXPECT_EQ(m.meter->barTop(c.level), c.top) << c.level;
        EXPECT_EQ(m.meter->holdRow(c.level), c.top) << c.level;
    }
}

TEST(nVU, DrawsUnlitAboveTheBarTopAndLitBelowIt) {
    Meter m;
    m.meter->setLevels(1.0f, 0.0f, 2);
    m.paint();
    const CDIB& lit = *m.meter->getLitImage();
    const CDIB& unlit = *m.meter->getUnlitImage();
    // Rows up to 234 are stripe rows, an even distance from 10, where lit and unlit differ.
    // Columns 15 and 80 lie inside the bars and clear of the hold markers, so the marker on row 70
    // cannot disturb the comparison.
    for (int y : {10, 68, 70, 120, 234, 236}) {
        const CDIB& left = y >= 70 ? lit : unlit;
        const CDIB& right = y >= 235 ? lit : unlit;
        EXPECT_EQ(backAt(m.frame, kX + 15, kY + y), surfaceprobe::at(left, 15, y)) << y;
        EXPECT_EQ(backAt(m.frame, kX + kW - 15, kY + y), surfaceprobe::at(right, kW - 15, y)) << y;
    }
    // Without this difference the loop above would pass whichever image had been drawn.
    EXPECT_NE(surfaceprobe::at(lit, 15, 70), surfaceprobe::at(unlit, 15, 70));
}

TEST(nVU, LevelsOutsideTheScaleDrawAsTheNearestEnd) {
    struct Case {
        float level, drawnAs;
    };
    const Case cases[] = {{-1.0f, 0.0f}, {5.0f, 5.0f}, {kNaN, 0.0f}, {100.0f, 8.0f}, {kInf, 8.0f}};
    for (const Case& c : cases) {
        // Fresh meters for each case keep a hold from an earlier level out of the picture.
        Meter bad, good;
        bad.meter->setLevels(c.level, c.level, 2);
        good.meter->setLevels(c.drawnAs, c.drawnAs, 2);
        bad.paint();
        good.paint();
        const auto a = bad.backBuffer(), b = good.backBuffer();
        EXPECT_EQ(surfaceprobe::differences(a, b, kW + 10), "") << c.level;
    }
}

TEST(nVU, AHoldExpiresBetweenFiveAndSixSecondsAfterItWasSet) {
    Meter m;
    m.clock.nowMs = 1999; // second 1
    m.meter->setLevels(0.5f, 0.25f, 2);
    // Expiry is counted in whole seconds: second 1 plus 5 gives 6. The hold survives all of second
    // 6 and falls at 7000 ms, when the second is 7.
    EXPECT_EQ(m.meter->getHoldExpiry(), 6);
    m.meter->setLevels(0.1f, 0.1f, 2);
    // Lower levels move the bars but leave the holds standing until they expire.
    EXPECT_EQ(m.meter->getHoldLeft(), 0.5f);
    EXPECT_EQ(m.meter->getHoldRight(), 0.25f);
    for (std::int64_t ms : {2000, 6000, 6999}) {
        m.clock.nowMs = ms;
        m.paint();
        EXPECT_EQ(m.meter->getHoldLeft(), 0.5f) << ms;
    }
    m.clock.nowMs = 7000; // 5.001 s after the hold was set
    m.paint();
    // An expired hold drops to the current level, not to zero.
    EXPECT_EQ(m.meter->getHoldLeft(), 0.1f);
    EXPECT_EQ(m.meter->getHoldRight(), 0.1f);
}

TEST(nVU, ClickedHoldsStayUntilALeftClick) {
    Meter m;
    m.meter->setHoldMode(1);
    m.meter->setLevels(0.5f, 0.7f, 2);
    m.meter->setLevels(0.2f, 0.3f, 2);
    m.clock.advance(60000);
    m.paint();
    EXPECT_EQ(m.meter->getHoldLeft(), 0.5f);
    CPoint p(kX + 10, kY + 10);
    // The right button is reported as handled, yet it must not release the holds.
    EXPECT_EQ(m.meter->onMouseDown(p, kRButton), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    EXPECT_EQ(m.meter->getHoldLeft(), 0.5f);
    EXPECT_EQ(m.meter->getHoldRight(), 0.7f);
    m.frame.dispatchMouseDown(p, kLButton);
    m.frame.dispatchMouseUp(p, kLButton);
    EXPECT_EQ(m.meter->getHoldLeft(), 0.2f);
    EXPECT_EQ(m.meter->getHoldRight(), 0.3f);
}

TEST(nVU, HoldMarkersAreShortRedLinesThatModeTwoHides) {
    Meter marked, plain;
    plain.meter->setHoldMode(2);
    for (Meter* m : {&marked, &plain}) {
        m->meter->setLevels(1.0f, 0.5f, 2);
        // The second call sends the bars to the bottom while the holds stay at 1.0 and 0.5, so the
        // markers stand clear of the bar tops.
        m->meter->setLevels(0.0f, 0.0f, 2);
        m->paint();
    }
    // Mode 2 hides just the markers; the readout still follows the holds.
    EXPECT_STREQ(plain.meter->getReadoutText(), "0.0        -6.0");
    const int leftRow = marked.meter->holdRow(1.0f), rightRow = marked.meter->holdRow(0.5f);
    ASSERT_EQ(leftRow, 70);
    std::set<std::pair<int, int>> want;
    // The markers sit on both sides of each bar: columns 5 to 8 and 30 to 32 on the left, 87 to 90
    // and 62 to 64 on the right.
    for (int x : {5, 6, 7, 8, 30, 31, 32}) want.insert({kX + x, kY + leftRow});
    for (int x : {kW - 8, kW - 7, kW - 6, kW - 5, kW - 33, kW - 32, kW - 31})
        want.insert({kX + x, kY + rightRow});
    std::set<std::pair<int, int>> differ;
    for (int y = 0; y < kH + 8; ++y)
        for (int x = 0; x < kW + 10; ++x) {
            const Bytes a = backAt(marked.frame, x, y), b = backAt(plain.frame, x, y);
            if (a == b) continue;
            differ.insert({x, y});
            // Red at half opacity over what was there.
            EXPECT_EQ(a[2], (255 * 128 + b[2] * 127 + 127) / 255) << x << ", " << y;
            // The opacity is 128 / 255, and adding 127 before dividing rounds to nearest. Over a
            // ground of 20, red becomes 35307 / 255 = 138 and green 2667 / 255 = 10.
            EXPECT_EQ(a[1], (b[1] * 127 + 127) / 255) << x << ", " << y;
        }
    // Comparing whole sets catches a stray pixel as well as an absent one.
    EXPECT_EQ(differ, want);
}

TEST(nVU, ReadoutShowsTheHoldsInDecibels) {
    struct Case {
        float left, right;
        int channels, offset;
        const char* text;
    };
    // The text is 20 * log10(hold) plus the offset, to one decimal: 2.0 is 6.02 dB, and an offset
    // of 20 makes it 26.0. With one channel the right value is left out; zero, negative and NaN
    // levels read -inf.
    const Case cases[] = {
        {0.0f, 0.0f, 1, 0, "-inf"},
        {1.0f, 0.0f, 1, 14, "14.0"},
        {0.5f, 0.0f, 2, 0, "-6.0        -inf"},
        {0.5f, 0.9f, 1, 0, "-6.0"},
        {kNaN, -1.0f, 2, 0, "-inf        -inf"},
        {2.0f, 1.0f, 2, 20, "26.0        20.0"},
    };
    for (const Case& c : cases) {
        Meter m;
        m.meter->setReadoutOffset(c.offset);
        m.meter->setLevels(c.left, c.right, c.channels);
        EXPECT_STREQ(m.meter->getReadoutText(), c.text) << c.text;
    }
}

TEST(nVU, ACopyDrawsTheSameAfterTheOriginalIsGone) {
    Meter m;
    m.meter->setLevels(0.7f, 0.3f, 2);
    m.paint();
    const auto before = m.backBuffer();
    // The copy is taken while the original is still in the frame. From removeView on, m.meter must
    // not be used, and release hands the copy to the frame.
    std::unique_ptr<nVU> copy(static_cast<nVU*>(m.meter->newCopy()));
    m.frame.removeView(m.meter);
    m.frame.addView(copy.release());
    m.paint();
    EXPECT_EQ(surfaceprobe::differences(before, m.backBuffer(), kW + 10), "");
    EXPECT_TRUE(m.frame.getView(0)->isTypeOf("nVU"));
}

// The editor feeds the meter every 10 ms; a meter at rest must not redraw (and blit) each time,
// but every change of what it shows must: a bar moving, a hold rising, a hold expiring.
TEST(nVU, FeedingTheSamePictureLeavesTheMeterCleanAndEveryVisibleChangeMarksIt) {
    Meter m;
    m.clock.nowMs = 1000;
    m.meter->setLevels(0.5f, 0.25f, 2);
    EXPECT_TRUE(m.meter->isDirty()); // never drawn
    m.paint();
    ASSERT_FALSE(m.meter->isDirty());

    m.meter->setLevels(0.5f, 0.25f, 2);
    EXPECT_FALSE(m.meter->isDirty()) << "same levels";
    // The sum is a different float from 0.5, so this shows that the picture is compared and not
    // the raw level.
    m.meter->setLevels(0.5f + 1e-7f, 0.25f, 2);
    EXPECT_FALSE(m.meter->isDirty()) << "a change below one pixel row";

    m.meter->setLevels(0.9f, 0.25f, 2);
    EXPECT_TRUE(m.meter->isDirty()) << "the left bar and hold rise";
    m.paint();
    m.meter->setLevels(0.1f, 0.25f, 2);
    EXPECT_TRUE(m.meter->isDirty()) << "the left bar falls below its hold";
    m.paint();
    m.meter->setLevels(0.1f, 0.25f, 2);
    EXPECT_FALSE(m.meter->isDirty());

    // The holds were set in second 1 and expire in second 7. The left one falls from 0.9 to 0.1,
    // which changes the picture although the levels fed are the same.
    m.clock.nowMs = 7000; // the holds expire: their markers drop to the bars
    m.meter->setLevels(0.1f, 0.25f, 2);
    EXPECT_TRUE(m.meter->isDirty()) << "expired hold";
    m.paint();
    m.meter->setLevels(0.1f, 0.25f, 1);
    EXPECT_TRUE(m.meter->isDirty()) << "mono shows the left level on both sides";
    m.paint();
    m.meter->setScale(2);
    // The same levels are fed again, so the new scale alone has to mark the meter.
    m.meter->setLevels(0.1f, 0.25f, 1);
    EXPECT_TRUE(m.meter->isDirty()) << "a new scale";
}
