#include "SectionRunner.h"

#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sectionrunner {
namespace {

// The float path's offsets (see DF1Cascade): one pulls decaying state to exactly zero, the other
// keeps the float samples handed on out of the subnormals.
constexpr double kStateOffset = 1e-30;
constexpr double kOutputOffset = 1e-15;
// Half an ulp of a float of magnitude >= 3.4e-8 exceeds 1e-15, and half an ulp of a double of
// magnitude >= 9e-15 exceeds 1e-30; 1e-7 leaves a margin over both.
constexpr double kOffsetsVanishAbove = 1e-7;

// W lanes of doubles, with the few operations a section needs.
template <int W>
struct Vec;

template <>
struct Vec<1> {
    double v;
    static Vec load(const double* p) { return {*p}; }
    static Vec splat(double x) { return {x}; }
    void store(double* p) const { *p = v; }
    friend Vec operator+(Vec a, Vec b) { return {a.v + b.v}; }
    friend Vec operator-(Vec a, Vec b) { return {a.v - b.v}; }
    friend Vec operator*(Vec a, Vec b) { return {a.v * b.v}; }
    Vec toFloatAndBack() const { return {static_cast<double>(static_cast<float>(v))}; }
    bool allAtLeast(double m) const { return v >= m || v <= -m; }
    template <class Sample>
    static Vec read(Sample* const* buffers, int j) {
        return {static_cast<double>(buffers[0][j])};
    }
    template <class Sample>
    void write(Sample* const* buffers, int j) const {
        buffers[0][j] = static_cast<Sample>(v);
    }
};

#if defined(__SSE2__)
template <>
struct Vec<2> {
    __m128d v;
    static Vec load(const double* p) { return {_mm_load_pd(p)}; }
    static Vec splat(double x) { return {_mm_set1_pd(x)}; }
    void store(double* p) const { _mm_store_pd(p, v); }
    friend Vec operator+(Vec a, Vec b) { return {_mm_add_pd(a.v, b.v)}; }
    friend Vec operator-(Vec a, Vec b) { return {_mm_sub_pd(a.v, b.v)}; }
    friend Vec operator*(Vec a, Vec b) { return {_mm_mul_pd(a.v, b.v)}; }
    Vec toFloatAndBack() const { return {_mm_cvtps_pd(_mm_cvtpd_ps(v))}; }
    bool allAtLeast(double m) const {
        const __m128d magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), v);
        return _mm_movemask_pd(_mm_cmpge_pd(magnitude, _mm_set1_pd(m))) == 3;
    }
    template <class Sample>
    static Vec read(Sample* const* buffers, int j) {
        return {_mm_set_pd(static_cast<double>(buffers[1][j]), static_cast<double>(buffers[0][j]))};
    }
    template <class Sample>
    void write(Sample* const* buffers, int j) const {
        alignas(16) double out[2];
        _mm_store_pd(out, v);
        buffers[0][j] = static_cast<Sample>(out[0]);
        buffers[1][j] = static_cast<Sample>(out[1]);
    }
};
#else
template <>
struct Vec<2> {
    double v[2];
    static Vec load(const double* p) { return {{p[0], p[1]}}; }
    static Vec splat(double x) { return {{x, x}}; }
    void store(double* p) const { p[0] = v[0], p[1] = v[1]; }
    friend Vec operator+(Vec a, Vec b) { return {{a.v[0] + b.v[0], a.v[1] + b.v[1]}}; }
    friend Vec operator-(Vec a, Vec b) { return {{a.v[0] - b.v[0], a.v[1] - b.v[1]}}; }
    friend Vec operator*(Vec a, Vec b) { return {{a.v[0] * b.v[0], a.v[1] * b.v[1]}}; }
    Vec toFloatAndBack() const {
        return {{static_cast<double>(static_cast<float>(v[0])),
                 static_cast<double>(static_cast<float>(v[1]))}};
    }
    bool allAtLeast(double m) const {
        return (v[0] >= m || v[0] <= -m) && (v[1] >= m || v[1] <= -m);
    }
    template <class Sample>
    static Vec read(Sample* const* buffers, int j) {
        return {{static_cast<double>(buffers[0][j]), static_cast<double>(buffers[1][j])}};
    }
    template <class Sample>
    void write(Sample* const* buffers, int j) const {
        buffers[0][j] = static_cast<Sample>(v[0]);
        buffers[1][j] = static_cast<Sample>(v[1]);
    }
};
#endif

