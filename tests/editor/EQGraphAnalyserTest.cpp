#include "tests/editor/EQGraphDrawSupport.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace {

constexpr double kTwoPi = 6.283185307179586476925;

class GraphAnalyser : public DrawFixture {
protected:
    GraphAnalyser() : DrawFixture(false) {
        bypassAll();
        graph->setAnalyserOn(true);
    }

    // Three ring lengths of a sine of that amplitude on both channels.
    void playSine(double frequencyHz, double amplitude) {
        const std::vector<double> s = testsignals::sine<double>(3 * EQGraph::kFftSize, frequencyHz,
                                                                plug->getSampleRate(), amplitude);
        process(s, s);
    }
    void playNoise() {
        process(testsignals::noise<double>(3 * EQGraph::kFftSize, 7u),
                testsignals::noise<double>(3 * EQGraph::kFftSize, 11u));
    }
    // One analysis with the display word's fields set; decay 0 follows the signal.
    void analyse(const Display& d, double decay = 0.0) {
        graph->setDisplayFlags(d.word());
        graph->setAnalyserDecay(decay);
        graph->updateAnalyser();
    }
    std::vector<double>& left() { return graph->analyserLevelL; }
    int peakColumn(const std::vector<double>& levels) const {
        return static_cast<int>(std::max_element(levels.begin(), levels.end()) - levels.begin());
    }
    // The column whose frequency lies nearest f on the logarithmic axis.
    int nearestColumn(double f) const {
        int best = 0;
        for (int x = 1; x < kWidth; ++x)
            if (std::fabs(std::log(graph->xToFrequency(x) / f)) <
                std::fabs(std::log(graph->xToFrequency(best) / f)))
                best = x;
        return best;
    }
};

TEST_F(GraphAnalyser, AFullScaleSinePeaksInTheColumnNearestItsFrequency) {
    render(); // the axis ends at half the sample rate
    // Half the amplitude through the window's coherent gain (its mean, about sqrt(2 pi / 12) / 2
    // = 0.362 for beta 12) is about -14.9 dB in the tone's bin.
    const double top = 1.0 - 14.9 / 96.0;
    // About 102 Hz, 1 kHz, 3 kHz, 5 kHz and 15 kHz at 44.1 kHz. Below about 2 kHz a column is
    // narrower than a bin and interpolates, so the nearest column lies up to half a column off
    // the bin; above, a column takes the loudest bin it spans, the tone's own.
    const struct {
        int bin;
        double tolerance;
    } tones[] = {{19, 0.005}, {186, 0.04}, {557, 1e-12}, {929, 1e-12}, {2787, 1e-12}};
    for (const auto& tone : tones) {
        const double f0 = tone.bin * 44100.0 / EQGraph::kFftSize;
        SCOPED_TRACE(f0);
        playSine(f0, 1.0);
        analyse(Display());
        const int column = nearestColumn(f0);
        EXPECT_EQ(peakColumn(left()), column);
        EXPECT_EQ(peakColumn(graph->analyserLevelR), column);
        const double peak = 1.0 - graph->binLevelL[static_cast<std::size_t>(tone.bin)];
        EXPECT_NEAR(peak, top, 0.005);
        EXPECT_LE(left()[static_cast<std::size_t>(column)], peak + 1e-12);
        EXPECT_GE(left()[static_cast<std::size_t>(column)], peak - tone.tolerance);
        // Far from the tone the side lobes lie below the 96 dB scale.
        EXPECT_EQ(left()[static_cast<std::size_t>(nearestColumn(f0 * 8.0))], 0.0);
    }
}

// At 32768 Hz the bins are 4 Hz apart, so 1 kHz and 2 kHz are bins 250 and 500, and a window
// starting at 1 kHz puts them on columns 0 and W / 2.
TEST_F(GraphAnalyser, TiltLeavesOneKilohertzAndLiftsAnOctaveUpByItsSlope) {
    plug->setSampleRate(32768.0f);
    render();
    ASSERT_EQ(graph->getNyquist(), 16384.0f);
    graph->minFrequency = 1000.0;
    graph->maxFrequency = 4000.0;
    playNoise();
    const int octave = kWidth / 2;
    ASSERT_EQ(kWidth % 2, 1); // W / 2 is then not exactly 2 kHz: compare with the column's own
    const struct {
        int tilt;
        double dB;
    } tilts[] = {{1, 3.0}, {2, 4.5}, {3, 6.0}};
    analyse(Display());
    const std::vector<double> flat = left();
    ASSERT_GT(flat[0], 0.2); // not clamped
    ASSERT_LT(flat[0], 0.8);
    for (const auto& t : tilts) {
        SCOPED_TRACE(t.dB);
        Display d;
        d.tilt = t.tilt;
        analyse(d);
        EXPECT_NEAR(left()[0], flat[0], 1e-12);
        const double f = graph->xToFrequency(octave);
        EXPECT_NEAR(left()[static_cast<std::size_t>(octave)] -
                        flat[static_cast<std::size_t>(octave)],
                    std::log2(f / 1000.0) * t.dB / 96.0, 2e-3);
    }
}

