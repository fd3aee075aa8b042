#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

// Lock-free hand-over of partitioned kernels from one control thread to the audio thread, in
// three buffers. Three because the audio side may hold two at once: the active kernel and, for
// a bounded number of samples after a take-over, the one it replaced (a product that a block
// started with the old kernel finishes with it, so that no block mixes two kernels). The
// control thread then still has a third to write into, so it never waits, even while the audio
// is stopped.
//
// One atomic word holds the published slot (if any) and the set of slots the audio side holds.
// The control side writes a slot that is neither held nor published; if a published kernel has
// not been taken yet, it withdraws it and writes its successor into the same slot (of two
// kernels published between two samples only the second is ever used). The audio side takes a
// published kernel only while it holds no replaced one, so a second take-over waits until the
// first one's products are done (at most releaseDelay samples).
//
// Control side: beginWrite, buffer, publish (one thread at a time). Audio side: poll, active,
// tick, retiring state (one thread).
class ConvolverKernelSlots {
public:
    static constexpr int kSlots = 3;

    // Slot 0 starts active with `doubles` zeros; the others are allocated by their first writes.
    ConvolverKernelSlots(size_t doubles, int releaseDelay);

    // Control side: a slot to write (its buffer may be resized by the caller), then publish it.
    int beginWrite();
    std::vector<double>& buffer(int slot) { return buffers_[slot]; }
    const std::vector<double>& buffer(int slot) const { return buffers_[slot]; }
    void publish(int slot);
    // Control side: frees the buffers of the slots that are neither held nor published, all
    // but the one the next write takes (so that it needs no allocation). The third buffer
    // serves only two kernels in quick succession; once the audio side let go it may go.
    // Returns the bytes freed.
    size_t trimSpare();
    // Control side: the bytes the kernel buffers hold.
    size_t bytes() const {
        size_t b = 0;
        for (const auto& v : buffers_) b += v.capacity() * sizeof(double);
        return b;
    }

    // Audio side, at the start of a sample: takes a published kernel when it may. Returns true
    // when the active kernel changed.
    bool poll();
    const double* active() const { return activeData_; }
    // Audio side, at the end of a sample: counts down the replaced kernel's last samples.
    void tick() {
        if (retiring_ >= 0 && --countdown_ <= 0) release();
    }

private:
    static constexpr uint32_t kNone = 3; // no slot published
    static constexpr uint32_t kPendingMask = 3;
    static constexpr int kHeldShift = 2; // bits 2..4: slots the audio side holds

    void release();

    std::vector<double> buffers_[kSlots];
    std::atomic<uint32_t> state_;
    // Audio side only.
    const double* activeData_ = nullptr;
    int active_ = 0;
    int retiring_ = -1;
    int countdown_ = 0;
    int releaseDelay_ = 0;
};
