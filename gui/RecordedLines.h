#pragma once

#include "gui/ThickLineRaster.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class CDIB;

// A run of thick lines that is often drawn again unchanged over a different picture (the
// response graph's curves over a moving analyser): the lines are queued, and at the end the run
// is either drawn through CDIB::drawThickLine, its blends recorded, or, when it is the same lines
// bit for bit as the run recorded last on a surface of the same size, the recorded blends are
// applied again without any coverage being computed. Either way every pixel gets the bytes that
// drawing the lines one by one would give it, in the same order.
//
// Storage is allocated at construction: a run of more lines than the capacity is drawn line by
// line from the one that does not fit, and a run with more blends than the log holds is drawn
// but not recorded; neither is replayed.
//
// Threads: the UI thread, with the surface it draws into.
class RecordedLines {
public:
    RecordedLines(std::size_t lineCapacity, std::size_t blendCapacity);
    RecordedLines(const RecordedLines&) = delete;
    RecordedLines& operator=(const RecordedLines&) = delete;

    // Starts a run on the surface; a run left open is ended first.
    void begin(CDIB& surface);
    // A line of the run, with drawThickLine's arguments.
    void line(float x0, float y0, float x1, float y1, float lineWidth, int red, int green, int blue,
              float opacity) {
        if (!surface || direct || count == lines.size()) {
            unqueuedLine({x0, y0, x1, y1, lineWidth, red, green, blue, opacity});
            return;
        }
        Line& slot = lines[count];
        // Bit patterns, so that a changed sign of zero or a not-a-number counts as a change.
        const Line next = {x0, y0, x1, y1, lineWidth, red, green, blue, opacity};
        if (same) same = count < recorded && sameBits(slot, next);
        slot = next;
        ++count;
    }
    // Draws or replays the run.
    void end();
    // Whether the last run was replayed, and how many blends it has on record (for the tests
    // and the benchmark).
    bool replayed() const { return lastReplayed; }
    std::size_t blendCount() const { return log.size; }

private:
    struct Line {
        float x0, y0, x1, y1, width;
        int red, green, blue;
        float opacity;
    };

    static bool sameBits(const Line& a, const Line& b) {
        std::uint32_t x[9], y[9];
        static_assert(sizeof x == sizeof(Line), "a line is nine words");
        std::memcpy(x, &a, sizeof x);
        std::memcpy(y, &b, sizeof y);
        std::uint32_t d = 0;
        for (int i = 0; i < 9; ++i) d |= x[i] ^ y[i];
        return d == 0;
    }
    // A line when there is no room in the queue or no run.
    void unqueuedLine(const Line& l);
    void drawQueued(std::size_t from, std::size_t to);

    std::vector<Line> lines;
    std::vector<ThickLineRaster::BlendLog::Entry> entries;
    ThickLineRaster::BlendLog log;
    CDIB* surface = nullptr;
    std::size_t count = 0;    // lines of the run so far
    std::size_t recorded = 0; // lines of the recorded run
    int recordedWidth = -1, recordedHeight = -1, recordedStride = -1;
    bool same = false;   // the run so far matches the recorded one
    bool valid = false;  // the log holds the recorded run's every blend
    bool direct = false; // the run outgrew the queue and is drawn as it comes
    bool lastReplayed = false;
};
