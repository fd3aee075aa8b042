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
    // Line by line into the other log: an unchanged line's entries are copied and applied, a
    // changed one is drawn and recorded. A paint is logged where it changes, so a line's
    // entries are applied alone starting from its own paint, and a copied line's are preceded
    // by its paint where the line before it in the new log had another.
    ThickLineRaster::BlendLog& next = logs[1 - current];
    std::vector<std::size_t>& nextStarts = starts[1 - current];
    next.clear();
    std::size_t complete = count;
    // Unchanged lines in a row are applied together, from the first of them with blends, whose
    // paint the entries start from (the log's paints carry on from there).
    std::size_t pendingFrom = 0, pendingTo = 0;
    std::int32_t pendingPaint = -1;
    const auto applyPending = [&] {
        if (pendingTo > pendingFrom)
            ThickLineRaster::replay(plane, last.entries + pendingFrom, pendingTo - pendingFrom,
                                    pendingPaint);
        pendingFrom = pendingTo = 0;
    };
    target.recordThickLineBlends(&next);
    for (std::size_t i = 0; i < count; ++i) {
        nextStarts[i] = next.size;
        if (unchanged[i]) {
            const Line& l = lines[i];
            const std::size_t from = lastStarts[i], n = lastStarts[i + 1] - from;
            ++lastReplayed;
            if (n == 0) continue;
            const std::int32_t paint = ThickLineRaster::paintWord(l.red, l.green, l.blue);
            if (pendingTo == pendingFrom) {
                pendingFrom = from;
                pendingPaint = paint;
            }
            pendingTo = from + n;
            // A range that begins with its paint needs none before it; one is put inside the
            // line's own range, so that a paint never trails another line's entries.
            const bool ownPaint = last.entries[from].count() == 0;
            if (!ownPaint && next.paint != paint) next.addPaint(paint);
            if (next.size + n <= next.capacity) {
                std::copy_n(last.entries + from, n, next.entries + next.size);
                next.size += n;
            } else {
                next.overflowed = true;
            }
            next.paint = paint;
        } else {
            applyPending();
            draw(lines[i]);
        }
        if (next.overflowed && complete == count) complete = i;
    }
    applyPending();
    nextStarts[count] = next.size;
    target.recordThickLineBlends(nullptr);
    surface = nullptr;
    current = 1 - current;
    recorded = complete;
    recordedWidth = target.getWidth();
    recordedHeight = target.getHeight();
    recordedStride = target.stride;
}
