#include "gui/BitmapFont.h"
#include "gui/CDIB.h"
#include "gui/CLineDial.h"
#include "gui/CParamName.h"
#include "gui/CText.h"
#include "gui/FittedText.h"
#include "platform/kit/CFrame.h"
#include "tests/gui/SurfaceProbe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The fallback editor's three controls on their own: the dial's pixels, text fitting with the
// editor's glyph strip, and what the controls answer to and copy.

namespace {

using surfaceprobe::at;
using Bytes = surfaceprobe::Bytes;

constexpr Bytes kBlack = {0, 0, 0, 0};
constexpr Bytes kWhite = {255, 255, 255, 0};
constexpr Bytes kSide = {64, 64, 64, 0};

// A 40 x 40 dial at (10, 20) drawn once through a headless frame at `value`.
struct DrawnDial {
    explicit DrawnDial(float value) : frame(CRect(0, 0, 60, 70), nullptr, nullptr) {
        dial = new CLineDial(CRect(10, 20, 50, 60), nullptr, 3);
        frame.addView(dial);
        dial->setValue(value);
        frame.idle();
    }
    Bytes px(int x, int y) const { return at(*dial->getWorkSurface(), x, y); }
    CFrame frame;
    CLineDial* dial;
};

} // namespace

// r = 40 / 2 - 2 = 18 and the centre (20, 20): the pointer is the 18 points u = 0 .. 17 from
// the centre, opaque white; the side lines start one pixel across and add grey 64 once. 0.5 and
// the float nearest 1/6 point exactly along an axis; the float nearest 5/6 points a hair above
// the horizontal, so from u = 11 on a point's weight on its row falls just short of 1.
struct AxisCase {
    const char* name;
    float value;
    int stepX, stepY;     // the pointer's direction
    int acrossX, acrossY; // one side line's offset
    int tolerance;        // per channel
};

bool near(const Bytes& actual, const Bytes& expected, int tolerance) {
    for (int c = 0; c < 4; ++c)
        if (std::abs(actual[c] - expected[c]) > tolerance) return false;
    return true;
}

TEST(LineDial, PointersAlongTheAxesAreExactPixels) {
    const AxisCase cases[] = {
        {"up at 0.5", 0.5f, 0, -1, 1, 0, 0},
        {"left at 1/6", 1.0f / 6.0f, -1, 0, 0, 1, 0},
        {"right at 5/6", 5.0f / 6.0f, 1, 0, 0, 1, 1},
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(c.name);
        DrawnDial d(c.value);
        for (int u = 0; u < 18; ++u) {
            const int x = 20 + u * c.stepX, y = 20 + u * c.stepY;
            EXPECT_TRUE(near(d.px(x, y), kWhite, c.tolerance)) << "pointer u " << u;
            // Away from the arc the side lines are the only ink beside the pointer.
            if (u < 15) {
                const Bytes plus = d.px(x + c.acrossX, y + c.acrossY);
                const Bytes minus = d.px(x - c.acrossX, y - c.acrossY);
                EXPECT_TRUE(near(plus, kSide, c.tolerance)) << "side + u " << u;
                EXPECT_TRUE(near(minus, kSide, c.tolerance)) << "side - u " << u;
                EXPECT_EQ(d.px(x + 2 * c.acrossX, y + 2 * c.acrossY), kBlack) << "beyond u " << u;
            }
        }
    }
}

TEST(LineDial, TheArcRunsOverTheTopAndLeavesTheBottomOpen) {
    DrawnDial d(0.5f);
    // d = 90 lands exactly on (2, 20) and d = 270 on (38, 20): grey there, red = green = blue.
    for (const int x : {2, 38}) {
        const Bytes p = d.px(x, 20);
        EXPECT_GT(p[0], 0);
        EXPECT_EQ(p[0], p[1]);
        EXPECT_EQ(p[1], p[2]);
    }
    // Straight down (0 degrees) lies in the gap between 315 and 45 degrees.
    EXPECT_EQ(d.px(20, 38), kBlack);
    EXPECT_EQ(d.px(20, 37), kBlack);
    // The top of the arc lies above the pointer's end.
    EXPECT_GT(d.px(20, 2)[0], 0);
}

TEST(LineDial, ValueZeroPointsLowerLeftAndOneLowerRight) {
    DrawnDial low(0.0f), high(1.0f);
    // Seven points out along the diagonal, (20 -+ 4.95, 24.95): 90 % of that point falls on
    // pixel (15, 25) or (25, 25), and the side lines (along the pointer at the diagonals) add to
    // it; the other diagonal stays dark.
    EXPECT_GT(low.px(15, 25)[0], 200);
    EXPECT_EQ(low.px(25, 25), kBlack);
    EXPECT_GT(high.px(25, 25)[0], 200);
    EXPECT_EQ(high.px(15, 25), kBlack);
    // Nothing points up at either end of the travel.
    EXPECT_EQ(low.px(20, 8), kBlack);
    EXPECT_EQ(high.px(20, 8), kBlack);
}

