// The track path: building, fractions, nearest pieces, even grades and the empty chain.

#include "document/tests/DocFixture.h"
#include "platform/core/CObList.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"
#include "track/path/WZTrackPath.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Compares each coordinate by itself, not the distance. A difference equal to the tolerance counts
// as apart, and so does a NaN.
bool NearPoint(const WZVector3& a, const WZVector3& b, double tolerance = 1e-9)
{
    return std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance && std::fabs(a.z - b.z) < tolerance;
}

// The fixture owns the pieces and hands the path a list of plain pointers to them, in chain order.
class TrackPathTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        doc = NewDoc();
    }
    void TearDown() override
    {
        // The pieces were built with a pointer to the document, so they go before it.
        pieces.clear();
        doc.reset();
        DocTest::TearDown();
    }
    // Adds a line at the end of the chain. The order of the calls is the order of the chain, and
    // the order of the two points decides whether the chain runs through the line forwards or
    // backwards.
    WZLine* Line(WZVector3 s, WZVector3 e)
    {
        pieces.push_back(std::make_unique<WZLine>(s, e, doc.get()));
        pieces.back()->RefreshPlanBounds();
        list.AddTail(pieces.back().get());
        return static_cast<WZLine*>(pieces.back().get());
    }
    std::unique_ptr<CDocInfo> doc;
    std::vector<std::unique_ptr<WZObject>> pieces;
    // Points into pieces and owns nothing; it has to be emptied whenever pieces is cleared and the
    // chain is built anew.
    CObList list;
};

TEST_F(TrackPathTest, EmptyChainAnswersDefaults)
{
    WZTrackPath path;
    EXPECT_EQ(path.mCount, 0);
    EXPECT_EQ(path.mMinRadius, 999999999.9);
    EXPECT_TRUE(NearPoint(path.PointAtFraction(0.5), WZVector3()));
    EXPECT_EQ(path.FractionAtPoint(WZVector3(1, 1, 0)), 0.0);
    // The direction and the normal both fall back to the x axis, so for an empty chain they are
    // not perpendicular.
    EXPECT_TRUE(NearPoint(path.DirectionAtPoint(WZVector3()), WZVector3(1, 0, 0)));
    EXPECT_TRUE(NearPoint(path.PlanNormalAtPoint(WZVector3()), WZVector3(1, 0, 0)));
    WZVector3 p;
    WZVector3 t;
    // The same answer as for the first piece of a real chain, so the index alone doesn't tell that
    // the chain is empty.
    EXPECT_EQ(path.SegmentAtFraction(0.5, p, t), 0);
    EXPECT_EQ(path.PointAndFrameAtFraction(0.5, p), nullptr);
    // Even distance 0 is refused, as there is no piece to hold it.
    EXPECT_EQ(path.PieceAtDistance(0.0), qvx::kErrInvalidArgument);
    EXPECT_EQ(path.GetSegment(0), nullptr);
    EXPECT_EQ(path.Build(list), qvx::kErrNotFound);
    EXPECT_EQ(path.mStatus, qvx::kErrNotFound);
}

// The second line is stored from (1, 1) to (1, 0), so the chain runs through it from its end to
// its start.
TEST_F(TrackPathTest, BackwardPieceMapsFractionBothWays)
{
    Line(WZVector3(0, 0, 0), WZVector3(1, 0, 0));
    Line(WZVector3(1, 1, 0), WZVector3(1, 0, 0));
    WZTrackPath path;
    ASSERT_EQ(path.Build(list), 0);
    EXPECT_TRUE(NearPoint(path.mStartPoint, WZVector3(0, 0, 0)));
    EXPECT_TRUE(NearPoint(path.mEndPoint, WZVector3(1, 1, 0)));
    EXPECT_TRUE(WZTrackPath::RunsBackwards(*path.GetSegment(1)));
    // The chain is 2 long: 0.625 * 2 = 1.25, which is 0.25 into the second piece, counted from the
    // joint.
    EXPECT_TRUE(NearPoint(path.PointAtFraction(0.625), WZVector3(1, 0.25, 0)));
    EXPECT_NEAR(path.FractionAtPoint(WZVector3(1, 0.25, 0)), 0.625, 1e-12);
    // The joint belongs to the earlier piece; fraction 1 stays on the last piece, short of the end.
    WZVector3 p;
    WZVector3 t;
    EXPECT_EQ(path.SegmentAtFraction(0.5, p, t), 0);
    EXPECT_EQ(path.SegmentAtFraction(1.0, p, t), 1);
    const WZVector3 last = path.PointAtFraction(1.0);
    EXPECT_LT(last.y, 1.0);
    EXPECT_NEAR(last.y, 1.0, 1e-9);
    // A fraction below 0 is held at the start of the chain.
    EXPECT_TRUE(NearPoint(path.PointAtFraction(-3.0), WZVector3(0, 0, 0)));
}

