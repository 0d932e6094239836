// Spline editing: grades between the ends, picking and dragging an end, attaching it to track,
// the data bar's rows, the "Spline" page, splitting and placing a turnout.

#include "document/tests/DocFixture.h"
#include "objects/tests/RecordingProgramServices.h"
#include "track/line/TurnoutPlacement.h"
#include "objects/WZHandle.h"
#include "objects/tools/ToolHost.h"
#include "objects/tools/WZTool.h"
#include "objects/tools/WZToolSet.h"
#include "track/line/WZLine.h"
#include "track/spline/SplinePageModel.h"
#include "track/spline/WZSpline.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace {

using qvx::kPi;

// Rise over plan length, so the tangent needn't be a unit vector but must not be vertical: (10, 0,
// 0.5) gives 0.05.
double Slope(const WZVector3& t)
{
    return t.z / std::sqrt(t.x * t.x + t.y * t.y);
}

// Fixture for the editing tests: a document with recording services, and a tool set that is built
// only when a test makes a connection. Splines from the helper belong to the test and aren't in
// the document, so a test that looks them up there adds them itself.
class SplineEditTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        doc = NewDoc();
        doc->SetServices(&services);
    }
    void TearDown() override
    {
        // The order matters: the document drops its plain pointer to the tool set, then the tool
        // set goes, then the document it was built on. The process state is reset last, because
        // the connection picks are set through static functions of WZObject and belong to no
        // single test.
        doc->mToolSet = nullptr;
        tools.reset();
        doc.reset();
        WZObject::ResetProcessState();
        DocTest::TearDown();
    }
    // What the connection tool does before it hands a spline the mouse: its method current, the
    // two picks as the connection source and target.
    void Connect(WZObject* source, WZObject* target, int method)
    {
        // Built once and reused, so a test can call this again with other picks.
        if (tools == nullptr) {
            tools = std::make_unique<WZToolSet>(*doc, host);
            tools->CreateTools();
            tools->CreateEntries();
            doc->mToolSet = tools.get();
        }
        WZTool* connect = tools->ToolOfKind(qvx::kToolConnect);
        tools->SetCurrentTool(connect);
        // The assertion leaves only this helper, not the calling test. The picks then stay unset.
        ASSERT_NE(connect->SelectPrototype(method), nullptr);
        WZObject::SetConnectFrom(source);
        WZObject::SetConnectTo(target);
    }
    std::unique_ptr<WZSpline> Spline(std::initializer_list<WZVector3> points, int type = qvx::spline::kRounded)
    {
        auto spline = std::make_unique<WZSpline>(doc.get(), type);
        spline->SetControlPoints(points);
        spline->Rebuild();
        return spline;
    }
    CString Row(WZSpline& spline, int row)
    {
        CString text, value;
        int icon = 0;
        BOOL readOnly = FALSE;
        // Expects the row to exist. Tests of a missing row call FillPropertyGrid directly and
        // check for its error code.
        EXPECT_EQ(spline.FillPropertyGrid(row, text, value, icon, readOnly), 0);
        return value;
    }

    // Declared before the document, which keeps its address, so it's destroyed after it.
    qvx::test::RecordingProgramServices services;
    std::unique_ptr<CDocInfo> doc;
    IToolHost host;
    std::unique_ptr<WZToolSet> tools;
};

// ------------------------------------------------------------------------------------------- grades

TEST_F(SplineEditTest, RaisingTheEndOfATenMetreSplineGivesBothTangentsItsGrade)
{
    auto spline = Spline({{0, 0, 0}, {10, 0, 0}});
    // A rise of 0.5 over 10 gives the grade of 0.05 at both ends. The last control point has to
    // move along with the end point.
    spline->SetEndPoint(WZVector3(10, 0, 0.5));
    EXPECT_NEAR(Slope(spline->mStartTangent), 0.05, 1e-9);
    EXPECT_NEAR(Slope(spline->mEndTangent), 0.05, 1e-9);
    EXPECT_NEAR(spline->ControlPoint(1).z, 0.5, 1e-12);
}

TEST_F(SplineEditTest, SnappingAnEndSpreadsTheRiseOverTheInteriorPoints)
{
    // The rise of 0.3 is spread over three equal segments of 3, adding 0.1 at each point: 1.1, 1.2
    // and 1.3 while the start stays at 1.
    auto spline = Spline({{0, 0, 1}, {3, 0, 1}, {6, 0, 1}, {9, 0, 1}});
    EXPECT_TRUE(spline->SetElevationAtEnd(WZVector3(9, 0, 1.3)));
    EXPECT_NEAR(spline->ControlPoint(1).z, 1.1, 1e-9);
    EXPECT_NEAR(spline->ControlPoint(2).z, 1.2, 1e-9);
    EXPECT_NEAR(spline->GetEndPoint().z, 1.3, 1e-12);

    // (4, 1) lies on neither end, so the call answers false and the height of 7 reaches no point.
    EXPECT_FALSE(spline->SetElevationAtEnd(WZVector3(4, 1, 7)));
    EXPECT_NEAR(spline->ControlPoint(1).z, 1.1, 1e-9);
    EXPECT_NEAR(spline->GetStartPoint().z, 1.0, 1e-12);
}

