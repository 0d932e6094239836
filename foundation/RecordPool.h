#pragma once
// A process-wide pool of fixed-size records that grows in blocks and never shrinks,
// for the many small lists that train motion and the 3D view make on every step.

#include "foundation/Locks.h"

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

class RecordPool {
public:
    explicit RecordPool(std::size_t recordSize);
    ~RecordPool();
    RecordPool(const RecordPool&) = delete;
    RecordPool& operator=(const RecordPool&) = delete;

    // Adds n records in one new block; false when the block cannot be had.
    bool Grow(std::size_t n);
    // A free record, growing the pool when none is left (256 the first time, then as many
    // as the pool holds, at most 65536); null when memory runs out.
    void* Take();
    void Give(void* record);

    std::size_t Total() const { return mTotal; }
    std::size_t InUse() const { return mInUse; }
    std::size_t Peak() const { return mPeak; }
    std::size_t RecordSize() const { return mRecordSize; }

private:
    struct FreeRecord {
        FreeRecord* next;
    };
    std::size_t mRecordSize;
    FreeRecord* mFree = nullptr;
    std::size_t mTotal = 0;
    std::size_t mInUse = 0;
    std::size_t mPeak = 0;
    std::vector<void*> mBlocks;
    Mutex mLock;
};

// Objects of one type built in records of their own pool.
template <class T>
class PooledObjects {
public:
    static RecordPool& Pool()
    {
        static RecordPool* pool = new RecordPool(sizeof(T));
        return *pool;
    }
    template <class... Args>
    static T* New(Args&&... args)
    {
        void* record = Pool().Take();
        if (!record)
            return nullptr;
        try {
            return new (record) T(std::forward<Args>(args)...);
        } catch (...) {
            Pool().Give(record);
            throw;
        }
    }
    static void Delete(T* object)
    {
        if (!object)
            return;
        object->~T();
        Pool().Give(object);
    }
};

class CObList;

// Object lists from the process-wide pool: New takes one (block size 10), Delete empties it and
// gives its record back; the listed objects are not deleted.
class PooledObList {
public:
    static CObList* New();
    static void Delete(CObList* list);
    static RecordPool& Pool();
};

// Star records of the sky, loaded by the star catalogue and freed at shut-down.
struct StarRecord {
    float rightAscension = 0.0f;  // radians
    float declination = 0.0f;     // radians
    float third = 0.0f;           // the catalogue's third value, kept as read
    float size = 0.0f;            // brightness of the sprite drawn for the star
    float magnitude = 0.0f;       // visual magnitude: smaller is brighter
    unsigned int colour = 0x00FFFFFF;
};
std::vector<StarRecord>& StarCatalogue();
void FreeStarCatalogue();

// Icon handles loaded once at start-up and read by dialogs and property pages.
constexpr int kIconIds[23] = {148, 149, 152, 162, 163, 164, 167, 168, 174, 175, 176, 177,
                              179, 181, 404, 405, 406, 440, 444, 446, 484, 485, 7092};
HANDLE SetIconHandle(int resourceId, HANDLE icon);
HANDLE GetIconHandle(int resourceId);
HANDLE SetIconA(HANDLE icon, int index);  // icons 153, 154, 156
HANDLE SetIconB(HANDLE icon, int index);  // icons 138 to 147
HANDLE GetIconA(int index);
HANDLE GetIconB(int index);
