#include "gui/RecordedLines.h"

#include "gui/CDIB.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

// A recorded run of lines, replayed over another picture, gives the bytes that drawing the lines
// one by one over that picture gives; whatever differs (a line, a bit of one, the surface's
// size) draws afresh; a run beyond the storage is drawn and never replayed.
namespace {

struct Line {
    float x0, y0, x1, y1, width;
    int red, green, blue;
    float opacity;
};

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The response graph's kinds of line (outlines, fills, the sum, discs and rings), overlapping
// one another, with some bad and far ones among them.
std::vector<Line> randomLines(unsigned seed, int count, int w, int h) {
    std::mt19937 rng(seed);
    const auto uniform = [&rng](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    const auto integer = [&rng](int lo, int hi) {
        return std::uniform_int_distribution<int>(lo, hi)(rng);
    };
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    std::vector<Line> out;
    for (int i = 0; i < count; ++i) {
        const float x = uniform(-2, fw + 2), y = uniform(-2, fh + 2);
        Line l = {x,
                  y,
                  x + 1,
                  uniform(-2, fh + 2),
                  1,
                  integer(0, 255),
                  integer(0, 255),
                  integer(0, 255),
                  uniform(0, 1)};
        switch (integer(0, 7)) {
        case 0: // a one-column fill from the middle
            l.x0 = l.x1 = std::floor(x) + 0.5f;
            l.y0 = fh * 0.5f;
            break;
        case 1: // a wide segment or a ring's piece
            l.width = uniform(1, 4);
            l.x1 = x + uniform(-6, 6);
            break;
        case 2: // a disc's row
            l.y1 = l.y0;
            l.x1 = x + uniform(0, 16);
            break;
        case 3: // bad or far input
            l.y1 = integer(0, 1) ? kNan : uniform(-1e7f, 1e7f);
            l.width = integer(0, 3) == 0 ? kInf : l.width;
            break;
        default:
            break;
        }
        out.push_back(l);
    }
    return out;
}

std::vector<std::uint8_t> randomPicture(unsigned seed, std::size_t bytes) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> out(bytes);
    for (std::uint8_t& b : out) b = static_cast<std::uint8_t>(rng());
    return out;
}

struct Rig {
    Rig(int w, int h) : surface(w, h) {}
    CDIB surface;
    std::size_t bytes() const {
        return static_cast<std::size_t>(surface.stride) *
               static_cast<std::size_t>(surface.getHeight());
    }
    void paint(const std::vector<std::uint8_t>& picture) {
        std::memcpy(surface.pixels, picture.data(), bytes());
    }
    std::vector<std::uint8_t> pixels() const {
        return std::vector<std::uint8_t>(surface.pixels, surface.pixels + bytes());
    }
};

void run(RecordedLines& recorded, CDIB& surface, const std::vector<Line>& lines) {
    recorded.begin(surface);
    for (const Line& l : lines)
        recorded.line(l.x0, l.y0, l.x1, l.y1, l.width, l.red, l.green, l.blue, l.opacity);
    recorded.end();
}

std::vector<std::uint8_t> direct(int w, int h, const std::vector<std::uint8_t>& picture,
                                 const std::vector<Line>& lines) {
    Rig rig(w, h);
    rig.paint(picture);
    for (const Line& l : lines)
        rig.surface.drawThickLine(l.x0, l.y0, l.x1, l.y1, l.width, l.red, l.green, l.blue,
                                  l.opacity);
    return rig.pixels();
}

TEST(RecordedLines, ReplayOverAnotherPictureGivesTheDirectBytes) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        const int w = 40 + static_cast<int>(seed) * 7, h = 30 + static_cast<int>(seed) * 3;
        const std::vector<Line> lines = randomLines(seed, 400, w, h);
        Rig rig(w, h);
        RecordedLines recorded(1000, 100000);
        for (unsigned frame = 0; frame < 3; ++frame) {
            const std::vector<std::uint8_t> picture = randomPicture(seed * 10 + frame, rig.bytes());
            rig.paint(picture);
            run(recorded, rig.surface, lines);
            EXPECT_EQ(recorded.replayed(), frame > 0) << "seed " << seed << " frame " << frame;
            EXPECT_EQ(rig.pixels(), direct(w, h, picture, lines))
                << "seed " << seed << " frame " << frame;
        }
    }
}

