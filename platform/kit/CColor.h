#pragma once

#include <cstdint>

// A kit colour: red, green, blue and alpha bytes (alpha 255 opaque). The draw context blends
// every colour by its alpha.
//
// Threads: a value type.
struct CColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t alpha = 255;

    constexpr bool operator==(const CColor& o) const {
        return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
    }
    constexpr bool operator!=(const CColor& o) const { return !(*this == o); }
};

constexpr CColor MakeCColor(std::uint8_t red = 0, std::uint8_t green = 0, std::uint8_t blue = 0,
                            std::uint8_t alpha = 255) {
    return CColor{red, green, blue, alpha};
}

constexpr CColor kTransparentCColor = MakeCColor(255, 255, 255, 0);
constexpr CColor kBlackCColor = MakeCColor(0, 0, 0, 255);
constexpr CColor kWhiteCColor = MakeCColor(255, 255, 255, 255);
constexpr CColor kGreyCColor = MakeCColor(127, 127, 127, 255);
constexpr CColor kRedCColor = MakeCColor(255, 0, 0, 255);
constexpr CColor kGreenCColor = MakeCColor(0, 255, 0, 255);
constexpr CColor kBlueCColor = MakeCColor(0, 0, 255, 255);
constexpr CColor kYellowCColor = MakeCColor(255, 255, 0, 255);
constexpr CColor kCyanCColor = MakeCColor(0, 255, 255, 255);
constexpr CColor kMagentaCColor = MakeCColor(255, 0, 255, 255);
