#include "dsp/Analog.h"

#include "dsp/FilterType.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The shelves use these decimal values, not 1/sqrt(2) and sqrt(2) to full precision: the shelf
// curves of the product are defined with them.
constexpr double kShelfHalfRoot = 0.707106781;
constexpr double kShelfRoot = 1.41421356;
// Shelf Q moves from 0.707 at 0 dB to the skewed Q itself at 16 dB: exponent |gain| / 16.
constexpr double kShelfExponentPerDb = 0.0625;

struct ShelfQs {
    double qa; // numerator
    double qb; // denominator
};

ShelfQs shelfQs(float q, float shift, float gainDb) {
    float s = shift / 100.0f;
    const double qd = q;
    if (qd < kShelfHalfRoot) s = 0.0f;
    const double e = std::fabs(static_cast<double>(gainDb)) * kShelfExponentPerDb;
    const double skew = (qd - kShelfHalfRoot) * s;
    return {kShelfHalfRoot * std::pow(kShelfRoot * (qd - skew), e),
            kShelfHalfRoot * std::pow(kShelfRoot * (qd + skew), e)};
}

void setSection(double* sec, double b2, double b1, double b0, double a2, double a1, double a0) {
    sec[0] = b2, sec[1] = b1, sec[2] = b0, sec[3] = a2, sec[4] = a1, sec[5] = a0;
}

// The normalised section (corner at 1) of one type, {b2, b1, b0, a2, a1, a0}.
void normalisedSection(double* sec, int type, double a, float q, float shift, float gainDb,
                       float interactionDb) {
    // These reciprocals are taken in float.
    const double invQ = static_cast<double>(1.0f / q);
    const bool shelf = type == kTypeLowShelf || type == kTypeHighShelf;
    if (shelf) {
        const bool cut = a < 1.0;
        if (cut) a = 1.0 / a;
        const ShelfQs sq = shelfQs(q, shift, gainDb);
        const double rootA = std::sqrt(a);
        if (type == kTypeLowShelf)
            setSection(sec, 1, rootA / sq.qa, a, 1, 1.0 / sq.qb, 1);
        else
            setSection(sec, a, rootA / sq.qa, 1, 1, 1.0 / sq.qb, 1);
        // A cut shelf is the exact inverse of the boost of the same size.
        if (cut)
            for (int i = 0; i < 3; ++i) std::swap(sec[i], sec[i + 3]);
        return;
    }
    if (type == kTypeBell || type == kTypeBandPass) {
        const float qPrime =
            static_cast<float>(interactionQ(a, q, std::pow(10.0, -interactionDb / 20.0)));
        const double qp = qPrime;
        if (type == kTypeBell)
            setSection(sec, 1, a / qp, 1, 1, 1.0 / (a * qp), 1);
        else
            setSection(sec, 0, a * a / qp, 0, 1, static_cast<double>(1.0f / qPrime), 1);
        return;
    }
    switch (type) {
    case kTypeFlat:
        setSection(sec, 0, 0, 1, 0, 0, 1);
        break;
    case kTypeHPF:
        setSection(sec, 1, 0, 0, 1, invQ, 1);
        break;
    case kTypeNotch:
        setSection(sec, 1, 0, 1, 1, invQ, 1);
        break;
    case kTypeLPF:
        setSection(sec, 0, 0, 1, 1, invQ, 1);
        break;
    case kTypeAllPass:
        setSection(sec, 1, static_cast<double>(-1.0f / q), 1, 1, invQ, 1);
        break;
    default:
        setSection(sec, 0, 0, 0, 0, 0, 0);
        break;
    }
}

// |N(j f)|^2 and |D(j f)|^2 of one analogue section, with u = -(f f) and v = f.
struct SectionPower {
    double num;
    double den;
};

SectionPower sectionPower(const double* sec, double u, double v) {
    const double nr = sec[2] + u * sec[0], ni = v * sec[1];
    const double dr = sec[5] + u * sec[3], di = v * sec[4];
    return {nr * nr + ni * ni, dr * dr + di * di};
}

// Magnitude of a digital section at the angle whose cosines and sines are given (z^-1 = c1 + j s1,
// z^-2 = c2 + j s2).
double digitalMagnitude(const double* d, double c1, double s1, double c2, double s2) {
    const double nr = d[0] + d[1] * c1 + d[2] * c2, ni = d[1] * s1 + d[2] * s2;
    const double dr = 1.0 + d[3] * c1 + d[4] * c2, di = d[3] * s1 + d[4] * s2;
    return std::sqrt((nr * nr + ni * ni) / (dr * dr + di * di));
}

