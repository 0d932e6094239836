/*
 * Checks a pool that hands out fixed-size records and takes them back for reuse, the typed
 * wrappers that construct and destroy objects in such records, and some global accessors for stars
 * and icons. The wrappers share one pool per type, so those tests compare InUse before and after a
 * call and do not expect zero.
 */
#include "foundation/RecordPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

TEST(RecordPool, GrowthSteps)
{
    RecordPool pool(24);
    std::vector<void*> taken;
    taken.push_back(pool.Take());
    EXPECT_EQ(pool.Total(), 256u);
    for (int i = 1; i < 256; ++i)
        taken.push_back(pool.Take());
    EXPECT_EQ(pool.Total(), 256u);
    // With 256 records in use the pool adds as many as it has: 256 to 512, then the 513th request
    // takes it to 1024.
    taken.push_back(pool.Take());  // the 257th
    EXPECT_EQ(pool.Total(), 512u);
    while (taken.size() < 513)
        taken.push_back(pool.Take());
    EXPECT_EQ(pool.Total(), 1024u);
    EXPECT_EQ(pool.InUse(), 513u);
    EXPECT_EQ(pool.Peak(), 513u);
    for (void* p : taken)
        pool.Give(p);
    EXPECT_EQ(pool.InUse(), 0u);
    EXPECT_EQ(pool.Total(), 1024u);  // never shrinks
    EXPECT_EQ(pool.Take(), taken.back());  // last given, first taken
}

TEST(RecordPool, GrowthIsCappedAt65536)
{
    RecordPool pool(8);
    // An explicit Grow adds exactly the number asked for, so 70000 takes empty the pool; doubling
    // would add 70000 more, but the cap holds the step to 65536.
    ASSERT_TRUE(pool.Grow(70000));
    std::vector<void*> taken;
    for (int i = 0; i < 70000; ++i)
        taken.push_back(pool.Take());
    EXPECT_EQ(pool.Total(), 70000u);
    pool.Take();
    EXPECT_EQ(pool.Total(), 70000u + 65536u);
}

TEST(RecordPool, AGrowthBeyondTheAddressSpaceIsRefused)
{
    RecordPool pool(16);
    // n * 16 wraps to 0 here: a block of nothing must not be carved into records.
    EXPECT_FALSE(pool.Grow(SIZE_MAX / 16 + 1));
    EXPECT_FALSE(pool.Grow(SIZE_MAX));
    EXPECT_EQ(pool.Total(), 0u);
    // A refused growth leaves the pool usable, and the next Take grows it normally.
    EXPECT_NE(pool.Take(), nullptr);
}

TEST(RecordPool, PooledObjectsAreConstructedAndDestroyed)
{
    // A string of 100 characters normally holds heap memory of its own, so Delete has to run the
    // destructor before the record is reused.
    std::string* s = PooledObjects<std::string>::New(100, 'x');
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->size(), 100u);
    const std::size_t inUse = PooledObjects<std::string>::Pool().InUse();
    PooledObjects<std::string>::Delete(s);
    EXPECT_EQ(PooledObjects<std::string>::Pool().InUse(), inUse - 1);
}

TEST(Accessors, StarCatalogueAndIcons)
{
    StarRecord star;
    EXPECT_EQ(star.colour, 0x00FFFFFFu);
    EXPECT_EQ(star.magnitude, 0.0f);
    StarCatalogue().resize(10);
    FreeStarCatalogue();
    // The second call meets an already empty catalogue and must do nothing harmful.
    FreeStarCatalogue();
    EXPECT_TRUE(StarCatalogue().empty());
    HANDLE h = reinterpret_cast<HANDLE>(0x1234);
    EXPECT_EQ(SetIconHandle(7092, h), h);
    EXPECT_EQ(GetIconHandle(7092), h);
    EXPECT_EQ(GetIconHandle(1), nullptr);
    SetIconA(h, 2);
    SetIconB(h, 9);
    // Index 9 is the last one that is kept; a handle set at 10 is dropped and reads back as null.
    SetIconB(h, 10);
    EXPECT_EQ(GetIconA(2), h);
    EXPECT_EQ(GetIconB(9), h);
    EXPECT_EQ(GetIconB(10), nullptr);
}

#include "foundation/TimedMsg.h"
#include "platform/core/CObList.h"

TEST(RecordPool, PooledObjectListsComeBackEmpty)
{
    CObList* list = PooledObList::New();
    ASSERT_NE(list, nullptr);
    // The item lives on the stack and is still in the list when the list is deleted, so only the
    // link may go, not the object.
    CQueuedCmd item;
    list->AddTail(static_cast<CObject*>(&item));
    EXPECT_EQ(list->GetCount(), 1);
    const std::size_t inUse = PooledObList::Pool().InUse();
    PooledObList::Delete(list);
    EXPECT_EQ(PooledObList::Pool().InUse(), inUse - 1);
    CObList* again = PooledObList::New();
    EXPECT_EQ(again, list);  // the same record, rebuilt empty
    EXPECT_EQ(again->GetCount(), 0);
    PooledObList::Delete(again);
}
