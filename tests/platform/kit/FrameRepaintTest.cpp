/*
 * Checks what a CFrame draws into its back buffer and which rectangles it then copies to its
 * window. Changes only mark areas; idle draws them and hands the window one blit for each merged
 * area, while an expose of a painted frame copies without drawing. The tests count draw calls,
 * compare the recorded blits, and read the buffer's pixels, whose bytes run blue, green, red. The
 * last test compares a whole composed picture with a stored image and with the frame's own PNG
 * snapshot.
 */
#include "tests/platform/kit/KitTestViews.h"

#include "platform/kit/CFrame.h"
#include "platform/kit/HeadlessWindow.h"
#include "platform/kit/PngCodec.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TestResources.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

struct Repaint : ::testing::Test {
    void SetUp() override {
        frame = std::make_unique<CFrame>(CRect(0, 0, 64, 48), nullptr, nullptr);
        window = new HeadlessWindow;
        frame->setWindow(window);
        a = new RecordingView(CRect(4, 4, 20, 20), log, "a");
        b = new RecordingView(CRect(40, 4, 60, 20), log, "b");
        b->fill = kBlueCColor;
        frame->addView(a);
        frame->addView(b);
        // A new frame is dirty all over. Painting it here and then clearing the records lets each
        // test see only what its own changes cause.
        frame->idle(); // the first picture
        window->blits.clear();
        a->draws = b->draws = 0;
    }

    // Declared before the frame so that it outlives the views that write to it.
    EventLog log;
    std::unique_ptr<CFrame> frame;
    HeadlessWindow* window = nullptr;
    RecordingView* a = nullptr;
    RecordingView* b = nullptr;
};

TEST(HeadlessFrame, AnExposeBeforeTheFirstPaintPaintsAndBlitsTheWholeFrameOnce) {
    EventLog log;
    CFrame fresh(CRect(0, 0, 30, 20), nullptr, nullptr);
    auto* recording = new HeadlessWindow;
    fresh.setWindow(recording);
    auto* view = new RecordingView(CRect(2, 2, 10, 10), log, "v");
    fresh.addView(view);
    // Only a 5 x 5 corner is exposed, but the buffer has no picture yet, so the frame paints in
    // full and blits its whole area.
    fresh.dispatchExpose(CRect(0, 0, 5, 5));
    EXPECT_EQ(view->draws, 1);
    EXPECT_EQ(recording->blits, (std::vector<CRect>{CRect(0, 0, 30, 20)}));
}

TEST_F(Repaint, TheFirstIdlePaintsEverythingOnce) {
    CFrame fresh(CRect(0, 0, 30, 20), nullptr, nullptr);
    auto* recording = new HeadlessWindow;
    fresh.setWindow(recording);
    auto* view = new RecordingView(CRect(2, 2, 10, 10), log, "v");
    fresh.addView(view);
    fresh.idle();
    EXPECT_EQ(view->draws, 1);
    EXPECT_EQ(recording->blits, (std::vector<CRect>{CRect(0, 0, 30, 20)}));
    // The window was given the frame's size although the test never set it there.
    EXPECT_EQ(recording->width, 30);
}

TEST_F(Repaint, InvalidationsCoalesceToTheNextIdle) {
    a->setDirty();
    a->setDirty();
    // The union with "a" is (4, 4) - (30, 30), and "b" starts at x 40, so it stays a blit of its
    // own.
    frame->invalidRect(CRect(10, 10, 30, 30)); // overlaps a
    b->setDirty();
    b->setDirty();
    EXPECT_EQ(a->draws, 0) << "nothing is drawn before the idle";
    frame->idle();
    EXPECT_EQ(a->draws, 1);
    EXPECT_EQ(b->draws, 1);
    EXPECT_EQ(window->blits, (std::vector<CRect>{CRect(4, 4, 30, 30), CRect(40, 4, 60, 20)}));
    window->blits.clear();
    // The first idle used up the marked areas, so a second one neither draws nor blits.
    frame->idle();
    EXPECT_EQ(a->draws, 1);
    EXPECT_TRUE(window->blits.empty());
}

TEST_F(Repaint, AValueChangeRedrawsAControlWithoutAskingAndAnIdleInsideAnIdleDoesNothing) {
    class Reentrant : public RecordingView {
    public:
        using RecordingView::RecordingView;
        void draw(CDrawContext* context) override {
            RecordingView::draw(context);
            // Runs while the outer idle is still painting. It must return at once, or drawing
            // would call itself without end.
            getFrame()->idle();
        }
    };
    auto* view = new Reentrant(CRect(20, 30, 30, 40), log, "r");
    frame->addView(view);
    frame->idle();
    // Drops the draw that came from adding the view, so that the count below belongs to the value
    // change.
    view->draws = 0;
    view->setValue(0.25f);
    EXPECT_TRUE(view->isDirty());
    frame->idle();
    EXPECT_EQ(view->draws, 1);
    EXPECT_FALSE(view->isDirty());
    frame->idle();
    EXPECT_EQ(view->draws, 1);
}