TEST_F(SplineEditTest, NearEndElevationWithTheThirdPointMidwaySetsTheEnd)
{
    auto spline = Spline({{0, 0, 0}, {4, 0, 0}});
    // The third point is 2 from either end. The tie goes to the end, and 0.2 over a length of 4
    // gives the start tangent a grade of 0.05.
    spline->mMid = WZVector3(2, 0, 0);
    spline->SetNearEndElevation(0.2);
    EXPECT_NEAR(spline->GetEndPoint().z, 0.2, 1e-12);
    EXPECT_NEAR(spline->GetStartPoint().z, 0.0, 1e-12);
    EXPECT_NEAR(Slope(spline->mStartTangent), 0.05, 1e-9);
}

TEST(SplinePieceJoin, EndsJoinOnlyWhenTheyMeetFacingEachOtherWithinAThousandthOfARadian)
{
    const WZVector3 p(1, 2, 0);
    struct Case {
        WZVector3 b;
        double headingA, headingB;
        bool joins;
    } cases[] = {
        {p, 0.0, kPi, true},                     // A leaves along +x, B leaves along -x
        {p, 0.0, kPi + 0.0009, true},
        {p, 0.0, kPi + 0.0011, false},
        {p, kPi - 1e-12, 2 * kPi - 1e-12, true}, // both near the wrap at pi
        {p, 0.0, 0.0, false},                    // both leave the same way
        {WZVector3(1, 2, 0.5), 0.0, kPi, false}, // above the gauge
        {WZVector3(1, 2.001, 0), 0.0, kPi, false},
    };
    // The headings must differ by half a turn, to within 0.001, and the comparison has to hold
    // across the wrap. The last case lies only 0.001 away in plan and is still refused, so the
    // 0.016 passed here doesn't loosen the plan check.
    for (const Case& c : cases)
        EXPECT_EQ(qvx::spline::PieceEndsJoin(p, c.headingA, c.b, c.headingB, 0.016), c.joins)
            << c.headingB << " " << c.b.z;
}

// ------------------------------------------------------------------------------------------- ends

TEST(SplineEndDrag, StraighteningFollowsTheSplineLength)
{
    for (double length : {0.0, 0.5, 3.0, 10.0, 250.0}) {
        // Longer splines get less: length 0 gives about 0.0177 and length 10 about 0.0017. The
        // divisor is at least 1 for these lengths, so the cap of 0.5 isn't reached.
        const double expected = std::min(0.5, 0.01 * std::sqrt(kPi / (length * (length + 1.0) + 1.0)));
        EXPECT_DOUBLE_EQ(WZSpline::StraighteningForLength(length), expected);
    }
}

TEST(SplineEndDrag, DraggedStartPointsHomeWhenStraightBackAndToTheBendWhenSquare)
{
    const WZVector3 v(0, 0, 0);
    const WZVector3 r(1, 0, 0);
    // Straight back against R: towards the midpoint of the end and its neighbour.
    const WZVector3 back = WZSpline::DraggedEndTangent(qvx::spline::kEditStart, WZVector3(-4, 0, 0), v, r,
                                                       WZSpline::kGoldenBend, 1.0);
    // The end at (-4, 0, 0) looks at the midpoint (-2, 0, 0), so the tangent is +x. The bend
    // factor has no part in this case.
    EXPECT_NEAR(back.x, 1.0, 1e-12);
    EXPECT_NEAR(back.y, 0.0, 1e-12);
    // Square to R: towards P = V - k rho L (R + N), N the normal away from the end's side.
    const WZVector3 q(0, 2, 0);
    const double k = WZSpline::kGoldenBend;
    // With L = 2 and rho = 0.5 the factor comes to k itself, so the bend point is (-k, k, 0). N is
    // (0, -1, 0) because the dragged end lies on the +y side.
    const WZVector3 bend = v - (r + WZVector3(0, -1, 0)) * (k * 0.5 * 2.0);
    const WZVector3 square = WZSpline::DraggedEndTangent(qvx::spline::kEditStart, q, v, r, k, 0.5);
    const WZVector3 expected = (bend - q).Normalize();
    EXPECT_NEAR(square.x, expected.x, 1e-12);
    EXPECT_NEAR(square.y, expected.y, 1e-12);
}

TEST_F(SplineEditTest, AnEndIsPickedWithinTwentyOnePixels)
{
    CDrawContext view;
    view.mZoom = 64.0; // pixels per metre
    struct Case {
        int x, y, end;
    } cases[] = {{21, 0, qvx::spline::kEditStart}, {0, 21, qvx::spline::kEditStart}, {22, 0, qvx::spline::kEditNone},
                 {640 - 21, 0, qvx::spline::kEditEnd}, {640 - 22, 0, qvx::spline::kEditNone}};
    for (const Case& c : cases) {
        // A new spline for each case, because BeginEdit stores the picked end in the spline. At 64
        // pixels per metre the far end sits at pixel 640, and the limit is the same on both ends:
        // 21 picks it, 22 doesn't.
        auto spline = Spline({{0, 0, 0}, {5, 1, 0}, {10, 0, 0}});
        EXPECT_EQ(spline->BeginEdit(view, 0x04, c.x, c.y), c.end) << c.x << "," << c.y;
    }
}

