// The Windows instance timer: a thread timer without a window, ticked by the message loop of the
// thread that set it, and no thread of our own.
#include "platform/os/InstanceTimer.h"
#include "tests/platform/win32/Win32TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <tlhelp32.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Ticks arrive every 10 ms while the loop runs; two seconds cover a loaded machine and Wine.
constexpr auto kPatience = 2s;

class Counter : public InstanceTimerClient {
public:
    void onInstanceTimer() override {
        ++ticks;
        thread = GetCurrentThreadId();
    }
    std::atomic<int> ticks{0};
    std::atomic<DWORD> thread{0};
};

class Recorder : public InstanceTimerClient {
public:
    Recorder(int name, std::vector<int>& log) : name_(name), log_(log) {}
    void onInstanceTimer() override { log_.push_back(name_); }

private:
    int name_;
    std::vector<int>& log_;
};

int threadsOfThisProcess() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
    CloseHandle(snapshot);
    return count;
}

} // namespace

TEST(Win32InstanceTimer, TicksComeFromThisThreadsMessageLoopWithoutAThreadOfOurOwn) {
    InstanceTimer timer;
    Counter a;
    const int threadsBefore = threadsOfThisProcess();
    ASSERT_TRUE(timer.registerInstance(&a));
    EXPECT_TRUE(timer.isRunning());
    EXPECT_EQ(threadsOfThisProcess(), threadsBefore) << "a thread timer, not a timer thread";
    // Without a message loop nothing arrives: the system only queues the expiry.
    Sleep(50);
    EXPECT_EQ(a.ticks.load(), 0);
    ASSERT_TRUE(pumpMessagesUntil([&] { return a.ticks.load() >= 3; }, kPatience));
    EXPECT_EQ(a.thread.load(), GetCurrentThreadId());
    timer.unregisterInstance(&a);
    EXPECT_FALSE(timer.isRunning());
}

TEST(Win32InstanceTimer, TheLastInstanceKillsTheTimerAndANewOneStartsAnother) {
    InstanceTimer timer;
    Counter a, b;
    timer.registerInstance(&a);
    timer.registerInstance(&b);
    timer.unregisterInstance(&a);
    EXPECT_TRUE(timer.isRunning()) << "one instance is left";
    ASSERT_TRUE(pumpMessagesUntil([&] { return b.ticks.load() >= 3; }, kPatience));
    EXPECT_EQ(a.ticks.load(), 0) << "an unregistered instance is no longer ticked";
    timer.unregisterInstance(&b);
    EXPECT_FALSE(timer.isRunning());
    // Killed: no expiry is queued any more, however long the loop runs.
    const std::uint64_t ticks = timer.tickCount();
    pumpMessagesFor(100ms);
    EXPECT_EQ(timer.tickCount(), ticks);

    Counter c;
    ASSERT_TRUE(timer.registerInstance(&c));
    EXPECT_TRUE(pumpMessagesUntil([&] { return c.ticks.load() >= 2; }, kPatience));
    timer.unregisterInstance(&c);
    EXPECT_EQ(timer.clientCount(), 0);
}

TEST(Win32InstanceTimer, TicksReachInstancesInCreationOrder) {
    InstanceTimer timer;
    std::vector<int> log; // written by ticks on this thread only
    Recorder first(1, log), second(2, log), third(3, log);
    timer.registerInstance(&first);
    timer.registerInstance(&second);
    timer.registerInstance(&third);
    ASSERT_TRUE(pumpMessagesUntil([&] { return log.size() >= 9; }, kPatience));
    timer.shutdown();
    // Every walk began after the last registration, and each is whole.
    for (std::size_t i = 0; i + 3 <= log.size(); i += 3)
        EXPECT_EQ(std::vector<int>(log.begin() + static_cast<long>(i),
                                   log.begin() + static_cast<long>(i + 3)),
                  (std::vector<int>{1, 2, 3}));
}

