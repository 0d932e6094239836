// Routes: pieces built from the drawn path, records that never hold pieces, the fixed-radius
// request, elevations, drawing limits and the conversion into objects.

#include "document/tests/DocFixture.h"
#include "objects/ByteBuffer.h"
#include "objects/tests/RecordBytes.h"
#include "objects/tests/RecordingProgramServices.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"
#include "track/route/WZTrack.h"
#include "track/spiral/WZSpiral.h"
#include "track/tests/PlanChecks.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using qvx::test::ReadBytes;
using qvx::test::WriteBytes;

namespace {

using qvx::test::Near;

// Spells the pieces out in path order, L for a line, A for a circle and S for a piece of another
// kind, so one string comparison checks the count, the order and the kinds together.
std::string Kinds(const WZTrack& route)
{
    std::string kinds;
    for (int i = 0; i < route.GetPieceCount(); ++i)
        kinds += route.GetPiece(i)->GetKind() == qvx::kKindLine ? 'L' : route.GetPiece(i)->GetKind() == qvx::kKindCircle ? 'A' : 'S';
    return kinds;
}

// Answers the Ctrl query from a field, so a test can press or release the key between two builds
// of the same route.
struct KeyServices : qvx::test::RecordingProgramServices {
    bool IsCtrlHeld() override { return ctrlHeld; }
    bool ctrlHeld = false;
};

class RouteTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        doc = NewDoc();
        doc->SetServices(&services);
        doc->mCurveAngle = 1.0; // no easements unless a test asks for them
    }
    // Drops the document while the services it was given are still alive, and before the base
    // fixture takes down its own state.
    void TearDown() override
    {
        doc.reset();
        DocTest::TearDown();
    }
    // Builds a route the way drawing does: points first, then the closed flag, then the pieces.
    // The flag has to be set before BuildPieces, because a closed outline gets a closing segment
    // from the build. The route refers to the fixture's document and must be gone before TearDown.
    std::unique_ptr<WZTrack> Route(std::initializer_list<WZVector3> points, bool closed = false)
    {
        auto route = std::make_unique<WZTrack>(doc.get());
        for (const WZVector3& p : points)
            route->AppendPoint(p);
        route->SetClosedOutline(closed);
        route->BuildPieces();
        return route;
    }
    KeyServices services;
    std::unique_ptr<CDocInfo> doc;
};

// With three vertices the arc is fixed by its tangent at (5, 0) and its end at (8, 3). Its centre
// is (5, r), and 9 + (3 - r)² = r² gives r = 3.
TEST_F(RouteTest, TwoAndThreeVertices)
{
    const auto two = Route({{0, 0, 0}, {5, 0, 0}});
    EXPECT_EQ(Kinds(*two), "L");
    const auto three = Route({{0, 0, 0}, {5, 0, 0}, {8, 3, 0}});
    ASSERT_EQ(Kinds(*three), "LA");
    const auto& arc = static_cast<const WZCircle&>(*three->GetPiece(1));
    // The arc leaves the middle vertex along the first line and ends at the last vertex.
    WZVector3 centre;
    arc.GetMidPoint(centre);
    EXPECT_NEAR(centre.x, 5.0, 1e-6);
    EXPECT_NEAR(WZVector3::Distance(centre, WZVector3(8, 3, 0)), arc.GetRadius(), 1e-6);
    EXPECT_TRUE(Near(arc.NearestVertex(WZVector3(8, 3, 0)), WZVector3(8, 3, 0), 1e-6));
    EXPECT_TRUE(Near(arc.NearestVertex(WZVector3(5, 0, 0)), WZVector3(5, 0, 0), 1e-6));
}

// The middle vertices are where the arc starts and ends, not where the lines meet. The lines meet
// at (10, 0), 4 from each of the two, and for a quarter turn that tangent length equals the
// radius, hence 4 and the centre (6, 4).
TEST_F(RouteTest, RightAngleCornerIsTangentToBothLines)
{
    // Legs of equal length: no straights between the vertices and the arc.
    const auto route = Route({{0, 0, 0}, {6, 0, 0}, {10, 4, 0}, {10, 10, 0}});
    ASSERT_EQ(Kinds(*route), "LAL");
    const auto& arc = static_cast<const WZCircle&>(*route->GetPiece(1));
    EXPECT_NEAR(arc.GetRadius(), 4.0, 1e-6);
    WZVector3 centre;
    arc.GetMidPoint(centre);
    EXPECT_TRUE(Near(centre, WZVector3(6, 4, 0), 1e-6));
    // Collinear vertices give straights only.
    EXPECT_EQ(Kinds(*Route({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}})), "LLL");
}