TEST_F(SplineEditTest, DraggingAnOptimisedEndStraightensByLength)
{
    CDrawContext view;
    view.mZoom = 10.0;
    auto spline = Spline({{0, 0, 0}, {5, 2, 0}, {10, 0, 0}}, qvx::spline::kStraightened);
    spline->mOptimize = 1;
    // DragEnd moves whichever end BeginEdit picked, so the pick comes first. Pixel 100 at a zoom
    // of 10 is the end at x = 10.
    ASSERT_EQ(spline->BeginEdit(view, 0x04, 100, 0), qvx::spline::kEditEnd);
    EXPECT_EQ(spline->DragEnd(view, nullptr, 120, 30), 1);
    EXPECT_NEAR(spline->GetEndPoint().x, 12.0, 1e-12);
    EXPECT_NEAR(spline->GetEndPoint().y, 3.0, 1e-12);
    // The spline started with mOptimize set; the drag has switched on straightening.
    EXPECT_EQ(spline->mStraighten, 1);
    EXPECT_NEAR(spline->mEndTangent.Length(), 1.0, 1e-12);

    // On the neighbour the direction would be undefined: nothing moves.
    const WZVector3 before = spline->GetEndPoint();
    // Pixel (50, 20) is (5, 2), exactly the middle control point. The refused drag answers 0 and
    // the end keeps its earlier place.
    EXPECT_EQ(spline->DragEnd(view, nullptr, 50, 20), 0);
    EXPECT_NEAR(spline->GetEndPoint().x, before.x, 1e-12);
}

TEST_F(SplineEditTest, AttachingToAStraightTakesItsDirectionAndNoCurvature)
{
    WZLine line(WZVector3(-5, 0, 0), WZVector3(0, 0, 0), doc.get());
    // The spline stores its neighbour both as a pointer and as a number, so the line gets its
    // number before it's attached.
    doc->AssignObjectNumber(&line, FALSE, nullptr);
    auto spline = Spline({{0.01, 0, 0}, {5, 3, 0}});
    spline->mFreeEndsFromLinks = 1; // as once its handles were shown
    // The start lies 0.01 away from the line's end and is moved exactly onto it.
    spline->AttachEnd(&line, WZVector3(0, 0, 0), 0, 0);
    EXPECT_NEAR(spline->GetStartPoint().x, 0.0, 1e-12);
    EXPECT_EQ(spline->mStartLink, &line);
    EXPECT_EQ(spline->mStartLinkNumber, line.GetNumber());
    // Only the size is compared, as either direction along the line would be parallel to it.
    EXPECT_NEAR(std::fabs(spline->mStartTangent.x), 1.0, 1e-9);
    EXPECT_NEAR(spline->mStartTangent.y, 0.0, 1e-9);
    EXPECT_NEAR(spline->mStartCurvature.LengthSq(), 0.0, 1e-18);
    EXPECT_EQ(spline->mReoptimize, 1);
    EXPECT_EQ(spline->GetEditEnd(), qvx::spline::kEditNone); // restored after the attachment
}

TEST_F(SplineEditTest, TheFirstSegmentTakesADirectionOnlyBeyondAboutThirtyTwoPixels)
{
    CDrawContext view;
    view.mZoom = 10.0;
    WZSpline spline(doc.get(), qvx::spline::kStraightened);
    spline.SetCreationMethod(58);
    spline.mStartFree = 0; // held by its own direction, not the fitted curve's
    // The press lays two points at once: the fixed start and the rubber-band end that the drags
    // then move.
    spline.OnPlanButton(view, 0, nullptr, 0, 0, 0);
    ASSERT_EQ(spline.ControlPointCount(), 2);
    EXPECT_TRUE(spline.IsBeingCreated());
    // (30, 10) is about 31.6 pixels from the start, just short of the limit. The end follows the
    // mouse already, but the start tangent stays zero until the next drag reaches 32.
    spline.OnPlanDrag(view, 0, nullptr, 0, 30, 10);
    EXPECT_NEAR(spline.mStartTangent.LengthSq(), 0.0, 1e-20);
    EXPECT_NEAR(spline.GetEndPoint().x, 3.0, 1e-12);
    spline.OnPlanDrag(view, 0, nullptr, 0, 32, 0);
    EXPECT_NEAR(spline.mStartTangent.x, 1.0, 1e-12);

    // The release fixes the point and lays the next rubber-band point just beyond it.
    spline.OnPlanRelease(view, 0, nullptr, 0, 32, 0);
    ASSERT_EQ(spline.ControlPointCount(), 3);
    // The new point is almost on top of the fixed one. The small offset keeps the last segment
    // from having zero length, so the end tangent still has a direction.
    EXPECT_NEAR(spline.ControlPoint(2).x, 3.2, 1e-5);
    EXPECT_GT(spline.mEndTangent.PlanLengthSq(), 0.9);
}

