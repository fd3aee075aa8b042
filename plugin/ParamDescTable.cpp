/*
 * Holds the range, plain default and curve of the parameters as constant rows, and completes them
 * at start-up into the table that other code reads. A row's position is its parameter id, so rows
 * must keep the order of the ids. A surplus row does not compile, but a missing one leaves zeroed
 * descriptors at the end without an error. A name or label has room for 31 characters and its
 * terminator. Rows on the log curve need a minimum above 0, since the conversion divides by it and
 * takes a logarithm.
 */
#include "plugin/ParamDesc.h"

namespace {

// Rows without the normalised default; makeTable fills it from the plain default.
constexpr ParamDesc kRows[kNumParams] = {
    {"Bypass", "On/Off", 0, 0, 1, kCurveSwitch, 0},
    {"Gain", "dB", 0, -36, 36, kCurveLinear, 0},
    {"Mode", "Fast/Fixed/Linear/Analog/Min", 0, 0, 4, kCurveInteger, 0},
    {"Gain/Q Interaction", "dB", 0, 0, 12, kCurveCube, 0},
    {"Scale", "dB", 18, -36, 36, kCurveLinear, 0},
    {"Shift", "%", 100, 50, 200, kCurveLog, 0},
    {"StereoMode", "Stereo,Mid,Side,L,R", 0, 0, 4, kCurveInteger, 0},
    {"AutoListen", "Off/On", 0, 0, 1, kCurveInteger, 0},
    {"HPF2 Bypass", "On/Off", 1, 0, 1, kCurveSwitch, 0},
    {"HPF2 Frequency", "Hz", 5, 5, 22000, kCurveLog, 0},
    {"HPF2 Order", "dB", 18, 6, 48, kCurveStep6, 0},
    {"HPF Bypass", "On/Off", 1, 0, 1, kCurveSwitch, 0},
    {"HPF Frequency", "Hz", 5, 5, 22000, kCurveLog, 0},
    {"HPF Resonance", "Q", 0.707f, 0.1f, 20, kCurveLog, 0},
    {"HPF Order", "dB", 18, 6, 48, kCurveStep6, 0},
    {"Band1 Bypass", "On/Off", 0, 0, 1, kCurveSwitch, 0},
    {"Band1 Gain", "dB", 0, -1, 1, kCurveLinear, 0},
    {"Band1 Frequency", "Hz", 80, 10, 22000, kCurveLog, 0},
    {"Band1 Q", "Q", 0.707f, 0.1f, 50, kCurveLog, 0},
    {"Band1 Type", "Shelf/Bell", 0, 0, 1, kCurveInteger, 0},
    {"Band1 Shift", "%", 0, -100, 100, kCurveLinear, 0},
    {"Band2 Bypass", "On/Off", 0, 0, 1, kCurveSwitch, 0},
    {"Band2 Gain", "dB", 0, -1, 1, kCurveLinear, 0},
    {"Band2 Frequency", "Hz", 130, 10, 22000, kCurveLog, 0},
    {"Band2 Q", "Q", 0.707f, 0.1f, 50, kCurveLog, 0},
    {"Band2 Type", "Bell/Notch", 0, 0, 1, kCurveInteger, 0},
    {"Band3 Bypass", "On/Off", 0, 0, 1, kCurveSwitch, 0},
    {"Band3 Gain", "dB", 0, -1, 1, kCurveLinear, 0},
    {"Band3 Frequency", "Hz", 450, 10, 22000, kCurveLog, 0},
    {"Band3 Q", "Q", 0.707f, 0.1f, 50, kCurveLog, 0},
    {"Band3 Type", "Bell/Notch", 0, 0, 1, kCurveInteger, 0},
    {"Band4 Bypass", "On/Off", 0, 0, 1, kCurveSwitch, 0},
    {"Band4 Gain", "dB", 0, -1, 1, kCurveLinear, 0},
    {"Band4 Frequency", "Hz", 2000, 10, 22000, kCurveLog, 0},
    {"Band4 Q", "Q", 0.707f, 0.1f, 50, kCurveLog, 0},
    {"Band4 Type", "Bell/Notch", 0, 0, 1, kCurveInteger, 0},
    {"Band5 Bypass", "On/Off", 0, 0, 1, kCurveSwitch, 0},
    {"Band5 Gain", "dB", 0, -1, 1, kCurveLinear, 0},
    {"Band5 Frequency", "Hz", 8000, 10, 22000, kCurveLog, 0},
    {"Band5 Q", "Q", 0.707f, 0.1f, 50, kCurveLog, 0},
    {"Band5 Type", "Bell/Notch", 0, 0, 1, kCurveInteger, 0},
    {"Band6 Bypass", "On/Off", 0, 0, 1, kCurveSwitch, 0},
    {"Band6 Gain", "dB", 0, -1, 1, kCurveLinear, 0},
    {"Band6 Frequency", "Hz", 12000, 10, 22000, kCurveLog, 0},
    {"Band6 Q", "Q", 0.707f, 0.1f, 50, kCurveLog, 0},
    {"Band6 Type", "Shelf/Bell", 0, 0, 1, kCurveInteger, 0},
    {"Band6 Shift", "%", 0, -100, 100, kCurveLinear, 0},
    {"LPF Bypass", "On/Off", 1, 0, 1, kCurveSwitch, 0},
    {"LPF Frequency", "Hz", 22050, 5, 22050, kCurveLog, 0},
    {"LPF Resonance", "Q", 0.707f, 0.1f, 20, kCurveLog, 0},
    {"LPF Order", "dB", 18, 6, 48, kCurveStep6, 0},
    {"A/B", "", 0, 0, 7, kCurveInteger, 0},
    {"Solo", "On/Off", 0, 0, 1, kCurveSwitch, 0},
};

// Runs at start-up rather than in the constant rows because rowToNormalized is not constexpr.
std::array<ParamDesc, kNumParams> makeTable() {
    std::array<ParamDesc, kNumParams> table{};
    for (int id = 0; id < kNumParams; ++id) {
        table[id] = kRows[id];
        // Overwrites the 0 that ends each row. Shift, 100 in 50..200 on the log curve, becomes log
        // 2 / log 4 = 0.5; an order of 18 in 6..48 becomes 12/43, about 0.279.
        table[id].normalized = rowToNormalized(kRows[id], kRows[id].value);
    }
    return table;
}

} // namespace

// Initialised dynamically, so a static object in another source file must not read it from its
// constructor: the order between files is unspecified, and the table may still be all zeros. The
// extern declaration in the header gives this const object external linkage.
const std::array<ParamDesc, kNumParams> ParamDescTable = makeTable();
