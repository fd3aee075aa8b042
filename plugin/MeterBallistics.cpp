#include "plugin/MeterBallistics.h"

#include <cmath>
#include <cstdint>
#include <cstring>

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

namespace {

// No infinity and no NaN among the samples (NaN would give NaN on both paths; the plain one
// takes it to keep the bits of the NaN too). On the bits, so that the loop vectorises.
bool allFinite(const double* x, int numFrames) noexcept {
    constexpr std::uint64_t kExponent = 0x7ff0000000000000u;
    std::uint64_t special = 0;
    for (int i = 0; i < numFrames; ++i) {
        std::uint64_t bits;
        std::memcpy(&bits, &x[i], sizeof bits);
        special |= static_cast<std::uint64_t>((bits & kExponent) == kExponent);
    }
    return special == 0;
}

template <bool kAttackFaster>
void followBoth(double& l, double& r, const double* xL, const double* xR, int numFrames,
                double attack, double release) noexcept {
    for (int i = 0; i < numFrames; ++i) {
        l = meterStep<kAttackFaster>(l, xL[i], attack, release);
        r = meterStep<kAttackFaster>(r, xR[i], attack, release);
    }
}

} // namespace

bool meterStepApplies(double env, double attack, double release) noexcept {
    return std::isfinite(env) && !std::signbit(env) && std::isfinite(attack) && attack >= 0.0 &&
           std::isfinite(release) && release >= 0.0;
}

double updateMeterEnvelopePlain(double env, const double* x, int numFrames, double attack,
                                double release) noexcept {
    for (int i = 0; i < numFrames; ++i) env = follow(env, x[i], attack, release);
    return (env + 1.0) - 1.0;
}

void updateMeterEnvelopesPlain(double& envL, double& envR, const double* xL, const double* xR,
                               int numFrames, double attack, double release) noexcept {
    double l = envL, r = envR;
    for (int i = 0; i < numFrames; ++i) {
        l = follow(l, xL[i], attack, release);
        r = follow(r, xR[i], attack, release);
    }
    envL = (l + 1.0) - 1.0;
    envR = (r + 1.0) - 1.0;
}

double updateMeterEnvelope(double env, const double* x, int numFrames, double attack,
                           double release) noexcept {
    if (!allFinite(x, numFrames) || !meterStepApplies(env, attack, release))
        return updateMeterEnvelopePlain(env, x, numFrames, attack, release);
    if (attack >= release)
        for (int i = 0; i < numFrames; ++i) env = meterStep<true>(env, x[i], attack, release);
    else
        for (int i = 0; i < numFrames; ++i) env = meterStep<false>(env, x[i], attack, release);
    return (env + 1.0) - 1.0;
}

void updateMeterEnvelopes(double& envL, double& envR, const double* xL, const double* xR,
                          int numFrames, double attack, double release) noexcept {
    if (!allFinite(xL, numFrames) || !allFinite(xR, numFrames) ||
        !meterStepApplies(envL, attack, release) || !meterStepApplies(envR, attack, release)) {
        updateMeterEnvelopesPlain(envL, envR, xL, xR, numFrames, attack, release);
        return;
    }
    double l = envL, r = envR;
    if (attack >= release)
        followBoth<true>(l, r, xL, xR, numFrames, attack, release);
    else
        followBoth<false>(l, r, xL, xR, numFrames, attack, release);
    envL = (l + 1.0) - 1.0;
    envR = (r + 1.0) - 1.0;
}
