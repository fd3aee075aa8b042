// The value field's pixels: its styles and colours on lit and unlit sheets, against values
// worked out by hand with a glyph strip whose every glyph is one fully covered column (so a
// character's ink is exactly its colour, one column wide, advancing 2); fitting over-long texts;
// hiding; the lit background taken from the overlap of the sheet's image; the background given
// by its owner with an inset.

#include "editor/CEQText.h"
#include "gui/BitmapFont.h"
#include "gui/CDIB.h"
#include "gui/nHighlightSheet.h"
#include "tests/editor/CEQFieldTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using eqfield::FieldFixture;
using surfaceprobe::Bytes;
using widgettest::backAt;
using widgettest::patternAt;

using Bgr = std::array<int, 3>;
Bgr bgr(const Bytes& b) {
    return {b[0], b[1], b[2]};
}
// Colours as blue, green, red bytes.
const Bgr kWhite{255, 255, 255};
const Bgr kUnitLit{166, 133, 87};
const Bgr kNumberUnlit{136, 136, 136};
const Bgr kUnitUnlit{123, 99, 64};
const Bgr kOutline{161, 136, 92};
const Bgr kBlack{0, 0, 0};

// 68 cells of 7 x 9, each glyph a single fully covered column at the cell's left.
CDIB* oneColumnStrip() {
    auto* strip = new CDIB(476, 9);
    for (int y = 0; y < 9; ++y)
        for (int cell = 0; cell < 68; ++cell) {
            std::uint8_t* p = strip->pixels + y * strip->stride + 4 * (7 * cell);
            p[0] = p[1] = p[2] = 255;
            p[3] = 255;
        }
    return strip;
}

constexpr std::int32_t kTag = 2;
constexpr std::int32_t kBand = 4;
// The sheet at (10, 5), 60 x 70, column 1; the field at (8, 20) inside it, 44 x 13, so field
// pixel (x, y) is frame pixel (18 + x, 25 + y) and lit-image pixel (68 + x, 20 + y).
const CRect kSheetRect(10, 5, 70, 75);
const CRect kFieldInSheet(8, 20, 52, 33);
constexpr int kFieldX = 18;
constexpr int kFieldY = 25;
constexpr int kHighlightSalt = 50;

class CEQTextDrawFixture : public FieldFixture {
protected:
    CEQTextDrawFixture() : strip(oneColumnStrip()) {}
    ~CEQTextDrawFixture() override { strip->forget(); }

    // A sheet on the frame with its highlight image (`highlightWidth` x 70, patterned with
    // kHighlightSalt; 0 for an image without pixels) and a field inside it.
    CEQText* fieldOnSheet(std::int32_t style, int highlightWidth = 200) {
        CDIB* highlight = highlightWidth > 0
                              ? widgettest::patterned(highlightWidth, 70, kHighlightSalt)
                              : new CDIB(0, 0);
        sheet =
            new nHighlightSheet(kSheetRect, frame(), eqfield::kSelectedBand, 1, kBand, highlight);
        highlight->forget();
        frame()->addView(sheet);
        auto* field = new CEQText(kFieldInSheet, editor, kTag, strip, editor, 0, kBand, style);
        sheet->addView(field);
        return field;
    }
    // Field pixel (x, y) in the back buffer.
    Bgr fieldPixel(int x, int y) const { return bgr(backAt(*frame(), kFieldX + x, kFieldY + y)); }
    Bgr unlitUnder(int x, int y) const { return bgr(patternAt(kFieldX + x, kFieldY + y)); }
    Bgr litUnder(int x, int y) const { return bgr(patternAt(68 + x, 20 + y, kHighlightSalt)); }

    CDIB* strip;
    nHighlightSheet* sheet = nullptr;
};

