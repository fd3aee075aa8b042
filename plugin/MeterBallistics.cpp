#include "MeterBallistics.h"

#include <cmath>

namespace {

struct Ballistics {
    double attackBase, attackTimeS, releaseBase, releaseTimeS;
};

// Per type: the part of a step still to go (base) after the time, for the attack and the release.
constexpr Ballistics kBallistics[4] = {
    {0.0, 0.0, 0.1, 0.3},
    {0.2, 0.005, 0.1, 1.5},
    {0.1, 0.3, 0.9, 0.3},
    {0.2, 0.01, 0.0631, 2.8},
};

// Without a branch (the direction of a noisy signal is unpredictable): the rise and the fall are
// split exactly, one of them 0, so this is env + d * (d > 0 ? attack : release) to the bit.
inline double follow(double env, double x, double attack, double release) noexcept {
    const double d = std::fabs(x) - env;
    const double rise = d > 0.0 ? d : 0.0;
    const double fall = d - rise;
    return env + (rise * attack + fall * release);
}

} // namespace

double meterCoefficient(int meterType, bool attack, double sampleRateHz) {
    const Ballistics& row = kBallistics[meterType & 3];
    if (attack && (meterType & 3) == 0) return 1.0;
    const double base = attack ? row.attackBase : row.releaseBase;
    const double timeS = attack ? row.attackTimeS : row.releaseTimeS;
    if (!(sampleRateHz > 0.0)) return 1.0;
    return 1.0 - std::pow(base, 1.0 / (sampleRateHz * timeS));
}

double updateMeterEnvelope(double env, const double* x, int numFrames, double attack,
                           double release) noexcept {
    for (int i = 0; i < numFrames; ++i) env = follow(env, x[i], attack, release);
    return (env + 1.0) - 1.0;
}

void updateMeterEnvelopes(double& envL, double& envR, const double* xL, const double* xR,
                          int numFrames, double attack, double release) noexcept {
    double l = envL, r = envR;
    for (int i = 0; i < numFrames; ++i) {
        l = follow(l, xL[i], attack, release);
        r = follow(r, xR[i], attack, release);
    }
    envL = (l + 1.0) - 1.0;
    envR = (r + 1.0) - 1.0;
}
