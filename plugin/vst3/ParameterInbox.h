#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// Parameter values that the host sends inside process(), on their way from the audio thread to
// the control side, which stores them. Each parameter has one slot for its latest value and one
// bit that says the slot holds a value not yet taken: a later value simply replaces an earlier
// one, so the last value the host sent is always the one that arrives, and nothing can overtake
// it (a queue with an overflow path could hand an older value over after a newer one).
//
// Threads: post() on the audio thread only (one producer; no lock, no allocation); drain() on
// the control side only, by one thread at a time (the instance lock serialises the consumers).
class ParameterInbox {
public:
    static constexpr int kMaxParams = 64;  // one bit each in the waiting mask

    // Ids at or above numParams (at most kMaxParams) are dropped by post().
    explicit ParameterInbox(int numParams);

    // Audio thread.
    void post(std::uint32_t id, double value) noexcept;

    // Control side: hands every waiting value to apply(id, value), in id order.
    template <class Apply>
    void drain(Apply&& apply) {
        std::uint64_t mask = waiting_.exchange(0, std::memory_order_acquire);
        for (std::uint32_t id = 0; mask != 0; ++id, mask >>= 1)
            if (mask & 1u) apply(id, latest_[id].load(std::memory_order_relaxed));
    }

private:
    const std::uint32_t numParams_;
    alignas(64) std::atomic<std::uint64_t> waiting_{0};
    std::array<std::atomic<double>, kMaxParams> latest_{};
};
