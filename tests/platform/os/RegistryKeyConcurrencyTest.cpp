#include "platform/os/RegistryKey.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using os::KeyAccess;
using os::RegistryKey;
using os::Status;

// Each writer saves its own version again and again. The versions differ in length and in
// filling, so a torn value (a reader catching a truncated or half-written file, or two writers'
// bytes mixed) shows up as a length or a byte that matches no version.
const std::string kInitial(5000, '0');
const std::string kVersionA(7000, 'a');
const std::string kVersionB(3000, 'b');
constexpr int kRounds = 150;
constexpr std::size_t kBufferBytes = 8192; // the "globals" read buffer of the preference store

bool isWholeVersion(const char* text, std::size_t bytesRead) {
    for (const std::string* version : {&kInitial, &kVersionA, &kVersionB}) {
        if (bytesRead == version->size() + 1 && std::memcmp(text, version->data(), bytesRead) == 0)
            return true;
    }
    return false;
}

// Saves text kRounds times, reading the value back after each save; counts the failures.
// Allocates nothing, so that it may run in a forked child.
int saveAndCheck(const std::string& text) {
    RegistryKey key;
    if (key.open(kProductKey, KeyAccess::write) != Status::ok) return 1;
    int failures = 0;
    char buffer[kBufferBytes];
    for (int round = 0; round < kRounds; ++round) {
        if (key.setValue("globals", text.c_str()) != Status::ok) ++failures;
        std::size_t bytesRead = 0;
        if (key.queryValue("globals", buffer, sizeof buffer, &bytesRead) != Status::ok ||
            !isWholeVersion(buffer, bytesRead))
            ++failures;
    }
    return failures;
}

void expectOneWholeValueAndNoTemporaries(const TempHome& home) {
    RegistryKey key;
    ASSERT_EQ(key.open(kProductKey, KeyAccess::query), Status::ok);
    char buffer[kBufferBytes];
    std::size_t bytesRead = 0;
    ASSERT_EQ(key.queryValue("globals", buffer, sizeof buffer, &bytesRead), Status::ok);
    const std::string last(buffer);
    EXPECT_TRUE(last == kVersionA || last == kVersionB) << "final length " << last.size();
    EXPECT_EQ(folderEntries(home.keyFolder()), std::vector<std::string>{"globals"});
}

TEST(RegistryKeyConcurrency, TwoThreadsSavingAtOnceNeverLeaveATornValue) {
    TempHome home;
    {
        RegistryKey key;
        ASSERT_EQ(key.create(kProductKey), Status::ok);
        ASSERT_EQ(key.setValue("globals", kInitial.c_str()), Status::ok);
    }
    std::atomic<bool> writing{true};
    std::atomic<int> writerFailures{0};
    std::atomic<int> tornReads{0};
    std::atomic<int> reads{0};
    std::thread reader([&] {
        RegistryKey key;
        if (key.open(kProductKey, KeyAccess::query) != Status::ok) {
            tornReads.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        std::vector<char> buffer(kBufferBytes);
        while (writing.load(std::memory_order_relaxed)) {
            std::size_t bytesRead = 0;
            if (key.queryValue("globals", buffer.data(), buffer.size(), &bytesRead) != Status::ok ||
                !isWholeVersion(buffer.data(), bytesRead))
                tornReads.fetch_add(1, std::memory_order_relaxed);
            reads.fetch_add(1, std::memory_order_relaxed);
        }
    });
    std::thread writerA([&] { writerFailures += saveAndCheck(kVersionA); });
    std::thread writerB([&] { writerFailures += saveAndCheck(kVersionB); });
    writerA.join();
    writerB.join();
    writing = false;
    reader.join();
    EXPECT_EQ(writerFailures.load(), 0);
    EXPECT_EQ(tornReads.load(), 0);
    EXPECT_GT(reads.load(), 0);
    expectOneWholeValueAndNoTemporaries(home);
}

TEST(RegistryKeyConcurrency, TwoProcessesSavingAtOnceNeverLeaveATornValue) {
    TempHome home;
    {
        RegistryKey key;
        ASSERT_EQ(key.create(kProductKey), Status::ok);
        ASSERT_EQ(key.setValue("globals", kInitial.c_str()), Status::ok);
    }
    // The child waits on the pipe, so that both processes start saving together.
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char go = 0;
        ::close(start[1]);
        const bool started = ::read(start[0], &go, 1) == 1;
        ::_exit(started && saveAndCheck(kVersionB) == 0 ? 0 : 1);
    }
    ::close(start[0]);
    ASSERT_EQ(::write(start[1], "g", 1), 1);
    ::close(start[1]);
    const int parentFailures = saveAndCheck(kVersionA);
    int childStatus = 0;
    ASSERT_EQ(::waitpid(child, &childStatus, 0), child);
    EXPECT_EQ(parentFailures, 0);
    ASSERT_TRUE(WIFEXITED(childStatus));
    EXPECT_EQ(WEXITSTATUS(childStatus), 0) << "the child saw a torn value or failed to save";
    expectOneWholeValueAndNoTemporaries(home);
}

} // namespace
