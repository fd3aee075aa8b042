#include "tests/module/LoadedModule.h"

#include "tests/support/Signals.h"

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

using namespace vst3;
using testhost::AudioBlock;
using testhost::HostedPlugin;
using testhost::ParameterChanges;

// One thread plays the host's audio thread and sends automation in the blocks' queues; another
// plays its UI thread and sets, reads and formats values and saves and restores the state; the
// plug-in's timer thread stores the queued values meanwhile. Run under ThreadSanitizer, any
// unguarded sharing between the three shows up as a report.
TEST_F(HostedPluginTest, AutomationFromBothSidesWhileAudioRuns) {
    constexpr int kFrames = 64;
    // Cheap parameters only (no FIR redesigns), so that many blocks and edits meet.
    const int automated[] = {kGain,      kBand1Gain,  kBand2Gain, kBand3Frequency, kBand4Q,
                             kBand6Gain, kStereoMode, kBypass,    kHPFFrequency,   kLPFFrequency};
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::atomic<bool> finite{true};

    std::thread audio([&] {
        std::mt19937 rng(11);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        AudioBlock<float> block(2, kFrames);
        block.setInput(0, testsignals::noise<float>(kFrames, 5));
        block.setInput(1, testsignals::noise<float>(kFrames, 6));
        ParameterChanges changes;
        while (!stop.load()) {
            changes.clear();
            for (int k = 0; k < 3; ++k)
                changes.add(static_cast<ParamID>(automated[rng() % std::size(automated)]),
                            unit(rng), k * 20);
            plugin.process(block, &changes);
            for (float s : block.out[0])
                if (!std::isfinite(s)) finite.store(false);
            blocks.fetch_add(1);
        }
    });

    std::mt19937 rng(12);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    IEditController* c = plugin.controller;
    std::string state;
    for (int i = 0; i < 400; ++i) {
        const auto id = static_cast<ParamID>(automated[rng() % std::size(automated)]);
        c->setParamNormalized(id, unit(rng));
        String128 text;
        c->getParamStringByValue(id, c->getParamNormalized(id), text);
        plugin.processor->getLatencySamples();
        if (i % 50 == 0) state = plugin.getState();
        if (i % 50 == 25) plugin.setState(state);
    }
    // Let the audio thread catch up with some blocks while the timer keeps ticking.
    HostedPlugin::waitFor([&] { return blocks.load() > 200; });
    stop.store(true);
    audio.join();

    EXPECT_TRUE(finite.load());
    EXPECT_GT(blocks.load(), 200);
    // Afterwards the instance answers as before: a value set now stays.
    ASSERT_EQ(c->setParamNormalized(kGain, 0.25), kResultOk);
    HostedPlugin::idle(std::chrono::milliseconds(30));
    EXPECT_NEAR(c->getParamNormalized(kGain), 0.25, 1e-7);
}
