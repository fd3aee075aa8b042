#include "dsp/DF1Cascade.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <type_traits>

namespace {

constexpr double kUnity[kDigitalSectionSize] = {1.0, 0.0, 0.0, 0.0, 0.0};
constexpr double kPi = 3.14159265358979323846;

// The double path keeps the recursion out of the subnormal range: state values below 2^-1021
// (exponent field 0 or 1) are set to zero before each block.
constexpr double kDoubleFlushBelow = 0x1p-1021;

void setUnity(double* section) { std::memcpy(section, kUnity, sizeof kUnity); }

int clampSections(int sections) { return std::clamp(sections, 1, kMaxSections); }

} // namespace

DF1Cascade::DF1Cascade() {
    for (int k = 0; k < kMaxSections; ++k) {
        setUnity(target_[k]);
        setUnity(current_[k]);
        setUnity(runTarget_[k]);
        std::fill(std::begin(delta_[k]), std::end(delta_[k]), 0.0);
        std::fill(std::begin(state_[k]), std::end(state_[k]), 0.0);
    }
    // Nothing is published yet: the audio side starts from the same unity cascade.
    runSkip_ = bypass != 0 || inactive != 0;
}

void DF1Cascade::publish(bool newTarget) {
    if (newTarget) ++targetSerial_;
    Target& t = handover_.back();
    std::memcpy(t.coeffs, target_, sizeof target_);
    t.sections = sections_;
    publishedSections_ = sections_;
    t.skipWhenSettled = bypass != 0 || inactive != 0;
    t.immediate = immediate_;
    t.targetSerial = targetSerial_;
    t.resetSerial = resetSerial_;
    handover_.publish();
}

void DF1Cascade::setOrder(int value) {
    order = value;
    // The cascade has room for four sections; an order outside 1..8 must not index past them.
    sections_ = clampSections(sectionsForOrder(value));
    update(false);
}

void DF1Cascade::reset() {
    ++resetSerial_;
    publish(false);
}

void DF1Cascade::setInactive(int value) {
    inactive = value;
    publish(false);
}

void DF1Cascade::setFlat(bool immediate) {
    if (!immediate) {
        double unity[kMaxSections * kDigitalSectionSize] = {};
        for (int k = 0; k < kMaxSections; ++k) unity[k * kDigitalSectionSize] = 1.0;
        setTargetCoefficients(unity);
        return;
    }
    for (auto& section : target_) setUnity(section);
    immediate_ = true;
    publish(true);
}

void DF1Cascade::setTargetCoefficients(const double* in) {
    const int count = sections_ * kDigitalSectionSize;
    // A non-finite coefficient would poison the recursion for good; keep the previous target.
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(in[i])) return;
    // The same target again (the engine hands channel 0's design to channel 1 on every
    // redesign) would only restart a ramp that leads where the cascade already goes.
    if (sections_ == publishedSections_ &&
        std::memcmp(target_, in, static_cast<size_t>(count) * sizeof(double)) == 0)
        return;
    for (int k = 0; k < sections_; ++k)
        std::memcpy(target_[k], in + k * kDigitalSectionSize, sizeof target_[k]);
    immediate_ = false;
    publish(true);
}

void DF1Cascade::getCoefficients(double* out) {
    for (int k = 0; k < sections_; ++k)
        std::memcpy(out + k * kDigitalSectionSize, target_[k], sizeof target_[k]);
}

float DF1Cascade::getMagnitude(float freqHz) {
    if (freqHz == 0.0f) return 0.0f;
    const double w = 2.0 * kPi * freqHz / sampleRate;
    const double w2 = 4.0 * kPi * freqHz / sampleRate;
    const double c1 = std::cos(w), s1 = std::sin(w), c2 = std::cos(w2), s2 = std::sin(w2);
    double num = 1.0, den = 1.0;
    for (int k = 0; k < sections_; ++k) {
        const double* t = target_[k];
        const double nr = t[0] * c2 + t[1] * c1 + t[2], ni = t[0] * s2 + t[1] * s1;
        const double dr = c2 + t[3] * c1 + t[4], di = s2 + t[3] * s1;
        num *= nr * nr + ni * ni;
        den *= dr * dr + di * di;
    }
    if (den == 0.0) return 1.0f;
    return static_cast<float>(std::sqrt(num / den));
}

