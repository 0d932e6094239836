/*
 * Maps handles to nodes by linear probing in a table whose size is a power of two. Searches stop
 * at the first unused slot, so Insert keeps some free and Erase leaves a marker instead of
 * emptying a slot. Rehash drops the markers. The nodes are not owned.
 */
#include "dwgkit/core/DwgKitHandleIndex.h"

#include <algorithm>
#include <bit>

DwgKitListNode* DwgKitHandleIndex::Tombstone()
{
    static DwgKitListNode erased;
    return &erased;
}

size_t DwgKitHandleIndex::Locate(uint64_t key) const
{
    // Home must not run on an empty table: with bits_ at 0 its loop would not advance.
    if (slots_.empty())
        return 0;
    const size_t mask = slots_.size() - 1;
    for (size_t i = Home(key);; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (!s.node)
            return slots_.size();
        if (s.key == key && s.node != Tombstone())
            return i;
    }
}

DwgKitListNode* DwgKitHandleIndex::Find(uint64_t key) const
{
    const size_t i = Locate(key);
    return i < slots_.size() ? slots_[i].node : nullptr;
}

// The node must not be null, since null marks an unused slot.
bool DwgKitHandleIndex::Insert(uint64_t key, DwgKitListNode* node)
{
    // At most three quarters full, tombstones counted, so every search meets an unused slot.
    if ((used_ + erased_ + 1) * 4 > slots_.size() * 3)
        Rehash(std::max<size_t>(16, std::bit_ceil((used_ + 1) * 2)));
    const size_t mask = slots_.size() - 1;
    size_t reuse = slots_.size();
    for (size_t i = Home(key);; i = (i + 1) & mask) {
        Slot& s = slots_[i];
        if (!s.node) {
            Slot& target = reuse < slots_.size() ? slots_[reuse] : s;
            if (reuse < slots_.size())
                --erased_;
            target = {key, node};
            ++used_;
            return true;
        }
        // The first erased slot is only remembered, because the key may still follow further on.
        if (s.node == Tombstone()) {
            if (reuse == slots_.size())
                reuse = i;
        } else if (s.key == key) {
            return false;
        }
    }
}

bool DwgKitHandleIndex::Erase(uint64_t key)
{
    const size_t i = Locate(key);
    if (i >= slots_.size())
        return false;
    slots_[i].node = Tombstone();
    --used_;
    ++erased_;
    return true;
}

void DwgKitHandleIndex::Reserve(size_t count)
{
    // Counts total entries: 100 gives 135, rounded up to 256 slots.
    const size_t capacity = std::max<size_t>(16, std::bit_ceil(count + count / 3 + 2));
    if (capacity > slots_.size())
        Rehash(capacity);
}

void DwgKitHandleIndex::Clear()
{
    slots_.clear();
    slots_.shrink_to_fit();
    used_ = erased_ = 0;
    bits_ = 0;
}

void DwgKitHandleIndex::Rehash(size_t capacity)
{
    // Allocated before the swap, so running out of memory leaves the table intact.
    std::vector<Slot> old(capacity);
    old.swap(slots_);
    bits_ = std::countr_zero(capacity);
    used_ = erased_ = 0;
    const size_t mask = capacity - 1;
    for (const Slot& s : old) {
        if (!s.node || s.node == Tombstone())
            continue;
        size_t i = Home(s.key);
        while (slots_[i].node)
            i = (i + 1) & mask;
        slots_[i] = s;
        ++used_;
    }
}