TEST(RecordedLines, AnyChangeOfALineDrawsItAfresh) {
    const int w = 90, h = 60;
    const std::vector<Line> base = randomLines(7, 300, w, h);
    struct Case {
        const char* name;
        void (*change)(std::vector<Line>&);
        std::size_t replayed; // lines of the changed run replayed
    };
    const Case cases[] = {
        {"one coordinate by one step",
         [](std::vector<Line>& l) { l[150].x1 = std::nextafter(l[150].x1, kInf); }, 299},
        {"zero against minus zero",
         [](std::vector<Line>& l) {
             l[10].x0 = 0.0f;
             l[10].x1 = -0.0f;
         },
         299},
        {"a colour", [](std::vector<Line>& l) { l[299].blue ^= 1; }, 299},
        {"an opacity", [](std::vector<Line>& l) { l[0].opacity *= 0.5f; }, 299},
        {"one line fewer", [](std::vector<Line>& l) { l.pop_back(); }, 299},
        {"one line more", [](std::vector<Line>& l) { l.push_back(l[3]); }, 300},
        {"no lines", [](std::vector<Line>& l) { l.clear(); }, 0},
    };
    for (const Case& c : cases) {
        Rig rig(w, h);
        RecordedLines recorded(1000, 100000);
        run(recorded, rig.surface, base);
        std::vector<Line> changed = base;
        c.change(changed);
        const std::vector<std::uint8_t> picture = randomPicture(3, rig.bytes());
        rig.paint(picture);
        run(recorded, rig.surface, changed);
        EXPECT_EQ(recorded.replayedLines(), c.replayed) << c.name;
        EXPECT_EQ(recorded.replayed(), c.replayed == changed.size() && !changed.empty()) << c.name;
        EXPECT_EQ(rig.pixels(), direct(w, h, picture, changed)) << c.name;
        // The changed run is the one on record now.
        rig.paint(picture);
        run(recorded, rig.surface, changed);
        EXPECT_EQ(recorded.replayed(), !changed.empty()) << c.name;
        EXPECT_EQ(rig.pixels(), direct(w, h, picture, changed)) << c.name;
    }
}

// While one of many lines changes (a band dragged among nine), the others are replayed between
// the ones drawn afresh, in their places.
TEST(RecordedLines, UnchangedLinesAroundChangedOnesAreReplayedInPlace) {
    const int w = 120, h = 80;
    std::vector<Line> lines = randomLines(17, 900, w, h);
    Rig rig(w, h);
    RecordedLines recorded(1000, 100000);
    run(recorded, rig.surface, lines);
    std::mt19937 rng(5);
    for (int frame = 0; frame < 6; ++frame) {
        // Every ninth line moves, from a different first one each frame.
        std::size_t moved = 0;
        for (std::size_t i = static_cast<std::size_t>(frame) % 9; i < lines.size(); i += 9) {
            const float before = lines[i].y1;
            lines[i].y1 += std::uniform_real_distribution<float>(0.5f, 3.0f)(rng);
            // A not-a-number or a far end may not move at all.
            moved += std::memcmp(&before, &lines[i].y1, sizeof before) != 0;
        }
        const std::vector<std::uint8_t> picture = randomPicture(40u + frame, rig.bytes());
        rig.paint(picture);
        run(recorded, rig.surface, lines);
        EXPECT_FALSE(recorded.replayed());
        EXPECT_EQ(recorded.replayedLines(), lines.size() - moved) << "frame " << frame;
        // The log holds this run's blends, as a run recorded afresh would, give or take a paint.
        RecordedLines fresh(1000, 100000);
        Rig other(w, h);
        run(fresh, other.surface, lines);
        EXPECT_NEAR(static_cast<double>(recorded.blendCount()),
                    static_cast<double>(fresh.blendCount()), static_cast<double>(moved))
            << "frame " << frame;
        EXPECT_EQ(rig.pixels(), direct(w, h, picture, lines)) << "frame " << frame;
    }
}

