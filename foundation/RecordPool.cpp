/*
 * Keeps reusable fixed-size records on a linked free list, along with process-wide icon tables and
 * the star list. Take unlinks the head of the list and calls Grow when the list is empty; Give
 * links a record back at the head, and the blocks go back to the heap when the pool is destroyed.
 */
#include "foundation/RecordPool.h"

#include "platform/core/CObList.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr std::size_t kFirstGrowth = 256;
constexpr std::size_t kLargestGrowth = 65536;

// A record must hold the free-list link and suit any standard type, so the size goes up to a
// multiple of the alignment; with an alignment of 16, 20 bytes become 32.
std::size_t RoundedSize(std::size_t size)
{
    const std::size_t align = alignof(std::max_align_t);
    size = std::max(size, sizeof(void*));
    return (size + align - 1) / align * align;
}

HANDLE gIcons[23] = {};
HANDLE gIconsA[3] = {};
HANDLE gIconsB[10] = {};

}  // namespace

RecordPool::RecordPool(std::size_t recordSize) : mRecordSize(RoundedSize(recordSize)) {}

RecordPool::~RecordPool()
{
    for (void* block : mBlocks)
        std::free(block);
}

bool RecordPool::Grow(std::size_t n)
{
    // Take calls Grow with mLock already held, so the lock must be one that its own thread can
    // take again.
    CInScopeLock guard(&mLock);
    // The division keeps n * mRecordSize from overflowing.
    if (n == 0 || n > SIZE_MAX / mRecordSize)
        return false;
    char* block = static_cast<char*>(std::malloc(n * mRecordSize));
    if (!block)
        return false;
    try {
        mBlocks.push_back(block);
    } catch (const std::bad_alloc&) {
        std::free(block);
        return false;
    }
    mTotal += n;
    for (std::size_t i = 0; i < n; ++i) {
        auto* record = reinterpret_cast<FreeRecord*>(block + i * mRecordSize);
        record->next = mFree;
        mFree = record;
    }
    mPeak = std::max(mPeak, mInUse + 1);
    return true;
}

void* RecordPool::Take()
{
    CInScopeLock guard(&mLock);
    if (!mFree)
        Grow(mTotal == 0 ? kFirstGrowth : std::min(mTotal, kLargestGrowth));
    if (!mFree)
        return nullptr;
    FreeRecord* record = mFree;
    mFree = record->next;
    ++mInUse;
    mPeak = std::max(mPeak, mInUse);
    return record;
}

void RecordPool::Give(void* record)
{
    if (!record)
        return;
    CInScopeLock guard(&mLock);
    auto* r = static_cast<FreeRecord*>(record);
    // The link overwrites the start of the record, so an object in it must have been destroyed
    // before.
    r->next = mFree;
    mFree = r;
    --mInUse;
}

CObList* PooledObList::New()
{
    return PooledObjects<CObList>::New(10);
}

void PooledObList::Delete(CObList* list)
{
    PooledObjects<CObList>::Delete(list);
}

RecordPool& PooledObList::Pool()
{
    return PooledObjects<CObList>::Pool();
}

std::vector<StarRecord>& StarCatalogue()
{
    static std::vector<StarRecord> stars;
    return stars;
}

void FreeStarCatalogue()
{
    // Swapping with an empty vector gives the memory back, which clear would not do.
    std::vector<StarRecord>().swap(StarCatalogue());
}

HANDLE SetIconHandle(int resourceId, HANDLE icon)
{
    for (int i = 0; i < 23; ++i) {
        if (kIconIds[i] == resourceId)
            gIcons[i] = icon;
    }
    return icon;
}

HANDLE GetIconHandle(int resourceId)
{
    for (int i = 0; i < 23; ++i) {
        if (kIconIds[i] == resourceId)
            return gIcons[i];
    }
    return nullptr;
}

HANDLE SetIconA(HANDLE icon, int index)
{
    if (index >= 0 && index < 3)
        gIconsA[index] = icon;
    return icon;
}

HANDLE SetIconB(HANDLE icon, int index)
{
    if (index >= 0 && index < 10)
        gIconsB[index] = icon;
    return icon;
}

HANDLE GetIconA(int index) { return index >= 0 && index < 3 ? gIconsA[index] : nullptr; }
HANDLE GetIconB(int index) { return index >= 0 && index < 10 ? gIconsB[index] : nullptr; }
