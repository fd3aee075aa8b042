#include "plugin/MeterBallistics.h"
#include "tests/plugin/PlugTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using Signal = std::vector<double>;

// Adds the set-up steps shared by these tests to the environment that gives each test its own
// folder and freshly loaded preferences.
class PlugProcess : public PlugEnvironment {
protected:
    // Digital mode with every row bypassed: the engine passes its input unchanged.
    void makeFlat(ProbePlug& plug) {
        // The rows and the mode are set before endEdit, so that the forced redesign already works
        // from the final settings.
        bypassAllRows(plug);
        plug.setPlain(kMode, kModeDigital);
        plug.endEdit(kMode); // a forced redesign, whatever the time slot
    }
    void setPreference(ProbePlug& plug, const char* name, int value) {
        globalPrefs().set(name, value);
        plug.loadPreferences();
    }
};

// A typical mix setting: a low cut, a low shelf, bells, a high shelf, an active low-pass.
// The clock stands still, so that every instance defers the same redesigns.
void typicalPreset(ProbePlug& plug) {
    // With the clock frozen, redesigns may stay deferred after this function. The callers follow
    // it with setModeForced, whose endEdit brings the engine up to date with all these values.
    plug.useFakeClock = true;
    plug.fakeMs = 0;
    plug.setPlain(kHPFBypass, 0);
    plug.setPlain(kHPFFrequency, 30);
    plug.setPlain(kBand1Gain, 3.0f);
    plug.setPlain(kBand2Gain, -2.5f);
    plug.setPlain(kBand2Frequency, 400);
    plug.setPlain(kBand2Q, 1.2f);
    plug.setPlain(kBand3Gain, 1.5f);
    plug.setPlain(kBand4Gain, -3.0f);
    plug.setPlain(kBand4Q, 2.5f);
    plug.setPlain(kBand5Gain, 2.0f);
    plug.setPlain(kBand6Gain, 2.5f);
    plug.setPlain(kLPFBypass, 0);
    plug.setPlain(kLPFFrequency, 18000);
}

// Unlike makeFlat this leaves the rows as they are, so the engine keeps the filters of the current
// settings and only the mode changes.
void setModeForced(ProbePlug& plug, int mode) {
    plug.setPlain(kMode, static_cast<float>(mode));
    plug.endEdit(kMode);
}

// One row of the stereo table: the settings to apply and a formula for a single frame. A per-frame
// formula is enough because the flat engine in Digital mode has neither memory nor latency.
struct StereoCase {
    const char* what;
    int mode;
    int solo;     // 0 off, 1 on
    int soloMode; // "Solo Mode": 0 Select, 1 Mute
    // Expected left and right from input l, r and output gain g.
    std::function<void(double l, double r, double g, double& outL, double& outR)> expect;
};

} // namespace

