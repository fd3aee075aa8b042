#include "tests/editor/EQGraphTestSupport.h"

#include "gui/CDIB.h"
#include "tests/support/FakeKitClock.h"
#include "tests/support/RecordingPointerService.h"

#include <cmath>
#include <vector>

namespace {

constexpr int W = GraphFixture::kWidth;
constexpr int H = GraphFixture::kHeight;

// The axis formula at the default window 20 Hz .. 22050 Hz.
double defaultAxisFrequency(double x) {
    return 20.0 * std::exp(std::log(22050.0 / 20.0) * x / W);
}

std::vector<std::int32_t> tagsOf(const std::vector<GraphReport>& reports) {
    std::vector<std::int32_t> tags;
    for (const GraphReport& r : reports) tags.push_back(r.tag);
    return tags;
}

class EQGraphInteraction : public GraphFixture {
protected:
    EQGraphInteraction() {
        // Band 3: a bell at 1 kHz, +6 dB, away from every other handle.
        plug->setPlain(kBand3Frequency, 1000.0f);
        plug->setPlain(kBand3Gain, 6.0f);
        graph->trackSampleRate();
    }
    float gainDb(int id) { return plug->normalizedToPlain(id, plug->getParameter(id)); }
    std::vector<EditEvent> editsSince(std::size_t mark) const {
        return std::vector<EditEvent>(editor.edits.begin() + static_cast<std::ptrdiff_t>(mark),
                                      editor.edits.end());
    }
    void clearRecords() {
        listener.reports.clear();
        editor.edits.clear();
    }
};

// Mapping

TEST_F(EQGraphInteraction, MappingAtTheDefaultWindow) {
    EXPECT_NEAR(graph->frequencyToX(1000.0), 293.18, 0.005);
    EXPECT_DOUBLE_EQ(graph->frequencyToX(20.0), 0.0);
    EXPECT_NEAR(graph->frequencyToX(22050.0), W, 1e-9);
    EXPECT_NEAR(graph->xToFrequency(293.18), 1000.0, 0.05);
    EXPECT_FLOAT_EQ(graph->scrollbarPosition(20.0f), 2.5f);
    EXPECT_FLOAT_EQ(graph->scrollbarPosition(22050.0f), 523.5f);
    EXPECT_NEAR(graph->scrollbarFrequency(W), 22050.0f, 0.05f);
    EXPECT_DOUBLE_EQ(graph->levelToY(0.0), 124.5);
    EXPECT_DOUBLE_EQ(graph->levelToY(18.0), 0.0);
    EXPECT_DOUBLE_EQ(graph->levelToY(-18.0), 249.0);
    EXPECT_DOUBLE_EQ(graph->levelToY(6.0), 83.0);
}

TEST_F(EQGraphInteraction, HandlesStandOnTheirOwnCurveAndAreClamped) {
    double x = 0.0;
    double y = 0.0;
    ASSERT_TRUE(graph->handlePosition(3, x, y));
    EXPECT_NEAR(x, 293.18, 0.01);
    EXPECT_NEAR(y, 83.0, 0.01);
    // The low-pass at 22050 Hz would stand at x = W: it is kept on the last column.
    ASSERT_TRUE(graph->handlePosition(7, x, y));
    EXPECT_DOUBLE_EQ(x, W - 1);
    // The high-pass at 5 Hz lies left of the axis.
    ASSERT_TRUE(graph->handlePosition(0, x, y));
    EXPECT_DOUBLE_EQ(x, 0.0);
    // A band above the range stands on the top edge.
    plug->setPlain(kBand3Gain, 18.0f);
    plug->setPlain(kScale, 24.0f);
    plug->setPlain(kBand3Gain, 24.0f);
    ASSERT_TRUE(graph->handlePosition(3, x, y));
    EXPECT_DOUBLE_EQ(y, 0.0);
    // A bypassed band keeps its handle at its own level.
    plug->setPlain(kBand3Gain, 6.0f);
    plug->setParameter(kBand3Bypass, 1.0f);
    ASSERT_TRUE(graph->handlePosition(3, x, y));
    EXPECT_NEAR(y, 83.0, 0.01);
}

// Hit test

TEST_F(EQGraphInteraction, TwoHandlesAtOnePlacePickTheLowerIndex) {
    // The high-pass and the second high-pass both stand at 5 Hz, clamped to column 0.
    double x0 = 0.0, y0 = 0.0, x8 = 0.0, y8 = 0.0;
    graph->handlePosition(0, x0, y0);
    graph->handlePosition(8, x8, y8);
    ASSERT_EQ(x0, x8);
    ASSERT_EQ(y0, y8);
    move(at(x0 + 2, y0), 0);
    EXPECT_EQ(graph->getSelectedBand(), 0);
}

TEST_F(EQGraphInteraction, PickDistanceTable) {
    FixedFilter fakes[EQGraph::kHandleCount];
    // Every handle but band 4 far in the bottom-right corner; band 4 exactly at (0, 0): below
    // the axis start, above the range.
    for (FixedFilter& f : fakes) f.place(1e6f, 1e-9f);
    fakes[4].place(1.0f, 1e6f);
    plug->fakes = fakes;
    double x = 0.0, y = 0.0;
    graph->handlePosition(4, x, y);
    ASSERT_EQ(x, 0.0);
    ASSERT_EQ(y, 0.0);
    struct Case {
        int dx, dy, expected;
    } cases[] = {{0, 0, 4}, {6, 8, -1}, {8, 6, -1}, {10, 0, -1}, {0, 10, -1},
                 {6, 7, 4}, {9, 0, 4},  {7, 7, 4},  {-9, -4, 4}, {-8, -6, -1}};
    for (const Case& c : cases) {
        move(at(0, 0) + CPoint(c.dx, c.dy), 0);
        EXPECT_EQ(graph->getSelectedBand(), c.expected) << c.dx << ", " << c.dy;
        if (c.expected == 4) {
            EXPECT_EQ(graph->grab(), -c.dx);
        }
    }
    plug->fakes = nullptr;
}

TEST_F(EQGraphInteraction, HiddenHandlesPickNothing) {
    const CPoint p = handleAt(3);
    struct Case {
        std::int32_t flags;
        bool analyser;
        int expected;
    } cases[] = {{0, false, 3},
                 {EQGraph::kHideHandles, false, -1},
                 {EQGraph::kAnalyserHidesEQ, false, 3},
                 {EQGraph::kAnalyserHidesEQ, true, -1},
                 {0, true, 3}};
    for (const Case& c : cases) {
        graph->setDisplayFlags(c.flags);
        graph->setAnalyserOn(c.analyser);
        move(at(400, 240), 0);
        move(p, 0);
        EXPECT_EQ(graph->getSelectedBand(), c.expected) << c.flags << " " << c.analyser;
        CPoint q = p;
        EXPECT_EQ(graph->onMouseDown(q, kLButton),
                  c.expected == -1 ? kMouseDownEventHandledButDontNeedMovedOrUpEvents
                                   : kMouseEventHandled);
        if (c.expected != -1) up(p);
        // The wheel does nothing over a hidden handle.
        const float q3 = plug->getParameter(kBand3Q);
        graph->onWheel(p, 1.0f, 0);
        EXPECT_EQ(plug->getParameter(kBand3Q) == q3, c.expected == -1);
    }
}

// Hover reports carry the handle number itself (-1 for none), not a clamped value.
TEST_F(EQGraphInteraction, HoverReportsTheHandleUnclamped) {
    move(handleAt(5), 0);
    move(handleAt(5) + CPoint(1, 0), 0); // no change: no report
    move(at(400, 240), 0);
    const std::vector<GraphReport> hovers = listener.with(kGUISelectedBand);
    ASSERT_EQ(hovers.size(), 2u);
    EXPECT_EQ(hovers[0].value, 5.0f);
    EXPECT_EQ(hovers[1].value, -1.0f);
    EXPECT_EQ(listener.reports.size(), 2u);
    EXPECT_EQ(graph->getTag(), kGUIEQGraph);
    EXPECT_GE(graph->getValue(), 0.0f);
    EXPECT_LE(graph->getValue(), 1.0f);
}

// Press decisions and the scroll bar

TEST_F(EQGraphInteraction, PressDecisions) {
    graph->setDisplayFlags(EQGraph::kScrollbar);
    struct Case {
        CPoint where;
        CButtonState buttons;
        CMouseEventResult result;
        std::int32_t scrollMode;
        bool dragging;
    } cases[] = {
        {handleAt(3), kMButton, kMouseEventNotHandled, 0, false},
        {handleAt(3), kShift, kMouseEventNotHandled, 0, false},
        {at(400, 30), kLButton, kMouseDownEventHandledButDontNeedMovedOrUpEvents, 0, false},
        {at(400, H - 30), kLButton, kMouseDownEventHandledButDontNeedMovedOrUpEvents, 0, false},
        {at(400, H - 9), kLButton, kMouseDownEventHandledButDontNeedMovedOrUpEvents, 0, false},
        {at(400, H - 8), kLButton, kMouseEventHandled, 3, false},
        {handleAt(3), kLButton, kMouseEventHandled, 0, true},
        {handleAt(3), kRButton, kMouseEventHandled, 0, true},
        {handleAt(3), kLButton | kDoubleClick, kMouseDownEventHandledButDontNeedMovedOrUpEvents, 0,
         false},
    };
    for (const Case& c : cases) {
        CPoint p = c.where;
        EXPECT_EQ(graph->onMouseDown(p, c.buttons), c.result) << p.x << ", " << p.y;
        EXPECT_EQ(graph->getScrollMode(), c.scrollMode) << p.x << ", " << p.y;
        EXPECT_EQ(graph->isDragging(), c.dragging) << p.x << ", " << p.y;
        // A press during a drag is taken and changes nothing.
        if (c.dragging) {
            CPoint again = at(400, 30);
            EXPECT_EQ(graph->onMouseDown(again, kLButton), kMouseEventHandled);
            EXPECT_TRUE(graph->isDragging());
        }
        up(p);
        EXPECT_EQ(graph->getScrollMode(), 0);
        EXPECT_FALSE(graph->isDragging());
    }
    EXPECT_TRUE(editor.balanced());
}

TEST_F(EQGraphInteraction, ScrollbarZones) {
    graph->setDisplayFlags(EQGraph::kScrollbar);
    // Edges at p(20) = 2.5 and p(22050) = 523.5.
    struct Case {
        int x;
        std::int32_t mode;
    } cases[] = {{0, 1}, {18, 1}, {19, 3}, {260, 3}, {507, 3}, {508, 2}, {524, 2}};
    for (const Case& c : cases) {
        graph->setWindow(20.0, 22050.0);
        CPoint p = at(c.x, H - 4);
        graph->onMouseDown(p, kLButton);
        EXPECT_EQ(graph->getScrollMode(), c.mode) << c.x;
        up(p);
    }
    // Without the scroll bar shown the zone is an empty place.
    graph->setDisplayFlags(0);
    CPoint p = at(260, H - 4);
    EXPECT_EQ(graph->onMouseDown(p, kLButton), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    EXPECT_EQ(graph->getScrollMode(), 0);
}

// On a narrow graph one octave is less than 32 pixels: a press within 16 pixels of both edges
// takes the left one.
TEST_F(EQGraphInteraction, PressNearBothEdgesTakesTheLeftEdge) {
    auto* narrow =
        new InteractionGraph(CRect(0, 250, 100, 290), kGUIEQGraph, &listener, plug.get(), nullptr);
    frame->addView(narrow);
    narrow->setDisplayFlags(EQGraph::kScrollbar);
    narrow->trackSampleRate();
    narrow->setWindow(1000.0, 2000.0);
    const float a = narrow->scrollbarPosition(1000.0f);
    const float b = narrow->scrollbarPosition(2000.0f);
    ASSERT_LT(b - a, 16.0f);
    CPoint p(static_cast<CCoord>((a + b) / 2), 250 + 36);
    narrow->onMouseDown(p, kLButton);
    EXPECT_EQ(narrow->getScrollMode(), 1);
    narrow->onMouseUp(p, kLButton);
}

// Zoom

TEST_F(EQGraphInteraction, ZoomLimits) {
    graph->setDisplayFlags(EQGraph::kScrollbar);
    RecordingPointerService pointer;
    // The right edge dragged to the far left leaves one octave above the left edge.
    CPoint p = at(520, H - 2);
    graph->onMouseDown(p, kLButton);
    EXPECT_EQ(pointer.hides, 1);
    EXPECT_TRUE(graph->isGridDirty());
    move(at(-200, H - 2), kLButton);
    EXPECT_DOUBLE_EQ(graph->getMinFrequency(), 20.0);
    EXPECT_DOUBLE_EQ(graph->getMaxFrequency(), 40.0);
    up(at(-200, H - 2));
    EXPECT_EQ(pointer.shows, 1);
    EXPECT_TRUE(pointer.moves.empty());

    // The left edge dragged past the right one stops an octave below it.
    graph->setWindow(20.0, 22050.0);
    p = at(2, H - 2);
    graph->onMouseDown(p, kLButton);
    move(at(900, H - 2), kLButton);
    EXPECT_DOUBLE_EQ(graph->getMaxFrequency(), 22050.0);
    EXPECT_DOUBLE_EQ(graph->getMinFrequency(), 11025.0);
    up(at(900, H - 2));

    // The whole window dragged against either end keeps its width in octaves.
    graph->setWindow(1000.0, 4000.0);
    p = at(graph->scrollbarPosition(2000.0f), H - 2);
    graph->onMouseDown(p, kLButton);
    EXPECT_EQ(graph->getScrollMode(), 3);
    move(at(2000, H - 2), kLButton);
    EXPECT_NEAR(graph->getMaxFrequency(), 22050.0, 1e-6);
    EXPECT_NEAR(graph->getMaxFrequency() / graph->getMinFrequency(), 4.0, 1e-9);
    move(at(-2000, H - 2), kLButton);
    EXPECT_NEAR(graph->getMinFrequency(), 20.0, 1e-9);
    EXPECT_NEAR(graph->getMaxFrequency() / graph->getMinFrequency(), 4.0, 1e-9);
    // Centred geometrically on the pointer.
    move(at(W / 2, H - 2), kLButton);
    const double centre = graph->scrollbarFrequency(static_cast<float>(W / 2));
    EXPECT_NEAR(std::sqrt(graph->getMinFrequency() * graph->getMaxFrequency()), centre,
                centre * 1e-6);
    up(at(W / 2, H - 2));
    EXPECT_TRUE(listener.reports.empty());
    EXPECT_TRUE(editor.edits.empty());
}

// The scroll bar: two blocks three rows high at the window's edges on the span 20 Hz .. N, a
// line joining them on the middle row, white at half opacity; nothing else.
TEST_F(EQGraphInteraction, ScrollbarPixels) {
    graph->setWindow(200.0, 4000.0);
    CDIB surface(W, H);
    graph->drawScrollbar(surface);
    const double l = std::log(22050.0 / 20.0);
    const int a = static_cast<int>(std::floor(std::log(200.0 / 20.0) / l * (W - 5)));
    const int b = static_cast<int>(std::floor(std::log(4000.0 / 20.0) / l * (W - 5)));
    ASSERT_EQ(a, 170);
    ASSERT_EQ(b, 393);
    const std::uint8_t* full = surface.pixels + (H - 1) * surface.stride + 4 * a;
    EXPECT_GE(full[0], 126);
    EXPECT_LE(full[0], 128);
    int lit = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const std::uint8_t* px = surface.pixels + y * surface.stride + 4 * x;
            const bool block = y >= H - 3 && ((x >= a && x < a + 3) || (x >= b && x < b + 3));
            const bool join = y == H - 2 && x >= a + 3 && x < b;
            if (block || join) {
                ++lit;
                for (int c = 0; c < 3; ++c) EXPECT_EQ(px[c], full[0]) << x << ", " << y;
            } else {
                ASSERT_EQ(px[0] | px[1] | px[2], 0) << x << ", " << y;
            }
        }
    }
    EXPECT_EQ(lit, 2 * 9 + (b - a - 3));
}

