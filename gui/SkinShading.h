#pragma once

// The light, the specular kernel and the normals that the shading renderers share. A renderer
// builds one SkinShading per call for its light and material and asks it, pixel by pixel, for the
// diffuse term N·L and the specular term of a unit normal.
//
// Threads: any; an instance is immutable after construction.

struct SkinVector {
    double x = 0.0, y = 0.0, z = 0.0;
};

struct SkinMaterial {
    double roughness2; // m²
    double fresnel0;   // f0: the part of the reflection that does not depend on the angle
    double fresnel1;   // f1: the part that grows towards grazing angles
};

struct SkinShade {
    double nl = 0.0;   // N·L, not clamped: the renderers clamp where they need to
    double spec = 0.0; // specular term
};

class SkinShading {
public:
    // The painted panels, the sphere and its pointer: a fairly tight highlight.
    static constexpr SkinMaterial kPanel{0.09, 0.3, 0.7};
    // The LED's bezel and lens: a broader, glassier highlight.
    static constexpr SkinMaterial kLens{0.16, 0.4, 0.6};

    // lightX and lightY are the light's screen-plane direction (y up); a length above 1 is
    // normalised, and the light's depth is sqrt(unit − x² − y²). A non-finite component counts
    // as 0, so bad input gives a light from the front instead of a surface of NaNs.
    SkinShading(double lightX, double lightY, double unit, SkinMaterial material);

    const SkinVector& light() const { return lightDir; }
    const SkinVector& half() const { return halfDir; }

    SkinShade shade(const SkinVector& unitNormal) const;

    // (x, y, z) divided by its length; (0, 0, 1) for a zero or non-finite vector.
    static SkinVector normalised(double x, double y, double z);

private:
    SkinVector lightDir;
    SkinVector halfDir;
    SkinMaterial mat;
};
