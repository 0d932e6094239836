#pragma once
// Memory for big pixel blocks. From 2 MB on a block is aligned to, and asks for, huge pages: code
// that walks a large picture row by row then faults in a few pages instead of one per row.

#include <cstddef>
#include <cstdlib>
#include <sys/mman.h>

namespace qvx {

inline constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;

// Unfilled memory of at least `bytes` (at least one byte), freed with std::free; null when none.
inline void* AllocateLargeBlock(std::size_t bytes)
{
    if (bytes >= kHugePageBytes) {
        const std::size_t rounded = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
        if (void* mem = std::aligned_alloc(kHugePageBytes, rounded)) {
            madvise(mem, rounded, MADV_HUGEPAGE);
            return mem;
        }
    }
    return std::malloc(bytes == 0 ? 1 : bytes);
}

} // namespace qvx