TEST_F(SplineEditTest, HandlesMarkEveryPointAndTheFreeDirections)
{
    CDrawContext view;
    auto plain = Spline({{0, 0, 0}, {5, 2, 0}, {10, 0, 0}});
    plain->CreateHandles(view, 0, nullptr, 0, 0, 0);
    // Three points and the two end directions make five. The route's four points leave four
    // handles for directions, and an interior point such as point 1 has one too.
    EXPECT_EQ(plain->GetHandles().size(), 5u);
    EXPECT_EQ(plain->mFreeEndsFromLinks, 1);
    auto route = Spline({{0, 0, 0}, {5, 2, 0}, {10, 0, 0}, {15, 0, 0}}, qvx::spline::kRoute);
    route->CreateHandles(view, 0, nullptr, 0, 0, 0);
    EXPECT_EQ(route->GetHandles().size(), 8u);

    // A direction handle snaps down to a multiple of 15 degrees unless Ctrl is held.
    doc->mHandleMode = 1;
    WZHandle* direction = route->DirectionHandleOf(1);
    ASSERT_NE(direction, nullptr);
    const double angle = 20.0 * kPi / 180.0;
    const WZVector3 node = route->ControlPoint(1);
    // Reads the direction from the route's stored record each time it's called, so both moves are
    // checked against what was saved and not against the handle's position.
    auto heading = [&] {
        const auto& r = route->mSplineRecords[1];
        return std::atan2(r[1], r[0]);
    };
    // The handle is dragged to 20 degrees, which snaps down to 15. The same drag with 0x08, the
    // Ctrl flag, keeps 20.
    route->MoveHandle(view, nullptr, *direction, 0, node + WZVector3(std::cos(angle), std::sin(angle), 0));
    EXPECT_NEAR(heading(), 15.0 * kPi / 180.0, 1e-9);
    route->MoveHandle(view, nullptr, *direction, 0x08, node + WZVector3(std::cos(angle), std::sin(angle), 0));
    EXPECT_NEAR(heading(), angle, 1e-9);
}

// ------------------------------------------------------------------------------------------- rows

TEST_F(SplineEditTest, TheAmountRowStoresAClampedShareAndRefusesText)
{
    auto spline = Spline({{0, 0, 0}, {5, 2, 0}, {10, 0, 0}}, qvx::spline::kStraightened);
    struct Case {
        const char* text;
        int result;
        double fraction;
    } cases[] = {{"150", 1, 1.0}, {"-5", 1, 0.0}, {"25", 1, 0.25}, {"abc", 0, 0.25}};
    // The cases share one spline and build on each other: the refused \"abc\" must leave the 0.25
    // stored by the case before it. Typed values are percentages, clamped to 0 to 100 before being
    // stored as a share.
    for (const Case& c : cases) {
        EXPECT_EQ(spline->ApplyPropertyEdit(15, c.text), c.result) << c.text;
        EXPECT_DOUBLE_EQ(spline->mStraightenFraction, c.fraction) << c.text;
    }
    // Typing an amount also turns straightening on and leaves optimising off.
    EXPECT_EQ(spline->mStraighten, 1);
    EXPECT_EQ(spline->mOptimize, 0);
    // One box for four edits: the clamped values are accepted silently and only the text that
    // isn't a number is reported.
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(SplineEditTest, RowsOfARouteEndWithItsRadiusAndOthersOneEarlier)
{
    auto route = Spline({{0, 0, 0}, {10, 0, 0}}, qvx::spline::kRoute);
    // With no fixed radius and a maximum of 0, the radius row has no limit to show.
    route->mFixedRadiusOn = 0;
    route->mMaxRadius = 0.0;
    EXPECT_EQ(Row(*route, 16), "Unlimited");
    CString text, value;
    int icon = 0;
    BOOL readOnly = FALSE;
    // Row 16 is the last one of a route, so 17 must answer with an error. For other types that
    // already happens at 16.
    EXPECT_EQ(route->FillPropertyGrid(17, text, value, icon, readOnly), qvx::kErrNotFound);
    auto plain = Spline({{0, 0, 0}, {10, 0, 0}});
    EXPECT_EQ(plain->FillPropertyGrid(16, text, value, icon, readOnly), qvx::kErrNotFound);
    EXPECT_EQ(Row(*plain, 2), "Tangent");
}

TEST_F(SplineEditTest, ATemplateShowsTheCurrentLayerAndNoPositions)
{
    // The start has no zero coordinate, so a position that slipped through would show up as text
    // in one of the rows.
    auto spline = Spline({{1, 2, 3}, {10, 0, 0}});
    spline->SetTemplate(TRUE);
    EXPECT_EQ(Row(*spline, 1), doc->mCurrentLayer->mName);
    for (int row : {2, 6, 7, 8, 9, 10, 11, 12})
        EXPECT_TRUE(Row(*spline, row).IsEmpty()) << row;
}

TEST_F(SplineEditTest, TheLengthRowOfAOnePointSplineChangesNothing)
{
    auto spline = Spline({{1, 2, 0}});
    // The edit counts as accepted although a single point has no length to change. Neither the
    // point count nor the position may move.
    EXPECT_EQ(spline->ApplyPropertyEdit(3, "5"), 1);
    EXPECT_EQ(spline->ControlPointCount(), 1);
    EXPECT_NEAR(spline->ControlPoint(0).x, 1.0, 1e-12);
}

// ------------------------------------------------------------------------------------------- page

TEST(SplinePageTypes, TheFirstTwoEntriesSwapTheirTypes)
{
    // Swapping the first two entries is its own inverse, so the same table serves both directions.
    // An index outside 0 to 3 answers -1.
    const int types[] = {1, 0, 2, 3};
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(WZSpline::ComboIndexToType(index), types[index]);
        EXPECT_EQ(WZSpline::TypeToComboIndex(types[index]), index);
    }
    EXPECT_EQ(WZSpline::ComboIndexToType(-1), -1);
    EXPECT_EQ(WZSpline::ComboIndexToType(4), -1);
}

