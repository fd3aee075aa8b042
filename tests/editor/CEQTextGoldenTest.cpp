// Golden images of the value fields and knobs in the editor's artwork: two band sheets of the
// page, one lit (its band selected) and one not, each with a gain and a frequency knob and
// their fields; and the slider's boxed label and a plain read-out beside them. With
// SOLVANTA_LOOK_DIR set, the hovered, edited and alternative states are written there as PNG
// files to look at.

#include "editor/CEQKnob.h"
#include "editor/CEQText.h"
#include "gui/BitmapCache.h"
#include "gui/CDIB.h"
#include "gui/CGViewContainer.h"
#include "gui/nHighlightSheet.h"
#include "tests/editor/CEQFieldTestSupport.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using eqfield::FieldEditor;
using eqfield::kSelectedBand;

constexpr int kPageWidth = 760;
constexpr int kPageHeight = 630;
constexpr int kPageBackground = 201;
constexpr int kSheetHighlight = 300;
// The band sheets' container on the page, and the two sheets (bands 1 and 2) inside it.
const CRect kSheetsRect(61, 365, 583, 630);
constexpr int kSheetWidth = 58;
constexpr int kCropLeft = 61 + 2 * kSheetWidth;
constexpr int kCropTop = 365;
constexpr int kCropWidth = 2 * kSheetWidth;
constexpr int kCropHeight = 130;

class CEQTextGoldenFixture : public ::testing::Test {
protected:
    CEQTextGoldenFixture() {
        editor->openXML(nullptr, "none");
        CDIB* page = new CDIB(kPageBackground);
        frame()->setBackground(page);
        page->forget();
        auto* sheets = new CGViewContainer(kSheetsRect, frame());
        frame()->addView(sheets);
        for (int i = 0; i < 2; ++i) {
            const int band = 1 + i;
            auto* sheet = new nHighlightSheet(
                CRect((2 + i) * kSheetWidth, 0, (3 + i) * kSheetWidth, 265), frame(), kSelectedBand,
                2 + i, band, BitmapCache::get(kSheetHighlight));
            sheets->addView(sheet);
            const std::int32_t gainTag = 2 * i;
            const std::int32_t frequencyTag = 2 * i + 1;
            sheet->addView(new CEQKnob(CRect(15, 8, 45, 38), editor, gainTag, kSelectedBand, band,
                                       BitmapCache::get(eqfield::kKnobStrip)));
            sheet->addView(new CEQText(CRect(8, 44, 52, 57), editor, gainTag,
                                       BitmapCache::get(eqfield::kGlyphStrip), editor,
                                       kSelectedBand, band, CEQText::kStyleNumberUnit));
            sheet->addView(new CEQKnob(CRect(15, 71, 45, 101), editor, frequencyTag, kSelectedBand,
                                       band, BitmapCache::get(eqfield::kKnobStrip)));
            sheet->addView(new CEQText(CRect(8, 107, 52, 120), editor, frequencyTag,
                                       BitmapCache::get(eqfield::kGlyphStrip), editor,
                                       kSelectedBand, band, CEQText::kStyleNumberUnit));
        }
        editor->rescanControls();
        const float values[4] = {0.75f, 0.3f, 0.5f, 0.9f};
        for (std::int32_t tag = 0; tag < 4; ++tag) effect.setParameter(tag, values[tag]);
    }

    CFrame* frame() const { return editor->getFrame(); }
    void paint() {
        frame()->invalid();
        frame()->idle();
    }
    // The back buffer's part from (left, top), width x height, rows 4 x width bytes apart.
    std::vector<std::uint8_t> crop(int left, int top, int width, int height) const {
        std::vector<std::uint8_t> out(static_cast<std::size_t>(4 * width * height));
        for (int y = 0; y < height; ++y)
            std::memcpy(out.data() + 4 * width * y,
                        frame()->getBackBuffer() + (top + y) * frame()->getBackBufferStride() +
                            4 * left,
                        static_cast<std::size_t>(4 * width));
        return out;
    }
    void look(const char* name) const {
        if (const char* dir = std::getenv("SOLVANTA_LOOK_DIR"))
            frame()->writeBackBufferPng((std::string(dir) + "/" + name + ".png").c_str());
    }

    FakeKitClock clock;
    RecordingPointerService pointer;
    vgtest::RecordingEffect effect;
    FieldEditor* editor = new FieldEditor(&effect, kPageWidth, kPageHeight); // the effect's
};

TEST_F(CEQTextGoldenFixture, LitAndUnlitBandSheets) {
    editor->setParameter(kSelectedBand, 1.0f);
    paint();
    look("ceq-sheets-band1-lit");
    const std::vector<std::uint8_t> image = crop(kCropLeft, kCropTop, kCropWidth, kCropHeight);
    EXPECT_TRUE(
        matchesGolden("CEQFieldsSheets", image.data(), kCropWidth, kCropHeight, 4 * kCropWidth));
}

TEST_F(CEQTextGoldenFixture, BoxedLabelAndPlainReadout) {
    editor->fixedText = "-12.5 dB";
    auto* label = new CEQText(CRect(20, 40, 50, 51), editor, 4, BitmapCache::get(101), editor, 0, 0,
                              CEQText::kStyleBoxed);
    auto* readout = new CEQText(CRect(60, 40, 155, 53), editor, 5, BitmapCache::get(101), nullptr,
                                0, 0, CEQText::kStylePlain);
    readout->setText("-3.2 dB  -4.0 dB");
    readout->setMouseEnabled(false);
    frame()->addView(label);
    frame()->addView(readout);
    paint();
    const std::vector<std::uint8_t> image = crop(16, 36, 144, 20);
    EXPECT_TRUE(matchesGolden("CEQFieldsLabels", image.data(), 144, 20, 4 * 144));
}

TEST_F(CEQTextGoldenFixture, HoveredEditedAndAlternativeStatesCanBeLookedAt) {
    // Hovering band 2's frequency knob lights its sheet through the editor's fan-out.
    const CPoint knob(kSheetsRect.left + 3 * kSheetWidth + 30, kSheetsRect.top + 86);
    frame()->dispatchMouseMoved(knob, 0);
    paint();
    look("ceq-hover-band2-knob");
    const std::vector<std::uint8_t> hovered = crop(kCropLeft, kCropTop, kCropWidth, kCropHeight);
    // Band 1's field turned grey, band 2's white.
    editor->setParameter(kSelectedBand, 1.0f);
    paint();
    EXPECT_NE(hovered, crop(kCropLeft, kCropTop, kCropWidth, kCropHeight));

    // Shift+Control on band 1's frequency field shows the alternative text.
    const CPoint field(kSheetsRect.left + 2 * kSheetWidth + 30, kSheetsRect.top + 113);
    frame()->dispatchMouseMoved(field, 0);
    clock.advance(1000);
    frame()->dispatchMouseDown(field, kLButton | kShift | kControl);
    paint();
    look("ceq-alternative-band1-frequency");

    // A double-click opens the kit's box over it.
    clock.advance(1000);
    frame()->dispatchMouseDown(field, kLButton);
    frame()->dispatchMouseUp(field, kLButton);
    clock.advance(100);
    frame()->dispatchMouseDown(field, kLButton);
    paint();
    look("ceq-editing-band1-frequency");
    EXPECT_NE(frame()->getFocusView(), nullptr);
    VstKeyCode escape{0, VKEY_ESCAPE, 0};
    frame()->dispatchKeyDown(escape);
    EXPECT_EQ(frame()->getFocusView(), nullptr);
    EXPECT_EQ(effect.depth, 0);
}

} // namespace
