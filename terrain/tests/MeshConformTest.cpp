// Conforming terrain: the roadbed and slope cross-section, surveyed points, contour lines on visible
// layers only, track with the nearest piece deciding, and the vertices conforming leaves alone.
#include "document/CDocInfo.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "objects/tests/RecordingProgramServices.h"
#include "terrain/mesh/MeshConform.h"
#include "terrain/mesh/MeshPools.h"
#include "terrain/mesh/WZMesh.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZPolygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// Takes the full width of the roadbed and stores half, since distances are measured from the
// centre line. A slope of 1.0 rises one unit per unit of distance, which is 45 degrees.
qvx::ConformSection Section45(double roadbed, double cutWidth, double fillWidth)
{
    qvx::ConformSection s;
    s.halfWidth = roadbed / 2.0;
    s.cutSlope = 1.0;
    s.cutWidth = cutWidth;
    s.fillSlope = 1.0;
    s.fillWidth = fillWidth;
    return s;
}

// The roadbed reaches 0.25 from the centre. At distance 1.0 the slope has run 1.0 - 0.25 = 0.75,
// so terrain may stand at most 0.75 above or below the track: 2.0 is cut to 0.75, -2.0 is filled
// to -0.75, and 0.5 stays. The cut ends at 0.25 + 2.0 = 2.25, so at 2.5 even a height of 9.0 is
// left alone.
TEST(MeshConformTest, TheCrossSectionLevelsTheRoadbedAndLimitsTheSlopes)
{
    struct Case {
        const char* name;
        double distance;
        double z;
        bool tunnel;
        double expected;
        qvx::SectionChange change;
    };
    using C = qvx::SectionChange;
    for (const Case& c : {Case{"cut 1 m off, 2 m above", 1.0, 2.0, false, 0.75, C::Slope},
                          Case{"fill 1 m off, 2 m below", 1.0, -2.0, false, -0.75, C::Slope},
                          Case{"within the slope", 1.0, 0.5, false, 0.5, C::None},
                          Case{"beyond the cut", 2.5, 9.0, false, 9.0, C::None},
                          Case{"on the roadbed", 0.1, 3.0, false, 0.0, C::Roadbed},
                          Case{"tunnel under the terrain", 0.1, 3.0, true, 3.0, C::None},
                          Case{"tunnel never cuts", 1.0, 2.0, true, 2.0, C::None},
                          Case{"tunnel over a dip fills", 0.1, -1.0, true, 0.0, C::Roadbed}}) {
        SCOPED_TRACE(c.name);
        qvx::ConformSection s = Section45(0.5, 2.0, 2.0);
        s.tunnel = c.tunnel;
        double z = c.z;
        // The track's elevation is 0.0; z goes in as the terrain height and comes back changed
        // only when the result is Slope or Roadbed.
        EXPECT_EQ(qvx::ApplySection(s, c.distance, 0.0, z), c.change);
        EXPECT_NEAR(z, c.expected, 1e-12);
    }
    // A damaged record changes nothing rather than writing NaN heights.
    qvx::ConformSection damaged = Section45(std::nan(""), 2.0, 2.0);
    // With a sound roadbed width this height would be filled to -0.75, so an unchanged -2.0 is due
    // to the NaN width.
    double z = -2.0;
    EXPECT_EQ(qvx::ApplySection(damaged, 1.0, 0.0, z), qvx::SectionChange::None);
    EXPECT_EQ(z, -2.0);
}

// Halfway along, the elevation is 1.0 + 0.5 * (2.0 - 1.0) = 1.5. Past the end at x 10.4 the
// distance is measured to the end point, the root of 0.4 * 0.4 + 0.3 * 0.3 = 0.5, and its own
// elevation is used without extending the slope.
TEST(MeshConformTest, ASegmentAnswersItsInterpolatedElevationOrItsNearerEnd)
{
    const WZVector3 s(0, 0, 1.0), e(10, 0, 2.0);
    double d = 0.0, z = 0.0;
    ASSERT_TRUE(qvx::SegmentTarget({5, 0.3, 0}, s, e, 1.0, d, z));
    EXPECT_NEAR(d, 0.3, 1e-12);
    EXPECT_NEAR(z, 1.5, 1e-12);
    ASSERT_TRUE(qvx::SegmentTarget({10.4, 0.3, 0}, s, e, 1.0, d, z));
    EXPECT_NEAR(d, 0.5, 1e-12);
    EXPECT_EQ(z, 2.0);
    // The reach is exclusive: a point exactly 1.0 away is refused.
    EXPECT_FALSE(qvx::SegmentTarget({5, 1.0, 0}, s, e, 1.0, d, z));
}

