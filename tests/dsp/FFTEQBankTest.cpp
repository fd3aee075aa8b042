#include "dsp/FFTEQBank.h"
#include "dsp/DesignWorker.h"
#include "dsp/FIRDesign.h"
#include "dsp/KaiserWindow.h"
#include "dsp/PartitionedConvolver.h"
#include "tests/support/EngineProbes.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <complex>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr float kRateHz = 48000.0f;
constexpr double kPi = 3.14159265358979323846;

using engineprobes::setRow;

// A setting with something in every region of the spectrum.
void busySetting(FFTEQBank& eq) {
    setRow(eq, 0, kTypeHPF, 40.0f, 0.0f, 0.707f, 4);
    setRow(eq, 1, kTypeLowShelf, 120.0f, 6.0f, 0.707f, 2);
    setRow(eq, 3, kTypeBell, 1000.0f, -8.0f, 2.0f, 2);
    setRow(eq, 5, kTypeBell, 6000.0f, 5.0f, 1.0f, 2);
    setRow(eq, 7, kTypeLPF, 16000.0f, 0.0f, 0.707f, 2);
}

std::unique_ptr<FFTEQBank> makeEngine(int mode, void (*setting)(FFTEQBank&), int irLength,
                                      float rateHz = kRateHz) {
    auto eq = std::make_unique<FFTEQBank>();
    eq->setSampleRate(rateHz);
    eq->setIRLength(irLength);
    if (setting != nullptr) setting(*eq);
    eq->setMode(mode);
    return eq;
}

// The response of the engine to a unit impulse on both channels, after the coefficient ramps.
std::vector<double> impulseResponse(FFTEQBank& eq, int length) {
    std::vector<double> settle(4096, 0.0), settleR(4096, 0.0);
    double* sb[2] = {settle.data(), settleR.data()};
    eq.processDouble(sb, 4096, 2); // silence through: ramps done, histories still silent
    std::vector<double> l(static_cast<size_t>(length), 0.0), r = l;
    l[0] = r[0] = 1.0;
    double* bufs[2] = {l.data(), r.data()};
    for (int i = 0; i < length; i += 512) {
        double* b[2] = {bufs[0] + i, bufs[1] + i};
        eq.processDouble(b, std::min(512, length - i), 2);
    }
    // Both channels run the same filter; the convolver carries them in the real and imaginary
    // parts of one transform, so they may differ by the rounding of the transforms.
    for (size_t i = 0; i < l.size(); ++i) EXPECT_NEAR(l[i], r[i], 1e-12) << i;
    return l;
}

int peakIndex(const std::vector<double>& h) {
    int best = 0;
    for (size_t i = 0; i < h.size(); ++i)
        if (std::fabs(h[i]) > std::fabs(h[static_cast<size_t>(best)])) best = static_cast<int>(i);
    return best;
}

std::complex<double> responseAt(const std::vector<double>& h, double freqHz,
                                double rateHz = kRateHz) {
    std::complex<double> sum = 0.0;
    const double w = 2.0 * kPi * freqHz / rateHz;
    for (size_t i = 0; i < h.size(); ++i)
        sum += h[i] * std::polar(1.0, -w * static_cast<double>(i));
    return sum;
}

double db(double x) {
    return 20.0 * std::log10(x);
}

} // namespace

TEST(FFTEQBank, StartsInDigitalModeWithoutAFIRStage) {
    FFTEQBank eq;
    EXPECT_EQ(kModeDigital, eq.getMode());
    EXPECT_FALSE(eq.isFIREnabled());
    EXPECT_EQ(0, eq.getLatency());
    EXPECT_EQ(8192, eq.getIRLength());
    auto in = testsignals::noise<float>(1000, 1);
    auto l = in, r = in;
    float* bufs[2] = {l.data(), r.data()};
    eq.processFloat(bufs, 1000, 2);
    EXPECT_EQ(0, std::memcmp(in.data(), l.data(), in.size() * sizeof(float)));
}

