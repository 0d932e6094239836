// Lines and circles meeting polygons: as polygons, as side outlines, constructions against a
// polygon's outline and the lumber solid of a line.

#include "objects/WZGroup.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZPolygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Takes the single polygon off the list and owns it from then on, which leaves the list empty for
// the next conversion. The result is null when the object is not a polygon, so callers check it.
std::unique_ptr<WZPolygon> Taken(CObList& list)
{
    EXPECT_EQ(list.GetCount(), 1);
    return std::unique_ptr<WZPolygon>(dynamic_cast<WZPolygon*>(static_cast<CObject*>(list.RemoveHead())));
}

// Four corners counter-clockwise, without repeating the first one. The bounds are refreshed once
// all the points are in.
WZPolygon TenMetreSquare()
{
    WZPolygon p;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}})
        p.AppendPoint(WZVector3(x, y, 0.0));
    p.RefreshPlanBounds();
    return p;
}

} // namespace

TEST(TrackPolygonCasesTest, LinesAndArcsBecomeOpenPolygons)
{
    WZLine line(WZVector3(0, 0, 0), WZVector3(3, 4, 1), nullptr);
    CObList list;
    line.ConvertToPolygons(list);
    auto fromLine = Taken(list);
    ASSERT_NE(fromLine, nullptr);
    EXPECT_TRUE(fromLine->IsOpen());
    ASSERT_EQ(fromLine->GetVertexCount(), 2);
    EXPECT_DOUBLE_EQ(fromLine->mVertices[1].pos.z, 1.0);

    WZCircle arc;
    arc.mArcRadius = 2.0;
    arc.mStartAngle = 0.0;
    arc.mEndAngle = qvx::kPi / 2.0;
    arc.RefreshPlanBounds();
    arc.ConvertToPolygons(list);
    auto fromArc = Taken(list);
    ASSERT_NE(fromArc, nullptr);
    // A quarter in steps of 4 degrees: 24 pieces.
    ASSERT_EQ(fromArc->GetVertexCount(), 25);
    EXPECT_NEAR(fromArc->mVertices.back().pos.y, 2.0, 1e-12);
    for (const WZColorVertex& v : fromArc->mVertices)
        EXPECT_NEAR(std::hypot(v.pos.x, v.pos.y), 2.0, 1e-12);

    WZPolygon outline;
    // The outline is 16 points in steps of (pi / 2) / 16 = pi / 32. The last is at 15 pi / 32, so
    // the arc's end point itself is not appended.
    arc.mMid = arc.mEnd;
    arc.AppendSideOutline(outline);
    ASSERT_EQ(outline.GetVertexCount(), 16);
    EXPECT_NEAR(outline.mVertices[0].pos.x, 2.0, 1e-12);
    EXPECT_NEAR(outline.mVertices[15].pos.y, 2.0 * std::sin(15 * qvx::kPi / 32.0), 1e-12);
}

TEST(TrackPolygonCasesTest, ConstructionsAgainstAPolygonOutline)
{
    WZPolygon square = TenMetreSquare();
    WZLine line;
    // The bottom edge is nearest to (5, 1), so the line starts at its foot (5, 0) and ends at the
    // given point.
    EXPECT_EQ(line.SetPerpendicularThrough(&square, WZVector3(5, 1, 0)), 0);
    EXPECT_DOUBLE_EQ(line.mStart.x, 5.0);
    EXPECT_DOUBLE_EQ(line.mStart.y, 0.0);
    EXPECT_DOUBLE_EQ(line.mEnd.y, 1.0);
    // From (9, 5) the right edge is nearest, and the chord becomes that edge, ending at y = 10.
    EXPECT_EQ(line.PlaceChordOnTrack(&square, WZVector3(9, 5, 0), 0.0), 0);
    EXPECT_DOUBLE_EQ(line.mStart.x, 10.0);
    EXPECT_DOUBLE_EQ(line.mEnd.y, 10.0);
}

TEST(TrackPolygonCasesTest, ProfileLinesBuildTheirSolid)
{
    WZLine board(WZVector3(0, 0, 0), WZVector3(1, 0, 0), nullptr);
    // A line with the default style has no solid, so callers must expect null.
    EXPECT_EQ(board.BuildSolid(0, 0.0), nullptr);
    board.mStyle = 13;
    board.mWidth = 0.1f;
    board.mDepth = 0.02f;
    WZGroup* solid = board.BuildSolid(0, 0.0);
    ASSERT_NE(solid, nullptr);
    CObList faces;
    solid->CollectPolygons(faces, TRUE);
    // A straight board is a box: four long sides and two ends.
    EXPECT_EQ(faces.GetCount(), 6);
}