// Sample-rate tracking

TEST_F(EQGraphInteraction, SampleRateChangeMovesTheAxisEnd) {
    graph->setWindow(100.0, 22050.0);
    plug->setSampleRate(96000.0f);
    EXPECT_DOUBLE_EQ(graph->getMaxFrequency(), 22050.0);
    move(at(400, 30), 0);
    EXPECT_DOUBLE_EQ(graph->getMaxFrequency(), 48000.0);
    EXPECT_DOUBLE_EQ(graph->getMinFrequency(), 100.0);
    EXPECT_FLOAT_EQ(graph->getNyquist(), 48000.0f);
    EXPECT_TRUE(graph->isGridDirty());
    // A rate that leaves no octave above 20 Hz is not taken.
    plug->setSampleRate(0.0f);
    move(at(401, 30), 0);
    EXPECT_DOUBLE_EQ(graph->getMaxFrequency(), 48000.0);
}

// A zoomed window above the new half rate is pulled back inside the zoom limits: the mapping
// stays increasing and finite, and a frame with the analyser on reads only inside its bins.
TEST_F(EQGraphInteraction, ZoomLimitsApplyAfterSampleRateTracking) {
    plug->setSampleRate(48000.0f);
    graph->setDisplayFlags(EQGraph::kScrollbar);
    move(at(400, 30), 0);
    ASSERT_DOUBLE_EQ(graph->getMaxFrequency(), 24000.0);
    graph->setWindow(12000.0, 24000.0);
    plug->setSampleRate(22050.0f);
    move(at(400, 30), 0);
    const double fmin = graph->getMinFrequency();
    const double fmax = graph->getMaxFrequency();
    EXPECT_DOUBLE_EQ(fmax, 11025.0);
    EXPECT_LE(fmin, fmax / 2);
    EXPECT_GE(fmin, 20.0);
    EXPECT_DOUBLE_EQ(graph->frequencyToX(fmin), 0.0);
    EXPECT_NEAR(graph->frequencyToX(fmax), W, 1e-9);
    for (int i = 0; i < EQGraph::kHandleCount; ++i) {
        double x = 0.0, y = 0.0;
        ASSERT_TRUE(graph->handlePosition(i, x, y));
        EXPECT_TRUE(std::isfinite(x) && std::isfinite(y)) << i;
    }
    // A drag step writes a frequency inside the new window.
    move(handleAt(4), 0);
    ASSERT_NE(graph->getSelectedBand(), -1);
    down(handleAt(4), kLButton);
    move(handleAt(4) + CPoint(20, 0), kLButton);
    up(handleAt(4));
    for (const GraphReport& r : listener.reports) EXPECT_TRUE(std::isfinite(r.value));
    // The scroll bar and a frame with the analyser on.
    graph->setAnalyserOn(true);
    graph->setGridDirty(true);
    frame->idle();
    EXPECT_FALSE(graph->isGridDirty());
    EXPECT_LE(graph->getMaxFrequency(), graph->getNyquist());
}

