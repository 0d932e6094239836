// Arcs meeting other track: straight pieces, joining an end, touching lines of two circles, the
// fillet between two straights and the end handles.

#include "objects/DocumentModel.h"
#include "objects/tests/RecordingProgramServices.h"
#include "preferences/CWZPreferences.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

WZCircle CentredArc(double r, double a0, double a1, WZVector3 centre = WZVector3())
{
    WZCircle c;
    c.mArcRadius = r;
    c.mArcCenter = centre;
    c.mStartAngle = a0;
    c.mEndAngle = a1;
    c.RefreshPlanBounds();
    return c;
}

double PlanDistance(const WZVector3& a, const WZVector3& b)
{
    return std::sqrt(WZVector3::PlanDistanceSq(a, b));
}

// Distance of a point from the carrier of a segment, in plan.
double DistanceFromCarrier(const std::array<WZVector3, 2>& s, const WZVector3& p)
{
    const double dx = s[1].x - s[0].x, dy = s[1].y - s[0].y;
    return std::fabs((p.x - s[0].x) * dy - (p.y - s[0].y) * dx) / std::hypot(dx, dy);
}

class CirclePiecesTest : public ::testing::Test {
protected:
    void SetUp() override { prefs = std::make_unique<CWZPreferences>(); }
    std::unique_ptr<CWZPreferences> prefs;
};

TEST_F(CirclePiecesTest, ArcsBecomeStraightPiecesByTheConversionSetting)
{
    struct Case {
        int conversion;
        double degrees;
        size_t pieces;
    };
    for (const Case& c : {Case{1, 90.0, 24}, Case{0, 5.0, 3}, Case{2, 90.0, 92}, Case{0, 360.0, 38}}) {
        SCOPED_TRACE(c.degrees);
        prefs->mLineConversion = c.conversion;
        WZCircle arc = CentredArc(2.0, 0.3, c.degrees == 360.0 ? 0.3 : 0.3 + c.degrees * M_PI / 180.0);
        arc.mEnd.z = 1.0;
        CObList list;
        arc.CollectPieces(list);
        ASSERT_EQ(static_cast<size_t>(list.GetCount()), c.pieces);
        WZVector3 previous = arc.mStart;
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
            std::unique_ptr<WZLine> piece(static_cast<WZLine*>(list.GetNext(pos)));
            EXPECT_NEAR(WZVector3::Distance(piece->mStart, previous), 0.0, 1e-12);
            EXPECT_NEAR(PlanDistance(piece->mEnd, arc.mArcCenter), 2.0, 1e-9);
            previous = piece->mEnd;
        }
        EXPECT_NEAR(WZVector3::Distance(previous, arc.mEnd), 0.0, 1e-12);
    }
}

TEST(CircleConnectTest, JoiningAnEndMovesItOntoTheOtherPieceAndLinksThem)
{
    // A straight leaving the top of a circle of radius 2 eastwards: running on from it, the arc
    // starts there and turns west.
    WZCircle arc = CentredArc(2.0, 2.0, 3.0);
    WZLine east(WZVector3(0, 2, 0), WZVector3(3, 2, 0), nullptr);
    EXPECT_EQ(arc.JoinEndToObject(&east, 0), 0);
    EXPECT_NEAR(arc.mStart.x, 0.0, 1e-9);
    EXPECT_NEAR(arc.mStart.y, 2.0, 1e-9);
    EXPECT_DOUBLE_EQ(arc.mEndAngle, 3.0);

    // The straight leaving westwards: the arc coming up from the east ends there.
    WZCircle other = CentredArc(2.0, 0.0, 0.5);
    WZLine west(WZVector3(0, 2, 0), WZVector3(-3, 2, 0), nullptr);
    other.JoinEndToObject(&west, 0);
    EXPECT_NEAR(other.mEnd.x, 0.0, 1e-9);
    EXPECT_NEAR(other.mEnd.y, 2.0, 1e-9);
    EXPECT_DOUBLE_EQ(other.mStartAngle, 0.0);

    // Joined to the far end (index 1) of a straight arriving on the circle's left side: the arc runs on
    // from there, starting at it.
    WZCircle third = CentredArc(2.0, 0.0, 0.5);
    WZLine toLeft(WZVector3(3, 3, 0), WZVector3(-2, 0, 0), nullptr);
    third.JoinEndToObject(&toLeft, 1);
    EXPECT_NEAR(PlanDistance(third.mStart, WZVector3(-2, 0, 0)), 0.0, 1e-9);
}

TEST(CircleConnectTest, TouchingLinesOfTwoCircles)
{
    const WZCircle a = CentredArc(1.0, 0.0, 0.0, WZVector3(0, 0, 0));
    const WZCircle b = CentredArc(2.0, 0.0, 0.0, WZVector3(6, 1, 0));
    WZCircle::TangentSegments segments;
    ASSERT_EQ(a.GetTangentLinesToCircle(b, segments), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const auto& s = segments[static_cast<size_t>(i)];
        EXPECT_NEAR(DistanceFromCarrier(s, a.mArcCenter), 1.0, 1e-9);
        EXPECT_NEAR(DistanceFromCarrier(s, b.mArcCenter), 2.0, 1e-9);
        EXPECT_NEAR(PlanDistance(s[0], a.mArcCenter), 1.0, 1e-9) << "starts where it touches the smaller circle";
        EXPECT_NEAR(PlanDistance(s[1], b.mArcCenter), 2.0, 1e-9) << "ends where it touches the larger one";
        EXPECT_EQ(s[0].z, a.mArcCenter.z);
        EXPECT_EQ(s[1].z, a.mArcCenter.z);
        // Outer lines leave both centres on one side, crossing lines between them.
        const double dx = s[1].x - s[0].x, dy = s[1].y - s[0].y;
        const double sa = (a.mArcCenter.x - s[0].x) * dy - (a.mArcCenter.y - s[0].y) * dx;
        const double sb = (b.mArcCenter.x - s[0].x) * dy - (b.mArcCenter.y - s[0].y) * dx;
        EXPECT_EQ(sa * sb > 0.0, i < 2);
    }
    EXPECT_EQ(b.GetTangentLinesToCircle(a, segments), 4) << "the order of the circles does not matter";

    const WZCircle overlapping = CentredArc(2.0, 0.0, 0.0, WZVector3(2, 0, 0));
    EXPECT_EQ(a.GetTangentLinesToCircle(overlapping, segments), 2);
    const WZCircle inside = CentredArc(5.0, 0.0, 0.0, WZVector3(1, 0, 0));
    EXPECT_EQ(a.GetTangentLinesToCircle(inside, segments), 0);
}

