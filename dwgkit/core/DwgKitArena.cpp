#include "dwgkit/core/DwgKitArena.h"

#include <mutex>

namespace {

// Blocks of drawings already freed, kept for the next ones (up to 4 MB): memory the system hands out
// afresh costs a page fault per 4 KB on first touch, more than the load writes into it.
struct BlockReserve {
    static constexpr size_t kLimit = 64;
    std::mutex mutex;
    std::vector<std::unique_ptr<std::byte[]>> blocks;
    // Room for every block it may keep, so that giving blocks back never allocates.
    BlockReserve() { blocks.reserve(kLimit); }
};

BlockReserve& Reserve()
{
    // Never destroyed: a drawing freed during the program's exit still gives its blocks back.
    static BlockReserve* reserve = new BlockReserve();
    return *reserve;
}

std::unique_ptr<std::byte[]> TakeBlock()
{
    BlockReserve& r = Reserve();
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        if (!r.blocks.empty()) {
            std::unique_ptr<std::byte[]> block = std::move(r.blocks.back());
            r.blocks.pop_back();
            return block;
        }
    }
    return std::unique_ptr<std::byte[]>(new std::byte[DwgKitArena::kBlockSize]);
}

} // namespace

DwgKitArena::~DwgKitArena()
{
    // An arena with blocks took them through the reserve, which therefore exists.
    if (blocks_.empty())
        return;
    BlockReserve& r = Reserve();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (Block& block : blocks_) {
        if (r.blocks.size() >= BlockReserve::kLimit)
            break;
        r.blocks.push_back(std::move(block));
    }
}

void* DwgKitArena::Allocate(size_t size)
{
    constexpr size_t align = alignof(std::max_align_t);
    size = (size + align - 1) & ~(align - 1);
    if (size > left_) {
        if (size > kBlockSize / 4) {
            large_.reserve(large_.size() + 1);
            large_.emplace_back(new std::byte[size]);
            return large_.back().get();
        }
        blocks_.reserve(blocks_.size() + 1);
        blocks_.push_back(TakeBlock());
        next_ = blocks_.back().get();
        left_ = kBlockSize;
    }
    void* p = next_;
    next_ += size;
    left_ -= size;
    return p;
}
