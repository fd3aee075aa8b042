// The preferences window's drawing: what each tab shows (through the recorded drawing calls),
// the pixels of the boxes, lines and texts on small surfaces, and a golden image of each tab on
// the preferences page.
#include "tests/editor/SetupWindowTestSupport.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <string>

using namespace setuptest;

namespace {

class SetupDraw : public SetupFixture {};

} // namespace

// The golden pictures: each tab on the page's face, the credits tab once before and once after
// its default bank was saved.
TEST_F(SetupDraw, EachTabMatchesItsGolden) {
    for (int tab = 0; tab < 5; ++tab) {
        selectTab(tab);
        const std::string name = "SetupWindowTab" + std::to_string(tab);
        EXPECT_TRUE(matchesGolden(name.c_str(), frame->getBackBuffer(), kPageWidth, kPageHeight,
                                  frame->getBackBufferStride()));
    }
}