void DF1Cascade::takeTarget() {
    if (!handover_.take()) return;
    ++laneEdits_;
    const Target& t = handover_.front();
    if (t.resetSerial != takenResetSerial_) {
        takenResetSerial_ = t.resetSerial;
        clearHistory();
    }
    runSkip_ = t.skipWhenSettled;
    if (t.targetSerial == takenTargetSerial_) return;
    takenTargetSerial_ = t.targetSerial;
    // Sections that become active start from unity with no history, so they fade in from
    // nothing instead of resuming with whatever they held when they were last used.
    for (int k = runSections_; k < t.sections; ++k) {
        setUnity(current_[k]);
        std::fill(std::begin(state_[k]), std::end(state_[k]), 0.0);
    }
    runSections_ = t.sections;
    if (t.immediate) {
        for (int k = 0; k < kMaxSections; ++k) {
            std::memcpy(current_[k], t.coeffs[k], sizeof current_[k]);
            std::memcpy(runTarget_[k], t.coeffs[k], sizeof runTarget_[k]);
            std::fill(std::begin(delta_[k]), std::end(delta_[k]), 0.0);
        }
        return;
    }
    for (int k = 0; k < runSections_; ++k) {
        for (int i = 0; i < kDigitalSectionSize; ++i) {
            runTarget_[k][i] = t.coeffs[k][i];
            delta_[k][i] = (t.coeffs[k][i] - current_[k][i]) * kRampStep;
        }
    }
    ramp_ = kRampLength;
}

int DF1Cascade::beginBlock(bool flushTinyState) {
    takeTarget();
    if (runSkip_ && ramp_ <= 0) {
        skipping_ = true;
        return 0;
    }
    if (skipping_) {
        // Resuming after a skip: the frozen history belongs to audio long gone.
        clearHistory();
        skipping_ = false;
    }
    if (flushTinyState) {
        bool flushed = false;
        for (int k = 0; k < runSections_; ++k)
            for (double& v : state_[k])
                if (std::fabs(v) < kDoubleFlushBelow) {
                    flushed = flushed || v != 0.0 || std::signbit(v);
                    v = 0.0;
                }
        laneEdits_ += flushed ? 1u : 0u;
    }
    return runSections_;
}

void DF1Cascade::endBlock(int numFrames) {
    // A non-finite input must not leave a section ringing NaN for ever.
    for (int k = 0; k < runSections_; ++k) {
        // x - x is 0 for every finite x and NaN otherwise: one test for the four, no branch each.
        const double* v = state_[k];
        const double spread = (v[0] - v[0]) + (v[1] - v[1]) + (v[2] - v[2]) + (v[3] - v[3]);
        if (spread == 0.0) continue;
        std::fill(std::begin(state_[k]), std::end(state_[k]), 0.0);
        ++laneEdits_;
    }
    if (ramp_ >= 0) ramp_ -= numFrames;
}

void DF1Cascade::copyToLane(int k, const sectionrunner::LaneSpan& lanes, int lane) const {
    using namespace sectionrunner;
    for (int i = 0; i < 4; ++i) lanes.at(kX1 + i, lane) = state_[k][i];
    for (int i = 0; i < kDigitalSectionSize; ++i) lanes.at(kCurrent + i, lane) = current_[k][i];
    lanes.at(kRampAtStart, lane) = ramp_ >= 0 ? static_cast<double>(ramp_) : -1.0;
    if (ramp_ < 0) return;  // the target and the steps are read only while a ramp runs
    for (int i = 0; i < kDigitalSectionSize; ++i) {
        lanes.at(kTarget + i, lane) = runTarget_[k][i];
        lanes.at(kDelta + i, lane) = delta_[k][i];
    }
}

void DF1Cascade::copyFromLane(int k, const sectionrunner::LaneSpan& lanes, int lane,
                              int numFrames) {
    using namespace sectionrunner;
    for (int i = 0; i < 4; ++i) state_[k][i] = lanes.at(kX1 + i, lane);
    if (ramp_ < 0) return;  // settled: the coefficients did not move
    ++laneEdits_;           // the lane still holds the coefficients of the block's start
    // The last sample of the block, or the ramp's last if it ended earlier, set them.
    const int left = ramp_ - (numFrames - 1) > 0 ? ramp_ - (numFrames - 1) : 0;
    for (int i = 0; i < kDigitalSectionSize; ++i)
        current_[k][i] = runTarget_[k][i] - static_cast<double>(left) * delta_[k][i];
}

template <class Sample>
void DF1Cascade::process(Sample* buffer, int numFrames) {
    if (numFrames <= 0) return;
    const int count = beginBlock(std::is_same_v<Sample, double>);
    if (count == 0) return;
    sectionrunner::LaneSet<kMaxSections> set;
    const sectionrunner::LaneSpan lanes = set.span(count, 0, ramping());
    for (int k = 0; k < count; ++k) copyToLane(k, lanes, 2 * k);
    Sample* buffers[sectionrunner::kChannels] = {buffer, nullptr};
    sectionrunner::run(lanes, buffers, numFrames);
    for (int k = 0; k < count; ++k) copyFromLane(k, lanes, 2 * k, numFrames);
    endBlock(numFrames);
    ++laneEdits_; // run outside an owner's lanes
}

void DF1Cascade::clearHistory() {
    ++laneEdits_;
    for (auto& s : state_) std::fill(std::begin(s), std::end(s), 0.0);
}

void DF1Cascade::processDouble(double* buffer, int numFrames) { process(buffer, numFrames); }
void DF1Cascade::processFloat(float* buffer, int numFrames) { process(buffer, numFrames); }
