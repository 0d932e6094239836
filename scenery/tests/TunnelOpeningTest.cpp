/*
 * Puts a tunnel portal through its whole life: the outline that follows from base line, height,
 * bevel and slope, the way through files and state records, the splitting of a crossed track and
 * the opening of a terrain. The base is written straight into the end points, and the outline
 * follows only when it is rebuilt, so most tests start from a helper that does both. The lining
 * tests then take the portal's slope and side and send rays through the opening to see what lies
 * behind it. Whether a lining is shown depends on the terrain found through the document, and is
 * worked out anew at each preparation for 3D.
 */
#include "scenery/tunnel/WZTunnelOpening.h"

#include "document/CDocInfo.h"
#include "objects/ByteBuffer.h"
#include "objects/tests/RecordBytes.h"
#include "scenery/testsupport/SceneryProgramKinds.h"
#include "scenery/tests/MadeFromState.h"
#include "scenery/tunnel/TunnelLining.h"
#include "terrain/mesh/MeshPools.h"
#include "terrain/mesh/WZMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

using qvx::test::RecordArchive;

namespace {

// A portal across the x axis: base from (0, -1) to (0, 1) at height 0.5.
void PlaceAcross(WZTunnelOpening& t)
{
    // Setting the two ends leaves the outline as it was; without the rebuild that follows, the
    // outline would not match this base.
    t.mStart = WZVector3(0.0, -1.0, 0.5);
    t.mEnd = WZVector3(0.0, 1.0, 0.5);
    t.RebuildOutline();
}

}  // namespace

TEST(TunnelOpening, WithoutADocumentItTakesTheReadingScale)
{
    // The height equals 7.62, the length used again in the repair test below, divided by 87.1, and
    // the bevel is 0.12 of the height. Both are compared exactly, so a different order of rounding
    // would fail here.
    const WZTunnelOpening t;
    EXPECT_EQ(t.GetKind(), 42);
    EXPECT_EQ(t.mHeight, 0.08748564867967853);
    EXPECT_EQ(t.mBevel, 0.010498277841561425);
    EXPECT_EQ(t.GetFaceColor(), RGB(210, 210, 160));
}

TEST(TunnelOpening, OutlineIsARectangleOrCutAtBothTopCorners)
{
    WZTunnelOpening t;
    PlaceAcross(t);
    ASSERT_EQ(t.GetOutline().GetVertexCount(), 4);
    // Vertex 2 is a top corner, about 0.5 + 0.0875 = 0.5875 high.
    EXPECT_DOUBLE_EQ(t.GetOutline().GetVertices()[2].pos.z, 0.5 + t.mHeight);
    // The setter rebuilds the outline by itself. Each top corner gives way to two points, so 4
    // vertices become 6: v[1] stops one bevel below the top on the start side, and v[2] lies on
    // the top edge one bevel in from the start.
    t.SetBevelled(true);
    const auto& v = t.GetOutline().GetVertices();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_DOUBLE_EQ(v[1].pos.z, 0.5 + t.mHeight - t.mBevel);
    EXPECT_DOUBLE_EQ(v[2].pos.y, -1.0 + t.mBevel);
    EXPECT_DOUBLE_EQ(v[2].pos.z, 0.5 + t.mHeight);
    // A base of no length in plan keeps the outline it had.
    t.mEnd = WZVector3(0.0, -1.0, 3.0);
    // Start and end now differ in height alone, so the base gives no direction to build along, and
    // the six points must stay.
    t.RebuildOutline();
    EXPECT_EQ(t.GetOutline().GetVertexCount(), 6);
}

TEST(TunnelOpening, SlopeLowersOneEndOfTheTopEdge)
{
    WZTunnelOpening t;
    PlaceAcross(t);
    const double h = t.mHeight;
    // The expected values are heights above the base, which is why 0.5 is taken off each result
    // below.
    struct Case {
        int slope;
        double atStart, atMiddle, atEnd;
    };
    // A negative slope lowers the start and a positive one the end, by that percentage of the
    // height, with a straight line between. At -50 the start is at h / 2 and the end at h, so the
    // middle is at 3h / 4.
    for (const Case c : {Case{0, h, h, h}, Case{-100, 0.0, h / 2, h}, Case{100, h, h / 2, 0.0},
                         Case{-50, h / 2, 3 * h / 4, h}}) {
        SCOPED_TRACE(c.slope);
        t.SetSlope(c.slope);
        EXPECT_NEAR(t.TopHeightAt(WZVector3(0.0, -1.0, 0.0)) - 0.5, c.atStart, 1e-12);
        // This point lies 0.3 off the portal's plane and still gets the middle height: only the
        // position along the base counts, and the point's own z is ignored.
        EXPECT_NEAR(t.TopHeightAt(WZVector3(0.3, 0.0, 0.0)) - 0.5, c.atMiddle, 1e-12);
        EXPECT_NEAR(t.TopHeightAt(WZVector3(0.0, 1.0, 0.0)) - 0.5, c.atEnd, 1e-12);
    }
    // The setter clamps to the range -100 to 100 instead of refusing the value.
    t.SetSlope(250);
    EXPECT_EQ(t.GetSlope(), 100);
}