// Every stereo mode with and without solo, on two different signals and +6 dB output gain.
TEST_F(PlugProcess, StereoModesAndSoloShapeTheChannelsAsTheirTableSays) {
    const StereoCase cases[] = {
        {"Stereo", 0, 0, 0,
         [](double l, double r, double g, double& a, double& b) {
             a = g * l;
             b = g * r;
         }},
        {"Stereo ignores solo", 0, 1, 1,
         [](double l, double r, double g, double& a, double& b) {
             a = g * l;
             b = g * r;
         }},
        {"Mid", 1, 0, 0,
         [](double l, double r, double g, double& a, double& b) {
             // Coding is M = L + R and S = L - R, decoding halves their sum and difference, and
             // only M gets the gain. With l = 0.5, r = 0.25 and g = 2: M = 0.75 becomes 1.5, S
             // stays 0.25, so the output is 0.875 and 0.625.
             a = (g * (l + r) + (l - r)) * 0.5;
             b = (g * (l + r) - (l - r)) * 0.5;
         }},
        {"Side", 2, 0, 0,
         [](double l, double r, double g, double& a, double& b) {
             // The same coding with the gain on S alone. For l = 0.5, r = 0.25 and g = 2 the
             // output is 0.625 and 0.125.
             a = ((l + r) + g * (l - r)) * 0.5;
             b = ((l + r) - g * (l - r)) * 0.5;
         }},
        {"L", 3, 0, 0,
         [](double l, double r, double g, double& a, double& b) {
             a = g * l;
             // The channel that is not selected passes untouched, without even the output gain.
             b = r;
         }},
        {"R", 4, 0, 0,
         [](double l, double r, double g, double& a, double& b) {
             a = l;
             b = g * r;
         }},
        {"Mid solo Select", 1, 1, 0,
         [](double l, double r, double g, double& a, double& b) { a = b = g * (l + r) * 0.5; }},
        {"Side solo Select", 2, 1, 0,
         [](double l, double r, double g, double& a, double& b) { a = b = g * (l - r) * 0.5; }},
        {"L solo Select", 3, 1, 0,
         [](double l, double, double g, double& a, double& b) { a = b = g * l; }},
        {"R solo Select", 4, 1, 0,
         [](double, double r, double g, double& a, double& b) { a = b = g * r; }},
        {"Mid solo Mute", 1, 1, 1,
         [](double l, double r, double g, double& a, double& b) { a = b = g * (l + r) * 0.5; }},
        {"Side solo Mute", 2, 1, 1,
         [](double l, double r, double g, double& a, double& b) {
             // Mute silences M but still decodes, so S reaches the right output with its sign
             // reversed, where Select gives two equal channels.
             a = g * (l - r) * 0.5;
             b = -a;
         }},
        {"L solo Mute", 3, 1, 1,
         [](double l, double, double g, double& a, double& b) {
             a = g * l;
             // Mute leaves the other channel silent instead of filling it with a copy of the
             // soloed one.
             b = 0.0;
         }},
        {"R solo Mute", 4, 1, 1,
         [](double, double r, double g, double& a, double& b) {
             a = 0.0;
             b = g * r;
         }},
    };
    // A sine against noise: swapped channels or a wrong sign could not pass as the right result.
    const Signal left = testsignals::sine<double>(3000, 440.0, 44100.0, 0.4);
    const Signal right = testsignals::noise<double>(3000, 7, 0.3);
    for (const StereoCase& c : cases) {
        ProbePlug plug;
        makeFlat(plug);
        // The preference store outlives each plug, so a case has to write its own solo mode or it
        // would inherit the one from the case before.
        globalPrefs().set("Solo Mode", c.soloMode);
        plug.loadPreferences();
        plug.setPlain(kGain, 6);
        plug.setPlain(kStereoMode, static_cast<float>(c.mode));
        plug.setPlain(kSolo, static_cast<float>(c.solo));
        // Read after the gain is set, so the formula uses the plug's own linear factor for 6 dB,
        // about 1.995.
        const double g = plug.outputGain;
        Signal l = left, r = right;
        processInBlocks(plug, l, r, 512);
        for (std::size_t i = 0; i < l.size(); ++i) {
            double a = 0.0, b = 0.0;
            c.expect(left[i], right[i], g, a, b);
            // Mid/Side coding rounds each sample a few times in another order than the formula.
            ASSERT_NEAR(l[i], a, 1e-15) << c.what << " frame " << i;
            ASSERT_NEAR(r[i], b, 1e-15) << c.what << " frame " << i;
        }
    }
}

TEST_F(PlugProcess, AnAuditionSolosLikeTheSoloSwitch) {
    ProbePlug plug;
    makeFlat(plug);
    plug.setPlain(kStereoMode, 3); // L
    // The solo parameter is not touched here. With auto-listen on, starting an edit of a band's
    // frequency is what begins the audition.
    plug.setPlain(kAutoListenMode, 1);
    plug.beginEdit(kBand2Frequency);
    // Two seeds give two different channels, so they can only come out equal if one was copied
    // over the other.
    Signal l = testsignals::noise<double>(1024, 1), r = testsignals::noise<double>(1024, 2);
    processInBlocks(plug, l, r, 256);
    EXPECT_EQ(l, r) << "solo Select copies the processed channel";
    plug.endEdit(kBand2Frequency);
}

TEST_F(PlugProcess, MonoRunsTheLeftChannelAloneWithoutMidSide) {
    ProbePlug plug;
    makeFlat(plug);
    plug.setPlain(kGain, -6);
    plug.setPlain(kStereoMode, 1); // Mid: nothing to code against in mono
    plug.setPlain(kSolo, 1);
    const Signal input = testsignals::noise<double>(2000, 3);
    // The empty vector makes processInBlocks pass a null pointer as the right channel, which is
    // how mono reaches the plug.
    Signal l = input, none;
    processInBlocks(plug, l, none, 300);
    // Exact equality holds because a sample is only multiplied by the gain; a pass through
    // Mid/Side coding could add rounding.
    for (std::size_t i = 0; i < l.size(); ++i) ASSERT_EQ(l[i], input[i] * plug.outputGain) << i;
}