// Drags

TEST_F(EQGraphInteraction, NormalDragOfABand) {
    RecordingPointerService pointer;
    const CPoint start = handleAt(3);
    move(start, 0);
    clearRecords();
    down(start, kLButton);
    EXPECT_EQ(pointer.hides, 1);
    EXPECT_EQ(frame->getFocusView(), graph);
    EXPECT_EQ(tagsOf(listener.reports),
              (std::vector<std::int32_t>{kBand3Frequency, kBand3Gain, kGUIEQGraph}));
    // The press rewrites the values where they are.
    EXPECT_NEAR(gainDb(kBand3Gain), 6.0f, 1e-4f);
    EXPECT_NEAR(plug->getPlainValue(kBand3Frequency),
                defaultAxisFrequency(start.x - kLeft + graph->grab()), 1e-2);

    listener.reports.clear();
    move(start + CPoint(50, -30), kLButton);
    EXPECT_EQ(tagsOf(listener.reports),
              (std::vector<std::int32_t>{kBand3Frequency, kBand3Gain, kGUIEQGraph}));
    EXPECT_EQ(listener.reports[2].value, listener.reports[1].value);
    EXPECT_NEAR(plug->getPlainValue(kBand3Frequency),
                defaultAxisFrequency(start.x - kLeft + 50 + graph->grab()), 0.05);
    EXPECT_NEAR(gainDb(kBand3Gain), 6.0 + 30.0 / H * 36.0, 1e-3);
    // The gain is carried from step to step, not re-read: down again by the same amount.
    move(start + CPoint(50, 0), kLButton);
    EXPECT_NEAR(gainDb(kBand3Gain), 6.0, 1e-3);
    // The frequency stays inside the window beyond the right edge (the band's own limit,
    // 22 kHz, is the parameter's).
    move(start + CPoint(2000, 0), kLButton);
    EXPECT_EQ(listener.reports[listener.reports.size() - 3].value,
              plug->plainToNormalized(kBand3Frequency, 22050.0f));
    up(start + CPoint(2000, 0));
    EXPECT_EQ(pointer.shows, 1);
    EXPECT_EQ(graph->getSelectedBand(), -1);
    EXPECT_EQ(editor.edits, (std::vector<EditEvent>{{true, kBand3Frequency},
                                                    {true, kBand3Gain},
                                                    {false, kBand3Frequency},
                                                    {false, kBand3Gain}}));
    EXPECT_EQ(graph->getTag(), kGUIEQGraph);
}

