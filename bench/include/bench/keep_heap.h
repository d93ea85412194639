#pragma once
// For benchmarks that make and free pages or lists every round: the C heap
// keeps what is freed instead of handing it back to the kernel, so that a
// round measures the code and not the page faults of fetching the memory again.

#include <malloc.h>

namespace bench {

// Made once before main, at namespace scope.
struct KeepHeap {
    KeepHeap()
    {
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
    }
};

}  // namespace bench
