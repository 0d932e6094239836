// Memory handed out in pieces of large blocks and given back all at once: a load stores thousands of
// small entities that live as long as their drawing.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class DwgKitArena {
public:
    DwgKitArena() = default;
    DwgKitArena(const DwgKitArena&) = delete;
    DwgKitArena& operator=(const DwgKitArena&) = delete;
    // The blocks go back to a process-wide reserve for the next drawing.
    ~DwgKitArena();

    // Aligned for any record; throws std::bad_alloc like new.
    void* Allocate(size_t size);

    static constexpr size_t kBlockSize = 64 * 1024;

private:
    using Block = std::unique_ptr<std::byte[]>;
    std::vector<Block> blocks_;
    // Pieces larger than a quarter block, each in a block of its own size.
    std::vector<Block> large_;
    std::byte* next_ = nullptr;
    size_t left_ = 0;
};
