// Polygons: skins between contours (proportional and careful) and smoothing.

#include "document/tests/DocFixture.h"
#include "objects/WZGroup.h"
#include "track/polygon/ContourConnection.h"

#include <cmath>

namespace {

WZPolygon Ring(int n, double radius, double z, bool open = false)
{
    WZPolygon p;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * qvx::kPi * i / n;
        p.AppendPoint(WZVector3(radius * std::cos(a), radius * std::sin(a), z));
    }
    p.SetOpen(open);
    p.SetClosedOutline(!open);
    p.RefreshPlanBounds();
    p.mMid = p.mVertices[0].pos;
    return p;
}

} // namespace

TEST(PolygonContourTest, ProportionalFacesAlternateFromATriangle)
{
    const WZPolygon outer = Ring(8, 2.0, 0.0);
    const WZPolygon inner = Ring(4, 1.0, 1.0);
    const WZPolygon model;
    const qvx::poly::Faces faces = qvx::poly::ProportionalFaces(outer, inner, true, model);
    ASSERT_EQ(faces.size(), 8u);
    for (size_t i = 0; i < faces.size(); ++i)
        EXPECT_EQ(faces[i]->GetVertexCount(), i % 2 == 0 ? 3 : 4) << i;
    // The last quadrilateral ends on the other contour's starting vertex.
    const WZPolygon& last = *faces.back();
    EXPECT_TRUE(last.Coincides3D(inner.mVertices[0].pos));

    const qvx::poly::Faces equal = qvx::poly::ProportionalFaces(outer, Ring(8, 1.0, 1.0), true, model);
    ASSERT_EQ(equal.size(), 8u);
    for (const auto& f : equal)
        EXPECT_EQ(f->GetVertexCount(), 4);
}

TEST(PolygonContourTest, ExpectedCountsAndLookAheadLimits)
{
    EXPECT_EQ(qvx::poly::ExpectedFaceCount(Ring(8, 2.0, 0.0), Ring(8, 1.0, 1.0)), 13);
    WZPolygon a = Ring(4, 2.0, 0.0, true);
    WZPolygon b = Ring(3, 1.0, 1.0, true);
    EXPECT_EQ(qvx::poly::ExpectedFaceCount(a, b), 5);
    b.mVertices[0].pos = a.mVertices[0].pos;
    EXPECT_EQ(qvx::poly::ExpectedFaceCount(a, b), 4);
    EXPECT_EQ(qvx::poly::LookAheadLimit(0, false), 4);
    EXPECT_EQ(qvx::poly::LookAheadLimit(1, false), 6);
    EXPECT_EQ(qvx::poly::LookAheadLimit(2, true), 5);
    EXPECT_EQ(qvx::poly::LookAheadLimit(2, false), 7);
}

TEST(PolygonContourTest, CarefulWalkClosesTwoRingsWithClockwiseFaces)
{
    WZPolygon outer = Ring(8, 2.0, 0.0);
    const WZPolygon inner = Ring(8, 1.0, 1.0);
    const WZPolygon model;
    qvx::poly::WalkResult walk = qvx::poly::WalkContours(outer, inner, 4, false, false, model, 0xFFFFFF);
    ASSERT_EQ(walk.faces.size(), 14u);
    for (const auto& f : walk.faces) {
        f->SetNormal(f->ComputeNormalOf(f->GetVertexCount()));
        EXPECT_LE(f->GetNormal()[2], 0.0f);
    }
    EXPECT_LT(walk.smallestStep, 99999999.0);
}

class PolygonSkinTest : public DocTest {};

TEST_F(PolygonSkinTest, ConnectContoursGroupsFacesWithThePlanes)
{
    auto doc = NewDoc();
    auto* outer = new WZPolygon(doc.get());
    auto* inner = new WZPolygon(doc.get());
    for (WZPolygon* p : {outer, inner}) {
        *p = Ring(p == outer ? 8 : 4, p == outer ? 2.0 : 1.0, p == outer ? 0.0 : 1.0);
        p->mDoc = doc.get();
        p->mLayer = doc->mCurrentLayer;
        doc->AssignObjectNumber(p, FALSE, nullptr);
        doc->AddObject(p, FALSE, FALSE);
    }
    WZGroup* group = inner->ConnectContours(*outer, 0, FALSE);
    ASSERT_NE(group, nullptr);
    CObList polygons;
    group->CollectPolygons(polygons, TRUE);
    EXPECT_EQ(polygons.GetCount(), 10);
    EXPECT_TRUE(outer->IsContourPlane());
    EXPECT_TRUE(group->FollowsLinkedGroup());
}

