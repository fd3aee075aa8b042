#include "dsp/DesignWorker.h"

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

namespace {

// Polls until pred holds or a generous limit passes (the machine may be loaded; nothing here
// measures time).
template <class Pred> bool eventually(Pred pred) {
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

} // namespace

// The idle action comes once per quiet spell after posted work, on the worker's thread; none
// before the first post, and none again until another post.
TEST(DesignWorker, IdleActionRunsOnceAfterEachQuietSpell) {
    std::atomic<int> runs{0}, idles{0};
    std::atomic<std::thread::id> jobThread{}, idleThread{};
    DesignWorker worker(
        [&] {
            jobThread = std::this_thread::get_id();
            ++runs;
            return false;
        },
        1ms,
        [&] {
            idleThread = std::this_thread::get_id();
            ++idles;
        },
        5ms);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(idles.load(), 0) << "nothing ran, nothing to free";
    for (int spell = 1; spell <= 2; ++spell) {
        worker.post();
        worker.waitIdle();
        ASSERT_TRUE(eventually([&] { return idles.load() == spell; })) << spell;
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(idles.load(), spell) << "once per quiet spell";
    }
    EXPECT_EQ(runs.load(), 2) << "the idle action is not a run of the job";
    EXPECT_EQ(idleThread.load(), jobThread.load());
    EXPECT_NE(idleThread.load(), std::this_thread::get_id());
}

// Until the quiet time has passed after the last posted run, the idle action waits (a quiet
// time no test outlives), and destruction drops it.
TEST(DesignWorker, IdleActionWaitsForTheQuietTime) {
    std::atomic<int> idles{0};
    {
        DesignWorker worker([] { return false; }, 1ms, [&] { ++idles; }, std::chrono::hours(1));
        for (int i = 0; i < 20; ++i) {
            worker.post();
            worker.waitIdle();
        }
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(idles.load(), 0);
}

// A job that keeps asking to be called again (its owner waits for the audio thread) does not
// hold the idle action off: its repeats are not posts.
TEST(DesignWorker, RepeatsOfTheJobDoNotHoldTheIdleActionOff) {
    std::atomic<int> runs{0}, idles{0};
    DesignWorker worker(
        [&] {
            ++runs;
            return true;
        },
        1ms, [&] { ++idles; }, 5ms);
    worker.post();
    ASSERT_TRUE(eventually([&] { return idles.load() == 1; }));
    const int before = runs.load();
    EXPECT_TRUE(eventually([&] { return runs.load() > before + 2; })) << "still repeating";
    EXPECT_EQ(idles.load(), 1);
}

// The module's exit stops every worker of the process, mid-job ones included (the job finishes
// first), and joins their threads: no job, retry or idle action runs afterwards, posts are
// dropped and waitIdle returns at once. The owners may still destroy them later.
TEST(DesignWorker, StopAllStopsEveryWorkerAndLeavesItInert) {
    std::atomic<int> runsA{0}, runsB{0}, idles{0};
    std::atomic<bool> inJob{false};
    DesignWorker a(
        [&] {
            inJob = true;
            std::this_thread::sleep_for(30ms);
            ++runsA;
            return true; // asks to be called again: a retry would follow without the stop
        },
        1ms, [&] { ++idles; }, 10ms);
    DesignWorker b([&] {
        ++runsB;
        return false;
    });
    ASSERT_TRUE(a.isRunning() && b.isRunning());
    a.post();
    b.post();
    b.waitIdle();
    ASSERT_TRUE(eventually([&] { return inJob.load(); }));
    DesignWorker::stopAll();
    const int runsAtStop = runsA.load();
    EXPECT_GE(runsAtStop, 1) << "the running job finished before the join";
    EXPECT_FALSE(a.isRunning());
    EXPECT_FALSE(b.isRunning());
    const int idlesAfter = idles.load();
    a.post();
    b.post();
    a.waitIdle();
    b.waitIdle();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(runsA.load(), runsAtStop) << "no retry and no posted run after the stop";
    EXPECT_EQ(runsB.load(), 1);
    EXPECT_EQ(idles.load(), idlesAfter) << "no idle action after the stop";
}

// A worker made after a stop runs as usual (a host may load the module again).
TEST(DesignWorker, WorkersMadeAfterStopAllRun) {
    DesignWorker::stopAll();
    std::atomic<int> runs{0};
    DesignWorker worker([&] {
        ++runs;
        return false;
    });
    ASSERT_TRUE(worker.isRunning());
    worker.post();
    worker.waitIdle();
    EXPECT_EQ(runs.load(), 1);
}