// The second line starts where the first one is stored to start, so the first has to be turned for
// the chain to join at (1, 0).
TEST_F(TrackPathTest, ReversedFirstMemberRunsBackwards)
{
    Line(WZVector3(1, 0, 0), WZVector3(0, 0, 0));
    Line(WZVector3(1, 0, 0), WZVector3(2, 0, 0));
    WZTrackPath path;
    ASSERT_EQ(path.Build(list), 0);
    EXPECT_TRUE(WZTrackPath::RunsBackwards(*path.GetSegment(0)));
    EXPECT_TRUE(NearPoint(path.mStartPoint, WZVector3(0, 0, 0)));
    // A quarter of the total length 2 is 0.5 from the free end of the turned piece.
    EXPECT_TRUE(NearPoint(path.PointAtFraction(0.25), WZVector3(0.5, 0, 0)));
    // The direction at the free start points into the chain.
    EXPECT_TRUE(NearPoint(path.PlanDirectionAtPoint(WZVector3(0, 0, 0)), WZVector3(1, 0, 0)));
}

TEST_F(TrackPathTest, UnmatchedJunctionLeavesEmptyChain)
{
    // A later matching and smooth junction must not clear the refusal of an earlier one.
    Line(WZVector3(0, 0, 0), WZVector3(1, 0, 0));
    Line(WZVector3(5, 0, 0), WZVector3(6, 0, 0));
    Line(WZVector3(6, 0, 0), WZVector3(7, 0, 0));
    WZTrackPath path;
    // The gap lies between x = 1 and x = 5. One such gap refuses the whole chain; the pieces that
    // do fit are not kept either.
    EXPECT_EQ(path.Build(list), WZTrackPath::kErrPiecesApart);
    EXPECT_EQ(path.mStatus, WZTrackPath::kErrPiecesApart);
    EXPECT_EQ(path.mCount, 0);
    EXPECT_TRUE(NearPoint(path.PointAtFraction(0.5), path.mStartPoint));
}

// The height is shared out by plan length: of 3 + 1 = 4 the joint lies at 3, so it gets 1 + 3/4 *
// (2 - 1) = 1.75. The direction in which the second piece is stored must make no difference.
TEST_F(TrackPathTest, EvenGradeFollowsPlanLength)
{
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        pieces.clear();
        // The list still holds pointers to the pieces just destroyed, so it is emptied before new
        // ones are added.
        list.RemoveAll();
        Line(WZVector3(0, 0, 0), WZVector3(3, 0, 0));
        if (reversed)
            Line(WZVector3(4, 0, 0), WZVector3(3, 0, 0));
        else
            Line(WZVector3(3, 0, 0), WZVector3(4, 0, 0));
        WZTrackPath path;
        path.InitFromList(list);
        path.SetElevations(1.0, 2.0);
        const WZObject& second = *path.GetSegment(1);
        EXPECT_DOUBLE_EQ(path.GetSegment(0)->GetStartPoint().z, 1.0);
        EXPECT_DOUBLE_EQ(path.GetSegment(0)->GetEndPoint().z, 1.75);
        // In a piece stored backwards, the joint is its end point and the free end its start
        // point.
        const WZVector3 joint = reversed ? second.GetEndPoint() : second.GetStartPoint();
        const WZVector3 far = reversed ? second.GetStartPoint() : second.GetEndPoint();
        EXPECT_DOUBLE_EQ(joint.z, 1.75);
        EXPECT_DOUBLE_EQ(far.z, 2.0);
    }
}

// Both lines are vertical, so the plan length is 0 and there is nothing to spread a grade over;
// the heights stay and the last one is still 1.
TEST_F(TrackPathTest, ShortChainKeepsElevations)
{
    Line(WZVector3(0, 0, 0), WZVector3(0, 0, 0.5));
    Line(WZVector3(0, 0, 0.5), WZVector3(0, 0, 1));
    WZTrackPath path;
    path.InitFromList(list);
    path.SetElevations(3.0, 4.0);
    EXPECT_EQ(path.GetSegment(1)->GetEndPoint().z, 1.0);
}