TEST_F(CEQTextDrawFixture, NumberAndUnitTakeTheColoursOfTheSheetsState) {
    // "12.3 dB": the number's four characters at columns 15, 17, 19, 21 (x = (44 - 13) / 2),
    // the space narrowed to its 1 pixel of spacing, the unit's d and B at 24 and 26; rows 3
    // to 11 (y = (13 - 7) / 2, nine glyph rows).
    editor->fixedText = "12.3 dB";
    CEQText* field = fieldOnSheet(CEQText::kStyleNumberUnit);
    for (const bool lit : {false, true}) {
        SCOPED_TRACE(lit ? "lit" : "unlit");
        sheet->setValue(lit ? static_cast<float>(kBand) : 1.0f);
        paint();
        const Bgr number = lit ? kWhite : kNumberUnlit;
        const Bgr unit = lit ? kUnitLit : kUnitUnlit;
        for (int y = 3; y <= 11; ++y) {
            for (const int x : {15, 17, 19, 21})
                EXPECT_EQ(fieldPixel(x, y), number) << x << "," << y;
            for (const int x : {24, 26}) EXPECT_EQ(fieldPixel(x, y), unit) << x << "," << y;
            for (const int x : {14, 16, 22, 23, 25, 27})
                EXPECT_EQ(fieldPixel(x, y), lit ? litUnder(x, y) : unlitUnder(x, y)) << x;
        }
        for (const int y : {0, 2, 12})
            EXPECT_EQ(fieldPixel(15, y), lit ? litUnder(15, y) : unlitUnder(15, y)) << y;
        EXPECT_EQ(fieldPixel(0, 0), lit ? litUnder(0, 0) : unlitUnder(0, 0));
        EXPECT_EQ(fieldPixel(43, 12), lit ? litUnder(43, 12) : unlitUnder(43, 12));
    }
    EXPECT_EQ(field->getSheet(), sheet);
}

TEST_F(CEQTextDrawFixture, FieldOutsideASheetDrawsWhiteNumberAndLightBlueUnit) {
    editor->fixedText = "12.3 dB";
    auto* field = place(new CEQText(CRect(20, 30, 64, 43), editor, kTag, strip, editor, 0, 0,
                                    CEQText::kStyleNumberUnit));
    paint();
    EXPECT_EQ(field->getSheet(), nullptr);
    EXPECT_EQ(bgr(backAt(*frame(), 20 + 15, 30 + 5)), kWhite);
    EXPECT_EQ(bgr(backAt(*frame(), 20 + 24, 30 + 5)), kUnitLit);
    EXPECT_EQ(bgr(backAt(*frame(), 20 + 16, 30 + 5)), bgr(patternAt(36, 35)));
}

TEST_F(CEQTextDrawFixture, PlainStyleAndAlternativeDisplayDrawTheWholeTextWhite) {
    editor->fixedText = "12.3 dB";
    for (const bool alternative : {false, true}) {
        SCOPED_TRACE(alternative ? "style 1 in the alternative display" : "style 0");
        CEQText* field =
            fieldOnSheet(alternative ? CEQText::kStyleNumberUnit : CEQText::kStylePlain);
        if (alternative) {
            CPoint at(kSheetRect.left + kFieldInSheet.left + 5,
                      kSheetRect.top + kFieldInSheet.top + 5);
            field->onMouseDown(at, kLButton | kShift | kControl);
            ASSERT_TRUE(field->isAlternative());
        }
        paint();
        // Style 0 keeps the font's 3-pixel space: 8 + 4 + 4 = 16 wide from x = 14; the
        // alternative display keeps style 1's narrow space: 13 wide from 15.
        const int x0 = alternative ? 15 : 14;
        const int unitX = alternative ? 24 : 26;
        for (const int x : {x0, x0 + 6, unitX, unitX + 2}) EXPECT_EQ(fieldPixel(x, 6), kWhite) << x;
        EXPECT_EQ(fieldPixel(x0 + 1, 6), unlitUnder(x0 + 1, 6));
        frame()->removeView(sheet);
    }
}

TEST_F(CEQTextDrawFixture, BoxedStyleDrawsTheOutlineAndTheNumberAlone) {
    editor->fixedText = "-4.5 dB";
    fieldOnSheet(CEQText::kStyleBoxed);
    paint();
    // Cleared to black inside a 1-pixel outline; "-4.5" 8 wide from x = 18.
    for (int x = 0; x < 44; ++x) {
        EXPECT_EQ(fieldPixel(x, 0), kOutline) << x;
        EXPECT_EQ(fieldPixel(x, 12), kOutline) << x;
    }
    for (int y = 0; y < 13; ++y) {
        EXPECT_EQ(fieldPixel(0, y), kOutline) << y;
        EXPECT_EQ(fieldPixel(43, y), kOutline) << y;
    }
    for (const int x : {18, 20, 22, 24}) EXPECT_EQ(fieldPixel(x, 3), kWhite) << x;
    for (const int x : {1, 17, 19, 26, 28, 42}) EXPECT_EQ(fieldPixel(x, 6), kBlack) << x;
    EXPECT_EQ(fieldPixel(18, 2), kBlack);
    EXPECT_EQ(fieldPixel(18, 12), kOutline);
}