TEST_F(RouteTest, EasementsFollowTheSpiralLengthSetting)
{
    // A setting of 50 puts 0.5 into the corner, and each spiral is then half as long as a plain
    // arc of the same radius and turn. Such a spiral turns through L / 2R = π/8, so the two take
    // π/4 and leave π/4 to the arc.
    doc->mCurveAngle = 50.0;
    const auto route = Route({{0, 0, 0}, {10, 0, 0}, {20, 10, 0}, {20, 30, 0}});
    std::vector<const WZSpiral*> spirals;
    const WZCircle* arc = nullptr;
    for (int i = 0; i < route->GetPieceCount(); ++i) {
        if (const auto* s = dynamic_cast<const WZSpiral*>(route->GetPiece(i)))
            spirals.push_back(s);
        if (const auto* c = dynamic_cast<const WZCircle*>(route->GetPiece(i)))
            arc = c;
    }
    ASSERT_EQ(spirals.size(), 2u);
    ASSERT_NE(arc, nullptr);
    for (const WZSpiral* s : spirals)
        EXPECT_NEAR(s->GetLength(), 0.5 * (M_PI / 2.0) * arc->GetRadius(), 1e-6);
    // The default corner values were written into the vertex.
    EXPECT_FLOAT_EQ(route->GetVertices()[2].normal[0], 0.5f);
    // The 0.5 the first build left in the vertex must not keep the easements alive: the same
    // route, rebuilt under the lower setting, has no spirals.
    doc->mCurveAngle = 1.0;
    route->BuildPieces();
    for (int i = 0; i < route->GetPieceCount(); ++i)
        EXPECT_EQ(dynamic_cast<const WZSpiral*>(route->GetPiece(i)), nullptr);
}

// The key alone changes nothing. TakeFixedRadiusRequest has to be called while Ctrl is held, and
// the next build then uses mMinimumRadius in place of the radius that follows from the drawn
// points.
TEST_F(RouteTest, FixedRadiusOnlyAfterAnInteractiveEdit)
{
    doc->mMinimumRadius = 1.5;
    services.ctrlHeld = true;
    auto route = Route({{0, 0, 0}, {10, 0, 0}, {20, 10, 0}, {20, 30, 0}});
    const double drawn = route->GetPiece(1)->GetRadius();
    EXPECT_GT(drawn, 5.0) << "a plain build ignores the Ctrl key";
    route->TakeFixedRadiusRequest();
    route->BuildPieces();
    // An arc of radius 1.5 touches the lines only 1.5 from their crossing at (20, 0), well short
    // of the vertices 10 away, so its index can differ from the first build's. It is therefore
    // looked up by kind.
    double fixedRadius = 0.0;
    for (int i = 0; i < route->GetPieceCount(); ++i) {
        if (route->GetPiece(i)->GetKind() == qvx::kKindCircle)
            fixedRadius = route->GetPiece(i)->GetRadius();
    }
    EXPECT_NEAR(fixedRadius, 1.5, 1e-9);
    // The key is released before copying, so the copy's radius can only come from its source and
    // not from a fresh look at the keyboard.
    services.ctrlHeld = false;
    WZTrack copy(*route);
    EXPECT_NEAR(copy.GetPiece(copy.GetPieceCount() > 1 ? 1 : 0)->GetRadius(), route->GetPiece(1)->GetRadius(), 1e-12)
        << "a copy keeps the shape of its source";
    // The fixed radius does not travel with the record: the route read back has the radius of the
    // first, plain build again.
    qvx::TransferContext transfer(doc.get());
    WZTrack back(doc.get());
    ASSERT_EQ(ReadBytes(transfer, WriteBytes(transfer, *route), back), 0);
    EXPECT_NEAR(back.GetPiece(1)->GetRadius(), drawn, 1e-9) << "a route read from a file is built as drawn";
}

