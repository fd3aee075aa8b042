#pragma once

#include "tools/art/ArtCanvas.h"

#include <functional>
#include <vector>

// The control bitmaps: top-bar buttons and menus, the page indicator, lamp toggles, band buttons,
// preset buttons, slider handles and the knob strip. Frame 0 of a two-frame button is off (or
// released), frame 1 on (or pressed). Single-threaded.
namespace art {

Image topButton(int w, const char* text, Rgb onColour, bool kick);
Image clipLight();
// One 25-px row per entry; the second column of width w shows the open menu.
Image menuSprite(int w, const std::vector<const char*>& entries);
Image copyToMenu(int w);
Image pageIndicator();
Image bypassButton();
Image lampToggle();
// Nine 58-px columns of four 30-px rows: bypassed, active, and both with the alternate type.
Image bandButtons();
using IconPainter = std::function<void(Image&, double, double, Rgb)>;
Image iconButton(int w, int h, const IconPainter& icon);
void iconSave(Image& im, double cx, double cy, Rgb c);
void iconLoad(Image& im, double cx, double cy, Rgb c);
void iconTurn(Image& im, double cx, double cy, Rgb c, bool clockwise);
void iconStep(Image& im, double cx, double cy, Rgb c, int dir);
Image presetBox();
Image handle(int w, int h, bool vertical);
// 360 frames of 30 x 30, frame a turned a degrees clockwise from the top.
Image knobStrip();

} // namespace art
