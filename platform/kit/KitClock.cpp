/*
 * Supplies the current clock by reference, either the installed one or a steady clock built on
 * first use.
 */
#include "platform/kit/KitClock.h"

#include <chrono>

namespace {

class SteadyKitClock final : public KitClock {
public:
    std::int64_t milliseconds() override {
        using namespace std::chrono;
        return duration_cast<std::chrono::milliseconds>(steady_clock::now().time_since_epoch())
            .count();
    }
};

SteadyKitClock& defaultClock() {
    static SteadyKitClock clock;
    return clock;
}

KitClock* installed = nullptr;

} // namespace

KitClock& kitClock() {
    return installed ? *installed : defaultClock();
}

// Stores the bare pointer without taking ownership, so the clock must live until another is
// installed.
void setKitClock(KitClock* clock) {
    installed = clock;
}
