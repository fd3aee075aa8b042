/*
 * Checks a rendered surface against a stored PNG, or stores it as the new one when the environment
 * asks for that. matchesGolden finds the golden's path, reads it and counts the differing pixels;
 * only when that fails does it write the actual and the diff image and build a message naming the
 * cause. Surface rows are reached through the caller's stride, while the golden and the diff image
 * are packed at 4 * width bytes a row.
 */
#include "tests/support/GoldenImage.h"

#include "platform/kit/PngCodec.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#if defined(_WIN32)
#include <direct.h>
#endif

namespace {

// The Windows build's maths library rounds some results differently from glibc's (log, exp),
// which can move a blended pixel by one step: where it does, tests/golden/<name>.win32.png is
// that build's own golden, compared as exactly.
std::string goldenPath(const char* name) {
    const std::string base = std::string(SOLVANTA_SOURCE_DIR) + "/tests/golden/" + name;
#if defined(_WIN32)
    struct stat info {};
    // Looked up on each call, also when updating: an existing .win32.png is the one rewritten,
    // otherwise the shared .png is.
    if (stat((base + ".win32.png").c_str(), &info) == 0) return base + ".win32.png";
#endif
    return base + ".png";
}

std::string outputPath(const char* name, const char* suffix) {
    const std::string folder = SOLVANTA_GOLDEN_OUT_DIR;
#if defined(_WIN32)
    // The result is not looked at, because the folder usually exists from an earlier failure.
    _mkdir(folder.c_str());
#else
    mkdir(folder.c_str(), 0755);
#endif
    return folder + "/" + name + suffix + ".png";
}

bool updating() {
    const char* flag = std::getenv("SOLVANTA_UPDATE_GOLDEN");
    // Only the exact text 1 switches updating on; unset, empty or 0 all compare.
    return flag && std::strcmp(flag, "1") == 0;
}

// Differing pixels in red, the rest a dimmed grey copy of the actual image.
std::vector<std::uint8_t> diffImage(const std::uint8_t* pixels, std::int32_t width,
                                    std::int32_t height, std::int32_t stride,
                                    const PngCodec::Image& golden, int channels) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 4);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint8_t* a = pixels + static_cast<std::ptrdiff_t>(y) * stride + 4 * x;
            std::uint8_t* d = out.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            // When the sizes differ no pixel has a partner, so all of them turn red; the test also
            // keeps the index below inside the golden.
            bool same = golden.width == width && golden.height == height;
            if (same) {
                const std::uint8_t* g =
                    golden.pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
                same = std::memcmp(a, g, static_cast<std::size_t>(channels)) == 0;
            }
            // Dividing the sum of three channels by 12 gives a quarter of their mean: white is 765
            // / 12 = 63, dark enough for the red to stand out.
            const auto grey = static_cast<std::uint8_t>((a[0] + a[1] + a[2]) / 12);
            d[0] = same ? grey : 0;
            d[1] = same ? grey : 0;
            // Red is the third byte, as the surface stores blue first.
            d[2] = same ? grey : 255;
            d[3] = 255;
        }
    return out;
}

} // namespace

::testing::AssertionResult matchesGolden(const char* name, const std::uint8_t* pixels,
                                         std::int32_t width, std::int32_t height,
                                         std::int32_t stride, bool withAlpha) {
    if (!pixels || width <= 0 || height <= 0)
        return ::testing::AssertionFailure() << "no pixels to compare for " << name;
    const std::string golden = goldenPath(name);
    if (updating()) {
        if (!PngCodec::writeFile(golden.c_str(), pixels, width, height, stride, withAlpha))
            return ::testing::AssertionFailure() << "cannot write " << golden;
        return ::testing::AssertionSuccess() << "rewrote " << golden;
    }
    PngCodec::Image expected;
    const bool loaded = PngCodec::readFile(golden.c_str(), expected);
    // Alpha is the fourth byte, so comparing three leaves it out.
    const int channels = withAlpha ? 4 : 3;
    // Stays -1 when no comparison took place, because the golden is missing or has another size; 0
    // and above is a real count.
    std::int64_t differing = -1;
    if (loaded && expected.width == width && expected.height == height) {
        differing = 0;
        for (std::int32_t y = 0; y < height; ++y)
            for (std::int32_t x = 0; x < width; ++x)
                if (std::memcmp(pixels + static_cast<std::ptrdiff_t>(y) * stride + 4 * x,
                                expected.pixels.data() +
                                    (static_cast<std::size_t>(y) * width + x) * 4,
                                static_cast<std::size_t>(channels)) != 0)
                    ++differing;
        // A single differing pixel is enough to fail; there is no tolerance.
        if (differing == 0) return ::testing::AssertionSuccess();
    }
    const std::string actual = outputPath(name, "-actual");
    const std::string diff = outputPath(name, "-diff");
    PngCodec::writeFile(actual.c_str(), pixels, width, height, stride, withAlpha);
    const std::vector<std::uint8_t> diffPixels =
        diffImage(pixels, width, height, stride, expected, channels);
    PngCodec::writeFile(diff.c_str(), diffPixels.data(), width, height, 4 * width, false);
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    // The missing file is asked about first, because differing is -1 for a wrong size too.
    if (!loaded)
        failure << "no golden image " << golden << " (SOLVANTA_UPDATE_GOLDEN=1 writes it)";
    else if (differing < 0)
        failure << "golden " << golden << " is " << expected.width << " x " << expected.height
                << ", the image " << width << " x " << height;
    else
        failure << differing << " pixels differ from " << golden;
    return failure << "; actual " << actual << ", diff " << diff;
}
