#include "gui/HsvColour.h"
#include "tests/editor/EQGraphDrawSupport.h"
#include "tests/support/GoldenImage.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

class GraphDraw : public DrawFixture {
protected:
    GraphDraw() : DrawFixture(false) {}
};

// On a black panel with the grid's lines at opacity 0 ("Graph Background" Off) the grid image
// holds only its labels and the four frame lines, which the tests rebuild from the layout rules.
class GraphLabels : public DrawFixture {
protected:
    GraphLabels() : DrawFixture(true) {}

    // The grid image a window fmin .. fmax with these frequency labels and R would give.
    void expectedGrid(CDIB& expected, double fmin, double fmax, const std::vector<double>& labelled,
                      float range) {
        const BitmapFont font(&strip);
        char text[32];
        for (double f : labelled) {
            if (f < 1000.0)
                std::snprintf(text, sizeof text, "%.0f", f);
            else
                std::snprintf(text, sizeof text, "%.0fk", f / 1000.0);
            const double x = std::log(f / fmin) / std::log(fmax / fmin) * kWidth;
            const int w = font.getStringWidth(text);
            int x0 = static_cast<int>(x - (w - 1) / 2);
            if (x0 < 2) x0 = 2;
            if (x0 + w >= kWidth - 4) x0 = kWidth - w - 4;
            font.drawString(expected, x0, kHeight - 11, text, 0xFFFFFF);
        }
        const int n = std::max(2, static_cast<int>(range / 3 + 1));
        for (int i = 0; i < n - 1; ++i) {
            std::snprintf(text, sizeof text, "%2.0fdB", static_cast<double>(range) - 6.0 * i);
            int y = i * (kHeight - 1) / (n - 1) - 4;
            if (y < 2) y = 2;
            if (y + 9 >= kHeight) y = kHeight - 9;
            font.drawString(expected, kWidth - font.getStringWidth(text) - 4, y, text, 0xFFFFFF);
        }
        expected.drawThinLine(0, 0, kWidth - 1, 0);
        expected.drawThinLine(0, kHeight - 1, kWidth, kHeight - 1);
        expected.drawThinLine(0, 0, 0, kHeight);
        expected.drawThinLine(kWidth - 2, 0, kWidth - 2, kHeight);
    }
};

TEST(EQGraphRange, RoundsUpToThreeSixOrAMultipleOfSix) {
    const struct {
        float dB;
        float range;
    } cases[] = {{0.0f, 3.0f},   {2.0f, 3.0f},   {2.1f, 3.0f},    {3.0f, 3.0f},   {3.5f, 6.0f},
                 {5.1f, 6.0f},   {6.0f, 6.0f},   {6.5f, 12.0f},   {12.0f, 12.0f}, {12.1f, 18.0f},
                 {18.0f, 18.0f}, {19.0f, 24.0f}, {-19.0f, 24.0f}, {36.0f, 36.0f}, {-2.0f, 3.0f}};
    for (const auto& c : cases) EXPECT_EQ(EQGraph::roundUpDbRange(c.dB), c.range) << c.dB;
    EXPECT_EQ(EQGraph::roundUpDbRange(std::nanf("")), 3.0f);
    EXPECT_TRUE(std::isfinite(EQGraph::roundUpDbRange(HUGE_VALF)));
}

struct LabelCase {
    const char* what;
    float scaleDb;
    int labels; // "Frequency Labels"
    bool zoom;  // 1 .. 4 kHz
    float range;
    int lines;
    std::vector<double> labelled;
};

