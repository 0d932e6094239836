// Spline routes: one connection curve per span of the control curve, owned by the track path and
// linked to each other by pointer.

#include "document/tests/DocFixture.h"
#include "objects/WZHandle.h"
#include "track/curve/WZCurve.h"
#include "track/spline/WZSpline.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Each test gets a fresh document, and the routes it builds are local to the test body, so they
// are gone before the document is released.
class SplineRouteTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        doc = NewDoc();
    }
    void TearDown() override
    {
        // The document was made after the base set-up, so it is released before the base
        // tear-down.
        doc.reset();
        DocTest::TearDown();
    }
    std::unique_ptr<WZSpline> Route(std::vector<WZVector3> points)
    {
        auto route = std::make_unique<WZSpline>(doc.get(), qvx::spline::kRoute);
        route->SetControlPoints(points);
        route->Rebuild();
        return route;
    }
    // The pointers are borrowed and hold only until the path is rebuilt, so tests fetch them again
    // after each rebuild. A segment that is not a curve appears as null, which keeps the indexes
    // in step with the spans.
    static std::vector<WZCurve*> Pieces(const WZSpline& route)
    {
        std::vector<WZCurve*> pieces;
        for (int i = 0; i < route.GetPath().mCount; ++i)
            pieces.push_back(dynamic_cast<WZCurve*>(route.GetPath().GetSegment(i)));
        return pieces;
    }
    // A span shaped as a reverse curve is made of two curves, the second reached through mPartner.
    // Its far end then belongs to the partner, so links and tangents at that end have to be read
    // there.
    static const WZCurve& ChainEnd(const WZCurve& c) { return c.mPartner != nullptr ? *c.mPartner : c; }

    std::unique_ptr<CDocInfo> doc;
};

void ExpectSamePoint(const WZVector3& a, const WZVector3& b)
{
    // The limit applies to the squared distance, so points up to 1e-7 apart count as the same.
    EXPECT_LT(WZVector3::DistanceSq(a, b), 1e-14) << a.x << "," << a.y << " vs " << b.x << "," << b.y;
}

} // namespace

TEST_F(SplineRouteTest, EachSpanBecomesACurveJoinedAndLinkedToItsNeighbours)
{
    // Four control points give three spans, so piece i runs from point i to point i + 1.
    const std::vector<WZVector3> points{{0, 0, 0}, {6, 2, 0}, {12, 0, 0}, {18, 3, 0}};
    auto route = Route(points);
    ASSERT_EQ(route->mPath.mStatus, 0);
    const std::vector<WZCurve*> pieces = Pieces(*route);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_TRUE(route->IsPathMode());

    double length = 0.0;
    // The search for the tightest piece starts from the value that means no radius, so that a real
    // radius can replace it.
    double smallest = WZTrackPath::kNoRadius;
    for (size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(pieces[i], nullptr);
        EXPECT_EQ(pieces[i]->GetKind(), qvx::kKindCurve);
        ExpectSamePoint(pieces[i]->GetStartPoint(), points[i]);
        ExpectSamePoint(pieces[i]->GetEndPoint(), points[i + 1]);
        length += pieces[i]->Length3D();
        smallest = std::min(smallest, pieces[i]->GetMinRadius());
        // Trains run from piece to piece: each end points at the neighbouring curve.
        EXPECT_EQ(pieces[i]->mStartLinked, i == 0 ? nullptr : pieces[i - 1]);
        // The route's two outer ends have no neighbour and must stay null.
        EXPECT_EQ(ChainEnd(*pieces[i]).mEndLinked, i + 1 == pieces.size() ? nullptr : pieces[i + 1]);
    }
    EXPECT_NEAR(route->Length3D(), length, 1e-9);
    EXPECT_DOUBLE_EQ(route->mMinRadius, smallest);
    EXPECT_DOUBLE_EQ(route->mMinRadius, route->mPath.mMinRadius);

    // The pieces meet smoothly: the heading leaving one is the heading entering the next.
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        WZVector3 out, in;
        ChainEnd(*pieces[i]).TangentAtEnd(out, 1);
        pieces[i + 1]->TangentAtEnd(in, 0);
        // TangentAtEnd points outward at either end, so at a smooth joint the two vectors are
        // opposite. Reversing the second makes the dot product of the unit vectors 1.
        EXPECT_NEAR(WZVector3::Dot(out, in * -1.0), 1.0, 1e-6) << i;
    }

    // Queries now come from the path: its ends are the route's ends.
    WZVector3 p;
    route->PointAtFraction(0.0, p);
    ExpectSamePoint(p, points.front());
    route->PointAtFraction(1.0, p);
    // The far end is allowed a looser match than the start: a squared distance of 1e-8 is 1e-4 in
    // length.
    EXPECT_LT(WZVector3::DistanceSq(p, points.back()), 1e-8);
}

