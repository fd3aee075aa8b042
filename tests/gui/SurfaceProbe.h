#pragma once

#include "gui/CDIB.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Small helpers for the pixel tests: fill a surface, read a pixel's four bytes, compare whole
// surfaces and name the pixels that differ.
namespace surfaceprobe {

using Bytes = std::array<int, 4>; // blue, green, red, alpha

inline void fill(CDIB& s, int blue, int green, int red, int alpha) {
    for (int y = 0; y < s.getHeight(); ++y)
        for (int x = 0; x < s.getWidth(); ++x) {
            std::uint8_t* p = s.pixels + y * s.stride + 4 * x;
            p[0] = static_cast<std::uint8_t>(blue);
            p[1] = static_cast<std::uint8_t>(green);
            p[2] = static_cast<std::uint8_t>(red);
            p[3] = static_cast<std::uint8_t>(alpha);
        }
}

inline Bytes at(const CDIB& s, int x, int y) {
    const std::uint8_t* p = s.pixels + y * s.stride + 4 * x;
    return {p[0], p[1], p[2], p[3]};
}

inline std::vector<std::uint8_t> copyOf(const CDIB& s) {
    if (!s.pixels) return {};
    const std::size_t n =
        static_cast<std::size_t>(s.stride) * static_cast<std::size_t>(s.getHeight());
    return std::vector<std::uint8_t>(s.pixels, s.pixels + n);
}

// "(x, y) b g r a -> b g r a" for every pixel that differs between the two snapshots, at most
// `limit` of them; empty when they are equal.
inline std::string differences(const std::vector<std::uint8_t>& a,
                               const std::vector<std::uint8_t>& b, int width, int limit = 8) {
    std::string out;
    if (a.size() != b.size()) return "sizes differ";
    int shown = 0;
    for (std::size_t i = 0; i + 3 < a.size(); i += 4) {
        if (std::memcmp(&a[i], &b[i], 4) == 0) continue;
        if (shown++ == limit) return out + " ...";
        const std::size_t px = i / 4;
        out += "(" + std::to_string(px % static_cast<std::size_t>(width)) + ", " +
               std::to_string(px / static_cast<std::size_t>(width)) + ")";
        for (int c = 0; c < 4; ++c) out += " " + std::to_string(a[i + c]);
        out += " ->";
        for (int c = 0; c < 4; ++c) out += " " + std::to_string(b[i + c]);
        out += "; ";
    }
    return out;
}

} // namespace surfaceprobe
