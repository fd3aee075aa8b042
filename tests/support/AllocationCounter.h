#pragma once

#include <cstddef>

// Counts the allocations of the calling thread through the global operator new (every form)
// while a scope is open. The replacement operators live in AllocationCounter.cpp and cover the
// whole test binary; outside a scope they only forward to malloc and free.
class AllocationScope {
public:
    AllocationScope();
    ~AllocationScope();
    AllocationScope(const AllocationScope&) = delete;
    AllocationScope& operator=(const AllocationScope&) = delete;

    // Allocations and the largest single request since the scope opened, this thread only.
    std::size_t count() const;
    std::size_t largestBytes() const;

private:
    std::size_t startCount_;
};
