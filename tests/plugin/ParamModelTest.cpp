/*
 * Checks the parameter list and the texts shown for its values against tables written out here.
 * kDescriptors is compared with ParamDescTable and with what TestPlug reports for the same ids.
 * The later tests follow a value on its way to the screen: from normalised to plain, with scale
 * and shift applied to bands, and then to text. The text functions are also called directly with
 * plain values, without a plug-in. The last test gives ids outside the list and expects neutral
 * answers.
 */
#include "plugin/ParamText.h"
#include "tests/support/TestPlug.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Normalised input for a plain value on a parameter's own curve.
float N(int id, float plain) {
    return rowToNormalized(ParamDescTable[id], plain);
}

const float kNaN = std::nanf("");

// Expected contents of one ParamDescTable row. defaultValue is a plain value in the unit of the
// label, not a normalised one; steps is what getStepCount reports, 0 for a continuous parameter.
struct DescriptorRow {
    int id;
    const char* name;
    const char* label;
    float defaultValue, minValue, maxValue;
    int curve;
    int steps;
};

// The parameter list as the product documents it, with the host step count of each row.
const DescriptorRow kDescriptors[] = {
    {kBypass, "Bypass", "On/Off", 0, 0, 1, kCurveSwitch, 1},
    {kGain, "Gain", "dB", 0, -36, 36, kCurveLinear, 0},
    {kMode, "Mode", "Fast/Fixed/Linear/Analog/Min", 0, 0, 4, kCurveInteger, 5},
    {kMusicality, "Gain/Q Interaction", "dB", 0, 0, 12, kCurveCube, 0},
    {kScale, "Scale", "dB", 18, -36, 36, kCurveLinear, 0},
    {kFShift, "Shift", "%", 100, 50, 200, kCurveLog, 0},
    {kStereoMode, "StereoMode", "Stereo,Mid,Side,L,R", 0, 0, 4, kCurveInteger, 5},
    {kAutoListenMode, "AutoListen", "Off/On", 0, 0, 1, kCurveInteger, 2},
    {kHPF2Bypass, "HPF2 Bypass", "On/Off", 1, 0, 1, kCurveSwitch, 1},
    {kHPF2Frequency, "HPF2 Frequency", "Hz", 5, 5, 22000, kCurveLog, 0},
    {kHPF2Order, "HPF2 Order", "dB", 18, 6, 48, kCurveStep6, 8},
    {kHPFBypass, "HPF Bypass", "On/Off", 1, 0, 1, kCurveSwitch, 1},
    {kHPFFrequency, "HPF Frequency", "Hz", 5, 5, 22000, kCurveLog, 0},
    {kHPFResonance, "HPF Resonance", "Q", 0.707f, 0.1f, 20, kCurveLog, 0},
    {kHPFOrder, "HPF Order", "dB", 18, 6, 48, kCurveStep6, 8},
    {kBand1Bypass, "Band1 Bypass", "On/Off", 0, 0, 1, kCurveSwitch, 1},
    {kBand1Gain, "Band1 Gain", "dB", 0, -1, 1, kCurveLinear, 0},
    {kBand1Frequency, "Band1 Frequency", "Hz", 80, 10, 22000, kCurveLog, 0},
    {kBand1Q, "Band1 Q", "Q", 0.707f, 0.1f, 50, kCurveLog, 0},
    {kBand1Type, "Band1 Type", "Shelf/Bell", 0, 0, 1, kCurveInteger, 2},
    {kBand1Shift, "Band1 Shift", "%", 0, -100, 100, kCurveLinear, 0},
    {kBand2Bypass, "Band2 Bypass", "On/Off", 0, 0, 1, kCurveSwitch, 1},
    {kBand2Gain, "Band2 Gain", "dB", 0, -1, 1, kCurveLinear, 0},
    {kBand2Frequency, "Band2 Frequency", "Hz", 130, 10, 22000, kCurveLog, 0},
    {kBand2Q, "Band2 Q", "Q", 0.707f, 0.1f, 50, kCurveLog, 0},
    {kBand2Type, "Band2 Type", "Bell/Notch", 0, 0, 1, kCurveInteger, 2},
    {kBand3Bypass, "Band3 Bypass", "On/Off", 0, 0, 1, kCurveSwitch, 1},
    {kBand3Gain, "Band3 Gain", "dB", 0, -1, 1, kCurveLinear, 0},
    {kBand3Frequency, "Band3 Frequency", "Hz", 450, 10, 22000, kCurveLog, 0},
    {kBand3Q, "Band3 Q", "Q", 0.707f, 0.1f, 50, kCurveLog, 0},
    {kBand3Type, "Band3 Type", "Bell/Notch", 0, 0, 1, kCurveInteger, 2},
    {kBand4Bypass, "Band4 Bypass", "On/Off", 0, 0, 1, kCurveSwitch, 1},
    {kBand4Gain, "Band4 Gain", "dB", 0, -1, 1, kCurveLinear, 0},
    {kBand4Frequency, "Band4 Frequency", "Hz", 2000, 10, 22000, kCurveLog, 0},
    {kBand4Q, "Band4 Q", "Q", 0.707f, 0.1f, 50, kCurveLog, 0},
    {kBand4Type, "Band4 Type", "Bell/Notch", 0, 0, 1, kCurveInteger, 2},
    {kBand5Bypass, "Band5 Bypass", "On/Off", 0, 0, 1, kCurveSwitch, 1},
    {kBand5Gain, "Band5 Gain", "dB", 0, -1, 1, kCurveLinear, 0},
    {kBand5Frequency, "Band5 Frequency", "Hz", 8000, 10, 22000, kCurveLog, 0},
    {kBand5Q, "Band5 Q", "Q", 0.707f, 0.1f, 50, kCurveLog, 0},
    {kBand5Type, "Band5 Type", "Bell/Notch", 0, 0, 1, kCurveInteger, 2},
    {kBand6Bypass, "Band6 Bypass", "On/Off", 0, 0, 1, kCurveSwitch, 1},
    {kBand6Gain, "Band6 Gain", "dB", 0, -1, 1, kCurveLinear, 0},
    {kBand6Frequency, "Band6 Frequency", "Hz", 12000, 10, 22000, kCurveLog, 0},
    {kBand6Q, "Band6 Q", "Q", 0.707f, 0.1f, 50, kCurveLog, 0},
    {kBand6Type, "Band6 Type", "Shelf/Bell", 0, 0, 1, kCurveInteger, 2},
    {kBand6Shift, "Band6 Shift", "%", 0, -100, 100, kCurveLinear, 0},
    {kLPFBypass, "LPF Bypass", "On/Off", 1, 0, 1, kCurveSwitch, 1},
    {kLPFFrequency, "LPF Frequency", "Hz", 22050, 5, 22050, kCurveLog, 0},
    {kLPFResonance, "LPF Resonance", "Q", 0.707f, 0.1f, 20, kCurveLog, 0},
    {kLPFOrder, "LPF Order", "dB", 18, 6, 48, kCurveStep6, 8},
    {kABBank, "A/B", "", 0, 0, 7, kCurveInteger, 8},
    {kSolo, "Solo", "On/Off", 0, 0, 1, kCurveSwitch, 1},
};

} // namespace

