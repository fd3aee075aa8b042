#include "tests/plugin/PlugTestSupport.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using AudioPathAllocation = PlugEnvironment;

// Processes a few blocks of different sizes (one sample, a chunk and a half) through one entry
// point and returns the allocations the audio path made.
template <class Sample> std::size_t allocationsOfBlocks(Plug& plug, bool mono) {
    std::vector<Sample> l = testsignals::noise<Sample>(1536, 21);
    std::vector<Sample> r = testsignals::noise<Sample>(1536, 22);
    Sample* channels[2] = {l.data(), mono ? nullptr : r.data()};
    AllocationScope scope;
    for (int numFrames : {256, 1, 1536, 512}) {
        if constexpr (std::is_same_v<Sample, float>)
            plug.processReplacing(channels, channels, numFrames);
        else
            plug.processDoubleReplacing(channels, channels, numFrames);
    }
    return scope.count();
}

} // namespace

// Every engine mode, stereo mode, bypass, solo kind, meter and analyser position, with mono and
// stereo buses in both precisions; parameter and preference changes between the blocks hand new
// settings, delay lines and kernels over, which the audio path adopts without allocating.
TEST_F(AudioPathAllocation, ProcessAllocatesNothingInAnyMode) {
    ProbePlug plug;
    plug.setPlain(kBand2Gain, 0.3f);
    plug.setPlain(kHPFBypass, 0);
    plug.setPlain(kAutoListenMode, 1);
    int configurations = 0;
    for (int mode = kModeDigital; mode <= kModeLinearPhase; ++mode) {
        plug.setPlain(kMode, static_cast<float>(mode));
        plug.endEdit(kMode);
        for (int stereoMode = 0; stereoMode <= 4; ++stereoMode) {
            for (int variant = 0; variant < 4; ++variant) {
                plug.setPlain(kStereoMode, static_cast<float>(stereoMode));
                plug.setBypass(variant == 1);
                plug.setPlain(kSolo, variant >= 2 ? 1.0f : 0.0f);
                globalPrefs().set("Solo Mode", variant == 3 ? 1 : 0);
                globalPrefs().set("Analyser Signal", variant % 3);
                plug.loadPreferences();
                plug.setMeterPrePost(variant % 2 == 0);
                if (variant == 3) plug.beginEdit(kBand2Frequency); // an audition in progress
                for (bool mono : {false, true}) {
                    EXPECT_EQ(allocationsOfBlocks<float>(plug, mono), 0u)
                        << "mode " << mode << " stereo " << stereoMode << " variant " << variant
                        << (mono ? " mono" : " stereo") << " float";
                    EXPECT_EQ(allocationsOfBlocks<double>(plug, mono), 0u)
                        << "mode " << mode << " stereo " << stereoMode << " variant " << variant
                        << (mono ? " mono" : " stereo") << " double";
                    ++configurations;
                }
                if (variant == 3) plug.endEdit(kBand2Frequency);
            }
        }
        // New delay lines and a new large convolver reach the audio path between blocks.
        globalPrefs().set("FFT IR Len", mode % 4);
        plug.loadPreferences();
        EXPECT_EQ(allocationsOfBlocks<float>(plug, false), 0u) << "after a FIR length change";
        plug.resume();
        EXPECT_EQ(allocationsOfBlocks<double>(plug, false), 0u) << "after resume";
    }
    EXPECT_EQ(configurations, 5 * 5 * 4 * 2);
}

// The counter itself sees allocations on the calling thread, so a zero above means something.
TEST_F(AudioPathAllocation, CounterSeesAnAllocation) {
    static std::vector<int>* volatile sink = nullptr; // keeps the pair from being optimised out
    AllocationScope scope;
    sink = new std::vector<int>(100);
    delete sink;
    EXPECT_EQ(scope.count(), 2u);
}