TEST(LineDial, EveryFrameStartsFromTheClearedSurface) {
    DrawnDial d(0.5f);
    d.dial->setValue(5.0f / 6.0f);
    d.frame.idle();
    EXPECT_EQ(d.px(20, 10), kBlack); // the old upward pointer is gone
    EXPECT_EQ(d.px(30, 20), kWhite);
}

// Fitting with the editor's own glyph strip (resource 101).
TEST(FittedText, ShortensFromTheRightThenDropsOneTrailingPoint) {
    CDIB strip(101);
    ASSERT_NE(strip.pixels, nullptr);
    const BitmapFont font(&strip);
    struct Case {
        const char* in;
        int box;
        const char* out;
    };
    const Case cases[] = {
        {"Gain.", 40, "Gain"}, {"1.0.", 40, "1.0"}, {"1.0", 40, "1.0"}, {"", 40, ""},
        {".", 40, ""},         {"Gain", -5, ""},    {"Gain", 0, ""},
    };
    for (const Case& c : cases) {
        char text[32];
        std::strcpy(text, c.in);
        const int w = fitTextToWidth(font, text, c.box);
        EXPECT_STREQ(text, c.out) << c.in << " in " << c.box;
        EXPECT_EQ(w, font.getStringWidth(c.out));
    }
    // A long name keeps the longest prefix that fits: one more character would not.
    char name[64] = "Band 3 Frequency";
    const int w = fitTextToWidth(font, name, 40);
    EXPECT_LE(w, 40);
    ASSERT_LT(std::strlen(name), std::strlen("Band 3 Frequency"));
    std::string longer = std::string("Band 3 Frequency").substr(0, std::strlen(name) + 1);
    EXPECT_GT(font.getStringWidth(longer.c_str()), 40) << name;
    // A prefix that ends in '.' after the cut loses it too.
    char number[32] = "12.5 kHz";
    const int box = font.getStringWidth("12.");
    fitTextToWidth(font, number, box);
    EXPECT_STREQ(number, "12");
}

TEST(GenericControls, AnswerToTheirOwnNamesAndTheirBases) {
    CDIB strip(101);
    CParamName name(CRect(0, 0, 40, 10), nullptr, 1, &strip, nullptr);
    CLineDial dial(CRect(0, 0, 40, 40), nullptr, 1);
    CText text(CRect(0, 0, 40, 10), nullptr, 1, &strip, nullptr);
    struct Case {
        const CView* view;
        const char* type;
        bool is;
    };
    const Case cases[] = {
        {&name, "CParamName", true}, {&name, "CControl", true},   {&name, "CView", true},
        {&name, "CText", false},     {&dial, "CLineDial", true},  {&dial, "CKnob", true},
        {&dial, "CControl", true},   {&dial, "CView", true},      {&dial, "CText", false},
        {&text, "CText", true},      {&text, "CTextEdit", true},  {&text, "CParamDisplay", true},
        {&text, "CControl", true},   {&text, "CLineDial", false}, {&text, nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.view->isTypeOf(c.type), c.is) << (c.type ? c.type : "null");
}

TEST(GenericControls, CopiesKeepRectangleTagHighlightsAndTextWithSurfacesOfTheirOwn) {
    CDIB strip(101);
    CText text(CRect(10, 70, 50, 80), nullptr, 7, &strip, nullptr);
    text.setText("0.5 dB");
    text.setHighlight(1, MakeCColor(255, 0, 0, 255));
    auto* copy = static_cast<CText*>(text.newCopy());
    EXPECT_EQ(copy->getViewSize(), text.getViewSize());
    EXPECT_EQ(copy->getTag(), 7);
    EXPECT_STREQ(copy->getText(), "0.5 dB");
    EXPECT_TRUE(copy->isHighlighted());
    EXPECT_NE(copy->getWorkSurface(), text.getWorkSurface());
    EXPECT_FALSE(copy->isEntryOpen());
    copy->forget();

    CLineDial dial(CRect(10, 20, 50, 60), nullptr, 4);
    dial.setValue(0.25f);
    dial.setSecondHighlight(1, MakeCColor(0, 255, 255, 255));
    auto* dialCopy = static_cast<CLineDial*>(dial.newCopy());
    EXPECT_EQ(dialCopy->getValue(), 0.25f);
    EXPECT_TRUE(dialCopy->isSecondHighlighted());
    EXPECT_NE(dialCopy->getWorkSurface(), dial.getWorkSurface());
    dialCopy->forget();

    CParamName name(CRect(10, 10, 50, 20), nullptr, 2, &strip, nullptr);
    auto* nameCopy = static_cast<CParamName*>(name.newCopy());
    EXPECT_EQ(nameCopy->getViewSize(), name.getViewSize());
    EXPECT_NE(nameCopy->getFont(), name.getFont());
    nameCopy->forget();
}
