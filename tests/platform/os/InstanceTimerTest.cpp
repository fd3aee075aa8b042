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
