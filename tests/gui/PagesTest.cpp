/*
 * Exercises the containers and pages of the editor against real pixels and real mouse events. Most
 * drawing tests start from a PatternFrame whose background gives a known colour at each position,
 * so a pixel tells whether a view drew, drew nothing, or copied what lay beneath. State changes go
 * through setValue(), and the frame's idle() brings them to the screen; mouse tests send press,
 * move and release in that order, because the later events depend on who took the press. Child
 * rectangles are relative to their container, event points to the frame.
 */
#include "gui/CGFrame.h"
#include "gui/CGViewContainer.h"
#include "gui/iControlWrapper.h"
#include "gui/nCGViewContainer.h"
#include "gui/nDraggablePage.h"
#include "gui/nHighlightSheet.h"
#include "gui/nPage.h"
#include "gui/nPageSelect.h"
#include "tests/gui/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace widgettest;
using surfaceprobe::Bytes;

namespace {

// A view that paints its rectangle in one colour and takes every press.
class Swatch : public CView {
public:
    // The grey value fills red, green and blue alike, so grey 9 reads back as the bytes 9, 9, 9,
    // 255.
    Swatch(const CRect& r, std::uint8_t grey) : CView(r), shade(grey) {}
    void draw(CDrawContext* context) override {
        context->setFillColor(MakeCColor(shade, shade, shade, 255));
        context->fillRect(size);
        // Marks the view as drawn; otherwise it would go on asking for a repaint.
        setDirty(false);
    }
    CMouseEventResult onMouseDown(CPoint&, const CButtonState&) override {
        ++presses;
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseMoved(CPoint&, const CButtonState&) override {
        ++moves;
        return kMouseEventHandled;
    }
    CMouseEventResult onMouseUp(CPoint&, const CButtonState&) override {
        ++releases;
        return kMouseEventHandled;
    }
    // Takes the wheel without counting it; the test sees that the container passes it on by the
    // true it gets back.
    bool onWheel(const CPoint&, const float&, const CButtonState&) override { return true; }
    std::uint8_t shade;
    int presses = 0, moves = 0, releases = 0;
};

} // namespace

TEST(CGViewContainer, AHiddenContainerTakesNoMouseEventAndDrawsNothing) {
    PatternFrame f(40, 30);
    // The last argument makes the container start hidden, before any call to setHidden().
    auto* box = new CGViewContainer(CRect(5, 5, 25, 25), &f.frame, nullptr, true);
    // Relative to the box, so on the frame it covers 5 to 25 in both directions, and the point
    // (10, 10) used below lies on it.
    auto* swatch = new Swatch(CRect(0, 0, 20, 20), 9);
    f.frame.addView(box);
    box->addView(swatch);
    EXPECT_TRUE(box->isHidden());
    EXPECT_FALSE(box->isVisible());
    CPoint p(10, 10);
    EXPECT_EQ(box->onMouseDown(p, kLButton), kMouseEventNotHandled);
    EXPECT_EQ(box->onMouseMoved(p, kLButton), kMouseEventNotHandled);
    EXPECT_EQ(box->onMouseUp(p, kLButton), kMouseEventNotHandled);
    EXPECT_FALSE(box->hitTest(p));
    EXPECT_FALSE(box->onWheel(p, 1.0f, 0));
    // The overload that names an axis is a separate entry point and has to refuse on its own.
    EXPECT_FALSE(box->onWheel(p, kMouseWheelAxisY, 1.0f, 0));
    EXPECT_EQ(swatch->presses, 0);
    // Drawn directly, it draws nothing; through the frame, the pattern shows.
    Target t(40, 30);
    // Four different bytes that neither the swatch nor a cleared surface would leave, so an
    // untouched pixel is recognisable.
    surfaceprobe::fill(t.surface, 1, 2, 3, 4);
    box->draw(&t.context);
    box->drawRect(&t.context, CRect(5, 5, 25, 25));
    EXPECT_EQ(surfaceprobe::at(t.surface, 10, 10), (Bytes{1, 2, 3, 4}));
    f.paint();
    EXPECT_EQ(backAt(f.frame, 10, 10), patternAt(10, 10));

    box->setHidden(false);
    EXPECT_TRUE(box->isVisible());
    f.paint();
    EXPECT_EQ(backAt(f.frame, 10, 10), (Bytes{9, 9, 9, 255}));
    // The press has to come first: the container passes the move and the release on to the child
    // that took it.
    EXPECT_EQ(box->onMouseDown(p, kLButton), kMouseEventHandled);
    EXPECT_EQ(box->onMouseMoved(p, kLButton), kMouseEventHandled);
    EXPECT_EQ(box->onMouseUp(p, kLButton), kMouseEventHandled);
    EXPECT_EQ(swatch->presses, 1);
    EXPECT_EQ(swatch->moves, 1);
    EXPECT_EQ(swatch->releases, 1);
    EXPECT_TRUE(box->onWheel(p, 1.0f, 0));
    // A release without a press that a child took is not handled.
    EXPECT_EQ(box->onMouseUp(p, kLButton), kMouseEventNotHandled);
}

// A point on the right or bottom edge counts as a hit, while one pixel further out does not. The
// release test of nPageSelect at the end treats its right edge as outside, so the two rules must
// not be mixed up.
TEST(CGViewContainer, HitTestIncludesAllFourEdges) {
    CGViewContainer box(CRect(5, 5, 25, 15), nullptr);
    struct Case {
        CPoint where;
        bool hit;
    };
    const Case cases[] = {{{5, 5}, true},   {{25, 15}, true},  {{25, 5}, true},   {{5, 15}, true},
                          {{4, 10}, false}, {{26, 10}, false}, {{10, 16}, false}, {{10, 4}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(box.hitTest(c.where), c.hit) << c.where.x << ", " << c.where.y;
}

TEST(CGViewContainer, EditorWalksChildrenThroughTheInterface) {
    CGFrame frame(CRect(0, 0, 50, 50), nullptr, nullptr);
    iCGinterface& frameWalk = frame;
    // A frame without children answers null, not an empty list object, so a walker has to test
    // before it reads pView.
    EXPECT_EQ(frameWalk.getChildList(), nullptr);
    auto* box = new CGViewContainer(CRect(0, 0, 20, 20), &frame);
    auto* a = new CView(CRect(0, 0, 5, 5));
    auto* b = new CView(CRect(5, 0, 10, 5));
    frame.addView(box);
    box->addView(a);
    box->addView(b);
    ASSERT_NE(frameWalk.getChildList(), nullptr);
    EXPECT_EQ(frameWalk.getChildList()->pView, box);
    iCGinterface& walk = *box;
    ASSERT_NE(walk.getChildList(), nullptr);
    // The list runs in the order of adding and ends with a null pNext.
    EXPECT_EQ(walk.getChildList()->pView, a);
    EXPECT_EQ(walk.getChildList()->pNext->pView, b);
    EXPECT_EQ(walk.getChildList()->pNext->pNext, nullptr);
}

TEST(nPage, ShowsExactlyWhileItsTagEqualsItsPageNumber) {
    PatternFrame f(30, 30);
    // 507 is the tag and the last argument the page number. Both pages share the tag, as pages
    // that take turns do.
    auto* page0 = new nPage(CRect(0, 0, 30, 30), &f.frame, 507, 0);
    auto* page2 = new nPage(CRect(0, 0, 30, 30), &f.frame, 507, 2);
    f.frame.addView(page0);
    f.frame.addView(page2);
    // No value has been set yet; page 0 shows because the starting value equals its number.
    EXPECT_TRUE(page0->isVisible());
    EXPECT_FALSE(page2->isVisible());
    struct Case {
        float value;
        bool shows0, shows2;
    };
    // The comparison is exact: 2.5 is not cut down to 2, and NaN equals no page, so both pages
    // hide. -0.0 equals 0 and shows page 0.
    const Case cases[] = {{2.0f, false, true},
                          {2.5f, false, false},
                          {0.0f, true, false},
                          {std::numeric_limits<float>::quiet_NaN(), false, false},
                          {-0.0f, true, false}};
    // The values go in through the wrappers and the visibility is read from the pages, so this
    // also covers the forwarding.
    iControlWrapper w0(page0), w2(page2);
    for (const Case& c : cases) {
        w0.setValue(c.value);
        w2.setValue(c.value);
        EXPECT_EQ(page0->isVisible(), c.shows0) << c.value;
        EXPECT_EQ(page2->isVisible(), c.shows2) << c.value;
        EXPECT_EQ(page2->isHidden(), !c.shows2) << c.value;
        EXPECT_TRUE(page2->CView::isDirty()) << c.value;
        // NaN does not equal itself, so that case has to be tested with isnan on both sides.
        EXPECT_TRUE(std::isnan(c.value) ? std::isnan(w2.getValue()) : w2.getValue() == c.value);
    }
    EXPECT_EQ(w2.getTag(), 507);
    EXPECT_TRUE(w2.isTypeOf("iControlWrapper"));
    EXPECT_TRUE(w2.isTypeOf("CControl"));
    EXPECT_EQ(w2.getViewSize(), CRect(0, 0, 30, 30));
}

TEST(nPage, AHiddenPageAndEverythingInItIsNotDrawn) {
    PatternFrame f(30, 20);
    // Page number 1 with the starting value 0: the page is hidden until its value becomes 1.
    auto* page = new nPage(CRect(0, 0, 30, 20), &f.frame, 506, 1);
    f.frame.addView(page);
    page->addView(new Swatch(CRect(2, 2, 12, 12), 200));
    f.paint();
    EXPECT_EQ(backAt(f.frame, 5, 5), patternAt(5, 5));
    page->setValue(1.0f);
    // No full paint is asked for. Setting the value must by itself mark enough as dirty for idle()
    // to redraw it.
    f.frame.idle();
    EXPECT_EQ(backAt(f.frame, 5, 5), (Bytes{200, 200, 200, 255}));
    page->setValue(0.0f);
    f.frame.idle();
    // The swatch must be gone again: hiding the page has to bring back the background under it,
    // not merely stop drawing.
    EXPECT_EQ(backAt(f.frame, 5, 5), patternAt(5, 5));
}

TEST(nPage, WrapperForwardsSizeAndMouseableArea) {
    nPage page(CRect(0, 0, 30, 20), nullptr, 506, 0);
    iControlWrapper wrapper(&page);
    wrapper.setViewSize(CRect(1, 2, 21, 12), false);
    EXPECT_EQ(page.getViewSize(), CRect(1, 2, 21, 12));
    wrapper.setMouseableArea(CRect(3, 3, 4, 4));
    EXPECT_EQ(page.getMouseableArea(), CRect(3, 3, 4, 4));
    // The interface keeps the rectangle it was made with.
    const iControl& asControl = page;
    // The same object gives two answers: the call through iControl still reports the constructor's
    // rectangle after the page itself has been resized.
    EXPECT_EQ(asControl.getViewSize(), CRect(0, 0, 30, 20));
    // Cleared first, so that the flag found below can come from the wrapper alone.
    page.CView::setDirty(false);
    wrapper.setDirty(true);
    EXPECT_TRUE(page.CView::isDirty());
}

TEST(nCGViewContainer, ItsBackgroundIsThePictureBeneathItWhenAttached) {
    PatternFrame f(40, 30);
    auto* bar = new nCGViewContainer(CRect(6, 4, 26, 14), &f.frame);
    f.frame.addView(bar);
    // The surface and the background are one object, so the pixels read here are those the
    // container draws.
    CDIB* surface = bar->getSurface();
    EXPECT_EQ(bar->getBackground(), surface);
    // Both ends of the 20 x 10 area and a column between, which shows a capture that is shifted or
    // cut short.
    for (int y : {0, 9})
        for (int x : {0, 7, 19})
            EXPECT_EQ(surfaceprobe::at(*surface, x, y), patternAt(6 + x, 4 + y));
    // A child inside captures the snapshot in turn.
    auto* inner = new nCGViewContainer(CRect(2, 1, 8, 5), &f.frame);
    bar->addView(inner);
    // Pixel 1, 1 of a view at 2, 1 in a bar at 6, 4 lies at 9, 6 on the frame.
    EXPECT_EQ(surfaceprobe::at(*inner->getSurface(), 1, 1), patternAt(6 + 3, 4 + 2));
}

namespace {

// Nine sheets as the layouts use them: 58 wide, column c showing highlight columns 58c .. 58c+57,
// the highlight image patterned with salt 77 (522 x 20).
struct SheetRow {
    // Declared first because the row's initialiser takes the address of this frame, and members
    // are initialised in the order they are declared.
    PatternFrame f{600, 40};
    CDIB* highlight = patterned(522, 20, 77);
    // 542 - 20 = 522, exactly nine sheets of 58.
    CGViewContainer* row = new CGViewContainer(CRect(20, 10, 542, 30), &f.frame);
    SheetRow() { f.frame.addView(row); }
    // Gives back the fixture's own reference to the image.
    ~SheetRow() { highlight->forget(); }
    // column sets the place and the part of the image, band the value that lights the sheet.
    // Column 3 covers 174 to 232 within the row.
    nHighlightSheet* add(int column, int band, CDIB* image) {
        auto* sheet = new nHighlightSheet(CRect(58 * column, 0, 58 * column + 58, 20), &f.frame,
                                          508, column, band, image);
        row->addView(sheet);
        return sheet;
    }
};

} // namespace

TEST(nHighlightSheet, ALitSheetShowsItsOwnColumnOfTheHighlightImage) {
    SheetRow s;
    nHighlightSheet* sheet = s.add(3, 2, s.highlight);
    // The sheet sits in column 3 but has band 2, so mixing up the two numbers would leave it dark.
    sheet->setValue(2.0f);
    EXPECT_TRUE(sheet->isLit());
    s.f.paint();
    // Frame column 20 + 174 + x shows highlight column 174 + x, for x = 0 .. 57.
    for (int x = 0; x < 58; ++x)
        for (int y : {0, 19})
            ASSERT_EQ(backAt(s.f.frame, 20 + 174 + x, 10 + y), patternAt(174 + x, y, 77)) << x;
    // The pixels just outside, 193 and 252 on the frame, still show the frame's own pattern: the
    // sheet draws neither too far left nor too far right.
    EXPECT_EQ(backAt(s.f.frame, 20 + 174 - 1, 10), patternAt(20 + 173, 10));
    EXPECT_EQ(backAt(s.f.frame, 20 + 232, 10), patternAt(20 + 232, 10));
    // Unlit, it shows what lay beneath it.
    sheet->setValue(1.0f);
    s.f.frame.idle();
    for (int x : {0, 30, 57})
        EXPECT_EQ(backAt(s.f.frame, 20 + 174 + x, 15), patternAt(194 + x, 15));
}

TEST(nHighlightSheet, NeverHidesAndRedrawsOnlyOnANewValue) {
    SheetRow s;
    nHighlightSheet* sheet = s.add(0, 8, s.highlight);
    // Each value differs from the one before, so each must mark the sheet dirty, whether it lights
    // band 8 or not. None of them may hide it, which is where a sheet differs from a page.
    for (float v : {-1.0f, 8.0f, 3.0f, std::numeric_limits<float>::quiet_NaN()}) {
        sheet->CView::setDirty(false);
        sheet->setValue(v);
        EXPECT_TRUE(sheet->isVisible()) << v;
        EXPECT_TRUE(sheet->CView::isDirty()) << v;
    }
    // Brings the value to 3 after the NaN, so that the same call below is a true repetition and
    // must leave the flag clear.
    sheet->setValue(3.0f);
    sheet->CView::setDirty(false);
    sheet->setValue(3.0f);
    EXPECT_FALSE(sheet->CView::isDirty());
}

TEST(nHighlightSheet, ALitSheetWithoutAHighlightImageShowsItsCapturedBackground) {
    SheetRow s;
    CDIB empty(0, 0); // a missing resource: no pixels
    // The object lives on the stack, so an extra reference is held to keep the counting from ever
    // deleting it.
    empty.remember();
    nHighlightSheet* none = s.add(1, 0, nullptr);
    nHighlightSheet* blank = s.add(2, 1, &empty);
    // Band 0 and band 1, each given its own number, so both sheets are lit and would use a
    // highlight image if they had one.
    none->setValue(0.0f);
    blank->setValue(1.0f);
    ASSERT_TRUE(none->isLit());
    ASSERT_TRUE(blank->isLit());
    // Something else there first, so the sheets must draw to show the pattern.
    Target t(600, 40);
    surfaceprobe::fill(t.surface, 5, 5, 5, 5);
    // Drawing a sheet directly bypasses the row, so the row's corner has to be set as the offset
    // by hand.
    t.context.setOffset(CPoint(20, 10));
    none->drawRect(&t.context, none->getViewSize());
    blank->drawRect(&t.context, blank->getViewSize());
    for (int x : {0, 57, 58, 115})
        EXPECT_EQ(surfaceprobe::at(t.surface, 20 + 58 + x, 12), patternAt(20 + 58 + x, 12)) << x;
    // empty was declared after s and is destroyed before it. The sheet that refers to it must
    // leave the row first.
    s.row->removeView(blank);
}

TEST(nHighlightSheet, AskedForAViewWhereNoneLiesItAnswersItsFirstChild) {
    SheetRow s;
    nHighlightSheet* sheet = s.add(0, 8, s.highlight);
    // Without children there is nothing to fall back on, and the answer is null.
    EXPECT_EQ(sheet->getViewAt(CPoint(10, 10)), nullptr);
    auto* knob = new CView(CRect(15, 2, 45, 12));
    auto* field = new CView(CRect(8, 14, 52, 19));
    sheet->addView(knob);
    sheet->addView(field);
    EXPECT_EQ(sheet->getViewAt(CPoint(20, 5)), knob);
    EXPECT_EQ(sheet->getViewAt(CPoint(10, 15)), field);
    // The point lies outside both children; the answer is the one added first, not the nearest.
    EXPECT_EQ(sheet->getViewAt(CPoint(2, 2)), knob);
}

TEST(nDraggablePage, DragsAreKeptInsideTheFrameWithTheSizeUnchanged) {
    struct Case {
        const char* name;
        CPoint to;  // pointer after the press at (40, 40)
        CRect rect; // the page afterwards
    };
    // The page starts at 30, 30 with size 60 x 40 and moves by the pointer's distance from 40, 40.
    // "inside" adds 5 and 3. For the right edge, 260 would put the left side at 290, so it stops
    // at 200 - 60 = 140; at the bottom the limit is 150 - 40 = 110.
    const Case cases[] = {
        {"inside", {45, 43}, CRect(35, 33, 95, 73)},
        {"past the left edge", {0, 40}, CRect(0, 30, 60, 70)},
        {"past the right edge", {300, 40}, CRect(140, 30, 200, 70)},
        {"past the top edge", {40, -50}, CRect(30, 0, 90, 40)},
        {"past the bottom corner", {400, 400}, CRect(140, 110, 200, 150)},
    };
    for (const Case& c : cases) {
        CFrame frame(CRect(0, 0, 200, 150), nullptr, nullptr);
        auto* page = new nDraggablePage(CRect(30, 30, 90, 70), &frame, 506, 0);
        frame.addView(page);
        frame.dispatchMouseDown(CPoint(40, 40), kLButton);
        EXPECT_TRUE(page->isDragging()) << c.name;
        frame.dispatchMouseMoved(c.to, kLButton);
        EXPECT_EQ(page->getViewSize(), c.rect) << c.name;
        // The mouse area has to travel with the page, or the next press would be looked for at the
        // old place.
        EXPECT_EQ(page->getMouseableArea(), c.rect) << c.name;
        frame.dispatchMouseUp(c.to, kLButton);
        EXPECT_FALSE(page->isDragging()) << c.name;
    }
}

TEST(nDraggablePage, AChildThatTakesThePressStopsTheDragAndAHiddenPageTakesNothing) {
    CFrame frame(CRect(0, 0, 200, 150), nullptr, nullptr);
    auto* page = new nDraggablePage(CRect(30, 30, 90, 70), &frame, 506, 1);
    // On the frame the box lies at 80 to 88 across and 32 to 40 down, so the press at 85, 35 hits
    // it.
    auto* closeBox = new Swatch(CRect(50, 2, 58, 10), 1);
    frame.addView(page);
    page->addView(closeBox);
    CPoint p(40, 40);
    // The page still has value 0 and number 1, so it is hidden and must not start a drag even when
    // called directly.
    EXPECT_EQ(page->onMouseDown(p, kLButton), kMouseEventNotHandled);
    EXPECT_FALSE(page->isDragging());
    page->setValue(1.0f);
    frame.dispatchMouseDown(CPoint(85, 35), kLButton);
    EXPECT_EQ(closeBox->presses, 1);
    EXPECT_FALSE(page->isDragging());
    // The pointer leaves both the box and the page. The release still reaches the box, which took
    // the press, and the page stays where it was.
    frame.dispatchMouseMoved(CPoint(10, 10), kLButton);
    frame.dispatchMouseUp(CPoint(10, 10), kLButton);
    EXPECT_EQ(page->getViewSize(), CRect(30, 30, 90, 70));
    EXPECT_EQ(closeBox->releases, 1);
    // Any button drags.
    frame.dispatchMouseDown(CPoint(40, 40), kRButton);
    frame.dispatchMouseMoved(CPoint(41, 42), kRButton);
    // One to the right and two down, the distance from 40, 40 to 41, 42.
    EXPECT_EQ(page->getViewSize(), CRect(31, 32, 91, 72));
    frame.dispatchMouseUp(CPoint(41, 42), kRButton);
}

TEST(nPageSelect, ReportsItsValueWhenReleasedInsideAndTheOldOneOutside) {
    struct Case {
        const char* name;
        CButtonState buttons;
        CPoint release;
        int reports;
        float value;
    };
    // The press always lands inside at 722, 3; the cases differ in where the release falls and in
    // the button. A release outside still reports once, but with the old value 0. The zone spans
    // 720 to 749, and 749 itself is already outside.
    const Case cases[] = {
        {"inside", kLButton, {725, 5}, 1, 2.0f},
        {"outside", kLButton, {700, 5}, 1, 0.0f},
        {"right edge is outside", kLButton, {749, 5}, 1, 0.0f},
        {"right button alone", kRButton, {725, 5}, 0, 0.0f},
    };
    for (const Case& c : cases) {
        CFrame frame(CRect(0, 0, 760, 25), nullptr, nullptr);
        RecordingListener listener;
        auto* zone = new nPageSelect(CRect(720, 0, 749, 12), &listener, 507, 2);
        frame.addView(zone);
        frame.dispatchMouseDown(CPoint(722, 3), c.buttons);
        frame.dispatchMouseMoved(c.release, c.buttons);
        frame.dispatchMouseUp(c.release, c.buttons);
        // Fatal on a mismatch, since heard[0] is read next. The right button case expects no
        // report and skips that reading.
        ASSERT_EQ(static_cast<int>(listener.heard.size()), c.reports) << c.name;
        if (c.reports) {
            EXPECT_EQ(listener.heard[0].tag, 507) << c.name;
            EXPECT_EQ(listener.heard[0].value, c.value) << c.name;
        }
        EXPECT_EQ(zone->getValue(), c.value) << c.name;
    }
}