TEST_F(GraphLabels, LevelAndFrequencyLabelsStandWhereTheLayoutPutsThem) {
    const std::vector<LabelCase> cases = {
        {"scale 18, 2,4,6,8",
         18.0f,
         0,
         false,
         18.0f,
         7,
         {20, 40, 60, 80, 100, 200, 400, 600, 800, 1000, 2000, 4000, 6000, 8000, 10000, 20000}},
        {"scale 0, 1,2,5",
         0.0f,
         1,
         false,
         3.0f,
         2,
         {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000}},
        {"zoomed to 1 .. 4 kHz: every line", 18.0f, 1, true, 18.0f, 7, {1000, 2000, 3000, 4000}},
    };
    bypassAll();
    // 12 dB/oct pass filters stand 3 dB down at their corners (18 dB/oct ones 6 dB), so the
    // scale alone sets the range.
    for (int id : {kHPF2Order, kHPFOrder, kLPFOrder}) plug->setPlain(id, 12.0f);
    ASSERT_EQ(plug->getSampleRate(), 44100.0f);
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.what);
        plug->setPlain(kScale, c.scaleDb);
        Display d;
        d.background = 0;
        d.labels = c.labels;
        d.hideHandles = 1;
        graph->setDisplayFlags(d.word());
        renderFresh(); // the first grid sets the axis end to half the sample rate
        if (c.zoom) {
            graph->minFrequency = 1000.0;
            graph->maxFrequency = 4000.0;
        }
        renderFresh();
        EXPECT_EQ(graph->getRange(), c.range);
        EXPECT_EQ(graph->getDbLineCount(), c.lines);
        CDIB expected(kWidth, kHeight);
        expectedGrid(expected, graph->minFrequency, graph->maxFrequency, c.labelled, c.range);
        EXPECT_TRUE(samePixels(*graph->getWorkSurface(), expected));
        graph->minFrequency = 20.0;
    }
}

// Labels and readouts are written with a '.' whatever the process locale says.
TEST_F(GraphLabels, TextIgnoresTheNumericLocale) {
    const char* locale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    if (!locale) locale = std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    if (!locale) GTEST_SKIP() << "no locale with a decimal comma installed";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    EXPECT_STREQ(probe, "1,5");
    bypassAll();
    Display d;
    d.background = 0;
    d.hideHandles = 1;
    graph->setDisplayFlags(d.word());
    renderFresh();
    CDIB expected(kWidth, kHeight);
    expectedGrid(
        expected, 20.0, 22050.0,
        {20, 40, 60, 80, 100, 200, 400, 600, 800, 1000, 2000, 4000, 6000, 8000, 10000, 20000},
        18.0f);
    const bool same = samePixels(*graph->getWorkSurface(), expected);
    // The readouts and the analyser's scale: the same frame as in the C locale.
    d.readout = 3;
    graph->setDisplayFlags(d.word());
    graph->setAnalyserOn(true);
    CPoint inside(kLeft + 123, kTop + 45);
    graph->onMouseMoved(inside, 0);
    const std::vector<std::uint8_t> withComma = snapshot(renderFresh());
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_TRUE(same);
    EXPECT_EQ(snapshot(renderFresh()), withComma);
}

// A section peak above the scale widens the axis at the next grid recomputation only, and
// lowering it again narrows it only at a later one.
TEST_F(GraphDraw, ASectionPeakWidensTheRangeAtTheNextGrid) {
    bypassAll();
    render();
    EXPECT_EQ(graph->getRange(), 18.0f);
    EXPECT_EQ(graph->getDbLineCount(), 7);
    // A 12 dB/oct high-pass with Q 10 stands 20 dB up at its corner.
    plug->setParameter(kHPFBypass, 0.0f);
    plug->setPlain(kHPFOrder, 12.0f);
    plug->setPlain(kHPFFrequency, 200.0f);
    plug->setPlain(kHPFResonance, 10.0f);
    EQ* hpf = plug->getFilter(0, 0);
    ASSERT_NE(hpf, nullptr);
    EXPECT_NEAR(20.0 * std::log10(hpf->getAnalogMagnitude(hpf->getFrequency(), true)), 20.0, 0.2);
    render();
    EXPECT_EQ(graph->getRange(), 18.0f); // no recomputation yet
    renderFresh();
    EXPECT_EQ(graph->getRange(), 24.0f);
    EXPECT_EQ(graph->getDbLineCount(), 9);
    plug->setPlain(kHPFResonance, 0.707f);
    render();
    EXPECT_EQ(graph->getRange(), 24.0f);
    renderFresh();
    EXPECT_EQ(graph->getRange(), 18.0f);
}

