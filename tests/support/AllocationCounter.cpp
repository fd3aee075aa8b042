/*
 * Replaces the global operator new and delete with versions that count requests while an
 * AllocationScope is open on the calling thread. The forms of new go through allocate or
 * allocateAligned, which call note before they ask for memory, so a request that fails is counted
 * too. The counters are thread_local, so threads need no lock and do not disturb each other's
 * numbers. Each delete must free with the partner of its new: the forms with an alignment use
 * freeAligned, the others free.
 */
#include "tests/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

#if defined(_WIN32)
#include <malloc.h> // _aligned_malloc: the Windows C library has no aligned_alloc
#endif

namespace {

// A depth and not a flag: closing an inner scope leaves counting on for the outer one.
thread_local int gScopes = 0;
// Runs on from scope to scope and is never reset; a scope remembers where it started and
// subtracts.
thread_local std::size_t gCount = 0;
thread_local std::size_t gLargest = 0;

void note(std::size_t size) noexcept {
    if (gScopes == 0) return;
    ++gCount;
    if (size > gLargest) gLargest = size;
}

void* allocate(std::size_t size) noexcept {
    note(size);
    // malloc(0) may return null, which the throwing forms would take for a failure, so an empty
    // request gets one byte.
    return std::malloc(size == 0 ? 1 : size);
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
    note(size);
    const auto align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a multiple of the alignment: 100 bytes at 64 become 163 / 64 * 64 = 128.
    // The count has already noted the 100 that were asked for.
    const std::size_t rounded = (size + align - 1) / align * align;
#if defined(_WIN32)
    return _aligned_malloc(rounded == 0 ? align : rounded, align);
#else
    return std::aligned_alloc(align, rounded == 0 ? align : rounded);
#endif
}

// Aligned blocks on Windows must go back through _aligned_free.
void freeAligned(void* p) noexcept {
#if defined(_WIN32)
    _aligned_free(p);
#else
    std::free(p);
#endif
}

} // namespace

AllocationScope::AllocationScope() : startCount_(gCount) {
    // Only the outermost scope clears the maximum; nested scopes share it.
    if (gScopes++ == 0) gLargest = 0;
}

AllocationScope::~AllocationScope() {
    --gScopes;
}

std::size_t AllocationScope::count() const {
    // A scope opened at 5 reports 3 once the counter stands at 8; allocations made in an inner
    // scope count for the outer one as well.
    return gCount - startCount_;
}

std::size_t AllocationScope::largestBytes() const {
    return gLargest;
}

void* operator new(std::size_t size) {
    if (void* p = allocate(size)) return p;
    // Goes straight to the exception; an installed new handler is not called.
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    if (void* p = allocateAligned(size, alignment)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    if (void* p = allocateAligned(size, alignment)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return allocateAligned(size, alignment);
}

void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
// The sized forms ignore the size, since free finds the block from its pointer alone.
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    freeAligned(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    freeAligned(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    freeAligned(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    freeAligned(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    freeAligned(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    freeAligned(p);
}
