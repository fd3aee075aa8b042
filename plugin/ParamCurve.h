#pragma once

// The curves that map a host's normalised value 0..1 onto a parameter's plain range, with the
// step counts handed to the host. Arithmetic is single precision where the curve is defined in
// it, so that every list entry survives a conversion to normalised and back unchanged.
enum ParamCurve : int {
    kCurveLinear = 0,
    kCurveLog = 1,
    kCurveSquare = 2,
    kCurveCube = 3,
    kCurveInteger = 4, // list entries at k/(R + 1)
    kCurveStep6 = 5,   // list in steps of 6 (filter orders in dB per octave)
    kCurveSwitch = 6,  // on only at 1.0
    kCurveStep12 = 7,
};

// Plain value for normalised n (clamped to 0..1 first, NaN as 0); the result lies in
// minValue..maxValue. An unknown curve gives minValue when 0 is outside the range, else 0.
float mapNormalizedToPlain(float n, float minValue, float maxValue, int curve);
// Normalised value 0..1 for plain p (clamped to minValue..maxValue first, NaN as minValue).
float mapPlainToNormalized(float p, float minValue, float maxValue, int curve);
// Host step count: number of list entries for the list curves, 1 for a switch, 0 otherwise.
int curveStepCount(float minValue, float maxValue, int curve);
// 12 for kCurveStep12, 6 for kCurveStep6, else 1.
int curveStepSize(int curve);
// Curves whose values are list entries (an index, an order) rather than a continuous quantity.
bool isListCurve(int curve);