// One sample j of one section: input x, returns what the section hands on.
template <int W, bool kIsFloat>
inline Vec<W> step(Lane<W>& s, Vec<W> x, int j) {
    using V = Vec<W>;
    if (j <= s.rampAtStart) {
        const V left = V::splat(static_cast<double>(s.rampAtStart - j));
        for (int i = 0; i < 5; ++i)
            (V::load(s.target[i]) - left * V::load(s.delta[i])).store(s.current[i]);
    }
    const int older = j & 1, newer = older ^ 1;
    const V x1 = V::load(s.x[newer]), x2 = V::load(s.x[older]);
    const V y1 = V::load(s.y[newer]), y2 = V::load(s.y[older]);
    V y = V::load(s.current[0]) * x + V::load(s.current[1]) * x1 + V::load(s.current[2]) * x2 -
          V::load(s.current[3]) * y1 - V::load(s.current[4]) * y2;
    x.store(s.x[older]);
    if constexpr (kIsFloat) {
        // For |y| >= kOffsetsVanishAbove both offsets are far below half an ulp (of y in double,
        // of float(y) in float): they change nothing and are skipped, with the same bits.
        if (y.allAtLeast(kOffsetsVanishAbove)) {
            y.store(s.y[older]);
            return y.toFloatAndBack();
        }
        y = (y + V::splat(kStateOffset)) - V::splat(kStateOffset);
        y.store(s.y[older]);
        V o = y.toFloatAndBack();
        o = (o + V::splat(kOutputOffset)).toFloatAndBack();
        return (o - V::splat(kOutputOffset)).toFloatAndBack();
    } else {
        y.store(s.y[older]);
        return y;
    }
}

// A skewed schedule: in round t section l works on sample t - l, taking the sample that section
// l - 1 produced in round t - 1. The sections of one round are independent, so the processor
// overlaps them instead of waiting for each sample to pass through the whole chain.
template <int W, class Sample>
void runImpl(Lane<W>* lanes, int count, Sample* const* buffers, int numFrames) {
    using V = Vec<W>;
    constexpr bool kIsFloat = std::is_same_v<Sample, float>;
    constexpr int kMaxCount = 64;
    if (count <= 0 || count > kMaxCount || numFrames <= 0) return;
    V pending[kMaxCount + 1];
    const int rounds = numFrames + count - 1;
    for (int t = 0; t < rounds; ++t) {
        if (t < numFrames) pending[0] = V::template read<Sample>(buffers, t);
        // Last section first, so each takes its input before the one before it replaces it.
        const int first = t - numFrames + 1 > 0 ? t - numFrames + 1 : 0;
        const int last = t < count - 1 ? t : count - 1;
        for (int l = last; l >= first; --l)
            pending[l + 1] = step<W, kIsFloat>(lanes[l], pending[l], t - l);
        if (t >= count - 1) pending[count].template write<Sample>(buffers, t - count + 1);
    }
}

} // namespace

template <int W>
void run(Lane<W>* lanes, int count, float* const* buffers, int numFrames) {
    runImpl<W, float>(lanes, count, buffers, numFrames);
}
template <int W>
void run(Lane<W>* lanes, int count, double* const* buffers, int numFrames) {
    runImpl<W, double>(lanes, count, buffers, numFrames);
}

template void run<1>(Lane<1>*, int, float* const*, int);
template void run<1>(Lane<1>*, int, double* const*, int);
template void run<2>(Lane<2>*, int, float* const*, int);
template void run<2>(Lane<2>*, int, double* const*, int);

} // namespace sectionrunner