// The address of one pixel, four bytes each, with rows a stride apart. Coordinates are not
// checked, and the pointer is good only as long as the frame keeps this back buffer.
const std::uint8_t* pixelAt(const CFrame& f, int x, int y) {
    return f.getBackBuffer() + y * f.getBackBufferStride() + 4 * x;
}

TEST_F(Repaint, HidingAViewRepaintsWhatLiesBelow) {
    EXPECT_EQ(pixelAt(*frame, 5, 5)[2], 255); // a is red
    a->setVisible(false);
    frame->idle();
    // Hiding marks the view's old rectangle. The view itself is not drawn again, and since nothing
    // lies below it the area turns black.
    EXPECT_EQ(window->blits, (std::vector<CRect>{CRect(4, 4, 20, 20)}));
    EXPECT_EQ((std::vector<int>{pixelAt(*frame, 5, 5)[0], pixelAt(*frame, 5, 5)[1],
                                pixelAt(*frame, 5, 5)[2]}),
              (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(a->draws, 0);
}

TEST_F(Repaint, ExposeBlitsFromTheBackBufferAndSetSizeStartsAnew) {
    // The blit is the exposed rectangle cut to the frame, and no view is drawn for it.
    frame->dispatchExpose(CRect(-5, -5, 10, 10));
    EXPECT_EQ(window->blits, (std::vector<CRect>{CRect(0, 0, 10, 10)}));
    EXPECT_EQ(a->draws, 0);
    // A size with an empty side is refused, and the frame keeps the one it has.
    EXPECT_FALSE(frame->setSize(0, 10));
    EXPECT_TRUE(frame->setSize(80, 50));
    EXPECT_EQ(window->width, 80);
    EXPECT_EQ(window->height, 50);
    frame->idle();
    EXPECT_EQ(a->draws, 1);
    EXPECT_EQ(frame->getViewSize(), CRect(0, 0, 80, 50));
}

TEST_F(Repaint, WhatNoOpaqueBackgroundCoversStartsBlack) {
    // An opaque picture over the left half only: the right half is black under translucent
    // views, whatever was there before.
    std::vector<std::uint8_t> half = surface(32, 48, 200, 150, 100, 255);
    PixelBitmap picture(half, 32, 48);
    picture.setNoAlpha(true);
    frame->setBackground(&picture);
    // Setting the field marks nothing dirty; the new background is what brings the repaint.
    b->fill = MakeCColor(0, 0, 255, 128);
    frame->idle();
    const std::uint8_t* left = pixelAt(*frame, 2, 30);
    const std::uint8_t* right = pixelAt(*frame, 50, 30);
    EXPECT_EQ((std::vector<int>{left[0], left[1], left[2]}), (std::vector<int>{200, 150, 100}));
    EXPECT_EQ((std::vector<int>{right[0], right[1], right[2]}), (std::vector<int>{0, 0, 0}));
    // "b" was solid blue here before. Blending over that old picture would give 255 again, so 128
    // shows that the area was cleared to black first.
    const std::uint8_t* under = pixelAt(*frame, 50, 10); // blue at alpha 128 over black
    EXPECT_EQ((std::vector<int>{under[0], under[1], under[2]}), (std::vector<int>{128, 0, 0}));
    // The picture is a local and ends before the fixture's frame, so the frame must let go of it
    // here.
    frame->setBackground(nullptr);
}

TEST(ContainerDrawing, ChildrenAreClippedToTheirRectanglesAndTheContainers) {
    // A child that fills far more than its rectangle, inside a container that is partly
    // outside the frame: only the child's rectangle within the container changes.
    class Spilling : public CView {
    public:
        using CView::CView;
        void draw(CDrawContext* context) override {
            context->setFillColor(kWhiteCColor);
            context->fillRect(CRect(-100, -100, 100, 100));
            setDirty(false);
        }
    };
    CFrame frame(CRect(0, 0, 20, 20), nullptr, nullptr);
    auto* container = new CViewContainer(CRect(4, 4, 12, 30), &frame);
    container->setBackgroundColor(MakeCColor(0, 0, 255, 255));
    frame.addView(container);
    container->addView(new Spilling(CRect(2, 3, 20, 6))); // wider than its container
    frame.idle();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const std::uint8_t* p = pixelAt(frame, x, y);
            // The container reaches down to y 30 but the frame ends at 20, so no lower bound is
            // needed.
            const bool inContainer = x >= 4 && x < 12 && y >= 4;
            // The child's (2, 3) - (20, 6) is (6, 7) - (24, 10) in the frame, and the container
            // cuts its right side at 12.
            const bool inChild = x >= 6 && x < 12 && y >= 7 && y < 10;
            // Bytes blue, green, red: the container blue, the child white.
            const int expected[3] = {inChild || inContainer ? 255 : 0, inChild ? 255 : 0,
                                     inChild ? 255 : 0};
            ASSERT_EQ((std::vector<int>{p[0], p[1], p[2]}),
                      (std::vector<int>{expected[0], expected[1], expected[2]}))
                << x << "," << y;
        }
}

// A control that draws a frame, a translucent fill and a label.
class LabelView : public CControl {
public:
    explicit LabelView(const CRect& rect) : CControl(rect) {}
    void draw(CDrawContext* context) override {
        context->setFillColor(MakeCColor(30, 60, 90, 255));
        // The rectangle is in the parent's coordinates, and the container shifts the drawing to
        // its own place. The fill must come first, because the frame line has alpha 160 and blends
        // with what is under it.
        context->fillRect(size);
        context->setFrameColor(MakeCColor(255, 255, 0, 160));
        context->drawRect(size);
        context->moveTo(CPoint(size.left + 2, size.bottom - 3));
        context->lineTo(CPoint(size.right - 2, size.top + 2));
        context->setFontColor(kWhiteCColor);
        context->drawString("Gain 3.5", CPoint(size.left + 4, size.top + 18));
        setDirty(false);
    }
};

TEST(HeadlessFrame, TwoViewsOnAPageMatchTheGoldenImage) {
    // A page with a background picture (a gradient with a translucent band) holding a label,
    // and a control with a bitmap of its own beside it.
    const int pw = 70, ph = 50;
    std::vector<std::uint8_t> page(static_cast<std::size_t>(pw) * ph * 4);
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
            // The steps stay within a byte: at most 40 + 3 * 69 = 247 and 20 + 4 * 49 = 216. Rows
            // 20 to 29 have alpha 100, so the frame's background colour shows through there.
            std::uint8_t* p = &page[static_cast<std::size_t>((y * pw + x) * 4)];
            p[0] = static_cast<std::uint8_t>(40 + 3 * x);
            p[1] = static_cast<std::uint8_t>(20 + 4 * y);
            p[2] = 90;
            p[3] = static_cast<std::uint8_t>(y >= 20 && y < 30 ? 100 : 255);
        }
    std::vector<std::uint8_t> knob = surface(16, 16, 0, 0, 0, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Doubling the coordinates puts the centre, 7.5, on a whole number. Pixel (0, 7) gives
            // 225 + 1 = 226 and stays transparent; (1, 7) gives 169 + 1 = 170 and is filled.
            const int dx = 2 * x - 15, dy = 2 * y - 15;
            if (dx * dx + dy * dy > 225) continue;
            std::uint8_t* p = &knob[static_cast<std::size_t>((y * 16 + x) * 4)];
            p[0] = 220;
            p[1] = static_cast<std::uint8_t>(10 * y);
            p[2] = 60;
            p[3] = 255;
        }
    TestResources resources;
    // The pictures are registered before the bitmaps are built, since a bitmap is looked up by its
    // number. The bitmaps in turn are declared before the frame whose views use them, so they are
    // destroyed after it.
    resources.addPng(810, page, pw, ph);
    resources.addPng(811, knob, 16, 16);
    CBitmap pageBitmap(810);
    CBitmap knobBitmap(811);
    ASSERT_TRUE(pageBitmap.isLoaded());

    CFrame frame(CRect(0, 0, 96, 64), nullptr, nullptr);
    frame.setBackgroundColor(MakeCColor(24, 24, 28, 255));
    auto* container = new CViewContainer(CRect(6, 6, 6 + pw, 6 + ph), &frame, &pageBitmap);
    frame.addView(container);
    container->addView(new LabelView(CRect(4, 4, 60, 28)));
    // Columns 74 and 75 also belong to the container, which ends at x 76. The control is added
    // later and so is drawn over the page there.
    auto* control = new CControl(CRect(74, 20, 90, 36), nullptr, 1, &knobBitmap);
    frame.addView(control);
    frame.idle();
    EXPECT_TRUE(matchesGolden("kit-headless-frame-two-views", frame.getBackBuffer(), 96, 64,
                              frame.getBackBufferStride()));

    // The snapshot a headless frame writes holds the same picture.
    const std::string path = ::testing::TempDir() + "kit-frame-snapshot.png";
    ASSERT_TRUE(frame.writeBackBufferPng(path.c_str()));
    PngCodec::Image snapshot;
    ASSERT_TRUE(PngCodec::readFile(path.c_str(), snapshot));
    std::remove(path.c_str());
    ASSERT_EQ(snapshot.width, 96);
    // Only the three colour bytes are compared, not the fourth. Both sides are indexed without a
    // stride, which relies on back buffer rows of exactly 96 * 4 bytes.
    for (int i = 0; i < 96 * 64; ++i)
        for (int c = 0; c < 3; ++c)
            ASSERT_EQ(snapshot.pixels[static_cast<std::size_t>(4 * i + c)],
                      frame.getBackBuffer()[4 * i + c]);
}

} // namespace
