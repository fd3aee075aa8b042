#pragma once

#include <atomic>

// The two capture rings of the frequency analyser: the last 8192 samples of the left (or the
// processed) channel and of the right channel, written by the audio thread and copied out by the
// editor. A lossy single-producer single-consumer ring: the writer never waits and overwrites the
// oldest samples; the reader takes the write position once and copies the samples before it, so
// a block written meanwhile shows up as a seam at the oldest end of the copy.
//
// Threads: capture: the audio thread. copyHistory: the control side. clear and
// writePosition: either (samples and position are atomics, relaxed for the samples; the position
// is published with release after the samples it covers).
class AnalyserRing {
public:
    static constexpr int kSize = 8192; // a power of two
    static_assert((kSize & (kSize - 1)) == 0, "positions wrap with a mask");
    static_assert(std::atomic<float>::is_always_lock_free, "the audio thread must not lock");

    // Audio thread: numFrames samples of srcL and srcR (a null source writes zeros) from
    // writePos on, wrapping at kSize; returns the new write position, which is also published.
    int capture(const double* srcL, const double* srcR, int writePos, int numFrames) noexcept;

    // Audio thread: the same as capture, with the samples stored by run(left, right, from, n)
    // for each run of the ring from writePos on: run stores (relaxed) frames from..from+n-1 of
    // the block into left[0..n-1] and right[0..n-1]. For callers that produce the samples in a
    // pass of their own.
    template <class Run> int captureWith(int writePos, int numFrames, Run&& run) noexcept {
        writePos &= kSize - 1;
        for (int from = 0; from < numFrames;) {
            const int n =
                writePos + (numFrames - from) <= kSize ? numFrames - from : kSize - writePos;
            run(left_ + writePos, right_ + writePos, from, n);
            from += n;
            writePos = (writePos + n) & (kSize - 1);
        }
        writePos_.store(writePos, std::memory_order_release);
        return writePos;
    }

    // Control side: left[c] and right[c] for c = 0..frames-1, oldest first, ending just before
    // the published write position. Frames beyond kSize have no history and read as 0.
    void copyHistory(double* left, double* right, int frames) const noexcept;

    // Zeros in both rings and position 0.
    void clear() noexcept;
    int writePosition() const noexcept { return writePos_.load(std::memory_order_acquire); }

private:
    std::atomic<float> left_[kSize] = {};
    std::atomic<float> right_[kSize] = {};
    std::atomic<int> writePos_{0};
};
