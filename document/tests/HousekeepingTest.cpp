#include "document/CDocInfo.h"
#include "document/Housekeeping.h"
#include "objects/WZLayer.h"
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

TEST(HousekeepingTest, DrawingCornersCountVisibleLayersOnly)
{
    CDocInfo doc;
    doc.mOrigin3D = WZVector3(7, 7, 7);
    EXPECT_EQ(qvx::GetUpperCorner(doc).x, 7.0) << "an empty drawing answers the 3D origin";

    auto* visible = new WZLayer(&doc);
    doc.AddLayer(nullptr, visible, true);
    doc.mCurrentLayer = visible;
    auto* hidden = new WZLayer(&doc);
    hidden->mVisible = 0;
    doc.AddLayer(nullptr, hidden, true);
    const auto add = [&](double x, double y, double z, WZLayer* layer) {
        auto* point = new WZPoint(&doc);
        point->mStart = point->mEnd = WZVector3(x, y, z);
        doc.AssignObjectNumber(point, FALSE, nullptr);
        doc.AddObject(point, TRUE, FALSE);
        point->mLayer = layer;
    };
    add(1, 2, 3, nullptr);
    add(-1, 5, 0, doc.mCurrentLayer);
    add(100, 100, 100, hidden);
    const WZVector3 upper = qvx::GetUpperCorner(doc);
    const WZVector3 lower = qvx::GetLowerCorner(doc);
    EXPECT_EQ(upper.x, 1.0);
    EXPECT_EQ(upper.y, 5.0);
    EXPECT_EQ(upper.z, 3.0);
    EXPECT_EQ(lower.x, -1.0);
    EXPECT_EQ(lower.z, 0.0);
}

} // namespace
