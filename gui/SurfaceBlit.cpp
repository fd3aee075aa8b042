/*
 * The overlap is worked out in source coordinates and then copied row by row with memcpy, so the
 * two surfaces' pixels must not overlap.
 */
#include "gui/SurfaceBlit.h"

#include "gui/CDIB.h"

#include <algorithm>
#include <cstring>

void copySurfaceInto(const CDIB& source, CDIB& target, long long x, long long y) {
    if (!source.pixels || !target.pixels) return;
    // With x = -3, a source 10 wide and a target 5 wide, x0 is 3 and x1 is min(10, 8) = 8, filling
    // target columns 0 to 4.
    const long long x0 = std::max(0LL, -x);
    const long long x1 = std::min<long long>(source.getWidth(), target.getWidth() - x);
    const long long y0 = std::max(0LL, -y);
    const long long y1 = std::min<long long>(source.getHeight(), target.getHeight() - y);
    // Must precede the cast: a negative width would become a huge byte count.
    if (x0 >= x1 || y0 >= y1) return;
    const auto bytes = static_cast<std::size_t>(4 * (x1 - x0));
    for (long long row = y0; row < y1; ++row)
        std::memcpy(target.pixels + (y + row) * target.stride + 4 * (x + x0),
                    source.pixels + row * source.stride + 4 * x0, bytes);
}

void copySurface(const CDIB& source, CDIB& target) {
    copySurfaceInto(source, target, 0, 0);
}
