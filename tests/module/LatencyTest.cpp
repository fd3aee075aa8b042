#include "tests/module/LoadedModule.h"

using namespace vst3;
using testhost::HostedPlugin;

class Latency : public HostedPluginTest {
protected:
    void setMode(int mode) {
        plugin.controller->setParamNormalized(kMode, normalized(kMode, mode));
    }
};

TEST_F(Latency, FollowsTheEngineModeAndIsReportedOnce) {
    EXPECT_EQ(plugin.processor->getLatencySamples(), 0u) << "Digital mode delays nothing";
    plugin.handler.clear();
    setMode(4); // Linear Phase: a centred FIR, half its length late
    // The redesign may wait for the rate limit's next slot; the timer then finishes it.
    ASSERT_TRUE(HostedPlugin::waitFor([&] { return plugin.processor->getLatencySamples() > 0; }));
    ASSERT_TRUE(
        HostedPlugin::waitFor([&] { return plugin.handler.restarts(kLatencyChanged) > 0; }));
    const uint32 linear = plugin.processor->getLatencySamples();
    EXPECT_EQ(linear & (linear - 1), 0u) << "half of a power-of-two FIR length";
    // Another tick or two changes nothing: one report per change.
    HostedPlugin::idle(std::chrono::milliseconds(50));
    EXPECT_EQ(plugin.handler.restarts(kLatencyChanged), 1);

    setMode(0);
    ASSERT_TRUE(HostedPlugin::waitFor([&] { return plugin.processor->getLatencySamples() == 0; }));
    EXPECT_TRUE(
        HostedPlugin::waitFor([&] { return plugin.handler.restarts(kLatencyChanged) == 2; }));
}

// Automation sent in the blocks' queues reaches the engine through the timer alone: the host
// hears of the new latency without making a control call of its own.
TEST_F(Latency, QueuedModeChangeIsReportedByTheTimer) {
    plugin.handler.clear();
    testhost::ParameterChanges changes;
    changes.add(kMode, normalized(kMode, 4));
    testhost::AudioBlock<float> block(2, 64);
    plugin.process(block, &changes);
    EXPECT_TRUE(
        HostedPlugin::waitFor([&] { return plugin.handler.restarts(kLatencyChanged) == 1; }));
    EXPECT_GT(plugin.processor->getLatencySamples(), 0u);
}

// Activation redesigns at once: the answer right after it is the new engine's, whether or not
// the timer has ticked since.
TEST_F(Latency, IsCurrentRightAfterActivation) {
    setMode(4);
    ASSERT_EQ(plugin.component->setActive(0), kResultOk);
    ASSERT_EQ(plugin.component->setActive(1), kResultOk);
    EXPECT_GT(plugin.processor->getLatencySamples(), 0u);
}

// A state is applied with a full redesign: its latency is answered as soon as setState returns.
TEST_F(Latency, IsCurrentRightAfterAState) {
    HostedPlugin other(moduleFactory());
    ASSERT_TRUE(other.setUp());
    other.controller->setParamNormalized(kMode, normalized(kMode, 3)); // Analogue Phase
    ASSERT_TRUE(HostedPlugin::waitFor([&] { return other.processor->getLatencySamples() > 0; }));
    ASSERT_EQ(plugin.setState(other.getState()), kResultOk);
    EXPECT_EQ(plugin.processor->getLatencySamples(), other.processor->getLatencySamples());
}
