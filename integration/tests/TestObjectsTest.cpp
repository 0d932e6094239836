// The document's test objects: its bounding sphere and the outline of what the 3D view saw last,
// made of ordinary objects in two groups.

#include "document/TestObjects.h"
#include "document/tests/QvxTestFolder.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class TestObjectsTest : public qvx::test::QvxTestFolder {};

std::vector<WZObject*> Members(const WZGroup& group)
{
    std::vector<WZObject*> out;
    for (POSITION pos = group.Members().GetHeadPosition(); pos != nullptr;)
        out.push_back(static_cast<WZObject*>(group.Members().GetNext(pos)));
    return out;
}

} // namespace

TEST_F(TestObjectsTest, ShowTestSpheresAddsTheSphereAndFrustumGroupsAsFourEntries)
{
    CQvxDoc doc;
    doc.mDocInfo.SetServices(&mServices);
    ASSERT_TRUE(doc.OnNewDocument());
    CDocInfo& info = doc.mDocInfo;
    info.mBoundingSphere.center = WZVector3(2, 3, 0.5);
    info.mBoundingSphere.radius = 4;
    // Looking along +x from above the origin: the far centre is at x = 10, the near one at x = 0.025.
    qvx::ViewFrustum frustum;
    frustum.eye = WZVector3(0, 0, 1);
    frustum.axis = frustum.forward = WZVector3(1, 0, 0);
    frustum.nearClip = 0.025;
    frustum.farClip = 10;
    frustum.farHalfDiagonal = 3;
    frustum.sphere.center = WZVector3(5, 0, 1);
    frustum.sphere.radius = 6;
    const int before = static_cast<int>(info.mCurrentList->GetCount());

    CObList list;
    qvx::ShowTestSpheres(info, frustum, list);

    ASSERT_EQ(list.GetCount(), 4);
    auto* point = static_cast<WZObject*>(list.GetHead());
    auto* circle = static_cast<WZObject*>(list.GetAt(list.FindIndex(1)));
    auto* sphere = static_cast<WZGroup*>(list.GetAt(list.FindIndex(2)));
    auto* outlineGroup = static_cast<WZGroup*>(list.GetTail());
    EXPECT_EQ(point->GetKind(), qvx::kKindPoint);
    EXPECT_EQ(circle->GetKind(), qvx::kKindCircle);
    // Both at the sphere as it was before they widened it.
    EXPECT_DOUBLE_EQ(circle->GetRadius(), 4.0);
    EXPECT_NEAR(circle->GetMinElevation(), 0.5, 1e-12);
    EXPECT_NEAR(point->GetStartPoint().x, 2.0, 1e-12);
    EXPECT_FALSE(circle->IsTrack());
    EXPECT_EQ(circle->GetLineColor(), 0x0000FFu);
    EXPECT_EQ(sphere->mName, "Document sphere");
    EXPECT_EQ(Members(*sphere), (std::vector<WZObject*>{point, circle}));
    EXPECT_EQ(outlineGroup->mName, "View frustum");
    // Both groups, and nothing else, join the plan.
    EXPECT_EQ(static_cast<int>(info.mCurrentList->GetCount()), before + 2);

    const std::vector<WZObject*> outline = Members(*outlineGroup);
    ASSERT_EQ(outline.size(), 6u);
    EXPECT_EQ(outline[0]->GetKind(), qvx::kKindPoint);
    EXPECT_EQ(outline[1]->GetKind(), qvx::kKindCircle);
    EXPECT_DOUBLE_EQ(outline[1]->GetRadius(), 6.0);
    // Far edge, near edge (as long), eye to both far corners; all blue.
    const WZVector3 ends[4][2] = {{{10, 3, 1}, {10, -3, 1}},
                                  {{0.025, 3, 1}, {0.025, -3, 1}},
                                  {{0, 0, 1}, {10, 3, 1}},
                                  {{0, 0, 1}, {10, -3, 1}}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const WZObject* edge = outline[2 + i];
        EXPECT_EQ(edge->GetKind(), qvx::kKindLine);
        EXPECT_EQ(edge->GetLineColor(), 0xFF0000u);
        for (int e = 0; e < 2; ++e) {
            const WZVector3 p = e == 0 ? edge->GetStartPoint() : edge->GetEndPoint();
            EXPECT_NEAR(p.x, ends[i][e].x, 1e-12);
            EXPECT_NEAR(p.y, ends[i][e].y, 1e-12);
            EXPECT_NEAR(p.z, ends[i][e].z, 1e-12);
        }
    }
}
