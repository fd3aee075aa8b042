#include "tests/module/LoadedModule.h"

#include "tests/support/AllocationCounter.h"

#include "tests/support/Signals.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>

using namespace vst3;
using testhost::AudioBlock;
using testhost::HostedPlugin;
using testhost::ParameterChanges;

namespace {

constexpr int kFrames = 256;

template <class Sample> void fillNoise(AudioBlock<Sample>& block) {
    for (int c = 0; c < static_cast<int>(block.in.size()); ++c)
        block.setInput(c, testsignals::noise<Sample>(kFrames, static_cast<uint32_t>(7 + c)));
}

// Runs enough blocks for every coefficient ramp (1000 samples) to have finished.
template <class Sample> void settle(HostedPlugin& plugin, AudioBlock<Sample>& block) {
    for (int i = 0; i < 8; ++i) plugin.process(block);
}

bool allZero(const std::vector<float>& channel) {
    for (float s : channel)
        if (s != 0.0f) return false;
    return true;
}

} // namespace

TEST(Process, DoublePrecisionMatchesSinglePrecision) {
    HostedPlugin single(moduleFactory()), twice(moduleFactory());
    ASSERT_TRUE(single.setUp(48000.0, kFrames, kSample32));
    ASSERT_TRUE(twice.setUp(48000.0, kFrames, kSample64));
    for (HostedPlugin* p : {&single, &twice}) {
        p->controller->setParamNormalized(kBand3Gain, 0.8);
        p->controller->setParamNormalized(kBand3Frequency, 0.6);
        p->controller->setParamNormalized(kGain, 0.6);
    }
    AudioBlock<float> blockF(2, kFrames);
    AudioBlock<double> blockD(2, kFrames);
    fillNoise(blockF);
    fillNoise(blockD);
    // The rate limit may defer either instance's redesign to its next timer tick (10 ms, later on
    // a loaded machine or under a sanitizer): keep processing until both have designed, for at
    // most two seconds.
    double maxDiff = 0.0, maxOut = 0.0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        settle(single, blockF);
        settle(twice, blockD);
        // The same double-precision engine behind both; only the float conversion of input and
        // output differs, a relative 6e-8 on samples below 2 after gain.
        maxDiff = 0.0, maxOut = 0.0;
        for (int c = 0; c < 2; ++c) {
            for (int i = 0; i < kFrames; ++i) {
                maxDiff = std::max(maxDiff, std::abs(blockF.out[c][i] - blockD.out[c][i]));
                maxOut = std::max(maxOut, std::abs(blockD.out[c][i]));
            }
        }
        if (maxDiff < 1e-6) break;
        HostedPlugin::idle(std::chrono::milliseconds(20));
    }
    EXPECT_GT(maxOut, 0.1);
    EXPECT_LT(maxDiff, 1e-6);
}

TEST_F(HostedPluginTest, ZeroSamplesIsAnOrdinaryBlock) {
    AudioBlock<float> block(2, kFrames);
    block.data.numSamples = 0;
    block.fillOutput(0.25f);
    EXPECT_EQ(plugin.process(block), kResultOk);
    EXPECT_EQ(block.out[0][0], 0.25f) << "nothing to write in a block of no samples";
}

TEST_F(HostedPluginTest, InPlaceBuffersAreProcessed) {
    plugin.controller->setParamNormalized(kGain, normalized(kGain, 6.0));
    AudioBlock<float> block(2, kFrames);
    fillNoise(block);
    const std::vector<float> original = block.in[0];
    block.outBus.channelBuffers32 = block.inPtrs; // the host hands the same buffers both ways
    for (int i = 0; i < 8; ++i) {
        block.setInput(0, original);
        block.setInput(1, original);
        plugin.process(block);
    }
    // Float rounding of the gain and the samples: 1e-6.
    for (int i = 0; i < kFrames; i += 13)
        EXPECT_NEAR(block.in[0][i], original[i] * std::pow(10.0, 6.0 / 20.0), 1e-6);
}

TEST_F(HostedPluginTest, MonoBussesCarryOneChannel) {
    SpeakerArrangement mono = SpeakerArr::kMono;
    ASSERT_EQ(plugin.component->setActive(0), kResultOk);
    ASSERT_EQ(plugin.processor->setBusArrangements(&mono, 1, &mono, 1), kResultOk);
    BusInfo info{};
    ASSERT_EQ(plugin.component->getBusInfo(kAudio, kInput, 0, info), kResultOk);
    EXPECT_EQ(std::u16string(info.name), u"Mono In");
    EXPECT_EQ(info.channelCount, 1);
    ASSERT_EQ(plugin.component->getBusInfo(kAudio, kOutput, 0, info), kResultOk);
    EXPECT_EQ(std::u16string(info.name), u"Mono Out");
    EXPECT_EQ(plugin.processor->setBusArrangements(&mono, 1, &mono, 1), kResultOk);
    ASSERT_EQ(plugin.component->setActive(1), kResultOk);

    plugin.controller->setParamNormalized(kGain, normalized(kGain, -6.0));
    AudioBlock<float> block(1, kFrames);
    fillNoise(block);
    settle(plugin, block);
    // Float rounding of the gain and the samples: 1e-6.
    for (int i = 0; i < kFrames; i += 11)
        EXPECT_NEAR(block.out[0][i], block.in[0][i] * std::pow(10.0, -6.0 / 20.0), 1e-6);
}