// Digital polynomial {1, c1, c2} with the roots exp(root / fs) of the s-plane quadratic
// s^2 - 2 h s + q = 0 (the roots h +- sqrt(h^2 - q)). The clamps keep mapped poles inside the
// unit circle; zeros are not clamped.
void mapRoots(double h, double q, double fs, bool clamp, double* poly) {
    const double d = h * h - q;
    if (d < 0.0) {
        double r = std::exp(h / fs);
        if (clamp && r >= 1.0) r = 0.99999;
        const double theta = std::sqrt(-d) / fs;
        poly[0] = -2.0 * r * std::cos(theta);
        poly[1] = r * r;
        return;
    }
    double r1 = std::exp((h - std::sqrt(d)) / fs);
    double r2 = std::exp((h + std::sqrt(d)) / fs);
    if (clamp) {
        if (r1 <= -1.0) r1 = -0.9999;
        if (r1 >= 1.0) r1 = 0.99999;
        if (r2 <= -1.0) r2 = -0.9999;
        if (r2 >= 1.0) r2 = 0.99999;
    }
    poly[0] = -(r1 + r2);
    poly[1] = r1 * r2;
}

// The matched pole/zero section of an analogue section with b2 != 0, its DC gain set to the
// analogue one.
void matchedSection(const double* sec, double fs, double* out) {
    const double b2 = sec[0], b1 = sec[1], b0 = sec[2], a2 = sec[3], a1 = sec[4], a0 = sec[5];
    const double nb2 = b2 / a2, nb1 = b1 / a2, nb0 = b0 / a2, na1 = a1 / a2, na0 = a0 / a2;
    double zeros[2];
    double poles[2];
    mapRoots(-nb1 / (2.0 * nb2), nb0 / nb2, fs, false, zeros);
    mapRoots(-na1 / 2.0, na0, fs, true, poles);

    const double n1 = 1.0 + zeros[0] + zeros[1];
    const double d1 = 1.0 + poles[0] + poles[1];
    double w = n1 == d1 ? 1.0 : std::fabs(n1 / d1);
    if (nb0 != 0.0 && na0 != 0.0 && w != 0.0) w = (nb0 / na0) / w;
    double num[3] = {w, w * zeros[0], w * zeros[1]};

    double c = (num[0] + num[1] + num[2]) / d1;
    if (b0 != 0.0 && a0 != 0.0 && c != 0.0) c = (b0 / a0) / c;
    for (double& v : num) v *= c;
    out[0] = num[0], out[1] = num[1], out[2] = num[2], out[3] = poles[0], out[4] = poles[1];
}

} // namespace

int prototypeSections(int order) {
    return std::clamp(sectionsForOrder(order), 0, kMaxSections);
}

float analogSectionsMagnitude(const double* sections, int numSections, float f) {
    if (f == 0.0f) return 0.0f;
    const double u = static_cast<double>(-(f * f));
    const double v = f;
    double num = 1.0, den = 1.0;
    for (int k = 0; k < numSections; ++k) {
        const SectionPower p = sectionPower(sections + k * kAnalogSectionSize, u, v);
        num *= p.num;
        den *= p.den;
    }
    if (den == 0.0) return 0.0f;
    return static_cast<float>(std::sqrt(num / den));
}

