/*
 * Checks that a named lock excludes other processes and other lock objects of the same process,
 * that waiting for it is bounded, and that bad names are refused. Each test creates its TempHome
 * first, so that a child forked by Holder works in the same throw-away home. Holder's constructor
 * returns after the child has reported, so a test that has asserted holding() knows the lock is
 * taken before it starts its clock.
 */
#include "platform/os/KeyLock.h"

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using os::KeyLock;
using os::Status;
using Clock = std::chrono::steady_clock;

long long millisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A child process that takes the lock of "globals", tells the parent through a pipe, and holds
// it for holdMs (or until killed).
class Holder {
public:
    explicit Holder(int holdMs) {
        int fds[2];
        // On failure pid_ stays -1 and holding_ false: the test's assertion reports it and the
        // destructor has nothing to kill.
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            // Taken after the fork, so the lock is the child's own. The child leaves through
            // _exit, which runs no destructors and none of the parent's test code.
            KeyLock lock;
            const char held = lock.acquire(kProductKey, "globals") == Status::ok ? 1 : 0;
            if (::write(fds[1], &held, 1) != 1) ::_exit(2);
            ::usleep(static_cast<useconds_t>(holdMs) * 1000);
            ::_exit(held ? 0 : 1);
        }
        ::close(fds[1]);
        char held = 0;
        // The parent has closed its write end, so a child that dies without reporting gives end of
        // file: read returns 0 and held stays 0.
        while (::read(fds[0], &held, 1) < 0 && errno == EINTR) {
        }
        ::close(fds[0]);
        holding_ = held == 1;
    }
    ~Holder() { kill(); }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;

    bool holding() const { return holding_; }
    void kill() {
        // Also covers a failed fork: passing -1 to ::kill would signal every process the user may
        // signal.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        // Makes the destructor's call after an explicit kill() do nothing, instead of signalling
        // an id that may have been reused.
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool holding_ = false;
};

} // namespace

TEST(KeyLock, ALockHeldByAnotherProcessIsWaitedFor) {
    TempHome home;
    Holder holder(300);
    ASSERT_TRUE(holder.holding());
    const Clock::time_point start = Clock::now();
    KeyLock lock;
    EXPECT_EQ(lock.acquire(kProductKey, "globals"), Status::ok);
    EXPECT_TRUE(lock.isHeld());
    // The child's 300 ms began before this clock did, so 100 ms are allowed for the start-up
    // between them.
    EXPECT_GE(millisecondsSince(start), 200);
}

TEST(KeyLock, AHolderThatDiesReleasesTheLock) {
    TempHome home;
    // Far longer than the test runs, so the lock can come free only through the holder's death.
    Holder holder(60'000);
    ASSERT_TRUE(holder.holding());
    holder.kill();
    const Clock::time_point start = Clock::now();
    KeyLock lock;
    EXPECT_EQ(lock.acquire(kProductKey, "globals"), Status::ok);
    EXPECT_LT(millisecondsSince(start), KeyLock::kWaitMilliseconds);
}

// A holder that hangs must not hang the waiting host's UI thread.
TEST(KeyLock, AHolderThatKeepsTheLockMakesTheWaitTimeOut) {
    TempHome home;
    Holder holder(60'000);
    ASSERT_TRUE(holder.holding());
    const Clock::time_point start = Clock::now();
    KeyLock lock;
    EXPECT_EQ(lock.acquire(kProductKey, "globals"), Status::timedOut);
    // A timed-out object is not spoiled; the next acquire uses it again.
    EXPECT_FALSE(lock.isHeld());
    EXPECT_GE(millisecondsSince(start), KeyLock::kWaitMilliseconds - 100);
    // Another value's lock is independent.
    EXPECT_EQ(lock.acquire(kProductKey, "Path"), Status::ok);
}

TEST(KeyLock, TheLockFileIsHiddenBesideTheValuesAndNamesAreChecked) {
    TempHome home;
    {
        KeyLock lock;
        ASSERT_EQ(lock.acquire(kProductKey, "globals"), Status::ok);
        KeyLock again; // the same process, another lock object: also excluded
        // Costs the full wait, since nothing releases the first lock meanwhile.
        EXPECT_EQ(again.acquire(kProductKey, "globals"), Status::timedOut);
        lock.release();
        EXPECT_EQ(again.acquire(kProductKey, "globals"), Status::ok);
    }
    // Both locks are gone by now, yet their file remains: releasing does not delete it.
    EXPECT_EQ(folderEntries(home.keyFolder()), std::vector<std::string>{".globals.lock"});
    KeyLock lock;
    // A path step in the value name, a null name and a ".." inside the key are all refused as
    // names, without a wait.
    EXPECT_EQ(lock.acquire(kProductKey, "../globals"), Status::invalidName);
    EXPECT_EQ(lock.acquire(kProductKey, nullptr), Status::invalidName);
    EXPECT_EQ(lock.acquire("SOFTWARE\\..\\x", "globals"), Status::invalidName);
    EXPECT_FALSE(lock.isHeld());
}
