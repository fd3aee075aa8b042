/*
 * Checks how a surface gets its pixels, by size or from an image resource, and what state it is
 * left in when neither yields any. Further tests draw surfaces through the kit's context into
 * plain byte buffers and compare the result, which shows that the kit reads the same memory the
 * primitives write. The two kinds differ in state: one made by size reports ownsSection 1 and
 * getNoAlpha() true, one from a resource reports 0 and false. Resource pixels are premultiplied by
 * alpha.
 */
#include "gui/CDIB.h"

#include "platform/kit/CDrawContext.h"
#include "tests/gui/SurfaceProbe.h"
#include "tests/support/TestResources.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using surfaceprobe::Bytes;

namespace {

TEST(CDIBSurface, MadeBySizeIsZeroedOpaqueAndDrawnByTheKitFromItsOwnMemory) {
    CDIB s(5, 3);
    ASSERT_NE(s.pixels, nullptr);
    EXPECT_EQ(s.getWidth(), 5);
    EXPECT_EQ(s.getHeight(), 3);
    // Five pixels of four bytes; the row carries no padding.
    EXPECT_EQ(s.stride, 20);
    EXPECT_EQ(s.ownsSection, 1);
    EXPECT_TRUE(s.getNoAlpha());
    EXPECT_EQ(s.getPixels(), s.pixels);
    EXPECT_EQ(surfaceprobe::copyOf(s), std::vector<std::uint8_t>(60, 0));
}

TEST(CDIBSurface, SizesAtOrBelowZeroOrBeyondAnySurfaceHaveNoPixels) {
    // Two negative sides multiply to a positive area, so the sign of the product cannot reject
    // them. 40000 x 1 needs little memory yet must be refused for its side alone, and 32768 x
    // 32768 x 4 is 2^32 bytes, which wraps to 0 in 32 bits.
    const int sizes[][2] = {{0, 0},
                            {0, 5},
                            {5, 0},
                            {-3, 5},
                            {5, -3},
                            {-1, -1},
                            {INT_MIN, INT_MIN},
                            {INT_MIN, 4},
                            {INT_MAX, INT_MAX},
                            {40000, 1},
                            {1, 40000},
                            {32768, 32768}};
    for (const auto& size : sizes) {
        CDIB s(size[0], size[1]);
        EXPECT_EQ(s.pixels, nullptr) << size[0] << " x " << size[1];
        EXPECT_EQ(s.getPixels(), nullptr);
        EXPECT_FALSE(s.isLoaded());
        EXPECT_EQ(s.getWidth(), 0);
        EXPECT_EQ(s.getHeight(), 0);
        EXPECT_EQ(s.stride, 0);
        EXPECT_EQ(s.ownsSection, 0);
        // Every primitive does nothing (ASan would see a write through null or past an end).
        s.splatPoint(0, 0, 255, 255, 255, 255, 255, 255);
        s.splatPointBlended(0, 0, 255, 255, 255, 255, 255, 255);
        s.blendPixel(0, 0, 255, 255, 255, 255, 255, 255);
        // The lines run from -5 to 5, so they cross the place where pixel (0, 0) would be and are
        // not rejected merely for lying elsewhere.
        s.drawThinLine(-5, -5, 5, 5);
        s.drawThickLine(-5, -5, 5, 5, 3, 255, 255, 255, 1);
        s.drawThickVerticalLine(0, -5, 5, 3, 255, 255, 255, 1);
        s.drawThickHorizontalLine(-5, 5, 0, 3, 255, 255, 255, 1);
        s.drawLine(-5, -5, 5, 5, 0xFFFFFF);
    }
}

TEST(CDIBSurface, MadeFromAResourceHoldsTheImageAsTheKitDecodesIt) {
    TestResources resources;
    // Straight (not premultiplied) blue, green, red, alpha.
    const std::vector<std::uint8_t> png = {0,      128, 255, 255, /**/ 50, 100, 200, 128,
                                           /**/ 9, 9,   9,   0,   255,     255, 255, 255,
                                           /**/ 1, 2,   3,   1,   /**/ 40, 80,  120, 192};
    resources.addPng(805, png, 3, 2);
    CDIB s(805);
    ASSERT_NE(s.pixels, nullptr);
    EXPECT_EQ(s.getWidth(), 3);
    EXPECT_EQ(s.getHeight(), 2);
    EXPECT_EQ(s.stride, 12);
    EXPECT_EQ(s.ownsSection, 0);
    EXPECT_FALSE(s.getNoAlpha());
    EXPECT_EQ(s.getPixels(), s.pixels) << "the kit must draw the surface's own copy";
    // c * a / 256 truncated: 255 becomes 254 at full alpha; alpha 0 is all zero.
    const std::vector<std::uint8_t> want = {0,      127, 254, 255, /**/ 25, 50,  100, 128,
                                            /**/ 0, 0,   0,   0,   254,     254, 254, 255,
                                            /**/ 0, 0,   0,   1,   /**/ 30, 60,  90,  192};
    EXPECT_EQ(surfaceprobe::copyOf(s), want);
    // A plain kit bitmap of the same number must hold the same 3 * 2 * 4 = 24 bytes, so the
    // premultiplied values come from the kit's decoding and not from a step that CDIB adds.
    CBitmap kit(805);
    ASSERT_NE(kit.getPixels(), nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(kit.getPixels(), kit.getPixels() + 24), want);
}

TEST(CDIBSurface, AMissingOrBrokenResourceGivesNoPixels) {
    TestResources resources;
    resources.add(806, "PNG", {0x89, 'P', 'N', 'G', 1, 2, 3});
    // 806 is registered but holds only the start of a PNG signature, 999 is not registered, and -1
    // is no usable number. The three must end in the same empty state.
    for (int number : {806, 999, -1}) {
        CDIB s(number);
        EXPECT_EQ(s.pixels, nullptr) << number;
        EXPECT_EQ(s.getWidth(), 0);
        EXPECT_EQ(s.getHeight(), 0);
        EXPECT_EQ(s.ownsSection, 0);
        s.drawThickLine(0, 0, 9, 9, 2, 255, 255, 255, 1);
        s.drawLine(0, 0, 9, 9, 0xFFFFFF);
    }
}

TEST(CDIBSurface, ReferenceCountedLikeAnyKitBitmap) {
    // Deleted once, through the kit's count (ASan reports a double free or a leak).
    auto* s = new CDIB(4, 4);
    // The count starts at 1, goes to 2 and comes back to 1. The next forget() deletes the surface,
    // so s must not be used after it.
    s->remember();
    s->forget();
    EXPECT_EQ(s->getNbReference(), 1);
    s->forget();
    // A surface without pixels is counted and deleted in the same way.
    auto* r = new CDIB(999);
    r->forget();
}

} // namespace