// The kit puts the composed frame at the graph's rectangle.
TEST_F(GraphDraw, TheFrameReachesTheBackBufferAtTheGraphsRectangle) {
    bell(3, 1000.0f, 9.0f, 1.0f);
    const CDIB& composed = render();
    for (int y = 0; y < kHeight; ++y)
        ASSERT_EQ(std::memcmp(frame->getBackBuffer() + (kTop + y) * frame->getBackBufferStride() +
                                  4 * kLeft,
                              composed.pixels + y * composed.stride, 4 * kWidth),
                  0)
            << "row " << y;
    EXPECT_FALSE(graph->isDirty());
    graph->draw(nullptr); // nothing, no crash
}

// A section's levels are kept between frames with the magnitudes they came from: a magnitude
// that changes, returns to an earlier value, or turns into a not-a-number or a value below the
// floor gives its own level at the next frame.
TEST_F(GraphDraw, LevelsFollowEveryChangeOfASectionsMagnitude) {
    auto owned = std::make_unique<FixedFilter[]>(EQGraph::kHandleCount);
    FixedFilter* fakes = owned.get();
    plug->fakes = fakes;
    const float steps[] = {1.0f,  2.0f, 0.5f, 2.0f, std::numeric_limits<float>::quiet_NaN(),
                           1e-7f, 0.0f, 1.0f, -0.0f};
    for (float m : steps) {
        fakes[3].magnitude = m;
        fakes[7].magnitude = m == 1.0f ? 0.25f : 1.0f;
        render();
        float sum = 0.0f;
        for (int i = 0; i < EQGraph::kHandleCount; ++i)
            sum += EQGraph::magnitudeDb(fakes[i].magnitude);
        for (int x : {0, 200, kWidth - 1})
            EXPECT_EQ(graph->getGraphDb()[x], static_cast<double>(sum)) << "magnitude " << m;
    }
    plug->fakes = nullptr;
}

// Fault: a magnitude of 0 (or a notch exactly on a column) gave -inf in the sum and in the
// curve's coordinates. Magnitudes are floored at 1e-6 (-120 dB) before the logarithm.
class ZeroFilter : public EQ {
public:
    float getAnalogMagnitude(float /*freqHz*/, bool /*ignoreBypass*/) override { return 0.0f; }
};
class ZeroRowPlug : public GraphPlug {
public:
    EQ* getFilter(int row, int channel) override {
        return row == 4 && channel == 0 ? &zero : GraphPlug::getFilter(row, channel);
    }
    ZeroFilter zero;
};

TEST_F(GraphDraw, AZeroMagnitudeOrANotchOnAColumnGivesAFiniteCurve) {
    // A notch on column 200's frequency.
    render();
    const double f200 = graph->xToFrequency(200.0);
    plug->setParameter(kBand2Bypass, 0.0f);
    plug->setPlain(kBand2Frequency, static_cast<float>(f200));
    plug->setPlain(kBand2Type, 1.0f);
    plug->setPlain(kBand2Gain, -12.0f);
    renderFresh();
    for (int x = 0; x < kWidth; ++x) ASSERT_TRUE(std::isfinite(graph->getGraphDb()[x])) << x;

    ZeroRowPlug zeroPlug;
    ProbeGraph zeroGraph(CRect(0, 0, kWidth, kHeight), kGUIEQGraph, &listener, &zeroPlug, &strip);
    std::vector<std::uint8_t> target(4 * kWidth * kHeight);
    CDrawContext context(target.data(), kWidth, kHeight, 4 * kWidth);
    zeroGraph.draw(&context);
    for (int x = 0; x < kWidth; ++x) {
        ASSERT_TRUE(std::isfinite(zeroGraph.getGraphDb()[x])) << x;
        EXPECT_GE(zeroGraph.getGraphDb()[x], -120.0 * 9) << x;
    }
    EXPECT_NEAR(zeroGraph.getGraphDb()[100] - graph->getGraphDb()[100], -120.0, 40.0);
}

