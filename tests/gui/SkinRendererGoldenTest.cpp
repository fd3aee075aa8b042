#include "gui/SkinRenderer.h"

#include "gui/CDIB.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <cstring>

// Each renderer as its widget uses it, on the surfaces around it that the editor would show;
// compared byte for byte (SOLVANTA_UPDATE_GOLDEN=1 rewrites the goldens).

namespace {

// Copies `part` opaque into `into` at (x, y); both must hold it.
void place(CDIB& into, const CDIB& part, int x, int y) {
    for (int i = 0; i < part.getHeight(); ++i)
        std::memcpy(into.pixels + (y + i) * into.stride + 4 * x, part.pixels + i * part.stride,
                    static_cast<std::size_t>(part.stride));
}

::testing::AssertionResult golden(const char* name, const CDIB& s) {
    return matchesGolden(name, s.pixels, s.getWidth(), s.getHeight(), s.stride);
}

// The plinth page behind the widgets: the page's own values.
void plinth(CDIB& s, int invert = 0) {
    SkinRenderer::renderPlinth(&s, invert, 100.0f, 0.3f, 0.0f, 0.9f);
}

} // namespace

TEST(SkinRendererGolden, Header) {
    CDIB header(240, 40);
    SkinRenderer::renderHeader(&header);
    EXPECT_TRUE(golden("skin-header", header));
}

TEST(SkinRendererGolden, PlinthAndItsInvertedDish) {
    CDIB page(240, 120), dish(200, 60);
    plinth(page);
    plinth(dish, 1);
    place(page, dish, 20, 40);
    EXPECT_TRUE(golden("skin-plinth", page));
}

TEST(SkinRendererGolden, LEDsLitAndUnlitOverThePlinth) {
    CDIB page(132, 40);
    plinth(page);
    // Band colours as the element factory makes them: red, yellow-green, cyan, blue.
    const unsigned colours[] = {0x0000FF, 0x00FF80, 0xFFFF00, 0xFF0000};
    CDIB picture(132, 40);
    std::memcpy(picture.pixels, page.pixels, static_cast<std::size_t>(page.stride * 40));
    for (int k = 0; k < 4; ++k) {
        const int x = 8 + 31 * k;
        for (int lit = 0; lit < 2; ++lit) {
            CDIB led(18, 18);
            SkinRenderer::renderLED(&led, lit, &page, x, 2 + 19 * lit, colours[k]);
            place(picture, led, x, 2 + 19 * lit);
        }
    }
    EXPECT_TRUE(golden("skin-led", picture));
}

TEST(SkinRendererGolden, SpheresAtThreeValuesOverThePlinth) {
    CDIB page(150, 56);
    plinth(page);
    CDIB picture(150, 56);
    std::memcpy(picture.pixels, page.pixels, static_cast<std::size_t>(page.stride * 56));
    const float values[] = {0.0f, 0.5f, 0.8f};
    for (int k = 0; k < 3; ++k) {
        CDIB sphere(44, 44);
        const int x = 5 + 50 * k, y = 4;
        SkinRenderer::renderSphere(&sphere, values[k], &page, x, y, 0.0, 0.9);
        place(picture, sphere, x, y);
    }
    EXPECT_TRUE(golden("skin-sphere", picture));
}

TEST(SkinRendererGolden, FaderGrooveAndHandleOverThePlinth) {
    // A vertical fader 30 × 160: the groove 6 × 140 at (12, 10), the handle 26 × 16 at x = 2.
    CDIB page(30, 160);
    plinth(page);
    CDIB groove(6, 140), handle(26, 16);
    SkinRenderer::renderGroove(&groove, 16.0f, 0.0f, 0.3f, 0.3f, 100.0f, 0.1f, 0.1f, 0.125f);
    SkinRenderer::renderPlinth(&handle, 0, 100.0f, 0.3f, 0.0f, 0.9f);
    place(page, groove, 12, 10);
    place(page, handle, 2, 60);
    EXPECT_TRUE(golden("skin-groove", page));
}
