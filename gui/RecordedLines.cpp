#include "gui/RecordedLines.h"

#include "gui/CDIB.h"

RecordedLines::RecordedLines(std::size_t lineCapacity, std::size_t blendCapacity)
    : lines(lineCapacity), entries(blendCapacity) {
    log.entries = entries.data();
    log.capacity = entries.size();
}

void RecordedLines::begin(CDIB& target) {
    if (surface) end();
    surface = &target;
    count = 0;
    same = valid && target.getWidth() == recordedWidth && target.getHeight() == recordedHeight &&
           target.stride == recordedStride;
    direct = false;
}

void RecordedLines::unqueuedLine(const Line& l) {
    if (!surface) return;
    if (!direct) {
        // Out of room: what is queued is drawn now, in order, and the rest as it comes.
        drawQueued(0, count);
        direct = true;
        valid = false;
    }
    surface->drawThickLine(l.x0, l.y0, l.x1, l.y1, l.width, l.red, l.green, l.blue, l.opacity);
}

void RecordedLines::end() {
    if (!surface) return;
    CDIB& target = *surface;
    surface = nullptr;
    lastReplayed = false;
    if (direct) {
        recorded = 0;
        return;
    }
    if (same && count == recorded) {
        ThickLineRaster::replay(
            {target.pixels, target.getWidth(), target.getHeight(), target.stride, nullptr}, log);
        lastReplayed = true;
        return;
    }
    log.clear();
    target.recordThickLineBlends(&log);
    surface = &target;
    drawQueued(0, count);
    surface = nullptr;
    target.recordThickLineBlends(nullptr);
    recorded = count;
    recordedWidth = target.getWidth();
    recordedHeight = target.getHeight();
    recordedStride = target.stride;
    valid = !log.overflowed;
}

void RecordedLines::drawQueued(std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
        const Line& l = lines[i];
        surface->drawThickLine(l.x0, l.y0, l.x1, l.y1, l.width, l.red, l.green, l.blue, l.opacity);
    }
}