// A handle is a disc of horizontal lines with a black ring; at a pixel centre with radius 6 the
// centre row is covered twice, the others once.
TEST(EQGraphHandle, DiscAndRingAtAPixelCentre) {
    Plug* none = nullptr;
    ProbeGraph g(CRect(0, 0, 21, 21), kGUIEQGraph, nullptr, none, nullptr);
    CDIB s(21, 21);
    g.drawHandle(s, 10.5f, 10.5f, 6, 255, 0, 0, 1.0f);
    auto at = [&](int x, int y) { return s.pixels + y * s.stride + 4 * x; };
    EXPECT_EQ(at(10, 10)[2], 255);
    EXPECT_EQ(at(10, 10)[1], 0);
    EXPECT_EQ(at(10, 12)[2], 255);
    EXPECT_EQ(at(12, 8)[2], 255);
    EXPECT_EQ(at(10, 4)[2], 0); // on the ring: black
    EXPECT_EQ(at(10, 16)[2], 0);
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x) {
            ASSERT_EQ(at(x, y)[2], at(20 - x, y)[2]) << x << "," << y; // symmetric both ways
            ASSERT_EQ(at(x, y)[2], at(x, 20 - y)[2]) << x << "," << y;
        }
    EXPECT_EQ(at(10, 1)[2], 0); // outside: untouched
    // The pale tint of a bypassed section at half opacity: 159, 96, 96 for red; the centre row
    // blends twice (0 -> 79 -> 119), a row off the centre once.
    CDIB p(21, 21);
    g.drawHandle(p, 10.5f, 10.5f, 6, (255 + 384) / 4, 384 / 4, 384 / 4, 0.5f);
    const std::uint8_t* c = p.pixels + 10 * p.stride + 40;
    EXPECT_EQ(c[2], 119);
    EXPECT_EQ(c[1], 72);
    EXPECT_EQ(c[0], 72);
    const std::uint8_t* r = p.pixels + 11 * p.stride + 40;
    EXPECT_EQ(r[2], 79);
    EXPECT_EQ(r[1], 48);
}

// "Graph Display" Off with the handles shown draws exactly the handles over the grid, each in
// its section colour, pale and at half opacity when bypassed or flat, the selected one larger.
TEST_F(GraphDraw, HandlesOnlyWithTheirColoursPaleWhenBypassed) {
    bell(2, 200.0f, 6.0f, 1.0f);
    bell(4, 2000.0f, -6.0f, 2.0f);
    plug->setParameter(kBand4Bypass, 1.0f); // pale, kept at its own curve position
    Display d;
    d.graph = 3;
    graph->setDisplayFlags(d.word());
    graph->selectBand(2);
    const CDIB& composed = renderFresh();
    CDIB expected(kWidth, kHeight);
    std::memcpy(expected.pixels, graph->getWorkSurface()->pixels, expected.stride * kHeight);
    for (int i = 0; i < EQGraph::kHandleCount; ++i) {
        EQ* f = plug->getFilter(i, 0);
        double x = 0.0, y = 0.0;
        ASSERT_TRUE(graph->handlePosition(i, x, y));
        const unsigned word = hsvToColour(static_cast<float>(i) * 30.0f, 1.0f, 1.0f);
        int c[3] = {static_cast<int>(word & 255), static_cast<int>(word >> 8 & 255),
                    static_cast<int>(word >> 16 & 255)};
        float opacity = 1.0f;
        const bool pale = f->getBypass() != 0 || f->getType() == 0;
        if (pale) {
            for (int& v : c) v = (v + 384) / 4;
            opacity = 0.5f;
        }
        if (i == 2 || i == 4) {
            EXPECT_EQ(pale, i == 4);
        }
        graph->drawHandle(expected, static_cast<float>(x), static_cast<float>(y), i == 2 ? 8 : 6,
                          c[0], c[1], c[2], opacity);
    }
    double x4 = 0.0, y4 = 0.0;
    graph->handlePosition(4, x4, y4);
    EXPECT_NEAR(y4, graph->levelToY(-6.0), 0.5);
    EXPECT_TRUE(samePixels(composed, expected));
}