TEST_F(EQGraphInteraction, PassFilterNormalDragChangesResonanceByTheHeight) {
    plug->setPlain(kHPFFrequency, 200.0f);
    plug->setParameter(kHPFBypass, 0.0f);
    const CPoint start = handleAt(0);
    const float res = plug->getParameter(kHPFResonance);
    down(start, kLButton);
    move(start + CPoint(0, -(H / 4)), kLButton);
    EXPECT_NEAR(plug->getParameter(kHPFResonance), res + static_cast<float>(H / 4) / H, 1e-5f);
    up(start);
}

struct AlternateCase {
    int handle;
    CButtonState buttons;
    std::int32_t flags;
    int dx, dy;
    std::vector<std::int32_t> tags; // per step
    std::vector<std::pair<std::int32_t, float>> changes;
};

TEST_F(EQGraphInteraction, AlternateDragSteps) {
    plug->setPlain(kHPFFrequency, 200.0f);
    plug->setPlain(kLPFFrequency, 5000.0f);
    const float dxq = 1.5f * 30 / W;
    const float dyq = 1.5f * 20 / H;
    const std::vector<AlternateCase> cases = {
        // Right by 30 raises band 1's Q, down by 20 lowers its shift.
        {1,
         kRButton,
         0,
         30,
         20,
         {kBand1Q, kBand1Shift, kGUIEQGraph},
         {{kBand1Q, dxq}, {kBand1Shift, -dyq}}},
        {1,
         kRButton,
         EQGraph::kInvertedQ,
         30,
         20,
         {kBand1Q, kBand1Shift, kGUIEQGraph},
         {{kBand1Q, -dxq}, {kBand1Shift, dyq}}},
        // Bands 2 to 5: both axes change the Q, one after the other.
        {3, kLButton | kAlt, 0, 30, -20, {kBand3Q, kBand3Q, kGUIEQGraph}, {{kBand3Q, dxq + dyq}}},
        // The high-pass: only its order, vertically.
        {0, kRButton, 0, 30, -20, {kHPFOrder, kGUIEQGraph}, {{kHPFOrder, dyq}, {kHPFFrequency, 0}}},
        // The second high-pass has nothing to change; the graph's tag still goes out.
        {8, kRButton, 0, 30, -20, {kGUIEQGraph}, {{kHPF2Frequency, 0}, {kHPF2Order, 0}}},
    };
    for (const AlternateCase& c : cases) {
        graph->setDisplayFlags(c.flags);
        std::vector<float> before;
        for (const auto& change : c.changes) before.push_back(plug->getParameter(change.first));
        const CPoint start = handleAt(c.handle);
        move(start, 0);
        ASSERT_EQ(graph->getSelectedBand(), c.handle);
        down(start, c.buttons);
        listener.reports.clear();
        move(start + CPoint(c.dx, c.dy), c.buttons);
        EXPECT_EQ(tagsOf(listener.reports), c.tags) << c.handle;
        for (std::size_t i = 0; i < c.changes.size(); ++i)
            EXPECT_NEAR(plug->getParameter(c.changes[i].first) - before[i], c.changes[i].second,
                        1e-5f)
                << c.handle << " " << c.changes[i].first;
        up(start);
    }
    EXPECT_TRUE(editor.balanced());
}