TEST_F(CEQTextDrawFixture, HiddenFieldDrawsNothingAtAll) {
    for (const std::int32_t flags : {CEQText::kHiddenNow, CEQText::kHiddenAlways,
                                     CEQText::kHiddenNow | CEQText::kShownWhileHovered}) {
        SCOPED_TRACE(flags);
        editor->fixedText = "12.3 dB";
        auto* field = place(new CEQText(CRect(20, 30, 64, 43), editor, kTag, strip, editor, 0, 0,
                                        CEQText::kStyleBoxed));
        field->setHighlight(1, MakeCColor(255, 0, 0, 255));
        field->setHideFlags(flags);
        paint();
        for (int y = 30; y < 43; ++y)
            for (int x = 20; x < 64; ++x)
                ASSERT_EQ(bgr(backAt(*frame(), x, y)), bgr(patternAt(x, y))) << x << "," << y;
        frame()->removeView(field);
    }
}

TEST_F(CEQTextDrawFixture, FieldShownWhileHoveredIsDrawnAndTakenAwayByThePointerAlone) {
    editor->fixedText = "-4.5 dB";
    auto* field = place(new CEQText(CRect(20, 30, 64, 43), editor, kTag, strip, editor, 0, 0,
                                    CEQText::kStyleBoxed));
    field->setHideFlags(CEQText::kHiddenNow | CEQText::kShownWhileHovered);
    paint();
    ASSERT_EQ(bgr(backAt(*frame(), 20, 30)), bgr(patternAt(20, 30)));
    // Only the frame's idle, no repaint of everything: what the field marked is redrawn.
    frame()->dispatchMouseMoved(CPoint(30, 35), 0);
    frame()->idle();
    EXPECT_EQ(bgr(backAt(*frame(), 20, 30)), kOutline);
    frame()->dispatchMouseMoved(CPoint(100, 70), 0);
    frame()->idle();
    EXPECT_EQ(bgr(backAt(*frame(), 20, 30)), bgr(patternAt(20, 30)));
}

TEST_F(CEQTextDrawFixture, OverlongTextIsCutFromTheRightUntilItFits) {
    struct Case {
        const char* what;
        std::int32_t style;
        const char* text;
        // Columns (of the 30 x 11 field, row 5) with ink, and without.
        std::array<int, 3> inked;
        Bgr inkColour;
        std::array<int, 2> clear;
    };
    // One-column glyphs advance 2 and the narrow space 1. "-123.25 dBFSxxxxxx" is 35 wide: the
    // last three x go, leaving 29 from x = 0, its last x at 27. "-123456789012345.6" is 36:
    // the 6, the dot and the 5 go, leaving 30 from x = 0 (uncut it would start at -3, with
    // ink on the odd columns).
    const Case cases[] = {
        {"number and unit",
         CEQText::kStyleNumberUnit,
         "-123.25 dBFSxxxxxx",
         {0, 12, 27},
         kUnitLit,
         {28, 29}},
        {"boxed number", CEQText::kStyleBoxed, "-123456789012345.6", {0, 14, 28}, kWhite, {1, 27}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor->fixedText = c.text;
        auto* field =
            place(new CEQText(CRect(40, 40, 70, 51), editor, kTag, strip, editor, 0, 0, c.style));
        paint();
        char shown[CEQText::kTextSize];
        field->getText(shown);
        EXPECT_STREQ(shown, c.text); // the text itself is kept; only what is drawn is cut
        for (const int x : c.inked) EXPECT_NE(bgr(backAt(*frame(), 40 + x, 45)), kBlack) << x;
        EXPECT_EQ(bgr(backAt(*frame(), 40 + c.inked[2], 45)), c.inkColour);
        for (const int x : c.clear) {
            const Bgr pixel = bgr(backAt(*frame(), 40 + x, 45));
            EXPECT_NE(pixel, kWhite) << x;
            EXPECT_NE(pixel, kUnitLit) << x;
        }
        // Nothing outside the field.
        for (int y = 38; y < 54; ++y) {
            EXPECT_EQ(bgr(backAt(*frame(), 39, y)), bgr(patternAt(39, y)));
            EXPECT_EQ(bgr(backAt(*frame(), 70, y)), bgr(patternAt(70, y)));
        }
        frame()->removeView(field);
    }
}

TEST_F(CEQTextDrawFixture, EmptyOrInvertedRectangleDrawsNothingAndTakesEvents) {
    editor->fixedText = "12.3 dB";
    for (const std::int32_t style :
         {CEQText::kStylePlain, CEQText::kStyleNumberUnit, CEQText::kStyleBoxed}) {
        for (const CRect& rect : {CRect(30, 30, 30, 30), CRect(40, 40, 35, 30)}) {
            auto* field = place(new CEQText(rect, editor, kTag, strip, editor, 0, 0, style));
            CDIB* source = widgettest::patterned(8, 8, 3);
            field->setBackgroundFrom(source, CPoint(2, 2));
            source->forget();
            paint();
            EXPECT_EQ(field->getDrawSurface()->pixels, nullptr);
            frame()->removeView(field);
        }
    }
    for (int y = 0; y < FieldFixture::kFrameHeight; ++y)
        for (int x = 0; x < FieldFixture::kFrameWidth; ++x)
            ASSERT_EQ(bgr(backAt(*frame(), x, y)), bgr(patternAt(x, y))) << x << "," << y;
}

TEST_F(CEQTextDrawFixture, LitBackgroundTakesOnlyTheOverlapOfTheSheetsImage) {
    struct Case {
        const char* what;
        int highlightWidth;
        // Field columns below this come from the lit image, the rest from the unlit picture.
        int litColumns;
    };
    // Field column x reads lit-image column 68 + x.
    const Case cases[] = {
        {"whole image", 200, 44},
        {"image ends inside the field", 88, 20},
        {"image ends before the field", 60, 0},
        {"missing image (no pixels)", 0, 0},
    };
    editor->fixedText = "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CEQText* field = fieldOnSheet(CEQText::kStylePlain, c.highlightWidth);
        const CDIB* lit = field->getLitBackground();
        ASSERT_NE(lit, nullptr);
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 44; ++x)
                ASSERT_EQ(bgr(surfaceprobe::at(*lit, x, y)),
                          x < c.litColumns ? litUnder(x, y) : unlitUnder(x, y))
                    << x << "," << y;
        frame()->removeView(sheet);
    }
}