TEST(TunnelOpening, FilesKeepTheOutlineAsStoredAndRepairBadValues)
{
    WZTunnelOpening t;
    PlaceAcross(t);
    t.SetBevelled(true);
    t.SetCovered(true);
    // Written to the field directly, so the outline is not touched by it.
    t.mSlope = 40;
    // An outline the terrain was cut by may differ from what the base line would give now.
    t.mStart.y = -2.0;
    RecordArchive archive;
    WZTunnelOpening read;
    // Starts at 1 so that the 0 expected below must have been written by the load.
    size_t unread = 1;
    ASSERT_EQ(archive.Load(archive.Store(t), read, qvx::kCurrentFileVersion, &unread), "");
    EXPECT_EQ(unread, 0u);
    ASSERT_EQ(read.GetOutline().GetVertexCount(), 6);
    // The start was moved to -2 after the outline was built. Reading -1 here shows that the
    // outline comes from the file and is not rebuilt from the base line.
    EXPECT_EQ(read.GetOutline().GetVertices()[0].pos.y, -1.0);
    EXPECT_TRUE(read.IsBevelled());
    EXPECT_TRUE(read.IsCovered());
    EXPECT_FALSE(read.UsesTerrainColor());
    EXPECT_EQ(read.GetSlope(), 40);

    // The field is set past the clamping setter to get an out-of-range value into the file; the
    // reader then has to clamp it, and has to replace the height that is not a number.
    t.mSlope = -128;
    t.mHeight = std::nan("");
    WZTunnelOpening repaired;
    ASSERT_EQ(archive.Load(archive.Store(t), repaired, qvx::kCurrentFileVersion), "");
    EXPECT_EQ(repaired.GetSlope(), -100);
    EXPECT_DOUBLE_EQ(repaired.mHeight, 7.62 / archive.doc.mModelScale);  // the document's scale
}

TEST(TunnelOpening, StateRecordsCarryTheOutlineAndShortOnesFail)
{
    // The object is made again from the buffer alone, so its class must be known by kind before
    // that.
    qvx::test::RegisterSceneryKindsForTests();
    WZTunnelOpening t;
    PlaceAcross(t);
    t.SetBevelled(true);
    t.SetFaceColor(RGB(1, 2, 3));
    t.SetSlope(-30);
    ByteBuffer buffer;
    ASSERT_TRUE(t.WriteState(buffer, 0, 0));
    // The record comes back as a plain object; the cast below proves that the right class was
    // made.
    const std::unique_ptr<WZObject> owned = qvx::test::MadeFromState(buffer);
    ASSERT_NE(owned, nullptr);
    auto* copy = dynamic_cast<WZTunnelOpening*>(owned.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetOutline().GetVertexCount(), 6);
    EXPECT_EQ(copy->GetFaceColor(), RGB(1, 2, 3));
    EXPECT_EQ(copy->GetSlope(), -30);
    const BYTE* begin = buffer.GetData();
    const BYTE* end = begin + buffer.GetLength();
    // The object's own reading starts 12 bytes into the record. Cuts go from no bytes at all
    // upwards in steps of 5 and stop before the full length, so each one is short and must give
    // null.
    for (const BYTE* cut = begin + 12; cut < end; cut += 5) {
        WZTunnelOpening target;
        EXPECT_EQ(target.ReadState(begin + 12, cut), nullptr);
    }
}