TEST_F(EQGraphInteraction, ShiftLatchFreezesTheFrequencyUntilRelease) {
    const CPoint start = handleAt(3);
    down(start, kLButton);
    const float freq = plug->getParameter(kBand3Frequency);
    listener.reports.clear();
    std::size_t mark = editor.edits.size();
    // Shift pressed: the edit restarts on the Q.
    move(start + CPoint(10, 0), kLButton | kShift);
    EXPECT_TRUE(graph->isAlternate());
    EXPECT_EQ(
        editsSince(mark),
        (std::vector<EditEvent>{{false, kBand3Frequency}, {false, kBand3Gain}, {true, kBand3Q}}));
    EXPECT_EQ(tagsOf(listener.reports), (std::vector<std::int32_t>{kBand3Q, kBand3Q, kGUIEQGraph}));
    // Shift released: back to the normal table, but the frequency is no longer written.
    listener.reports.clear();
    mark = editor.edits.size();
    move(start + CPoint(40, -10), kLButton);
    EXPECT_FALSE(graph->isAlternate());
    EXPECT_TRUE(graph->isShiftLatched());
    EXPECT_EQ(
        editsSince(mark),
        (std::vector<EditEvent>{{false, kBand3Q}, {true, kBand3Frequency}, {true, kBand3Gain}}));
    EXPECT_EQ(tagsOf(listener.reports), (std::vector<std::int32_t>{kBand3Gain, kGUIEQGraph}));
    EXPECT_EQ(plug->getParameter(kBand3Frequency), freq);
    // The gain restarts from the parameter at the restart position.
    EXPECT_NEAR(gainDb(kBand3Gain), 6.0, 1e-3);
    move(start + CPoint(40, -40), kLButton);
    EXPECT_NEAR(gainDb(kBand3Gain), 6.0 + 30.0 / H * 36.0, 1e-3);
    up(start);
    // The next drag starts unlatched.
    down(handleAt(3), kLButton);
    EXPECT_FALSE(graph->isShiftLatched());
    up(handleAt(3));
    EXPECT_TRUE(editor.balanced());
}

TEST_F(EQGraphInteraction, SelectionFromTheEditorIsIgnoredDuringADrag) {
    graph->selectBand(6);
    EXPECT_EQ(graph->getSelectedBand(), 6);
    graph->selectBand(42);
    EXPECT_EQ(graph->getSelectedBand(), -1);
    down(handleAt(3), kLButton);
    graph->selectBand(6);
    EXPECT_EQ(graph->getSelectedBand(), 3);
    up(handleAt(3));
    // The cleared selection is not reported.
    EXPECT_TRUE(listener.with(kGUISelectedBand).size() <= 1u);
}

// A press that starts a drag without the left or right button (Alt with the middle button)
// hovers on at every move: the edits it opened are still closed at the release, and the graph
// takes presses again afterwards.
TEST_F(EQGraphInteraction, DragWithoutLeftOrRightButtonEndsBalanced) {
    const CPoint start = handleAt(3);
    move(start, 0);
    CPoint p = start;
    EXPECT_EQ(graph->onMouseDown(p, kMButton | kAlt), kMouseEventHandled);
    ASSERT_TRUE(graph->isDragging());
    move(at(400, 240), kMButton | kAlt);
    EXPECT_EQ(graph->getSelectedBand(), -1);
    up(at(400, 240), kMButton | kAlt);
    EXPECT_FALSE(graph->isDragging());
    EXPECT_TRUE(editor.balanced());
    p = handleAt(3);
    EXPECT_EQ(graph->onMouseDown(p, kLButton), kMouseEventHandled);
    EXPECT_EQ(graph->draggedHandle(), 3);
    up(p);
    EXPECT_TRUE(editor.balanced());
}