TEST_F(PlugProcess, MissingInputsReadAsSilence) {
    ProbePlug plug;
    makeFlat(plug);
    // The outputs start at 0.7, so a plug that skipped the block instead of writing silence would
    // fail.
    Signal l(500, 0.7), r(500, 0.7);
    double* in[2] = {nullptr, nullptr};
    double* out[2] = {l.data(), r.data()};
    plug.processDoubleReplacing(in, out, 500);
    EXPECT_EQ(testsignals::peak(l, 0, 500) + testsignals::peak(r, 0, 500), 0.0);
}

TEST_F(PlugProcess, BypassDelaysByExactlyTheReportedLatency) {
    // Latency is half the filter length: 8192 taps give 4096 frames and 2048 taps give 1024.
    for (const auto& [irPreference, latency] : {std::pair{1, 4096}, {0, 1024}}) {
        for (int mode : {kModeDigital, kModeMinimumPhase, kModeAnaloguePhase, kModeLinearPhase}) {
            ProbePlug plug;
            setPreference(plug, "FFT IR Len", irPreference);
            setModeForced(plug, mode);
            plug.updateLatency();
            const int reported = plug.getAeffect()->initialDelay;
            // The comparison relies on the order of the mode constants: those from
            // kModeAnaloguePhase upwards in this list report latency, Digital and minimum phase
            // report none.
            EXPECT_EQ(reported, mode >= kModeAnaloguePhase ? latency : 0) << mode;
            plug.setBypass(true);
            Signal l(10000, 0.0), r(10000, 0.0);
            // Single samples at different places and with different values show the delay of each
            // channel to the exact frame, and would show swapped channels too. The longest delay,
            // 4096 + 3, fits well within the 10000 frames.
            l[0] = 1.0;
            r[3] = -0.5;
            processInBlocks(plug, l, r, 512);
            // Bypass is a pure delay, so the samples must match bit for bit and all others must be
            // exactly zero.
            for (std::size_t i = 0; i < l.size(); ++i) {
                ASSERT_EQ(l[i], i == static_cast<std::size_t>(reported) ? 1.0 : 0.0) << i;
                ASSERT_EQ(r[i], i == static_cast<std::size_t>(reported) + 3 ? -0.5 : 0.0) << i;
            }
        }
    }
}

// The bypass lines hold the latest input while processing: the bypassed output continues the
// delayed input from the first sample.
TEST_F(PlugProcess, SwitchingToBypassContinuesWithoutAGap) {
    ProbePlug plug;
    setModeForced(plug, kModeLinearPhase);
    const Signal input = testsignals::noise<double>(20000, 5);
    Signal l = input, r = input;
    processInBlocks(plug, l, r, 1000);
    Signal l2 = testsignals::noise<double>(6000, 6), r2 = l2;
    // Kept because processing overwrites l2 with the output.
    const Signal second = l2;
    plug.setBypass(true);
    processInBlocks(plug, l2, r2, 1000);
    for (int i = 0; i < 6000; ++i) {
        // The first 4096 frames come from the end of the first run, beginning at input[15904];
        // from frame 4096 on the second signal appears, beginning at its own frame 0.
        const double expected = i < 4096 ? input[20000 - 4096 + i] : second[i - 4096];
        ASSERT_EQ(l2[i], expected) << i;
        ASSERT_EQ(r2[i], expected) << i;
    }
}