TEST_F(GraphAnalyser, PeaksFallByTheDecayFactorPerFrame) {
    render();
    // Silent rings: every bin is on the floor, so only the decay moves the columns.
    std::fill(left().begin(), left().end(), 0.8);
    analyse(Display(), 0.999);
    for (double v : left()) ASSERT_DOUBLE_EQ(v, 0.8 * 0.999);
    analyse(Display(), 0.999);
    for (double v : left()) ASSERT_DOUBLE_EQ(v, 0.8 * 0.999 * 0.999);
    analyse(Display(), 0.0);
    for (double v : left()) ASSERT_EQ(v, 0.0);
}

TEST_F(GraphAnalyser, HeavySmoothingSpreadsOneColumnOverFifteen) {
    render();
    std::fill(left().begin(), left().end(), 0.0);
    left()[100] = 0.9;
    Display d;
    d.smoothing = 3; // Heavy: half width 8
    analyse(d, 1.0);
    for (int x = 0; x < kWidth; ++x)
        ASSERT_NEAR(left()[static_cast<std::size_t>(x)], x >= 93 && x <= 107 ? 0.06 : 0.0, 1e-15)
            << x;
    analyse(d, 1.0); // and it keeps spreading
    EXPECT_GT(left()[86], 0.0);
    EXPECT_GT(left()[114], 0.0);
    EXPECT_NEAR(left()[85], 0.0, 1e-15);
    EXPECT_NEAR(left()[115], 0.0, 1e-15);
    double total = 0.0;
    for (double v : left()) total += v;
    EXPECT_NEAR(total, 0.9, 1e-12);
    // The ends sag: fewer columns count, the divisor stays 15.
    std::fill(left().begin(), left().end(), 1.0);
    analyse(d, 1.0);
    EXPECT_NEAR(left()[0], 8.0 / 15.0, 1e-12);
    EXPECT_NEAR(left()[6], 14.0 / 15.0, 1e-12);
    EXPECT_NEAR(left()[7], 1.0, 1e-12);
    EXPECT_NEAR(left()[kWidth - 1], 8.0 / 15.0, 1e-12);
}

// At 48 dB every bin at or below -48 dB lies on the bottom edge and every bin at or above 0 dB
// on the top edge.
TEST_F(GraphAnalyser, DepthClampsLevelsToTheGraph) {
    render();
    Display d;
    d.depth = 3;
    analyse(d);
    EXPECT_EQ(graph->getDepth(), 48.0);
    for (double v : left()) ASSERT_EQ(v, 0.0);         // silence
    playSine(186 * 44100.0 / EQGraph::kFftSize, 16.0); // about +8 dB in its bin
    analyse(d);
    EXPECT_EQ(left()[static_cast<std::size_t>(nearestColumn(1001.3))], 1.0);
    EXPECT_EQ(left()[static_cast<std::size_t>(nearestColumn(100.0))], 0.0);
    for (double v : left()) {
        ASSERT_GE(v, 0.0);
        ASSERT_LE(v, 1.0);
    }
}

// The scale on the left: 0 dB at the top printed as "-0dB", then -16 .. -80 dB.
TEST_F(GraphAnalyser, LevelScaleStartsAtMinusZero) {
    Display d;
    d.background = 0;
    d.graph = 3;
    d.hideHandles = 1;
    graph->setDisplayFlags(d.word());
    const CDIB& composed = render();
    ASSERT_EQ(graph->getDbLineCount(), 7);
    const BitmapFont font(&strip);
    CDIB expected(kWidth, kHeight);
    std::memcpy(expected.pixels, graph->getWorkSurface()->pixels, expected.stride * kHeight);
    const char* labels[] = {"-0dB", "-16dB", "-32dB", "-48dB", "-64dB", "-80dB"};
    for (int i = 0; i < 6; ++i) {
        int y = i * (kHeight - 1) / 6 - 4;
        if (y < 2) y = 2;
        int x = 4;
        for (const char* c = labels[i]; *c; ++c) x += font.drawChar(expected, x, y, *c, 0x5785A6);
    }
    // Silent rings draw no spectrum: only the labels differ from the grid.
    EXPECT_TRUE(samePixels(composed, expected));
}