TEST(CircleConnectTest, FilletSitsInTheCornerAwayByTheEasementShift)
{
    // Two straights meeting at right angles at (10, 0); the fillet of radius 2 with an easement.
    WZLine first(WZVector3(0, 0, 0), WZVector3(10, 0, 0), nullptr);
    WZLine second(WZVector3(10, 0, 0), WZVector3(10, 10, 0), nullptr);
    WZCircle arc;
    const double easement = arc.MakeFillet(2.0, &first, &second, WZVector3(8, 2, 0), nullptr);
    EXPECT_NEAR(WZCircle::GetFilletCorner().x, 10.0, 1e-9);
    EXPECT_NEAR(WZCircle::GetFilletCorner().y, 0.0, 1e-9);
    EXPECT_GT(easement, 0.0);
    const double shift = arc.GetEasementShift(easement);
    // The centre lies on the bisector, radius + shift from each straight, on the reference's side.
    EXPECT_NEAR(arc.mArcCenter.y, 2.0 + shift, 1e-9);
    EXPECT_NEAR(10.0 - arc.mArcCenter.x, 2.0 + shift, 1e-9);
    EXPECT_DOUBLE_EQ(arc.mArcRadius, 2.0);
}

class CircleHandleTest : public ::testing::Test {
protected:
    // A model that finds one object anywhere.
    struct Model : IDocumentModel {
        WZObject* found = nullptr;
        WZObject* FindObjectAt(const CDrawContext&, const WZVector3&) const override { return found; }
    };
    void SetUp() override
    {
        model.SetServices(&services);
        arc = CentredArc(2.0, 0.0, M_PI_2);
        arc.mDoc = &model;
        arc.mEnd.z = 1.0;
        arc.RefreshPlanBounds();
        arc.CreateHandles(view, 0, nullptr, 0, 0, 0);
    }
    Model model;
    qvx::test::RecordingProgramServices services;
    CDrawContext view;
    WZCircle arc;
};

TEST_F(CircleHandleTest, DraggingTheEndSlidesItAlongTheCircleOnTheGrade)
{
    ASSERT_NE(arc.GetHandle(1), nullptr);
    EXPECT_NEAR(arc.GetHandle(1)->mStart.y, 2.0, 1e-12);
    arc.DragHandle(view, 1, WZVector3(-3, 3, 0), 0);
    EXPECT_NEAR(arc.mEndAngle, 3 * M_PI_4, 1e-12);
    EXPECT_NEAR(arc.mStart.x, 2.0, 1e-12);
    EXPECT_NEAR(arc.mEnd.z, 1.5, 1e-9) << "the end's elevation follows the arc's grade";
    EXPECT_NEAR(arc.GetHandle(1)->mStart.x, -std::sqrt(2.0), 1e-9);

    const double before = arc.mEndAngle;
    arc.DragHandle(view, 2, WZVector3(5, 5, 0), 0);
    EXPECT_EQ(arc.mEndAngle, before) << "an index other than 0 and 1 moves nothing";
}

TEST_F(CircleHandleTest, ShiftDragChangesTheRadiusAndKeepsTheOtherEnd)
{
    // A 60 degree arc: the radius becomes the cursor's distance from the centre.
    WZCircle sixty = CentredArc(2.0, 0.0, M_PI / 3);
    sixty.CreateHandles(view, 0, nullptr, 0, 0, 0);
    sixty.DragHandle(view, 1, WZVector3(1.5, 3.0, 0), 0x0004);
    EXPECT_NEAR(sixty.mArcRadius, std::hypot(1.5, 3.0), 1e-9);
    EXPECT_NEAR(sixty.mStart.x, 2.0, 1e-9);
    EXPECT_NEAR(sixty.mStart.y, 0.0, 1e-9);

    // A half circle: only half way toward the cursor's distance.
    WZCircle half = CentredArc(2.0, 0.0, M_PI);
    half.CreateHandles(view, 0, nullptr, 0, 0, 0);
    half.DragHandle(view, 1, WZVector3(-4, 0.001, 0), 0x0004);
    EXPECT_NEAR(half.mArcRadius, 2.0 + 0.5 * (std::hypot(4.0, 0.001) - 2.0), 1e-9);
    EXPECT_NEAR(half.mStart.x, 2.0, 1e-9);
}

TEST_F(CircleHandleTest, AltDragPutsTheEndOnTheCrossing)
{
    WZLine crossing(WZVector3(1, -5, 0), WZVector3(1, 5, 0), nullptr);
    model.found = &crossing;
    services.altHeld = true;
    arc.DragHandle(view, 1, WZVector3(1.2, 2.0, 0), 0);
    EXPECT_NEAR(arc.mEnd.x, 1.0, 1e-9);
    EXPECT_NEAR(arc.mEnd.y, std::sqrt(3.0), 1e-9);
}

} // namespace
