// The three pages as the editor builds and paints them on the real Plug at its defaults,
// against golden images (regenerated with SOLVANTA_UPDATE_GOLDEN=1).
#include "tests/editor/PlugEdOpenSupport.h"
#include "tests/support/FakeKitClock.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <string>

using namespace plugedtest;

TEST(PlugEdGolden, EveryPageAtTheDefaults) {
    FakeKitClock clock;
    EditorPlug e;
    for (int page = 0; page < PlugEd::kNumPages; ++page) {
        ASSERT_TRUE(e.openPage(page));
        CFrame* frame = e.frame();
        ASSERT_NE(frame, nullptr);
        // One idle pass as the view's timer makes it: read-out and meter fed, then painted.
        e.editor()->idle();
        const std::string name = "PlugEdPage" + std::to_string(page);
        EXPECT_TRUE(matchesGolden(name.c_str(), frame->getBackBuffer(), PlugEd::kWidth,
                                  PlugEd::kPageHeights[page], frame->getBackBufferStride()));
    }
}