// "Analyser Display" Filled, Outlined, Both and 3 (nothing) over a sine, against the frame with
// the scale alone; "Analyser Colour" Red draws the second channel red.
TEST_F(GraphAnalyser, DisplayModesAndTheSecondChannelsColour) {
    std::vector<double> left = testsignals::noise<double>(3 * EQGraph::kFftSize, 5u);
    std::vector<double> right = testsignals::noise<double>(3 * EQGraph::kFftSize, 6u, 0.05);
    process(left, right);
    Display d;
    d.graph = 3;
    d.hideHandles = 1;
    d.analyser = 3;
    graph->setDisplayFlags(d.word());
    const std::vector<std::uint8_t> scaleOnly = snapshot(render());
    auto changed = [&](const std::vector<std::uint8_t>& a) {
        int n = 0;
        for (std::size_t i = 0; i < a.size(); i += 4)
            n += std::memcmp(&a[i], &scaleOnly[i], 3) != 0;
        return n;
    };
    int counts[3] = {};
    for (int mode = 0; mode < 3; ++mode) {
        d.analyser = mode;
        graph->setDisplayFlags(d.word());
        counts[mode] = changed(snapshot(render()));
    }
    EXPECT_GT(counts[1], 0);
    EXPECT_GT(counts[0], counts[1]); // the fill covers more than the outline
    EXPECT_GE(counts[2], counts[0]);
    // Filled, red second channel: under the quieter right channel's top both fills overlap, the
    // red over the white.
    d.analyser = 0;
    d.red = 1;
    graph->setDisplayFlags(d.word());
    const CDIB& red = render();
    const int x = 300;
    const int y = kHeight - 2;
    const std::uint8_t* p = pixel(red, x, y);
    EXPECT_EQ(p[2], 255);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[0], 0);
}

// Fault: after the sample rate drops, a window zoomed beyond the new half rate read bins past
// the end of the 4097 levels. Columns beyond the last bin read the last bin.
TEST_F(GraphAnalyser, AStaleWindowAfterARateDropReadsOnlyItsBins) {
    plug->setSampleRate(48000.0f);
    render();
    graph->minFrequency = 12000.0;
    graph->maxFrequency = 24000.0;
    playNoise();
    plug->setSampleRate(22050.0f);
    graph->nyquist = 11025.0f; // the analysis before the grid has caught up
    analyse(Display());
    for (double v : left()) ASSERT_TRUE(v >= 0.0 && v <= 1.0);
    renderFresh(); // tracking applies the zoom limits again
    EXPECT_EQ(graph->getNyquist(), 11025.0f);
    EXPECT_LE(graph->maxFrequency, 11025.0);
    EXPECT_LE(graph->minFrequency * 2.0, graph->maxFrequency);
    for (double x : {0.0, 262.0, 524.0}) EXPECT_TRUE(std::isfinite(graph->xToFrequency(x)));
    for (double v : left()) ASSERT_TRUE(v >= 0.0 && v <= 1.0);
}

// The columns' bin positions and the tilt's octaves are kept between frames: after a zoom or a
// rate change a graph that has analysed before gives what a new graph gives.
TEST_F(GraphAnalyser, KeptBinPositionsFollowTheZoomAndTheRate) {
    Display d;
    d.tilt = 3;
    d.smoothing = 1;
    playNoise();
    analyse(d);
    const auto freshLevels = [&] {
        ProbeGraph other(graph->getViewSize(), kGUIEQGraph, nullptr, plug.get(), nullptr);
        other.minFrequency = graph->minFrequency;
        other.maxFrequency = graph->maxFrequency;
        other.nyquist = graph->nyquist;
        other.setDisplayFlags(d.word());
        other.setAnalyserDecay(0.0);
        other.updateAnalyser();
        return std::vector<double>(other.analyserLevelL);
    };
    struct Step {
        const char* name;
        double low, high;
        float nyquist;
    };
    for (const Step& step :
         {Step{"zoomed", 1000.0, 4000.0, 22050.0f}, Step{"rate raised", 1000.0, 4000.0, 48000.0f},
          Step{"upper end moved", 1000.0, 8000.0, 48000.0f},
          Step{"zoomed out", 20.0, 48000.0, 48000.0f}}) {
        graph->minFrequency = step.low;
        graph->maxFrequency = step.high;
        graph->nyquist = step.nyquist;
        analyse(d);
        EXPECT_EQ(left(), freshLevels()) << step.name;
    }
}

