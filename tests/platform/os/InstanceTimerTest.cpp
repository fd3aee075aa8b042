#include "platform/os/InstanceTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

using namespace std::chrono_literals;

// Dispatches the test thread's messages. On Windows the timer is a thread timer of the thread
// that started it (here the test's, as the host's UI thread in a host) and ticks only from that
// thread's message loop; on Linux it has a thread of its own.
void runMessageLoop() {
#if defined(_WIN32)
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
#endif
}

// Polls until done() holds; false after two seconds (ticks come every 10 ms, so a second of
// slack covers a loaded machine and a sanitizer build).
template <class Done> bool eventually(Done done) {
    const auto end = std::chrono::steady_clock::now() + 2s;
    for (;;) {
        runMessageLoop();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(1ms);
    }
}

// Lets the time pass with the message loop running.
void idle(std::chrono::milliseconds duration) {
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
        runMessageLoop();
        std::this_thread::sleep_for(1ms);
    }
}

// Records the order of the ticks it receives into a shared log.
class Recorder : public InstanceTimerClient {
public:
    Recorder(int name, std::mutex& mutex, std::vector<int>& log)
        : name_(name), mutex_(mutex), log_(log) {}
    void onInstanceTimer() override {
        std::lock_guard<std::mutex> lock(mutex_);
        log_.push_back(name_);
        ++ticks;
    }
    std::atomic<int> ticks{0};

private:
    int name_;
    std::mutex& mutex_;
    std::vector<int>& log_;
};

class Counter : public InstanceTimerClient {
public:
    void onInstanceTimer() override { ++ticks; }
    std::atomic<int> ticks{0};
};

} // namespace

TEST(InstanceTimer, RunsExactlyWhileInstancesAreRegistered) {
    InstanceTimer timer;
    EXPECT_FALSE(timer.isRunning());
    Counter a, b;
    ASSERT_TRUE(timer.registerInstance(&a));
    ASSERT_TRUE(timer.registerInstance(&b));
    EXPECT_TRUE(timer.isRunning());
    timer.unregisterInstance(&a);
    EXPECT_TRUE(timer.isRunning()) << "one instance is left";
    const int aTicks = a.ticks.load();
    ASSERT_TRUE(eventually([&] { return b.ticks.load() >= 3; }));
    EXPECT_EQ(a.ticks.load(), aTicks) << "an unregistered instance is no longer ticked";
    timer.unregisterInstance(&b);
    EXPECT_FALSE(timer.isRunning());

    // A new instance starts a new timer.
    Counter c;
    ASSERT_TRUE(timer.registerInstance(&c));
    EXPECT_TRUE(timer.isRunning());
    EXPECT_TRUE(eventually([&] { return c.ticks.load() >= 2; }));
    timer.unregisterInstance(&c);
    EXPECT_FALSE(timer.isRunning());
    EXPECT_EQ(timer.clientCount(), 0);
}

TEST(InstanceTimer, TicksReachInstancesInCreationOrder) {
    InstanceTimer timer;
    std::mutex mutex;
    std::vector<int> log;
    Recorder first(1, mutex, log), second(2, mutex, log), third(3, mutex, log);
    timer.registerInstance(&first);
    timer.registerInstance(&second);
    timer.registerInstance(&third);
    ASSERT_TRUE(eventually([&] { return first.ticks.load() >= 3; }));
    timer.shutdown();
    std::lock_guard<std::mutex> lock(mutex);
    // A walk that began before the last registration may lack the newest client, but every walk
    // is finished before the thread stops: the last two walks are whole.
    ASSERT_GE(log.size(), 6u);
    EXPECT_EQ(std::vector<int>(log.end() - 6, log.end()), (std::vector<int>{1, 2, 3, 1, 2, 3}));
}

#if !defined(_WIN32)
// Unregistering waits for a tick of that client still running, so the client may be destroyed
// as soon as unregisterInstance returns. (On Windows the ticks run on the registering thread
// itself, inside its message loop; the Windows tests cover unregistering from other threads.)
TEST(InstanceTimer, UnregisterWaitsForARunningTick) {
    class Slow : public InstanceTimerClient {
    public:
        void onInstanceTimer() override {
            inside = true;
            std::this_thread::sleep_for(30ms);
            inside = false;
            ++ticks;
        }
        std::atomic<bool> inside{false};
        std::atomic<int> ticks{0};
    };
    InstanceTimer timer;
    Slow slow;
    timer.registerInstance(&slow);
    ASSERT_TRUE(eventually([&] { return slow.inside.load(); }));
    timer.unregisterInstance(&slow);
    EXPECT_FALSE(slow.inside.load());
}
#endif

// A tick may reach the host, and the host may create or destroy instances from there: the
// timer holds none of its own locks while it calls a client.
TEST(InstanceTimer, ClientsMayRegisterOthersFromInsideATick) {
    class Spawner : public InstanceTimerClient {
    public:
        explicit Spawner(InstanceTimer& timer) : timer_(timer) {}
        void onInstanceTimer() override {
            if (!spawned.exchange(true)) timer_.registerInstance(&child);
            if (child.ticks.load() > 0 && !removed.exchange(true))
                timer_.unregisterInstance(&child);
        }
        Counter child;
        std::atomic<bool> spawned{false};
        std::atomic<bool> removed{false};

    private:
        InstanceTimer& timer_;
    };
    InstanceTimer timer;
    Spawner spawner(timer);
    timer.registerInstance(&spawner);
    EXPECT_TRUE(eventually([&] { return spawner.removed.load(); }));
    EXPECT_TRUE(eventually([&] { return timer.clientCount() == 1; }));
    timer.unregisterInstance(&spawner);
    EXPECT_FALSE(timer.isRunning());
}

