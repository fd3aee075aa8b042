#pragma once

#include "platform/kit/PngCodec.h"

#include <gtest/gtest.h>

#include <string>

// Window captures against renders: both are images of 4-byte pixels (blue, green, red, then
// alpha or whatever byte the window system keeps there), compared on blue, green and red only.
// On a difference the actual image, the expected one and a diff (differing pixels red on a
// dimmed copy) are written to `folder` as <name>-actual.png, <name>-expected.png and
// <name>-diff.png, and the result says where.
::testing::AssertionResult sameColours(const std::string& folder, const std::string& name,
                                       const PngCodec::Image& actual,
                                       const PngCodec::Image& expected);
// Pixels that differ in blue, green or red; -1 for images of different sizes.
long long differingPixels(const PngCodec::Image& a, const PngCodec::Image& b);
// Writes the image as <folder>/<name>.png (RGB, the folder made when missing); the path, or
// empty when it could not be written.
std::string writeImage(const std::string& folder, const std::string& name,
                       const PngCodec::Image& image);
// Whether the image has at least `minimum` different colours (a blank window has one).
bool hasColours(const PngCodec::Image& image, int minimum);