TEST(TunnelOpening, PlacedAcrossATrackItSplitsItAndTheFarPieceRunsInTheTunnel)
{
    qvx::test::RegisterSceneryKindsForTests();
    for (const bool flipped : {false, true}) {
        SCOPED_TRACE(flipped);
        CDocInfo doc;
        auto* track = new WZLine(WZVector3(-2.0, 0.0, 0.0), WZVector3(2.0, 0.0, 0.0), &doc);
        track->SetTrack(TRUE, FALSE);
        doc.AssignObjectNumber(track, FALSE, nullptr);
        doc.AddObject(track, TRUE, TRUE);
        // The portal itself is not added to the document, so the count of 2 below is made up of
        // track pieces alone.
        WZTunnelOpening portal(&doc);
        portal.mStart = WZVector3(0.5, -0.5, 0.0);
        portal.mEnd = WZVector3(0.5, 0.5, 0.0);
        portal.mFlipped = flipped ? 1 : 0;
        ASSERT_TRUE(portal.SplitCrossedTrack(*track));
        ASSERT_EQ(doc.mObjects.GetCount(), 2);
        // The ticks point to -x unless flipped; the piece on the other side runs in the tunnel.
        int tunnels = 0;
        // The pieces are looked up in the document's list, not through the old track pointer,
        // because the test does not rely on which piece, if either, is still that object. GetNext
        // moves the position on, so the loop header has no step.
        for (POSITION pos = doc.mObjects.GetHeadPosition(); pos != nullptr;) {
            auto* piece = static_cast<WZObject*>(doc.mObjects.GetNext(pos));
            WZVector3 mid;
            piece->GetMidPoint(mid);
            if (piece->IsTunnel()) {
                ++tunnels;
                // The track from -2 to 2 is split at 0.5, which gives midpoints of -0.75 and 1.25.
                // Unflipped, the piece at 1.25 is the tunnel; flipped, it is the one at -0.75.
                EXPECT_EQ(mid.x > 0.5, !flipped) << mid.x;
            }
        }
        EXPECT_EQ(tunnels, 1);
        // A portal at a track's end splits nothing.
        WZTunnelOpening atEnd(&doc);
        atEnd.mStart = WZVector3(2.0, -0.5, 0.0);
        atEnd.mEnd = WZVector3(2.0, 0.5, 0.0);
        WZObject* last = static_cast<WZObject*>(doc.mObjects.GetTail());
        EXPECT_FALSE(atEnd.SplitCrossedTrack(*last));
        EXPECT_EQ(doc.mObjects.GetCount(), 2);
    }
}

namespace {

// Where the ray from `from` along `dir` meets the triangle, as a multiple of dir (Moller-Trumbore).
std::optional<double> RayHitsTriangle(const WZVector3& from, const WZVector3& dir, const WZVector3& a,
                                      const WZVector3& b, const WZVector3& c)
{
    const WZVector3 e1 = b - a, e2 = c - a;
    const WZVector3 p = WZVector3::Cross(dir, e2);
    const double det = WZVector3::Dot(e1, p);
    // A determinant near zero means that the ray runs parallel to the triangle, and dividing by it
    // would give meaningless values.
    if (std::fabs(det) < 1e-14)
        return std::nullopt;
    const WZVector3 s = from - a;
    const double u = WZVector3::Dot(s, p) / det;
    const WZVector3 q = WZVector3::Cross(s, e1);
    const double v = WZVector3::Dot(dir, q) / det;
    // The small tolerance counts rays that pass exactly along an edge, such as the diagonal shared
    // by the two halves of a quad, which rounding could otherwise drop from both.
    if (u < -1e-9 || v < -1e-9 || u + v > 1.0 + 1e-9)
        return std::nullopt;
    // Hits behind the starting point come back as negative multiples; the caller has to sort them
    // out.
    return WZVector3::Dot(e2, q) / det;
}

}  // namespace

