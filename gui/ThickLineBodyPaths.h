#pragma once

#include "gui/ThickLineRaster.h"

// The instruction-set paths of ThickLineRaster's vector body routine, one source file each
// (ThickLineRaster.cpp for SSE2, ThickLineRasterAvx2.cpp compiled for AVX2). Internal to the
// raster; callers use ThickLineRaster.h.
namespace thicklinebody {

// The plain routine's row r of a body (the paint already clamped): where a lane cannot follow
// the plain routine exactly, its rows are drawn this way.
using RowFill = void (*)(const ThickLineRaster::Plane& plane, const ThickLineRaster::Point (&c)[4],
                         const float (&slope)[4], const ThickLineRaster::Paint& p, int r);

#if defined(__GNUC__) && defined(__x86_64__)
constexpr bool kHaveAvx2 = true;
#else
constexpr bool kHaveAvx2 = false;
#endif

// Rows r0 .. r1 - 1 of the body (on the surface, the paint clamped and logged), eight lanes a
// vector. Call only where the processor has AVX2.
void fillRowsAvx2(const ThickLineRaster::Plane& plane, const ThickLineRaster::Point (&c)[4],
                  const float (&slope)[4], const ThickLineRaster::Paint& p, int r0, int r1,
                  RowFill plainRow);

} // namespace thicklinebody