// Each test starts with a flat mesh from (0,0) to (10,10) at height 0, so a vertex that is no
// longer at 0 was moved by the conform under test.
class MeshConformDocTest : public ::testing::Test {
protected:
    MeshConformDocTest()
    {
        doc.SetServices(&services);
        mesh = std::make_unique<WZMesh>(&doc);
        mesh->mSpacing = 1.0;
        WZPolygon outline(&doc);
        for (const WZVector3& p : {WZVector3(0, 0, 0), WZVector3(10, 0, 0), WZVector3(10, 10, 0), WZVector3(0, 10, 0)})
            outline.AppendPoint(p);
        const WZPolygon* polygons[] = {&outline};
        EXPECT_EQ(mesh->BuildFromPolygons(polygons, 1), 0);
        // Set after the build, because building writes the base height itself. A value as odd as
        // -7 cannot be mistaken for the flat start at 0 or for a surveyed height.
        mesh->mColouring.mBaseHeight = -7.0;
    }
    ~MeshConformDocTest() override
    {
        // The fixture deletes what the tests put in the document's list. This runs before the
        // members are destroyed, so doc still exists while its objects go.
        while (!doc.mObjects.IsEmpty())
            delete static_cast<WZObject*>(doc.mObjects.RemoveHead());
        // A conform puts a copy of the mesh in this list, so it has to be emptied here as well.
        while (!doc.mSavedMeshes.IsEmpty())
            delete static_cast<WZObject*>(doc.mSavedMeshes.RemoveHead());
    }

    // The polygon goes into the document's list and is deleted by the fixture, so callers must not
    // delete it. It is open, which makes it a line to follow and not an area.
    WZPolygon* AddContour(const std::vector<WZVector3>& points, WZLayer* layer)
    {
        auto* polygon = new WZPolygon(&doc);
        for (const WZVector3& p : points)
            polygon->AppendPoint(p);
        polygon->SetOpen(TRUE);
        polygon->SetLayer(layer, TRUE);
        doc.mObjects.AddTail(polygon);
        return polygon;
    }

    // Gives the closest vertex, which need not lie exactly at the position asked for.
    WZMeshNode* NodeNear(double x, double y) const { return mesh->mSurface.NearestVertexRecord({x, y, 0}); }

    qvx::test::RecordingProgramServices services;
    CDocInfo doc;
    std::unique_ptr<WZMesh> mesh;
};

TEST_F(MeshConformDocTest, ContoursOnHiddenOrLockedLayersChangeNothing)
{
    WZLayer shown(&doc), hidden(&doc), locked(&doc);
    hidden.mVisible = 0;
    locked.mFrozen = 1;
    AddContour({{-1, 5, 1.0}, {11, 5, 1.0}}, &hidden);
    AddContour({{-1, 5, 1.0}, {11, 5, 1.0}}, &locked);
    // Both contours cross the whole mesh at height 1, so following either one would move vertices.
    // Finding nothing to follow still counts as success.
    ASSERT_TRUE(mesh->ConformToContours(mesh->DocumentContours()));
    for (const WZMeshNode* n : mesh->mSurface.Vertices())
        EXPECT_EQ(n->pos.z, 0.0);

    AddContour({{-1, 5, 1.0}, {11, 5, 1.0}}, &shown);
    ASSERT_TRUE(mesh->ConformToContours(mesh->DocumentContours()));
    const WZMeshNode* on = NodeNear(5, 5);
    // Checks the assumption behind the next line: the exact contour height can be expected only of
    // a vertex close enough to the line.
    ASSERT_LT(std::fabs(on->pos.y - 5.0), 0.6 * doc.CurrentCutAndFill()->mLevelWidth);
    EXPECT_NEAR(on->pos.z, 1.0, 1e-12);
    // The first conform kept the mesh as it was.
    ASSERT_NE(doc.FindSavedMesh(mesh.get()), nullptr);
}

