#pragma once

#include "tools/art/ArtCanvas.h"

// The page backgrounds (full page, graph page, knob page), the band sheets unlit and lit, the
// preferences page and the product picture. Single-threaded.
namespace art {

// Page 0 (knobs true) or page 1 (text-only sheets) onto a 760-wide image of the page's height.
void pageFull(Image& im, bool knobs);
// Page 2: band buttons and knob sheets, sliders in the preset column.
void pageKnobs(Image& im);
// Nine 58-px sheet columns at (x, y); lit tints each with its section's colour.
void sheets(Image& im, int x, int y, int w, int h, bool lit);
Image productPicture();
Image preferencesPage();

} // namespace art
