/*
 * Builds two pages of widgets in a headless CFrame, paints them with idle() and compares the back
 * buffer with a stored golden image. Captions are drawn straight into the surfaces of the plinth
 * and the header, while widgets are views placed relative to their parent. Clock and strip are
 * declared before the frame, so they outlive the views it holds. Values and levels must be set
 * before idle(), since the comparison sees what that call painted.
 */
#include "gui/BitmapFont.h"
#include "gui/CDIB.h"
#include "gui/CGViewContainer.h"
#include "gui/HsvColour.h"
#include "gui/SkinRenderer.h"
#include "gui/nFader.h"
#include "gui/nHFader.h"
#include "gui/nHeader.h"
#include "gui/nHighlightSheet.h"
#include "gui/nLED.h"
#include "gui/nPlinth.h"
#include "gui/nSphere.h"
#include "gui/nVU.h"
#include "platform/kit/CFrame.h"
#include "tests/support/FakeKitClock.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

// A small equaliser page built from the toolkit's own pages and widgets, drawn through a
// headless frame and compared byte for byte (SOLVANTA_UPDATE_GOLDEN=1 rewrites the golden).

namespace {

constexpr int kWidth = 430;
constexpr int kHeight = 270;

// The lit sheet image: the plinth's face dished and lifted towards blue, one 58-pixel column a
// sheet.
CDIB* highlightImage(int w, int h) {
    // The new image carries one reference, which the caller has to drop with forget().
    auto* image = new CDIB(w, h);
    SkinRenderer::renderPlinth(image, 1, 100.0f, 0.3f, 0.0f, 0.9f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows are stride bytes apart and pixels four bytes, blue first. The sums saturate: a
            // blue of 240 would reach 278, which the cast alone would wrap to 22. Alpha stays as
            // rendered.
            std::uint8_t* p = image->pixels + y * image->stride + 4 * x;
            p[0] = static_cast<std::uint8_t>(std::min(255, p[0] + 38));
            p[1] = static_cast<std::uint8_t>(std::min(255, p[1] + 26));
            p[2] = static_cast<std::uint8_t>(std::min(255, p[2] + 14));
        }
    return image;
}

// Text centred on x in the RGB word colour.
void centred(const BitmapFont& font, CDIB& into, int x, int y, const char* text, unsigned colour) {
    font.drawString(into, x - font.getStringWidth(text) / 2, y, text, colour);
}

} // namespace

