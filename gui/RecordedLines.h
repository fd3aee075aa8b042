#pragma once

#include "gui/ThickLineRaster.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class CDIB;

// A run of thick lines that is drawn again, mostly or wholly unchanged, over a different picture
// every frame (the response graph's curves over a moving analyser, or while one band of nine is
// dragged): the lines are queued, and at the end each is either drawn through
// CDIB::drawThickLine with its blends recorded, or, when it is the line the last run had at the
// same place bit for bit on a surface of the same size, its recorded blends are applied again
// without its coverage being computed. A pixel's blend depends only on the line and the
// pixel's old value, so every pixel gets the bytes that drawing the lines one by one would give
// it, in the same order.
//
// Storage is allocated at construction: a run of more lines than the capacity is drawn line by
// line from the one that does not fit and recorded not at all; lines whose blends no longer fit
// in the log are drawn and not recorded.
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
        const bool same = count < recorded && sameBits(slot, next);
        unchanged[count] = same;
        unchangedCount += same;
        slot = next;
        ++count;
    }
    // Draws the run, replaying what it can.
    void end();

    // The last run: whether all its lines were replayed, how many were, and the blends on
    // record (for the tests and the benchmark).
    bool replayed() const { return lastReplayed == lastCount && lastCount > 0; }
    std::size_t replayedLines() const { return lastReplayed; }
    std::size_t blendCount() const { return logs[current].size; }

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
    void draw(const Line& l);

    std::vector<Line> lines;              // this run's lines; the last run's until overwritten
    std::vector<unsigned char> unchanged; // per line of this run: the last run's at that place
    // Per log: the entries, and each recorded line's first entry (one more: the end).
    std::vector<ThickLineRaster::BlendLog::Entry> entries[2];
    std::vector<std::size_t> starts[2];
    ThickLineRaster::BlendLog logs[2];
    int current = 0; // the log of the last run
    CDIB* surface = nullptr;
    std::size_t count = 0;          // lines of this run so far
    std::size_t unchangedCount = 0; // of them unchanged
    std::size_t recorded = 0;       // the last run's first lines whose blends are all on record
    int recordedWidth = -1, recordedHeight = -1, recordedStride = -1;
    bool direct = false; // this run outgrew the queue and is drawn as it comes
    std::size_t lastCount = 0, lastReplayed = 0;
};