TEST_F(SplineRouteTest, TheRouteSettingsReachEveryPiece)
{
    struct Case {
        BYTE fixedOn;
        BYTE noEasements;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}}) {
        SCOPED_TRACE(int(c.fixedOn));
        auto route = std::make_unique<WZSpline>(doc.get(), qvx::spline::kRoute);
        route->mFixedRadiusOn = c.fixedOn;
        route->mNoEasements = c.noEasements;
        route->mFixedRadius = 3.0;
        route->mMaxRadius = 4.5;
        route->mEntryEasementFactor = 0.2;
        route->mExitEasementFactor = 0.3;
        // The settings and the track state are all in place before the rebuild, which is when the
        // pieces are made and take them over.
        route->SetTrack(TRUE, FALSE);
        route->SetControlPoints({{0, 0, 0}, {10, 4, 0}, {20, 0, 0}});
        route->Rebuild();
        const std::vector<WZCurve*> pieces = Pieces(*route);
        ASSERT_EQ(pieces.size(), 2u);
        for (const WZCurve* piece : pieces) {
            // The inner loop also visits the second half of a reverse curve, so a setting that
            // reached only the first half would be caught.
            for (const WZCurve* part = piece; part != nullptr; part = part->mPartner) {
                EXPECT_EQ(part->mFixedRadiusOn, c.fixedOn);
                EXPECT_EQ(part->mNoEasements, c.noEasements);
                EXPECT_DOUBLE_EQ(part->GetFixedRadius(), 3.0);
                EXPECT_DOUBLE_EQ(part->GetMaxRadius(), 4.5);
                EXPECT_DOUBLE_EQ(part->GetEntryEasementFactor(), 0.2);
                EXPECT_DOUBLE_EQ(part->GetExitEasementFactor(), 0.3);
                EXPECT_EQ(part->GetLayer(), route->GetLayer());
            }
            EXPECT_TRUE(piece->IsTrack());
        }
    }
}

TEST_F(SplineRouteTest, TheEditedEndIsToldToTheEndPieceOnly)
{
    auto route = Route({{0, 0, 0}, {6, 2, 0}, {12, 0, 0}});
    for (const int end : {qvx::spline::kEditStart, qvx::spline::kEditEnd}) {
        // The field is written directly, so the pieces learn of the edited end only through the
        // rebuild that follows.
        route->mEditEnd = static_cast<BYTE>(end);
        route->Rebuild();
        const std::vector<WZCurve*> pieces = Pieces(*route);
        ASSERT_EQ(pieces.size(), 2u);
        // The first piece marks its start with 1 and the last piece marks its end with 2. The
        // piece at the other end stays at 0.
        EXPECT_EQ(pieces[0]->mEditEnd, end == qvx::spline::kEditStart ? 1 : 0);
        EXPECT_EQ(pieces[1]->mEditEnd, end == qvx::spline::kEditEnd ? 2 : 0);
    }

    // Picking the start with the mouse tells the first curve; finishing the edit clears it.
    route->mEditEnd = 0;
    route->Rebuild();
    CDrawContext view;
    view.mZoom = 10.0;
    ASSERT_EQ(route->BeginEdit(view, 0, 1, 1), qvx::spline::kEditStart);
    // No rebuild comes between BeginEdit and this check, so the edit itself must have told the
    // piece.
    EXPECT_EQ(Pieces(*route)[0]->mEditEnd, 1);
    route->EndEdit(view);
    EXPECT_EQ(Pieces(*route)[0]->mEditEnd, 0);
    // The mark is planted by hand on the last piece, to show that SetEditEnd(0) clears it there
    // without a rebuild.
    Pieces(*route)[1]->mEditEnd = 2;
    route->SetEditEnd(0);
    EXPECT_EQ(Pieces(*route)[1]->mEditEnd, 0);
}

TEST_F(SplineRouteTest, CopiesAndOtherTypesDropThePieces)
{
    auto route = Route({{0, 0, 0}, {6, 2, 0}, {12, 0, 0}});
    std::unique_ptr<WZSpline> copy(static_cast<WZSpline*>(route->CreateSame()));
    // A copy starts without pieces and makes its own when it is rebuilt. If the two paths shared
    // pieces, both would own the same curves.
    EXPECT_EQ(copy->mPath.mCount, 0);
    copy->Rebuild();
    ASSERT_EQ(copy->mPath.mCount, 2);
    EXPECT_NE(copy->mPath.GetSegment(0), route->mPath.GetSegment(0));

    route->SetSplineType(qvx::spline::kStraightened);
    route->Rebuild();
    EXPECT_FALSE(route->IsPathMode());
    // With the pieces gone, the minimum radius must go back to its no-radius value and not keep
    // that of the old route.
    EXPECT_DOUBLE_EQ(route->mMinRadius, WZTrackPath::kNoRadius);

    // One control point, or two on top of each other, make no route.
    for (const std::vector<WZVector3>& points :
         {std::vector<WZVector3>{{1, 1, 0}}, std::vector<WZVector3>{{1, 1, 0}, {1, 1, 0}}}) {
        auto degenerate = Route(points);
        // Both inputs lack a span with any length, and the rebuild must leave the path empty
        // instead of failing.
        EXPECT_EQ(degenerate->mPath.mCount, 0);
    }
}

