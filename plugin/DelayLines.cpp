#include "plugin/DelayLines.h"

#include <algorithm>
#include <new>

namespace {

// The ring from pos on is at most two runs (up to the end, then from the start): each run a
// plain copy or swap the compiler vectorises, where a wrapped index per sample keeps it scalar.
template <class Fn> void inRuns(int length, int pos, int numFrames, Fn&& run) noexcept {
    // pos must lie in 0..length-1. A block longer than the ring goes round again: length 8, pos 6
    // and 20 frames give runs of 2, 8, 8 and 2.
    int done = 0;
    while (done < numFrames) {
        const int n = std::min(numFrames - done, length - pos);
        run(pos, done, n);
        done += n;
        pos = 0;
    }
}

void exchangeLine(double* line, int length, int pos, double* x, int numFrames) noexcept {
    inRuns(length, pos, numFrames,
           [&](int at, int from, int n) { std::swap_ranges(x + from, x + from + n, line + at); });
}

void writeLine(double* line, int length, int pos, const double* x, int numFrames) noexcept {
    // Only the last length samples survive a block longer than the line.
    if (numFrames > length) {
        // The skipped samples still count for the position. With length 8, pos 6 and 20 frames,
        // writing starts at (6 + 12) & 7 = 2, which is also where advance leaves the position.
        pos = (pos + (numFrames - length)) & (length - 1);
        x += numFrames - length;
        numFrames = length;
    }
    inRuns(length, pos, numFrames,
           [&](int at, int from, int n) { std::copy(x + from, x + from + n, line + at); });
}

int advance(int pos, int mask, int numFrames) noexcept {
    // Masking numFrames before the addition keeps the sum below twice the length, so it cannot
    // overflow int.
    return numFrames > 0 ? (pos + (numFrames & mask)) & mask : pos;
}

} // namespace

DelayLines::DelayLines(int length) : length_(length), mask_(length - 1) {}

std::unique_ptr<DelayLines> DelayLines::create(int length) {
    // Every wrap here is an & with length - 1, which works for powers of two alone: 8 & 7 is 0,
    // while 12 & 11 is 8 and is refused.
    if (length <= 0 || (length & (length - 1)) != 0) return nullptr;
    std::unique_ptr<DelayLines> lines(new (std::nothrow) DelayLines(length));
    if (!lines) return nullptr;
    const auto n = static_cast<std::size_t>(length);
    lines->align_.reset(new (std::nothrow) double[n]());
    lines->bypassL_.reset(new (std::nothrow) double[n]());
    lines->bypassR_.reset(new (std::nothrow) double[n]());
    if (!lines->align_ || !lines->bypassL_ || !lines->bypassR_) return nullptr;
    return lines;
}

void DelayLines::exchangeAlign(double* x, int numFrames) noexcept {
    exchangeLine(align_.get(), length_, alignPos_, x, numFrames);
    alignPos_ = advance(alignPos_, mask_, numFrames);
}

void DelayLines::writeAlign(const double* x, int numFrames) noexcept {
    writeLine(align_.get(), length_, alignPos_, x, numFrames);
    alignPos_ = advance(alignPos_, mask_, numFrames);
}

void DelayLines::exchangeBypass(double* left, double* right, int numFrames) noexcept {
    exchangeLine(bypassL_.get(), length_, bypassPos_, left, numFrames);
    // Both channels use the same position, so it moves only after the second exchange.
    if (right) exchangeLine(bypassR_.get(), length_, bypassPos_, right, numFrames);
    bypassPos_ = advance(bypassPos_, mask_, numFrames);
}

void DelayLines::writeBypass(const double* left, const double* right, int numFrames) noexcept {
    writeLine(bypassL_.get(), length_, bypassPos_, left, numFrames);
    if (right) writeLine(bypassR_.get(), length_, bypassPos_, right, numFrames);
    bypassPos_ = advance(bypassPos_, mask_, numFrames);
}