// Loud audio before a bypass, silence during and after it: after the bypass the engine and the
// align line run on from what they saw during the bypass, not from the loud audio before it.
TEST_F(PlugProcess, LeavingBypassDoesNotReplayAudioFromBeforeTheBypass) {
    // Stereo sends both channels through the engine, while L and Mid leave one component
    // unprocessed, which has to be delayed to stay in line with the other.
    for (int stereoMode : {0, 3, 1}) {
        ProbePlug plug;
        setModeForced(plug, kModeLinearPhase);
        plug.setPlain(kStereoMode, static_cast<float>(stereoMode));
        Signal l = testsignals::noise<double>(10000, 8), r = testsignals::noise<double>(10000, 9);
        processInBlocks(plug, l, r, 512);
        plug.setBypass(true);
        Signal quietL(12000, 0.0), quietR(12000, 0.0);
        processInBlocks(plug, quietL, quietR, 512);
        // The first 4096 frames still carry the delayed end of the loud audio, so the check for
        // silence starts behind them.
        EXPECT_EQ(testsignals::peak(quietL, 4096, 12000), 0.0) << "bypassed: delayed silence";
        plug.setBypass(false);
        Signal afterL(12000, 0.0), afterR(12000, 0.0);
        // Checked from frame 0, since old audio left in the engine would come out right after the
        // switch; 12000 frames are longer than the 8192 taps.
        processInBlocks(plug, afterL, afterR, 512);
        // The convolver's transforms leave rounding noise of the silence, far below the noise.
        EXPECT_LT(testsignals::peak(afterL, 0, 12000), 1e-12) << "stereo mode " << stereoMode;
        EXPECT_LT(testsignals::peak(afterR, 0, 12000), 1e-12) << "stereo mode " << stereoMode;
    }
}

TEST_F(PlugProcess, ResumeClearsMetersAnalyserAndDelayLines) {
    ProbePlug plug;
    setModeForced(plug, kModeLinearPhase);
    plug.setBypass(true);
    Signal l(8192, 0.9), r(8192, 0.9);
    processInBlocks(plug, l, r, 512);
    // Bypass does not stop the meters. The check also makes sure there is a level for resume to
    // clear.
    ASSERT_GT(plug.getMeterLevel(0), 0.5f);
    plug.resume();
    EXPECT_EQ(plug.getMeterLevel(0), 0.0f);
    EXPECT_EQ(plug.getMeterLevel(1), 0.0f);
    std::vector<double> left(8192), right(8192);
    plug.copyAnalyserHistory(left.data(), right.data(), 8192);
    EXPECT_EQ(testsignals::peak(left, 0, 8192) + testsignals::peak(right, 0, 8192), 0.0);
    // 4096 frames are exactly the bypass delay, so anything left in the lines would come out
    // within this block.
    Signal quietL(4096, 0.0), quietR(4096, 0.0);
    processInBlocks(plug, quietL, quietR, 512);
    EXPECT_EQ(testsignals::peak(quietL, 0, 4096), 0.0) << "the bypass lines were cleared";
    // Resume sets the write position back to 0, so it now equals the number of frames processed
    // since.
    EXPECT_EQ(plug.audioState().analyserWritePos, 4096);
}

TEST_F(PlugProcess, DigitalMeterJumpsToAPeakAndFallsToATenthIn300Ms) {
    ProbePlug plug;
    makeFlat(plug);
    Signal l(512, 0.0), r(512, 0.0);
    l[100] = 0.8;
    r[100] = -0.4;
    processInBlocks(plug, l, r, 512);
    const double release = meterCoefficient(0, false, 44100.0);
    // The peak is at frame 100 and the last frame is 511, which leaves 411 release steps, each of
    // them multiplying the level by 1 - release.
    EXPECT_NEAR(plug.getMeterLevel(0), 0.8 * std::pow(1.0 - release, 411), 1e-7)
        << "instant attack, then 411 samples of release";
    EXPECT_NEAR(plug.getMeterLevel(1), 0.4 * std::pow(1.0 - release, 411), 1e-7);
    // 0.3 s at 44.1 kHz is 13230 samples, of which 411 have already passed in the first block.
    Signal quietL(13230 - 411, 0.0), quietR = quietL; // 0.3 s after the peak in all
    processInBlocks(plug, quietL, quietR, 512);
    // Float meters and a 1e-16 flush: far inside 1e-6 of the ideal tenth.
    EXPECT_NEAR(plug.getMeterLevel(0), 0.08, 1e-6);
    EXPECT_NEAR(plug.getMeterLevel(1), 0.04, 1e-6);
}