TEST(FFTEQBank, LatencyFollowsModeAndLength) {
    FFTEQBank eq;
    const int expected[] = {0, 0, 0, 4096, 4096};
    for (int mode = 0; mode <= 4; ++mode) {
        eq.setMode(mode);
        EXPECT_EQ(expected[mode], eq.getLatency()) << mode;
    }
    eq.setIRLength(131072);
    EXPECT_EQ(65536, eq.getLatency());
    eq.setIRLength(1000); // not a power of two: ignored
    EXPECT_EQ(131072, eq.getIRLength());
}

// Each mode's impulse response peaks exactly where the latency it reports says, for a flat
// bank and for a mild bell (whose own phase moves the peak by less than a sample).
TEST(FFTEQBank, MeasuredImpulseDelayEqualsReportedLatency) {
    struct Case {
        int mode;
        void (*setting)(FFTEQBank&);
    };
    auto mildBell = [](FFTEQBank& eq) { setRow(eq, 3, kTypeBell, 2000.0f, 3.0f, 0.7f, 2); };
    const Case cases[] = {
        {kModeDigital, nullptr},        {kModeDigitalPlus, nullptr},
        {kModeMinimumPhase, nullptr},   {kModeAnaloguePhase, nullptr},
        {kModeLinearPhase, nullptr},    {kModeDigital, mildBell},
        {kModeDigitalPlus, mildBell},   {kModeMinimumPhase, mildBell},
        {kModeAnaloguePhase, mildBell}, {kModeLinearPhase, mildBell},
    };
    for (const Case& c : cases) {
        for (int length : {2048, 8192}) {
            auto eq = makeEngine(c.mode, c.setting, length);
            const auto h = impulseResponse(*eq, 2 * length);
            EXPECT_EQ(eq->getLatency(), peakIndex(h))
                << "mode " << c.mode << " length " << length << (c.setting ? " bell" : " flat");
        }
    }
}

TEST(FFTEQBank, FlatLinearPhaseIsUnityFrom20HzWithTheZeroDCBin) {
    // At 44.1 kHz the 8192 bins lie 5.4 Hz apart; the zero DC bin's dip is gone by 20 Hz.
    const double rate = 44100.0;
    auto eq = makeEngine(kModeLinearPhase, nullptr, 8192, static_cast<float>(rate));
    const auto h = impulseResponse(*eq, 8192);
    // Bin 0 of the design is forced to zero: about -3.85 dB remain at DC.
    EXPECT_NEAR(-3.85, db(std::abs(responseAt(h, 0.0, rate))), 0.05);
    // 20 Hz is 3.7 bins out, at the edge of the beta-12 window's main lobe (about 3.9 bins):
    // the dip's last trace there measures 0.0013 dB; from 25 Hz it is below 0.001 dB.
    EXPECT_NEAR(0.0, db(std::abs(responseAt(h, 20.0, rate))), 0.002);
    for (double f : {25.0, 100.0, 1000.0, 10000.0, 20000.0})
        EXPECT_NEAR(0.0, db(std::abs(responseAt(h, f, rate))), 0.001) << f;
}

// Before the window, a zero-phase spectrum gives taps symmetric about n/2; the window, symmetric
// about (n-1)/2, is the only thing that breaks it.
TEST(FFTEQBank, LinearPhaseKernelIsSymmetricUpToTheWindowSkew) {
    const int n = 2048;
    FFTEQBank eq;
    eq.setSampleRate(kRateHz);
    busySetting(eq);
    PartitionedConvolver tables(n);
    std::vector<double> x(2 * n, 0.0);
    // The spectrum the design builds for mode 4: the rows' magnitudes, zero phase.
    for (int k = 0; k <= n / 2; ++k) {
        const float f = static_cast<float>(k) * kRateHz / static_cast<float>(n);
        x[2 * k] = eq.getAnalogMagnitude(f) / n;
    }
    spectrumToKernel(x.data(), n, tables);
    for (int i = 1; i < n / 2; ++i) {
        const double left = x[n / 2 - i] / KaiserWindow::value(12.0, n / 2 - i, n);
        const double right = x[n / 2 + i] / KaiserWindow::value(12.0, n / 2 + i, n);
        ASSERT_NEAR(left, right, 1e-9 * (1.0 + std::fabs(left))) << i;
    }
}