// Lines of one paint share a paint in the log; a line among them that takes another colour
// leaves the lines after it their own paint, in this run and when the new log is replayed.
TEST(RecordedLines, ALineChangingColourAmongLinesOfOnePaintLeavesTheOthersTheirs) {
    const int w = 70, h = 50;
    std::vector<Line> lines = randomLines(23, 200, w, h);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        lines[i].red = i < 100 ? 200 : 20;
        lines[i].green = 90;
        lines[i].blue = i < 100 ? 10 : 300; // 300: clamped to 255, as the raster does
    }
    Rig rig(w, h);
    RecordedLines recorded(1000, 100000);
    run(recorded, rig.surface, lines);
    for (const std::size_t changed : {std::size_t{40}, std::size_t{99}, std::size_t{100}}) {
        std::vector<Line> next = lines;
        next[changed].green = 250;
        for (int frame = 0; frame < 2; ++frame) {
            const std::vector<std::uint8_t> picture = randomPicture(60u + frame, rig.bytes());
            rig.paint(picture);
            run(recorded, rig.surface, next);
            EXPECT_EQ(recorded.replayedLines(), frame == 0 ? next.size() - 1 : next.size());
            EXPECT_EQ(rig.pixels(), direct(w, h, picture, next))
                << "line " << changed << " frame " << frame;
        }
        // And back.
        rig.paint(randomPicture(70u, rig.bytes()));
        run(recorded, rig.surface, lines);
        EXPECT_EQ(rig.pixels(), direct(w, h, randomPicture(70u, rig.bytes()), lines));
    }
}

// Colours moving along a run of one paint frame by frame: each frame, and each frame replayed
// whole after it, gives every line its own paint.
TEST(RecordedLines, ColoursChangingLineByLineKeepEveryLinesPaint) {
    const int w = 60, h = 40;
    std::vector<Line> lines = randomLines(29, 12, w, h);
    for (Line& l : lines) {
        l = {5.0f, 4.0f, 50.0f, 30.0f, 3.0f, 200, 40, 40, 0.8f}; // one line, drawn twelve times
        l.y1 += static_cast<float>(&l - lines.data());
    }
    // Lines off the surface, with no blends, of other paints in between.
    for (std::size_t i = 3; i < lines.size(); i += 4)
        lines[i] = {-90, 5, -40, 9, 2, 10, 250, 10, 1};
    Rig rig(w, h);
    RecordedLines recorded(100, 10000);
    run(recorded, rig.surface, lines);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        std::vector<Line> next = lines;
        next[i].green = 200;     // the line before takes another paint
        next[i + 1].green = 200; // then this one, the next frame
        for (const std::vector<Line>* frame : {&lines, &next, &next}) {
            const std::vector<std::uint8_t> picture =
                randomPicture(static_cast<unsigned>(i), rig.bytes());
            rig.paint(picture);
            run(recorded, rig.surface, *frame);
            ASSERT_EQ(rig.pixels(), direct(w, h, picture, *frame)) << "line " << i;
        }
        lines = next;
    }
}

TEST(RecordedLines, AnotherSurfaceSizeDrawsAfresh) {
    const std::vector<Line> lines = randomLines(11, 200, 64, 48);
    RecordedLines recorded(1000, 100000);
    Rig first(64, 48), taller(64, 49), wider(65, 48);
    run(recorded, first.surface, lines);
    for (Rig* rig : {&taller, &wider}) {
        const std::vector<std::uint8_t> picture = randomPicture(5, rig->bytes());
        rig->paint(picture);
        run(recorded, rig->surface, lines);
        EXPECT_FALSE(recorded.replayed());
        EXPECT_EQ(rig->pixels(),
                  direct(rig->surface.getWidth(), rig->surface.getHeight(), picture, lines));
    }
}