TEST_F(MeshConformDocTest, LockedPerimeterAndTunnelVerticesKeepTheirElevations)
{
    mesh->SetFlagB(WZMesh::kLockPerimeter, true);
    // Any one interior vertex will do. It must not be on the perimeter, or the perimeter lock
    // would already explain why it did not move.
    WZMeshNode* inner = nullptr;
    for (WZMeshNode* n : mesh->mSurface.Vertices()) {
        if (!n->Has(qvx::kNodePerimeter) && inner == nullptr) {
            n->Set(qvx::kNodeObject, true);
            inner = n;
        }
    }
    ASSERT_NE(inner, nullptr);
    // The points surround the mesh and all lie at 3, so every vertex that is free to move should
    // end up at exactly 3.
    const std::vector<WZVector3> points = {{-1, -1, 3}, {11, -1, 3}, {11, 11, 3}, {-1, 11, 3}, {5, 12, 3}};
    ASSERT_TRUE(mesh->ConformToTopography(points));
    int raised = 0;
    for (const WZMeshNode* n : mesh->mSurface.Vertices()) {
        if (n->Has(qvx::kNodePerimeter) || n == inner)
            EXPECT_EQ(n->pos.z, 0.0);
        else
            raised += n->pos.z == 3.0 ? 1 : 0;
    }
    // Without this the test would also pass if the conform did nothing at all.
    EXPECT_GT(raised, 0);
}

TEST_F(MeshConformDocTest, SurveyedPointsGiveTheirPlaneOrTheBaseHeight)
{
    // Heights between points on one plane lie on that plane however the points are joined into
    // triangles. At (5,5) it is 0.5 + 1.0 + 1.0 = 2.5. The points run from -1 to 11, so the whole
    // mesh lies inside them.
    const auto plane = [](double x, double y) { return 0.1 * x + 0.2 * y + 1.0; };
    std::vector<WZVector3> points;
    for (double x : {-1.0, 4.0, 11.0})
        for (double y : {-1.0, 6.0, 11.0})
            points.emplace_back(x, y, plane(x, y));
    ASSERT_TRUE(mesh->ConformToTopography(points));
    for (const WZMeshNode* n : mesh->mSurface.Vertices())
        EXPECT_NEAR(n->pos.z, plane(n->pos.x, n->pos.y), 1e-9);

    // Three points are not used as a surface: even (5,5), which is inside their triangle, gets the
    // base height of -7 and not 5.
    ASSERT_TRUE(mesh->ConformToTopography({{-1, -1, 5}, {11, -1, 5}, {5, 11, 5}}));
    for (const WZMeshNode* n : mesh->mSurface.Vertices())
        EXPECT_EQ(n->pos.z, -7.0);
}

TEST_F(MeshConformDocTest, TrackLevelsItsRoadbedAndTheNearestPieceDecides)
{
    // Both lines run past the mesh on each side, so their ends have no part in the result.
    WZLine high({-2, 5, 1.0}, {12, 5, 1.0}, &doc);
    WZLine low({-2, 5.3, 0.4}, {12, 5.3, 0.4}, &doc);
    // The 0.1 is taken off the track's elevation, so the first line asks for 1.0 - 0.1 = 0.9 and
    // the second for 0.4 - 0.1 = 0.3. A vertex near (5,5) is about 0.3 from the second line and
    // within its half width of 0.5 too, so both claim it.
    qvx::ConformTarget a{&high, Section45(1.0, 3.0, 3.0), 0.1, false};
    qvx::ConformTarget b{&low, Section45(1.0, 3.0, 3.0), 0.1, false};
    ASSERT_TRUE(mesh->ConformToObjects({a, b}));
    // Under the first line the second is farther: the first decides.
    EXPECT_NEAR(NodeNear(5, 5)->pos.z, 0.9, 1e-12);
    // Beyond the reach (a quarter of the roadbed and half the slope) nothing moves.
    EXPECT_EQ(NodeNear(5, 0)->pos.z, 0.0);
    EXPECT_EQ(NodeNear(5, 10)->pos.z, 0.0);
    for (const WZMeshNode* n : mesh->mSurface.Vertices())
        EXPECT_TRUE(std::isfinite(n->pos.z));
}

