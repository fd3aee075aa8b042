/*
 * Checks how bitmaps get their pixels, how they are drawn into a memory surface, and how the PNG
 * codec carries them. Pixels are four bytes in the order blue, green, red, alpha, and a bitmap
 * loaded from a resource holds colours already multiplied by alpha. The drawing tests fill a
 * target buffer, wrap it in a CDrawContext and compare the whole buffer afterwards, so a stray
 * write outside the expected area fails as well. The clipping test gets its expected buffer from a
 * slow per-pixel model, while the others use values worked out by hand.
 */
#include "tests/platform/kit/KitTestViews.h"

#include "platform/kit/CBitmap.h"
#include "platform/kit/CDrawContext.h"
#include "platform/kit/PngCodec.h"
#include "tests/support/TestResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace {

struct Rgba {
    std::uint8_t r, g, b, a;
};

TEST(CBitmap, PngResourcesArePremultipliedAsCTimesAOver256Truncated) {
    // (input red, green, blue, alpha) -> (expected red, green, blue, alpha)
    const Rgba in[] = {{255, 255, 255, 255}, {0, 0, 0, 255},  {200, 100, 50, 128},
                       {255, 0, 128, 1},     {9, 9, 9, 0},    {128, 64, 32, 255},
                       {255, 255, 255, 254}, {1, 255, 2, 128}};
    // Each colour is c * a / 256 rounded down, and alpha is kept: 200 at alpha 128 gives 100, and
    // 1 at alpha 128 gives 0. Dividing by 256 means that even full alpha darkens slightly: 255 *
    // 255 / 256 gives 254, and 128 gives 127.
    const Rgba out[] = {{254, 254, 254, 255}, {0, 0, 0, 255},  {100, 50, 25, 128},
                        {0, 0, 0, 1},         {0, 0, 0, 0},    {127, 63, 31, 255},
                        {253, 253, 253, 254}, {0, 127, 1, 128}};
    const int count = static_cast<int>(std::size(in));
    std::vector<std::uint8_t> pixels;
    // The table lists red first but memory holds blue first, so the bytes are swapped here and
    // swapped back when the result is read below.
    for (const Rgba& p : in) pixels.insert(pixels.end(), {p.b, p.g, p.r, p.a});
    TestResources resources;
    resources.addPng(700, pixels, count, 1);
    CBitmap bitmap(700);
    ASSERT_TRUE(bitmap.isLoaded());
    ASSERT_EQ(bitmap.getWidth(), count);
    ASSERT_EQ(bitmap.getHeight(), 1);
    EXPECT_EQ(bitmap.getStride(), 4 * count);
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* p = bitmap.getPixels() + 4 * i;
        EXPECT_EQ((std::vector<int>{p[2], p[1], p[0], p[3]}),
                  (std::vector<int>{out[i].r, out[i].g, out[i].b, out[i].a}))
            << "pixel " << i;
    }
}

TEST(CBitmap, MissingOrBrokenResourcesHaveNoPixels) {
    TestResources resources;
    resources.add(701, "PNG", {0x89, 'P', 'N', 'G', 1, 2, 3});
    resources.addPng(702, surface(2, 2, 1, 2, 3, 255), 2, 2);
    resources.add("named", "PNG", {});
    // Four ways to fail: a number not registered here, data that breaks off after the start of a
    // PNG signature, an entry with no bytes, and an unknown name.
    const CResourceDescription missing[] = {CResourceDescription(700), CResourceDescription(701),
                                            CResourceDescription("named"),
                                            CResourceDescription("none")};
    std::vector<std::uint8_t> target = surface(4, 4, 9, 9, 9, 9);
    const std::vector<std::uint8_t> before = target;
    CDrawContext context(target.data(), 4, 4, 16);
    for (const CResourceDescription& description : missing) {
        CBitmap bitmap(description);
        EXPECT_FALSE(bitmap.isLoaded());
        EXPECT_EQ(bitmap.getWidth(), 0);
        EXPECT_EQ(bitmap.getHeight(), 0);
        EXPECT_EQ(bitmap.getPixels(), nullptr);
        // Drawing a bitmap without pixels must be harmless; the target is compared with its
        // earlier copy after the loop.
        bitmap.draw(&context, CRect(0, 0, 4, 4));
    }
    EXPECT_EQ(target, before);
    // A valid resource registered beside the broken ones still loads, so the failures above are
    // not caused by the lookup as a whole.
    CBitmap present(702);
    EXPECT_TRUE(present.isLoaded());
}

