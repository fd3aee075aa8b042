#pragma once

#include <cmath>

// Envelope followers of the level meters, with the ballistics of the "Meter Type" preference:
// 0 Digital, 1 PPM, 2 VU, 3 BBC. An envelope that follows a step has, after the type's time,
// the type's base of the step still to go.
//
// Threads: pure functions; the audio path runs updateMeterEnvelope on its own state.

// Per-sample coefficient 1 - base^(1 / (sampleRate * time)) of the attack or the release of a
// meter type. The row is picked by the type's two low bits; the Digital attack is instant (1).
double meterCoefficient(int meterType, bool attack, double sampleRateHz);

// Follows |x| over numFrames samples: env += d * (d > 0 ? attack : release), d = |x| - env. The
// result is flushed through (env + 1) - 1, which takes anything below about 1e-16 to 0 and keeps
// denormals out of the state.
double updateMeterEnvelope(double env, const double* x, int numFrames, double attack,
                           double release) noexcept;
// The same for two channels at once: their envelopes are independent chains, so one loop over
// both runs them side by side instead of one after the other.
void updateMeterEnvelopes(double& envL, double& envR, const double* xL, const double* xR,
                          int numFrames, double attack, double release) noexcept;

// The same step by step as the formula reads, the reference of the two above (which take a
// shorter path to the same bits, and this one for blocks it does not cover).
double updateMeterEnvelopePlain(double env, const double* x, int numFrames, double attack,
                                double release) noexcept;
void updateMeterEnvelopesPlain(double& envL, double& envR, const double* xL, const double* xR,
                               int numFrames, double attack, double release) noexcept;

// The followers' step for a finite |x|: of d * attack and d * release the step takes the one
// d's sign asks for, and with attack >= release that is always the larger (for d <= 0 the
// smaller coefficient gives the larger product), so a max picks it without a branch or a
// comparison on the recursion. Against the formula this is the same to the bit: there the other
// product is an exact +0 added to the chosen one, and the envelope is never -0. Only d = +inf
// differs (the formula gives inf - inf = NaN), so a block with an infinity or a NaN takes the
// plain formula. For passes that run the envelopes among other work.
template <bool kAttackFaster>
inline double meterStep(double env, double x, double attack, double release) noexcept {
    const double d = std::fabs(x) - env;
    const double up = d * attack, down = d * release;
    return env + (kAttackFaster ? (up < down ? down : up) : (down < up ? down : up));
}
// Where meterStep equals the formula: a finite, non-negative envelope (never -0) and finite,
// non-negative coefficients (and finite samples).
bool meterStepApplies(double env, double attack, double release) noexcept;
