/*
 * Checks how captureBackground climbs from a view through its parents to the nearest CDIB
 * background, reports the view's position there and copies the pixels behind it. Sources carry a
 * pattern computed from position and salt, so a wrong offset or a wrong source shows up as wrong
 * bytes. Targets are filled with 238 first, which lets expectCopy also prove which pixels were
 * left alone. Tree builds the nested containers for the search tests, while the clipping and
 * empty-surface tests use a bare frame with one view.
 */
#include "gui/CaptureBackground.h"
#include "gui/CDIB.h"

#include "platform/kit/CFrame.h"
#include "platform/kit/CViewContainer.h"
#include "tests/gui/SurfaceProbe.h"
#include "tests/support/TestResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

using surfaceprobe::Bytes;

namespace {

// Every pixel different: (x, y, 100 + x + y + salt, 200).
Bytes patternAt(int x, int y, int salt) {
    // Pixel (7, 3) with salt 0 is {7, 3, 110, 200}, and with salt 50 its third byte is 160. The
    // salt is what tells two surfaces apart at equal positions.
    return {x & 255, y & 255, (100 + x + y + salt) & 255, 200};
}

// The caller owns the returned reference and gives it up with forget() once a view has taken the
// surface as its background.
CDIB* patterned(int w, int h, int salt) {
    auto* s = new CDIB(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Bytes b = patternAt(x, y, salt);
            for (int c = 0; c < 4; ++c)
                s->pixels[y * s->stride + 4 * x + c] = static_cast<std::uint8_t>(b[c]);
        }
    return s;
}

// A 16 x 12 frame with a patterned CDIB background; a container A at (3, 2) without one, and
// inside it a container B at (1, 1) whose background is a plain kit bitmap; a container C at
// (5, 5) in the frame with a CDIB background of its own (salt 50).
struct Tree {
    // Declared first, so the registered picture is destroyed after the frame and the views that
    // use it.
    TestResources resources;
    CFrame frame{CRect(0, 0, 16, 12), nullptr, nullptr};
    CViewContainer* a = new CViewContainer(CRect(3, 2, 13, 10), &frame);
    CViewContainer* b = new CViewContainer(CRect(1, 1, 9, 7), &frame);
    CViewContainer* c = new CViewContainer(CRect(5, 5, 13, 11), &frame);
    // After the constructor's forget() this is a plain pointer for comparisons. The surface lives
    // as long as the frame keeps it as background.
    CDIB* frameSurface = patterned(16, 12, 0);