TEST(FFTEQBank, MinimumPhaseKeepsTheMagnitudeAndFrontLoadsTheEnergy) {
    const int n = 8192;
    auto lin = makeEngine(kModeLinearPhase, busySetting, n);
    auto min = makeEngine(kModeMinimumPhase, busySetting, n);
    const auto hl = impulseResponse(*lin, n), hm = impulseResponse(*min, n);
    for (double f : {60.0, 120.0, 500.0, 1000.0, 3000.0, 6000.0, 12000.0}) {
        // The cepstral method reproduces the windowed kernel's magnitude to well below 0.05 dB
        // where the response is not in a steep stop band.
        EXPECT_NEAR(db(std::abs(responseAt(hl, f))), db(std::abs(responseAt(hm, f))), 0.05) << f;
    }
    auto energy = [](const std::vector<double>& h, size_t from, size_t to) {
        double e = 0.0;
        for (size_t i = from; i < to; ++i) e += h[i] * h[i];
        return e;
    };
    const double total = energy(hm, 0, hm.size());
    EXPECT_GT(energy(hm, 0, n / 16), 0.99 * total);
    EXPECT_LT(energy(hl, 0, n / 16), 0.01 * energy(hl, 0, hl.size()));
}

TEST(FFTEQBank, AnaloguePhaseFollowsThePrototypesPhase) {
    const int n = 8192;
    auto eq = makeEngine(kModeAnaloguePhase, busySetting, n);
    const auto h = impulseResponse(*eq, n);
    for (double f : {200.0, 500.0, 1000.0, 2000.0, 6000.0, 10000.0}) {
        // Remove the centring delay of n/2 samples, then compare with the prototype.
        const double w = 2.0 * kPi * f / kRateHz;
        const double measured = std::arg(responseAt(h, f) * std::polar(1.0, w * n / 2));
        const double expected = eq->getAnalogPhase(static_cast<float>(f));
        // Bins lie 5.9 Hz apart; between them the window's smoothing leaves < 0.01 rad.
        EXPECT_NEAR(0.0, std::remainder(measured - expected, 2.0 * kPi), 0.01) << f;
    }
}

TEST(FFTEQBank, CorrectionKernelOfAMatchingBankIsASingleTap) {
    auto eq = makeEngine(kModeDigitalPlus, nullptr, 8192);
    const auto h = impulseResponse(*eq, 256);
    EXPECT_NEAR(1.000003, h[0], 1e-6);
    for (size_t i = 1; i < h.size(); ++i) EXPECT_NEAR(0.0, h[i], 1e-9) << i;
}

TEST(FFTEQBank, DigitalPlusBringsTheBiquadsCloserToThePrototype) {
    auto plain = makeEngine(kModeDigital, busySetting, 8192);
    auto plus = makeEngine(kModeDigitalPlus, busySetting, 8192);
    const auto hp = impulseResponse(*plain, 16384), hc = impulseResponse(*plus, 16384);
    double errPlain = 0.0, errPlus = 0.0;
    for (double f = 8000.0; f < 20000.0; f += 500.0) {
        const double ref = db(plain->getAnalogMagnitude(static_cast<float>(f)));
        errPlain = std::fmax(errPlain, std::fabs(db(std::abs(responseAt(hp, f))) - ref));
        errPlus = std::fmax(errPlus, std::fabs(db(std::abs(responseAt(hc, f))) - ref));
    }
    EXPECT_LT(errPlus, errPlain);
}