// What a draw must leave in a target: every target pixel inside the destination (moved by the
// context offset), inside the clip and inside the source, gets the source pixel over it.
std::vector<std::uint8_t> expectedDraw(std::vector<std::uint8_t> target, int tw, int th,
                                       const std::vector<std::uint8_t>& source, int sw, int sh,
                                       const CRect& dest, const CPoint& offset,
                                       const CPoint& contextOffset, const CRect& clip) {
    for (std::int64_t y = 0; y < th; ++y)
        for (std::int64_t x = 0; x < tw; ++x) {
            // The edges are widened before the offset is added, because the cases go up to INT_MAX
            // and INT_MIN, where an int sum would overflow.
            const std::int64_t dl = std::int64_t{dest.left} + contextOffset.x;
            const std::int64_t dt = std::int64_t{dest.top} + contextOffset.y;
            const std::int64_t dr = std::int64_t{dest.right} + contextOffset.x;
            const std::int64_t db = std::int64_t{dest.bottom} + contextOffset.y;
            if (x < dl || x >= dr || y < dt || y >= db) continue;
            // The clip is compared with target coordinates directly; unlike the destination, it is
            // not moved by the context offset.
            if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) continue;
            // The offset names the source pixel that lands on the destination's top left corner.
            // With left 0 and offset -2, target x 0 and 1 map to -2 and -1 and are skipped, and x
            // 2 gets source column 0.
            const std::int64_t sx = x - dl + offset.x, sy = y - dt + offset.y;
            if (sx < 0 || sy < 0 || sx >= sw || sy >= sh) continue;
            const std::uint8_t* s = &source[static_cast<std::size_t>((sy * sw + sx) * 4)];
            std::uint8_t* d = &target[static_cast<std::size_t>((y * tw + x) * 4)];
            // The source is premultiplied, so only the target is scaled, with 127 added to round
            // to nearest. A target of 200 under alpha 128 keeps (200 * 127 + 127) / 255 = 100. The
            // sum fits a byte as long as no source colour exceeds its alpha.
            for (int c = 0; c < 4; ++c)
                d[c] = static_cast<std::uint8_t>(s[c] + (d[c] * (255 - s[3]) + 127) / 255);
        }
    return target;
}

// One draw: dest and clip are left, top, right, bottom; offset is the start within the source, and
// contextOffset moves dest on the target.
struct DrawCase {
    CRect dest;
    CPoint offset;
    CPoint contextOffset;
    CRect clip;
};

