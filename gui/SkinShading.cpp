#include "gui/SkinShading.h"

#include <algorithm>
#include <cmath>

namespace {

double finiteOrZero(double v) {
    return std::isfinite(v) ? v : 0.0;
}

// Stand-in for a factor that is exactly zero where it divides.
constexpr double kTiny = 1e-7;

} // namespace

SkinShading::SkinShading(double lightX, double lightY, double unit, SkinMaterial material)
    : mat(material) {
    double lx = finiteOrZero(lightX);
    double ly = finiteOrZero(lightY);
    const double length = std::sqrt(lx * lx + ly * ly);
    if (length > 1.0) {
        lx /= length;
        ly /= length;
    }
    // Rounding can leave x² + y² a hair above the unit after normalising; the light then lies
    // in the screen plane rather than becoming NaN.
    const double lz = std::sqrt(std::max(unit - lx * lx - ly * ly, 0.0));
    lightDir = SkinVector{lx, ly, lz};
    halfDir = normalised(lx, ly, lz + 1.0);
}

SkinShade SkinShading::shade(const SkinVector& n) const {
    const SkinVector& l = lightDir;
    const SkinVector& h = halfDir;
    const double nl = n.x * l.x + n.y * l.y + n.z * l.z;
    const double nh = std::max(n.x * h.x + n.y * h.y + n.z * h.z, 0.0);
    const double nv = std::max(n.z, 0.0);
    const double vh = std::max(h.z, 0.0);

    const double m2 = mat.roughness2;
    const double nh2 = nh * nh;
    // A normal at right angles to the half vector reflects nothing towards the viewer: D is 0
    // there, not the 0/0 of the exponent's argument.
    double d = 0.0;
    if (nh2 * m2 > 0.0) {
        const double q = nh2 * nh2 > 0.0 ? nh2 * nh2 : kTiny;
        d = std::exp(-(1.0 - nh2) / (nh2 * m2)) / (4.0 * m2 * q);
    }
    double g = 1.0;
    if (vh > 0.0) g = std::min({1.0, 2.0 * nh * nv / vh, 2.0 * nh * nl / vh});
    const double f = mat.fresnel1 * std::pow(1.0 - nv, 50.0) + mat.fresnel0;
    const double nvSafe = nv == 0.0 ? kTiny : nv;
    const double nlSafe = nl == 0.0 ? kTiny : nl;
    SkinShade out;
    out.nl = nl;
    out.spec = d * g * f / (nvSafe * nlSafe);
    return out;
}

SkinVector SkinShading::normalised(double x, double y, double z) {
    const double length = std::sqrt(x * x + y * y + z * z);
    if (!(length > 0.0) || !std::isfinite(length)) return SkinVector{0.0, 0.0, 1.0};
    return SkinVector{x / length, y / length, z / length};
}
