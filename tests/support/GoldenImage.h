#pragma once

#include <gtest/gtest.h>

#include <cstdint>

// Compares a 32-bit surface (bytes blue, green, red, alpha, rows top-down) exactly with the
// golden image tests/golden/<name>.png. On a difference (or a missing golden) the actual image
// and a diff image (differing pixels red on a dimmed copy) are written to golden-out/ in the
// build folder, and the result says where. With SOLVANTA_UPDATE_GOLDEN=1 in the environment the
// golden is rewritten from the surface instead and the comparison passes. withAlpha false
// compares and stores only blue, green and red. On Windows tests/golden/<name>.win32.png, where
// it exists, takes the place of <name>.png (a blend the maths library rounds differently there).
::testing::AssertionResult matchesGolden(const char* name, const std::uint8_t* pixels,
                                         std::int32_t width, std::int32_t height,
                                         std::int32_t stride, bool withAlpha = false);
