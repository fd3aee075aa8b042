// The preferences window's drawing: what each tab shows (through the recorded drawing calls),
// the pixels of the boxes, lines and texts on small surfaces, and a golden image of each tab on
// the preferences page.
#include "tests/editor/SetupWindowTestSupport.h"
#include "tests/gui/SurfaceProbe.h"
#include "tests/gui/WidgetTestSupport.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

using namespace setuptest;

namespace {

class SetupDraw : public SetupFixture {
protected:
    struct Line {
        int x0, y0, x1, y1;
        bool operator==(const Line& o) const {
            return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1;
        }
    };
    std::vector<Line> lines() const {
        std::vector<Line> found;
        for (const DrawCall& c : window->of(DrawCall::kLine)) {
            EXPECT_EQ(c.opacity, 1.0f);
            found.push_back({c.x, c.y, c.x1, c.y1});
        }
        return found;
    }
    // The texts drawn by drawText, as "x,y text".
    std::vector<std::string> texts() const {
        std::vector<std::string> found;
        for (const DrawCall& c : window->of(DrawCall::kText))
            found.push_back(std::to_string(c.x) + "," + std::to_string(c.y) + " " + c.text);
        return found;
    }
    // The option boxes, as "x,y text" with a '*' for a selected one.
    std::vector<std::string> boxes() const {
        std::vector<std::string> found;
        for (const DrawCall& c : window->of(DrawCall::kBox))
            found.push_back(std::to_string(c.x) + "," + std::to_string(c.y) + " " + c.text +
                            (c.selected ? "*" : ""));
        return found;
    }
};

// Separators at every 120 px down to the tab row's bottom (y 33), a bottom line under every tab
// but the open one, names centred on each tab at y 33 / 2 - 5.
TEST_F(SetupDraw, TabRowShowsFiveTabsOf120PixelsWithTheOpenOneWithoutBottomLine) {
    const std::vector<Line> separators = {
        {120, 0, 120, 33}, {240, 0, 240, 33}, {360, 0, 360, 33}, {480, 0, 480, 33}};
    const Line bottom[5] = {{0, 33, 120, 33},
                            {120, 33, 240, 33},
                            {240, 33, 360, 33},
                            {360, 33, 480, 33},
                            {480, 33, 600, 33}};
    for (int open = 0; open < 5; ++open) {
        selectTab(open);
        std::vector<Line> expected = separators;
        for (int i = 0; i < 5; ++i)
            if (i != open) expected.push_back(bottom[i]);
        EXPECT_EQ(lines(), expected) << "open tab " << open;
        const std::vector<DrawCall> centred = window->of(DrawCall::kCentred);
        ASSERT_GE(centred.size(), 5u);
        const char* names[5] = {"Mouse & Meter", "Graph", "Analyser", "Misc", "Credits"};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(centred[i].x, 60 + 120 * i) << i;
            EXPECT_EQ(centred[i].y, 11) << i;
            EXPECT_EQ(centred[i].text, names[i]) << i;
            EXPECT_EQ(centred[i].word, 0u) << i;
        }
    }
}

