// What the first block after a start, or after a new kernel's hand-over, has to do beyond an
// ordinary block: nothing. Clearing the long convolver's state (about eight doubles per tap) is
// done before audio starts (prepareForAudio), and a convolver that takes over fresh is not
// cleared at all.
#include "dsp/FFTEQBank.h"
#include "dsp/PartitionedConvolver.h"
#include "tests/support/EngineProbes.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr float kRateHz = 48000.0f;
constexpr int kBlock = 64;

std::unique_ptr<FFTEQBank> runningEngine(int mode, int irLength) {
    auto eq = std::make_unique<FFTEQBank>();
    EXPECT_TRUE(eq->startDesignWorker());
    eq->setSampleRate(kRateHz);
    eq->setIRLength(irLength);
    engineprobes::setRow(*eq, 3, kTypeBell, 1000.0f, -8.0f, 2.0f, 2);
    engineprobes::setRow(*eq, 7, kTypeLPF, 16000.0f, 0.0f, 0.707f, 2);
    eq->setMode(mode);
    eq->waitForDesigns();
    return eq;
}

// Blocks of noise; the output of the last one.
std::vector<double> run(FFTEQBank& eq, int blocks, unsigned seed) {
    std::vector<double> l, r;
    for (int b = 0; b < blocks; ++b) {
        l = testsignals::noise<double>(kBlock, seed + 2 * static_cast<unsigned>(b), 0.5);
        r = testsignals::noise<double>(kBlock, seed + 2 * static_cast<unsigned>(b) + 1, 0.5);
        double* bufs[2] = {l.data(), r.data()};
        eq.processDouble(bufs, kBlock, 2);
    }
    return l;
}

} // namespace

TEST(PartitionedConvolver, ResetClearsOnlyWhatWasProcessed) {
    PartitionedConvolver c(4096);
    EXPECT_EQ(c.reset(), 0u) << "fresh: nothing to clear";
    double out = 0.0;
    c.processMono(1.0, &out);
    EXPECT_GT(c.reset(), 8u * 4096u / 2u) << "a processed convolver clears its whole state";
    EXPECT_EQ(c.reset(), 0u) << "just reset: nothing to clear";
}

// A start (the sample rate set again, as resume does) asks for the signal state to be cleared;
// prepared before the audio starts, the first block clears nothing and still starts from
// silence: it gives what a fresh engine gives for the same input.
TEST(FFTEQBank, PreparedStartLeavesTheFirstBlockNothingToClear) {
    for (int mode : {kModeMinimumPhase, kModeAnaloguePhase, kModeLinearPhase}) {
        SCOPED_TRACE(mode);
        auto eq = runningEngine(mode, 8192);
        run(*eq, 200, 11);
        eq->setSampleRate(kRateHz);
        eq->prepareForAudio();
        const std::uint64_t before = eq->audioClearedDoubles();
        const std::vector<double> first = run(*eq, 1, 5);
        EXPECT_EQ(eq->audioClearedDoubles(), before) << "the first block cleared state";

        auto fresh = runningEngine(mode, 8192);
        const std::vector<double> expected = run(*fresh, 1, 5);
        for (int i = 0; i < kBlock; ++i) ASSERT_EQ(first[i], expected[i]) << i;
    }
}

// Without the preparation the same start clears on the audio thread: what the test above
// rules out can be seen.
TEST(FFTEQBank, UnpreparedStartClearsOnTheFirstBlock) {
    auto eq = runningEngine(kModeLinearPhase, 8192);
    run(*eq, 200, 11);
    eq->setSampleRate(kRateHz);
    eq->waitForDesigns();
    const std::uint64_t before = eq->audioClearedDoubles();
    run(*eq, 1, 5);
    EXPECT_GT(eq->audioClearedDoubles(), before + 8u * 8192u / 2u);
}

// A new length or mode brings a new long convolver, built zero-filled on the design side: its
// first block clears nothing.
TEST(FFTEQBank, NewKernelRouteLeavesItsFirstBlockNothingToClear) {
    auto eq = runningEngine(kModeDigital, 8192);
    run(*eq, 50, 3);
    struct Change {
        const char* what;
        int mode, irLength;
    };
    const Change changes[] = {{"Digital to Linear Phase", kModeLinearPhase, 8192},
                              {"a new length", kModeLinearPhase, 16384},
                              {"Linear to Minimum Phase", kModeMinimumPhase, 16384},
                              {"Digital+ and back", kModeDigitalPlus, 16384},
                              {"back to Analogue Phase", kModeAnaloguePhase, 16384}};
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        eq->setIRLength(c.irLength);
        eq->setMode(c.mode);
        eq->waitForDesigns();
        const std::uint64_t before = eq->audioClearedDoubles();
        run(*eq, 20, 7);
        EXPECT_EQ(eq->audioClearedDoubles(), before);
    }
}
