/*
 * Builds reproducible test input and measures results, with each function standing alone and
 * keeping no state between calls. Both generators compute in double and convert to Sample at the
 * end, so float and double signals made with equal arguments differ by rounding alone.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

// Test signals with fixed seeds, so every run sees the same samples.
namespace testsignals {

template <class Sample>
std::vector<Sample> noise(int numFrames, uint32_t seed, double amplitude = 0.5) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> dist(-amplitude, amplitude);
    std::vector<Sample> out(static_cast<size_t>(numFrames));
    for (auto& s : out) s = static_cast<Sample>(dist(rng));
    return out;
}

template <class Sample>
std::vector<Sample> sine(int numFrames, double freqHz, double sampleRateHz,
                         double amplitude = 1.0) {
    constexpr double kTwoPi = 6.283185307179586476925;
    std::vector<Sample> out(static_cast<size_t>(numFrames));
    // The phase comes from the index rather than a running sum, so rounding does not build up.
    // With 12000 Hz at 48000 Hz, sample 1 is sin(pi/2), the full amplitude.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<Sample>(amplitude *
                                     std::sin(kTwoPi * freqHz * static_cast<double>(i) / sampleRateHz));
    return out;
}

// Largest |a[i]| over [begin, end).
template <class Sample>
double peak(const std::vector<Sample>& a, size_t begin, size_t end) {
    // An empty range, or one starting past the vector's end, gives 0.
    double m = 0.0;
    for (size_t i = begin; i < end && i < a.size(); ++i)
        m = std::fmax(m, std::fabs(static_cast<double>(a[i])));
    return m;
}

} // namespace testsignals
