#pragma once

// Room for a few objects that ends right at an inaccessible page, so that a read or write past
// the last object faults at once, with or without a sanitizer (a host's array that the plug-in
// must not walk beyond). The objects are value-initialised.
//
// Threads: any one thread; the memory lives as long as the buffer.

#include <cstddef>
#include <cstdint>
#include <new>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

template <class T> class GuardedBuffer {
public:
    explicit GuardedBuffer(std::size_t count) : count_(count) {
        const std::size_t bytes = count * sizeof(T);
        page_ = pageSize();
        span_ = (bytes + page_ - 1) / page_ * page_ + page_;
#if defined(_WIN32)
        base_ = static_cast<char*>(
            VirtualAlloc(nullptr, span_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        DWORD old = 0;
        if (base_ != nullptr && !VirtualProtect(base_ + span_ - page_, page_, PAGE_NOACCESS, &old))
            release();
#else
        void* p = mmap(nullptr, span_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        base_ = p == MAP_FAILED ? nullptr : static_cast<char*>(p);
        if (base_ != nullptr && mprotect(base_ + span_ - page_, page_, PROT_NONE) != 0) release();
#endif
        if (base_ == nullptr) return;
        // The last object ends where the guard page begins (alignof(T) divides the page size
        // and, for the types used here, sizeof(T) as well).
        char* end = base_ + span_ - page_;
        data_ = reinterpret_cast<T*>(end - bytes);
        for (std::size_t i = 0; i < count_; ++i) new (data_ + i) T();
    }
    ~GuardedBuffer() {
        release();
    }
    GuardedBuffer(const GuardedBuffer&) = delete;
    GuardedBuffer& operator=(const GuardedBuffer&) = delete;

    bool ok() const {
        return data_ != nullptr;
    }
    T* data() {
        return data_;
    }
    T& operator[](std::size_t i) {
        return data_[i];
    }

private:
    static std::size_t pageSize() {
#if defined(_WIN32)
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        return info.dwPageSize;
#else
        return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
#endif
    }
    void release() {
        if (base_ == nullptr) return;
#if defined(_WIN32)
        VirtualFree(base_, 0, MEM_RELEASE);
#else
        munmap(base_, span_);
#endif
        base_ = nullptr;
        data_ = nullptr;
    }

    std::size_t count_;
    std::size_t page_ = 0;
    std::size_t span_ = 0;
    char* base_ = nullptr;
    T* data_ = nullptr;
};
