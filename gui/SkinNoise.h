#pragma once

#include <cstdint>

// The low-passed grain that the plinth and the groove add to their shading: one running value,
// carried from pixel to pixel along each row and on into the next. Its generator is local and
// seeded the same way for every render, so a surface comes out the same on every run and every
// platform (the runtime's rand() differs between C libraries and is shared process-wide).
//
// Real is double for the plinth and float for the groove, which is computed in single precision.
//
// Threads: any; one instance per render call.
template <class Real> class SkinNoise {
public:
    // Every render starts from this state.
    static constexpr std::uint32_t kSeed = 1u;

    explicit SkinNoise(Real coefficient) : k(coefficient) {}

    // A uniform number in [0, 1]: a 15-bit integer divided by 32767.
    Real uniform() {
        // The classic 32-bit linear congruential step; its high bits are the usable ones.
        state = state * 214013u + 2531011u;
        return static_cast<Real>((state >> 16) & 0x7FFFu) / static_cast<Real>(32767);
    }

    // The next pixel's value: a one-pole low-pass of centred uniform noise.
    Real next() {
        const Real r = uniform();
        value = (r - static_cast<Real>(0.5)) * k + value * (static_cast<Real>(1) - k);
        return value;
    }

private:
    std::uint32_t state = kSeed;
    Real k;
    Real value = 0;
};