TEST(InstanceTimer, ShutdownStopsTheThreadUntilTheNextRegistration) {
    InstanceTimer timer;
    Counter a;
    timer.registerInstance(&a);
    timer.shutdown();
    EXPECT_FALSE(timer.isRunning());
    EXPECT_EQ(timer.clientCount(), 1);
    const int ticks = a.ticks.load();
    idle(40ms);
    EXPECT_EQ(a.ticks.load(), ticks);
    Counter b;
    timer.registerInstance(&b);
    EXPECT_TRUE(eventually([&] { return a.ticks.load() > ticks && b.ticks.load() > 0; }));
    timer.unregisterInstance(&a);
    timer.unregisterInstance(&b);
}

TEST(InstanceTimer, RefusesANullClient) {
    InstanceTimer timer;
    EXPECT_FALSE(timer.registerInstance(nullptr));
    EXPECT_FALSE(timer.isRunning());
}

// While an editor view ticks its instance from the host's run loop, the instance is paused
// here: listed, but not ticked, until it resumes; the others go on.
TEST(InstanceTimer, APausedClientIsSkippedUntilItResumes) {
    InstanceTimer timer;
    Counter a, b;
    timer.registerInstance(&a);
    timer.registerInstance(&b);
    timer.setPaused(&a, true);
    EXPECT_TRUE(timer.isPaused(&a));
    EXPECT_FALSE(timer.isPaused(&b));
    // A tick of a that had begun before the pause may still finish: count from two walks later.
    int start = b.ticks.load();
    ASSERT_TRUE(eventually([&] { return b.ticks.load() >= start + 2; }));
    const int aTicks = a.ticks.load();
    start = b.ticks.load();
    ASSERT_TRUE(eventually([&] { return b.ticks.load() >= start + 3; }));
    EXPECT_EQ(a.ticks.load(), aTicks);
    EXPECT_EQ(timer.clientCount(), 2) << "a paused client stays listed";

    timer.setPaused(&a, false);
    EXPECT_FALSE(timer.isPaused(&a));
    EXPECT_TRUE(eventually([&] { return a.ticks.load() >= aTicks + 2; }));
    timer.unregisterInstance(&a);
    timer.unregisterInstance(&b);
    EXPECT_FALSE(timer.isRunning());
}

TEST(InstanceTimer, UnregisteringForgetsThePauseAndUnknownClientsAreIgnored) {
    InstanceTimer timer;
    Counter a, stranger;
    timer.registerInstance(&a);
    timer.setPaused(&stranger, true);
    EXPECT_FALSE(timer.isPaused(&stranger));
    timer.setPaused(&a, true);
    timer.unregisterInstance(&a);
    EXPECT_FALSE(timer.isPaused(&a));
    timer.registerInstance(&a);
    const int ticks = a.ticks.load();
    EXPECT_TRUE(eventually([&] { return a.ticks.load() >= ticks + 2; }));
    timer.unregisterInstance(&a);
}

#if !defined(_WIN32)
// With every instance ticked by its view the thread walks no list at all, and it comes back
// when one view closes. (The Windows thread timer keeps firing; it costs a message a period.)
TEST(InstanceTimer, SleepsWhileEveryClientIsPaused) {
    InstanceTimer timer;
    Counter a;
    timer.registerInstance(&a);
    ASSERT_TRUE(eventually([&] { return timer.tickCount() >= 2; }));
    timer.setPaused(&a, true);
    idle(15ms); // a walk in progress ends
    const std::uint64_t walks = timer.tickCount();
    idle(60ms);
    EXPECT_EQ(timer.tickCount(), walks);
    EXPECT_TRUE(timer.isRunning()) << "the thread sleeps; it is not stopped";
    timer.setPaused(&a, false);
    const int ticks = a.ticks.load();
    EXPECT_TRUE(eventually([&] { return a.ticks.load() >= ticks + 2; }));
    timer.unregisterInstance(&a);
}

// The view pauses its instance while it holds the instance's lock, which a tick of the same
// instance may be waiting for on the timer thread: the pause must not wait for that tick.
TEST(InstanceTimer, PausingDoesNotWaitForARunningTick) {
    class Locking : public InstanceTimerClient {
    public:
        void onInstanceTimer() override {
            waiting = true;
            std::lock_guard<std::mutex> lock(instanceLock);
            waiting = false;
            ++ticks;
        }
        std::mutex instanceLock;
        std::atomic<bool> waiting{false};
        std::atomic<int> ticks{0};
    };
    InstanceTimer timer;
    Locking client;
    {
        std::lock_guard<std::mutex> held(client.instanceLock);
        timer.registerInstance(&client);
        ASSERT_TRUE(eventually([&] { return client.waiting.load(); }));
        timer.setPaused(&client, true); // returns although the tick is blocked on our lock
        EXPECT_TRUE(timer.isPaused(&client));
    }
    ASSERT_TRUE(eventually([&] { return !client.waiting.load(); }));
    const int ticks = client.ticks.load();
    idle(40ms);
    EXPECT_EQ(client.ticks.load(), ticks) << "no tick after the one in flight";
    timer.unregisterInstance(&client);
}
#endif
