#include "document/CDocInfo.h"
#include "document/Housekeeping.h"
#include "objects/WZPoint.h"

#include <gtest/gtest.h>

namespace {

TEST(HousekeepingTest, SavedMeshCopiesAreKeptOncePerNumber)
{
    CDocInfo doc;
    WZPoint mesh(&doc);
    mesh.mNumber = 12;
    CObList saved;
    WZObject* first = qvx::SaveOriginalMesh(saved, &mesh);
    ASSERT_NE(first, nullptr);
    mesh.mStart = WZVector3(1, 2, 3);
    WZObject* second = qvx::SaveOriginalMesh(saved, &mesh);
    EXPECT_EQ(saved.GetCount(), 1) << "the older copy is replaced";
    EXPECT_EQ(qvx::FindSavedMesh(saved, &mesh), second);
    EXPECT_EQ(second->mStart.y, 2.0);
    qvx::DeleteSavedMesh(saved, &mesh);
    EXPECT_TRUE(saved.IsEmpty());
    EXPECT_EQ(qvx::FindSavedMesh(saved, &mesh), nullptr);
}

TEST(HousekeepingTest, UniqueByNumber)
{
    CDocInfo doc;
    WZPoint a(&doc);
    WZPoint b(&doc);
    a.mNumber = b.mNumber = 4;
    CObList list;
    EXPECT_EQ(qvx::AddUniqueByNumber(&a, list), 0);
    EXPECT_EQ(qvx::AddUniqueByNumber(&b, list), 5026);
    EXPECT_EQ(qvx::RemoveFromListByNumber(list, &b), &a);
    EXPECT_TRUE(list.IsEmpty());
}

} // namespace
