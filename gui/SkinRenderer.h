#pragma once

class CDIB;

// The procedurally drawn views' artwork: five renderers that fill a whole surface from a height
// field, a fixed light and a physically based specular term. The header and plinth pages and
// the fader handles are rendered once when built, the LED and the fader grooves when attached,
// the sphere knob on every draw. A surface without pixels is left alone.
//
// Light directions are screen-plane (x, y) with y pointing up; every caller uses (0, 0.9).
// Colour words are RGB words: red in the low byte.
//
// Threads: the UI thread (each call touches only the surfaces it is given).
namespace SkinRenderer {

// A grey title band: flat in its middle third, rounding off towards the top and bottom edges.
void renderHeader(CDIB* surface);

// A blue-grey face with a bevel of width 1/(edge + 1) of each half-size, domed by tilt (dished
// when inverted), with a fine grain.
void renderPlinth(CDIB* surface, int invert, float edge, float tilt, float lightX, float lightY);

// A round LED: bezel, the lens's shadow and a glass lens, over the w × h block of background at
// (backgroundX, backgroundY). lit colours the lens. Without a background the LED sits on black.
void renderLED(CDIB* surface, int lit, CDIB* background, int backgroundX, int backgroundY,
               unsigned colour);

// A ball knob with its shadow and a pointer for value (0 lower left, 0.5 up, 1 lower right).
void renderSphere(CDIB* surface, float value, CDIB* background, int backgroundX, int backgroundY,
                  double lightX, double lightY);

// A fader's slot: walls rising over the outer 1/ramp of each half-size, a bright rim of weight
// rimWeight and sharpness rimExponent on the lit walls, wall shading of weight wallWeight over
// base, and grain of weight noiseWeight low-passed by noiseCoefficient; flatness shapes the wall.
void renderGroove(CDIB* surface, float ramp, float base, float wallWeight, float rimWeight,
                  float rimExponent, float noiseWeight, float noiseCoefficient, float flatness);

} // namespace SkinRenderer