TEST_F(SplineRouteTest, AReverseCurveSpanKeepsItsJointWhileTheRouteRisesEvenly)
{
    auto route = std::make_unique<WZSpline>(doc.get(), qvx::spline::kRoute);
    route->SetControlPoints({{0, 0, 0}, {6, 2, 0}, {12, 2, 1.2}});
    route->Rebuild();
    // Both ends of the first span held along +x: an S between two parallel directions.
    for (int i : {0, 1}) {
        // The first rebuild is needed so that a record exists for each control point. Its first
        // three values hold the direction there, which the second rebuild then follows.
        auto& r = route->mSplineRecords[static_cast<size_t>(i)];
        r[0] = 1.0, r[1] = 0.0, r[2] = 0.0;
    }
    route->Rebuild();
    const std::vector<WZCurve*> pieces = Pieces(*route);
    ASSERT_EQ(pieces.size(), 2u);
    const WZCurve& s = *pieces[0];
    ASSERT_NE(s.mPartner, nullptr);
    // On a reverse curve mEnd is the joint between the halves, while GetEndPoint answers the far
    // end of the whole span.
    ExpectSamePoint(s.mPartner->GetStartPoint(), s.mEnd);
    EXPECT_GT(WZVector3::PlanDistanceSq(s.mEnd, s.GetEndPoint()), 1.0) << "the joint lies inside the span";
    // The height is taken from the piece itself, so only x and y are tested here; the grade is
    // checked separately below.
    ExpectSamePoint(s.GetEndPoint(), WZVector3(6, 2, s.GetEndPoint().z));
    EXPECT_EQ(s.mEndLinked, s.mPartner);
    EXPECT_EQ(s.mPartner->mEndLinked, pieces[1]);

    // One grade from the first control point's height to the last one's.
    const double plan = route->mPath.mLength2D;
    const double reached = pieces[0]->Length2D();
    // Height grows in proportion to plan length: a span covering half of the plan length would end
    // at 0.6 of the total 1.2.
    EXPECT_NEAR(s.GetEndPoint().z, 1.2 * reached / plan, 1e-9);
    EXPECT_NEAR(pieces[1]->GetEndPoint().z, 1.2, 1e-12);
}

TEST_F(SplineRouteTest, APointInsertedWithHandlesKeepsTheRouteCourseAndFreshHandles)
{
    auto route = Route({{0, 0, 0}, {6, 2, 0}, {12, 0, 0}});
    route->PlaceHandles();
    WZVector3 onRoute;
    WZVector3 direction;
    // The point and direction are read before the insertion changes the route, as the reference
    // for the checks that follow.
    route->PointAtFraction(0.75, onRoute, nullptr, &direction);

    const int at = route->InsertVertexAt(onRoute, true, true);
    // Three quarters of the way along lies in the second of two equal spans, so the new point goes
    // between points 1 and 2 and takes index 2.
    ASSERT_EQ(at, 2);
    ASSERT_EQ(route->ControlPointCount(), 4);
    EXPECT_LT(WZVector3::DistanceSq(route->ControlPoint(at), onRoute), 1e-10);
    EXPECT_EQ(route->mPath.mCount, 3);
    const auto& r = route->mSplineRecords[static_cast<size_t>(at)];
    // The absolute value accepts a stored direction that points either way along the route. A
    // result of 1 also requires it to have unit length.
    EXPECT_NEAR(std::fabs(r[0] * direction.x + r[1] * direction.y), 1.0, 1e-6);
    EXPECT_DOUBLE_EQ(r[2], 0.0);

    // Every point has its handle; the free ends and the inner points their direction handles,
    // each bound to its own point's record.
    EXPECT_EQ(route->GetHandles().size(), 8u);
    for (int i = 0; i < 4; ++i) {
        const WZHandle* h = route->DirectionHandleOf(i);
        ASSERT_NE(h, nullptr) << i;
        // The handle keeps the address of a vector element. Inserting a record can move the
        // elements, so the handles have to be bound again afterwards.
        EXPECT_EQ(h->GetEditedRecord(), &route->mSplineRecords[static_cast<size_t>(i)]) << i;
    }

    // Without the insert flag the point goes on the end and the count is answered.
    EXPECT_EQ(route->InsertVertexAt(WZVector3(18, 1, 0), false), 5);
}
