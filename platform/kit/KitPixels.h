#pragma once

#include <cstdint>

// Pixel arithmetic shared by the kit's drawing code.
namespace kitpixels {

// x / 255 rounded to the nearest integer, for 0 <= x <= 255 * 255 (exact there).
constexpr std::uint32_t div255(std::uint32_t x) {
    const std::uint32_t t = x + 128u;
    return (t + (t >> 8)) >> 8;
}

// One channel of `value` over `old` at opacity `alpha` (0 .. 255).
constexpr std::uint8_t blend(std::uint32_t old, std::uint32_t value, std::uint32_t alpha) {
    return static_cast<std::uint8_t>(div255(value * alpha + old * (255u - alpha)));
}

// A premultiplied source channel over the destination channel, source alpha `alpha`.
constexpr std::uint8_t over(std::uint32_t old, std::uint32_t source, std::uint32_t alpha) {
    return static_cast<std::uint8_t>(source + div255(old * (255u - alpha)));
}

} // namespace kitpixels
