#pragma once

#include "platform/kit/KitClock.h"

// A kit clock that moves only when a test says so. Installed for the scope of one object.
class FakeKitClock : public KitClock {
public:
    explicit FakeKitClock(std::int64_t startMs = 1000) : nowMs(startMs) { setKitClock(this); }
    ~FakeKitClock() override { setKitClock(nullptr); }
    FakeKitClock(const FakeKitClock&) = delete;
    FakeKitClock& operator=(const FakeKitClock&) = delete;

    std::int64_t milliseconds() override { return nowMs; }
    void advance(std::int64_t ms) { nowMs += ms; }

    std::int64_t nowMs;
};
