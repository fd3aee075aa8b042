/*
 * Picks a text format from a row's curve, its unit label and, for product texts, the parameter id,
 * then writes it into the caller's buffer through TextWriter. formatProductText falls back to
 * formatBaseText for switches and stepped rows and hands frequencies to formatNoteText when notes
 * are wanted. The order of the tests matters, since the first match decides the format.
 */
#include "plugin/ParamText.h"

#include "plugin/NumberText.h"

#include <cmath>
#include <cstring>

namespace {

bool labelIs(const ParamDesc& row, const char* label) {
    return std::strcmp(row.label, label) == 0;
}

// "%.<decimals>f <unit>"
void writeFixed(char* text, double v, int decimals, const char* unit) {
    TextWriter(text, kParamTextSize).fixed(v, decimals).character(' ').text(unit);
}

// Whole hertz up to 1000 Hz, kilohertz with one decimal above.
void writeHzOrKHz(char* text, float p) {
    // The magnitude decides, so 1000 gives "1000 Hz" and 1500 gives "1.5 kHz".
    if (std::fabs(p) <= 1000.0f)
        writeFixed(text, p, 0, "Hz");
    else
        writeFixed(text, static_cast<double>(p) * 0.001, 1, "kHz");
}

// Any other label: two decimals below 1000, whole numbers from there.
void writeWithLabel(char* text, float p, const char* label) {
    writeFixed(text, p, std::fabs(p) < 1000.0f ? 2 : 0, label);
}

} // namespace

void formatBaseText(const ParamDesc& row, float plain, char* text) {
    if (isListCurve(row.curve)) {
        // The cast truncates toward zero, so 2.9 shows entry 2.
        TextWriter(text, kParamTextSize)
            .integer(static_cast<long>(plain))
            .character(' ')
            .text(row.label);
    } else if (row.curve == kCurveSwitch) {
        TextWriter(text, kParamTextSize).text(plain < 0.5f ? "Off" : "On");
    } else if (labelIs(row, "Hz")) {
        writeHzOrKHz(text, plain);
    } else if (labelIs(row, "dB")) {
        writeFixed(text, plain, 2, "dB");
    } else if (labelIs(row, "%")) {
        writeFixed(text, plain, 0, "%");
    } else {
        writeWithLabel(text, plain, row.label);
    }
}

void formatProductText(int id, const ParamDesc& row, float plain, bool asNote, bool simple,
                       char* text) {
    if (row.curve == kCurveSwitch || row.curve == kCurveInteger || row.curve == kCurveStep6) {
        formatBaseText(row, plain, text);
    } else if (asNote && labelIs(row, "Hz")) {
        // Tested before the band branches, so band frequencies labelled "Hz" can be shown as notes
        // too.
        formatNoteText(plain, text);
    } else if (bandOf(kBandGainParams, id)) {
        writeFixed(text, plain, simple ? 1 : 2, row.label);
    } else if (bandOf(kBandFrequencyParams, id)) {
        if (simple)
            writeHzOrKHz(text, plain);
        else
            writeFixed(text, plain, 0, "Hz");
    } else if (labelIs(row, "Hz")) {
        if (simple)
            writeHzOrKHz(text, plain);
        else
            writeFixed(text, plain, std::fabs(plain) <= 1000.0f ? 1 : 0, "Hz");
    } else if (labelIs(row, "dB")) {
        writeFixed(text, plain, simple ? 1 : 2, "dB");
    } else if (labelIs(row, "%")) {
        writeFixed(text, plain, 0, "%");
    } else {
        writeWithLabel(text, plain, row.label);
    }
}

void formatNoteText(float freqHz, char* text) {
    static const char* const kNoteNames[12] = {"C",  "C#", "D",  "D#", "E",  "F",
                                               "F#", "G",  "G#", "A",  "A#", "B"};
    // Written as a negated comparison so that NaN is caught along with zero and negative values.
    if (!(freqHz > 0.0f) || !std::isfinite(freqHz)) {
        writeFixed(text, freqHz, 0, "Hz");
        return;
    }
    // Octaves from A4: the ratio and its logarithm in single precision, the division in double.
    double v = static_cast<double>(std::log(freqHz / 440.0f)) / std::log(2.0);
    // Rounds to the nearest A: 1000 Hz lies 1.184 octaves above A4, so k is 1 and about 2.21
    // semitones remain.
    const double k = std::floor(v + 0.5);
    v = (v - k) * 12.0; // semitones from that A, in [-6, 6)
    long octave = static_cast<long>(k) + 4;
    const long semitone = static_cast<long>(std::floor(v + 0.5));
    if (semitone >= 3) ++octave; // three or more semitones above A lie in the next octave
    // Truncates toward zero: 2.21 semitones leave 21 cents above semitone 2.
    const long cents = static_cast<long>((v - static_cast<double>(semitone)) * 100.0);
    // Adding 21 keeps the index positive for semitones from -6 and maps 0 to "A" (21 % 12 = 9);
    // semitone 2 gives 11, so 1000 Hz reads "B5+21".
    TextWriter(text, kParamTextSize)
        .text(kNoteNames[(semitone + 21) % 12])
        .integer(octave)
        .signedInteger(cents);
}
