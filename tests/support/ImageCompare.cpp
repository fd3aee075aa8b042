/*
 * Images are compared pixel by pixel on their first three bytes, after a check that each buffer
 * really holds the pixels its size promises. sameColours builds on differingPixels and, unless
 * that count is 0, saves the images through writeImage and puts the paths in the failure message.
 * hasColours stands apart and guards against captures that match only because they are blank.
 */
#include "tests/support/ImageCompare.h"

#include <cstring>
#include <set>
#include <sys/stat.h>
#include <vector>

#if defined(_WIN32)
#include <direct.h>
#endif

namespace {

// The result is ignored: an existing folder makes the call fail harmlessly, and a folder that is
// really missing shows when the image is written. Only the last path level is created.
void makeFolder(const std::string& folder) {
#if defined(_WIN32)
    _mkdir(folder.c_str());
#else
    mkdir(folder.c_str(), 0755);
#endif
}

bool sameAt(const PngCodec::Image& a, const PngCodec::Image& b, std::size_t pixel) {
    return std::memcmp(&a.pixels[4 * pixel], &b.pixels[4 * pixel], 3) == 0;
}

// The pixel loops index without bounds checks and rely on this: a 2 x 3 image must have exactly 24
// bytes.
bool whole(const PngCodec::Image& image) {
    return image.width > 0 && image.height > 0 &&
           image.pixels.size() == static_cast<std::size_t>(image.width) * image.height * 4;
}

} // namespace

long long differingPixels(const PngCodec::Image& a, const PngCodec::Image& b) {
    // Empty or incomplete images also give -1, so two empty captures never pass as equal.
    if (!whole(a) || !whole(b) || a.width != b.width || a.height != b.height) return -1;
    long long differing = 0;
    const std::size_t count = static_cast<std::size_t>(a.width) * a.height;
    for (std::size_t i = 0; i < count; ++i)
        if (!sameAt(a, b, i)) ++differing;
    return differing;
}

std::string writeImage(const std::string& folder, const std::string& name,
                       const PngCodec::Image& image) {
    if (!whole(image)) return "";
    makeFolder(folder);
    const std::string path = folder + "/" + name + ".png";
    return PngCodec::writeFile(path.c_str(), image.pixels.data(), image.width, image.height,
                               4 * image.width, false)
               ? path
               : "";
}

::testing::AssertionResult sameColours(const std::string& folder, const std::string& name,
                                       const PngCodec::Image& actual,
                                       const PngCodec::Image& expected) {
    const long long differing = differingPixels(actual, expected);
    if (differing == 0) return ::testing::AssertionSuccess();
    const std::string actualPath = writeImage(folder, name + "-actual", actual);
    const std::string expectedPath = writeImage(folder, name + "-expected", expected);
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    if (differing < 0) {
        failure << name << ": the capture is " << actual.width << " x " << actual.height
                << ", the render " << expected.width << " x " << expected.height;
    } else {
        // Starts as a copy, so the size and each pixel's fourth byte carry over.
        PngCodec::Image diff = actual;
        const std::size_t count = static_cast<std::size_t>(actual.width) * actual.height;
        for (std::size_t i = 0; i < count; ++i) {
            std::uint8_t* d = &diff.pixels[4 * i];
            const bool same = sameAt(actual, expected, i);
            // The average of the three colours at a quarter of its brightness: 200, 100 and 60
            // give 360 / 12 = 30, and white gives 63. It is computed before the bytes are
            // overwritten below.
            const auto grey = static_cast<std::uint8_t>((d[0] + d[1] + d[2]) / 12);
            d[0] = same ? grey : 0;
            d[1] = same ? grey : 0;
            d[2] = same ? grey : 255;
        }
        failure << name << ": " << differing << " pixels differ; diff "
                << writeImage(folder, name + "-diff", diff);
    }
    return failure << "; actual " << actualPath << ", expected " << expectedPath;
}

bool hasColours(const PngCodec::Image& image, int minimum) {
    if (!whole(image)) return false;
    std::set<std::uint32_t> colours;
    const std::size_t count = static_cast<std::size_t>(image.width) * image.height;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = &image.pixels[4 * i];
        // Packs the three colour bytes into one 24-bit key, so the fourth byte cannot make equal
        // colours look different.
        colours.insert(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                       static_cast<std::uint32_t>(p[2]) << 16);
        // Stops at the first pixel that reaches the minimum, which keeps the set small for
        // colourful images.
        if (static_cast<int>(colours.size()) >= minimum) return true;
    }
    return false;
}
