#include "tests/editor/EQGraphTestSupport.h"

#include <cmath>

namespace {

using EQGraphMapping = GraphFixture;

TEST_F(EQGraphMapping, DefaultWindowAtTheTableValues) {
    plug->setSampleRate(44100.0f);
    graph->trackSampleRate();
    EXPECT_NEAR(graph->frequencyToX(1000.0), 293.18, 0.005);
    EXPECT_DOUBLE_EQ(graph->frequencyToX(20.0), 0.0);
    EXPECT_NEAR(graph->frequencyToX(22050.0), 525.0, 1e-9);
    EXPECT_NEAR(graph->xToFrequency(293.18), 1000.0, 0.05);
    EXPECT_FLOAT_EQ(graph->scrollbarPosition(20.0f), 2.5f);
    EXPECT_FLOAT_EQ(graph->scrollbarPosition(22050.0f), 523.5f);
    EXPECT_DOUBLE_EQ(graph->levelToY(0.0), 124.5);
    EXPECT_DOUBLE_EQ(graph->levelToY(18.0), 0.0);
    EXPECT_DOUBLE_EQ(graph->levelToY(-18.0), 249.0);
}

} // namespace