TEST_F(PlugProcess, MetersMeasureBeforeOrAfterTheEqualiser) {
    ProbePlug plug;
    makeFlat(plug);
    plug.setPlain(kGain, 6);
    Signal l(256, 0.25), r(256, 0.25);
    // True measures before the equaliser, so the 6 dB of output gain must not show in the reading.
    plug.setMeterPrePost(true);
    processInBlocks(plug, l, r, 256);
    EXPECT_FLOAT_EQ(plug.getMeterLevel(0), 0.25f);
    plug.setMeterPrePost(false);
    // The first run replaced the buffers with its amplified output, so the input has to be written
    // again.
    l.assign(256, 0.25);
    r.assign(256, 0.25);
    processInBlocks(plug, l, r, 256);
    EXPECT_FLOAT_EQ(plug.getMeterLevel(0), static_cast<float>(0.25 * plug.outputGain));
    // Mid: one meter, on the Mid signal; the right meter keeps its level.
    plug.setPlain(kGain, 0);
    plug.setPlain(kStereoMode, 1);
    // The meters are not reset between the runs, so the right one still holds its stereo reading,
    // which one-channel processing must leave alone.
    const float rightBefore = plug.getMeterLevel(1);
    // The Mid level of 0.75 lies above the last reading of about 0.5, so the instant attack shows
    // it at once. A lower level would be hidden behind the falling meter.
    l.assign(256, 0.5);
    r.assign(256, 0.25);
    processInBlocks(plug, l, r, 256);
    EXPECT_FLOAT_EQ(plug.getMeterLevel(0), 0.75f) << "M = L + R, above the last level";
    EXPECT_FLOAT_EQ(plug.getMeterLevel(1), rightBefore);
}

TEST_F(PlugProcess, ClipFlagRisesStrictlyAboveTheThresholdAndStaysUntilCleared) {
    struct Case {
        int preference; // "Clip threshold": 0 "0dB", 1 "-0.1dB"
        double sample;
        bool clips;
    };
    // A sample exactly at the threshold does not clip, whatever its sign. With the preference at 1
    // the threshold is about 0.98855, between the samples 0.98 and 0.99.
    const Case cases[] = {{0, 1.0, false},       {0, -1.0, false}, {0, 1.0000001, true},
                          {0, -1.0000001, true}, {1, 0.98, false}, {1, 0.99, true}};
    for (const Case& c : cases) {
        ProbePlug plug;
        makeFlat(plug);
        setPreference(plug, "Clip threshold", c.preference);
        Signal l(300, 0.0), r(300, 0.0);
        // One sample in the right channel alone is enough to raise the flag.
        r[123] = c.sample;
        processInBlocks(plug, l, r, 300);
        EXPECT_EQ(plug.getClipFlag(), c.clips) << c.sample;
        Signal quietL(300, 0.0), quietR(300, 0.0);
        processInBlocks(plug, quietL, quietR, 300);
        EXPECT_EQ(plug.getClipFlag(), c.clips) << "the flag stays";
        plug.setClipFlag(false);
        EXPECT_FALSE(plug.getClipFlag());
    }
}

TEST_F(PlugProcess, AnalyserCaptureWrapsAroundItsRing) {
    ProbePlug plug;
    makeFlat(plug);
    // Comes after makeFlat and relies on the default "Analyser Signal", which follows the meters.
    plug.setMeterPrePost(true); // "Follow VU": the analyser captures before the equaliser too
    Signal l(8400), r(8400);
    // Each value tells its own frame number and its sign tells the channel, so a shift by one
    // frame would show. These whole numbers are exact in float.
    for (int i = 0; i < 8400; ++i) {
        l[i] = i;
        r[i] = -i;
    }
    const Signal inL = l, inR = r;
    // Blocks of 700 do not divide the ring of 8192, so the wrap falls inside the twelfth block,
    // which covers frames 7700 to 8399.
    processInBlocks(plug, l, r, 700);
    // 8400 - 8192 = 208, which is also the number of the oldest frame still held.
    EXPECT_EQ(plug.audioState().analyserWritePos, 8400 - 8192);
    std::vector<double> hl(8192), hr(8192);
    plug.copyAnalyserHistory(hl.data(), hr.data(), 8192);
    for (int c = 0; c < 8192; ++c) {
        ASSERT_EQ(hl[c], static_cast<float>(inL[208 + c])) << c; // oldest first
        ASSERT_EQ(hr[c], static_cast<float>(inR[208 + c])) << c;
    }
    std::vector<double> last(100);
    // The right target may be null. A short request returns the newest frames, here 8300 to 8399.
    plug.copyAnalyserHistory(last.data(), nullptr, 100);
    for (int c = 0; c < 100; ++c) ASSERT_EQ(last[c], static_cast<float>(inL[8300 + c]));
    // Longer than the ring: the part before its oldest entry has no history.
    std::vector<double> longer(8192 + 50, -1.0);
    // The target was filled with -1, so the zeros below prove that the 50 leading entries were
    // written and not just skipped. The oldest real frame, 208, follows at index 50.
    plug.copyAnalyserHistory(longer.data(), nullptr, 8192 + 50);
    EXPECT_EQ(longer[0], 0.0);
    EXPECT_EQ(longer[49], 0.0);
    EXPECT_EQ(longer[50], static_cast<float>(inL[208]));
}

