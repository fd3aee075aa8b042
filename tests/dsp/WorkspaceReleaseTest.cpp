// The design workspace given back by the design worker's idle action, and built again by the
// next design: the same kernel, bit for bit, as from the workspace kept between designs.
#include "dsp/DesignWorker.h"
#include "dsp/FFTEQBank.h"
#include "dsp/FIRDesign.h"
#include "dsp/KernelDesigner.h"
#include "dsp/PartitionedConvolver.h"
#include "tests/support/EngineProbes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr float kRateHz = 48000.0f;
constexpr int kTaps = 2048;

using engineprobes::installedKernel;

// Sets four rows on a temporary engine and copies row set 0 into rows, so the designs below share
// one fixed input and no engine has to outlive this call. The caller passes an array of
// EQBank::kRows.
void busyRows(RowPrototype* rows) {
    FFTEQBank eq;
    eq.setSampleRate(kRateHz);
    const struct {
        int row, type;
        float freqHz, gainDb, q;
        int order;
    } settings[] = {{0, kTypeHPF, 40.0f, 0.0f, 0.9f, 4},
                    {2, kTypeBell, 400.0f, -3.0f, 1.5f, 2},
                    {4, kTypeBell, 3000.0f, 6.0f, 1.0f, 2},
                    {7, kTypeLPF, 15000.0f, 0.0f, 0.707f, 6}};
    for (const auto& s : settings)
        engineprobes::setRow(eq, s.row, s.type, s.freqHz, s.gainDb, s.q, s.order);
    eq.update(true);
    snapshotRows(eq, 0, rows);
}

// Polls every millisecond and gives up after 5 s, so an idle action that never comes fails the
// test instead of hanging it. The counter is read before the clock: a value already reached
// returns true without a sleep.
bool eventuallyAtLeast(const std::atomic<int>& counter, int value) {
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (counter.load() < value) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

} // namespace

TEST(KernelDesigner, WorkspaceReleasedAfterIdlingAndRebuiltForTheSameKernel) {
    RowPrototype rows[EQBank::kRows];
    busyRows(rows);
    for (int mode : {kModeLinearPhase, kModeMinimumPhase, kModeAnaloguePhase}) {
        // The reference: a second design from a workspace kept since the first.
        KernelDesigner keeper;
        PartitionedConvolver first(kTaps), kept(kTaps);
        ASSERT_TRUE(keeper.designFIR(first, rows, kRateHz, mode));
        ASSERT_TRUE(keeper.designFIR(kept, rows, kRateHz, mode));

        KernelDesigner designer;
        // Not atomic: it is written only before the first post or after waitIdle, when no design
        // job is reading it.
        PartitionedConvolver* target = nullptr; // set before each post, read by the job
        std::atomic<int> designs{0}, idles{0};
        std::atomic<std::size_t> bytesAfterDesign{0};
        // Declared after the designer, target and counters its lambdas capture by reference, so it
        // is destroyed before them.
        DesignWorker worker(
            [&] {
                if (designer.designFIR(*target, rows, kRateHz, mode)) ++designs;
                // Measured inside the job, because the idle action may already have released the
                // workspace by the time the test thread looks.
                bytesAfterDesign = designer.workspaceBytes();
                return false;
            },
            DesignWorker::kDefaultRetryPause,
            [&] {
                designer.release();
                // Counted after the release, so a test thread that sees 1 here also finds the
                // workspace gone.
                ++idles;
            },
            5ms);
        ASSERT_TRUE(worker.isRunning());

        PartitionedConvolver before(kTaps), after(kTaps);
        target = &before;
        worker.post();
        worker.waitIdle();
        EXPECT_EQ(bytesAfterDesign.load(), keeper.workspaceBytes()) << mode;
        ASSERT_TRUE(eventuallyAtLeast(idles, 1)) << mode;
        EXPECT_EQ(designer.workspaceBytes(), 0u) << "released after idling, mode " << mode;

        // A second convolver, so the kernel from the first design stays in before for the
        // comparison at the end.
        target = &after;
        worker.post();
        worker.waitIdle();
        // Only successful designs count, so 2 means neither job failed.
        EXPECT_EQ(designs.load(), 2) << mode;
        EXPECT_EQ(bytesAfterDesign.load(), keeper.workspaceBytes()) << "built again, mode " << mode;
        const auto reference = installedKernel(kept);
        EXPECT_EQ(installedKernel(before), reference) << mode;
        EXPECT_EQ(installedKernel(after), reference) << "after the release, mode " << mode;
    }
}
