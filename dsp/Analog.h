#pragma once

// The analogue (s-domain) reference of every filter, and the mappings from it to digital
// biquads. Pure functions: they read their arguments and write only the output they are given.
// Any thread may call them; they allocate nothing.
//
// Analogue section: {b2, b1, b0, a2, a1, a0}, H(s) = (b2 s^2 + b1 s + b0) / (a2 s^2 + a1 s + a0).
// Digital section:  {b0, b1, b2, a1, a2},
//                   H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
// The prototype is built around `frequency` in whatever angular unit the caller chooses and must
// be evaluated in that same unit.

// Writes (order + 1) / 2 analogue sections into out (6 doubles each, at most 4 sections).
void analogPrototype(double* out, int bypass, int type, float frequency, float gainDb, float q,
                     float shift, float interactionDb, int order);

// The number of sections analogPrototype writes for an order: (order + 1) / 2, limited to 0..4,
// so that orders outside 1..8 never write past the four sections callers hold.
int prototypeSections(int order);

// |H(j f)| of the whole prototype; 0 at exactly f = 0 and where a denominator vanishes.
float analogMagnitude(float f, int bypass, int type, float frequency, float gainDb, float q,
                      float shift, float interactionDb, int order);

// |H(j f)| of numSections analogue sections (f in the sections' own unit); 0 at exactly f = 0
// and where a denominator vanishes. The designer's fitting targets use it too.
float analogSectionsMagnitude(const double* sections, int numSections, float f);

// arg H(j f) of numSections analogue sections, radians: the plain sum of the sections' phases,
// each the true argument (atan2), also where its real part is exactly 0.
float analogSectionsPhase(const double* sections, int numSections, float f);

// arg H(j f) of the whole prototype in radians (analogSectionsPhase of its sections).
float analogPhase(float f, int bypass, int type, float frequency, float gainDb, float q,
                  float shift, float interactionDb, int order);

// The Q a bell of gain factor A^(1/k) needs for the same band-edge measure as a bell of gain
// factor A with quality q. Computed in a well-conditioned form: finite for every gain, Q and
// interaction the product uses, down to gains of a fraction of a millidecibel.
double interactionQ(double gainFactor, double q, double k);

// Matched pole/zero mapping of one analogue section (in rad/s) blended toward the bilinear
// transform prewarped at designFreqHz. Returns the blend factor t in 0..1.
double analogToDigital(const double* section, double* out, double sampleRateHz,
                       double designFreqHz);

// Bilinear transform of one analogue section (in rad/s) prewarped at designFreqHz; returns the
// normaliser D0.
double bilinearTransform(const double* section, double* out, double sampleRateHz,
                         double designFreqHz);

// Digital peaking section whose gain at Nyquist is that of the analogue bell (Orfanidis).
void designBell(double gainDb, double freqHz, double q, double sampleRateHz, double* out);