TEST_F(SplineEditTest, ThePageStoresTheAmountOnlyWhenTouched)
{
    auto spline = Spline({{0, 0, 0}, {5, 2, 0}, {10, 0, 0}});
    spline->mStraightenFraction = 0.3;
    struct Case {
        const char* typed;
        bool touched;
        double fraction;
    } cases[] = {{"150", true, 1.0}, {"-5", true, 0.0}, {"80", false, 0.3}};
    for (const Case& c : cases) {
        // Restored for each case, since Apply may have overwritten it and the untouched case is
        // recognised by finding 0.3 again.
        spline->mStraightenFraction = 0.3;
        SplinePageModel page(*spline, doc.get());
        page.Load();
        EXPECT_EQ(page.typeIndex, 1); // a rounded spline
        page.typeIndex = 0;
        page.percentText = c.typed;
        // This flag decides whether the typed amount is stored. In the last case 80 is typed but
        // not flagged, so the share stays 0.3, while the new type is applied all the same.
        page.changed = c.touched;
        page.Apply();
        EXPECT_DOUBLE_EQ(spline->mStraightenFraction, c.fraction) << c.typed;
        EXPECT_EQ(spline->GetSplineType(), qvx::spline::kCubic);
        // The next case expects Load to find a rounded spline again.
        spline->SetSplineType(qvx::spline::kRounded);
    }
}

TEST_F(SplineEditTest, ThePageListsThePointsAndHidesWhatQuinticEndsFix)
{
    auto spline = std::make_unique<WZSpline>(doc.get(), qvx::spline::kRounded);
    std::vector<WZVector3> points;
    for (int i = 0; i < 12; ++i)
        points.emplace_back(i, (i % 2) * 0.5, 0);
    spline->SetControlPoints(points);
    SplinePageModel page(*spline, doc.get());
    page.Load();
    EXPECT_EQ(page.rows.size(), 12u);
    EXPECT_EQ(page.CountText(), "12 Vertices");
    EXPECT_FALSE(page.ShowsStraightening());
    // Only the page's own choice changes here. The spline is still rounded, so the page decides by
    // what is selected in it and not by the stored type.
    page.typeIndex = 2;
    EXPECT_TRUE(page.ShowsStraightening());
    // The page notices this without another Load, because it refers to the spline itself. Quintic
    // ends hide the type as well as the straightening.
    spline->mQuinticEnds = 1;
    EXPECT_FALSE(page.ShowsStraightening());
    EXPECT_FALSE(page.ShowsType());
    // Moving the slider fills in the text and sets the flag that Apply looks at, just as typing
    // would.
    page.SliderMoved(40);
    EXPECT_EQ(page.percentText, "40");
    EXPECT_TRUE(page.changed);
}

// ------------------------------------------------------------------------------------------- operations

TEST_F(SplineEditTest, SplittingATwoPointSplineGivesTwoLinkedHalves)
{
    auto spline = Spline({{0, 0, 0}, {10, 0, 0}});
    // A split at either end would leave a part with no length, so it's refused and the spline
    // keeps both points.
    EXPECT_EQ(spline->SplitAt(WZVector3(0, 0, 0)), nullptr);
    EXPECT_EQ(spline->SplitAt(WZVector3(10, 0, 0)), nullptr);
    EXPECT_EQ(spline->ControlPointCount(), 2);

    // The point lies 0.1 beside the curve and the cut is made on the curve, at x = 5. The test
    // owns the second half, which SplitAt has numbered and linked in both directions.
    std::unique_ptr<WZSpline> second(static_cast<WZSpline*>(spline->SplitAt(WZVector3(5, 0.1, 0))));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(spline->ControlPointCount(), 2);
    EXPECT_EQ(second->ControlPointCount(), 2);
    EXPECT_NEAR(spline->GetEndPoint().x, 5.0, 1e-6);
    EXPECT_NEAR(second->GetStartPoint().x, 5.0, 1e-6);
    EXPECT_NEAR(second->GetEndPoint().x, 10.0, 1e-12);
    EXPECT_EQ(spline->mEndLink, second.get());
    EXPECT_EQ(second->mStartLink, spline.get());
    EXPECT_NE(second->GetNumber(), 0);
}

