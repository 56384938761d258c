#pragma once

#include <cstdint>

namespace wr::bench {

// Heap allocations made so far in this program, in every thread: operator new in all its forms and
// Bullet's allocator (which bypasses operator new). Counting is always on and costs one atomic add.
uint64_t AllocationCount();

// Allocations made since the scope began.
class AllocationScope {
public:
    AllocationScope() : start(AllocationCount()) {}
    uint64_t Count() const { return AllocationCount() - start; }

private:
    uint64_t start;
};

} // namespace wr::bench