namespace {

TEST(CDIBSurface, TheKitDrawsASurfaceMadeBySizeAsAPlainCopyFromASourceOffset) {
    // Alpha 0 in the surface must not make it transparent: drawn as a plain copy of all bytes.
    CDIB s(4, 3);
    // The colour bytes differ from one another and stay below 48, so a shifted copy shows and none
    // can pass for the 99 that marks untouched target bytes.
    for (int i = 0; i < 4 * 3 * 4; ++i) s.pixels[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 0 : i);
    std::vector<std::uint8_t> target(6 * 5 * 4, 99);
    CDrawContext context(target.data(), 6, 5, 6 * 4);
    // The rectangle is left, top, right, bottom with the last two exclusive: 3 x 2 pixels. Target
    // pixel (2, 1) takes surface pixel (1, 1), which starts at byte 16 + 4 = 20.
    s.draw(&context, CRect(2, 1, 5, 3), CPoint(1, 1));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            for (int c = 0; c < 4; ++c) {
                const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
                const int want = inside ? s.pixels[(y - 1 + 1) * 16 + (x - 2 + 1) * 4 + c] : 99;
                EXPECT_EQ(target[static_cast<std::size_t>((y * 6 + x) * 4 + c)], want)
                    << x << ", " << y << " byte " << c;
            }
}

TEST(CDIBSurface, WhatThePrimitivesDrawIsWhatTheKitShows) {
    // Drawing into a resource surface changes what the kit draws for it: the kit holds no
    // second copy.
    TestResources resources;
    resources.addPng(807, std::vector<std::uint8_t>(2 * 2 * 4, 255), 2, 2);
    CDIB s(807);
    // The low byte of the colour is red, and the line includes its end point (1, 0): both pixels
    // of the top row change.
    s.drawLine(0, 0, 1, 0, 0x0000FF);
    std::vector<std::uint8_t> target(2 * 2 * 4, 0);
    CDrawContext context(target.data(), 2, 2, 8);
    s.draw(&context, CRect(0, 0, 2, 2));
    // The lower row shows 254 because decoding multiplied 255 by 255 / 256 and truncated; the
    // line's 255 was written afterwards and stays whole.
    EXPECT_EQ(target, (std::vector<std::uint8_t>{0, 0, 255, 255, 0, 0, 255, 255, 254, 254, 254, 255,
                                                 254, 254, 254, 255}));
}

} // namespace

namespace {

TEST(CDIBSurface, AnOpaqueResourceStaysOpaqueForTheKit) {
    TestResources resources;
    resources.addPng(808, std::vector<std::uint8_t>(3 * 2 * 4, 255), 3, 2);
    std::vector<std::uint8_t> translucent(3 * 2 * 4, 255);
    // Byte 7 is the alpha of pixel (1, 0). One translucent pixel is enough to make the image not
    // opaque.
    translucent[7] = 128;
    resources.addPng(809, translucent, 3, 2);
    CDIB opaque(808), notOpaque(809);
    EXPECT_TRUE(opaque.isOpaque());
    EXPECT_FALSE(notOpaque.isOpaque());
    // Being opaque and having no alpha are separate answers: this image has an alpha channel that
    // happens to be 255 throughout.
    EXPECT_FALSE(opaque.getNoAlpha());
}

} // namespace