TEST(PolygonSmoothingTest, ClosedSquareBecomesAnOpenPolylineThroughItsFirstVertex)
{
    WZPolygon square;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}})
        square.AppendPoint(WZVector3(x, y, 0.0), 0x00FF00);
    square.mColor = 0x00FF00;
    std::unique_ptr<WZPolygon> smooth(square.FitSpline(0));
    ASSERT_NE(smooth, nullptr);
    EXPECT_TRUE(smooth->IsOpen() && smooth->IsPlain());
    EXPECT_GT(smooth->GetVertexCount(), 20);
    EXPECT_TRUE(WZVector3::Coincide(smooth->mVertices.front().pos, square.mVertices[0].pos));
    EXPECT_TRUE(WZVector3::Coincide(smooth->mVertices.back().pos, square.mVertices[0].pos));
    EXPECT_EQ(smooth->mVertices[5].colour, 0x00FF00u);
}

TEST_F(PolygonSkinTest, SphereIsBuiltFromMeridianStrips)
{
    auto doc = NewDoc();
    prefs->mPolygonSides = 8;
    CDrawContext view;
    view.mZoom = 1.0;
    WZPolygon sphere(doc.get());
    sphere.mLayer = doc->mCurrentLayer;
    sphere.SetCreationMethod(27);
    sphere.OnPlanButton(view, 0, nullptr, 0, 0, 0);
    sphere.OnPlanDrag(view, 0, nullptr, 0, 2, 2);
    sphere.OnPlanRelease(view, 0, nullptr, 0, 2, 2);
    int groups = 0, faces = 0;
    for (POSITION pos = doc->mObjects.GetHeadPosition(); pos != nullptr;) {
        auto* group = dynamic_cast<WZGroup*>(static_cast<WZObject*>(doc->mObjects.GetNext(pos)));
        if (group == nullptr)
            continue;
        ++groups;
        CObList polygons;
        group->CollectPolygons(polygons, TRUE);
        faces += static_cast<int>(polygons.GetCount());
    }
    EXPECT_EQ(groups, 8);
    EXPECT_EQ(faces, 32);
}

TEST_F(PolygonSkinTest, LinkedGroupsAreRenewedFromTheContour)
{
    auto doc = NewDoc();
    auto* face = new WZPolygon(doc.get());
    *face = Ring(3, 1.0, 0.0);
    face->mDoc = doc.get();
    auto* group = new WZGroup(doc.get());
    group->mLayer = doc->mCurrentLayer;
    group->AddMember(face);
    group->SetFollowsLinkedGroup(TRUE);
    doc->AssignObjectNumber(group, TRUE, nullptr);
    doc->AddObject(group, FALSE, FALSE);
    WZPolygon contour = Ring(3, 1.0, 2.0);
    contour.mDoc = doc.get();
    contour.mAttachedGroups = {group->GetNumber(), 99999};
    contour.RenewAttachedGroups();
    ASSERT_EQ(contour.mAttachedGroups.size(), 1u);
    auto* renewed = dynamic_cast<WZGroup*>(doc->FindObjectByNumber(contour.mAttachedGroups[0]));
    ASSERT_NE(renewed, nullptr);
    CObList polygons;
    renewed->CollectPolygons(polygons, TRUE);
    ASSERT_EQ(polygons.GetCount(), 1);
    auto* taken = static_cast<WZPolygon*>(polygons.GetHead());
    EXPECT_DOUBLE_EQ(taken->mVertices[0].pos.z, 2.0);
    EXPECT_TRUE(taken->IsColorBlending());
}

TEST_F(PolygonSkinTest, InterpolatedConnectionLinksTheSkinToBothContours)
{
    auto doc = NewDoc();
    doc->mInterpolationDistance = 0.5;
    WZPolygon outer = Ring(12, 3.0, 0.0);
    WZPolygon inner = Ring(8, 1.5, 1.0);
    for (WZPolygon* p : {&outer, &inner}) {
        p->mDoc = doc.get();
        p->mLayer = doc->mCurrentLayer;
    }
    WZGroup* skin = outer.ConnectContoursInterpolated(inner);
    ASSERT_NE(skin, nullptr);
    CObList faces;
    skin->CollectPolygons(faces, TRUE);
    EXPECT_GT(faces.GetCount(), 20);
    ASSERT_EQ(outer.mAttachedGroups.size(), 1u);
    EXPECT_EQ(inner.mAttachedGroups, outer.mAttachedGroups);
    EXPECT_TRUE(doc->ContainsObject(skin));
}
