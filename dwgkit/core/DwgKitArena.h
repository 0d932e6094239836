// Memory handed out in pieces of large blocks and given back all at once: a load stores thousands of
// small entities that live as long as their drawing.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

class DwgKitArena {
public:
    // Aligned for any record; throws std::bad_alloc like new.
    void* Allocate(size_t size);

private:
    static constexpr size_t kBlockSize = 64 * 1024;
    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::byte* next_ = nullptr;
    size_t left_ = 0;
};
