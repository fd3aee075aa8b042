#include "platform/os/SteadyClock.h"

#include <chrono>

namespace os {

std::int64_t steadyMilliseconds() noexcept {
    // libstdc++'s steady clock is CLOCK_MONOTONIC: real time, untouched by clock changes.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::int64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

} // namespace os