TEST_F(SplineEditTest, JoiningTakesOverTheOtherSplinesFarLink)
{
    WZLine far(WZVector3(20, 0, 0), WZVector3(25, 0, 0), doc.get());
    doc->AssignObjectNumber(&far, FALSE, nullptr);
    auto spline = Spline({{0, 0, 0}, {5, 1, 0}, {10, 0, 0}});
    auto other = Spline({{10, 0, 0}, {15, -1, 0}, {20, 0, 0}});
    // Index 1 is the far end of the other spline. That link has to survive the join and end up at
    // the end of the first one.
    other->SetNeighbour(1, &far);
    spline->JoinSpline(*other, WZVector3(10, 0, 0), TRUE);
    // Three and three points become four, one fewer than keeping the shared joint once would give.
    EXPECT_EQ(spline->ControlPointCount(), 4);
    EXPECT_NEAR(spline->GetEndPoint().x, 20.0, 1e-12);
    EXPECT_EQ(spline->mEndLink, &far);
    EXPECT_EQ(spline->mEndLinkNumber, far.GetNumber());
    EXPECT_EQ(far.GetLink(0), spline->GetNumber());
}

TEST_F(SplineEditTest, ConnectEndsLaysAQuinticSplineBetweenThePickedEndsAndEntersIt)
{
    CDrawContext view;
    view.mZoom = 10.0;
    auto* a = new WZLine(WZVector3(-5, 0, 0), WZVector3(0, 0, 0), doc.get());
    auto* b = new WZLine(WZVector3(6, 2, 0), WZVector3(10, 2, 0), doc.get());
    // The third points lie half a unit from the ends to be joined: (0, 0) on the first line and
    // (6, 2) on the second.
    a->mMid = WZVector3(-0.5, 0, 0);
    b->mMid = WZVector3(6.5, 2, 0);
    for (WZLine* line : {a, b}) {
        doc->AssignObjectNumber(line, FALSE, nullptr);
        doc->AddObject(line, FALSE, TRUE);
    }
    // Created rounded and left out of the document. The press turns it into a straightened spline
    // with quintic ends, and the release numbers it and enters it.
    auto* spline = new WZSpline(doc.get(), qvx::spline::kRounded);
    Connect(a, b, 68);
    EXPECT_EQ(spline->OnPlanButton(view, 0, nullptr, 0, 30, 10), 1);
    ASSERT_EQ(spline->ControlPointCount(), 2);
    EXPECT_NEAR(spline->GetStartPoint().x, 0.0, 1e-12);
    EXPECT_NEAR(spline->GetEndPoint().x, 6.0, 1e-12);
    EXPECT_EQ(spline->GetSplineType(), qvx::spline::kStraightened);
    EXPECT_EQ(spline->mQuinticEnds, 1);
    EXPECT_EQ(spline->mStartLink, a);
    EXPECT_EQ(spline->mEndLink, b);
    spline->OnPlanRelease(view, 0, nullptr, 0, 30, 10);
    // Here the result is the same spline that received the mouse, so it's made with new and handed
    // over to the document. A grade connection gives back another object instead.
    EXPECT_EQ(spline->ConnectionResult(), spline);
    EXPECT_FALSE(spline->IsConnecting());
    EXPECT_NE(spline->GetNumber(), 0);
    EXPECT_TRUE(doc->mObjects.Find(spline) != nullptr);
}

TEST_F(SplineEditTest, AGradeConnectionBetweenStraightsReplacesThemByTrimmedCopies)
{
    CDrawContext view;
    view.mZoom = 10.0;
    // The two lines meet at the origin and form a crest, with grades of 0.1 up and 0.1 down.
    auto* a = new WZLine(WZVector3(-10, 0, -1), WZVector3(0, 0, 0), doc.get());
    auto* b = new WZLine(WZVector3(0, 0, 0), WZVector3(10, 0, -1), doc.get());
    for (WZLine* line : {a, b}) {
        doc->AssignObjectNumber(line, FALSE, nullptr);
        doc->AddObject(line, FALSE, TRUE);
    }
    WZSpline spline(doc.get(), qvx::spline::kRounded);
    Connect(a, b, 64);
    ASSERT_EQ(spline.OnPlanButton(view, 0, nullptr, 0, 30, 0), 1);
    // The mouse is 3 units from the joint. The connection reaches equally far along both lines,
    // which keeps it symmetrical about the crest.
    const double startGap = std::sqrt(spline.GetStartPoint().LengthSq());
    const double endGap = std::sqrt(spline.GetEndPoint().LengthSq());
    EXPECT_NEAR(startGap, endGap, 1e-9);
    EXPECT_GT(startGap, 2.9);
    EXPECT_LT(spline.GetStartPoint().x * spline.GetEndPoint().x, 0.0); // one end on each straight
    // The mouse beyond the straights' far ends: the connection stays on them.
    spline.OnPlanDrag(view, 0, nullptr, 0, 500, 0);
    // Pixel 500 is x = 50, far past the line. Each line is sqrt(101) long, about 10.05, and the
    // connection may use all of it.
    EXPECT_LE(std::sqrt(spline.GetEndPoint().LengthSq()), std::sqrt(101.0) + 1e-9);
    // Back to 3 units before the release, so that a part of each line remains to be trimmed.
    spline.OnPlanDrag(view, 0, nullptr, 0, 30, 0);

    spline.OnPlanRelease(view, 0, nullptr, 0, 30, 0);
    WZSpline* made = spline.ConnectionResult();
    ASSERT_NE(made, nullptr);
    // The scratch spline lives on the stack, so the document must receive a different object.
    EXPECT_NE(made, &spline);
    EXPECT_EQ(spline.GetNumber(), 0) << "the scratch spline, which the tool deletes, takes no number";
    EXPECT_EQ(made->mQuinticEnds, 1);
    // The two trimmed copies and the connection. The original lines are gone, which the search for
    // the first one confirms.
    EXPECT_EQ(doc->mObjects.GetCount(), 3);
    EXPECT_TRUE(doc->mObjects.Find(made) != nullptr);
    EXPECT_TRUE(doc->mObjects.Find(a) == nullptr);
}

