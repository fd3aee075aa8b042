#pragma once

#include <cstdint>

// Milliseconds for the kit's timing rules (double-click interval, idle pacing). The default reads
// the steady clock; tests install a fake to step time by hand.
//
// Threads: the UI thread only.
class KitClock {
public:
    virtual ~KitClock() = default;
    virtual std::int64_t milliseconds() = 0;
};

// The clock in use (never null) and the way to install another one; null puts the default back.
KitClock& kitClock();
void setKitClock(KitClock* clock);