struct FlagCase {
    const char* what;
    int graph;
    int hideHandles;
    bool fillChanged; // a band's fill below its curve
    bool sumWhite;    // the sum's white line
    bool handleDrawn;
};

// Display flags over one +9 dB bell at 1 kHz: where its fill, the sum and its handle appear.
TEST_F(GraphDraw, DisplayFlagsChooseBandsSumAndHandles) {
    bell(3, 1000.0f, 9.0f, 1.0f);
    const FlagCase cases[] = {
        {"All", 0, 0, true, true, true},
        {"Total", 1, 0, false, true, true},
        {"Bands", 2, 0, true, false, true},
        {"Off", 3, 0, false, false, true},
        {"Off, handles hidden", 3, 1, false, false, false},
    };
    render();
    const double x = graph->frequencyToX(700.0);
    const int column = static_cast<int>(x);
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(c.what);
        Display d;
        d.graph = c.graph;
        d.hideHandles = c.hideHandles;
        graph->setDisplayFlags(d.word());
        const CDIB& composed = render();
        const CDIB& grid = *graph->getWorkSurface();
        const int sumY = static_cast<int>(graph->levelToY(graph->getGraphDb()[column]));
        const int fillY = (sumY + kHeight / 2) / 2;
        EXPECT_EQ(std::memcmp(pixel(composed, column, fillY), pixel(grid, column, fillY), 3) != 0,
                  c.fillChanged);
        const std::uint8_t* s = pixel(composed, column, sumY);
        // The white sum, tinted a little where the next column's band outline overlaps it.
        EXPECT_EQ(s[0] > 150 && s[1] > 150 && s[2] > 150, c.sumWhite);
        double hx = 0.0, hy = 0.0;
        graph->handlePosition(3, hx, hy);
        EXPECT_EQ(std::memcmp(pixel(composed, static_cast<int>(hx), static_cast<int>(hy)),
                              pixel(grid, static_cast<int>(hx), static_cast<int>(hy)), 3) != 0,
                  c.handleDrawn);
        if (c.graph == 3 && c.hideHandles) {
            EXPECT_TRUE(samePixels(composed, grid));
        }
    }
}

// "Analyser Hides EQ" with the analyser on draws neither curves nor handles: the same frame as
// "Graph Display" Off with the handles hidden.
TEST_F(GraphDraw, AnalyserHidesTheEqWhileItIsOn) {
    bell(3, 1000.0f, 9.0f, 1.0f);
    graph->setAnalyserOn(true);
    Display hides;
    hides.hidesEq = 1;
    graph->setDisplayFlags(hides.word());
    const std::vector<std::uint8_t> hidden = snapshot(render());
    Display off;
    off.graph = 3;
    off.hideHandles = 1;
    graph->setDisplayFlags(off.word());
    EXPECT_EQ(snapshot(render()), hidden);
    graph->setAnalyserOn(false);
    graph->setDisplayFlags(hides.word());
    EXPECT_NE(snapshot(render()), hidden); // the analyser off: the EQ is drawn
}

