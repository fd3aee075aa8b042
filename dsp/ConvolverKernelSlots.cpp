#include "dsp/ConvolverKernelSlots.h"

ConvolverKernelSlots::ConvolverKernelSlots(size_t doubles, int releaseDelay)
    : state_(kNone | (1u << kHeldShift)), releaseDelay_(releaseDelay) {
    buffers_[0].assign(doubles, 0.0);
    activeData_ = buffers_[0].data();
}

int ConvolverKernelSlots::beginWrite() {
    // acquire: the audio side's reads of a slot it gave up happen before our writes to it.
    uint32_t s = state_.load(std::memory_order_acquire);
    for (;;) {
        const uint32_t pending = s & kPendingMask;
        if (pending != kNone) {
            // Withdraw the untaken kernel; its successor goes into the same slot.
            if (state_.compare_exchange_weak(s, (s & ~kPendingMask) | kNone,
                                             std::memory_order_acq_rel, std::memory_order_acquire))
                return static_cast<int>(pending);
            continue;
        }
        // Nothing published: the audio side can only give slots up meanwhile, never take one.
        const uint32_t held = s >> kHeldShift;
        for (int i = 0; i < kSlots; ++i)
            if ((held & (1u << i)) == 0) return i;
        // The audio side holds at most two slots; reload in case of a stale view.
        s = state_.load(std::memory_order_acquire);
    }
}

size_t ConvolverKernelSlots::trimSpare() {
    // acquire, as in beginWrite: the audio side's last reads of a slot it gave up come first.
    const uint32_t s = state_.load(std::memory_order_acquire);
    const uint32_t pending = s & kPendingMask, held = s >> kHeldShift;
    // The audio side takes only the published slot and gives slots up: what is free now stays
    // free until this thread publishes it.
    size_t freed = 0;
    bool keptOne = pending != kNone; // a next write goes into the published slot
    for (int i = 0; i < kSlots; ++i) {
        if ((held & (1u << i)) != 0 || pending == static_cast<uint32_t>(i)) continue;
        if (!keptOne) {
            keptOne = true; // beginWrite takes the first free slot
            continue;
        }
        freed += buffers_[i].capacity() * sizeof(double);
        std::vector<double>().swap(buffers_[i]);
    }
    return freed;
}

void ConvolverKernelSlots::publish(int slot) {
    uint32_t s = state_.load(std::memory_order_relaxed);
    // release: the kernel's contents happen before the audio side's take-over.
    while (!state_.compare_exchange_weak(s, (s & ~kPendingMask) | static_cast<uint32_t>(slot),
                                         std::memory_order_release, std::memory_order_relaxed)) {
    }
}

bool ConvolverKernelSlots::poll() {
    if (retiring_ >= 0) return false; // the replaced kernel is still in use
    uint32_t s = state_.load(std::memory_order_relaxed);
    for (;;) {
        const uint32_t pending = s & kPendingMask;
        if (pending == kNone) return false;
        const uint32_t held = (1u << pending) | (1u << active_);
        if (state_.compare_exchange_weak(s, kNone | (held << kHeldShift), std::memory_order_acq_rel,
                                         std::memory_order_relaxed)) {
            retiring_ = active_;
            active_ = static_cast<int>(pending);
            activeData_ = buffers_[active_].data();
            countdown_ = releaseDelay_;
            if (countdown_ <= 0) release();
            return true;
        }
    }
}

void ConvolverKernelSlots::release() {
    // release: our last reads of the slot happen before the control side writes it again.
    state_.fetch_and(~(1u << (kHeldShift + retiring_)), std::memory_order_release);
    retiring_ = -1;
}
