#pragma once

// Colours from hue, saturation and value, for the meter's bar gradient, the LEDs' colours and
// the response graph's section colours.
//
// The hue is in degrees and is not wrapped: sextant i = floor(hue / 60) picks the formula, and
// every i outside 0..4 (5, but also 6 and above, and negative hues) takes the last one, so a
// hue of 360 gives magenta, not red. Saturation and value are 0..1.
//
// Threads: pure functions, any thread.

// The RGB word red + 256 green + 65536 blue (red in the low byte, bits 24..31 zero), each
// channel the product with 255 truncated. Channels are limited to 0..255 first, so a value or
// saturation outside 0..1 cannot carry into a neighbouring byte; an argument that is not a
// finite number gives black (0).
unsigned hsvToColour(float hue, float saturation, float value);

// The same channels as floats 0..1 (not scaled, not limited); all three 0 for an argument that
// is not a finite number.
void hsvToRgb(float& red, float& green, float& blue, float hue, float saturation, float value);