TEST(ParamDescTable, EveryRowHoldsItsNameLabelRangeCurveAndStepCount) {
    // The rows below are found by id, so their order does not matter, but a parameter without a
    // row here would go unnoticed if the counts were not compared.
    ASSERT_EQ(std::size(kDescriptors), static_cast<std::size_t>(kNumParams));
    TestPlug plug;
    for (const DescriptorRow& r : kDescriptors) {
        SCOPED_TRACE(r.name);
        const ParamDesc& d = ParamDescTable[r.id];
        EXPECT_STREQ(d.name, r.name);
        EXPECT_STREQ(d.label, r.label);
        EXPECT_EQ(d.value, r.defaultValue);
        EXPECT_EQ(d.minValue, r.minValue);
        EXPECT_EQ(d.maxValue, r.maxValue);
        EXPECT_EQ(d.curve, r.curve);
        EXPECT_EQ(plug.getStepCount(r.id), r.steps);
        // The orders move in steps of 6 dB; the other parameters report 1, continuous ones too.
        EXPECT_EQ(plug.getStepSize(r.id), r.curve == kCurveStep6 ? 6 : 1);
        // The normalised default is the host's default and maps back onto the plain default;
        // 1e-4 relative covers the single-precision exp/log pair of the log curve.
        EXPECT_EQ(plug.getParameterDefault(r.id), d.normalized);
        // The margin grows with the default: about 2.2 Hz at 22050, and 1e-6 alone where the
        // default is 0.
        EXPECT_NEAR(rowToPlain(d, d.normalized), r.defaultValue,
                    1e-4f * std::fabs(r.defaultValue) + 1e-6f);
        char name[32] = "";
        char label[32] = "";
        plug.getParameterName(r.id, name);
        plug.getParameterLabel(r.id, label);
        EXPECT_STREQ(name, r.name);
        EXPECT_STREQ(label, r.label);
    }
}

