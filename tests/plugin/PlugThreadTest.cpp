#include "tests/plugin/PlugTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

namespace {

using PlugThreads = PlugEnvironment;
using Clock = std::chrono::steady_clock;

// Runs audio on its own thread until the control side is done; returns the largest |output - 0.5|
// when checkHalf, else whether all output stayed finite (as 0 or 1).
class AudioThread {
public:
    AudioThread(Plug& plug, float level) : plug_(plug), level_(level) {
        thread_ = std::thread([this] { run(); });
    }
    ~AudioThread() { stop(); }
    void stop() {
        done_.store(true);
        if (thread_.joinable()) thread_.join();
    }
    double largestDeviation() const { return largestDeviation_; }
    bool allFinite() const { return allFinite_; }
    long blocks() const { return blocks_.load(); }

private:
    void run() {
        std::vector<float> l(256), r(256);
        std::mt19937 rng(3);
        std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
        while (!done_.load()) {
            for (int i = 0; i < 256; ++i) {
                l[i] = level_ > 0.0f ? level_ : noise(rng);
                r[i] = level_ > 0.0f ? level_ : noise(rng);
            }
            float* channels[2] = {l.data(), r.data()};
            plug_.processReplacing(channels, channels, 256);
            for (int i = 0; i < 256; ++i) {
                allFinite_ = allFinite_ && std::isfinite(l[i]) && std::isfinite(r[i]);
                largestDeviation_ = std::fmax(largestDeviation_, std::fabs(l[i] - level_));
                largestDeviation_ = std::fmax(largestDeviation_, std::fabs(r[i] - level_));
            }
            ++blocks_;
        }
    }

    Plug& plug_;
    float level_; // 0: noise input
    std::atomic<bool> done_{false};
    double largestDeviation_ = 0.0;
    bool allFinite_ = true;
    std::atomic<long> blocks_{0};
    std::thread thread_;
};

} // namespace

// The control side automates every parameter, changes preferences, resumes, ticks the timer and
// reads meters, analyser and state while the audio thread processes. Under ThreadSanitizer this
// shows the hand-overs are race-free; in any build, that the audio stays finite.
TEST_F(PlugThreads, ParametersAutomateWhileAudioRuns) {
    ProbePlug plug;
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> anyId(0, kNumParams - 1);
    std::uniform_real_distribution<float> anyValue(0.0f, 1.0f);
    AudioThread audio(plug, 0.0f);
    std::vector<double> left(8192), right(8192);
    const auto end = Clock::now() + std::chrono::milliseconds(1500);
    int step = 0;
    while (Clock::now() < end || audio.blocks() < 50) {
        const int id = anyId(rng);
        if (id != kLPFFrequency) plug.setParameter(id, anyValue(rng)); // the LPF stays audible
        if (step % 7 == 0) plug.setPlain(kMode, static_cast<float>(step / 7 % 5));
        if (step % 50 == 0) {
            globalPrefs().set("FFT IR Len", step / 50 % 2);
            globalPrefs().set("Solo Mode", step / 100 % 2);
            plug.loadPreferences();
        }
        if (step % 97 == 0) plug.resume();
        if (step % 13 == 0) {
            plug.beginEdit(kBand3Frequency);
            plug.endEdit(kBand3Frequency);
        }
        plug.onTimer();
        plug.getMeterLevel(step % 2);
        plug.copyAnalyserHistory(left.data(), right.data(), 8192);
        if (plug.getClipFlag()) plug.setClipFlag(false);
        if (step % 200 == 0) {
            void* data = nullptr;
            const std::int32_t size = plug.getChunk(&data, false);
            plug.setChunk(data, size, false);
        }
        ++step;
    }
    audio.stop();
    EXPECT_TRUE(audio.allFinite());
    EXPECT_GT(audio.blocks(), 0);
}

// A constant 0.5 on both channels through a flat engine comes out as 0.5 in every stereo mode,
// with and without bypass and solo "Select". Stereo mode, bypass and solo change from the other
// thread all the time; a chunk that saw one mode when encoding Mid/Side and another when
// decoding would put out 1.0 (+6 dB) or 0.
TEST_F(PlugThreads, ModeChangesDuringABlockNeverTearAChunk) {
    ProbePlug plug;
    bypassAllRows(plug);
    plug.setPlain(kMode, kModeDigital);
    plug.endEdit(kMode);
    AudioThread audio(plug, 0.5f);
    std::mt19937 rng(7);
    const int modes[] = {0, 1, 3, 4}; // Side with solo "Select" is half the Side: 0
    const auto end = Clock::now() + std::chrono::milliseconds(700);
    while (Clock::now() < end || audio.blocks() < 200) {
        plug.setPlain(kStereoMode, static_cast<float>(modes[rng() % 4]));
        plug.setBypass(rng() % 2 == 0);
        plug.setPlain(kSolo, static_cast<float>(rng() % 2));
    }
    audio.stop();
    // The constant and the Mid/Side sums are exact in binary; nothing rounds.
    EXPECT_EQ(audio.largestDeviation(), 0.0);
}