TEST(FFTEQBank, SwitchingBackToDigitalStopsTheFIRStage) {
    auto eq = makeEngine(kModeLinearPhase, busySetting, 2048);
    eq->setMode(kModeDigital);
    EXPECT_EQ(0, eq->getLatency());
    const auto h = impulseResponse(*eq, 4096);
    EXPECT_EQ(0, peakIndex(h) > 8 ? 1 : 0) << "the recursive path has no centred peak";
}

TEST(FFTEQBank, NewLengthRunsFromTheNextBlock) {
    auto eq = makeEngine(kModeLinearPhase, nullptr, 8192);
    eq->setIRLength(2048);
    EXPECT_EQ(1024, eq->getLatency());
    EXPECT_EQ(1024, peakIndex(impulseResponse(*eq, 4096)));
    eq->setIRLength(2048); // unchanged: nothing happens
    EXPECT_EQ(2048, eq->getIRLength());
}

TEST(FFTEQBank, ThreeChannelBlockPassesThroughInFIRModes) {
    auto eq = makeEngine(kModeLinearPhase, busySetting, 2048);
    const auto in = testsignals::noise<double>(512, 2);
    auto a = in, b = in, c = in;
    double* bufs[3] = {a.data(), b.data(), c.data()};
    eq->processDouble(bufs, 512, 3);
    EXPECT_EQ(0, std::memcmp(in.data(), a.data(), in.size() * sizeof(double)));
    EXPECT_EQ(0, std::memcmp(in.data(), c.data(), in.size() * sizeof(double)));
}

TEST(FFTEQBank, RatioIsOneWhereTheDigitalMagnitudeIsZero) {
    auto eq = makeEngine(kModeDigital, busySetting, 2048);
    EXPECT_EQ(1.0f, eq->getAnalogToDigitalRatio(0.0f));
    EXPECT_GT(eq->getAnalogToDigitalRatio(1000.0f), 0.0f);
}

// A stage that resumes after being idle must not play audio from before its pause.
TEST(FFTEQBank, ResumingStageDoesNotReplayOldAudio) {
    for (int firMode : {kModeMinimumPhase, kModeLinearPhase, kModeDigitalPlus}) {
        auto eq = makeEngine(firMode, busySetting, 2048);
        auto loud = testsignals::noise<double>(4096, 3, 0.9), loudR = loud;
        double* lb[2] = {loud.data(), loudR.data()};
        eq->processDouble(lb, 4096, 2);
        // The other path runs for a while on silence, then the first path resumes on silence.
        eq->setMode(firMode == kModeDigitalPlus ? kModeLinearPhase : kModeDigital);
        std::vector<double> l(4096, 0.0), r(4096, 0.0);
        double* sb[2] = {l.data(), r.data()};
        eq->processDouble(sb, 4096, 2);
        eq->setMode(firMode);
        std::fill(l.begin(), l.end(), 0.0), std::fill(r.begin(), r.end(), 0.0);
        eq->processDouble(sb, 4096, 2);
        EXPECT_EQ(0.0, testsignals::peak(l, 0, l.size())) << "mode " << firMode;
    }
    // The same for the cascades, left for a FIR mode and resumed.
    auto eq = makeEngine(kModeDigital, busySetting, 2048);
    auto loud = testsignals::noise<double>(4096, 4, 0.9), loudR = loud;
    double* lb[2] = {loud.data(), loudR.data()};
    eq->processDouble(lb, 4096, 2);
    eq->setMode(kModeMinimumPhase);
    std::vector<double> l(4096, 0.0), r(4096, 0.0);
    double* sb[2] = {l.data(), r.data()};
    eq->processDouble(sb, 4096, 2);
    eq->setMode(kModeDigital);
    std::fill(l.begin(), l.end(), 0.0), std::fill(r.begin(), r.end(), 0.0);
    eq->processDouble(sb, 4096, 2);
    EXPECT_EQ(0.0, testsignals::peak(l, 0, l.size()));
}