TEST(ParamDescTable, DefaultOfHPF2FrequencyIsZero) {
    TestPlug plug;
    // The default of 5 Hz is the bottom of the 5 to 22000 range, and log(5 / 5) is 0, so the
    // comparison can be exact.
    EXPECT_EQ(plug.getParameterDefault(kHPF2Frequency), 0.0f);
}

// One table for conversion, step count and display text of the product's parameters: the
// normalised value is converted with kScale and kFShift as given, then shown in the format
// given.
TEST(ParamModel, ConvertsAndShowsValuesAsTheParameterTableDefines) {
    // One value with the settings it is shown under. n is normalised; plain and text are what must
    // come out after scale and shift. simple chooses the short number format, and asNote shows a
    // frequency as a note name.
    struct Case {
        int id;
        float n;
        float scaleDb, shiftPct;
        bool simple, asNote;
        float plain;
        float tolerance;
        const char* text;
    };
    // Tolerances: 0 where the arithmetic is exact (linear and list curves at these points);
    // otherwise the single-precision exp/log of the log curve, about 1e-6 relative.
    const Case cases[] = {
        {kGain, -0.2f, 18, 100, false, false, -36, 0, "-36.00 dB"}, // below 0 maps like 0
        {kGain, 1.7f, 18, 100, false, false, 36, 0, "36.00 dB"},    // above 1 maps like 1
        {kMode, 0.1999f, 18, 100, false, false, 0, 0, "0 Fast/Fixed/Linear/Analog/Min"},
        {kMode, 0.2f, 18, 100, false, false, 1, 0, "1 Fast/Fixed/Linear/Analog/Min"},
        {kMode, 0.4f, 18, 100, false, false, 2, 0, "2 Fast/Fixed/Linear/Analog/Min"},
        {kMode, 1.0f, 18, 100, false, false, 4, 0, "4 Fast/Fixed/Linear/Analog/Min"},
        {kStereoMode, 0.4f, 18, 100, false, false, 2, 0, "2 Stereo,Mid,Side,L,R"},
        {kAutoListenMode, 1.0f, 18, 100, false, false, 1, 0, "1 Off/On"},
        {kBypass, 0.999f, 18, 100, false, false, 0, 0, "Off"}, // on only at 1.0
        {kBypass, 1.0f, 18, 100, false, false, 1, 0, "On"},
        {kHPFOrder, 0.5f, 18, 100, false, false, 24, 0, "24 dB"},
        {kHPFOrder, 6.0f / 43.0f, 18, 100, false, false, 12, 0, "12 dB"},
        {kLPFOrder, 1.0f, 18, 100, true, false, 48, 0, "48 dB"},
        {kABBank, 0.0f, 18, 100, false, false, 0, 0, "0 "},
        {kABBank, 0.375f, 18, 100, false, false, 3, 0, "3 "},
        {kMusicality, 0.5f, 18, 100, false, false, 1.5f, 0, "1.50 dB"}, // cube
        {kMusicality, 0.5f, 18, 100, true, false, 1.5f, 0, "1.5 dB"},
        {kBand1Shift, 0.75f, 18, 100, false, false, 50, 0, "50 %"},
        {kFShift, N(kFShift, 100), 18, 100, false, false, 100, 1e-4f, "100 %"},
        {kBand1Frequency, 0.0f, 18, 100, false, false, 10, 0, "10 Hz"},
        {kBand1Frequency, 1.0f, 18, 100, false, false, 22000, 0.05f, "22000 Hz"},
        {kBand1Frequency, N(kBand1Frequency, 80), 18, 200, false, false, 160, 1e-3f, "160 Hz"},
        {kBand4Frequency, N(kBand4Frequency, 1500), 18, 100, true, false, 1500, 0.01f, "1.5 kHz"},
        {kBand4Frequency, N(kBand4Frequency, 1500), 18, 100, false, false, 1500, 0.01f, "1500 Hz"},
        {kBand1Frequency, N(kBand1Frequency, 440), 18, 100, false, true, 440, 1e-3f, "A4+0"},
        {kBand1Gain, 0.75f, 18, 100, false, false, 9, 0, "9.00 dB"},
        {kBand1Gain, 0.75f, 18, 100, true, false, 9, 0, "9.0 dB"},
        {kBand3Gain, 0.75f, -18, 100, true, false, -9, 0, "-9.0 dB"}, // the band curve inverts
        {kBand1Gain, 0.75f, 0, 100, false, false, 0, 0, "0.00 dB"},
        {kBand1Gain, 0.25f, 0, 100, false, false, 0, 0, "-0.00 dB"},
        {kHPFFrequency, 0.0f, 18, 100, false, false, 5, 0, "5.0 Hz"},
        {kHPFFrequency, 0.0f, 18, 100, true, false, 5, 0, "5 Hz"},
        {kHPFFrequency, N(kHPFFrequency, 2000), 18, 100, false, false, 2000, 0.01f, "2000 Hz"},
        {kHPFFrequency, N(kHPFFrequency, 2000), 18, 100, true, false, 2000, 0.01f, "2.0 kHz"},
        {kLPFFrequency, 1.0f, 18, 100, false, false, 22050, 0.05f, "22050 Hz"},
        {kHPFResonance, N(kHPFResonance, 0.707f), 18, 100, false, false, 0.707f, 1e-5f, "0.71 Q"},
        {kBand6Q, N(kBand6Q, 0.707f), 18, 100, true, false, 0.707f, 1e-5f, "0.71 Q"},
    };
    // Band gains are a share of the scale: 0.75 is 0.5 on the -1 to 1 range, so 9 dB at a scale of
    // 18 and -9 dB at -18. At a scale of 0, 0.25 becomes -0.5 * 0, a negative zero, which prints
    // as "-0.00 dB". Band frequencies are multiplied by the shift: 80 Hz at 200 % shows as 160 Hz.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ParamDescTable[c.id].name) + " at " + std::to_string(c.n));
        // A new instance for each case, so that the scale, shift and stored value of one case
        // cannot reach the next.
        TestPlug plug;
        plug.setParameter(kScale, N(kScale, c.scaleDb));
        // 200 % is the top of the shift range, so 1.0 names it exactly, without the rounding of a
        // logarithm.
        plug.setParameter(kFShift, c.shiftPct == 200 ? 1.0f : N(kFShift, c.shiftPct));
        plug.numberFormatSimple = c.simple;
        EXPECT_NEAR(plug.normalizedToPlain(c.id, c.n), c.plain, c.tolerance);
        char text[kParamTextSize] = "";
        plug.formatValue(c.id, c.n, text, c.asNote);
        EXPECT_STREQ(text, c.text);
        plug.setParameter(c.id, c.n);
        char shown[kParamTextSize] = "";
        // getDisplayText shows the stored value, hence the setParameter call before it;
        // formatValue above was given the value as an argument.
        plug.getDisplayText(c.id, shown, c.asNote);
        // Left out are the scale and shift themselves, the slot selector, whose storing can recall
        // a slot, and values outside 0..1, which are clamped when stored.
        if (c.id != kScale && c.id != kFShift && c.id != kABBank && c.n >= 0.0f && c.n <= 1.0f) {
            EXPECT_STREQ(shown, c.text); // the live value shows the same text
        }
    }
}

