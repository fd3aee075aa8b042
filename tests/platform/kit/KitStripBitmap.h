#pragma once

#include "tests/platform/kit/KitTestViews.h"

// A strip of `count` images of w x h pixels stacked top to bottom, image i filled with blue byte
// 10 * (i + 1), drawn as a plain copy: the blue byte of a drawn pixel names the image shown.
class StripBitmap : public PixelBitmap {
public:
    StripBitmap(int count, int w, int h) : PixelBitmap(bytes(count, w, h), w, h * count) {
        setNoAlpha(true);
    }
    static std::vector<std::uint8_t> bytes(int count, int w, int h) {
        std::vector<std::uint8_t> all;
        for (int i = 0; i < count; ++i) {
            const auto image = surface(w, h, static_cast<std::uint8_t>(10 * (i + 1)), 0, 0, 255);
            all.insert(all.end(), image.begin(), image.end());
        }
        return all;
    }
};
