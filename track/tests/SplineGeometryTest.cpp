// Splines: questions answered from the control curve or from the track path, and the transforms.

#include "platform/core/CObList.h"
#include "track/line/WZLine.h"
#include "track/spline/WZSpline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// Each axis is compared separately, so a failed check names the coordinate that is off. The
// tolerance is an absolute distance per axis, and a failure does not stop the test.
void ExpectNear(const WZVector3& a, const WZVector3& b, double tolerance = 1e-9)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

std::unique_ptr<WZSpline> BuiltSpline(std::vector<WZVector3> points, int type = qvx::spline::kRounded)
{
    auto s = std::make_unique<WZSpline>(nullptr, type);
    // The points go in before the rebuild, so the spline handed back has already been built from
    // them and the tests can query it at once. The constructor gets no document.
    s->SetControlPoints(points);
    s->Rebuild();
    return s;
}

// A left-turning arc of three control points.
std::unique_ptr<WZSpline> LeftBend()
{
    // The legs are (2, 0.5) and (1, 1.5); their cross product 2 * 1.5 - 0.5 * 1 = 2.5 is positive,
    // which makes the bend a left turn. The chord measures sqrt(13), about 3.606, a length several
    // tests compare with.
    return BuiltSpline({WZVector3(0, 0, 0), WZVector3(2, 0.5, 0), WZVector3(3, 2, 0)});
}

// Gives the spline a path of its own: two straight pieces along its chord.
void GivePath(WZSpline& s)
{
    const WZVector3 a = s.ControlPoint(0);
    const WZVector3 b = s.ControlPoint(s.GetVertexCount() - 1);
    const WZVector3 m = (a + b) * 0.5;
    CObList list;
    for (auto [p, q] : {std::pair{a, m}, std::pair{m, b}}) {
        // Nothing here deletes the pieces. They pass to the path, whose ownership flag is set
        // before Build receives the list.
        auto* piece = new WZLine();
        piece->mStart = p;
        piece->mEnd = q;
        list.AddTail(piece);
    }
    s.mPath.mOwnsSegments = true;
    // A failed assertion leaves only this helper, not the calling test, so the caller checks
    // IsPathMode itself before going on.
    ASSERT_EQ(s.mPath.Build(list), 0);
}

} // namespace

TEST(SplineGeometryTest, EndDirectionsAndHeadings)
{
    auto s = BuiltSpline({WZVector3(0, 0, 0), WZVector3(4, 0, 0)});
    // A spline along +x with no own tangents: outward at the start, along at the end.
    s->mStartTangent = s->mEndTangent = WZVector3();
    // Seen from the start, outward is (-1, 0), whose heading is pi; the end looks along +x,
    // heading 0.
    EXPECT_NEAR(s->GetEndAngle(FALSE), M_PI, 1e-12);
    EXPECT_NEAR(s->GetEndAngle(TRUE), 0.0, 1e-12);
    WZVector3 d;
    s->TangentAtEnd(d, 0);
    ExpectNear(d, WZVector3(-1, 0, 0));

    s->mStartTangent = WZVector3(0, 3, 0);
    ExpectNear(s->GetStartTangent(), WZVector3(0, 3, 0));
    s->TangentAtEnd(d, 0);
    ExpectNear(d, WZVector3(0, -3, 0));
    // The outward direction is (0, -3), and its heading is expected as 3 pi / 2, not as the
    // equivalent -pi / 2. A change of the angle range would break this check.
    EXPECT_NEAR(s->GetEndAngle(FALSE), M_PI / 2 + M_PI, 1e-12);
    // Unusable given tangents fall back to the curve's.
    s->mEndTangent = WZVector3(1e10, 0, 0);
    ExpectNear(s->GetEndTangent(), s->mCurve.EndDirection());

    // One point has no chord to take a direction from, so +x stands in and the heading is exactly
    // 0.
    WZSpline single;
    single.SetControlPoints({WZVector3(1, 1, 0)});
    single.TangentAtEnd(d, 1);
    ExpectNear(d, WZVector3(1, 0, 0));
    EXPECT_EQ(single.GetEndAngle(TRUE), 0.0);
}

