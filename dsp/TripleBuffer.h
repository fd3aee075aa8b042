#pragma once

#include <atomic>
#include <cstdint>

// Lock-free single-producer single-consumer hand-over of a value: the producer fills back() and
// publishes it; the consumer takes the most recently published value at a moment of its own
// choosing (the audio thread: at a block boundary). The producer never waits and the consumer
// never misses the latest value; intermediate values may be skipped.
//
// Producer side: back(), publish(). Consumer side: take(), front(). One thread each.
template <class T>
class TripleBuffer {
public:
    TripleBuffer() = default;
    explicit TripleBuffer(const T& initial) {
        for (T& s : slots_) s = initial;
    }

    T& back() { return slots_[back_]; }
    const T& back() const { return slots_[back_]; }

    void publish() {
        // acq_rel: releases the writes to the back slot, acquires the consumer's release of the
        // slot we get back.
        const uint8_t old = middle_.exchange(static_cast<uint8_t>(back_ | kFresh),
                                             std::memory_order_acq_rel);
        back_ = static_cast<uint8_t>(old & kIndexMask);
    }

    // Returns true when a value newer than front() was taken.
    bool take() {
        if ((middle_.load(std::memory_order_relaxed) & kFresh) == 0) return false;
        const uint8_t old = middle_.exchange(front_, std::memory_order_acq_rel);
        front_ = static_cast<uint8_t>(old & kIndexMask);
        return true;
    }

    const T& front() const { return slots_[front_]; }

private:
    static constexpr uint8_t kIndexMask = 3;
    static constexpr uint8_t kFresh = 4;

    T slots_[3]{};
    uint8_t back_ = 0;                 // producer's
    std::atomic<uint8_t> middle_{1};   // shared
    uint8_t front_ = 2;                // consumer's
};
