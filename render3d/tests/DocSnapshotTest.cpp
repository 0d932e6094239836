// The document's snapshots of the 3D view: named by their count, up to eight lights, and restored
// by exact name with fresh origin and camera markers in the plan.

#include "document/CDocInfo.h"
#include "objects/ObjectKinds.h"
#include "objects/WZLayer.h"
#include "objects/WZPoint.h"
#include "render3d/WZSnapshot.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The layer is made for the document, added to it and set as the current one before a test adds an
// object. The tests never delete the layer themselves.
std::unique_ptr<CDocInfo> NewDoc()
{
    auto doc = std::make_unique<CDocInfo>();
    auto* layer = new WZLayer(doc.get());
    doc->AddLayer(nullptr, layer, true);
    doc->SetCurrentLayer(layer);
    return doc;
}

// The number is assigned before the point is added, and callers can read it back through the
// returned pointer, as the light name check does. The tests never delete the point.
WZPoint* AddPoint(CDocInfo& doc, int kind, const WZVector3& at, const WZVector3& towards)
{
    auto* point = new WZPoint(&doc);
    point->mKind = static_cast<BYTE>(kind);
    point->mStart = at;
    point->mEnd = towards;
    doc.AssignObjectNumber(point, TRUE, nullptr);
    doc.AddObject(point, FALSE, FALSE);
    return point;
}

// GetNext returns the object at pos and moves pos on, so the loop header has no step of its own.
// Each comparison adds 0 or 1.
int CountOfKind(const CDocInfo& doc, int kind)
{
    int n = 0;
    for (POSITION pos = doc.mObjects.GetHeadPosition(); pos != nullptr;)
        n += static_cast<const WZObject*>(doc.mObjects.GetNext(pos))->GetKind() == kind;
    return n;
}

TEST(DocSnapshot, SnapshotsAreNamedByTheirCountAndKeepTheFirstEightLights)
{
    auto doc = NewDoc();
    // With this flag set and no markers made, the snapshot's view comes from the camera fields set
    // below.
    doc->mIn3DMode = true;
    doc->mFieldOfView = 55.0;
    doc->mCameraTarget = WZVector3(1, 2, 3);
    doc->mCameraEye = WZVector3(4, 5, 6);
    std::vector<WZPoint*> lights;
    // Light i stands at x = i, so a stored position tells which light it came from. The ninth, at
    // x = 8, is one more than a snapshot holds.
    for (int i = 0; i < 9; ++i)
        lights.push_back(AddPoint(*doc, qvx::kKindLight, WZVector3(i, 0, 2), WZVector3(i, 1, 2)));
    auto* first = dynamic_cast<WZSnapshot*>(doc->TakeSnapshot());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mName, CString("Snapshot 1"));
    EXPECT_EQ(first->mFieldOfView, 55.0);
    EXPECT_EQ(first->mOriginPoint.z, 3.0);
    EXPECT_EQ(first->mCameraPoint.x, 4.0);
    // This must stop the test on failure, because entry 7 is read next.
    ASSERT_EQ(first->mLightCount, 8);
    CString name;
    name.Format("Light %d", lights[7]->GetNumber());
    EXPECT_EQ(first->mLights[7].name, name);
    EXPECT_EQ(first->mLights[7].position.x, 7.0);

    // The rename frees the name "Snapshot 1". Three snapshots exist before the last call, so it
    // gets 3 + 1 = 4.
    first->mName = "Yard";
    doc->TakeSnapshot();
    doc->TakeSnapshot();
    auto* fourth = dynamic_cast<WZSnapshot*>(doc->TakeSnapshot());
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(fourth->mName, CString("Snapshot 4")) << "by count, not by the names taken";
    EXPECT_EQ(doc->mSnapshots.GetCount(), 4);
}

TEST(DocSnapshot, InThePlanTheMarkersGiveTheViewAndARestorePutsNewOnes)
{
    auto doc = NewDoc();
    doc->mCameraTarget = WZVector3(1, 1, 0);
    doc->mCameraEye = WZVector3(2, 2, 1);
    doc->MakeOriginAndCamera(true);
    WZObject* origin = doc->FindObjectByNumber(qvx::kKindOrigin, doc->mOriginNumber, false, nullptr, nullptr, nullptr);
    ASSERT_NE(origin, nullptr);
    // Only the marker moves and mCameraTarget is not written here, so the 7 and 8 checked after
    // the restore come from the marker.
    origin->SetStartPoint(WZVector3(7, 8, 0));
    doc->mFieldOfView = 30.0;
    doc->TakeSnapshot();

    doc->mFieldOfView = 70.0;
    doc->mCameraTarget = WZVector3(0, 0, 0);
    // The small s is the only difference from the stored name.
    doc->RestoreSnapshot("snapshot 1");
    EXPECT_EQ(doc->mFieldOfView, 70.0) << "names match exactly";
    EXPECT_FALSE(doc->m3DViewNeedsUpdate);

    doc->RestoreSnapshot("Snapshot 1");
    EXPECT_EQ(doc->mFieldOfView, 30.0);
    EXPECT_EQ(doc->mCameraTarget.x, 7.0);
    EXPECT_TRUE(doc->m3DViewNeedsUpdate);
    // A count of one shows that the restore does not leave the former origin marker beside the new
    // one.
    EXPECT_EQ(CountOfKind(*doc, qvx::kKindOrigin), 1);
    // The origin is looked up again by the current mOriginNumber, since the earlier pointer may no
    // longer be valid after the restore.
    origin = doc->FindObjectByNumber(qvx::kKindOrigin, doc->mOriginNumber, false, nullptr, nullptr, nullptr);
    ASSERT_NE(origin, nullptr);
    EXPECT_EQ(origin->GetStartPoint().y, 8.0);
}

} // namespace