// Every look through the portal from the open side, at any slope and on either side, ends on the
// lining behind the portal; nothing of the lining stands in front of it.
TEST(TunnelLining, EveryLookThroughThePortalEndsOnTheLining)
{
    for (const bool flipped : {false, true}) {
        for (const int slope : {0, -60, 45}) {
            SCOPED_TRACE(testing::Message() << "flipped " << flipped << ", slope " << slope);
            WZTunnelOpening t;
            PlaceAcross(t);
            t.mFlipped = flipped ? 1 : 0;
            t.SetSlope(slope);
            const std::vector<qvx::scenery::LiningQuad> lining = qvx::scenery::TunnelLining(t, 2.0);
            ASSERT_EQ(lining.size(), 5u);
            // The ticks point to -x unless flipped: the tunnel lies the other way.
            const double inward = flipped ? -1.0 : 1.0;
            for (const auto& quad : lining) {
                for (const WZVector3& p : quad.corners) {
                    EXPECT_GE(p.x * inward, -1e-12) << "in front of the portal";
                    EXPECT_LE(p.x * inward, 2.0 + 1e-12) << "deeper than asked";
                }
            }
            int looks = 0;
            for (const WZVector3 eye : {WZVector3(-3.0, -2.0, 0.7), WZVector3(-1.0, 0.5, 3.0), WZVector3(-0.2, 4.0, 0.6)}) {
                const WZVector3 from(eye.x * inward, eye.y, eye.z);
                // Gives 20 positions along the base and 9 heights at each, scaled to the top edge
                // at that position, so that a look stays inside the opening even where the slope
                // lowers it.
                for (double y = -0.95; y < 1.0; y += 0.1) {
                    const WZVector3 onBase(0.0, y, 0.5);
                    const double top = t.TopHeightAt(onBase);
                    for (double f = 0.02; f < 1.0; f += 0.12) {
                        const WZVector3 through(0.0, y, 0.5 + f * (top - 0.5));
                        const WZVector3 dir = through - from;
                        bool hit = false;
                        for (const auto& quad : lining) {
                            const auto& c = quad.corners;
                            // Corners run around the quad, so the diagonal from 0 to 2 divides it
                            // into two triangles.
                            for (const auto& tri : {std::array{c[0], c[1], c[2]}, std::array{c[0], c[2], c[3]}}) {
                                const auto at = RayHitsTriangle(from, dir, tri[0], tri[1], tri[2]);
                                // The direction reaches from the eye to the portal, so 1 is the
                                // portal's plane; only a hit beyond it counts as lining behind the
                                // opening.
                                hit = hit || (at && *at > 1.0);
                            }
                        }
                        EXPECT_TRUE(hit) << "from " << from.x << ", " << from.y << ", " << from.z << " through y "
                                         << y << ", z " << through.z;
                        ++looks;
                    }
                }
            }
            // Three eyes, 20 positions and 9 heights make 540 looks. The check keeps the test from
            // passing because its loops ran empty.
            EXPECT_GT(looks, 100);
        }
    }
    WZTunnelOpening point;
    point.mStart = point.mEnd = WZVector3(1.0, 1.0, 0.0);
    EXPECT_TRUE(qvx::scenery::TunnelLining(point, 2.0).empty()) << "a base with no length opens nothing";
}

// Only a portal cut into a terrain of the plan shows its lining in 3D: elsewhere a dark box would
// stand in the open.
TEST(TunnelLining, ShownOnlyWhereATerrainIsCutOpen)
{
    CDocInfo doc;
    auto* mesh = new WZMesh(&doc);
    mesh->mSpacing = 1.0;
    // Five rows of five nodes cover 0 to 4 both ways at height 2, so the portal set at y = 1.3
    // with its base at 0.5 lies well within the terrain's plan.
    std::vector<std::vector<WZMeshNode*>> rows(5);
    for (int r = 0; r <= 4; ++r) {
        for (int i = 0; i <= 4; ++i)
            rows[static_cast<std::size_t>(r)].push_back(MeshNodePool::New({double(i), double(r), 2.0}, 0, mesh));
    }
    ASSERT_EQ(mesh->BuildFacesFromRows(std::move(rows)), 0);
    doc.AssignObjectNumber(mesh, FALSE, nullptr);
    doc.AddObject(mesh, TRUE, TRUE);
    WZTunnelOpening portal(&doc);
    portal.mStart = WZVector3(1.1, 1.3, 0.5);
    portal.mEnd = WZVector3(2.9, 1.3, 0.5);
    portal.RebuildOutline();
    portal.PrepareFor3D();
    EXPECT_FALSE(portal.IsLined()) << "the terrain is whole";
    // Cutting the mesh does not update the portal; it notices the cut only at the next
    // preparation, which is therefore repeated after each change of the terrain.
    ASSERT_TRUE(mesh->CutTunnelOpening(portal));
    portal.PrepareFor3D();
    EXPECT_TRUE(portal.IsLined());
    ASSERT_TRUE(mesh->RemoveTunnelOpening(portal));
    portal.PrepareFor3D();
    EXPECT_FALSE(portal.IsLined()) << "the terrain is mended";
}
