#include "ParameterInbox.h"

#include <algorithm>

ParameterInbox::ParameterInbox(int numParams)
    : numParams_(static_cast<std::uint32_t>(std::clamp(numParams, 0, kMaxParams))) {}

void ParameterInbox::post(std::uint32_t id, double value) noexcept {
    if (id >= numParams_) return;
    const std::uint64_t bit = std::uint64_t{1} << id;
    // A value already waiting in the mailbox is newer than anything in the ring: a later one
    // must replace it there, not queue up behind it in the ring.
    if ((mailboxMask_.load(std::memory_order_relaxed) & bit) == 0) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        if (head - tail_.load(std::memory_order_acquire) < kCapacity) {
            ring_[head % kCapacity] = Value{id, value};
            head_.store(head + 1, std::memory_order_release);
            return;
        }
    }
    // Value first, then the bit: a consumer that takes the bit reads this value or a newer one,
    // and a value written after the consumer took the bit sets it again for the next drain.
    mailbox_[id].store(value, std::memory_order_relaxed);
    mailboxMask_.fetch_or(bit, std::memory_order_release);
}

bool ParameterInbox::pop(Value& out) noexcept {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail == head_.load(std::memory_order_acquire)) return false;
    out = ring_[tail % kCapacity];
    tail_.store(tail + 1, std::memory_order_release);
    return true;
}
