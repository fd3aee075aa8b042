#include "gui/SkinShading.h"
#include "gui/SkinNoise.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Every renderer's light: straight above, tilted towards the viewer.
SkinShading panelLight() {
    return SkinShading(0.0, 0.9, 1.0, SkinShading::kPanel);
}

} // namespace

TEST(SkinShading, LightTakesItsDepthFromTheUnitSphere) {
    const SkinShading s = panelLight();
    EXPECT_DOUBLE_EQ(s.light().x, 0.0);
    EXPECT_DOUBLE_EQ(s.light().y, 0.9);
    EXPECT_DOUBLE_EQ(s.light().z, std::sqrt(1.0 - 0.81));
    const SkinVector& h = s.half();
    EXPECT_NEAR(h.x * h.x + h.y * h.y + h.z * h.z, 1.0, 1e-15);
    // H = (0, 0.9, 1 + sqrt(0.19)) / 1.694627…
    EXPECT_NEAR(h.y, 0.5310886, 1e-7);
    EXPECT_NEAR(h.z, 0.8473163, 1e-7);
}

TEST(SkinShading, LightLongerThanOneIsNormalisedAndBadLightFacesTheViewer) {
    const SkinShading s(3.0, 4.0, 1.0, SkinShading::kPanel);
    EXPECT_DOUBLE_EQ(s.light().x, 0.6);
    EXPECT_DOUBLE_EQ(s.light().y, 0.8);
    EXPECT_GE(s.light().z, 0.0);
    EXPECT_FALSE(std::isnan(s.light().z));
    const SkinShading bad(std::nan(""), INFINITY, 1.0, SkinShading::kPanel);
    EXPECT_DOUBLE_EQ(bad.light().x, 0.0);
    EXPECT_DOUBLE_EQ(bad.light().y, 0.0);
    EXPECT_DOUBLE_EQ(bad.light().z, 1.0);
}

TEST(SkinShading, FlatNormalSeesTheLightAtSqrtPoint19) {
    const SkinShade flat = panelLight().shade(SkinVector{0.0, 0.0, 1.0});
    EXPECT_NEAR(flat.nl, 0.436, 5e-4);
    EXPECT_DOUBLE_EQ(flat.nl, std::sqrt(0.19));
    // By hand: NH = Hz = 0.8473163, D = exp(−(1 − NH²) / (0.09 NH²)) / (0.36 NH⁴) = 0.0685094,
    // G = 2·NL = 0.8717798, F = 0.3, spec = D·G·F / NL = 0.0411056.
    EXPECT_NEAR(flat.spec, 0.0411056, 1e-7);
}

TEST(SkinShading, NormalAlongTheHalfVectorGivesThePeak) {
    const SkinShading s = panelLight();
    const SkinShade peak = s.shade(s.half());
    // NH = 1: D = 1 / (4 m²) = 2.777…, G = 1, F = 0.3 + 0.7 × 0.1527^50, NV = NL = 0.8473163.
    EXPECT_NEAR(peak.spec, 1.1607204, 1e-7);
}

TEST(SkinShading, NormalAtRightAnglesToTheHalfVectorReflectsNothing) {
    // (1, 0, 0) is at right angles to H = (0, Hy, Hz): NH = 0, and NV = NL = 0 as well.
    const SkinShade edge = panelLight().shade(SkinVector{1.0, 0.0, 0.0});
    EXPECT_EQ(edge.spec, 0.0);
    EXPECT_EQ(edge.nl, 0.0);
    const SkinShading lens(0.0, 0.9, 1.00000001, SkinShading::kLens);
    const SkinShade lensEdge = lens.shade(SkinVector{-1.0, 0.0, 0.0});
    EXPECT_EQ(lensEdge.spec, 0.0);
}

TEST(SkinShading, NormalisedFallsBackToTheViewerForDegenerateVectors) {
    const SkinVector n = SkinShading::normalised(3.0, 0.0, 4.0);
    EXPECT_DOUBLE_EQ(n.x, 0.6);
    EXPECT_DOUBLE_EQ(n.z, 0.8);
    for (const SkinVector& v :
         {SkinShading::normalised(0.0, 0.0, 0.0), SkinShading::normalised(std::nan(""), 1.0, 1.0),
          SkinShading::normalised(INFINITY, 0.0, 0.0)}) {
        EXPECT_EQ(v.x, 0.0);
        EXPECT_EQ(v.y, 0.0);
        EXPECT_EQ(v.z, 1.0);
    }
}

TEST(SkinNoise, IsTheSameOnEveryRunAndStaysSmallAndCentred) {
    SkinNoise<double> a(0.1), b(0.1);
    double sum = 0.0, largest = 0.0;
    constexpr int kCount = 100000;
    for (int i = 0; i < kCount; ++i) {
        const double v = a.next();
        ASSERT_EQ(v, b.next());
        sum += v;
        largest = std::max(largest, std::fabs(v));
    }
    // A one-pole low-pass of uniform noise in ±0.5 never leaves ±0.5 and averages near 0:
    // its standard deviation is 0.066, so the mean of 100000 values lies well within 0.005.
    EXPECT_LT(largest, 0.5);
    EXPECT_GT(largest, 0.1);
    EXPECT_LT(std::fabs(sum / kCount), 0.005);
}

TEST(SkinNoise, UniformCoversZeroToOneInFifteenBitSteps) {
    SkinNoise<float> n(0.1f);
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i < 200000; ++i) {
        const float r = n.uniform();
        ASSERT_GE(r, 0.0f);
        ASSERT_LE(r, 1.0f);
        ASSERT_EQ(std::round(r * 32767.0f), r * 32767.0f);
        lo = std::min(lo, r);
        hi = std::max(hi, r);
    }
    EXPECT_LT(lo, 0.001f);
    EXPECT_GT(hi, 0.999f);
}