// Moves with a button held that reach the graph without a drag of its own are hovers.
TEST_F(EQGraphInteraction, ButtonMovesWithoutADragOnlyHover) {
    CPoint p = at(400, 30);
    EXPECT_EQ(graph->onMouseDown(p, kLButton), kMouseDownEventHandledButDontNeedMovedOrUpEvents);
    clearRecords();
    move(handleAt(4), kLButton);
    EXPECT_EQ(tagsOf(listener.reports), std::vector<std::int32_t>{kGUISelectedBand});
    EXPECT_TRUE(editor.edits.empty());
}

// Bands 2 to 5 change their Q on both axes of an alternate drag: one edit of it, undone in one
// step.
TEST_F(EQGraphInteraction, AlternateDragOfOneIdIsOneEdit) {
    plug->clearUndoHistory();
    const float q = plug->getParameter(kBand3Q);
    const CPoint start = handleAt(3);
    move(start, 0);
    clearRecords();
    down(start, kRButton);
    move(start + CPoint(30, -20), kRButton);
    up(start + CPoint(30, -20), kRButton);
    EXPECT_EQ(editor.edits, (std::vector<EditEvent>{{true, kBand3Q}, {false, kBand3Q}}));
    ASSERT_NE(plug->getParameter(kBand3Q), q);
    plug->undo();
    EXPECT_EQ(plug->getParameter(kBand3Q), q);
}

// With AutoListen on, the press opens the band's audition (its row plays at +12 dB): the drag
// still starts from the gain the band has.
TEST_F(EQGraphInteraction, AuditionedBandKeepsItsGain) {
    plug->setParameter(kAutoListenMode, 1.0f);
    plug->autoListenGainMode = 1;
    const float gain = plug->getParameter(kBand2Gain);
    const CPoint start = handleAt(2);
    move(start, 0);
    ASSERT_EQ(graph->getSelectedBand(), 2);
    down(start, kLButton);
    ASSERT_EQ(plug->autoListenBand, 2);
    ASSERT_EQ(plug->getFilter(2, 0)->getGain(), 12.0f);
    EXPECT_NEAR(plug->getParameter(kBand2Gain), gain, 1e-6f);
    up(start);
    EXPECT_EQ(plug->autoListenBand, -1);
    EXPECT_NEAR(plug->getParameter(kBand2Gain), gain, 1e-6f);
}

// Clicks

TEST_F(EQGraphInteraction, ClickToggles) {
    struct Case {
        int handle;
        CButtonState buttons;
        std::int32_t id; // 0: nothing written
    } cases[] = {
        {3, kLButton | kDoubleClick, kBand3Bypass},
        {3, kLButton | kControl, kBand3Bypass},
        {3, kLButton | kDoubleClick | kShift, kBand3Type},
        {1, kLButton | kDoubleClick | kShift, kBand1Type},
        {7, kLButton | kDoubleClick | kShift, 0},
        {7, kLButton | kDoubleClick, kLPFBypass},
    };
    for (const Case& c : cases) {
        clearRecords();
        const CPoint p = handleAt(c.handle);
        const float before = c.id ? plug->getPlainValue(c.id) : 0.0f;
        CPoint q = p;
        EXPECT_EQ(graph->onMouseDown(q, c.buttons),
                  kMouseDownEventHandledButDontNeedMovedOrUpEvents);
        EXPECT_FALSE(graph->isDragging());
        const std::vector<GraphReport> writes = listener.with(c.id);
        if (c.id == 0) {
            EXPECT_EQ(listener.reports.size(), listener.with(kGUISelectedBand).size());
            EXPECT_TRUE(editor.edits.empty());
            continue;
        }
        ASSERT_EQ(writes.size(), 1u) << c.id;
        EXPECT_EQ(plug->getPlainValue(c.id), before == 0.0f ? 1.0f : 0.0f) << c.id;
        EXPECT_EQ(editor.edits, (std::vector<EditEvent>{{true, c.id}, {false, c.id}}));
        EXPECT_EQ(graph->getTag(), kGUIEQGraph);
    }
}

// Toggles work in plain units: a value between the steps flips as well.
TEST_F(EQGraphInteraction, ToggleFromInBetweenValues) {
    struct Case {
        std::int32_t id;
        float start;
    } cases[] = {{kBand3Bypass, 0.0f}, {kBand3Bypass, 1.0f}, {kBand3Bypass, 0.7f},
                 {kBand3Bypass, 0.3f}, {kBand3Type, 0.5f},   {kBand3Type, 0.0f},
                 {kBand3Type, 1.0f},   {kBand1Type, 0.5f},   {kBand1Type, 0.2f}};
    for (const Case& c : cases) {
        plug->setParameter(kBand3Bypass, 0.0f);
        plug->setParameter(c.id, c.start);
        const float before = plug->getPlainValue(c.id);
        const int handle = c.id == kBand1Type ? 1 : 3;
        const CButtonState shift = c.id == kBand3Bypass ? 0 : kShift;
        move(at(400, 240), 0);
        down(handleAt(handle), kLButton | kDoubleClick | shift);
        const float after = plug->getPlainValue(c.id);
        EXPECT_NE(after, before) << c.id << " from " << c.start;
        EXPECT_TRUE(after == 0.0f || after == 1.0f) << c.id << " from " << c.start;
        // And back.
        move(at(400, 240), 0);
        down(handleAt(handle), kLButton | kDoubleClick | shift);
        EXPECT_EQ(plug->getPlainValue(c.id), before == 0.0f ? 0.0f : 1.0f) << c.id;
    }
}