// A tick may reach the host, and the host may create or destroy instances from there.
TEST(Win32InstanceTimer, ClientsMayRegisterAndUnregisterFromInsideATick) {
    class Spawner : public InstanceTimerClient {
    public:
        explicit Spawner(InstanceTimer& timer) : timer_(timer) {}
        void onInstanceTimer() override {
            if (!spawned) {
                spawned = true;
                timer_.registerInstance(&child);
            } else if (child.ticks.load() > 0 && !removed) {
                removed = true;
                timer_.unregisterInstance(&child);
                timer_.unregisterInstance(this);
            }
        }
        Counter child;
        bool spawned = false;
        bool removed = false;

    private:
        InstanceTimer& timer_;
    };
    InstanceTimer timer;
    Spawner spawner(timer);
    timer.registerInstance(&spawner);
    ASSERT_TRUE(pumpMessagesUntil([&] { return spawner.removed; }, kPatience));
    EXPECT_EQ(timer.clientCount(), 0);
    EXPECT_FALSE(timer.isRunning()) << "the last one left from inside the tick";
}

// The host's UI thread owns the timer; a call from another thread cannot kill it, so the
// timer is forgotten at once and kills itself at its next expiry on its own thread.
TEST(Win32InstanceTimer, AStopFromAnotherThreadEndsTheTimerAtItsNextExpiry) {
    InstanceTimer timer;
    Counter a;
    timer.registerInstance(&a);
    ASSERT_TRUE(pumpMessagesUntil([&] { return a.ticks.load() >= 1; }, kPatience));
    std::thread([&] { timer.unregisterInstance(&a); }).join();
    EXPECT_FALSE(timer.isRunning());
    const int ticks = a.ticks.load();
    pumpMessagesFor(100ms);
    EXPECT_EQ(a.ticks.load(), ticks);

    // A registration from another thread while this thread's timer runs keeps that timer.
    Counter b, c;
    timer.registerInstance(&b);
    std::thread([&] { EXPECT_TRUE(timer.registerInstance(&c)); }).join();
    ASSERT_TRUE(pumpMessagesUntil([&] { return c.ticks.load() >= 2; }, kPatience));
    EXPECT_EQ(c.thread.load(), GetCurrentThreadId());
    std::thread([&] { timer.shutdown(); }).join();
    EXPECT_FALSE(timer.isRunning());
    EXPECT_EQ(timer.clientCount(), 2) << "shutdown stops the timer, not the list";
    const int bTicks = b.ticks.load();
    pumpMessagesFor(100ms);
    EXPECT_EQ(b.ticks.load(), bTicks);
}

// Unregistering from another thread waits for a tick of that client running on the timer's
// thread, so the client may be destroyed as soon as unregisterInstance returns.
TEST(Win32InstanceTimer, UnregisterFromAnotherThreadWaitsForARunningTick) {
    class Slow : public InstanceTimerClient {
    public:
        void onInstanceTimer() override {
            inside = true;
            Sleep(40);
            inside = false;
            ++ticks;
        }
        std::atomic<bool> inside{false};
        std::atomic<int> ticks{0};
    };
    InstanceTimer timer;
    Slow slow;
    timer.registerInstance(&slow);
    std::atomic<bool> sawInside{false};
    std::atomic<bool> leftDuringTick{false};
    std::thread other([&] {
        while (!slow.inside.load()) Sleep(0);
        sawInside = true;
        timer.unregisterInstance(&slow);
        leftDuringTick = slow.inside.load();
    });
    ASSERT_TRUE(pumpMessagesUntil([&] { return sawInside.load(); }, kPatience));
    pumpMessagesFor(100ms); // lets the tick finish; the other thread returns after it
    other.join();
    EXPECT_FALSE(leftDuringTick.load());
    EXPECT_EQ(timer.clientCount(), 0);
}

TEST(Win32InstanceTimer, ANullClientIsRefused) {
    InstanceTimer timer;
    EXPECT_FALSE(timer.registerInstance(nullptr));
    EXPECT_FALSE(timer.isRunning());
}
