#include "dwgkit/core/DwgKitArena.h"

void* DwgKitArena::Allocate(size_t size)
{
    constexpr size_t align = alignof(std::max_align_t);
    size = (size + align - 1) & ~(align - 1);
    if (size > left_) {
        // A large piece gets a block of its own; the current block stays in use.
        const bool own = size > kBlockSize / 4;
        blocks_.reserve(blocks_.size() + 1);
        blocks_.emplace_back(new std::byte[own ? size : kBlockSize]);
        if (own)
            return blocks_.back().get();
        next_ = blocks_.back().get();
        left_ = kBlockSize;
    }
    void* p = next_;
    next_ += size;
    left_ -= size;
    return p;
}