    Tree() {
        frame.setBackground(frameSurface);
        frameSurface->forget();
        // Puts a 4 × 4 white picture under id 810, which has to exist before the CBitmap below is
        // made from that id.
        resources.addPng(810, std::vector<std::uint8_t>(4 * 4 * 4, 255), 4, 4);
        auto* plain = new CBitmap(810);
        b->setBackground(plain);
        plain->forget();
        CDIB* cs = patterned(8, 6, 50);
        c->setBackground(cs);
        cs->forget();
        frame.addView(a);
        a->addView(b);
        frame.addView(c);
    }
    // A view at `rect` inside `parent`, attached.
    CView* add(CViewContainer* parent, const CRect& rect) {
        auto* v = new CView(rect);
        parent->addView(v);
        return v;
    }
};

// Target pixels (tx, ty) must be source pattern (left + tx, top + ty) where that lies in the
// source (w x h) and the view (vw x vh), else the target's fill (0xEE).
void expectCopy(const CDIB& target, int left, int top, int vw, int vh, int w, int h, int salt) {
    // Walks the whole target and not just the copied part, so a write outside the overlap fails as
    // well. Passing vw = vh = 0 demands that nothing was copied at all.
    for (int ty = 0; ty < target.getHeight(); ++ty)
        for (int tx = 0; tx < target.getWidth(); ++tx) {
            // Summed in 64 bits because left can be close to INT_MAX, where adding tx as an int
            // would overflow.
            const long long sx = 1LL * left + tx, sy = 1LL * top + ty;
            const bool copied = tx < vw && ty < vh && sx >= 0 && sx < w && sy >= 0 && sy < h;
            const Bytes want =
                copied ? patternAt(int(sx), int(sy), salt) : Bytes{238, 238, 238, 238};
            EXPECT_EQ(surfaceprobe::at(target, tx, ty), want) << tx << ", " << ty;
        }
}

TEST(CaptureBackground, CopiesFromTheNearestCDIBAncestorOffsetByTheContainersPassed) {
    struct Case {
        const char* name;
        int parent; // 0: container A, 1: B inside A (plain kit bitmap), 2: C (own CDIB)
        CRect view;
        int left, top; // the view's position in the source
        bool fromC;
    };
    // In the first case the view's (4, 1) plus A's (3, 2) gives (7, 3). In the second, B's (1, 1)
    // joins the sum because the search goes on past B, and that gives (6, 5). In the third the
    // search ends at C, so C's own position in the frame is not added.
    const Case cases[] = {
        {"through A to the frame", 0, CRect(4, 1, 8, 4), 7, 3, false},
        {"a plain kit bitmap is passed over", 1, CRect(2, 2, 5, 4), 2 + 1 + 3, 2 + 1 + 2, false},
        {"a container's own surface", 2, CRect(1, 1, 4, 3), 1, 1, true},
    };
    for (const Case& c : cases) {
        Tree t;
        // The order must match the numbers used in Case::parent.
        CViewContainer* parents[3] = {t.a, t.b, t.c};
        CView* v = t.add(parents[c.parent], c.view);
        ASSERT_EQ(v->getParentView(), parents[c.parent]);
        const int w = c.view.width(), h = c.view.height();
        CDIB target(w, h);
        surfaceprobe::fill(target, 238, 238, 238, 238);
        // Neither -1 is an expected result, so both offsets must really be written.
        int left = -1, top = -1;
        CDIB* want = c.fromC ? dynamic_cast<CDIB*>(t.c->getBackground()) : t.frameSurface;
        EXPECT_EQ(captureBackground(v, &target, &left, &top), want) << c.name;
        EXPECT_EQ(left, c.left) << c.name;
        EXPECT_EQ(top, c.top) << c.name;
        SCOPED_TRACE(c.name);
        // The size and salt follow the source: C's surface is 8 × 6 with salt 50, the frame's 16 ×
        // 12 with salt 0.
        expectCopy(target, c.left, c.top, w, h, c.fromC ? 8 : 16, c.fromC ? 6 : 12,
                   c.fromC ? 50 : 0);
    }
}

TEST(CaptureBackground, WithoutATargetOnlyFindsTheSourceAndTheOffsets) {
    Tree t;
    CView* v = t.add(t.a, CRect(4, 1, 8, 4));
    // Taken before the calls, to show at the end that searching leaves the source's pixels
    // unchanged.
    const auto before = surfaceprobe::copyOf(*t.frameSurface);
    int left = 0, top = 0;
    EXPECT_EQ(captureBackground(v, nullptr, &left, &top), t.frameSurface);
    EXPECT_EQ(left, 7);
    EXPECT_EQ(top, 3);
    // Both offset pointers may be null as well, and the source is still returned.
    EXPECT_EQ(captureBackground(v, nullptr, nullptr, nullptr), t.frameSurface);
    EXPECT_EQ(surfaceprobe::copyOf(*t.frameSurface), before);
}

TEST(CaptureBackground, WithoutASourceTheOffsetsAreStillStored) {
    CFrame frame(CRect(0, 0, 16, 12), nullptr, nullptr);
    auto* a = new CViewContainer(CRect(3, 2, 13, 10), &frame);
    frame.addView(a);
    auto* v = new CView(CRect(4, 1, 8, 4));
    a->addView(v);
    CDIB target(4, 3);
    surfaceprobe::fill(target, 238, 238, 238, 238);
    int left = 0, top = 0;
    // No background is set anywhere on the way up, so the result is null, yet the offsets sum to 4
    // + 3 = 7 and 1 + 2 = 3.
    EXPECT_EQ(captureBackground(v, &target, &left, &top), nullptr);
    EXPECT_EQ(left, 7);
    EXPECT_EQ(top, 3);
    expectCopy(target, 0, 0, 0, 0, 16, 12, 0); // untouched
    // A null view also returns null, and it overwrites the 7 and 3 left by the previous call with
    // zeros.
    EXPECT_EQ(captureBackground(nullptr, &target, &left, &top), nullptr);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(top, 0);
}

TEST(CaptureBackground, OnlyWhatLiesInsideBothSurfacesIsCopied) {
    struct Case {
        CRect view;
        int targetW, targetH;
    };
    // For the view at (14, 10), source columns 14 and 15 and rows 10 and 11 exist, so a 2 × 2
    // corner is copied. For the view at (-2, -1) the copy starts at target pixel (2, 1), which
    // receives source pixel (0, 0). The two extreme cases place the view at the ends of the int
    // range, where careless sums would overflow.
    const Case cases[] = {
        {CRect(14, 10, 18, 14), 4, 4}, // past the right and bottom
        {CRect(-2, -1, 2, 3), 4, 4},   // past the left and top
        {CRect(-3, 9, 20, 14), 25, 6}, // wider than the source
        {CRect(0, 0, 8, 8), 3, 2},     // target smaller than the view
        {CRect(2, 2, 6, 5), 9, 9},     // target larger than the view
        {CRect(1000, 1000, 1004, 1004), 4, 4},
        {CRect(-100000, 3, -99996, 7), 4, 4},
        {CRect(5, 5, 2, 2), 4, 4}, // negative size
        {CRect(INT_MAX - 4, INT_MAX - 4, INT_MAX, INT_MAX), 4, 4},
        {CRect(INT_MIN, INT_MIN, INT_MIN + 4, INT_MIN + 4), 4, 4},
    };
    for (const Case& c : cases) {
        CFrame frame(CRect(0, 0, 16, 12), nullptr, nullptr);
        CDIB* source = patterned(16, 12, 0);
        frame.setBackground(source);
        source->forget();
        auto* v = new CView(c.view);
        frame.addView(v);
        CDIB target(c.targetW, c.targetH);
        surfaceprobe::fill(target, 238, 238, 238, 238);
        int left = 0, top = 0;
        // The source is found and returned even when the view lies wholly outside it. An empty
        // overlap is not a failed search.
        EXPECT_EQ(captureBackground(v, &target, &left, &top), source);
        EXPECT_EQ(left, c.view.left);
        EXPECT_EQ(top, c.view.top);
        SCOPED_TRACE(testing::Message() << c.view.left << ", " << c.view.top);
        // The size is also taken in 64 bits, then clamped at zero: the view (5, 5, 2, 2) has width
        // -3, which counts as 0 and copies nothing.
        const long long vw = 1LL * c.view.right - c.view.left;
        const long long vh = 1LL * c.view.bottom - c.view.top;
        expectCopy(target, c.view.left, c.view.top, int(std::max(vw, 0LL)), int(std::max(vh, 0LL)),
                   16, 12, 0);
    }
}

TEST(CaptureBackground, SurfacesWithoutPixelsCopyNothing) {
    CFrame frame(CRect(0, 0, 16, 12), nullptr, nullptr);
    auto* empty = new CDIB(0, 0);
    frame.setBackground(empty);
    empty->forget();
    auto* v = new CView(CRect(1, 1, 5, 5));
    frame.addView(v);
    // Covers the other side too: none has a negative width, so it offers no pixels to write to.
    CDIB target(4, 4), none(-4, 4);
    surfaceprobe::fill(target, 238, 238, 238, 238);
    EXPECT_EQ(captureBackground(v, &target, nullptr, nullptr), empty) << "still a CDIB";
    expectCopy(target, 0, 0, 0, 0, 16, 12, 0);
    EXPECT_EQ(captureBackground(v, &none, nullptr, nullptr), empty);
}

} // namespace