TEST(WidgetGolden, AnEqualiserPageOfPlinthHeaderSheetsKnobsLEDsFadersAndMeter) {
    FakeKitClock clock(5000);
    CDIB strip(101);
    ASSERT_NE(strip.pixels, nullptr);
    BitmapFont font(&strip);
    CFrame frame(CRect(0, 0, kWidth, kHeight), nullptr, nullptr);

    auto* page = new nPlinth(CRect(0, 0, kWidth, kHeight), &frame, 507, 0, 0);
    const char* bands[] = {"LOW", "MID", "HIGH"};
    // The first sheet starts at 8 and each is 58 wide, so the centres fall at 8 + 29 = 37, then 95
    // and 153.
    for (int k = 0; k < 3; ++k)
        centred(font, *page->getSurface(), 37 + 58 * k, 223, bands[k], 0xB0B0B0);
    // The gain fader spans 202 to 221 and the trim fader 234 to 253, so 211 and 243 are their
    // centres rounded down.
    centred(font, *page->getSurface(), 211, 223, "OUT", 0xB0B0B0);
    centred(font, *page->getSurface(), 243, 223, "TRIM", 0xB0B0B0);
    frame.addView(page);

    auto* header = new nHeader(CRect(0, 0, kWidth, 24), &frame, 507, 0);
    font.drawString(*header->getSurface(), 10, 8, "SOLVANTA", 0xE8E8E8);
    font.drawString(*header->getSurface(), 80, 8, "Parametric Equaliser", 0xB0B0B0);
    page->addView(header);

    CDIB* highlight = highlightImage(3 * 58, 184);
    auto* sheets = new CGViewContainer(CRect(8, 32, 8 + 3 * 58, 32 + 184), &frame);
    page->addView(sheets);
    nHighlightSheet* sheet[3];
    for (int k = 0; k < 3; ++k) {
        sheet[k] =
            new nHighlightSheet(CRect(58 * k, 0, 58 * k + 58, 184), &frame, 508, k, k, highlight);
        sheets->addView(sheet[k]);
    }
    // Drops the reference from creation; this has to wait until the last sheet has been
    // constructed with the image.
    highlight->forget();
    // The middle band is selected: its sheet lights, and its widgets sit on the page beside it.
    sheet[1]->setValue(1.0f);
    sheet[0]->setValue(1.0f);
    sheet[2]->setValue(1.0f);
    for (int k : {0, 2}) {
        const unsigned colour = hsvToColour(30.0f * static_cast<float>(2 * k + 1), 1.0f, 1.0f);
        auto* led = new nLED(CRect(20, 8, 38, 26), nullptr, 10 + k, colour, 0);
        sheet[k]->addView(led);
        // A plain LED is lit below half, so the first band shows a lit one and the third a dark
        // one.
        led->setValue(k == 0 ? 0.0f : 1.0f);
        for (int row = 0; row < 3; ++row) {
            auto* knob = new nSphere(CRect(7, 34 + 50 * row, 51, 78 + 50 * row), nullptr, 20 + row);
            sheet[k]->addView(knob);
            // The first band's knobs get 0.2, 0.5 and 0.8, the third's 0.4, 0.7 and 1.0, so no two
            // show the same value.
            knob->setValue(0.2f + 0.3f * static_cast<float>(row) + 0.1f * static_cast<float>(k));
        }
    }

    auto* gain = new nFader(CRect(202, 32, 221, 216), nullptr, 0);
    auto* trim = new nFader(CRect(234, 32, 253, 216), nullptr, 1);
    page->addView(gain);
    page->addView(trim);
    gain->setValue(0.62f);
    trim->setValue(0.35f);
    auto* shift = new nHFader(CRect(8, 238, 182, 261), nullptr, 2);
    page->addView(shift);
    shift->setValue(0.5f);

    auto* meter = new nVU(CRect(268, 32, 268 + 95, 32 + 230), nullptr, 505, &strip);
    page->addView(meter);
    // The louder call comes first, so its peaks stay held above the bars that the second call
    // lowers.
    meter->setLevels(1.4f, 0.9f, 2);
    meter->setLevels(0.6f, 0.35f, 2);
    auto* labelLED = new nLED(CRect(378, 40, 396, 58), nullptr, 30, 0x00FF00, 1);
    page->addView(labelLED);
    labelLED->setValue(1.0f);

    frame.idle();
    EXPECT_TRUE(matchesGolden("widgets-equaliser-page", frame.getBackBuffer(), kWidth, kHeight,
                              frame.getBackBufferStride()));
}

TEST(WidgetGolden, TheMeterOfTheFirstPageWithBarsHoldsAndScale) {
    FakeKitClock clock(5000);
    CDIB strip(101);
    ASSERT_NE(strip.pixels, nullptr);
    CFrame frame(CRect(0, 0, 115, 265), nullptr, nullptr);
    auto* page = new nPlinth(CRect(0, 0, 115, 265), &frame, 507, 0, 0);
    frame.addView(page);
    auto* meter = new nVU(CRect(10, 10, 105, 255), nullptr, 505, &strip);
    page->addView(meter);
    // Peaks of +3 and -2 dBFS held, the levels fallen to -9 and -14 dBFS.
    meter->setLevels(1.41f, 0.79f, 2);
    meter->setLevels(0.35f, 0.2f, 2);
    frame.idle();
    // The readout follows the held peaks, not the later levels: 20 log10(1.41) is 2.98 and 20
    // log10(0.79) is -2.05, shown to one decimal.
    EXPECT_STREQ(meter->getReadoutText(), "3.0        -2.0");
    EXPECT_TRUE(matchesGolden("widgets-meter", frame.getBackBuffer(), 115, 265,
                              frame.getBackBufferStride()));
}
