#pragma once

#include <cstddef>
#include <cstdint>

// Exact-area rasteriser behind CDIB's thick lines: the coverage of every pixel by a convex
// quadrilateral (the line's body) or by an axis-aligned rectangle (its two special cases), blended
// in 16.16 fixed point into 32-bit blue-green-red-alpha pixels. The alpha byte is never written.
//
// Both routines compute a pixel's coverage as the area of the body inside the pixel, summed as
// trapezoids (y_start + y_end) * (x_end - x_start) over the body's edges clipped to the pixel's
// row and column, with y measured from the row's top so that the subtraction is exact. The
// rectangle routine does the same arithmetic on the two horizontal edges only (the vertical ones
// add nothing), so that it gives the quadrilateral routine's bytes for the same rectangle.
//
// Coverage is limited to 0..1 before it scales the colour, and the colour to 0..255, so a pixel
// never leaves the range between its old value and the colour, whatever rounding does to the
// area of a thin sliver.
//
// Threads: pure functions over the plane they are given; the UI thread draws.
class ThickLineRaster {
public:
    // The blends a run of drawing made, in the order made: a paint, then the pixels it moved with
    // their weights. A pixel's new bytes depend only on its old ones, the paint and the weight,
    // and the weight only on the geometry, so the same entries applied to other pixels give what
    // drawing the same lines over them would. Storage is the owner's; a log that runs out of it
    // keeps what fitted and says so, and must not be replayed.
    struct BlendLog {
        // A paint (count 0, offset holding blue, green, red in bytes 0..2), or count pixels a
        // stride apart from the byte offset, each moved by k / 65536.
        struct Entry {
            std::int32_t offset;
            std::uint32_t word; // k in bits 0..16, count in bits 17..31
            int count() const { return static_cast<int>(word >> 17); }
            int k() const { return static_cast<int>(word & 0x1FFFFu); }
        };
        static constexpr int kMaxCount = 0x7FFF;

        Entry* entries = nullptr;
        std::size_t capacity = 0;
        std::size_t size = 0;
        bool overflowed = false;
        std::int32_t paint = -1; // the last paint logged; -1: none yet

        void clear() {
            size = 0;
            overflowed = false;
            paint = -1;
        }
        // count 1 .. kMaxCount, k 0 .. 65536.
        void add(std::int32_t offset, int count, int k) {
            put({offset, static_cast<std::uint32_t>(k) | static_cast<std::uint32_t>(count) << 17});
        }
        void addPaint(std::int32_t word) {
            put({word, 0});
            paint = word;
        }

    private:
        void put(const Entry& e) {
            if (size < capacity)
                entries[size++] = e;
            else
                overflowed = true;
        }
    };

    struct Plane {
        std::uint8_t* pixels = nullptr; // first byte of the top row; null: nothing is drawn
        int width = 0, height = 0;
        int stride = 0;          // bytes per row
        BlendLog* log = nullptr; // when set, every blend is also written here
    };

    struct Paint {
        int red = 0, green = 0, blue = 0; // 0..255 (clamped)
        float opacity = 1;                // 0..1 (the weight is clamped to 0..65536)
    };

    struct Point {
        float x = 0, y = 0;
    };

    // The body with corners c[0..3]; its edges run c[3]->c[0], c[0]->c[1], c[1]->c[2],
    // c[2]->c[3], and slope[e] is the change of x per unit of y along the edge ending at c[e]
    // (used where an edge crosses a row's top or bottom line). Corners must be finite.
    static void fillBody(const Plane& plane, const Point (&c)[4], const float (&slope)[4],
                         const Paint& paint);
    // The same, one row and one column at a time in plain float arithmetic: the routine every
    // target has, and the reference the vector routines are tested against byte for byte.
    static void fillBodyScalar(const Plane& plane, const Point (&c)[4], const float (&slope)[4],
                               const Paint& paint);

    // The instruction sets of the body routine: plain (fillBodyScalar), SSE2 (four pixels of up
    // to four rows at a time) and AVX2 (eight of up to eight rows). fillBody takes the widest the
    // processor has; the same bytes on every one.
    enum class Isa { kPlain, kSse2, kAvx2 };
    static bool isaAvailable(Isa isa);
    // fillBody on that set (the widest there is when the processor lacks it), for the tests and
    // benchmarks that compare them.
    static void fillBodyWith(Isa isa, const Plane& plane, const Point (&c)[4],
                             const float (&slope)[4], const Paint& paint);

    // The rectangle [left, right] x [top, bottom]; empty when left >= right or top >= bottom.
    static void fillRectangle(const Plane& plane, float left, float right, float top, float bottom,
                              const Paint& paint);

    // The rectangles [firstColumn + i, firstColumn + i + 1] x [tops[i], bottoms[i]] for
    // i = 0 .. count - 1: the same bytes as fillRectangle on each in turn (any values; a column
    // off the surface or an empty rectangle draws nothing), four adjacent columns' rows blended
    // at once in SSE2. With a log, fillRectangle on each, for its entries. tops and bottoms hold
    // count values each.
    static void fillColumns(const Plane& plane, int firstColumn, int count, const float* tops,
                            const float* bottoms, const Paint& paint);

    // Applies a log's blends to the plane (which has the size the log was made on); nothing
    // when the plane has no pixels.
    static void replay(const Plane& plane, const BlendLog& log) {
        replay(plane, log.entries, log.size);
    }
    // The same for count entries of a log, starting with the paint `paint` (a paint entry's
    // word; -1: none until the entries give one).
    static void replay(const Plane& plane, const BlendLog::Entry* entries, std::size_t count,
                       std::int32_t paint = -1);
    // A paint's word in a log.
    static std::int32_t paintWord(int red, int green, int blue) {
        const auto byte = [](int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); };
        return byte(blue) | byte(green) << 8 | byte(red) << 16;
    }

    // The 16.16 weight of a coverage at an opacity: trunc(coverage * opacity * 65536) with the
    // coverage limited to 0..1 (not a number: 0) and the result to 0..65536.
    static int weight(float coverage, float opacity);
};
