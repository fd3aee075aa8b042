#include "DelayLines.h"

#include <new>

namespace {

void exchangeLine(double* line, int mask, int pos, double* x, int numFrames) noexcept {
    for (int i = 0; i < numFrames; ++i) {
        const double delayed = line[pos];
        line[pos] = x[i];
        x[i] = delayed;
        pos = (pos + 1) & mask;
    }
}

void writeLine(double* line, int mask, int pos, const double* x, int numFrames) noexcept {
    for (int i = 0; i < numFrames; ++i) {
        line[pos] = x[i];
        pos = (pos + 1) & mask;
    }
}

int advance(int pos, int mask, int numFrames) noexcept {
    return numFrames > 0 ? (pos + (numFrames & mask)) & mask : pos;
}

} // namespace

DelayLines::DelayLines(int length) : length_(length), mask_(length - 1) {}

std::unique_ptr<DelayLines> DelayLines::create(int length) {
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
    exchangeLine(align_.get(), mask_, alignPos_, x, numFrames);
    alignPos_ = advance(alignPos_, mask_, numFrames);
}

void DelayLines::writeAlign(const double* x, int numFrames) noexcept {
    writeLine(align_.get(), mask_, alignPos_, x, numFrames);
    alignPos_ = advance(alignPos_, mask_, numFrames);
}

void DelayLines::exchangeBypass(double* left, double* right, int numFrames) noexcept {
    exchangeLine(bypassL_.get(), mask_, bypassPos_, left, numFrames);
    if (right) exchangeLine(bypassR_.get(), mask_, bypassPos_, right, numFrames);
    bypassPos_ = advance(bypassPos_, mask_, numFrames);
}

void DelayLines::writeBypass(const double* left, const double* right, int numFrames) noexcept {
    writeLine(bypassL_.get(), mask_, bypassPos_, left, numFrames);
    if (right) writeLine(bypassR_.get(), mask_, bypassPos_, right, numFrames);
    bypassPos_ = advance(bypassPos_, mask_, numFrames);
}
