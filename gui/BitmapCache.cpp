#include "gui/BitmapCache.h"

#include "gui/CDIB.h"

#include <mutex>
#include <new>
#include <vector>

namespace {

struct CacheLists {
    std::mutex mutex;
    std::vector<int> ids;
    std::vector<CDIB*> bitmaps; // same length as ids, filled in step
};

CacheLists& lists() {
    static CacheLists cache;
    return cache;
}

} // namespace

CDIB* BitmapCache::get(int id) {
    if (id == 0) return nullptr;
    CacheLists& cache = lists();
    const std::lock_guard<std::mutex> lock(cache.mutex);
    for (std::size_t i = 0; i < cache.ids.size(); ++i)
        if (cache.ids[i] == id && cache.bitmaps[i]) return cache.bitmaps[i];
    auto* bitmap = new (std::nothrow) CDIB(id);
    if (!bitmap) return nullptr;
    bitmap->remember();
    cache.ids.push_back(id);
    cache.bitmaps.push_back(bitmap);
    return bitmap;
}

void BitmapCache::freeAll() {
    std::vector<CDIB*> released;
    {
        CacheLists& cache = lists();
        const std::lock_guard<std::mutex> lock(cache.mutex);
        released.swap(cache.bitmaps);
        cache.ids.clear();
    }
    // The references go back outside the lock: the lists are already empty, and a destructor
    // that ran under it could not ask the cache for anything.
    for (CDIB* bitmap : released) {
        bitmap->forget();
        bitmap->forget();
    }
}

std::size_t BitmapCache::size() {
    CacheLists& cache = lists();
    const std::lock_guard<std::mutex> lock(cache.mutex);
    return cache.ids.size();
}

CDIB* cachedBitmap(int id) {
    return BitmapCache::get(id);
}