// No cursor readout before the first pointer move, nor while the pointer is beside the graph.
TEST_F(GraphDraw, CursorReadoutOnlyAfterAMoveInsideTheGraph) {
    bell(3, 1000.0f, 9.0f, 1.0f);
    Display plain;
    graph->setDisplayFlags(plain.word());
    const std::vector<std::uint8_t> without = snapshot(render());
    Display d;
    d.readout = 2; // Graph
    graph->setDisplayFlags(d.word());
    EXPECT_EQ(snapshot(render()), without);
    CPoint inside(kLeft + 200, kTop + 100);
    graph->onMouseMoved(inside, 0);
    const std::vector<std::uint8_t> shown = snapshot(render());
    EXPECT_NE(shown, without);
    // Only the text rows at the top change.
    for (int y = 14; y < kHeight; ++y)
        ASSERT_EQ(
            std::memcmp(shown.data() + y * 4 * kWidth, without.data() + y * 4 * kWidth, 4 * kWidth),
            0)
            << y;
    for (int px : {kLeft - 1, kLeft + kWidth}) {
        CPoint beside(px, kTop + 100);
        graph->onMouseMoved(beside, 0);
        EXPECT_EQ(snapshot(render()), without) << px;
    }
}

// Golden frames: a finished graph on the editor's panel, strip 101 for the text.
class GraphGolden : public GraphDraw {
public:
    void typical() {
        plug->setParameter(kHPFBypass, 0.0f);
        plug->setPlain(kHPFFrequency, 40.0f);
        plug->setPlain(kHPFOrder, 18.0f);
        plug->setPlain(kBand1Type, 0.0f);
        bell(1, 120.0f, 4.0f, 0.8f);
        bell(2, 320.0f, -5.0f, 1.4f);
        bell(3, 900.0f, 3.0f, 2.0f);
        bell(4, 2500.0f, -3.5f, 3.0f);
        bell(5, 5000.0f, 2.5f, 1.0f);
        bell(6, 11000.0f, 5.0f, 0.7f);
        plug->setParameter(kLPFBypass, 0.0f);
        plug->setPlain(kLPFFrequency, 18000.0f);
    }
    void check(const char* name) {
        const CDIB& composed = renderFresh();
        EXPECT_TRUE(matchesGolden(name, composed.pixels, kWidth, kHeight, composed.stride));
    }
};

TEST_F(GraphGolden, FlatAtEighteenDb) {
    graph->setDisplayFlags(Display().word());
    check("EQGraphFlat18");
    EXPECT_EQ(graph->getRange(), 18.0f);
}

TEST_F(GraphGolden, BandAtTwentyDbOnTwentyFour) {
    plug->setPlain(kScale, 20.0f);
    bell(3, 1000.0f, 20.0f, 1.0f);
    graph->setDisplayFlags(Display().word());
    check("EQGraphBand20");
    EXPECT_EQ(graph->getRange(), 24.0f);
}

TEST_F(GraphGolden, FilledOutlineAndTotalOnly) {
    typical();
    Display d;
    graph->setDisplayFlags(d.word());
    check("EQGraphFilled");
    d.outline = 1;
    graph->setDisplayFlags(d.word());
    check("EQGraphOutline");
    d.graph = 1;
    graph->setDisplayFlags(d.word());
    check("EQGraphTotalOnly");
}

TEST_F(GraphGolden, SelectedHandleWithReadouts) {
    typical();
    Display d;
    d.readout = 2;
    d.labels = 1;
    graph->setDisplayFlags(d.word());
    double x = 0.0, y = 0.0;
    render();
    graph->handlePosition(3, x, y);
    CPoint over(kLeft + static_cast<CCoord>(x) + 2, kTop + static_cast<CCoord>(y) + 1);
    graph->onMouseMoved(over, 0);
    EXPECT_EQ(graph->getSelectedBand(), 3);
    check("EQGraphSelected");
}

TEST_F(GraphGolden, ScrollBarOverAZoomedWindow) {
    typical();
    render();
    graph->minFrequency = 200.0;
    graph->maxFrequency = 6400.0;
    Display d;
    d.scrollbar = 1;
    graph->setDisplayFlags(d.word());
    check("EQGraphScrollbar");
}

} // namespace
