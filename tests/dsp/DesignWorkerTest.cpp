#include "DesignWorker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;

// Posts that arrive while the job runs are covered by one more run, not one run each; waitIdle
// returns only after a run that started after the last post has finished.
TEST(DesignWorker, PostsDuringARunCoalesceIntoOneMoreRun) {
    std::atomic<int> runs{0}, latestSeen{0}, latestPosted{0};
    std::atomic<bool> release{false};
    DesignWorker worker([&] {
        while (!release.load()) std::this_thread::sleep_for(1ms);
        latestSeen.store(latestPosted.load());
        ++runs;
        return false;
    });
    ASSERT_TRUE(worker.isRunning());
    latestPosted = 1;
    worker.post();
    std::this_thread::sleep_for(20ms); // the first run has started and waits for release
    for (int i = 2; i <= 10; ++i) {
        latestPosted = i;
        worker.post();
    }
    release = true;
    worker.waitIdle();
    EXPECT_EQ(latestSeen.load(), 10) << "the last run saw the latest request";
    EXPECT_LE(runs.load(), 3) << "nine posts during one run: at most two runs more";
    EXPECT_GE(runs.load(), 2);
}

TEST(DesignWorker, WaitIdleWithoutPostsReturnsAtOnce) {
    DesignWorker worker([] { return false; });
    worker.waitIdle();
    SUCCEED();
}

// A job that asks to be called again is, after the pause, without any post.
TEST(DesignWorker, JobThatAsksAgainIsCalledAgainAfterThePause) {
    std::atomic<int> runs{0};
    DesignWorker worker([&] { return ++runs < 3; }, 1ms);
    worker.post();
    const auto end = std::chrono::steady_clock::now() + 2s;
    while (runs.load() < 3 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(runs.load(), 3);
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(runs.load(), 3) << "no more once it is content";
}

// Destruction with a post pending lets the running job finish and joins.
TEST(DesignWorker, DestructionJoinsWithWorkPending) {
    std::atomic<int> runs{0};
    {
        DesignWorker worker([&] {
            std::this_thread::sleep_for(5ms);
            ++runs;
            return true;
        });
        for (int i = 0; i < 5; ++i) worker.post();
    }
    const int after = runs.load();
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(runs.load(), after) << "nothing runs once the worker is gone";
}