// Layouts process() refuses: the output the host sees is silence, never what the buffers held
// before, and the call still answers kResultOk.
TEST_F(HostedPluginTest, RefusedLayoutsGiveSilence) {
    struct Case {
        const char* what;
        std::function<void(AudioBlock<float>&)> spoil;
    };
    static float* const noChannels[2] = {nullptr, nullptr};
    const Case cases[] = {
        {"stereo in, mono out", [](AudioBlock<float>& b) { b.outBus.numChannels = 1; }},
        {"mono in, stereo out", [](AudioBlock<float>& b) { b.inBus.numChannels = 1; }},
        {"three channels",
         [](AudioBlock<float>& b) {
             b.inBus.numChannels = 3;
             b.outBus.numChannels = 3;
         }},
        {"no input bus", [](AudioBlock<float>& b) { b.data.numInputs = 0; }},
        {"input busses missing", [](AudioBlock<float>& b) { b.data.inputs = nullptr; }},
        {"input channel list missing",
         [](AudioBlock<float>& b) { b.inBus.channelBuffers32 = nullptr; }},
        {"input channel missing",
         [](AudioBlock<float>& b) { b.inBus.channelBuffers32 = const_cast<float**>(noChannels); }},
        {"second output channel missing", [](AudioBlock<float>& b) { b.outPtrs[1] = nullptr; }},
        {"unknown sample size is left alone",
         [](AudioBlock<float>& b) { b.data.symbolicSampleSize = 7; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioBlock<float> block(2, kFrames);
        fillNoise(block);
        c.spoil(block);
        block.fillOutput(0.5f);
        EXPECT_EQ(plugin.process(block), kResultOk);
        const bool sizeKnown = block.data.symbolicSampleSize == kSample32;
        // Every channel the output bus names and has a buffer for.
        for (int ch = 0; ch < std::min(block.outBus.numChannels, 2); ++ch) {
            if (block.outPtrs[ch] != nullptr) {
                EXPECT_EQ(allZero(block.out[static_cast<std::size_t>(ch)]), sizeKnown);
            }
        }
    }
    // Nothing of it harmed the instance.
    AudioBlock<float> block(2, kFrames);
    fillNoise(block);
    settle(plugin, block);
    EXPECT_FALSE(allZero(block.out[0]));
}

TEST_F(HostedPluginTest, HostBypassPassesTheInputUnchanged) {
    plugin.controller->setParamNormalized(kBand2Gain, 1.0);
    ParameterChanges changes;
    changes.add(kBypass, 1.0);
    AudioBlock<float> block(2, kFrames);
    fillNoise(block);
    plugin.process(block, &changes);
    ASSERT_TRUE(HostedPlugin::waitFor([&] { return value(kBypass) == 1.0; }));
    settle(plugin, block);
    // Digital mode has no latency: bypassed, the output is the input to the last bit.
    EXPECT_EQ(block.out[0], block.in[0]);
    EXPECT_EQ(block.out[1], block.in[1]);
}

#if !defined(_WIN32)
// The audio thread's whole call, parameter queues included, allocates nothing. (A Windows DLL
// carries a C++ runtime of its own, out of the program's operator new's sight; there the
// statically linked plugin_tests count the audio path's allocations.)
TEST(Process, AllocatesNothing) {
    HostedPlugin single(moduleFactory()), twice(moduleFactory());
    ASSERT_TRUE(single.setUp(48000.0, kFrames, kSample32));
    ASSERT_TRUE(twice.setUp(48000.0, kFrames, kSample64));
    AudioBlock<float> blockF(2, kFrames);
    AudioBlock<double> blockD(2, kFrames);
    fillNoise(blockF);
    fillNoise(blockD);
    ParameterChanges changes;
    changes.add(kBand2Gain, 0.7, 0);
    changes.add(kBand2Gain, 0.8, 100);
    changes.add(kGain, 0.6, 0);
    settle(single, blockF);
    settle(twice, blockD);
    AllocationScope scope;
    for (int i = 0; i < 20; ++i) {
        single.process(blockF, &changes);
        twice.process(blockD, &changes);
    }
    EXPECT_EQ(scope.count(), 0u);
}
#endif

// setProcessing is light: turning processing off and on again (hosts do it on the audio thread)
// keeps the delay lines, so a bypassed Linear Phase instance keeps delaying the input without a
// gap. Only activation starts the audio path afresh.
TEST_F(HostedPluginTest, ProcessingOffAndOnKeepsTheAudioState) {
    plugin.controller->setParamNormalized(kMode, normalized(kMode, 4));
    plugin.controller->setParamNormalized(kBypass, 1.0);
    ASSERT_TRUE(HostedPlugin::waitFor([&] { return plugin.processor->getLatencySamples() > 0; }));
    ASSERT_EQ(plugin.component->setActive(0), kResultOk); // a fresh start in the new mode
    ASSERT_EQ(plugin.component->setActive(1), kResultOk);
    const int latency = static_cast<int>(plugin.processor->getLatencySamples());
    const int total = latency + 8 * kFrames;
    const std::vector<float> input = testsignals::noise<float>(total, 21);
    std::vector<float> output;
    AudioBlock<float> block(1, kFrames);
    bool toggled = false;
    for (int start = 0; start + kFrames <= total; start += kFrames) {
        block.setInput(0, std::vector<float>(input.begin() + start,
                                             input.begin() + start + kFrames));
        ASSERT_EQ(plugin.process(block), kResultOk);
        output.insert(output.end(), block.out[0].begin(), block.out[0].end());
        if (!toggled && start >= latency / 2) {
            toggled = true;
            EXPECT_EQ(plugin.processor->setProcessing(0), kResultOk);
            EXPECT_EQ(plugin.processor->setProcessing(1), kResultOk);
        }
    }
    ASSERT_GT(output.size(), static_cast<std::size_t>(latency));
    // Bypassed, the samples only pass through the delay line: exactly the input, L samples late.
    for (std::size_t t = static_cast<std::size_t>(latency); t < output.size(); t += 7)
        ASSERT_EQ(output[t], input[t - static_cast<std::size_t>(latency)]) << "at " << t;
}