// Modes, lengths and settings change from one thread while another processes 256-frame blocks.
// In the zero-latency modes no block may ever fall silent: the old path runs until the new one
// is installed. ThreadSanitizer watches the hand-overs.
// Once with the designs in the control calls, once on the design worker.
TEST(FFTEQBank, ModeAndLengthChangesWhileAudioRunsNeverSilenceTheOutput) {
    for (bool worker : {false, true}) {
        FFTEQBank eq;
        if (worker) {
            ASSERT_TRUE(eq.startDesignWorker());
        }
        eq.setSampleRate(kRateHz);
        busySetting(eq);
        eq.setMode(kModeDigital);
        std::atomic<bool> running{true};
        std::thread control([&] {
            const int modes[] = {kModeDigital, kModeMinimumPhase, kModeDigitalPlus,
                                 kModeMinimumPhase};
            for (int i = 0; i < 24; ++i) {
                eq.setGain(static_cast<float>(i % 7) - 3.0f, 3, -1);
                eq.setIRLength(i % 3 == 0 ? 2048 : 4096);
                eq.setMode(modes[i % 4]);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            running.store(false, std::memory_order_release);
        });
        const auto in =
            testsignals::sine<float>(256, 1000.0 * 48.0 / 256.0 * 5.0 / 5.0, kRateHz, 0.5);
        std::vector<float> l(256), r(256);
        float* bufs[2] = {l.data(), r.data()};
        int blocks = 0;
        double quietest = 1.0;
        while (running.load(std::memory_order_acquire)) {
            std::copy(in.begin(), in.end(), l.begin());
            std::copy(in.begin(), in.end(), r.begin());
            eq.processFloat(bufs, 256, 2);
            if (++blocks > 1) quietest = std::fmin(quietest, testsignals::peak(l, 128, 256));
        }
        control.join();
        // A 1 kHz-ish tone at -6 dBFS through at most 8 dB of cut stays far above 0.05, through any
        // mixture of the old and the new kernel.
        EXPECT_GT(quietest, 0.05) << (worker ? "worker" : "synchronous");
    }
}

// The worker designs what the control calls would have designed: after waitForDesigns both
// engines run the same kernels, bit for bit, in every mode.
TEST(FFTEQBank, WorkerDesignsEqualSynchronousDesigns) {
    FFTEQBank sync, async;
    ASSERT_TRUE(async.startDesignWorker());
    for (FFTEQBank* eq : {&sync, &async}) {
        eq->setSampleRate(kRateHz);
        eq->setIRLength(2048);
        busySetting(*eq);
    }
    for (int mode : {kModeLinearPhase, kModeDigitalPlus, kModeMinimumPhase, kModeDigital,
                     kModeAnaloguePhase}) {
        sync.setMode(mode);
        async.setMode(mode);
        async.waitForDesigns();
        const auto a = impulseResponse(sync, 4096), b = impulseResponse(async, 4096);
        EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(double))) << mode;
    }
}

// In the recursive modes the long convolver and the design workspace are not kept: they go
// once the audio thread has taken the route without them, and a FIR mode builds them again.
TEST(FFTEQBank, RecursiveModesKeepNoLongConvolver) {
    FFTEQBank eq;
    EXPECT_EQ(0u, eq.firStageBytes()) << "Digital from the start";
    eq.setSampleRate(kRateHz);
    busySetting(eq);
    eq.setMode(kModeLinearPhase);
    const std::size_t fir = eq.firStageBytes();
    EXPECT_GE(fir, PartitionedConvolver(8192).memoryBytes())
        << "the convolver of 8192 taps and more";
    for (int mode : {kModeDigital, kModeDigitalPlus}) {
        eq.setMode(mode);
        std::vector<double> l(64, 0.0), r(64, 0.0);
        double* b[2] = {l.data(), r.data()};
        eq.processDouble(b, 64, 2); // the audio lets go of the old route
        eq.setMode(mode);           // the next design call frees what it let go of
        EXPECT_EQ(0u, eq.firStageBytes()) << mode;
        eq.setMode(kModeLinearPhase);
        EXPECT_EQ(fir, eq.firStageBytes()) << "built again for the FIR mode";
        EXPECT_EQ(4096, peakIndex(impulseResponse(eq, 8192)));
    }
}