TEST_F(TrackPathTest, PieceAtDistanceAndSegmentClamp)
{
    Line(WZVector3(0, 0, 0), WZVector3(1, 0, 0));
    Line(WZVector3(1, 0, 0), WZVector3(2, 0, 0));
    Line(WZVector3(2, 0, 0), WZVector3(4, 0, 0));
    WZTrackPath path;
    ASSERT_EQ(path.Build(list), 0);
    WZObject* piece = nullptr;
    // The full length itself is still inside and belongs to the last piece; the next two checks
    // show that even 1e-9 outside the range is refused.
    EXPECT_EQ(path.PieceAtDistance(path.mLength3D, &piece), 0);
    EXPECT_EQ(piece, path.GetSegment(2));
    EXPECT_EQ(path.PieceAtDistance(path.mLength3D + 1e-9), qvx::kErrInvalidArgument);
    EXPECT_EQ(path.PieceAtDistance(-1e-9), qvx::kErrInvalidArgument);
    // Unlike a distance, an index outside the range is not refused but held at the first or last
    // piece.
    EXPECT_EQ(path.GetSegment(-5), pieces[0].get());
    EXPECT_EQ(path.GetSegment(3), pieces[2].get());
    EXPECT_EQ(path.GetSegment(100), pieces[2].get());
    double fractions[2] = {};
    // The pieces are 1, 1 and 2 long, so the first two end at 1/4 and 2/4 of the chain.
    path.CumulativeFractions(fractions, 2);
    EXPECT_DOUBLE_EQ(fractions[0], 0.25);
    EXPECT_DOUBLE_EQ(fractions[1], 0.5);
}

TEST_F(TrackPathTest, FrameIgnoresHugeReferenceAndFollowsPrevious)
{
    Line(WZVector3(0, 0, 0), WZVector3(1, 0, 0));
    Line(WZVector3(2, 0, 0), WZVector3(1, 0, 0));
    WZTrackPath path;
    ASSERT_EQ(path.Build(list), 0);
    WZVector3 p;
    // Works both ways: on entry the direction to follow, on return the tangent at the point.
    WZVector3 direction(1e11, 0, 0);
    WZVector3 normal;
    path.PointAndFrameAtFraction(0.75, p, &direction, nullptr, &normal);
    EXPECT_TRUE(NearPoint(p, WZVector3(1.5, 0, 0)));
    // With the reference dropped nothing fixes the sign, so only the size is checked.
    EXPECT_NEAR(std::fabs(direction.x), 1.0, 1e-12) << "a huge reference is dropped, the tangent is a unit";
    // The normal is the direction turned a quarter clockwise in plan: (1, 0) gives (0, -1).
    EXPECT_TRUE(NearPoint(normal, WZVector3(direction.y, -direction.x, 0)));
    // Passing the previous step's direction keeps the walk going forward over a backward piece.
    direction = WZVector3(1, 0, 0);
    // The second line is stored from x = 2 to x = 1, so its own tangent is (-1, 0, 0); the
    // reference turns it round.
    path.PointAndFrameAtFraction(0.75, p, &direction);
    EXPECT_TRUE(NearPoint(direction, WZVector3(1, 0, 0)));
}

TEST_F(TrackPathTest, OwnedPiecesDieWithThePath)
{
    int alive = 0;
    // Counts the objects alive, up in the constructor and down in the destructor, through a
    // reference to the test's own counter.
    struct Counted : WZLine {
        Counted(int& n, IDocumentModel* d) : WZLine(WZVector3(), WZVector3(1, 0, 0), d), count(n) { ++count; }
        ~Counted() override { --count; }
        int& count;
    };
    CObList owned;
    owned.AddTail(new Counted(alive, doc.get()));
    owned.AddTail(new Counted(alive, doc.get()));
    {
        WZTrackPath path;
        // Set before building, so that the path owns the pieces from the moment it takes them.
        path.mOwnsSegments = true;
        path.BuildFromList(owned);
        EXPECT_EQ(alive, 2);
    }
    // The path deleted both pieces at the end of the block. The list still holds their addresses,
    // but a CObList doesn't delete its elements.
    EXPECT_EQ(alive, 0);
}

TEST_F(TrackPathTest, AttachedPieceIsAskedOfTheNearestPiece)
{
    // A piece whose attached easement covers its first half in plan.
    struct WithEasement : WZLine {
        WithEasement(WZVector3 s, WZVector3 e, IDocumentModel* d) : WZLine(s, e, d) {}
        // Looks at x alone and would claim every point left of x = 1.5, even one beside the first
        // line. So the false expected at x = 0.5 shows that only the nearest piece is asked.
        BOOL TouchesAttachedPiece(const WZVector3& p) const override { return p.x < mStart.x + 0.5 ? TRUE : FALSE; }
    };
    Line(WZVector3(0, 0, 0), WZVector3(1, 0, 0));
    pieces.push_back(std::make_unique<WithEasement>(WZVector3(1, 0, 0), WZVector3(2, 0, 0), doc.get()));
    pieces.back()->RefreshPlanBounds();
    list.AddTail(pieces.back().get());
    WZTrackPath path;
    ASSERT_EQ(path.BuildFromList(list), 0);
    const struct {
        WZVector3 p;
        bool attached;
    } cases[] = {{{0.5, 0.2, 0}, false}, {{1.25, 0.2, 0}, true}, {{1.75, -0.1, 0}, false}, {{3.0, 0, 0}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p.x);
        EXPECT_EQ(path.IsOnAttachedPiece(c.p), c.attached);
    }
    EXPECT_FALSE(WZTrackPath().IsOnAttachedPiece(WZVector3()));
}
} // namespace