TEST_F(SplineEditTest, AGradeConnectionToOtherTrackStaysWithinTheObjects)
{
    CDrawContext view;
    view.mZoom = 10.0;
    WZLine a(WZVector3(-10, 0, -1), WZVector3(0, 0, 0), doc.get());
    // The second object is a level-headed case of other track: a spline with the same shape as a
    // line, which is enough to leave the path for two straights.
    auto b = Spline({{0, 0, 0}, {10, 0, -1}});
    WZSpline spline(doc.get(), qvx::spline::kRounded);
    Connect(&a, b.get(), 64);
    ASSERT_EQ(spline.OnPlanButton(view, 0, nullptr, 0, 30, 0), 1);
    // The tolerance covers the slope: 3 units along a grade of 0.1 are about 2.985 in plan.
    EXPECT_NEAR(spline.GetStartPoint().x, -3.0, 0.05);
    EXPECT_NEAR(spline.GetEndPoint().x, 3.0, 0.05);
    EXPECT_NE(spline.mFirstWorkCopy, nullptr);
    EXPECT_NE(spline.mSecondWorkCopy, nullptr);
    spline.OnPlanDrag(view, 0, nullptr, 0, 500, 0);
    // Other track is used up to 99 percent of its length, about 9.95 here, where two straights
    // allow the full 10.05.
    const double limit = 0.99 * std::sqrt(101.0);
    EXPECT_LE(std::sqrt(spline.GetStartPoint().PlanLengthSq()), limit + 1e-6);
    EXPECT_LE(std::sqrt(spline.GetEndPoint().PlanLengthSq()), limit + 1e-6);

    WZLine flat(WZVector3(-10, 0, 0), WZVector3(0, 0, 0), doc.get());
    auto level = Spline({{0, 0, 0}, {10, 0, 0}});
    WZSpline refused(doc.get(), qvx::spline::kRounded);
    // Both objects are level, so there's no change of grade to round off. The message speaks of
    // track objects, while two straights get one about lines.
    Connect(&flat, level.get(), 64);
    boxes.clear();
    refused.OnPlanButton(view, 0, nullptr, 0, 30, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Both track objects are on the same grade");
}

TEST_F(SplineEditTest, TheFixedVerticalRadiusSetsTheTangentLength)
{
    CDrawContext view;
    view.mZoom = 10.0;
    WZLine a(WZVector3(-30, 0, -3), WZVector3(0, 0, 0), doc.get());
    WZLine b(WZVector3(0, 0, 0), WZVector3(30, 0, -3), doc.get());
    WZSpline spline(doc.get(), qvx::spline::kRounded);
    // Set before the press, which reads it. With method 65 this radius, and not the mouse, decides
    // how far the curve reaches; about 2 units on each side would do for an arc of 20, so the
    // lines are long enough.
    spline.mFixedRadius = 20.0;
    Connect(&a, &b, 65);
    ASSERT_EQ(spline.OnPlanButton(view, 0, nullptr, 0, 30, 0), 1);
    EXPECT_EQ(spline.mFixedRadiusOn, 1);
    // Three points on the middle of the curve give its radius there.
    WZVector3 p[3];
    for (int i = 0; i < 3; ++i)
        spline.mCurve.EvaluateAt(0.49 + 0.01 * i, nullptr, nullptr, nullptr, p[i]);
    const WZVector3 ab = p[1] - p[0], bc = p[2] - p[1], ac = p[2] - p[0];
    // The radius of the circle through three points is the product of the sides over four times
    // the area. The cross product is twice the area, hence the factor 2, and the root is taken
    // once over the squared lengths.
    const double radius = std::sqrt(ab.LengthSq() * bc.LengthSq() * ac.LengthSq()) /
                          (2.0 * std::sqrt(WZVector3::Cross(ab, ac).LengthSq()));
    EXPECT_NEAR(radius, 20.0, 1.0);
}

TEST_F(SplineEditTest, GradeConnectionsRefuseStraightsOnOneGradeOrApart)
{
    CDrawContext view;
    WZLine a(WZVector3(-10, 0, 0), WZVector3(0, 0, 0), doc.get());
    WZLine b(WZVector3(0, 0, 0), WZVector3(10, 0, 0), doc.get());
    WZLine apart(WZVector3(1, 1, 0), WZVector3(10, 5, 0), doc.get());
    struct Case {
        WZLine* target;
        const char* text;
    } cases[] = {{&b, "Both lines are on the same grade"}, {&apart, "The objects must be connected"}};
    for (const Case& c : cases) {
        // Both records are emptied for each case, so the single box and the last service call
        // belong to this press.
        services.calls.clear();
        boxes.clear();
        WZSpline spline(doc.get(), qvx::spline::kRounded);
        // The picks are set again for each case, because a refused connection clears them.
        Connect(&a, c.target, 64);
        EXPECT_EQ(spline.OnPlanButton(view, 0, nullptr, 0, 30, 0), 0);
        EXPECT_EQ(spline.ControlPointCount(), 0);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(c.text), std::string::npos) << boxes[0];
        // The press must let go of the mouse as its last service call; otherwise the refused
        // connection would go on receiving the mouse.
        EXPECT_EQ(services.calls.back(), "release capture");
        EXPECT_FALSE(spline.IsConnecting()) << "a refused connection forgets its picks";
    }
}

