#include "gui/HsvColour.h"

#include <algorithm>
#include <cmath>

void hsvToRgb(float& red, float& green, float& blue, float hue, float saturation, float value) {
    red = green = blue = 0.0f;
    if (!std::isfinite(hue) || !std::isfinite(saturation) || !std::isfinite(value)) return;
    const float h = hue / 60.0f;
    // The sextant stays a float: a huge hue has no int.
    const float i = std::floor(h);
    const float f = h - i;
    const float p = value * (1.0f - saturation);
    const float q = value * (1.0f - f * saturation);
    const float t = value * (1.0f - (1.0f - f) * saturation);
    if (i == 0.0f) {
        red = value, green = t, blue = p;
    } else if (i == 1.0f) {
        red = q, green = value, blue = p;
    } else if (i == 2.0f) {
        red = p, green = value, blue = t;
    } else if (i == 3.0f) {
        red = p, green = q, blue = value;
    } else if (i == 4.0f) {
        red = t, green = p, blue = value;
    } else {
        red = value, green = p, blue = q;
    }
}

namespace {

unsigned channelByte(float c) {
    const float scaled = c * 255.0f;
    if (!(scaled > 0.0f)) return 0;
    return static_cast<unsigned>(std::min(scaled, 255.0f));
}

} // namespace

unsigned hsvToColour(float hue, float saturation, float value) {
    if (!std::isfinite(hue) || !std::isfinite(saturation) || !std::isfinite(value)) return 0;
    float red = value, green = value, blue = value;
    if (saturation != 0.0f) hsvToRgb(red, green, blue, hue, saturation, value);
    return channelByte(red) + channelByte(green) * 256u + channelByte(blue) * 65536u;
}