// Frames with the analyser on while another thread processes audio through the same Plug.
TEST_F(GraphAnalyser, FramesDrawWhileAudioRuns) {
    bell(3, 1000.0f, 6.0f, 1.0f);
    plug->waitForDesigns();
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        std::vector<double> l = testsignals::noise<double>(512, 3u);
        std::vector<double> r = testsignals::noise<double>(512, 5u);
        while (!stop.load(std::memory_order_relaxed)) {
            double* io[2] = {l.data(), r.data()};
            plug->processDouble(io, io, 512, 0.0f);
            for (std::size_t i = 0; i < l.size(); ++i) {
                l[i] = std::sin(kTwoPi * static_cast<double>(i) / 64.0) * 0.5;
                r[i] = l[i];
            }
        }
    });
    Display d;
    d.analyser = 2;
    d.readout = 3;
    graph->setDisplayFlags(d.word());
    CPoint inside(kLeft + 100, kTop + 50);
    graph->onMouseMoved(inside, 0);
    for (int n = 0; n < 40; ++n) {
        if (n % 10 == 0) graph->setGridDirty(true);
        render();
    }
    stop = true;
    audio.join();
    double top = 0.0;
    for (double v : left()) top = std::max(top, v);
    EXPECT_GT(top, 0.3); // the audio reached the display
}

// The curves of a frame are replayed while the sections stay as they are: over the analyser
// that moved under them they give what a graph drawing them afresh gives, and a section that
// moves draws them afresh. Decay 0 makes every graph's analyser follow the same rings.
TEST_F(GraphAnalyser, ReplayedCurvesMatchAGraphDrawingThemAfresh) {
    bell(2, 300.0f, 9.0f, 0.7f);
    bell(4, 3000.0f, -7.0f, 2.0f);
    Display d;
    d.analyser = 2;
    d.readout = 3;
    graph->setDisplayFlags(d.word());
    graph->setAnalyserDecay(0.0);
    graph->selected = 4;
    // A graph in the same place that draws its first frame, with the same settings.
    const auto fresh = [&] {
        auto* other =
            new ProbeGraph(graph->getViewSize(), kGUIEQGraph, &listener, plug.get(), &strip);
        frame->addView(other);
        other->setDisplayFlags(d.word());
        other->setAnalyserDecay(0.0);
        other->setAnalyserOn(true);
        other->selected = graph->selected;
        CDrawContext context(frame->getBackBuffer(), kFrameWidth, kFrameHeight,
                             frame->getBackBufferStride());
        other->draw(&context);
        EXPECT_FALSE(other->curvesReplayed());
        std::vector<std::uint8_t> pixels = snapshot(*other->getFrameSurface());
        frame->removeView(other, true);
        return pixels;
    };
    playNoise();
    renderFresh();
    EXPECT_FALSE(graph->curvesReplayed());
    playSine(2000.0, 0.5);
    const std::vector<std::uint8_t> replayed = snapshot(render());
    EXPECT_TRUE(graph->curvesReplayed());
    EXPECT_EQ(replayed, fresh());

    bell(2, 300.0f, 9.5f, 0.7f); // a drag step
    playNoise();
    const std::vector<std::uint8_t> moved = snapshot(renderFresh());
    EXPECT_FALSE(graph->curvesReplayed());
    EXPECT_EQ(moved, fresh());
    EXPECT_NE(moved, replayed);
}

class AnalyserGolden : public GraphAnalyser {
protected:
    void check(const char* name) {
        const CDIB& composed = renderFresh();
        EXPECT_TRUE(matchesGolden(name, composed.pixels, kWidth, kHeight, composed.stride));
    }
};

TEST_F(AnalyserGolden, SineSpectrumUnderTheCurves) {
    bell(2, 250.0f, -4.0f, 1.0f);
    bell(4, 3000.0f, 5.0f, 1.5f);
    playSine(1000.0, 0.5);
    Display d;
    d.analyser = 2;
    d.opacity = 1;
    d.readout = 1;
    graph->setDisplayFlags(d.word());
    CPoint over(kLeft + static_cast<CCoord>(graph->frequencyToX(1000.0)), kTop + 60);
    graph->onMouseMoved(over, 0);
    check("EQGraphAnalyserSine");
}

TEST_F(AnalyserGolden, NoiseSpectrumWithTiltAndSmoothing) {
    plug->setParameter(kHPFBypass, 0.0f);
    plug->setPlain(kHPFFrequency, 60.0f);
    bell(3, 800.0f, 3.0f, 0.8f);
    playNoise();
    Display d;
    d.analyser = 0;
    d.opacity = 1;
    d.tilt = 2;
    d.smoothing = 2;
    graph->setDisplayFlags(d.word());
    check("EQGraphAnalyserNoise");
}

} // namespace
