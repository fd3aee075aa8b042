#include "plugin/MeterBallistics.h"
#include "tests/plugin/PlugTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using PlugObject = PlugEnvironment;

// Sets one preference and applies it to plug as the preferences window does.
void applyPreference(ProbePlug& plug, const char* name, int value) {
    // The store is shared by the process while the mirrors belong to one plug, so the plug has to
    // read the store again after a change.
    globalPrefs().set(name, value);
    plug.loadPreferences();
}

} // namespace

TEST_F(PlugObject, ConstructionLeavesAResumedInstanceWithTheDefaults) {
    HostLog log;
    ProbePlug plug(&log);
    EXPECT_EQ(plug.workCapacity, Plug::kMaxChunkFrames);
    // Half the filter length: 8192 / 2 = 4096, which is also the latency of the linear-phase mode.
    EXPECT_EQ(plug.delayLength, 4096) << "\"FFT IR Len\" 8k";
    EXPECT_EQ(plug.delayCapacity, 4096);
    EXPECT_EQ(plug.bank().getIRLength(), 8192);
    EXPECT_EQ(plug.autoListenBand, -1);
    EXPECT_FALSE(plug.redesignPending);
    EXPECT_EQ(plug.redesignRate, 20) << "\"FFT Update throttle\" Med";
    EXPECT_TRUE(plug.analyserFollowsMeters) << "\"Analyser Signal\" Follow VU";
    EXPECT_FALSE(plug.getClipFlag());
    EXPECT_EQ(plug.getMeterLevel(0), 0.0f);
    EXPECT_EQ(plug.getAeffect()->numInputs, 2);
    EXPECT_EQ(plug.getEditor(), nullptr);
    plug.resume();
    EXPECT_EQ(log.count(audioMasterWantMidi), 1) << "resume asks once";
}

TEST_F(PlugObject, AnswersTheSmallEffectQueries) {
    ProbePlug plug;
    char text[64] = {};
    EXPECT_TRUE(plug.getProductString(text));
    EXPECT_STREQ(text, "Solvanta");
    EXPECT_EQ(plug.canDo("bypass"), 1);
    // The match is exact: another case or a trailing blank gives 0, the same answer as a null
    // pointer.
    EXPECT_EQ(plug.canDo("Bypass"), 0);
    EXPECT_EQ(plug.canDo("bypass "), 0);
    EXPECT_EQ(plug.canDo(nullptr), 0);
    EXPECT_EQ(plug.processEvents(nullptr), 0);
    EXPECT_TRUE(plug.setBypass(true));
    EXPECT_EQ(plug.getParameter(kBypass), 1.0f);
    EXPECT_TRUE(plug.setBypass(false));
    EXPECT_EQ(plug.getParameter(kBypass), 0.0f);
    // Rows run from 0 to 8 and the second index from 0 to 1. The next three calls step just
    // outside each range and must get a null pointer instead of a read past the table.
    EXPECT_EQ(plug.getFilter(8, 1), plug.bank().getFilter(8, 1));
    EXPECT_EQ(plug.getFilter(9, 0), nullptr);
    EXPECT_EQ(plug.getFilter(0, 2), nullptr);
    EXPECT_EQ(plug.getFilter(-1, 0), nullptr);
}

TEST_F(PlugObject, MeterChannelCountIsTwoOnlyInStereo) {
    ProbePlug plug;
    // 0 is Stereo, 1 Mid, 2 Side, 3 L and 4 R; the last four process a single channel and so need
    // a single meter.
    for (int mode = 0; mode <= 4; ++mode) {
        plug.setPlain(kStereoMode, static_cast<float>(mode));
        EXPECT_EQ(plug.getMeterChannelCount(), mode == 0 ? 2 : 1) << mode;
    }
}

TEST_F(PlugObject, WorkBuffersGrowAndFreeOnRequest) {
    ProbePlug plug;
    plug.ensureWorkBuffers(1024);
    EXPECT_EQ(plug.workCapacity, 1024);
    plug.ensureWorkBuffers(512);
    EXPECT_EQ(plug.workCapacity, 1024) << "never shrinks";
    // Zero is a request to free the buffers, unlike the smaller size above, which leaves the
    // capacity alone.
    plug.ensureWorkBuffers(0);
    EXPECT_EQ(plug.workCapacity, 0);
    // Without buffers a block is silence, not a fault.
    std::vector<float> l(300, 0.5f), r(300, 0.5f);
    // The buffers are processed in place and start at 0.5, so output that was left unwritten would
    // show up as a peak.
    processInBlocks(plug, l, r, 300);
    EXPECT_EQ(testsignals::peak(l, 0, l.size()) + testsignals::peak(r, 0, r.size()), 0.0);
    plug.ensureWorkBuffers(Plug::kMaxChunkFrames);
    EXPECT_EQ(plug.workCapacity, Plug::kMaxChunkFrames);
}

TEST_F(PlugObject, LatencyChangesReachTheHostOnce) {
    HostLog log;
    ProbePlug plug(&log);
    plug.useFakeClock = true;
    plug.fakeMs = 1000000000; // a time slot of its own: the mode call is not deferred
    plug.updateLatency();
    EXPECT_EQ(log.count(audioMasterIOChanged), 0) << "Digital has no latency";
    // Linear phase delays by half of the default 8192 taps, which gives the 4096 expected below.
    plug.setPlain(kMode, kModeLinearPhase);
    plug.onTimer();
    // The second tick finds the latency unchanged and must not tell the host again, so the count
    // stays at 1.
    plug.onTimer();
    EXPECT_EQ(log.count(audioMasterIOChanged), 1);
    EXPECT_EQ(plug.getAeffect()->initialDelay, 4096);
    // Value 3 selects 131072 taps, hence a delay of 65536.
    applyPreference(plug, "FFT IR Len", 3);
    plug.updateLatency();
    EXPECT_EQ(plug.getAeffect()->initialDelay, 65536);
    EXPECT_EQ(log.count(audioMasterIOChanged), 2);
}