// Through the frame: the first press of a double click is a drag that rewrites the values where
// they are, the second toggles the bypass; the press reached the graph since the listener did
// not consume it.
TEST_F(EQGraphInteraction, DoubleClickThroughTheFrame) {
    FakeKitClock clock;
    const CPoint p = handleAt(3);
    frame->dispatchMouseMoved(p, 0);
    frame->dispatchMouseDown(p, kLButton);
    EXPECT_TRUE(graph->isDragging());
    frame->dispatchMouseUp(p, kLButton);
    clock.advance(200);
    frame->dispatchMouseDown(p, kLButton);
    frame->dispatchMouseUp(p, kLButton);
    EXPECT_EQ(plug->getParameter(kBand3Bypass), 1.0f);
    EXPECT_FALSE(graph->isDragging());
    EXPECT_TRUE(editor.balanced());
}

// A frame torn down mid-drag releases the graph first: the edits close and the pointer shows.
TEST_F(EQGraphInteraction, FrameDeletedMidDrag) {
    RecordingPointerService pointer;
    const CPoint p = handleAt(3);
    frame->dispatchMouseMoved(p, 0);
    frame->dispatchMouseDown(p, kLButton);
    frame->dispatchMouseMoved(p + CPoint(20, -10), kLButton);
    ASSERT_TRUE(graph->isDragging());
    ASSERT_EQ(pointer.hides, 1);
    graph = nullptr;
    frame.reset();
    EXPECT_EQ(pointer.shows, 1);
    EXPECT_TRUE(editor.balanced());
    EXPECT_FALSE(editor.edits.empty());
}

// Each toggle and each reset is an edit gesture of its own: undo brings it back.
TEST_F(EQGraphInteraction, ClickActionsAreUndoable) {
    plug->clearUndoHistory();
    ASSERT_EQ(plug->getParameter(kBand3Bypass), 0.0f);
    down(handleAt(3), kLButton | kDoubleClick);
    ASSERT_EQ(plug->getParameter(kBand3Bypass), 1.0f);
    plug->undo();
    EXPECT_EQ(plug->getParameter(kBand3Bypass), 0.0f);

    const float gain = plug->getParameter(kBand3Gain);
    move(at(400, 240), 0);
    down(handleAt(3), kLButton | kDoubleClick | kAlt);
    ASSERT_EQ(plug->getParameter(kBand3Gain), plug->getParameterDefault(kBand3Gain));
    plug->undo();
    plug->undo();
    plug->undo();
    EXPECT_EQ(plug->getParameter(kBand3Gain), gain);
    EXPECT_TRUE(editor.balanced());
}

TEST_F(EQGraphInteraction, AltDoubleClickResetsTheHandle) {
    plug->setPlain(kBand1Frequency, 300.0f);
    plug->setPlain(kBand1Gain, -6.0f);
    plug->setParameter(kBand1Q, 0.8f);
    plug->setParameter(kBand1Shift, 0.9f);
    clearRecords();
    down(handleAt(1), kLButton | kDoubleClick | kAlt);
    EXPECT_EQ(tagsOf(listener.reports),
              (std::vector<std::int32_t>{kGUISelectedBand, kBand1Frequency, kBand1Gain, kBand1Q,
                                         kBand1Shift}));
    for (std::int32_t id : {kBand1Frequency, kBand1Gain, kBand1Q, kBand1Shift})
        EXPECT_EQ(plug->getParameter(id), plug->getParameterDefault(id)) << id;
    EXPECT_EQ(editor.edits.size(), 8u);
    EXPECT_TRUE(editor.balanced());

    // Bands 2 to 5 report their Q twice.
    move(at(400, 240), 0);
    clearRecords();
    down(handleAt(3), kLButton | kDoubleClick | kAlt);
    EXPECT_EQ(tagsOf(listener.reports),
              (std::vector<std::int32_t>{kGUISelectedBand, kBand3Frequency, kBand3Gain, kBand3Q,
                                         kBand3Q}));
}

// Control+Alt on a pass filter: the editor answers 0, so the press reaches the graph, which
// resets the handle.
TEST_F(EQGraphInteraction, ControlAltThroughTheFrameResetsAPassFilter) {
    plug->setPlain(kHPFFrequency, 200.0f);
    plug->setParameter(kHPFOrder, 0.6f);
    plug->setParameter(kHPFResonance, 0.9f);
    clearRecords();
    frame->dispatchMouseDown(handleAt(0), kLButton | kControl | kAlt);
    frame->dispatchMouseUp(handleAt(0), kLButton | kControl | kAlt);
    for (std::int32_t id : {kHPFFrequency, kHPFResonance, kHPFOrder})
        EXPECT_EQ(plug->getParameter(id), plug->getParameterDefault(id)) << id;
    EXPECT_EQ(editor.edits, (std::vector<EditEvent>{{true, kHPFFrequency},
                                                    {false, kHPFFrequency},
                                                    {true, kHPFResonance},
                                                    {false, kHPFResonance},
                                                    {true, kHPFOrder},
                                                    {false, kHPFOrder}}));
}

// Wheel