TEST_F(CEQTextDrawFixture, BackgroundFromItsOwnerIsCopiedWhereBothSizesMeetAndDrawnInset) {
    struct Case {
        const char* what;
        int width;
        int height;
    };
    const Case cases[] = {{"same size", 44, 13}, {"smaller", 10, 5}, {"larger", 100, 50}};
    editor->fixedText = "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* field = place(new CEQText(CRect(20, 30, 64, 43), editor, kTag, strip, nullptr, 0, 0,
                                        CEQText::kStylePlain));
        CDIB* source = widgettest::patterned(c.width, c.height, 9);
        field->setBackgroundFrom(source, CPoint(1, 1));
        source->forget();
        EXPECT_EQ(field->getViewSize(), CRect(21, 31, 63, 42));
        EXPECT_EQ(field->getInset(), CPoint(1, 1));
        const CDIB* background = field->getBackgroundSurface();
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 44; ++x) {
                const bool given = x < c.width && y < c.height;
                ASSERT_EQ(bgr(surfaceprobe::at(*background, x, y)),
                          given ? bgr(patternAt(x, y, 9)) : bgr(patternAt(20 + x, 30 + y)))
                    << x << "," << y;
            }
        paint();
        // The surface from (1, 1) fills the smaller rectangle; the border is the frame's.
        EXPECT_EQ(bgr(backAt(*frame(), 21, 31)), bgr(surfaceprobe::at(*background, 1, 1)));
        EXPECT_EQ(bgr(backAt(*frame(), 62, 41)), bgr(surfaceprobe::at(*background, 42, 11)));
        EXPECT_EQ(bgr(backAt(*frame(), 20, 30)), bgr(patternAt(20, 30)));
        EXPECT_EQ(bgr(backAt(*frame(), 63, 42)), bgr(patternAt(63, 42)));
        // A second call replaces the inset.
        field->setBackgroundFrom(nullptr, CPoint(2, 0));
        EXPECT_EQ(field->getViewSize(), CRect(22, 30, 62, 43));
        frame()->removeView(field);
    }
}

TEST_F(CEQTextDrawFixture, OpenEntryDrawsTheKitsBoxInPlaceOfTheField) {
    editor->fixedText = "12.3 dB";
    auto* field = place(new CEQText(CRect(20, 30, 64, 43), editor, kTag, strip, editor, 0, 0,
                                    CEQText::kStyleNumberUnit));
    CPoint at(30, 35);
    field->onMouseDown(at, kLButton | kDoubleClick);
    ASSERT_TRUE(field->isEntryOpen());
    paint();
    if (const char* dir = std::getenv("SOLVANTA_LOOK_DIR"))
        frame()->writeBackBufferPng((std::string(dir) + "/ceqtext-entry.png").c_str());
    // The box: white fill inside a frame, over the whole field.
    EXPECT_EQ(bgr(backAt(*frame(), 62, 41)), kWhite);
    EXPECT_NE(bgr(backAt(*frame(), 20, 30)), bgr(patternAt(20, 30)));
    field->looseFocus();
    frame()->setFocusView(nullptr);
    EXPECT_FALSE(field->isEntryOpen());
    EXPECT_EQ(effect.depth, 0);
}

} // namespace
