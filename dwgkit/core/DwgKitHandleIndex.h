// The drawing's handle index: handle value to stored node, in one open-addressed table (no allocation
// per entry; a load enters every object of the file).
#pragma once

#include "dwgkit/core/DwgKitBlob.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class DwgKitHandleIndex {
public:
    DwgKitListNode* Find(uint64_t key) const;
    // False when the key is there already (the index is unchanged).
    bool Insert(uint64_t key, DwgKitListNode* node);
    bool Erase(uint64_t key);
    // Room for this many entries without growing.
    void Reserve(size_t count);
    void Clear();
    size_t Size() const { return used_; }
    template <class Fn>
    void ForEachKey(Fn&& fn) const
    {
        for (const Slot& s : slots_)
            if (s.node && s.node != Tombstone())
                fn(s.key);
    }

private:
    struct Slot {
        uint64_t key = 0;
        // Null: never used; the tombstone: erased (a search goes on past it).
        DwgKitListNode* node = nullptr;
    };
    static DwgKitListNode* Tombstone();
    // Handles mostly come in runs: the low bits keep a run in neighbouring slots (one cache line holds
    // four), and the higher bits are folded in so that strided or widely spread handles still scatter.
    size_t Home(uint64_t key) const
    {
        uint64_t h = key;
        for (int s = bits_; s < 64; s += bits_)
            h ^= key >> s;
        return static_cast<size_t>(h) & (slots_.size() - 1);
    }
    // The slot holding the key, or the table's size.
    size_t Locate(uint64_t key) const;
    void Rehash(size_t capacity);

    std::vector<Slot> slots_;
    size_t used_ = 0, erased_ = 0;
    // The table holds 2^bits_ slots.
    int bits_ = 0;
};