TEST(SplineGeometryTest, DirectionsWithoutTangentsFallBack)
{
    // Nodes without tangents: the end directions are the end chords.
    WZSplineCurve curve;
    curve.Size(3, false);
    for (const WZVector3& p : {WZVector3(0, 0, 0), WZVector3(1, 0, 0), WZVector3(1, 2, 0)})
        curve.AddControlPoint(p);
    ExpectNear(curve.StartDirection(), WZVector3(1, 0, 0));
    // The last chord runs from (1, 0) to (1, 2), that is (0, 2), and comes back at unit length.
    ExpectNear(curve.EndDirection(), WZVector3(0, 1, 0));
    EXPECT_NEAR(curve.EndHeading(), M_PI / 2, 1e-12);
    ExpectNear(WZSplineCurve().EndDirection(), WZVector3(1, 0, 0));
    // A vertical spline has no plan direction: the default stands in, never a NaN.
    auto upright = BuiltSpline({WZVector3(0, 0, 0), WZVector3(0, 0, 5)});
    ExpectNear(upright->PlanDirectionAtNearest(WZVector3(0, 0, 2)), WZVector3(1, 0, 0));
    ExpectNear(upright->PlanSideAtNearest(WZVector3(0, 0, 2)), WZVector3());
}

TEST(SplineGeometryTest, TiesGoToTheEnd)
{
    auto s = BuiltSpline({WZVector3(0, 0, 0), WZVector3(2, 0, 0)});
    // The squared distance to either end is 1 + 25 = 26, an exact tie, so the answers below depend
    // on the tie rule alone.
    const WZVector3 middle(1, 5, 0);
    ExpectNear(s->NearestVertex(middle), WZVector3(2, 0, 0));
    ExpectNear(s->FarthestVertex(middle), WZVector3(2, 0, 0));
    EXPECT_EQ(s->AngleAtPoint(middle), s->GetEndAngle(TRUE));
    EXPECT_EQ(s->NearerEndIndex(middle), 1);
    // Marking the start as the edited end turns the same tie the other way.
    s->SetEditEnd(qvx::spline::kEditStart);
    EXPECT_EQ(s->NearerEndIndex(middle), 0);
}

TEST(SplineGeometryTest, CurveModeAnswersFromTheCurve)
{
    auto s = LeftBend();
    ASSERT_FALSE(s->IsPathMode());
    EXPECT_GT(s->Length3D(), WZVector3::Distance(WZVector3(0, 0, 0), WZVector3(3, 2, 0)));
    // Points on the curve are on it, its ends are not.
    WZVector3 mid;
    double k = 0.0;
    WZVector3 second;
    s->PointAtFraction(0.5, mid, &k, nullptr, &second);
    EXPECT_TRUE(s->IsPointInside(mid));
    EXPECT_FALSE(s->IsPointInside(WZVector3(0, 0, 0)));
    EXPECT_FALSE(s->IsPointInside(mid + WZVector3(0, 0.01, 0)));
    // A left turn has positive curvature; the nearest point of a point off the curve lies on it.
    EXPECT_GT(k, 0.0);
    // Only the size is compared, because the sign of CurvatureAt is not settled by this test.
    EXPECT_NEAR(std::fabs(s->CurvatureAt(mid)), k, 1e-6);
    WZVector3 nearest;
    s->NearestPointOnObject(nearest, mid + WZVector3(-0.05, 0.05, 0));
    // The limit applies to a squared distance, so 1e-12 allows the point to be 1e-6 off the curve.
    EXPECT_LT(s->DistanceSquared2D(nearest, FALSE), 1e-12);
    // The reference direction turns the answered one.
    WZVector3 direction(-1, 0, 0);
    WZVector3 at;
    s->PointAtFraction(0.0, at, nullptr, &direction);
    // The vector is read as the reference and then overwritten with the answer. The spline leaves
    // its start towards +x, so a negative x shows that the answer was turned to match the
    // reference.
    EXPECT_LT(direction.x, 0.0);
}