// Parameter changes from one thread, audio from another and the design worker between them;
// ThreadSanitizer watches the request slot, the kernel hand-over and the convolvers' lifetimes.
// The engine is destroyed right after, with designs possibly still posted.
TEST(FFTEQBank, ControlAudioAndWorkerRunTogether) {
    auto eq = std::make_unique<FFTEQBank>();
    ASSERT_TRUE(eq->startDesignWorker());
    eq->setSampleRate(kRateHz);
    busySetting(*eq);
    std::atomic<bool> running{true};
    std::thread audio([&] {
        auto in = testsignals::noise<float>(128, 8, 0.5);
        std::vector<float> l(128), r(128);
        float* bufs[2] = {l.data(), r.data()};
        while (running.load(std::memory_order_acquire)) {
            std::copy(in.begin(), in.end(), l.begin());
            std::copy(in.begin(), in.end(), r.begin());
            eq->processFloat(bufs, 128, 2);
            for (float v : l) ASSERT_TRUE(std::isfinite(v));
        }
    });
    for (int i = 0; i < 60; ++i) {
        eq->setGain(static_cast<float>(i % 9) - 4.0f, 2 + i % 4, -1);
        eq->setFrequency(200.0f + 50.0f * static_cast<float>(i), 3, -1);
        if (i % 10 == 0) eq->setIRLength(i % 20 == 0 ? 2048 : 8192);
        if (i % 15 == 0) eq->setSampleRate(i % 30 == 0 ? 44100.0f : kRateHz);
        eq->setMode(i % 5);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    running.store(false, std::memory_order_release);
    audio.join();
    eq.reset();
}

// Once designs stop, the worker frees the design workspace and the long convolver's spare
// buffers while the audio runs on (ThreadSanitizer watches the trim against the audio thread);
// the next design builds them again and reaches the audio.
TEST(FFTEQBank, IdleWorkerFreesTheFIRExtrasWhileAudioRuns) {
    FFTEQBank eq;
    ASSERT_TRUE(eq.startDesignWorker());
    eq.setSampleRate(kRateHz);
    eq.setIRLength(8192);
    busySetting(eq);
    eq.setMode(kModeLinearPhase);
    std::atomic<bool> running{true};
    std::atomic<long> blocks{0};
    std::thread audio([&] {
        auto in = testsignals::noise<float>(128, 9, 0.5);
        std::vector<float> l(128), r(128);
        float* bufs[2] = {l.data(), r.data()};
        while (running.load(std::memory_order_acquire)) {
            std::copy(in.begin(), in.end(), l.begin());
            std::copy(in.begin(), in.end(), r.begin());
            eq.processFloat(bufs, 128, 2);
            for (float v : l) ASSERT_TRUE(std::isfinite(v));
            blocks.fetch_add(1, std::memory_order_release);
        }
    });
    for (int i = 0; i < 3; ++i) { // a burst
        eq.setGain(static_cast<float>(i), 2, -1);
        eq.update(true);
    }
    eq.waitForDesigns();
    const std::size_t busy = eq.firStageBytes();
    // Past the worker's quiet second; its lock, taken again after the idle action, orders the
    // reads below after the frees.
    std::this_thread::sleep_for(DesignWorker::kDefaultIdleAfter + std::chrono::milliseconds(400));
    eq.waitForDesigns();
    const std::size_t idle = eq.firStageBytes();
    EXPECT_LT(idle, busy);
    eq.setGain(-6.0f, 2, -1);
    eq.update(true);
    eq.waitForDesigns();
    EXPECT_GT(eq.firStageBytes(), idle) << "built again";
    const long seen = blocks.load(std::memory_order_acquire);
    while (blocks.load(std::memory_order_acquire) < seen + 200) std::this_thread::yield();
    running.store(false, std::memory_order_release);
    audio.join();
}