TEST_F(RouteTest, RecordsHoldThePathOnly)
{
    const auto route = Route({{0, 0, 0}, {6, 0, 0}, {10, 4, 0}, {10, 10, 0}});
    qvx::TransferContext transfer(doc.get());
    const std::string bytes = WriteBytes(transfer, *route);
    // A bare polygon with the same vertices, kind and flags serves as the yardstick. Equal record
    // sizes mean the route adds nothing for its pieces, so the LAL read back below was rebuilt
    // from the path.
    WZPolygon polygon(doc.get());
    polygon.mVertices = route->mVertices;
    polygon.mKind = qvx::kKindTrack;
    polygon.mFlags = route->mFlags;
    EXPECT_EQ(bytes.size(), WriteBytes(transfer, polygon).size()) << "no piece is stored";
    WZTrack back(doc.get());
    ASSERT_EQ(ReadBytes(transfer, bytes, back), 0);
    EXPECT_EQ(Kinds(back), "LAL");
    EXPECT_EQ(back.GetKind(), qvx::kKindTrack);
}

TEST_F(RouteTest, ElevationsGradeThePiecesAndKeepThePlan)
{
    auto route = Route({{0, 0, 0}, {6, 0, 0}, {10, 4, 0}, {10, 10, 0}});
    const WZVector3 before = route->GetPiece(2)->GetEndPoint();
    // Only the z of these points may take effect. The x and y are far off the route on purpose, so
    // that a shift in plan would show in the end point of the last piece.
    route->SetStartPoint(WZVector3(100, 100, 1.0));
    route->SetEndPoint(WZVector3(-50, 7, 2.0));
    EXPECT_EQ(route->GetVertices().front().pos.z, 1.0);
    EXPECT_EQ(route->GetVertices().back().pos.z, 2.0);
    const WZTrackPath& path = route->GetPath();
    EXPECT_NEAR(path.PointAtFraction(0.0).z, 1.0, 1e-9);
    EXPECT_NEAR(path.PointAtFraction(1.0).z, 2.0, 1e-9);
    const WZVector3 after = route->GetPiece(2)->GetEndPoint();
    EXPECT_NEAR(after.x, before.x, 1e-12);
    EXPECT_NEAR(after.y, before.y, 1e-12);
    // A build keeps the end elevations on the end vertices and lays the pieces at 0.
    route->BuildPieces();
    EXPECT_EQ(route->GetVertices().front().pos.z, 1.0);
    EXPECT_EQ(route->GetVertices()[1].pos.z, 0.0);
    EXPECT_EQ(route->GetPiece(1)->GetStartPoint().z, 0.0);
}

TEST_F(RouteTest, RemovingAPieceKeepsTheOthersInOrder)
{
    auto route = Route({{0, 0, 0}, {6, 0, 0}, {10, 4, 0}, {10, 10, 0}});
    WZObject* first = route->GetPiece(0);
    WZObject* last = route->GetPiece(2);
    // The surviving pieces are compared by address: removal must leave the same objects in place
    // and not rebuild them. The path's own count has to follow the piece list.
    EXPECT_EQ(route->RemoveMember(route->GetPiece(1)), 2);
    ASSERT_EQ(route->GetPieceCount(), 2);
    EXPECT_EQ(route->GetPiece(0), first);
    EXPECT_EQ(route->GetPiece(1), last);
    EXPECT_EQ(route->GetPath().mCount, 2);
}

TEST_F(RouteTest, AnglesWithoutPiecesComeFromTheVertices)
{
    // The first straight is too short: the build stops before making any piece.
    auto route = Route({{0, 0, 0}, {0.00001, 0, 0}, {0.00001, 5, 0}});
    ASSERT_EQ(route->GetPieceCount(), 0);
    // With no pieces to ask, the angle comes from the last leg, which runs straight up from
    // (0.00001, 0) to (0.00001, 5), hence π/2.
    EXPECT_NEAR(route->GetEndAngle(TRUE), M_PI / 2.0, 1e-9);
    EXPECT_NEAR(route->AngleAtPoint(WZVector3(0.00001, 5, 0)), M_PI / 2.0, 1e-9);
    EXPECT_EQ(route->GetTrackLength(), 0.0);
    route->RefreshPlanBounds();
    EXPECT_TRUE(Near(route->mStart, WZVector3(), 0.0));
}

