#include "platform/os/SteadyClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <type_traits>

namespace {

static_assert(std::is_same_v<decltype(os::steadyMilliseconds()), std::int64_t>);

TEST(SteadyClock, NeverStepsBack) {
    std::int64_t previous = os::steadyMilliseconds();
    for (int i = 0; i < 200000; ++i) {
        const std::int64_t now = os::steadyMilliseconds();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

// Checked against readings of the standard steady clock taken around it, so the unit is shown to
// be milliseconds of real time (not CPU time, which stands still during a sleep).
TEST(SteadyClock, CountsRealMillisecondsWhileTheThreadSleeps) {
    using namespace std::chrono;
    constexpr int kSleepMs = 30;
    const auto outerStart = steady_clock::now();
    const std::int64_t start = os::steadyMilliseconds();
    std::this_thread::sleep_for(milliseconds(kSleepMs));
    const std::int64_t end = os::steadyMilliseconds();
    const auto outerMs = duration_cast<milliseconds>(steady_clock::now() - outerStart).count();
    // Each reading is truncated to whole milliseconds: the difference may lose up to 1 ms.
    EXPECT_GE(end - start, kSleepMs - 1);
    EXPECT_LE(end - start, outerMs + 1);
}

} // namespace
