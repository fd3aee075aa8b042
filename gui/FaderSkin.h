#pragma once

class CDIB;

// What the two faders share: the groove rendered into a background, the plinth handle, and the
// clamp of the value they draw.
//
// Threads: the UI thread only.
namespace FaderSkin {

// Renders a w x h groove and copies it, opaque and clipped, into `into` at (x, y). Nothing for
// a size <= 0.
void placeGroove(CDIB& into, int x, int y, int w, int h);

// The handle's face: the plinth's with the pages' bevel, dome and light.
void renderHandle(CDIB* handle);

// The value drawn: limited to 0..1, NaN as 0.
float drawnValue(float value);

} // namespace FaderSkin