TEST(CBitmap, DrawClipsSourceAndDestinationForEveryOffsetAndSize) {
    const int sw = 4, sh = 3, tw = 6, th = 5;
    std::vector<std::uint8_t> source;
    for (int i = 0; i < sw * sh; ++i) {
        const auto a = static_cast<std::uint8_t>(i % 3 == 0 ? 128 : 255);
        // Colours are capped at alpha to stay valid premultiplied values. Pixel 4 has alpha 255
        // and gets 80 and 175; pixel 9 has alpha 128, so 180 is cut to 128 and the second colour
        // becomes 0.
        const auto v = static_cast<std::uint8_t>(std::min(20 * i, static_cast<int>(a)));
        source.insert(source.end(), {v, static_cast<std::uint8_t>(a - v), 7, a});
    }
    const CRect all(0, 0, tw, th);
    // The rows with INT_MIN and INT_MAX check that clipping survives sizes and sums that do not
    // fit an int. With left and offset both INT_MIN the two cancel, so target x 0 still maps to
    // source column 0 and the image is drawn; with only x cancelling, the source row is far out of
    // range and nothing is.
    const DrawCase cases[] = {
        {{0, 0, 4, 3}, {0, 0}, {0, 0}, all},
        {{1, 1, 6, 5}, {0, 0}, {0, 0}, all},          // larger than the source
        {{0, 0, 6, 5}, {-2, -1}, {0, 0}, all},        // offset before the source
        {{0, 0, 6, 5}, {3, 2}, {0, 0}, all},          // offset into its last pixel
        {{0, 0, 6, 5}, {4, 0}, {0, 0}, all},          // offset past the right end
        {{0, 0, 6, 5}, {0, 3}, {0, 0}, all},          // past the bottom
        {{0, 0, 6, 5}, {-4, -3}, {0, 0}, all},        // its corner at the target's far corner
        {{0, 0, 6, 5}, {-6, -5}, {0, 0}, all},        // wholly before it
        {{-3, -2, 3, 2}, {0, 0}, {0, 0}, all},        // destination before the target
        {{4, 3, 10, 9}, {0, 0}, {0, 0}, all},         // and past its end
        {{0, 0, 4, 3}, {0, 0}, {-2, 3}, all},         // moved by the context's offset
        {{0, 0, 4, 3}, {0, 0}, {0, 0}, {1, 1, 3, 2}}, // clipped
        {{4, 3, 0, 0}, {0, 0}, {0, 0}, all},          // negative size
        {{2, 2, 2, 5}, {0, 0}, {0, 0}, all},          // empty
        {{0, 0, 6, 5}, {INT_MAX, INT_MAX}, {0, 0}, all},
        {{0, 0, 6, 5}, {INT_MIN, INT_MIN}, {0, 0}, all},
        {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MIN, 0}, {0, 0}, all},
        {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MIN, INT_MIN}, {0, 0}, all}, // source at 0, 0
        {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MAX, INT_MAX}, {INT_MAX, INT_MIN}, all},
        {{INT_MAX - 1, 0, INT_MAX, 5}, {0, 0}, {0, 0}, all},
    };
    PixelBitmap bitmap(source, sw, sh);
    // Counts the cases that change the target, so that agreement between the model and the bitmap
    // cannot come from both drawing nothing.
    int drawnSomewhere = 0;
    for (const DrawCase& c : cases) {
        std::vector<std::uint8_t> target = surface(tw, th, 200, 100, 50, 255);
        const std::vector<std::uint8_t> expected =
            expectedDraw(target, tw, th, source, sw, sh, c.dest, c.offset, c.contextOffset, c.clip);
        CDrawContext context(target.data(), tw, th, 4 * tw);
        context.setOffset(c.contextOffset);
        context.setClipRect(c.clip);
        bitmap.draw(&context, c.dest, c.offset);
        EXPECT_EQ(target, expected)
            << "dest " << c.dest.left << "," << c.dest.top << "," << c.dest.right << ","
            << c.dest.bottom << " offset " << c.offset.x << "," << c.offset.y;
        drawnSomewhere += target != surface(tw, th, 200, 100, 50, 255);
    }
    EXPECT_EQ(drawnSomewhere, 10); // the cases whose source reaches the target at all
}

TEST(CBitmap, PremultipliedSourceOverAndThePlainCopyOfASurfaceWithoutAlpha) {
    // Half-transparent blue (premultiplied 64 at alpha 128) over white, and a transparent pixel.
    PixelBitmap bitmap({64, 0, 0, 128, 0, 0, 0, 0}, 2, 1);
    std::vector<std::uint8_t> target = surface(2, 1, 255, 255, 255, 255);
    CDrawContext context(target.data(), 2, 1, 8);
    bitmap.draw(&context, CRect(0, 0, 2, 1));
    // White keeps (255 * 127 + 127) / 255 = 127 under alpha 128, so blue becomes 64 + 127 = 191
    // and alpha 128 + 127 = 255. The transparent pixel leaves white as it was.
    EXPECT_EQ(target, (std::vector<std::uint8_t>{191, 127, 127, 255, 255, 255, 255, 255}));
    // Without alpha the source bytes replace the target outright, alpha included, so even the
    // transparent pixel overwrites the white.
    bitmap.setNoAlpha(true);
    bitmap.draw(&context, CRect(0, 0, 2, 1));
    EXPECT_EQ(target, (std::vector<std::uint8_t>{64, 0, 0, 128, 0, 0, 0, 0}));
}