// A room's wall is a plain line, an outline or a contour line an open polygon: the terrain follows
// none of them, only what carries track (a polygon as a closed, plain area).
TEST_F(MeshConformDocTest, OnlyTrackIsFollowed)
{
    WZLayer layer(&doc);
    // Sets or clears the track bit explicitly, so the outcome does not depend on the flags a new
    // object starts with. The cast is needed because the bit operations are done in int.
    const auto add = [&](WZObject* object, bool track) {
        object->SetLayer(&layer, TRUE);
        object->mFlags = static_cast<unsigned short>(track ? object->mFlags | qvx::kFlagTrack
                                                           : object->mFlags & ~qvx::kFlagTrack);
        doc.mObjects.AddTail(object);
        return object;
    };
    const auto area = [&](bool open, bool plain) {
        auto* polygon = new WZPolygon(&doc);
        for (const WZVector3& p : {WZVector3(2, 2, 2), WZVector3(8, 2, 2), WZVector3(8, 8, 2), WZVector3(2, 8, 2)})
            polygon->AppendPoint(p);
        polygon->SetOpen(open);
        polygon->SetPlain(plain);
        return polygon;
    };
    // Each of the four objects misses one condition: the line has no track flag, the first polygon
    // is open, the second is not plain, and the third is closed and plain but has no track flag.
    add(new WZLine({-2, 5, 2}, {12, 5, 2}, &doc), false);
    add(area(true, true), true);
    add(area(false, false), true);
    add(area(false, true), false);
    // The list should be empty, so the body runs only on a failure, and then names the kind of
    // each wrongly chosen object.
    for (const qvx::ConformTarget& t : mesh->DocumentConformTargets())
        ADD_FAILURE() << "conformed to an object of kind " << t.object->GetKind();
    ASSERT_TRUE(mesh->ConformToObjects(mesh->DocumentConformTargets()));
    for (const WZMeshNode* n : mesh->mSurface.Vertices())
        ASSERT_EQ(n->pos.z, 0.0);

    const WZObject* rail = add(new WZLine({-2, 5, 2}, {12, 5, 2}, &doc), true);
    const WZObject* deck = add(area(false, true), true);
    const std::vector<qvx::ConformTarget> targets = mesh->DocumentConformTargets();
    ASSERT_EQ(targets.size(), 2u);
    // Targets come in the order in which the objects stand in the document.
    EXPECT_EQ(targets[0].object, rail);
    EXPECT_EQ(targets[1].object, deck);
    // For a polygon the whole inside counts, not just a strip along its sides.
    EXPECT_TRUE(targets[1].areaCounts);
}