// A turnout whose main route is one straight.
struct StraightTurnout : ITurnoutPlacement {
    StraightTurnout(const WZVector3& a, const WZVector3& b) : leg(a, b, nullptr) {}
    int GetTypeCode() const override { return 0; }
    // The leg is a member, so the pointer is valid only as long as the turnout and must not be
    // deleted by whoever receives it.
    WZObject* MainLeg() override { return &leg; }
    // There is no second route, so placing this turnout has to work with a null diverging leg.
    WZObject* DivergingLeg() override { return nullptr; }
    WZVector3 FirstConnection() const override { return leg.GetStartPoint(); }
    // Turns about the leg's own start, so FirstConnection stays where it is and only the direction
    // changes.
    void RotateAboutStart(double angle) override { leg.RotateZByAngle(angle, leg.GetStartPoint()); }
    void TranslatePlan(double dx, double dy) override { leg.Translate2D(dx, dy); }
    void MatchHeightsAndRefit(const WZVector3&) override {}
    WZLine leg;
};

TEST_F(SplineEditTest, ATurnoutOverTheWholeFirstPartAnswersTheSecond)
{
    auto* spline = new WZSpline(doc.get(), qvx::spline::kRounded);
    spline->SetControlPoints({{0, 0, 0}, {1, 0, 0}, {10, 0, 0}});
    spline->Rebuild();
    doc->AssignObjectNumber(spline, FALSE, nullptr);
    doc->AddObject(spline, FALSE, TRUE);
    // The leg starts at x = 1 and runs back to 0, covering exactly the part of the spline before
    // the cut.
    StraightTurnout turnout(WZVector3(1, 0, 0), WZVector3(0, 0, 0));

    // Nothing is left of the first part, so the answer is the piece from x = 1 to 10. The checks
    // use the answer and not the old pointer.
    WZObject* answer = spline->InsertTurnout(turnout, WZVector3(1.01, 0, 0), FALSE);
    ASSERT_NE(answer, nullptr);
    EXPECT_TRUE(doc->mObjects.Find(answer) != nullptr);
    EXPECT_GT(answer->Length3D(), 1.0);
    EXPECT_NEAR(answer->GetStartPoint().x, 1.0, 1e-9);
    // One object remains: the first part was dropped and the turnout itself isn't entered here.
    EXPECT_EQ(doc->mObjects.GetCount(), 1);
}

TEST_F(SplineEditTest, AQuinticConnectionReplacesTheConnectionObject)
{
    WZLine a(WZVector3(-5, 0, 0), WZVector3(0, 0, 0), doc.get());
    WZLine b(WZVector3(6, 2, 0), WZVector3(10, 2, 0), doc.get());
    WZObject* connection = new WZLine(WZVector3(0, 0, 0), WZVector3(6, 2, 0), doc.get());
    connection->SetNumber(77);
    std::unique_ptr<WZSpline> spline(WZSpline::MakeQuinticConnection(connection, &a, &b));
    ASSERT_NE(spline, nullptr);
    // The pointer is passed by reference and comes back null, so the caller can't use the old
    // object. Its number, 77, passes to the spline, which the caller now owns.
    EXPECT_EQ(connection, nullptr);
    EXPECT_EQ(spline->GetNumber(), 77);
    EXPECT_EQ(spline->mQuinticEnds, 1);
    EXPECT_EQ(spline->GetSplineType(), qvx::spline::kStraightened);
    EXPECT_EQ(spline->mStartLink, &a);
    EXPECT_EQ(spline->mEndLink, &b);
}

} // namespace