TEST(SplineGeometryTest, PathModeAnswersFromThePieces)
{
    auto s = LeftBend();
    WZVector3 centre;
    // The centre is taken before the path exists, to show below that adding a path does not move
    // it.
    s->GetCenter(centre);
    GivePath(*s);
    ASSERT_TRUE(s->IsPathMode());
    // The two pieces halve the chord, so the length is now the chord's own sqrt(13) and no longer
    // that of the longer arc.
    EXPECT_NEAR(s->Length3D(), WZVector3::Distance(WZVector3(0, 0, 0), WZVector3(3, 2, 0)), 1e-9);
    EXPECT_EQ(s->CurvatureAt(WZVector3(1.5, 1, 0)), 0.0);
    WZVector3 nearest;
    s->NearestPointOnObject(nearest, WZVector3(1.5, 1.5, 0));
    // The chord climbs 2 over 3, so a point on either piece satisfies y = 2x / 3.
    EXPECT_NEAR(nearest.y, nearest.x * 2.0 / 3.0, 1e-9);
    WZVector3 centreNow;
    s->GetCenter(centreNow);
    ExpectNear(centreNow, centre);
    // Rotating about z turns the pieces and the directions with it, without a rebuild.
    s->mStartTangent = WZVector3(1, 0, 0);
    WZObject* first = s->mPath.GetSegment(0);
    s->RotateZ(WZRotation::FromAngle(M_PI / 2, WZVector3()));
    ASSERT_EQ(s->mPath.GetSegment(0), first);
    ExpectNear(s->mStartTangent, WZVector3(0, 1, 0));
    // The first piece ends at the chord's middle (1.5, 1), and a quarter turn maps (x, y) to (-y,
    // x), giving (-1, 1.5). The unchanged pointer above shows that the piece was turned in place.
    ExpectNear(first->GetEndPoint(), WZVector3(-1, 1.5, 0));
}

TEST(SplineGeometryTest, BoundingSphereHoldsTheSamplesButNeverSamplesTheEnd)
{
    auto s = BuiltSpline({WZVector3(0, 0, 0), WZVector3(10, 0, 0)});
    s->ComputeBoundingSphere(nullptr);
    // The fractions run from 0 to 0.99, so the end point at 1.0 is left out of this check and
    // tested by itself afterwards.
    for (int i = 0; i < 100; ++i) {
        WZVector3 p;
        s->PointAtFraction(i / 100.0, p);
        EXPECT_LE(WZVector3::DistanceSq(p, s->mCenter), s->mRadiusSq + 1e-9);
    }
    WZVector3 end;
    s->PointAtFraction(1.0, end);
    EXPECT_GT(WZVector3::DistanceSq(end, s->mCenter), s->mRadiusSq);
}

TEST(SplineGeometryTest, IntersectionLiesOnBothObjects)
{
    auto s = LeftBend();
    WZLine line;
    line.mStart = WZVector3(0, 1.2, 0);
    line.mEnd = WZVector3(4, 0.4, 0);
    // The point goes in as a guess and comes out as the crossing. It starts on the line already:
    // at x = 2 the line has y = 1.2 - 0.2 * 2 = 0.8.
    WZVector3 p(2, 0.8, 0);
    ASSERT_EQ(s->Intersect(p, &line, FALSE), 0);
    EXPECT_LT(s->DistanceSquared2D(p, FALSE), 1e-14);
    WZVector3 onLine;
    line.NearestPointOnObject(onLine, p);
    EXPECT_LT(WZVector3::PlanDistanceSq(onLine, p), 1e-14);
}

