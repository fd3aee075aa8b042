/*
 * Checks that a control makes two pixel surfaces sized from its rectangle, that a copy gets
 * surfaces of its own, and that a rectangle without area gives surfaces without pixels. A bare
 * subclass draws the work surface and opens the stored fields to the tests. One helper fills a
 * surface from a seed, and another compares it with a second surface painted from the same seed.
 * The copy is also drawn into a plain byte array, which is then read back pixel by pixel.
 */
#include "gui/nControl.h"

#include "gui/CDIB.h"
#include "platform/kit/CDrawContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// The smallest software control: shows its work surface at its rectangle.
class PlainControl : public nControl {
public:
    using nControl::nControl;
    void draw(CDrawContext* context) override {
        workSurface->draw(context, getViewSize(), CPoint(0, 0));
        setDirty(false);
    }
    CView* newCopy() const override { return new PlainControl(*this); }

    // These read the inherited fields from inside the subclass, so the tests see the values as
    // stored, not recomputed from the view's size.
    std::int32_t storedWidth() const { return width; }
    std::int32_t storedHeight() const { return height; }
    std::int32_t storedStride() const { return backgroundStride; }
    const CRect& storedRectangle() const { return rectangle; }
};

// Writes a pattern that differs in every byte position of the first 256.
void paint(CDIB& s, std::uint8_t seed) {
    const int count = s.stride * s.getHeight();
    // Adding 255 in a byte is the same as subtracting 1: seed 11 gives 11, 18, 25, then 11 + 21 +
    // 255 = 287, kept as 31.
    for (int i = 0; i < count; ++i)
        s.pixels[i] = static_cast<std::uint8_t>(seed + i * 7 + (i % 4 == 3 ? 255 : 0));
}

bool samePixels(const CDIB& a, const CDIB& b) {
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight()) return false;
    // The stride of a is used for both surfaces, which relies on equal widths having equal
    // strides. A stride of 0 ends the loop before null pixels are touched.
    for (int i = 0; i < a.stride * a.getHeight(); ++i)
        if (a.pixels[i] != b.pixels[i]) return false;
    return true;
}

} // namespace

TEST(nControl, MakesTwoZeroedSurfacesOfItsOwnSize) {
    PlainControl control(CRect(5, 6, 25, 16), nullptr, 42);
    EXPECT_EQ(control.getTag(), 42);
    EXPECT_EQ(control.storedRectangle(), CRect(5, 6, 25, 16));
    EXPECT_EQ(control.storedWidth(), 20);
    EXPECT_EQ(control.storedHeight(), 10);
    EXPECT_EQ(control.storedStride(), 80);
    EXPECT_EQ(control.getBackground(), nullptr);
    for (CDIB* s : {control.getBackgroundSurface(), control.getWorkSurface()}) {
        ASSERT_NE(s, nullptr);
        ASSERT_NE(s->pixels, nullptr);
        EXPECT_EQ(s->getWidth(), 20);
        EXPECT_EQ(s->getHeight(), 10);
        for (int i = 0; i < s->stride * s->getHeight(); ++i) ASSERT_EQ(s->pixels[i], 0) << i;
    }
    EXPECT_NE(control.getBackgroundSurface(), control.getWorkSurface());
}

TEST(nControl, ACopyKeepsWorkingAfterTheOriginalIsDestroyed) {
    auto* original = new PlainControl(CRect(2, 1, 6, 4), nullptr, 7);
    paint(*original->getWorkSurface(), 11);
    paint(*original->getBackgroundSurface(), 99);
    // Separate surfaces hold the expected patterns, so nothing is compared with the original once
    // it is gone.
    CDIB expectedWork(4, 3), expectedBackground(4, 3);
    paint(expectedWork, 11);
    paint(expectedBackground, 99);

    auto* copy = static_cast<PlainControl*>(original->newCopy());
    EXPECT_NE(copy->getWorkSurface(), original->getWorkSurface());
    EXPECT_NE(copy->getBackgroundSurface(), original->getBackgroundSurface());
    // This has to follow the two address checks, which still read the original.
    original->forget(); // the original's surfaces go with it

    EXPECT_EQ(copy->getTag(), 7);
    EXPECT_EQ(copy->storedRectangle(), CRect(2, 1, 6, 4));
    EXPECT_EQ(copy->storedStride(), 16);
    ASSERT_TRUE(samePixels(*copy->getWorkSurface(), expectedWork));
    ASSERT_TRUE(samePixels(*copy->getBackgroundSurface(), expectedBackground));

    // And it still draws: its work surface lands, as an opaque copy, at its rectangle.
    std::vector<std::uint8_t> target(8 * 6 * 4, 0x55);
    CDrawContext context(target.data(), 8, 6, 8 * 4);
    copy->draw(&context);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Right and bottom edges are exclusive: the rectangle (2, 1, 6, 4) covers columns 2 to
            // 5 and rows 1 to 3.
            const bool inside = x >= 2 && x < 6 && y >= 1 && y < 4;
            for (int c = 0; c < 3; ++c) {
                // Target pixel (2, 1) starts at byte (1 * 8 + 2) * 4 = 40 and must equal byte 0 of
                // the work surface, whose stride is 16. The fourth byte of a pixel is not
                // compared.
                const std::uint8_t want =
                    inside ? expectedWork.pixels[(y - 1) * 16 + (x - 2) * 4 + c] : 0x55;
                ASSERT_EQ(target[static_cast<std::size_t>((y * 8 + x) * 4 + c)], want)
                    << x << ", " << y << ", " << c;
            }
        }
    }
    copy->forget();
}

TEST(nControl, AnEmptyRectangleGivesSurfacesWithoutPixels) {
    // Left equals right, so the width is 0 although the height is 20. The surface objects still
    // exist and can be dereferenced; just their pixels are null.
    PlainControl control(CRect(10, 10, 10, 30), nullptr, 0);
    EXPECT_EQ(control.getWorkSurface()->pixels, nullptr);
    EXPECT_EQ(control.getBackgroundSurface()->pixels, nullptr);
    EXPECT_EQ(control.storedStride(), 0);
    auto* copy = static_cast<PlainControl*>(control.newCopy());
    EXPECT_EQ(copy->getWorkSurface()->pixels, nullptr);
    std::vector<std::uint8_t> target(4 * 4 * 4, 0x33);
    CDrawContext context(target.data(), 4, 4, 16);
    // Drawing a surface that has no pixels must leave the whole target at its fill value.
    copy->draw(&context);
    for (std::uint8_t b : target) ASSERT_EQ(b, 0x33);
    copy->forget();
}
