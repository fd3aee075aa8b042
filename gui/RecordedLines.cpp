#include "gui/RecordedLines.h"

#include "gui/CDIB.h"

#include <algorithm>

RecordedLines::RecordedLines(std::size_t lineCapacity, std::size_t blendCapacity)
    : lines(lineCapacity), unchanged(lineCapacity, 0) {
    for (int i = 0; i < 2; ++i) {
        entries[i].resize(blendCapacity);
        starts[i].resize(lineCapacity + 1, 0);
        logs[i].entries = entries[i].data();
        logs[i].capacity = entries[i].size();
    }
}

void RecordedLines::begin(CDIB& target) {
    if (surface) end();
    surface = &target;
    count = 0;
    unchangedCount = 0;
    direct = false;
    // Another size puts every pixel elsewhere: nothing on record applies.
    if (target.getWidth() != recordedWidth || target.getHeight() != recordedHeight ||
        target.stride != recordedStride)
        recorded = 0;
}

void RecordedLines::unqueuedLine(const Line& l) {
    if (!surface) return;
    if (!direct) {
        // Out of room: what is queued is drawn now, in order, and the rest as it comes.
        for (std::size_t i = 0; i < count; ++i) draw(lines[i]);
        direct = true;
    }
    draw(l);
}

void RecordedLines::draw(const Line& l) {
    surface->drawThickLine(l.x0, l.y0, l.x1, l.y1, l.width, l.red, l.green, l.blue, l.opacity);
}

void RecordedLines::end() {
    if (!surface) return;
    CDIB& target = *surface;
    lastCount = count;
    lastReplayed = 0;
    if (direct) {
        surface = nullptr;
        recorded = 0;
        return;
    }
    const ThickLineRaster::Plane plane = {target.pixels, target.getWidth(), target.getHeight(),
                                          target.stride, nullptr};
    const ThickLineRaster::BlendLog& last = logs[current];
    const std::vector<std::size_t>& lastStarts = starts[current];
    if (unchangedCount == count && count == recorded) {
        // The same run: its log is applied as it is and stays on record.
        ThickLineRaster::replay(plane, last.entries, lastStarts[count]);
        lastReplayed = count;
        surface = nullptr;
        return;
    }
    // Into the other log: a changed line is drawn and recorded; a span of unchanged lines in a
    // row is applied from the last log in one pass and copied in one piece, its lines' starts
    // moved with it. A paint is logged where it changes and always inside the range of the line
    // it is for: a line's entries are applied alone starting from its own paint, the running
    // paint after a line's entries is its own, and a span gets its first line's paint before it
    // where the new log had another.
    ThickLineRaster::BlendLog& next = logs[1 - current];
    std::vector<std::size_t>& nextStarts = starts[1 - current];
    next.clear();
    std::size_t complete = count;
    const auto paintOf = [this](std::size_t i) {
        return ThickLineRaster::paintWord(lines[i].red, lines[i].green, lines[i].blue);
    };
    const auto blends = [&lastStarts](std::size_t i) { return lastStarts[i + 1] > lastStarts[i]; };
    target.recordThickLineBlends(&next);
    for (std::size_t i = 0; i < count;) {
        if (!unchanged[i]) {
            nextStarts[i] = next.size;
            draw(lines[i]);
            if (next.overflowed && complete == count) complete = i;
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < count && unchanged[end]) ++end;
        lastReplayed += end - i;
        std::size_t first = i;
        while (first < end && !blends(first)) ++first;
        if (first == end) { // nothing on the surface
            for (std::size_t k = i; k < end; ++k) nextStarts[k] = next.size;
            i = end;
            continue;
        }
        std::size_t lastLine = end - 1;
        while (!blends(lastLine)) --lastLine;
        const std::size_t from = lastStarts[first], to = lastStarts[end];
        const std::int32_t paint = paintOf(first);
        ThickLineRaster::replay(plane, last.entries + from, to - from, paint);
        const std::size_t base = next.size;
        const bool ownPaint = last.entries[from].count() == 0;
        const std::size_t added = !ownPaint && next.paint != paint ? 1 : 0;
        if (added) next.addPaint(paint);
        for (std::size_t k = i; k <= first; ++k) nextStarts[k] = base;
        for (std::size_t k = first + 1; k < end; ++k)
            nextStarts[k] = lastStarts[k] - from + base + added;
        if (next.size + (to - from) <= next.capacity) {
            std::copy_n(last.entries + from, to - from, next.entries + next.size);
            next.size += to - from;
        } else {
            next.overflowed = true;
        }
        next.paint = paintOf(lastLine);
        if (next.overflowed && complete == count) complete = i;
        i = end;
    }
    nextStarts[count] = next.size;
    target.recordThickLineBlends(nullptr);
    surface = nullptr;
    current = 1 - current;
    recorded = complete;
    recordedWidth = target.getWidth();
    recordedHeight = target.getHeight();
    recordedStride = target.stride;
}