void analogPrototype(double* out, int bypass, int type, float frequency, float gainDb, float q,
                     float shift, float interactionDb, int order) {
    double a = 0.0;
    if (bypass != 0) {
        type = kTypeFlat;
        a = std::pow(10.0, gainDb / 20.0);
    } else {
        const bool halfDb = type == kTypeBell || type == kTypeBandPass;
        a = std::pow(10.0, gainDb / (halfDb ? 40.0 : 20.0));
    }
    double sec[kAnalogSectionSize];
    normalisedSection(sec, type, a, q, shift, gainDb, interactionDb);

    const double w = frequency;
    const double w2 = static_cast<double>(frequency * frequency);
    sec[1] *= w, sec[4] *= w;
    sec[2] *= w2, sec[5] *= w2;

    const int numSections = prototypeSections(order);
    for (int k = 0; k < numSections; ++k)
        std::copy(sec, sec + kAnalogSectionSize, out + k * kAnalogSectionSize);

    const bool pass = type == kTypeHPF || type == kTypeLPF;
    if (!pass) return;
    const bool odd = (order & 1) != 0;
    if (odd && numSections >= 1) {
        double* last = out + (numSections - 1) * kAnalogSectionSize;
        const double hp[kAnalogSectionSize] = {1, 0, 0, 1, w, 0};
        const double lp[kAnalogSectionSize] = {0, w, 0, 1, w, 0};
        std::copy(type == kTypeHPF ? hp : lp, (type == kTypeHPF ? hp : lp) + kAnalogSectionSize,
                  last);
    }
    // The passband level is spread over the second-order sections.
    const int n = numSections - (odd ? 1 : 0);
    if (gainDb != 0.0f && n >= 1) {
        const double scale = std::pow(10.0, gainDb / (20.0 * n));
        for (int k = 0; k < n; ++k)
            for (int i = 0; i < 3; ++i) out[k * kAnalogSectionSize + i] *= scale;
    }
}

float analogMagnitude(float f, int bypass, int type, float frequency, float gainDb, float q,
                      float shift, float interactionDb, int order) {
    double sections[kMaxSections * kAnalogSectionSize];
    analogPrototype(sections, bypass, type, frequency, gainDb, q, shift, interactionDb, order);
    return analogSectionsMagnitude(sections, prototypeSections(order), f);
}

float analogSectionsPhase(const double* sections, int numSections, float f) {
    const double u = static_cast<double>(-(f * f));
    const double v = f;
    double sum = 0.0;
    for (int k = 0; k < numSections; ++k) {
        const double* sec = sections + k * kAnalogSectionSize;
        const double nr = sec[2] + u * sec[0], ni = v * sec[1];
        const double dr = sec[5] + u * sec[3], di = v * sec[4];
        // arg(N conj(D)). The true argument also when the real part is exactly 0: a low-pass at
        // its corner is at -pi/2, a high-pass at +pi/2.
        sum += std::atan2(dr * ni - di * nr, nr * dr + ni * di);
    }
    return static_cast<float>(sum);
}

float analogPhase(float f, int bypass, int type, float frequency, float gainDb, float q,
                  float shift, float interactionDb, int order) {
    double sections[kMaxSections * kAnalogSectionSize];
    analogPrototype(sections, bypass, type, frequency, gainDb, q, shift, interactionDb, order);
    return analogSectionsPhase(sections, prototypeSections(order), f);
}

double interactionQ(double gainFactor, double q, double k) {
    double a = gainFactor;
    if (a > 1.0) a = 1.0 / a;
    if (a == 1.0) return q;
    // The band-edge measure r solves r + 1/r = 2 + delta, delta = (1/A^2 - 1) / Q^2. Written
    // with expm1 and without the differences 2 - (r^2 + 1)/r and 1 - 1/g^2, which cancel to
    // nothing near 0 dB and at high Q: 2 - (r^2 + 1)/r = -(1 - r)^2 / r, and
    // 1 - 1/g^2 = -(A^(-2/k) - 1).
    const double lnA = std::log(a);
    const double delta = std::expm1(-2.0 * lnA) / (q * q);
    if (delta == 0.0) return q / std::sqrt(k); // the limit A -> 1
    const double root = std::sqrt(delta * (4.0 + delta));
    const double oneMinusR = 2.0 * delta / (root + delta);
    const double r = 2.0 / (2.0 + delta + root);
    const double gainTerm = std::expm1(-2.0 * lnA / k);
    return std::sqrt(r * gainTerm) / oneMinusR;
}

double bilinearTransform(const double* section, double* out, double sampleRateHz,
                         double designFreqHz) {
    const double k = std::tan(kPi * designFreqHz / sampleRateHz) / designFreqHz;
    const double fourPiSq = 4.0 * kPi * kPi;
    const double bq = fourPiSq * section[0], bl = 2.0 * kPi * k * section[1];
    const double bc = k * k * section[2];
    const double aq = fourPiSq * section[3], al = 2.0 * kPi * k * section[4];
    const double ac = k * k * section[5];
    const double d0 = aq + al + ac;
    out[0] = (bq + bl + bc) / d0;
    out[1] = 2.0 * (bc - bq) / d0;
    out[2] = (bq - bl + bc) / d0;
    out[3] = 2.0 * (ac - aq) / d0;
    out[4] = (aq - al + ac) / d0;
    return d0;
}

