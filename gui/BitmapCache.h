#pragma once

#include <cstddef>

class CDIB;

// The process-wide cache of the editor's bitmaps: one CDIB per PNG resource number, decoded the
// first time it is asked for and handed out to every view, page rebuild and editor afterwards.
// The cache holds two references on each bitmap (the one it was created with and one more), so
// the views' own releases never destroy a cached bitmap. freeAll, run when the last editor goes,
// gives those two references back: a bitmap no view still holds is destroyed there, and one a
// view still holds lives on until that view lets it go, so no view ever draws a freed bitmap.
//
// Threads: any control-side thread; one mutex guards the lists (bitmaps themselves are drawn on
// the UI thread only).
class BitmapCache {
public:
    // Null for 0; the cached bitmap for a known number; otherwise a new CDIB of that resource
    // (without pixels when the resource is missing or does not decode: it is cached all the
    // same and not tried again).
    static CDIB* get(int id);
    // Gives back the cache's references on every bitmap and empties the lists.
    static void freeAll();
    // Number of cached bitmaps.
    static std::size_t size();
};

// The same answer as BitmapCache::get.
CDIB* cachedBitmap(int id);
