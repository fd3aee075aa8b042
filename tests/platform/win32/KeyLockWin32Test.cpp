// The named mutex behind the lock of a registry value: excluded between threads (as between
// processes), waited for, timed out, and taken over when its holder ended without releasing it.
#include "platform/os/KeyLock.h"

#include "tests/platform/win32/Win32TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using os::KeyLock;
using os::Status;
using Clock = std::chrono::steady_clock;

long long millisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A thread that takes the lock of "globals", holds it for holdMs and releases it; with
// abandon set it ends still owning the mutex instead (its lock object is released later, on
// another thread, which the mutex ignores).
class Holder {
public:
    Holder(const char* keyPath, int holdMs, bool abandon) : lock_(std::make_unique<KeyLock>()) {
        thread_ = std::thread([this, keyPath, holdMs, abandon] {
            held_ = lock_->acquire(keyPath, "globals") == Status::ok ? 1 : -1;
            Sleep(static_cast<DWORD>(holdMs));
            if (!abandon) lock_->release();
        });
        while (held_.load() == 0) Sleep(1);
    }
    ~Holder() { join(); }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    bool holding() const { return held_.load() == 1; }
    void join() {
        if (thread_.joinable()) thread_.join();
    }

private:
    std::unique_ptr<KeyLock> lock_;
    std::atomic<int> held_{0};
    std::thread thread_;
};

} // namespace

TEST(Win32KeyLock, ALockHeldElsewhereIsWaitedFor) {
    TestKey test;
    Holder holder(test.path(), 300, false);
    ASSERT_TRUE(holder.holding());
    const Clock::time_point start = Clock::now();
    KeyLock lock;
    EXPECT_EQ(lock.acquire(test.path(), "globals"), Status::ok);
    EXPECT_TRUE(lock.isHeld());
    EXPECT_GE(millisecondsSince(start), 200);
}

TEST(Win32KeyLock, AHolderThatKeepsTheLockMakesTheWaitTimeOut) {
    TestKey test;
    Holder holder(test.path(), 2 * KeyLock::kWaitMilliseconds + 1500, false);
    ASSERT_TRUE(holder.holding());
    const Clock::time_point start = Clock::now();
    KeyLock lock;
    EXPECT_EQ(lock.acquire(test.path(), "globals"), Status::timedOut);
    EXPECT_FALSE(lock.isHeld());
    EXPECT_GE(millisecondsSince(start), KeyLock::kWaitMilliseconds - 100);
    // The key path matches in any letter case, as the registry's does; another value's lock is
    // independent.
    EXPECT_EQ(lock.acquire(test.path(), "Path"), Status::ok);
    lock.release();
    std::string upper = test.path();
    for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    EXPECT_EQ(lock.acquire(upper.c_str(), "GLOBALS"), Status::timedOut);
}

TEST(Win32KeyLock, AHolderThatEndedWithoutReleasingHandsTheLockOver) {
    TestKey test;
    Holder holder(test.path(), 0, true);
    ASSERT_TRUE(holder.holding());
    holder.join();
    const Clock::time_point start = Clock::now();
    KeyLock lock;
    EXPECT_EQ(lock.acquire(test.path(), "globals"), Status::ok);
    EXPECT_LT(millisecondsSince(start), KeyLock::kWaitMilliseconds);
    EXPECT_EQ(lock.acquire(test.path(), "..\\globals"), Status::invalidName);
}