// A mesh that others conform to gives its surface to the vertices under it, a group that asks gives
// its elevation to those under its faces, a deck to those inside it: none reaches beyond its sides.
TEST_F(MeshConformDocTest, MeshesAndGroupsThatAskAreFollowedUnderTheirArea)
{
    WZCutAndFill* record = doc.FirstCutAndFill();
    ASSERT_NE(record, nullptr);
    // Narrow level and slope widths keep the effect close to each object, so vertices more than
    // 1.0 from all three can be expected at 0.
    record->mLevelWidth = 0.4;
    record->mCutWidth = record->mFillWidth = 0.4;
    const auto square = [&](double x, double y, double z) {
        auto* polygon = new WZPolygon(&doc);
        for (const WZVector3& p : {WZVector3(x, y, z), WZVector3(x + 2, y, z), WZVector3(x + 2, y + 2, z),
                                   WZVector3(x, y + 2, z)})
            polygon->AppendPoint(p);
        polygon->SetOpen(FALSE);
        polygon->SetPlain(TRUE);
        return polygon;
    };
    auto* hill = new WZMesh(&doc);
    hill->mSpacing = 1.0;
    // This outline serves only to build the hill and is not added to the document, so the test
    // frees it itself.
    const std::unique_ptr<WZPolygon> hillOutline(square(1.5, 1.5, 0.0));
    const WZPolygon* outlines[] = {hillOutline.get()};
    ASSERT_EQ(hill->BuildFromPolygons(outlines, 1), 0);
    // The build left the hill at the outline's height of 0, the same as the terrain, so it has to
    // be raised for its effect to be seen.
    hill->SetAllElevations(1.0);
    doc.mObjects.AddTail(hill);
    auto* group = new WZGroup(&doc);
    // The group holds the polygon; the pointer is kept to test which vertices lie under it.
    WZPolygon* roof = square(6, 6, 0.5);
    group->AddMember(roof);
    doc.mObjects.AddTail(group);
    WZPolygon* deck = square(6, 1, 0.3);
    deck->mFlags |= qvx::kFlagTrack;
    doc.mObjects.AddTail(deck);
    ASSERT_EQ(mesh->DocumentConformTargets().size(), 1u) << "only the deck, until the others ask";

    hill->SetConformSource(TRUE);
    group->SetConformTarget(TRUE);
    ASSERT_EQ(mesh->DocumentConformTargets().size(), 3u);
    ASSERT_TRUE(mesh->ConformToObjects(mesh->DocumentConformTargets()));
    // ElevationAtPoint returns this value for a point that is not over the hill; no surface here
    // lies at -99, so it cannot be confused with a real height.
    const double outside = -99.0;
    int under[3] = {0, 0, 0};
    for (const WZMeshNode* n : mesh->mSurface.Vertices()) {
        // The three squares do not overlap, so the order of the branches does not matter. Vertices
        // outside them but within 1.0 of a side match no branch and are left unchecked.
        if (hill->mSurface.ElevationAtPoint(n->pos, nullptr, outside) != outside) {
            EXPECT_NEAR(n->pos.z, 1.0, 1e-9);
            ++under[0];
        } else if (roof->ContainsPlanPoint(n->pos)) {
            EXPECT_NEAR(n->pos.z, 0.5, 1e-9);
            ++under[1];
        } else if (deck->ContainsPlanPoint(n->pos)) {
            EXPECT_NEAR(n->pos.z, 0.3, 1e-9);
            ++under[2];
        } else if (hill->Distance2D(n->pos, TRUE) > 1.0 && roof->Distance2D(n->pos, TRUE) > 1.0 &&
                   deck->Distance2D(n->pos, TRUE) > 1.0) {
            EXPECT_EQ(n->pos.z, 0.0) << n->pos.x << "," << n->pos.y;
        }
    }
    // Each object must have had at least one vertex under it, or its checks above would never have
    // run.
    for (int count : under)
        EXPECT_GT(count, 0);
}

TEST_F(MeshConformDocTest, AStoppedConformKeepsWhatItDidAndSkipsTheSmoothing)
{
    mesh->SetFlagA(WZMesh::kSmoothAfterConform, true);
    // Requested before the conform starts, so it takes effect at the first point where the loop
    // looks for it.
    doc.mCancelRequested = true;
    EXPECT_FALSE(mesh->ConformToTopography({{-1, -1, 2}, {11, -1, 2}, {11, 11, 2}, {-1, 11, 2}, {5, 12, 2}}));
    int changed = 0;
    for (const WZMeshNode* n : mesh->mSurface.Vertices())
        changed += n->pos.z != 0.0 ? 1 : 0;
    // One vertex is finished before the stop is noticed, and its new height is kept. Smoothing
    // would have spread that height to its neighbours, so a count of exactly 1 also shows that
    // smoothing was skipped.
    EXPECT_EQ(changed, 1);
}

}  // namespace
