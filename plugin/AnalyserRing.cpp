#include "plugin/AnalyserRing.h"

namespace {

constexpr int kMask = AnalyserRing::kSize - 1;

// Converted in small batches the compiler vectorises, then stored one relaxed atomic at a time
// (plain moves on x86): the conversion is kept out of the loop of stores.
void store(std::atomic<float>* ring, const double* src, int pos, int n) noexcept {
    constexpr int kBatch = 64;
    float batch[kBatch];
    for (int done = 0; done < n; done += kBatch) {
        const int m = n - done < kBatch ? n - done : kBatch;
        if (src)
            for (int i = 0; i < m; ++i) batch[i] = static_cast<float>(src[done + i]);
        else
            for (int i = 0; i < m; ++i) batch[i] = 0.0f;
        std::atomic<float>* out = ring + pos + done;
        for (int i = 0; i < m; ++i) out[i].store(batch[i], std::memory_order_relaxed);
    }
}

} // namespace

int AnalyserRing::capture(const double* srcL, const double* srcR, int writePos,
                          int numFrames) noexcept {
    writePos &= kMask;
    while (numFrames > 0) {
        const int n = writePos + numFrames <= kSize ? numFrames : kSize - writePos;
        store(left_, srcL, writePos, n);
        store(right_, srcR, writePos, n);
        if (srcL) srcL += n;
        if (srcR) srcR += n;
        writePos = (writePos + n) & kMask;
        numFrames -= n;
    }
    writePos_.store(writePos, std::memory_order_release);
    return writePos;
}

void AnalyserRing::copyHistory(double* left, double* right, int frames) const noexcept {
    if (frames <= 0) return;
    int c = 0;
    // Older than the ring reaches: nothing was kept.
    for (; c < frames - kSize; ++c) {
        if (left) left[c] = 0.0;
        if (right) right[c] = 0.0;
    }
    // Positions stay in 0..kSize-1: the start is taken modulo the size on non-negative numbers.
    const int count = frames - c;
    int index = (writePosition() + kSize - count) & kMask;
    for (; c < frames; ++c) {
        if (left) left[c] = static_cast<double>(left_[index].load(std::memory_order_relaxed));
        if (right) right[c] = static_cast<double>(right_[index].load(std::memory_order_relaxed));
        index = (index + 1) & kMask;
    }
}

void AnalyserRing::clear() noexcept {
    for (int i = 0; i < kSize; ++i) {
        left_[i].store(0.0f, std::memory_order_relaxed);
        right_[i].store(0.0f, std::memory_order_relaxed);
    }
    writePos_.store(0, std::memory_order_release);
}