// Each preference the Plug reads, with the member it sets.
TEST_F(PlugObject, PreferencesReachTheirMirrors) {
    ProbePlug plug;
    applyPreference(plug, "Number format", 1);
    EXPECT_TRUE(plug.numberFormatSimple);
    for (const auto& [value, rate] : {std::pair{0, 10}, {1, 20}, {2, 40}}) {
        applyPreference(plug, "FFT Update throttle", value);
        EXPECT_EQ(plug.redesignRate, rate);
    }
    // 0 fixes the analyser before the equaliser, 1 after it, and 2 ties it to the meters' setting.
    applyPreference(plug, "Analyser Signal", 0);
    EXPECT_TRUE(plug.analyserPre);
    EXPECT_FALSE(plug.analyserFollowsMeters);
    applyPreference(plug, "Analyser Signal", 1);
    EXPECT_FALSE(plug.analyserPre);
    applyPreference(plug, "Analyser Signal", 2);
    // The previous value 1 left analyserPre false, so the true read below can only come from
    // following the meters.
    plug.setMeterPrePost(true);
    EXPECT_TRUE(plug.metersPre);
    EXPECT_TRUE(plug.analyserPre) << "Follow VU takes the meters' setting";
    applyPreference(plug, "Clip threshold", 1);
    // A level of -0.1 dB as a linear amplitude, about 0.98855.
    EXPECT_DOUBLE_EQ(plug.clipThreshold, std::pow(10.0, -0.1 / 20.0));
    applyPreference(plug, "Meter Type", 2);
    EXPECT_EQ(plug.meterType, 2);
    EXPECT_DOUBLE_EQ(plug.meterAttack, meterCoefficient(2, true, 44100.0));
    EXPECT_DOUBLE_EQ(plug.meterRelease, meterCoefficient(2, false, 44100.0));
    applyPreference(plug, "AutoListen Gain", 1);
    applyPreference(plug, "AutoListen Q", 1);
    applyPreference(plug, "AutoListen Ignores Q", 1);
    EXPECT_EQ(plug.autoListenGainMode, 1);
    EXPECT_EQ(plug.autoListenQMode, 1);
    EXPECT_EQ(plug.autoListenIgnoresQ, 1);
    applyPreference(plug, "Solo Mode", 1);
    EXPECT_TRUE(plug.soloMutes);
    EXPECT_FALSE(plug.soloSelects);
    applyPreference(plug, "Show True Q", 1);
    EXPECT_TRUE(plug.showTrueQ);
}

TEST_F(PlugObject, FirLengthPreferenceSizesTheDelayLinesAndTheEngine) {
    ProbePlug plug;
    std::vector<float> l(64, 0.0f), r(64, 0.0f);
    // The order makes each step a real change of length, down and up, starting from the default
    // 8192 and ending on it.
    for (const auto& [value, irLength] : {std::pair{3, 131072}, {0, 2048}, {2, 32768}, {1, 8192}}) {
        applyPreference(plug, "FFT IR Len", value);
        // The engine length and the control side's sizes change within loadPreferences, before any
        // audio runs; only the lines used for audio wait for a block.
        EXPECT_EQ(plug.bank().getIRLength(), irLength);
        EXPECT_EQ(plug.delayLength, irLength / 2);
        EXPECT_EQ(plug.delayCapacity, irLength / 2);
        // The audio thread adopts the new lines at its next chunk.
        EXPECT_TRUE(plug.delayLinesPending());
        processInBlocks(plug, l, r, 64);
        EXPECT_FALSE(plug.delayLinesPending());
        ASSERT_NE(plug.audioDelayLines(), nullptr);
        EXPECT_EQ(plug.audioDelayLines()->length(), irLength / 2);
    }
}

TEST_F(PlugObject, MeterBallisticsFollowTheirTable) {
    const double rate = 48000.0;
    // After the time the step still to go is the base: (1 - c)^(rate * time) = base.
    struct Row {
        int type;
        bool attack;
        double base, timeS;
    };
    // For example, type 0 falls to a tenth in 0.3 s, which is 14400 samples at 48 kHz, so (1 -
    // c)^14400 = 0.1. The last base, 0.0631, is a fall of 24 dB.
    const Row rows[] = {{0, false, 0.1, 0.3},   {1, true, 0.2, 0.005}, {1, false, 0.1, 1.5},
                        {2, true, 0.1, 0.3},    {2, false, 0.9, 0.3},  {3, true, 0.2, 0.01},
                        {3, false, 0.0631, 2.8}};
    for (const Row& row : rows) {
        const double c = meterCoefficient(row.type, row.attack, rate);
        // pow over 10^4..10^5 steps: a relative error of a few ulps per step.
        EXPECT_NEAR(std::pow(1.0 - c, rate * row.timeS), row.base, 1e-9) << row.type;
    }
    EXPECT_EQ(meterCoefficient(0, true, rate), 1.0) << "the Digital attack is instant";
    // 7 is 111 in binary and its two low bits make 3, so an out-of-range type still picks a row of
    // the table.
    EXPECT_EQ(meterCoefficient(7, false, rate), meterCoefficient(3, false, rate)) << "two low bits";
}