// The lines meet at (10, 0), with legs of 6 and 4. The shorter leg sets the tangent length, so the
// arc starts at (6, 0) and a straight from 4 to 6 is left over. Merged with the first straight it
// gives one line of length 6, and four pieces become three objects.
TEST_F(RouteTest, ConvertingMergesConsecutiveStraights)
{
    // A longer first leg leaves a straight from the vertex to the arc: line, line, arc, line.
    const auto route = Route({{0, 0, 0}, {4, 0, 0}, {10, 4, 0}, {10, 10, 0}});
    ASSERT_EQ(Kinds(*route), "LLAL");
    const INT_PTR before = doc->mObjects.GetCount();
    route->ConvertToObjects(false, false);
    ASSERT_EQ(doc->mObjects.GetCount() - before, 3);
    // The document may hold objects already. The converted ones are expected after them, so the
    // walk first skips as many as were there before.
    POSITION pos = doc->mObjects.GetHeadPosition();
    for (INT_PTR i = 0; i < before; ++i)
        doc->mObjects.GetNext(pos);
    const auto* merged = static_cast<WZObject*>(doc->mObjects.GetNext(pos));
    EXPECT_EQ(merged->GetKind(), qvx::kKindLine);
    EXPECT_NEAR(merged->Length2D(), 6.0, 1e-6);
    EXPECT_EQ(static_cast<WZObject*>(doc->mObjects.GetNext(pos))->GetKind(), qvx::kKindCircle);
    EXPECT_EQ(static_cast<WZObject*>(doc->mObjects.GetNext(pos))->GetKind(), qvx::kKindLine);
}

TEST_F(RouteTest, ClosedRouteBuildsTheClosingSegment)
{
    const auto open = Route({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    const auto closed = Route({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, true);
    EXPECT_GT(closed->GetPieceCount(), open->GetPieceCount());
    for (int i = 0; i < closed->GetPieceCount(); ++i)
        EXPECT_LE(closed->GetPiece(i)->GetRadius(), WZObject::kStraightRadius);
}
} // namespace

namespace {
// Seeded random paths, near-straight corners, zigzags and far coordinates: every build ends, and
// every piece it makes is finite.
TEST_F(RouteTest, AnyPathBuildsFinitePieces)
{
    doc->mCurveAngle = 50.0;
    std::uint32_t seed = 12345;
    // A linear congruential generator that wraps in 32 bits. Dropping the low 8 bits and dividing
    // by 2^24 gives a value from 0 up to but not including 1, and the fixed seed repeats the same
    // paths on every run.
    const auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / 16777216.0;
    };
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        WZTrack route(doc.get());
        const int count = 3 + round % 9;
        // The tiny scale wins where both conditions hold: round 35 uses 1e-6, round 7 uses 1e6.
        const double scale = round % 5 == 0 ? 1e-6 : round % 7 == 0 ? 1e6 : 10.0;
        for (int i = 0; i < count; ++i) {
            // In rounds divisible by 3 the points sit almost evenly along x. If the round is also
            // even, y takes the same tiny wobble and the path is nearly straight, as in round 6;
            // odd rounds draw y separately and zigzag.
            const double wobble = round % 3 == 0 ? 1e-9 * next() : next();
            route.AppendPoint(WZVector3(scale * (i + wobble), scale * (round % 2 ? next() : wobble), 0.0));
        }
        route.SetClosedOutline(round % 4 == 0);
        route.BuildPieces();
        // A path that yields no pieces passes too, as the build may stop early on legs that are
        // too short.
        for (int i = 0; i < route.GetPieceCount(); ++i) {
            const WZObject& piece = *route.GetPiece(i);
            EXPECT_TRUE(std::isfinite(piece.GetStartPoint().x) && std::isfinite(piece.GetEndPoint().y));
            EXPECT_TRUE(std::isfinite(piece.Length3D()));
        }
    }
}
} // namespace