// The first tab: the eight preferences of page 0 in the resource's order, a row every 28 px from
// y 43, names at x 10 on the boxes' text line (y + 8), boxes at 150 + 70 j, the stored option
// (here the default) selected.
TEST_F(SetupDraw, FirstTabShowsItsEightRowsInOrderWithTheStoredOptionSelected) {
    paint();
    EXPECT_EQ(texts(), (std::vector<std::string>{"10,51 MouseWheel Sensitivity", "10,79 Meter Type",
                                                 "10,107 Meter Scale", "10,135 Meter Peak/Hold",
                                                 "10,163 Clip threshold", "10,191 Hide Mouse",
                                                 "10,219 Inverted Q", "10,247 Slider Labels"}));
    EXPECT_EQ(boxes(), (std::vector<std::string>{
                           "150,43 Broad*",   "220,43 Med",      "290,43 Fine",                //
                           "150,71 Digital*", "220,71 PPM",      "290,71 VU",   "360,71 BBC",  //
                           "150,99 FS*",      "220,99 K-12",     "290,99 K-14", "360,99 K-20", //
                           "150,127 5Sec*",   "220,127 Clicked", "290,127 Off",                //
                           "150,155 0dB*",    "220,155 -0.1dB",                                //
                           "150,183 Off*",    "220,183 On",                                    //
                           "150,211 Off*",    "220,211 On",                                    //
                           "150,239 Off",     "220,239 Hover*",  "290,239 On"}));
    EXPECT_EQ(window->getRowCount(), 8);
    EXPECT_EQ(window->getRowPrefs(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // Each box's text centred on x + 30 at y + 8, dark red when selected.
    for (const DrawCall& c : window->of(DrawCall::kCentred)) {
        if (c.y == 11) continue; // the tab names
        EXPECT_EQ((c.x - 180) % 70, 0) << c.text;
        EXPECT_EQ((c.y - 51) % 28, 0) << c.text;
    }
    int darkRed = 0;
    for (const DrawCall& c : window->of(DrawCall::kCentred)) darkRed += c.word == 0x211A5Du;
    EXPECT_EQ(darkRed, 8);
}

TEST_F(SetupDraw, EveryPreferenceTabShowsItsPageInResourceOrder) {
    struct Case {
        int tab;
        const char* first;
        const char* last;
        int firstPref;
    };
    const Case cases[] = {{1, "10,51 Graph Handles", "10,247 Analyser Hides EQ", 8},
                          {2, "10,51 Analyser Signal", "10,247 Analyser Display", 16},
                          {3, "10,51 Number format", "10,247 Show True Q", 24}};
    for (const Case& c : cases) {
        selectTab(c.tab);
        const std::vector<std::string> shown = texts();
        ASSERT_EQ(shown.size(), 8u) << c.tab;
        EXPECT_EQ(shown.front(), c.first);
        EXPECT_EQ(shown.back(), c.last);
        std::vector<int> prefs;
        for (int i = 0; i < 8; ++i) prefs.push_back(c.firstPref + i);
        EXPECT_EQ(window->getRowPrefs(), prefs) << c.tab;
        EXPECT_EQ(window->getRowCount(), 8) << c.tab;
    }
}

TEST_F(SetupDraw, SelectedBoxFollowsTheStore) {
    globalPrefs().set("Meter Type", 3);
    globalPrefs().set("Slider Labels", 0);
    paint();
    const std::vector<std::string> shown = boxes();
    EXPECT_EQ(
        std::vector<std::string>(shown.begin() + 3, shown.begin() + 7),
        (std::vector<std::string>{"150,71 Digital", "220,71 PPM", "290,71 VU", "360,71 BBC*"}));
    EXPECT_EQ(std::vector<std::string>(shown.end() - 3, shown.end()),
              (std::vector<std::string>{"150,239 Off*", "220,239 Hover", "290,239 On"}));
}

// A store that holds no preferences answers -1 for every name: the rows still stand, with no
// box selected.
TEST_F(SetupDraw, StoreWithoutPreferencesSelectsNoBox) {
    os::RegistryKey key;
    ASSERT_EQ(key.open(GlobalPrefs::kKeyPath, os::KeyAccess::write), os::Status::ok);
    ASSERT_EQ(key.moveValue("globals", "globals-aside"), os::Status::ok);
    globalPrefs().load();
    ASSERT_EQ(globalPrefs().get("Meter Type"), -1);
    for (int tab = 0; tab < 4; ++tab) {
        selectTab(tab);
        EXPECT_EQ(window->getRowCount(), 8) << tab;
        const std::vector<DrawCall> shown = window->of(DrawCall::kBox);
        EXPECT_FALSE(shown.empty()) << tab;
        for (const DrawCall& box : shown) EXPECT_FALSE(box.selected) << tab << " " << box.text;
    }
    // The process-wide store holds preferences again for the tests after this one.
    ASSERT_EQ(key.moveValue("globals-aside", "globals"), os::Status::ok);
    globalPrefs().load();
    EXPECT_EQ(globalPrefs().get("Meter Type"), 0);
}

// The credits tab has no rows; its texts stand where the first three rows put their names, the
// "Save" row at y 33 + 192 with its box at x 180, drawn selected once the bank was saved.
TEST_F(SetupDraw, CreditsTabShowsProductLineCreditsAndTheSaveRow) {
    paint();
    ASSERT_EQ(window->getRowCount(), 8);
    selectTab(4);
    EXPECT_EQ(texts(),
              (std::vector<std::string>{"10,51 Quembrix Solvanta 1.0",
                                        std::string("10,79 ") + SetupWindow::kCreditLines[1],
                                        std::string("10,107 ") + SetupWindow::kCreditLines[2],
                                        "10,233 Save current state as default"}));
    EXPECT_EQ(boxes(), std::vector<std::string>{"180,225 Save"});
    EXPECT_EQ(window->getRowCount(), 0);
    EXPECT_TRUE(window->getRowPrefs().empty());

    CPoint save(kLeft + 200, kTop + 235);
    ASSERT_EQ(window->onMouseDown(save, kLButton), kMouseEventHandled);
    ASSERT_TRUE(window->isSaveDone());
    paint();
    EXPECT_EQ(boxes(), std::vector<std::string>{"180,225 Save*"});
}

// Pixels on small surfaces.

class SetupPixels : public SetupFixture {
protected:
    // A surface of one colour: blue 200, green 100, red 50.
    static void plain(CDIB& s) { surfaceprobe::fill(s, 200, 100, 50, 255); }
    static bool isPlain(const surfaceprobe::Bytes& b) {
        return b == surfaceprobe::Bytes{200, 100, 50, 255};
    }
    // The smallest rectangle holding every pixel that is neither the fill nor the box's own
    // colours: the text's ink.
    static CRect inkBounds(const CDIB& s, const CRect& inside, const surfaceprobe::Bytes& fill) {
        CRect ink(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
        for (int y = 0; y < s.getHeight(); ++y)
            for (int x = 0; x < s.getWidth(); ++x) {
                const surfaceprobe::Bytes b = surfaceprobe::at(s, x, y);
                if (!inside.pointInside(CPoint(x, y)) || b == fill) continue;
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.right = std::max(ink.right, x + 1);
                ink.bottom = std::max(ink.bottom, y + 1);
            }
        return ink;
    }
};

// An unselected box: a 60 x 18 black outline from (x, y + 2), inside it grey at alpha 128 over
// the surface: (128 * 128 + old * 127 + 127) / 255 gives blue 164, green 114, red 89.
TEST_F(SetupPixels, UnselectedBoxIsHalfGreyInsideABlackOutline) {
    widgettest::Target t(72, 26);
    plain(t.surface);
    window->drawValueBox(&t.context, false, 5, 1, "");
    const surfaceprobe::Bytes black{0, 0, 0, 255}, grey{164, 114, 89, 255};
    for (const CPoint& p : {CPoint(5, 3), CPoint(64, 3), CPoint(5, 20), CPoint(64, 20),
                            CPoint(30, 3), CPoint(30, 20), CPoint(5, 11), CPoint(64, 11)})
        EXPECT_EQ(surfaceprobe::at(t.surface, p.x, p.y), black) << p.x << ", " << p.y;
    for (const CPoint& p :
         {CPoint(6, 4), CPoint(63, 4), CPoint(6, 19), CPoint(63, 19), CPoint(35, 11)})
        EXPECT_EQ(surfaceprobe::at(t.surface, p.x, p.y), grey) << p.x << ", " << p.y;
    for (const CPoint& p :
         {CPoint(4, 3), CPoint(65, 3), CPoint(5, 2), CPoint(5, 21), CPoint(64, 21), CPoint(65, 20)})
        EXPECT_TRUE(isPlain(surfaceprobe::at(t.surface, p.x, p.y))) << p.x << ", " << p.y;
}

// A selected box is white inside; its dark red text is centred on x + 30 and stays inside the
// outline, with a margin above and below.
TEST_F(SetupPixels, SelectedBoxTextIsDarkRedCentredInsideTheBox) {
    widgettest::Target t(72, 26);
    plain(t.surface);
    window->drawValueBox(&t.context, true, 5, 1, "White/Blue");
    const surfaceprobe::Bytes white{255, 255, 255, 255};
    EXPECT_EQ(surfaceprobe::at(t.surface, 6, 4), white);
    EXPECT_EQ(surfaceprobe::at(t.surface, 63, 19), white);
    const CRect inner(6, 4, 64, 20);
    const CRect ink = inkBounds(t.surface, inner, white);
    ASSERT_LT(ink.left, ink.right) << "no text drawn";
    // The glyphs' side bearings move the ink by up to a pixel from the advance box.
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 35.0, 1.5);
    EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 12.0, 2.0);
    EXPECT_GE(ink.top, 6);
    EXPECT_LE(ink.bottom, 18);
    // The ink is dark red blended over white: red is never below green or blue, and the
    // darkest pixel is the colour itself.
    int darkestRed = 255;
    for (int y = ink.top; y < ink.bottom; ++y)
        for (int x = ink.left; x < ink.right; ++x) {
            const surfaceprobe::Bytes b = surfaceprobe::at(t.surface, x, y);
            EXPECT_GE(b[2], b[1]) << x << ", " << y;
            EXPECT_GE(b[2], b[0]) << x << ", " << y;
            darkestRed = std::min(darkestRed, b[2]);
        }
    EXPECT_EQ(darkestRed, 93);
}

// A line is white at alpha opacity * 255, without its end point: opacity 0.5 gives alpha 128,
// (255 * 128 + old * 127 + 127) / 255 = blue 228, green 178, red 153.
TEST_F(SetupPixels, LineIsWhiteAtItsOpacityWithoutItsEndPoint) {
    widgettest::Target t(16, 8);
    plain(t.surface);
    window->drawLine(&t.context, 2, 5, 10, 5, 0.5f);
    window->drawLine(&t.context, 12, 0, 12, 4, 1.0f);
    for (int x = 2; x < 10; ++x)
        EXPECT_EQ(surfaceprobe::at(t.surface, x, 5), (surfaceprobe::Bytes{228, 178, 153, 255}))
            << x;
    EXPECT_TRUE(isPlain(surfaceprobe::at(t.surface, 10, 5)));
    EXPECT_TRUE(isPlain(surfaceprobe::at(t.surface, 1, 5)));
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(surfaceprobe::at(t.surface, 12, y), (surfaceprobe::Bytes{255, 255, 255, 255}))
            << y;
    EXPECT_TRUE(isPlain(surfaceprobe::at(t.surface, 12, 4)));
}

// A row's name and its boxes' texts share one baseline: the lowest ink row of "Hide Mouse" and
// of "Off" (neither has a descender) is the same, on the page as drawn.
TEST_F(SetupPixels, RowNameAndBoxTextsShareTheirBaseline) {
    CFrame bare(CRect(0, 0, kPageWidth, kPageHeight), nullptr, nullptr);
    bare.setBackground(page);
    bare.invalid();
    bare.idle();
    paint();
    const int rowTop = kTop + kTabRow + 10 + 5 * 28; // "Hide Mouse"
    // The lowest row in [top, bottom) x [left, right) that differs from the page alone (or,
    // inside a box, from the box's white).
    auto lowestInk = [&](int left, int right, int top, int bottom, bool inBox) {
        const surfaceprobe::Bytes white{255, 255, 255, 255};
        int lowest = -1;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (widgettest::backAt(*frame, x, y) !=
                    (inBox ? white : widgettest::backAt(bare, x, y)))
                    lowest = y;
        return lowest;
    };
    const int nameBottom = lowestInk(kLeft + 10, kLeft + 140, rowTop, rowTop + 28, false);
    // Inside the outline of the selected "Off" box: rows y + 3 .. y + 18.
    const int boxBottom = lowestInk(kLeft + 151, kLeft + 209, rowTop + 3, rowTop + 19, true);
    ASSERT_GT(nameBottom, rowTop);
    ASSERT_GT(boxBottom, rowTop + 3);
    EXPECT_EQ(nameBottom, boxBottom);
    // With a margin of a few pixels to the box's bottom outline (y + 19).
    EXPECT_LE(boxBottom, rowTop + 16);
}

// A draw leaves the context as it found it: offset, font and colours.
TEST_F(SetupPixels, DrawRestoresTheContext) {
    widgettest::Target t(kPageWidth, kPageHeight);
    t.context.setOffset(CPoint(-3, 4));
    t.context.setFont(kNormalFontBig);
    t.context.setFontColor(kGreenCColor);
    t.context.setFrameColor(kRedCColor);
    t.context.setFillColor(kBlueCColor);
    window->draw(&t.context);
    EXPECT_EQ(t.context.getOffset(), CPoint(-3, 4));
    EXPECT_EQ(t.context.getFont(), kNormalFontBig);
    EXPECT_EQ(t.context.getFontSize(), 14);
    EXPECT_EQ(t.context.getFontColor(), kGreenCColor);
    EXPECT_EQ(t.context.getFrameColor(), kRedCColor);
    EXPECT_EQ(t.context.getFillColor(), kBlueCColor);
    EXPECT_FALSE(window->isDirty());
}

// The window draws at its place in the parent whatever the context's offset: the same window
// drawn alone with its parent's origin at (-9, -27) lands at the target's origin.
TEST_F(SetupPixels, DrawsAtItsOriginUnderTheContextOffset) {
    widgettest::Target moved(kWidth, kHeight);
    widgettest::Target placed(kPageWidth, kPageHeight);
    moved.context.setOffset(CPoint(-kLeft, -kTop));
    window->draw(&moved.context);
    window->draw(&placed.context);
    for (int y = 0; y < kHeight; y += 7)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(surfaceprobe::at(moved.surface, x, y),
                      surfaceprobe::at(placed.surface, x + kLeft, y + kTop))
                << x << ", " << y;
    int inked = 0;
    for (int x = 0; x < kWidth; ++x) inked += surfaceprobe::at(moved.surface, x, 33)[0] != 0;
    EXPECT_GT(inked, 400); // the tab row's bottom lines
}

// The golden pictures: each tab on the preferences page's face, as a user first sees it.
TEST_F(SetupDraw, EachTabMatchesItsGolden) {
    for (int tab = 0; tab < 5; ++tab) {
        selectTab(tab);
        const std::string name = "SetupWindowTab" + std::to_string(tab);
        EXPECT_TRUE(matchesGolden(name.c_str(), frame->getBackBuffer(), kPageWidth, kPageHeight,
                                  frame->getBackBufferStride()));
    }
}

} // namespace