TEST(SplineGeometryTest, ParallelPlacement)
{
    auto s = BuiltSpline({WZVector3(0, 0, 0), WZVector3(1, 0, 0), WZVector3(2, 0, 0)});
    auto four = BuiltSpline({WZVector3(0, 0, 0), WZVector3(1, 1, 0), WZVector3(2, 1, 0), WZVector3(3, 0, 0)});
    EXPECT_EQ(s->OffsetFrom(four.get(), 0.5, 0, nullptr), qvx::kErrInvalidArgument);
    // A refused call must leave the target as it was, so the middle point has not moved.
    ExpectNear(s->ControlPoint(1), WZVector3(1, 0, 0));

    WZLine line;
    line.mStart = WZVector3(0, 0, 0);
    line.mEnd = WZVector3(4, 0, 0);
    // This point only picks the side. Its y of -3 lies below the line, so the offset of 0.5
    // becomes y = -0.5. The spline also drops from three control points to the line's two.
    const WZVector3 below(2, -3, 0);
    ASSERT_EQ(s->OffsetFrom(&line, 0.5, 0, &below), 0);
    ASSERT_EQ(s->GetVertexCount(), 2);
    ExpectNear(s->ControlPoint(0), WZVector3(0, -0.5, 0));
    ExpectNear(s->ControlPoint(1), WZVector3(4, -0.5, 0));
}

TEST(SplineGeometryTest, TransformsTurnTheDirectionVectors)
{
    auto s = LeftBend();
    s->mStraightenFraction = 0.4;
    // A held start keeps its direction through the rebuild that follows the mirror.
    s->mStartFree = 0;
    s->mStartTangent = WZVector3(1, 2, 3);
    s->mEndCurvature = WZVector3(-1, 1, 2);
    // Mirroring negates x and leaves y and z alone, for tangents and curvatures alike.
    s->MirrorX(WZVector3());
    ExpectNear(s->mStartTangent, WZVector3(-1, 2, 3));
    ExpectNear(s->mEndCurvature, WZVector3(1, 1, 2));
    s->ScaleAbout(2.0, nullptr);
    EXPECT_EQ(s->mStraightenFraction, 0.4);
    // The mirror keeps lengths and the scaling doubles them, so the chord becomes 2 * sqrt(13),
    // about 7.21, whatever point the scaling is about. The straighten fraction is a ratio and must
    // not be scaled.
    EXPECT_NEAR(WZVector3::Distance(s->ControlPoint(0), s->ControlPoint(2)), 2.0 * std::sqrt(13.0), 1e-9);
}

TEST(SplineGeometryTest, LinksPiecesAndRows)
{
    auto s = LeftBend();
    WZSpline other;
    other.mNumber = 42;
    s->SetNeighbour(0, &other);
    EXPECT_EQ(s->mStartLinkNumber, 42);
    // The two setters differ on null: SetStartNeighbour keeps the stored link number, while
    // SetNeighbour clears it to 0.
    s->SetStartNeighbour(nullptr);
    EXPECT_EQ(s->mStartLinkNumber, 42);
    s->SetNeighbour(0, nullptr);
    EXPECT_EQ(s->mStartLinkNumber, 0);

    CObList pieces;
    s->CollectPieces(pieces);
    ASSERT_EQ(pieces.GetCount(), 1);
    // The collected piece belongs to the caller, so the pointer taken from the list is given an
    // owner here.
    std::unique_ptr<WZObject> copy(static_cast<WZObject*>(pieces.GetHead()));
    EXPECT_EQ(copy->GetKind(), qvx::kKindSpline);

    EXPECT_FALSE(s->AllowsPropertyRow(14));
    EXPECT_TRUE(s->AllowsPropertyRow(13));
    s->SetSplineType(qvx::spline::kStraightened);
    EXPECT_TRUE(s->AllowsPropertyRow(14));
}