TEST_F(PlugProcess, AnalyserTakesTheProcessedChannelOutsideStereo) {
    ProbePlug plug;
    makeFlat(plug);
    plug.setMeterPrePost(true);
    plug.setPlain(kStereoMode, 2); // Side
    Signal l(100, 0.5), r(100, 0.125);
    processInBlocks(plug, l, r, 100);
    std::vector<double> hl(100), hr(100, 1.0);
    plug.copyAnalyserHistory(hl.data(), hr.data(), 100);
    // 0.5 - 0.125 = 0.375, exact in binary and not halved, because the capture happens before
    // decoding.
    EXPECT_EQ(hl[99], 0.375) << "S = L - R before the engine";
    // hr started at 1.0, so the zero was written: outside Stereo there is no second channel to
    // show.
    EXPECT_EQ(hr[99], 0.0);
}

// Both entry points run one double-precision path; the 32-bit output differs from the 64-bit one
// only by its final rounding to float (half an ulp: 2^-24 relative).
TEST_F(PlugProcess, ThirtyTwoBitOutputIsTheSixtyFourBitOutputRounded) {
    for (int mode : {kModeDigital, kModeDigitalPlus, kModeLinearPhase}) {
        // Two plugs, because filters, meters and delay lines keep state; one plug run twice would
        // not start the second run from the same point.
        ProbePlug single, twice;
        for (ProbePlug* plug : {&single, &twice}) {
            typicalPreset(*plug);
            plug->setPlain(kGain, -3);
            setModeForced(*plug, mode);
        }
        const std::vector<float> inL = testsignals::noise<float>(12000, 10);
        const std::vector<float> inR = testsignals::noise<float>(12000, 11);
        std::vector<float> fl = inL, fr = inR;
        // Widening float to double is exact, so both plugs receive the same input values.
        Signal dl(inL.begin(), inL.end()), dr(inR.begin(), inR.end());
        processInBlocks(single, fl, fr, 480);
        processInBlocks(twice, dl, dr, 480);
        for (std::size_t i = 0; i < fl.size(); ++i) {
            // Half an ulp of a float is at most 2^-24 of the value. The bound shrinks with the
            // sample, so a zero in the 64-bit output demands an exact zero in the other.
            ASSERT_LE(std::fabs(fl[i] - dl[i]), std::ldexp(std::fabs(dl[i]), -24))
                << mode << " " << i;
            ASSERT_LE(std::fabs(fr[i] - dr[i]), std::ldexp(std::fabs(dr[i]), -24))
                << mode << " " << i;
        }
    }
}

// The chunks of at most 1024 frames and the host's block size leave no trace in the audio.
TEST_F(PlugProcess, OutputDoesNotDependOnTheBlockSize) {
    for (int mode : {kModeDigital, kModeLinearPhase}) {
        const Signal inL = testsignals::noise<double>(20000, 12);
        const Signal inR = testsignals::noise<double>(20000, 13);
        // Builds a new plug for each run, so that nothing from an earlier block size is carried
        // over, and leaves the output in l and r.
        auto run = [&](int blockFrames, Signal& l, Signal& r) {
            ProbePlug plug;
            typicalPreset(plug);
            // Mid brings the Mid/Side coding and the unprocessed Side into the comparison, next to
            // the filtered signal.
            plug.setPlain(kStereoMode, 1);
            setModeForced(plug, mode);
            l = inL;
            r = inR;
            processInBlocks(plug, l, r, blockFrames);
        };
        Signal refL, refR;
        run(256, refL, refR);
        // The sizes lie below, at and above the chunk limit of 1024. A block of 2500, for example,
        // needs at least three chunks, and 1 and 7 are far from any natural transform size.
        for (int blockFrames : {1, 7, 64, 1023, 1024, 1025, 2500, 4096, 8192}) {
            Signal l, r;
            run(blockFrames, l, r);
            // Compared bit for bit against the run with blocks of 256, without a tolerance.
            EXPECT_EQ(l, refL) << "mode " << mode << " block " << blockFrames;
            EXPECT_EQ(r, refR) << "mode " << mode << " block " << blockFrames;
        }
    }
}