double analogToDigital(const double* section, double* out, double sampleRateHz,
                       double designFreqHz) {
    double bilinear[kDigitalSectionSize];
    bilinearTransform(section, bilinear, sampleRateHz, designFreqHz);
    // Without an s^2 term in the numerator the matched zeros have no meaning: bilinear alone.
    if (section[0] == 0.0) {
        std::copy(bilinear, bilinear + kDigitalSectionSize, out);
        return 1.0;
    }
    double matched[kDigitalSectionSize];
    matchedSection(section, sampleRateHz, matched);

    // Blend toward the bilinear section by how far the matched one misses the analogue
    // magnitude at Nyquist.
    const double c1 = std::cos(-kPi), s1 = std::sin(-kPi);
    const double c2 = std::cos(-2.0 * kPi), s2 = std::sin(-2.0 * kPi);
    const double mm = digitalMagnitude(matched, c1, s1, c2, s2);
    const double mb = digitalMagnitude(bilinear, c1, s1, c2, s2);
    const double omega = kPi * sampleRateHz;
    const SectionPower pa = sectionPower(section, -omega * omega, omega);
    const double ma = std::sqrt(pa.num / pa.den);
    double t = 1.0;
    if (mb - mm != ma - mm) {
        if (mb - mm != 0.0)
            t = std::clamp((ma - mm) / (mb - mm), 0.0, 1.0);
        else
            t = ma > mm ? 1.0 : 0.0;
    }
    for (int i = 0; i < kDigitalSectionSize; ++i)
        out[i] = matched[i] + t * (bilinear[i] - matched[i]);
    return t;
}

void designBell(double gainDb, double freqHz, double q, double sampleRateHz, double* out) {
    const double w0 = 2.0 * kPi * freqHz / sampleRateHz;
    const double t = std::tan(w0 / 2.0);
    const double g = std::pow(10.0, gainDb / 20.0);
    // The boost of the same size; the offset keeps the formulas finite at 0 dB.
    const double g1 = (g < 1.0 ? 1.0 / g : g) + 1e-10;
    const double g1Sq = g1 * g1;
    const double gbSq = std::sqrt(g1) * std::sqrt(g1); // band edges at half the peak's dB gain
    const double e = std::sqrt(1.0 / (4.0 * q * q) + 1.0) - 1.0 / (2.0 * q);
    const double tanEdge = std::tan(e * w0 / 2.0);
    const double r = tanEdge * tanEdge;
    const double bw = std::sqrt((gbSq - 1.0) / (g1Sq - gbSq)) * w0 / q;
    const double piSq = kPi * kPi;
    const double span = (piSq - w0 * w0) * (piSq - w0 * w0);
    const double gn = std::sqrt(((bw * g1) * (bw * g1) * piSq + span) / (bw * bw * piSq + span));
    const double gnSq = gn * gn;
    double w2 = t * t * std::sqrt((g1Sq - gnSq) / (g1Sq - 1.0));
    if (std::fabs(g1Sq - gnSq) <= 1e-10) w2 = t * t;
    const double dd = 2.0 * w2 * (g1Sq - gn - std::sqrt((g1Sq - 1.0) * (g1Sq - gnSq)));
    const double a =
        std::sqrt(((r - w2) * (r - w2) * gbSq - (r * gn - w2) * (r * gn - w2) + r * dd) /
                  (r * (g1Sq - gbSq)));
    const double b = std::sqrt(g1Sq * a * a - dd);
    if (g >= 1.0) {
        const double d = 1.0 + w2 + a;
        out[0] = (gn + w2 + b) / d, out[1] = -2.0 * (gn - w2) / d, out[2] = (gn + w2 - b) / d;
        out[3] = -2.0 * (1.0 - w2) / d, out[4] = (1.0 + w2 - a) / d;
    } else {
        const double n = gn + w2 + b;
        out[0] = (1.0 + w2 + a) / n, out[1] = -2.0 * (1.0 - w2) / n, out[2] = (1.0 + w2 - a) / n;
        out[3] = -2.0 * (gn - w2) / n, out[4] = (gn + w2 - b) / n;
    }
}
