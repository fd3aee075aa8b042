#pragma once

#include "plugin/ParamDesc.h"

// Display texts of parameter values. Every writer takes a buffer of at least kParamTextSize
// bytes; texts are cut off to fit and always terminated, and never depend on the locale.
constexpr int kParamTextSize = 64;

// The plug-in base's text of plain value p on a row: list entries as "<entry> <label>", a
// switch as "Off"/"On", otherwise by the unit label ("Hz" switching to "kHz" above 1000, "dB"
// with two decimals, "%" whole).
void formatBaseText(const ParamDesc& row, float plain, char* text);

// The product's text of parameter id with plain value p (already scaled by kScale and
// kFShift): band gains and frequencies have their own formats, "Number format" Simple shortens
// the decimals, asNote shows a frequency as a note name. Switch, integer-list and
// order rows keep the base text.
void formatProductText(int id, const ParamDesc& row, float plain, bool asNote, bool simple,
                       char* text);

// A frequency as the nearest note with the cents to it, A4 = 440 Hz ("A4+0", "B5+21",
// "D#-1+48"). A frequency that is not positive and finite is shown in Hz instead.
void formatNoteText(float freqHz, char* text);