TEST(ParamModel, BaseTextsFollowTheUnitLabel) {
    struct Case {
        int id;
        float plain;
        const char* text;
    };
    // The change to kHz comes above 1000, not at it. Large numbers print whole, so Q shows as 0.71
    // but 1234. A switch shows Off below 1, and an empty label still leaves the blank after the
    // number, as in "7 ".
    const Case cases[] = {
        {kHPFFrequency, 500, "500 Hz"},
        {kHPFFrequency, 1000, "1000 Hz"},
        {kHPFFrequency, 2000, "2.0 kHz"},
        {kBand1Gain, 0.5f, "0.50 dB"},
        {kFShift, 100, "100 %"},
        {kHPFResonance, 0.707f, "0.71 Q"},
        {kHPFResonance, 1234, "1234 Q"},
        {kBypass, 0.4f, "Off"},
        {kBypass, 1, "On"},
        {kHPFOrder, 18, "18 dB"},
        {kABBank, 7, "7 "},
    };
    for (const Case& c : cases) {
        char text[kParamTextSize] = "";
        formatBaseText(ParamDescTable[c.id], c.plain, text);
        EXPECT_STREQ(text, c.text) << ParamDescTable[c.id].name;
    }
}

TEST(ParamModel, ExactlyOneThousandHertzStaysInHertz) {
    struct Case {
        int id;
        float plain;
        bool simple;
        const char* text;
    };
    // Above 1000 the simple format turns to kHz, so 1001 Hz is "1.0 kHz"; the full format stays in
    // Hz and drops the decimal there. At 1000 itself the full format still prints one decimal.
    const Case cases[] = {
        {kHPFFrequency, 1000, false, "1000.0 Hz"}, {kHPFFrequency, 1000, true, "1000 Hz"},
        {kBand2Frequency, 1000, true, "1000 Hz"},  {kHPFFrequency, 1001, true, "1.0 kHz"},
        {kHPFFrequency, 1001, false, "1001 Hz"},
    };
    for (const Case& c : cases) {
        char text[kParamTextSize] = "";
        // The plain value is passed directly, since a normalised one on the log curve could land
        // just beside 1000 and take the other format.
        formatProductText(c.id, ParamDescTable[c.id], c.plain, false, c.simple, text);
        EXPECT_STREQ(text, c.text);
    }
}

