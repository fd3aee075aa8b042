#pragma once

// Parameter ids, GUI tags and the program count: one list each, from which both the C++
// constants and the enumeration text that the id table parses at run time are made, so the two
// can never disagree. An entry's second field is its "=N" start value, empty for "previous
// value plus one".

// clang-format off
#define SOLVANTA_PARAMETER_IDS(X) \
    X(kBypass, =0) X(kGain, ) X(kMode, ) X(kMusicality, ) X(kScale, ) X(kFShift, ) \
    X(kStereoMode, ) X(kAutoListenMode, ) \
    X(kHPF2Bypass, ) X(kHPF2Frequency, ) X(kHPF2Order, ) \
    X(kHPFBypass, ) X(kHPFFrequency, ) X(kHPFResonance, ) X(kHPFOrder, ) \
    X(kBand1Bypass, ) X(kBand1Gain, ) X(kBand1Frequency, ) X(kBand1Q, ) X(kBand1Type, ) \
    X(kBand1Shift, ) \
    X(kBand2Bypass, ) X(kBand2Gain, ) X(kBand2Frequency, ) X(kBand2Q, ) X(kBand2Type, ) \
    X(kBand3Bypass, ) X(kBand3Gain, ) X(kBand3Frequency, ) X(kBand3Q, ) X(kBand3Type, ) \
    X(kBand4Bypass, ) X(kBand4Gain, ) X(kBand4Frequency, ) X(kBand4Q, ) X(kBand4Type, ) \
    X(kBand5Bypass, ) X(kBand5Gain, ) X(kBand5Frequency, ) X(kBand5Q, ) X(kBand5Type, ) \
    X(kBand6Bypass, ) X(kBand6Gain, ) X(kBand6Frequency, ) X(kBand6Q, ) X(kBand6Type, ) \
    X(kBand6Shift, ) \
    X(kLPFBypass, ) X(kLPFFrequency, ) X(kLPFResonance, ) X(kLPFOrder, ) \
    X(kABBank, ) X(kSolo, ) X(kNumParams, )

// Pseudo-parameters that exist only between the editor's controls and its listener.
#define SOLVANTA_GUI_IDS(X) \
    X(kGUIEQGraph, =500) X(kGUIPresetMenu, ) X(kGUIProcessMode, ) X(kGUIStereoMode, ) \
    X(kGUIAnalyser, ) X(kGUIVU, ) X(kGUISetup, ) X(kGUIPageChange, ) X(kGUISelectedBand, ) \
    X(kGUISave, ) X(kGUILoad, ) X(kGUIUndo, ) X(kGUIRedo, ) X(kGUIPresetPrev, ) \
    X(kGUIPresetNext, ) X(kGUIPresetName, ) X(kGUIABMenu, ) X(kGUICopyTo, ) \
    X(kGUIMeterPrePost, ) X(kGUIFlat, ) X(kGUIPrefsChange, ) X(kGUIClip, ) X(kGUIMeterReadout, )

#define SOLVANTA_PROGRAM_IDS(X) X(kNumPrograms, =20)
// clang-format on

#define SOLVANTA_ID_ENUMERATOR(name, start) name start,

// Parameter ids 0..52 and their count.
enum ParamId : int { SOLVANTA_PARAMETER_IDS(SOLVANTA_ID_ENUMERATOR) };

// GUI tags from 500.
enum GuiTag : int { SOLVANTA_GUI_IDS(SOLVANTA_ID_ENUMERATOR) };

enum ProgramCount : int { SOLVANTA_PROGRAM_IDS(SOLVANTA_ID_ENUMERATOR) };

#undef SOLVANTA_ID_ENUMERATOR

// Compare slots A..H.
constexpr int kNumCompareSlots = 8;

// The parameter ids of each band, band 1 first (band b is filter row b of the engine).
constexpr int kNumBands = 6;
constexpr int kBandBypassParams[kNumBands] = {kBand1Bypass, kBand2Bypass, kBand3Bypass,
                                              kBand4Bypass, kBand5Bypass, kBand6Bypass};
constexpr int kBandGainParams[kNumBands] = {kBand1Gain, kBand2Gain, kBand3Gain,
                                            kBand4Gain, kBand5Gain, kBand6Gain};
constexpr int kBandFrequencyParams[kNumBands] = {kBand1Frequency, kBand2Frequency, kBand3Frequency,
                                                 kBand4Frequency, kBand5Frequency, kBand6Frequency};
constexpr int kBandQParams[kNumBands] = {kBand1Q, kBand2Q, kBand3Q, kBand4Q, kBand5Q, kBand6Q};
constexpr int kBandTypeParams[kNumBands] = {kBand1Type, kBand2Type, kBand3Type,
                                            kBand4Type, kBand5Type, kBand6Type};

// Band number 1..6 of id in one of the band tables, 0 when id is not in it.
constexpr int bandOf(const int (&table)[kNumBands], int id) {
    for (int b = 0; b < kNumBands; ++b)
        if (table[b] == id) return b + 1;
    return 0;
}

static_assert(kSolo == 52 && kNumParams == 53, "53 parameters, ids 0..52");
static_assert(kGUIMeterReadout == 522, "GUI tags 500..522");