TEST(CBitmap, AHandleOfSizeZeroOrLessLeavesNoPixels) {
    // A derived type is used to call setPixelHandle with chosen sizes.
    struct Sized : CBitmap {
        Sized(CCoord w, CCoord h) : CBitmap(w, h) {}
        void take(std::uint8_t* memory, CCoord w, CCoord h) { setPixelHandle(memory, w, h); }
    };
    std::uint8_t memory[16] = {};
    // Each pair has just one bad dimension, so width and height are both checked on their own, for
    // zero and for negative values.
    const CCoord sizes[][2] = {{0, 4}, {4, 0}, {-1, 4}, {4, -7}};
    for (const auto& s : sizes) {
        Sized bitmap(s[0], s[1]);
        EXPECT_TRUE(bitmap.getNoAlpha());
        bitmap.take(memory, s[0], s[1]);
        EXPECT_FALSE(bitmap.isLoaded());
        EXPECT_EQ(bitmap.getWidth(), 0);
        EXPECT_EQ(bitmap.getHeight(), 0);
    }
    // The same call with a valid size is accepted; 2 x 2 pixels of four bytes use exactly the 16
    // bytes of memory.
    Sized bitmap(2, 2);
    bitmap.take(memory, 2, 2);
    EXPECT_TRUE(bitmap.isLoaded());
    EXPECT_EQ(bitmap.getWidth(), 2);
}

TEST(CBitmap, AHandedOverOpaqueCopyStillDrawsAsACopy) {
    // A derived bitmap that takes over a copy of its decoded image, as a resource surface does.
    struct Copying : CBitmap {
        explicit Copying(int number) : CBitmap(CResourceDescription(number)) {
            // Opacity is read before the handover and passed on with the new memory, so the bitmap
            // keeps what was learned from the decoded image.
            const bool wasOpaque = isOpaque();
            copy.assign(getPixels(), getPixels() + getStride() * getHeight());
            setPixelHandle(copy.data(), getWidth(), getHeight(), wasOpaque);
        }
        // getPixels() points into this vector after the handover, so it must not be resized or
        // reallocated while the bitmap is in use.
        std::vector<std::uint8_t> copy;
    };
    TestResources resources;
    resources.addPng(720, surface(2, 1, 10, 20, 30, 255), 2, 1);
    resources.addPng(721, surface(2, 1, 10, 20, 30, 200), 2, 1);
    Copying opaque(720), translucent(721);
    EXPECT_TRUE(opaque.isOpaque());
    EXPECT_FALSE(translucent.isOpaque());
    EXPECT_EQ(opaque.getPixels(), opaque.copy.data());
    std::vector<std::uint8_t> target = surface(2, 1, 255, 255, 255, 255);
    CDrawContext context(target.data(), 2, 1, 8);
    translucent.draw(&context, CRect(0, 0, 2, 1));
    // Premultiplied 10 * 200 / 256 = 7 plus white at 55 / 255: 7 + 55 = 62.
    EXPECT_EQ(target[0], 62);
    opaque.draw(&context, CRect(0, 0, 2, 1));
    // Premultiplying at alpha 255 turns 10, 20, 30 into 9, 19, 29, and nothing remains of the
    // colours the translucent draw left there.
    EXPECT_EQ(target, (std::vector<std::uint8_t>{9, 19, 29, 255, 9, 19, 29, 255}));
}

TEST(PngCodec, EncodesAndDecodesBothLayouts) {
    // Some colours are larger than their alpha would allow if premultiplied. They must come back
    // unchanged, which shows that the codec itself does no premultiplying.
    const std::vector<std::uint8_t> pixels = {1, 2, 3, 4, 250, 251, 252, 253,
                                              0, 0, 0, 0, 9,   8,   7,   255};
    for (const bool withAlpha : {true, false}) {
        std::vector<std::uint8_t> png;
        ASSERT_TRUE(PngCodec::encode(pixels.data(), 2, 2, 8, withAlpha, png));
        PngCodec::Image image;
        ASSERT_TRUE(PngCodec::decode(png.data(), png.size(), image));
        ASSERT_EQ(image.width, 2);
        ASSERT_EQ(image.height, 2);
        // Without alpha, the colours still come back exactly and every fourth byte reads 255.
        for (std::size_t i = 0; i < pixels.size(); ++i)
            EXPECT_EQ(image.pixels[i], i % 4 == 3 && !withAlpha ? 255 : pixels[i]) << i;
    }
    std::vector<std::uint8_t> png;
    // Zero width, a null source, bytes that are not a PNG and an absent file are all reported
    // through the return value.
    EXPECT_FALSE(PngCodec::encode(pixels.data(), 0, 2, 8, true, png));
    EXPECT_FALSE(PngCodec::encode(nullptr, 2, 2, 8, true, png));
    PngCodec::Image image;
    EXPECT_FALSE(PngCodec::decode(pixels.data(), pixels.size(), image));
    EXPECT_FALSE(PngCodec::readFile("/nonexistent/file.png", image));
}

} // namespace