TEST(RecordedLines, RunsBeyondTheStorageAreDrawnAndNeverReplayed) {
    const int w = 80, h = 50;
    const std::vector<Line> lines = randomLines(13, 300, w, h);
    struct Case {
        const char* name;
        std::size_t lineCapacity, blendCapacity;
    };
    for (const Case& c : {Case{"too many lines", 120, 100000}, Case{"too many blends", 1000, 500},
                          Case{"no room at all", 0, 0}}) {
        Rig rig(w, h);
        RecordedLines recorded(c.lineCapacity, c.blendCapacity);
        for (unsigned frame = 0; frame < 3; ++frame) {
            const std::vector<std::uint8_t> picture = randomPicture(frame + 1, rig.bytes());
            rig.paint(picture);
            run(recorded, rig.surface, lines);
            EXPECT_FALSE(recorded.replayed()) << c.name << " frame " << frame;
            EXPECT_EQ(rig.pixels(), direct(w, h, picture, lines)) << c.name << " frame " << frame;
            // Too many blends: the lines before the log ran out are replayed from the second
            // run on; too many lines: none.
            if (frame > 0 && c.lineCapacity >= lines.size() && c.blendCapacity > 0) {
                EXPECT_GT(recorded.replayedLines(), 0u) << c.name;
                EXPECT_LT(recorded.replayedLines(), lines.size()) << c.name;
            } else {
                EXPECT_EQ(recorded.replayedLines(), 0u) << c.name << " frame " << frame;
            }
        }
    }
}

TEST(RecordedLines, ALineOutsideARunIsIgnoredAndASurfaceWithoutPixelsIsLeftAlone) {
    RecordedLines recorded(10, 100);
    recorded.line(0, 5.5f, 20, 5.5f, 1, 255, 255, 255, 1); // no run, no surface: nothing
    CDIB empty(0, 0);
    const std::vector<Line> lines = randomLines(2, 5, 20, 10);
    run(recorded, empty, lines);
    EXPECT_FALSE(recorded.replayed());
    run(recorded, empty, lines);
    EXPECT_TRUE(recorded.replayed());
    EXPECT_EQ(recorded.blendCount(), 0u);
    Rig rig(20, 10);
    run(recorded, rig.surface, lines);
    EXPECT_FALSE(recorded.replayed());
    EXPECT_EQ(rig.pixels(), direct(20, 10, std::vector<std::uint8_t>(rig.bytes(), 0), lines));
}

// A log is only applied inside the plane it is given, whatever its entries say; runs longer
// than an entry holds are logged in pieces.
TEST(ThickLineRasterReplay, EntriesOutsideThePlaneAreSkipped) {
    std::vector<ThickLineRaster::BlendLog::Entry> entries(8);
    ThickLineRaster::BlendLog log;
    log.entries = entries.data();
    log.capacity = entries.size();
    log.addPaint(0xFFFFFF);
    log.add(-4, 1, 65536);     // before the first pixel
    log.add(4 * 20, 1, 65536); // one past the last byte of a 4 x 5 plane (stride 16)
    log.add(12, 6, 65536);     // a run of six rows in a plane of five
    log.add(8, 1, 70000);      // a weight beyond 1
    log.add(4, 1, 65536);      // pixel (1, 0): the only one inside
    std::vector<std::uint8_t> pixels(4 * 20, 0);
    ThickLineRaster::replay({pixels.data(), 4, 5, 16, nullptr}, log);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        EXPECT_EQ(pixels[i], i >= 4 && i < 7 ? 255 : 0) << "byte " << i;
}

TEST(ThickLineRasterReplay, ATallRunIsLoggedInPiecesAndReplayedWhole) {
    constexpr int kRows = 40000, kStride = 8;
    ThickLineRaster::Plane plane;
    std::vector<std::uint8_t> drawn(static_cast<std::size_t>(kRows) * kStride, 10);
    std::vector<std::uint8_t> replayed = drawn;
    std::vector<ThickLineRaster::BlendLog::Entry> entries(16);
    ThickLineRaster::BlendLog log;
    log.entries = entries.data();
    log.capacity = entries.size();
    plane = {drawn.data(), 2, kRows, kStride, &log};
    ThickLineRaster::fillRectangle(plane, 1.0f, 2.0f, 0.25f, kRows - 0.5f, {200, 100, 50, 0.75f});
    EXPECT_FALSE(log.overflowed);
    EXPECT_GE(log.size, 4u); // a paint, the first row, the rows between in two pieces, the last
    ThickLineRaster::replay({replayed.data(), 2, kRows, kStride, nullptr}, log);
    EXPECT_EQ(replayed, drawn);
}

} // namespace
