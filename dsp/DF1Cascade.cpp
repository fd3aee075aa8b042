#include "DF1Cascade.h"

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
// The float path adds and removes these offsets in double precision: the first pulls decaying
// state to exactly zero, the second keeps the float samples written back out of the subnormals.
constexpr double kStateOffset = 1e-30;
constexpr double kOutputOffset = 1e-15;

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
    const Target& t = handover_.front();
    if (t.resetSerial != takenResetSerial_) {
        takenResetSerial_ = t.resetSerial;
        for (auto& s : state_) std::fill(std::begin(s), std::end(s), 0.0);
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

template <class Sample>
void DF1Cascade::processSection(int k, Sample* buffer, int numFrames, int rampAtStart) {
    constexpr bool kIsFloat = std::is_same_v<Sample, float>;
    double* st = state_[k];
    if constexpr (!kIsFloat) {
        for (int i = 0; i < 4; ++i)
            if (std::fabs(st[i]) < kDoubleFlushBelow) st[i] = 0.0;
    }
    double x1 = st[0], x2 = st[1], y1 = st[2], y2 = st[3];
    double* c = current_[k];

    auto step = [&](int j, double b0, double b1, double b2, double a1, double a2) {
        const double x = static_cast<double>(buffer[j]);
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        if constexpr (kIsFloat) {
            y = (y + kStateOffset) - kStateOffset;
            y1 = y;
            float o = static_cast<float>(y);
            o = static_cast<float>(static_cast<double>(o) + kOutputOffset);
            o = static_cast<float>(static_cast<double>(o) - kOutputOffset);
            buffer[j] = o;
        } else {
            y1 = y;
            buffer[j] = y;
        }
    };

    // Samples j with rampAtStart - j >= 0 move the coefficients one step toward the target; the
    // one at j == rampAtStart lands on it exactly.
    const int rampFrames = rampAtStart >= 0 ? std::min(numFrames, rampAtStart + 1) : 0;
    const double* tg = runTarget_[k];
    const double* dl = delta_[k];
    for (int j = 0; j < rampFrames; ++j) {
        const double left = static_cast<double>(rampAtStart - j);
        for (int i = 0; i < kDigitalSectionSize; ++i) c[i] = tg[i] - left * dl[i];
        step(j, c[0], c[1], c[2], c[3], c[4]);
    }
    const double b0 = c[0], b1 = c[1], b2 = c[2], a1 = c[3], a2 = c[4];
    for (int j = rampFrames; j < numFrames; ++j) step(j, b0, b1, b2, a1, a2);

    // A non-finite input must not leave the section ringing NaN for ever.
    if (!std::isfinite(y1) || !std::isfinite(y2) || !std::isfinite(x1) || !std::isfinite(x2))
        x1 = x2 = y1 = y2 = 0.0;
    st[0] = x1;
    st[1] = x2;
    st[2] = y1;
    st[3] = y2;
}

template <class Sample>
void DF1Cascade::process(Sample* buffer, int numFrames) {
    if (numFrames <= 0) return;
    takeTarget();
    if (runSkip_ && ramp_ <= 0) {
        skipping_ = true;
        return;
    }
    if (skipping_) {
        // Resuming after a skip: the frozen history belongs to audio long gone.
        for (auto& s : state_) std::fill(std::begin(s), std::end(s), 0.0);
        skipping_ = false;
    }
    const int rampAtStart = ramp_;
    for (int k = 0; k < runSections_; ++k) processSection(k, buffer, numFrames, rampAtStart);
    if (ramp_ >= 0) ramp_ -= numFrames;
}

void DF1Cascade::processDouble(double* buffer, int numFrames) { process(buffer, numFrames); }
void DF1Cascade::processFloat(float* buffer, int numFrames) { process(buffer, numFrames); }
