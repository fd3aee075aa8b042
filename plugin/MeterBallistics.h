#pragma once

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
