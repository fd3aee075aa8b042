#include "plugin/vst3/ParameterInbox.h"

#include <algorithm>

ParameterInbox::ParameterInbox(int numParams)
    : numParams_(static_cast<std::uint32_t>(std::clamp(numParams, 0, kMaxParams))) {}

void ParameterInbox::post(std::uint32_t id, double value) noexcept {
    if (id >= numParams_) return;
    // Value first, then the bit: a consumer that takes the bit reads this value or a newer one,
    // and a value written after the consumer took the bit sets it again for the next drain.
    latest_[id].store(value, std::memory_order_relaxed);
    waiting_.fetch_or(std::uint64_t{1} << id, std::memory_order_release);
}