TEST(ParamModel, NoteNamesCountFromA440) {
    struct Case {
        float freqHz;
        const char* text;
    };
    // A note is the nearest semitone counted from A4, followed by the cents left over, cut toward
    // zero. 1000 Hz is 14.21 semitones above 440, so B5 and +21; 430 Hz is 39.8 cents below, so
    // A4-39; 20 Hz is 53.51 semitones below, nearest to 54, so D#0 and +48. 0 and NaN name no note
    // and stay in Hz.
    const Case cases[] = {{440, "A4+0"},  {261.63f, "C4+0"}, {1000, "B5+21"},
                          {430, "A4-39"}, {20, "D#0+48"},    {10, "D#-1+48"},
                          {880, "A5+0"},  {0, "0 Hz"},       {kNaN, "nan Hz"}};
    for (const Case& c : cases) {
        char text[kParamTextSize] = "";
        formatNoteText(c.freqHz, text);
        EXPECT_STREQ(text, c.text) << c.freqHz;
    }
}

TEST(ParamModel, OutOfRangeIdsChangeNothing) {
    TestPlug plug;
    // The ids just below and just above the list, and 500, which belongs to a GUI element and not
    // to a parameter.
    for (int id : {-1, static_cast<int>(kNumParams), 500}) {
        // Filled beforehand: an unknown id must leave the caller's buffer as it was, not empty it.
        char text[kParamTextSize] = "untouched";
        plug.getDisplayText(id, text, false);
        EXPECT_STREQ(text, "untouched");
        plug.formatValue(id, 0.5f, text, false);
        EXPECT_STREQ(text, "untouched");
        EXPECT_EQ(plug.getStepCount(id), 0);
        // The step size stays 1, as for a continuous parameter, while the other answers are 0.
        EXPECT_EQ(plug.getStepSize(id), 1);
        EXPECT_EQ(plug.getPlainValue(id), 0.0f);
        EXPECT_EQ(plug.getParameter(id), 0.0f);
    }
}
