#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

// Parameter values that the host sends inside process(), on their way from the audio thread to
// the control side, which stores them. A single-producer single-consumer ring keeps them in the
// order they came; should the ring ever be full, the newest value of each parameter waits in a
// per-parameter mailbox instead (a later value of that parameter follows it there until the
// consumer has taken it), so the last value the host sent always arrives.
//
// Threads: post() on the audio thread only (one producer; no lock, no allocation); drain() on
// the control side only, by one thread at a time (the instance lock serialises the consumers).
class ParameterInbox {
public:
    static constexpr int kMaxParams = 64;          // one bit each in the mailbox mask
    static constexpr std::size_t kCapacity = 1024; // 53 parameters for ~19 blocks between ticks

    struct Value {
        std::uint32_t id;
        double value;
    };

    // Ids at or above numParams (at most kMaxParams) are dropped by post().
    explicit ParameterInbox(int numParams);

    // Audio thread.
    void post(std::uint32_t id, double value) noexcept;

    // Control side: hands every waiting value to apply(id, value), oldest first.
    template <class Apply> void drain(Apply&& apply) {
        for (Value v; pop(v);) apply(v.id, v.value);
        std::uint64_t mask = mailboxMask_.exchange(0, std::memory_order_acquire);
        for (std::uint32_t id = 0; mask != 0; ++id, mask >>= 1)
            if (mask & 1u) apply(id, mailbox_[id].load(std::memory_order_relaxed));
    }

private:
    bool pop(Value& out) noexcept;

    const std::uint32_t numParams_;
    std::array<Value, kCapacity> ring_{};
    alignas(64) std::atomic<std::size_t> head_{0}; // next slot to write; producer's
    alignas(64) std::atomic<std::size_t> tail_{0}; // next slot to read; consumer's
    alignas(64) std::atomic<std::uint64_t> mailboxMask_{0};
    std::array<std::atomic<double>, kMaxParams> mailbox_{};
};