TEST_F(EQGraphInteraction, WheelPerHandle) {
    plug->setPlain(kHPFFrequency, 200.0f);
    plug->setPlain(kLPFFrequency, 5000.0f);
    graph->setWheelInc(0.1f);
    const float step = 0.1f * 1.5f / H;
    struct Case {
        int handle;
        std::int32_t flags;
        CButtonState buttons;
        std::int32_t id;
        float change;
    } cases[] = {
        {1, 0, 0, kBand1Q, -step},
        {4, 0, 0, kBand4Q, -step},
        {4, EQGraph::kInvertedQ, 0, kBand4Q, step},
        {6, 0, kShift, kBand6Q, -0.1f * step},
        {0, 0, 0, kHPFResonance, step},
        {0, EQGraph::kInvertedQ, 0, kHPFResonance, step},
        {7, 0, 0, kLPFFrequency, step},
        {8, 0, 0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        graph->setDisplayFlags(c.flags);
        const std::int32_t id = c.id ? c.id : kHPF2Order;
        const float before = plug->getParameter(id);
        clearRecords();
        EXPECT_TRUE(graph->onWheel(handleAt(c.handle), 1.0f, c.buttons));
        EXPECT_EQ(graph->getSelectedBand(), c.handle);
        EXPECT_NEAR(plug->getParameter(id) - before, c.change, 1e-7f) << c.handle;
        if (c.id == 0) {
            EXPECT_TRUE(editor.edits.empty());
            EXPECT_EQ(plug->getParameter(kHPF2Frequency), plug->getParameter(kHPF2Frequency));
            continue;
        }
        // One bracket around the id the step writes.
        EXPECT_EQ(editor.edits, (std::vector<EditEvent>{{true, c.id}, {false, c.id}})) << c.handle;
        EXPECT_EQ(tagsOf(listener.with(c.id)), std::vector<std::int32_t>{c.id});
        EXPECT_EQ(listener.reports.back().tag, kGUIEQGraph);
        EXPECT_FALSE(graph->isDragging());
    }
    // Through the frame's wheel dispatch.
    graph->setDisplayFlags(0);
    const float q1 = plug->getParameter(kBand1Q);
    frame->dispatchMouseMoved(handleAt(1), 0);
    EXPECT_TRUE(frame->dispatchWheel(handleAt(1), kMouseWheelAxisY, 2.0f, 0));
    EXPECT_NEAR(plug->getParameter(kBand1Q) - q1, -2.0f * step, 1e-7f);
    // Away from every handle nothing happens.
    clearRecords();
    EXPECT_TRUE(graph->onWheel(at(400, 240), 1.0f, 0));
    EXPECT_TRUE(listener.with(kBand3Q).empty());
    EXPECT_TRUE(editor.edits.empty());
}

// A wheel turn mid-drag, over another handle or over empty space, leaves the drag alone.
TEST_F(EQGraphInteraction, WheelDuringADragDoesNothing) {
    graph->setDisplayFlags(EQGraph::kScrollbar);
    const CPoint start = handleAt(3);
    down(start, kLButton);
    move(start + CPoint(5, 0), kLButton);
    const float q4 = plug->getParameter(kBand4Q);
    const float q3 = plug->getParameter(kBand3Q);
    EXPECT_TRUE(graph->onWheel(handleAt(4), 1.0f, 0));
    EXPECT_TRUE(graph->onWheel(at(400, 240), 1.0f, 0));
    EXPECT_EQ(plug->getParameter(kBand4Q), q4);
    EXPECT_EQ(plug->getParameter(kBand3Q), q3);
    EXPECT_TRUE(graph->isDragging());
    EXPECT_EQ(graph->draggedHandle(), 3);
    listener.reports.clear();
    move(start + CPoint(10, -10), kLButton);
    EXPECT_EQ(tagsOf(listener.reports),
              (std::vector<std::int32_t>{kBand3Frequency, kBand3Gain, kGUIEQGraph}));
    up(start + CPoint(10, -10));
    EXPECT_TRUE(editor.balanced());
    // The next press is handled: a new drag of band 4.
    move(handleAt(4), 0);
    CPoint p = handleAt(4);
    EXPECT_EQ(graph->onMouseDown(p, kLButton), kMouseEventHandled);
    EXPECT_EQ(graph->draggedHandle(), 4);
    up(p);
    // During a zoom drag as well.
    CPoint z = at(260, H - 2);
    graph->onMouseDown(z, kLButton);
    ASSERT_EQ(graph->getScrollMode(), 3);
    clearRecords();
    graph->onWheel(handleAt(4), 1.0f, 0);
    EXPECT_TRUE(listener.reports.empty());
    EXPECT_TRUE(editor.edits.empty());
    up(z);
    EXPECT_TRUE(editor.balanced());
}

// Construction and copies

TEST_F(EQGraphInteraction, TypeAndCopy) {
    EXPECT_TRUE(graph->isTypeOf("EQGraph"));
    EXPECT_TRUE(graph->isTypeOf("CControl"));
    EXPECT_TRUE(graph->isTypeOf("CView"));
    EXPECT_FALSE(graph->isTypeOf("CKnob"));
    graph->setDisplayFlags(EQGraph::kScrollbar | EQGraph::kInvertedQ);
    graph->setWindow(100.0, 1000.0);
    graph->setAnalyserDecay(0.5);
    auto* copy = static_cast<EQGraph*>(graph->newCopy());
    EXPECT_EQ(copy->getDisplayFlags(), graph->getDisplayFlags());
    EXPECT_EQ(copy->getMinFrequency(), 100.0);
    EXPECT_EQ(copy->getMaxFrequency(), 1000.0);
    EXPECT_EQ(copy->getDecay(), 0.5);
    EXPECT_EQ(copy->getTag(), kGUIEQGraph);
    EXPECT_NE(copy->getFrameSurface(), graph->getFrameSurface());
    copy->forget();
}

} // namespace
