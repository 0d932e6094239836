// Turnouts in the plan: the diverging route in grey while the plan shows routes and the points lie
// for the through route, in the pen's colour otherwise.

#include "document/tests/DocFixture.h"
#include "track/TrackBody.h"
#include "objects/TrackDrawState.h"
#include "objects/tests/WhiteSurface.h"
#include "platform/gl/OffscreenGLContext.h"

#include <GL/gl.h>
#include "objects/tools/WZTool.h"
#include "track/line/WZLine.h"
#include "track/spline/WZSpline.h"
#include "track/turnout/WZTurnout.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;

// Stands in for the tool palette: it answers the same sub-item whatever document asks. With 12 a
// fresh turnout comes out Straight when pressed into the plan, with 13 Curved, so a test sets
// subItem before its first press.
class SubItemServices : public NullProgramServices {
public:
    int subItem = 12;
    int CurrentSubItem(const IDocumentModel&) override { return subItem; }
};

// A document whose pick answers the first object within a centimetre of the point.
class PickingDoc : public CDocInfo {
public:
    // The first object in list order that is near enough wins, not the nearest one, and the draw
    // context is ignored, so the reach stays the same at any zoom. At 100 pixels a metre a press
    // at pixel (103, 52) is the point (1.03, 0.52); its squared distance from a straight ending at
    // (1, 0.5) is 0.0009 + 0.0004 = 0.0013, above 0.0001, so the straight is missed.
    WZObject* FindObjectAt(const CDrawContext&, const WZVector3& p) const override
    {
        for (POSITION pos = mObjects.GetHeadPosition(); pos != nullptr;) {
            auto* o = static_cast<WZObject*>(mObjects.GetNext(pos));
            // Both sides are squares: 1e-4 is 0.01 m squared.
            if (o->DistanceSquared2D(p, TRUE) < 1e-4)
                return o;
        }
        return nullptr;
    }
};

// Holds one document, a plan view and a turnout lying along x. A drawing test changes the turnout
// by Rebuild with a record, then GetBounds, and only then draws and reads pixels. The placing
// tests call UsePickingPlan first, which leaves no turnout, and build their own. The order of the
// members matters: they go in reverse, so the turnout is destroyed before the document it was made
// for, and the document before the services it points to.
class TurnoutDrawTest : public DocTest {
protected:
    // A track straight from (0, 0.5) to (1, 0.5), numbered, bounded and in the document.
    WZLine* AddTrackStraight()
    {
        auto* line = new WZLine(WZVector3(0.0, 0.5, 0.0), WZVector3(1.0, 0.5, 0.0), doc.get());
        line->SetTrack(TRUE, FALSE);
        // The line belongs to the document from here on; a test that takes it out again with
        // RemoveObject has to delete it itself.
        doc->AddObject(line, FALSE, FALSE);
        doc->AssignObjectNumber(line, TRUE, nullptr);
        line->GetBounds(doc->PlanContext());
        return line;
    }
    void SetUp() override
    {
        DocTest::SetUp();
        doc = NewDoc();
        doc->mDetailThresholds[0] = 100000;
        view.mZoom = 400.0;
        turnout = std::make_unique<WZTurnout>(doc.get());
        turnout->SetLayer(doc->mCurrentLayer, TRUE);
        // At 400 pixels a metre this start is pixel (4, 50), so the through route runs along the
        // middle row of the 100 by 100 pixels the tests scan. LegColour and the test of the marked
        // lead count on that row.
        turnout->SetStartPoint(WZVector3(0.01, 0.125, 0.0));
        turnout->Rebuild();
        turnout->GetBounds(view);
    }
    // The colour drawn in column x away from the through route, or white.
    COLORREF LegColour(int x)
    {
        qvx::test::WhiteSurface surface;
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        turnout->Draw2D(view, &pen, &surface.dc);
        for (int y = 0; y < 100; ++y) {
            // Rows 47 to 53 are passed over because the through route lies there; the first dark
            // pixel outside them belongs to the diverging side, whichever hand the turnout has.
            // The routes' grey counts as dark too, or it could not be told from a leg that is not
            // drawn.
            if (std::abs(y - 50) > 3 && surface.Dark(x, y))
                return surface.dc.GetPixel(x, y);
        }
        return RGB(255, 255, 255);
    }
    // The plan becomes one that picks by distance, at 100 pixels a metre, with the tool's entry from
    // the services.
    void UsePickingPlan()
    {
        auto picking = std::make_unique<PickingDoc>();
        auto* layer = new WZLayer(picking.get());
        picking->AddLayer(nullptr, layer, true);
        // This document is made directly and not by NewDoc, so it needs a layer of its own before
        // tracks and turnouts can be put on its current layer.
        picking->SetCurrentLayer(layer);
        // The turnout was made for the old document, which the next line destroys, so it has to go
        // first. From here on the fixture's turnout is null.
        turnout.reset();
        doc = std::move(picking);
        doc->SetServices(&services);
        // One pixel is now one centimetre, so the device points in the placing tests read as
        // centimetres: (103, 52) is (1.03 m, 0.52 m).
        view.mZoom = 100.0;
    }
    SubItemServices services;
    std::unique_ptr<CDocInfo> doc;
    CDrawContext view;
    std::unique_ptr<WZTurnout> turnout;
};

} // namespace

TEST_F(TurnoutDrawTest, TheRouteSetShowsInColour)
{
    // Column 84 is 80 pixels, or 0.2 m, beyond the start at column 4, far enough along for the leg
    // to have left the rows LegColour skips. The three checks go from routes not shown, to routes
    // shown with the points lying straight, to the points thrown.
    EXPECT_EQ(LegColour(84), RGB(0, 0, 0));
    doc->mTurnoutRouting2D = true;
    EXPECT_EQ(LegColour(84), RGB(190, 190, 190));
    turnout->SetReversedA(true);
    EXPECT_EQ(LegColour(84), RGB(0, 0, 0));
}

// While routes show and the points lie for the through route, the lead is drawn with the through
// route, unless it is among the marked objects: then it keeps the diverging route's grey.
TEST_F(TurnoutDrawTest, AMarkedLeadKeepsTheDivergingRoutesColour)
{
    // A double slip's lead runs a third of the way along the through route.
    WZTurnoutData slip;
    slip.type = WZTurnoutData::DoubleSlip;
    // Rebuild with a record takes the type and lengths from it; called without one it builds again
    // from what the turnout already holds.
    turnout->Rebuild(&slip);
    turnout->GetBounds(view);
    doc->mTurnoutRouting2D = true;
    // The through route, drawn last, would cover the lead: moved aside to see the lead.
    WZObject* main = turnout->Part(WZTurnout::kMainLine);
    // One metre is 400 pixels here, well off the 100 rows that are scanned, so a dark pixel near
    // row 50 can no longer come from the through route.
    main->Translate(WZVector3(0.0, 1.0, 0.0));
    main->GetBounds(view);
    WZObject* lead = turnout->Part(WZTurnout::kLeadLine);
    ASSERT_NE(lead, nullptr);
    const WZVector3 middle = (lead->GetStartPoint() + lead->GetEndPoint()) * 0.5;
    // The column is taken from the lead's own middle, so the scan still hits it if the default
    // lengths of a slip change.
    const int x = static_cast<int>(middle.x * view.Zoom());
    const auto leadColour = [&] {
        qvx::test::WhiteSurface surface;
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        turnout->Draw2D(view, &pen, &surface.dc);
        for (int y = 45; y <= 55; ++y) {
            if (surface.Dark(x, y))
                return surface.dc.GetPixel(x, y);
        }
        return RGB(255, 255, 255);
    };
    EXPECT_EQ(leadColour(), RGB(0, 0, 0));
    // This sets the mark alone, neither passing it to parts nor entering the object in the
    // document's marked list. The grey needs both the mark and an entry in the list, which the
    // next two checks separate.
    lead->SetSecondarySelected(TRUE, FALSE, FALSE);
    EXPECT_EQ(leadColour(), RGB(0, 0, 0)) << "marked, but the document's marked list is empty";
    doc->mSecondaryObjects.AddTail(lead);
    EXPECT_EQ(leadColour(), RGB(190, 190, 190));
    // The list holds a plain pointer to a part of the turnout, so it is emptied before the fixture
    // destroys the turnout.
    doc->mSecondaryObjects.RemoveAll();
}

TEST_F(TurnoutDrawTest, GridRowsGiveBackWhatTheyShow)
{
    // The grid shows positions with this offset, and an edit has to take it off again. If the two
    // did not match, writing back a shown x would move the turnout by 10 m and not by a rounding
    // error.
    doc->mDisplayOffset = WZVector3(10.0, 20.0, 1.0);
    const WZVector3 start = turnout->GetStartPoint();
    // The rows are written back one after another on the same turnout, so a small drift in one
    // would carry into the next. The tolerance of a tenth of a millimetre leaves room for the
    // rounding of the text.
    for (int row : {5, 6, 7, 8, 9, 10}) {
        CString text, value;
        int kind = 0;
        BOOL readOnly = FALSE;
        ASSERT_EQ(turnout->FillPropertyGrid(row, text, value, kind, readOnly), 0);
        ASSERT_EQ(turnout->ApplyPropertyEdit(row, value), 1) << row;
        EXPECT_NEAR(turnout->GetStartPoint().x, start.x, 1e-4) << row;
        EXPECT_NEAR(turnout->GetStartPoint().y, start.y, 1e-4) << row;
        EXPECT_NEAR(turnout->GetStartPoint().z, start.z, 1e-4) << row;
    }
    CString text, value;
    int kind = 0;
    BOOL readOnly = FALSE;
    // A row with nothing to show answers with a code of its own, where the rows above answer 0.
    EXPECT_EQ(turnout->FillPropertyGrid(13, text, value, kind, readOnly), WZTurnout::kNoSolution);
}

TEST_F(TurnoutDrawTest, TheLockedGradeRaisesTheEnd)
{
    WZTurnoutData d;
    d.normalLength = 0.5;
    turnout->Rebuild(&d);
    turnout->SetPropertyFlag(7, 0);
    turnout->SetPropertyFlag(10, 0);
    // Row 4 is the grade in percent. Over the normal length of 0.5 m a grade of 2 lifts the end by
    // 0.5 * 2 / 100 = 0.01 m, the rise checked below. Rows 7 and 10, the start and end heights,
    // are unlocked first so that the end is free to move.
    turnout->SetKindPropertyValue(4, "2", doc.get());
    turnout->SetPropertyFlag(4, 1);
    turnout->ApplyGradeLock();
    EXPECT_NEAR(turnout->GetEndPoint().z - turnout->GetStartPoint().z, 0.01, 1e-9);
    // Grade and start height locked: the end height is no longer.
    turnout->SetPropertyFlag(10, 1);
    // Of grade, start height and end height two settle the third, so the three cannot stay locked
    // together. The end height was locked just before; locking the start height now releases it
    // and leaves the grade locked.
    turnout->SetPropertyFlag(7, 1);
    EXPECT_EQ(turnout->GetPropertyFlag(10), 0);
    EXPECT_EQ(turnout->GetPropertyFlag(4), 1);
    turnout->SetPropertyFlag(4, 0);
    turnout->SetPropertyFlag(7, 0);
}

TEST_F(TurnoutDrawTest, ClicksThrowThePoints)
{
    WZTurnoutData d;
    d.type = WZTurnoutData::ThreeWay;
    turnout->Rebuild(&d);
    // Taken before the clicks as the target of the first one. On a three-way turnout the end
    // nearest the click chooses the route: the second leg sets B alone, the first leg A alone, and
    // the through route's end clears both.
    const WZVector3 legEnd = turnout->Part(WZTurnout::kDivergingLeg2)->GetEndPoint();
    turnout->ToggleRouteAt(legEnd);
    EXPECT_FALSE(turnout->GetReversedA());
    EXPECT_TRUE(turnout->GetReversedB());
    // B is still thrown here, so this also shows that choosing one leg puts back the points of the
    // other.
    turnout->ToggleRouteAt(turnout->Part(WZTurnout::kDivergingLeg)->GetEndPoint());
    EXPECT_TRUE(turnout->GetReversedA());
    EXPECT_FALSE(turnout->GetReversedB());
    turnout->ToggleRouteAt(turnout->GetEndPoint());
    EXPECT_FALSE(turnout->GetReversedA());
    EXPECT_FALSE(turnout->GetReversedB());
}

TEST_F(TurnoutDrawTest, FollowingTheTrackFindsOnlyTheRouteSetUnlessReverseTrafficIsAllowed)
{
    const WZObject* main = turnout->Part(WZTurnout::kMainLine);
    const WZObject* leg = turnout->Part(WZTurnout::kDivergingLeg);
    const WZVector3 legEnd = leg->GetEndPoint();
    const double gauge = doc->TrackDimension(doc->mCurrentLayer, CDocInfo::kRailGauge);
    // Preconditions of the checks below. The leg's end has to lie clearly off the through route,
    // yet near enough for a miss by that distance to count as small; at three gauges or more the
    // expected answers could change.
    ASSERT_GT(turnout->GetRouteOffset(), 0.25 * gauge);
    ASSERT_LT(turnout->GetRouteOffset(), 3.0 * gauge);
    EXPECT_EQ(turnout->HitTest(legEnd, nullptr, TRUE), leg) << "the nearest part while no route is followed";
    doc->mRouteFollowing = true;
    // The point lies exactly on the leg's end, yet with the points set straight only the through
    // route can be followed, so distance no longer decides.
    EXPECT_EQ(turnout->HitTest(legEnd, nullptr, TRUE), main);
    turnout->SetAllowReverseTraffic(true);
    EXPECT_EQ(turnout->HitTest(legEnd, nullptr, TRUE), leg) << "the through route is missed by a little";
    // With reverse traffic allowed the leg is taken just when the through route is narrowly
    // missed. This point is a further metre off, so the route that is set wins again.
    EXPECT_EQ(turnout->HitTest(WZVector3(legEnd.x, legEnd.y - 1.0, 0.0), nullptr, TRUE), main) << "missed by far";
    turnout->SetAllowReverseTraffic(false);
    turnout->SetReversedA(true);
    // With the points thrown even the through route's own end does not find the through route.
    EXPECT_NE(turnout->HitTest(turnout->GetEndPoint(), nullptr, TRUE), main);
    EXPECT_EQ(turnout->HitTest(WZVector3(50.0, 50.0, 0.0), nullptr, TRUE), leg) << "no through route to fall back on";
    doc->mRouteFollowing = false;
}


TEST_F(TurnoutDrawTest, APressOnAStraightLatchesOntoIt)
{
    UsePickingPlan();
    WZLine* line = AddTrackStraight();
    WZTurnout placed(doc.get());
    placed.SetLayer(doc->mCurrentLayer, TRUE);
    const auto device = [&](double metres) { return static_cast<int>(metres * view.Zoom()); };
    // Pixel (50, 50) is the middle of the straight. The press finds the line, turns the turnout
    // along it and centres it on that point.
    placed.OnPlanButton(view, 0, nullptr, 0, device(0.5), device(0.5));
    ASSERT_EQ(placed.SnapTarget(), line);
    EXPECT_EQ(placed.GetType(), WZTurnoutData::Straight);
    EXPECT_NEAR(placed.GetStartPoint().y, 0.5, 1e-9);
    EXPECT_NEAR(placed.GetEndPoint().y, 0.5, 1e-9);
    // Centred on the cursor's point of the track.
    EXPECT_NEAR((placed.GetStartPoint().x + placed.GetEndPoint().x) / 2.0, 0.5, 1e-9);
    // Crossing the track to the other side flips the hand.
    placed.OnPlanDrag(view, 0, nullptr, 0, device(0.5), device(0.6));
    // Which hand belongs to which side is not assumed here. The test asks just that the far side
    // gives the other hand and that coming back gives the first one again; the leg's own end is
    // checked afterwards.
    const bool above = placed.IsLeftRoute();
    placed.OnPlanDrag(view, 0, nullptr, 0, device(0.5), device(0.4));
    EXPECT_NE(placed.IsLeftRoute(), above);
    placed.OnPlanDrag(view, 0, nullptr, 0, device(0.5), device(0.6));
    EXPECT_EQ(placed.IsLeftRoute(), above);
    // The diverging leg lies on the cursor's side.
    EXPECT_GT(placed.Part(WZTurnout::kDivergingLeg)->GetEndPoint().y, 0.5);
    // Once the line has left the document there is nothing to latch onto.
    doc->RemoveObject(line, FALSE, FALSE);
    // The line still exists at this point and is merely out of the document, so the target has to
    // be checked against the document and not just remembered. The line is deleted after this
    // check, since removing it left it to the test.
    EXPECT_EQ(placed.SnapTarget(), nullptr);
    delete line;
    doc->SetServices(nullptr);
}

// A press just past a straight's free end, off the straight itself: the turnout starts at that end,
// runs on in the straight's direction and is linked to it once placed.
TEST_F(TurnoutDrawTest, APressJustPastAStraightsEndContinuesFromIt)
{
    UsePickingPlan();
    WZLine* line = AddTrackStraight();
    auto* placed = new WZTurnout(doc.get());
    placed->SetLayer(doc->mCurrentLayer, TRUE);
    // The point is (1.03, 0.52), about 0.036 m from the straight's end and beyond the pick's
    // reach. No object is found to latch onto, so the turnout is placed by the free track end near
    // the cursor.
    placed->OnPlanButton(view, 0, nullptr, 0, 103, 52);
    EXPECT_EQ(placed->SnapTarget(), nullptr);
    EXPECT_NEAR(placed->GetStartPoint().x, 1.0, 1e-9);
    EXPECT_NEAR(placed->GetStartPoint().y, 0.5, 1e-9);
    EXPECT_NEAR(placed->GetEndPoint().y, 0.5, 1e-9);
    EXPECT_GT(placed->GetEndPoint().x, 1.1) << "runs on away from the straight";
    placed->OnPlanRelease(view, 0, nullptr, 0, 103, 52);
    // The document takes the turnout over, which is why it was made with new. The links go both
    // ways and by number: the line's end names the turnout and the turnout's start names the line.
    doc->AddObject(placed, TRUE, TRUE);
    EXPECT_EQ(line->GetEndLink(), placed->GetNumber());
    EXPECT_EQ(placed->GetStartLink(), line->GetNumber());
    // Far from any end it stays where it was pressed, linked to nothing.
    WZTurnout alone(doc.get());
    alone.SetLayer(doc->mCurrentLayer, TRUE);
    // Pixel 150 is 0.5 m beyond the straight's end, too far to be drawn to it; a start pulled
    // there would be at 1.0 and fail the check against 1.3.
    alone.OnPlanButton(view, 0, nullptr, 0, 150, 52);
    EXPECT_GT(alone.GetStartPoint().x, 1.3);
    alone.OnPlanRelease(view, 0, nullptr, 0, 150, 52);
    EXPECT_EQ(alone.GetStartLink(), 0);
    doc->SetServices(nullptr);
}

// A press on the free end itself, or a pixel or two inside it, then a drag away from the track: the
// turnout runs on from that end, as from just past it, not centred on the end half off the straight.
TEST_F(TurnoutDrawTest, APressOnAStraightsFreeEndContinuesFromItWhereverTheDragGoes)
{
    UsePickingPlan();
    WZLine* line = AddTrackStraight();
    // The first press is exactly on the end, where the pick does find the line, so the free end
    // has to take precedence over latching. The second is 0.02 m inside the end.
    for (const POINT press : {POINT{100, 50}, POINT{98, 51}}) {
        SCOPED_TRACE(press.x);
        WZTurnout placed(doc.get());
        placed.SetLayer(doc->mCurrentLayer, TRUE);
        placed.OnPlanButton(view, 0, nullptr, 0, press.x, press.y);
        // The drag ends at (1.04, 0.8), 0.3 m to the side of the track. Start and direction are
        // held by the track end and do not follow the cursor.
        placed.OnPlanDrag(view, 0, nullptr, 0, 104, 80);
        EXPECT_EQ(placed.SnapTarget(), nullptr);
        EXPECT_NEAR(placed.GetStartPoint().x, 1.0, 1e-9);
        EXPECT_NEAR(placed.GetStartPoint().y, 0.5, 1e-9);
        EXPECT_NEAR(placed.GetEndPoint().y, 0.5, 1e-9);
        EXPECT_GT(placed.GetEndPoint().x, 1.1) << "runs on away from the straight";
        placed.OnPlanRelease(view, 0, nullptr, 0, 104, 80);
        EXPECT_EQ(placed.GetStartLink(), line->GetNumber());
        // The release has linked the line's end to a turnout that is about to be destroyed.
        // Clearing the link makes the end free again for the next press.
        line->SetEndLink(0);
    }
    doc->SetServices(nullptr);
}

// Run on from a free end, the turnout's hand follows the side the drag goes to: its diverging route
// leaves towards the cursor, for a straight turnout and a snap turnout alike.
TEST_F(TurnoutDrawTest, FromAFreeEndTheHandFollowsTheCursorsSide)
{
    UsePickingPlan();
    WZLine* line = AddTrackStraight();
    for (const int type : {int(WZTurnoutData::Straight), int(WZTurnoutData::Snap)}) {
        for (const int dragY : {80, 20}) {
            SCOPED_TRACE(testing::Message() << "type " << type << " drag to y " << dragY);
            WZTurnout placed(doc.get());
            placed.SetLayer(doc->mCurrentLayer, TRUE);
            WZTurnoutData record;
            record.type = type;
            // The type is set before the press, and the press has to keep it: the palette entry
            // stays 12 in both rounds.
            ASSERT_EQ(placed.Rebuild(&record), 0);
            placed.OnPlanButton(view, 0, nullptr, 0, 103, 50);
            placed.OnPlanDrag(view, 0, nullptr, 0, 115, dragY);
            EXPECT_NEAR(placed.GetStartPoint().x, 1.0, 1e-9);
            const double divergingY = placed.GetRouteEndPoint(2).y;
            // Comparing the two conditions checks both sides with one line: a drag to row 80 has
            // to put the diverging end above y 0.5, a drag to row 20 below it.
            EXPECT_EQ(divergingY > 0.5, dragY > 50) << "diverging end at y " << divergingY;
            placed.OnPlanRelease(view, 0, nullptr, 0, 115, dragY);
            // The line's end has to be free again, or the next round would have no end to run on
            // from.
            line->SetEndLink(0);
        }
    }
    doc->SetServices(nullptr);
}

// The view hands the press over without its scroll origin: the turnout still lands on the straight
// under the cursor.
TEST_F(TurnoutDrawTest, AtAScrolledViewThePressLatchesOntoTheStraightUnderTheCursor)
{
    UsePickingPlan();
    view.mScrollOrigin = POINT{-30, 20};
    auto* line = new WZLine(WZVector3(0.0, 0.5, 0.0), WZVector3(1.0, 0.5, 0.0), doc.get());
    line->SetTrack(TRUE, FALSE);
    doc->AddObject(line, FALSE, FALSE);
    doc->AssignObjectNumber(line, TRUE, nullptr);
    WZTurnout placed(doc.get());
    placed.SetLayer(doc->mCurrentLayer, TRUE);
    // A device point is the plan's pixel less the scroll origin: x is 50 - (-30) = 80 and y is 50
    // - 20 = 30. If the origin were not added back, the press would count as (0.8, 0.3), 0.2 m off
    // the straight, and nothing would be latched onto.
    const auto device = [&](double metres, LONG origin) { return static_cast<int>(metres * view.Zoom()) - origin; };
    placed.OnPlanButton(view, 0, nullptr, 0, device(0.5, -30), device(0.5, 20));
    EXPECT_EQ(placed.SnapTarget(), line);
    EXPECT_NEAR((placed.GetStartPoint().x + placed.GetEndPoint().x) / 2.0, 0.5, 1e-9);
    EXPECT_NEAR(placed.GetStartPoint().y, 0.5, 1e-9);
    doc->SetServices(nullptr);
}

// Turnouts are made from the entry's template, parts and all: each new one numbers itself and its
// parts afresh, so the document finds no number twice.
TEST_F(TurnoutDrawTest, TurnoutsMadeFromOneTemplateShareNoNumbers)
{
    doc->SetServices(&services);
    // The template and its parts get numbers first, so that a copy which kept them would clash
    // with the next copy. Without this step there might be no numbers to share and the test would
    // show little.
    turnout->TakeNewNumbers(*doc);
    for (int i = 0; i < 2; ++i) {
        auto* made = static_cast<WZTurnout*>(turnout->CreateSame());
        made->OnPlanButton(view, 0, nullptr, 0, 20 + 40 * i, 20);
        made->OnPlanRelease(view, 0, nullptr, 0, 20 + 40 * i, 20);
        doc->AddObject(made, TRUE, TRUE);
        doc->RecordChange(nullptr, made, FALSE);
    }
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes.front());
    // The pair of zeros means the document found nothing to renumber. The template itself was not
    // added, so what is compared here is the two made turnouts and their parts.
    EXPECT_EQ(doc->FixDuplicateObjectNumbers(), std::make_pair(0, 0));
    doc->SetServices(nullptr);
}

// A spline takes the turnout in as a line does: turned along it, the spline cut around it.
TEST_F(TurnoutDrawTest, ATurnoutDroppedOnASplineIsFittedIntoIt)
{
    UsePickingPlan();
    auto* spline = new WZSpline(doc.get(), qvx::spline::kRounded);
    // The three points lie on x 0.5, so the spline runs straight up the plan from y 0 to 4. The
    // press at pixel (50, 150) is (0.5, 1.5), well away from both ends, so that cutting leaves a
    // piece on either side.
    spline->SetControlPoints({{0.5, 0, 0}, {0.5, 2, 0}, {0.5, 4, 0}});
    spline->SetTrack(TRUE, FALSE);
    spline->Rebuild();
    doc->AssignObjectNumber(spline, FALSE, nullptr);
    doc->AddObject(spline, FALSE, FALSE);
    spline->GetBounds(doc->PlanContext());
    auto* placed = new WZTurnout(doc.get());
    placed->SetLayer(doc->mCurrentLayer, TRUE);
    placed->OnPlanButton(view, 0, nullptr, 0, 50, 150);
    ASSERT_EQ(placed->SnapTarget(), spline);
    // A cosine of zero accepts a quarter turn either way, since the turnout may run up or down the
    // spline.
    EXPECT_NEAR(std::fabs(std::cos(placed->GetRotation())), 0.0, 1e-6) << "turned along the spline";
    placed->OnPlanRelease(view, 0, nullptr, 0, 50, 150);
    doc->AddObject(placed, FALSE, TRUE);
    // The pointer is only compared with the list here. The document has replaced the spline, so it
    // must not be followed from now on.
    EXPECT_EQ(doc->mObjects.Find(spline), nullptr) << "the spline was replaced by its parts";
    std::vector<WZObject*> parts;
    for (POSITION pos = doc->mObjects.GetHeadPosition(); pos != nullptr;) {
        auto* o = static_cast<WZObject*>(doc->mObjects.GetNext(pos));
        if (o->GetKind() == qvx::kKindSpline)
            parts.push_back(o);
    }
    ASSERT_EQ(parts.size(), 2u);
    for (WZObject* part : parts) {
        // Worked from the inside out: the part's end nearest the turnout's centre, then the
        // turnout's vertex nearest that end. The next line asks that the two be the same point in
        // the plan, so a gap left by the cut would show.
        const WZVector3 end = placed->NearestVertex(part->NearestVertex(placed->GetCenterPoint()));
        EXPECT_TRUE(WZVector3::CoincidePlan(part->NearestVertex(end), end)) << "each part ends on the turnout";
    }
    doc->SetServices(nullptr);
}

TEST_F(TurnoutDrawTest, CurvedTurnoutsNeverLatch)
{
    // Set before the press, which takes the turnout's type from the entry: 13 makes it Curved.
    services.subItem = 13;
    doc->SetServices(&services);
    auto* line = new WZLine(WZVector3(0.0, 0.5, 0.0), WZVector3(1.0, 0.5, 0.0), doc.get());
    doc->AddObject(line, FALSE, FALSE);
    line->GetBounds(doc->PlanContext());
    WZTurnout placed(doc.get());
    placed.OnPlanButton(view, 0, nullptr, 0, 50, 50);
    EXPECT_EQ(placed.GetType(), WZTurnoutData::Curved);
    EXPECT_EQ(placed.SnapTarget(), nullptr);
    placed.OnPlanRelease(view, 0, nullptr, 0, 50, 50);
    doc->SetServices(nullptr);
}

TEST_F(TurnoutDrawTest, SwitchStandsStandBesideThePointsIn3D)
{
    COffscreenGLContext context;
    constexpr int kSize = 100;
    if (!context.Create(kSize, kSize))
        GTEST_SKIP() << context.LastError();
    context.MakeCurrent();
    doc->mSwitchstands = true;
    doc->mTrackDimensionsScaled[4][0] = 0.4; // ties 0.4 long: stand marks of 0.1
    // Two clearly different colours, so the flag of thrown points cannot pass for the flag of
    // points lying straight.
    prefs->mNonRoutingColor = RGB(0, 255, 0);
    prefs->mRoutingColor = RGB(255, 0, 255);
    const auto flagColour = [&](int type, bool thrown) {
        WZTurnoutData d;
        d.type = type;
        // The state is set before Rebuild, which takes type and lengths from the record but has to
        // keep how the points lie.
        turnout->SetReversedA(thrown);
        turnout->Rebuild(&d);
        turnout->GetBounds(view);
        glViewport(0, 0, kSize, kSize);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The window is 1 m wide and 1 m high, with height 0 in the middle. The turn below makes a
        // plan point (x, y, z) into (x, z, -y), so the plan's y becomes depth, well inside the
        // range of 10 either way.
        glOrtho(0, 1, -0.5, 0.5, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotated(-90.0, 1.0, 0.0, 0.0); // looking along +y: heights upwards
        turnout->Draw3D(view, 0, RGB(255, 255, 255));
        const WZVector3 centre = turnout->StandPoints(0)[3];
        const auto px = context.ReadPixels();
        const int x = static_cast<int>(centre.x * kSize);
        const int y = static_cast<int>((centre.z + 0.5) * kSize);
        // The pixel array begins with the top row while y counts from the bottom, hence the 99 -
        // y. The mask drops the alpha byte, so untouched background reads as 0.
        return px[static_cast<size_t>((kSize - 1 - y) * kSize + x)] & 0x00FFFFFF;
    };
    const std::uint32_t normal = flagColour(WZTurnoutData::Straight, false);
    const std::uint32_t thrown = flagColour(WZTurnoutData::Straight, true);
    EXPECT_NE(normal, 0u);
    EXPECT_NE(thrown, 0u);
    EXPECT_NE(normal, thrown);
    // A crossing has no points to throw and so no stand: the pixel keeps the black it was cleared
    // to.
    EXPECT_EQ(flagColour(WZTurnoutData::Crossing, false), 0u);
}

TEST_F(TurnoutDrawTest, RouteSymbolsFillBetweenTheRoutes)
{
    const auto darkPixels = [&](int type) {
        WZTurnoutData d;
        d.type = type;
        // An entry of 0.05 m is 20 pixels, which leaves most of the 100 columns for the part where
        // the routes spread and the symbol is filled in.
        d.entryLength = 0.05;
        turnout->Rebuild(&d);
        turnout->GetBounds(view);
        qvx::test::WhiteSurface surface;
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        turnout->Draw2D(view, &pen, &surface.dc);
        int dark = 0;
        for (int x = 0; x < 100; ++x) {
            for (int y = 0; y < 100; ++y)
                dark += surface.Dark(x, y) ? 1 : 0;
        }
        return dark;
    };
    for (int type : {WZTurnoutData::Straight, WZTurnoutData::Wye, WZTurnoutData::SingleSlip}) {
        // The round before left the style on, so it is switched off again before the plain drawing
        // is counted.
        doc->mGermanStyleTurnouts = false;
        const int plain = darkPixels(type);
        doc->mGermanStyleTurnouts = true;
        EXPECT_GT(darkPixels(type), plain) << type;
    }
    qvx::test::WhiteSurface surface;
    WZTurnoutData crossing;
    crossing.type = WZTurnoutData::Crossing;
    turnout->Rebuild(&crossing);
    // The answer 1 says that no symbol was drawn and 0 that one was. The crossing gets 1 for its
    // type; the straight turnout gets 1 in the side view but 0 in the plan, so there the view
    // alone makes the difference.
    EXPECT_EQ(turnout->DrawRouteSymbols(view, &surface.dc, 0), 1);
    const WZTurnoutData straight;
    turnout->Rebuild(&straight);
    CDrawContext side;
    side.mViewDirection = 0;
    EXPECT_EQ(turnout->DrawRouteSymbols(side, &surface.dc, 0), 1);
    EXPECT_EQ(turnout->DrawRouteSymbols(view, &surface.dc, 0), 0);
}

TEST_F(TurnoutDrawTest, ACurvedTurnoutContinuesTheTrackPressedOnAndFlipsEndForEndInItsRubberBand)
{
    services.subItem = 13;
    UsePickingPlan();
    // A track running up the plan, ending at (0.2, 0.5).
    auto* line = new WZLine(WZVector3(0.2, 0.1, 0.0), WZVector3(0.2, 0.5, 0.0), doc.get());
    line->SetTrack(TRUE, FALSE);
    doc->AddObject(line, FALSE, FALSE);
    doc->AssignObjectNumber(line, TRUE, nullptr);
    line->GetBounds(doc->PlanContext());
    WZTurnout placed(doc.get());
    placed.SetLayer(doc->mCurrentLayer, TRUE);
    qvx::test::WhiteSurface surface;
    constexpr int kWhite = 0xFFFFFF;
    const auto dark = [&] {
        int n = 0;
        for (int x = 0; x < 100; ++x)
            for (int y = 0; y < 100; ++y)
                n += surface.Dark(x, y) ? 1 : 0;
        return n;
    };
    // The point (0.2, 0.49) lies on the track, a centimetre inside its end. A curved turnout takes
    // the track as something to run on from and not as a latch, so AttachObject answers and
    // SnapTarget does not.
    placed.OnPlanButton(view, kWhite, &surface.dc, 0, 20, 49);
    EXPECT_EQ(placed.SnapTarget(), nullptr) << "curved turnouts never latch";
    ASSERT_EQ(placed.AttachObject(), line);
    placed.OnPlanDrag(view, kWhite, &surface.dc, 0, 21, 48);
    EXPECT_NEAR(placed.GetStartPoint().x, 0.2, 1e-9);
    EXPECT_NEAR(placed.GetStartPoint().y, 0.5, 1e-9);
    EXPECT_NEAR(placed.GetRotation(), kHalfPi, 1e-9) << "on along the track";
    const int shown = dark();
    EXPECT_GT(shown, 0);
    const bool left = placed.IsLeftRoute();
    // Each of these calls takes the old rubber band away and draws the new one. The first changes
    // the hand; by the third the turnout is also turned end for end.
    placed.OnPlanAlternate(view, kWhite, &surface.dc, 0, 21, 48);
    EXPECT_NE(placed.IsLeftRoute(), left);
    EXPECT_GT(dark(), 0);
    // Drawing the band shown once more in XOR leaves the surface white: every earlier one was erased.
    surface.dc.SetROP2(R2_XORPEN);
    placed.DrawFeedback(view, kWhite, &surface.dc);
    surface.dc.SetROP2(R2_COPYPEN);
    EXPECT_EQ(dark(), 0);
    // After a repaint there is nothing to erase: only the new band is drawn.
    placed.OnPlanAlternate(view, kWhite, &surface.dc, qvx::kFlagRedrawBand, 21, 48);
    surface.dc.SetROP2(R2_XORPEN);
    placed.DrawFeedback(view, kWhite, &surface.dc);
    surface.dc.SetROP2(R2_COPYPEN);
    EXPECT_EQ(dark(), 0);
    placed.OnPlanAlternate(view, kWhite, &surface.dc, 0, 21, 48);
    // The drag to the same point places the turnout again in its turned state, so that its end,
    // and no longer its start, meets the track's end at (0.2, 0.5).
    placed.OnPlanDrag(view, kWhite, &surface.dc, 0, 21, 48);
    EXPECT_NEAR(placed.GetEndPoint().y, 0.5, 1e-6) << "flipped: its end on the track end";
    EXPECT_NEAR(placed.GetEndPoint().x, 0.2, 1e-6);
    placed.OnPlanRelease(view, 0, nullptr, 0, 21, 48);
    EXPECT_EQ(placed.AttachObject(), nullptr);
    // The three calls before the release left the hand opposite to the first one, and this fourth
    // has to leave it so. The release also let go of the track, which can therefore be deleted
    // below while the turnout still exists.
    placed.OnPlanAlternate(view, 0, nullptr, 0, 21, 48);
    EXPECT_EQ(placed.IsLeftRoute(), !left) << "no flip once placed";
    doc->RemoveObject(line, FALSE, FALSE);
    delete line;
    doc->SetServices(nullptr);
}

// What the select tool asks of a dragged turnout: a flip to the other hand where it lies, and a turn
// onto a straight's direction about its end nearest the cursor.
TEST_F(TurnoutDrawTest, ADraggedTurnoutFlipsInPlaceAndTurnsOntoALine)
{
    WZVector3 before;
    // The middle of the through route is what the flip holds still, so it is noted before and
    // compared after; the turnout's ends are not what is compared.
    turnout->Part(WZTurnout::kMainLine)->GetCenter(before);
    const bool left = turnout->IsLeftRoute();
    turnout->FlipInPlace();
    EXPECT_NE(turnout->IsLeftRoute(), left);
    WZVector3 after;
    turnout->Part(WZTurnout::kMainLine)->GetCenter(after);
    EXPECT_NEAR(after.x, before.x, 1e-9);
    EXPECT_NEAR(after.y, before.y, 1e-9);

    const WZVector3 start = turnout->GetStartPoint();
    const double heading = 0.5;
    turnout->TurnOntoLine(heading, start);
    // The remainder by half a turn accepts both ways along the line: a rotation of 0.5 or of 0.5
    // plus pi gives nearly zero. The turnout need not be swung right round to lie on the line.
    EXPECT_NEAR(std::remainder(turnout->GetRotation() - heading, kHalfPi * 2.0), 0.0, 1e-9);
    EXPECT_NEAR(turnout->GetStartPoint().x, start.x, 1e-9) << "turned about the end at the cursor";
    EXPECT_NEAR(turnout->GetStartPoint().y, start.y, 1e-9);
}

TEST_F(TurnoutDrawTest, MarksNumbersLayersAndConformingReachTheParts)
{
    doc->AssignObjectNumber(turnout.get(), TRUE, nullptr);
    const int parts = turnout->CountParts();
    for (int i = 0; i < WZTurnout::kSlots; ++i) {
        if (WZObject* part = turnout->Part(static_cast<WZTurnout::Slot>(i)))
            doc->AssignObjectNumber(part, TRUE, nullptr);
    }
    // Numbers: the parts first, then the turnout.
    std::vector<WZObject*> objects(static_cast<size_t>(turnout->CountObjects()));
    std::vector<int> numbers(objects.size());
    WZObject** o = objects.data();
    int* n = numbers.data();
    // Both pointers are passed by reference and moved on past what was written, so the distance
    // from the start gives the count. The arrays have to be sized by CountObjects beforehand, as
    // the call is given no length.
    turnout->CollectNumbers(o, n);
    ASSERT_EQ(o - objects.data(), parts + 1);
    EXPECT_EQ(objects.back(), turnout.get());
    EXPECT_EQ(numbers.back(), turnout->GetNumber());
    EXPECT_EQ(objects.front(), turnout->GetMainLine());
    // Marking: the turnout alone in the marked list, its parts marked with it when asked.
    turnout->SetSecondarySelected(TRUE, TRUE, TRUE);
    EXPECT_EQ(doc->mSecondaryObjects.GetCount(), 1);
    EXPECT_TRUE(turnout->GetMainLine()->IsSecondarySelected());
    turnout->SetSecondarySelected(FALSE, FALSE, TRUE);
    EXPECT_TRUE(doc->mSecondaryObjects.IsEmpty());
    EXPECT_TRUE(turnout->GetMainLine()->IsSecondarySelected()) << "parts not asked";
    // Layers: the parts move with the turnout.
    auto* other = new WZLayer(doc.get());
    other->mName = "Yard";
    doc->AddLayer(nullptr, other, true);
    const CString name = "Yard";
    // The layer is looked up by its name, so it has to be in the document before this call.
    turnout->MoveToLayer(&name);
    EXPECT_EQ(turnout->GetLayer(), other);
    EXPECT_EQ(turnout->Part(WZTurnout::kDivergingLeg)->GetLayer(), other);
    // Conforming: a turnout takes part however short its parts; a hidden layer keeps it out.
    turnout->CollectForConform(FALSE, FALSE, nullptr);
    EXPECT_EQ(doc->mConformList.GetCount(), 1);
    // Collecting adds to the list, so it is emptied between the checks to let each count start
    // from zero.
    doc->mConformList.RemoveAll();
    other->mVisible = 0;
    other->mAlwaysVisible3D = 0;
    turnout->CollectForConform(FALSE, FALSE, nullptr);
    EXPECT_TRUE(doc->mConformList.IsEmpty());
    // The second argument takes the turnout in although its layer is hidden.
    turnout->CollectForConform(FALSE, TRUE, nullptr);
    EXPECT_EQ(doc->mConformList.GetCount(), 1);
    doc->mConformList.RemoveAll();
}

TEST_F(TurnoutDrawTest, ATrackEndMovedOntoTheDivergingEndPutsTheLegOnTheGrade)
{
    const WZVector3 legEnd = turnout->GetRouteEndPoint(2);
    // Half a metre off there is no end to move, so the call answers 0 and the height of 0.1 is not
    // taken on.
    EXPECT_EQ(turnout->SnapEndTo(WZVector3(legEnd.x + 0.5, legEnd.y, 0.1)), 0) << "no part end there";
    // The end is matched by its place in the plan alone: it lies at height 0 and the target at
    // 0.02. The 1 says that the turnout was moved; the same call repeated below answers 0.
    ASSERT_EQ(turnout->SnapEndTo(WZVector3(legEnd.x, legEnd.y, 0.02)), 1);
    EXPECT_NEAR(turnout->GetRouteEndPoint(2).z, 0.02, 1e-9);
    // The turnout tilts onto the grade from its far end to the moved one: the through route's
    // points end stays near its height, its other end rises nearly as far as the leg's.
    const WZObject* main = turnout->GetMainLine();
    EXPECT_NEAR(main->GetStartPoint().z, 0.0, 2e-4);
    EXPECT_NEAR(main->GetEndPoint().z, 0.02, 1e-3);
    EXPECT_LT(main->GetEndPoint().z, 0.02);
    EXPECT_EQ(turnout->SnapEndTo(WZVector3(legEnd.x, legEnd.y, 0.02)), 0) << "already there";
}

TEST_F(TurnoutDrawTest, TheLabelShowsOnlyWithLabelsOnOutsidePreviews)
{
    const auto darkCount = [&](const CDrawContext& context) {
        qvx::test::WhiteSurface surface;
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        turnout->Draw2D(context, &pen, &surface.dc);
        int n = 0;
        for (int x = 0; x < 100; ++x)
            for (int y = 0; y < 100; ++y)
                n += surface.Dark(x, y) ? 1 : 0;
        return n;
    };
    const int bare = darkCount(view);
    WZSymbol& label = *turnout->GetSymbol2();
    label.mText = "T1";
    // A height of 0.05 m is 20 pixels at this zoom, enough for the two letters to add well over
    // the 20 dark pixels asked for below.
    label.mHeight = 0.05;
    label.mColor = RGB(0, 0, 255);
    EXPECT_EQ(darkCount(view), bare) << "labels not shown";
    doc->mSymbolDisplay = true;
    const int labelled = darkCount(view);
    EXPECT_GT(labelled, bare + 20);
    label.mHidden = true;
    EXPECT_EQ(darkCount(view), bare);
    label.mHidden = false;
    // Each hand has a label of its own, and text was given just to the one shown for a right-hand
    // turnout. The check after this allows a margin of 20 because the mirrored routes need not
    // cover exactly as many pixels.
    turnout->SetLeftHand(true);
    turnout->Rebuild();
    turnout->GetBounds(view);
    EXPECT_LT(darkCount(view), bare + 20) << "a left-hand turnout shows its left label, which has no text";
    turnout->SetLeftHand(false);
    turnout->Rebuild();
    turnout->GetBounds(view);
    view.mPreviewA = 15;
    // A preview may draw the turnout itself differently, so this count is not held against the
    // earlier ones but against a second preview with labels switched off.
    const int previewLabelled = darkCount(view);
    doc->mSymbolDisplay = false;
    EXPECT_EQ(darkCount(view), previewLabelled) << "no labels in previews";
    view.mPreviewA = 0;
    doc->mSymbolDisplay = false;
}

TEST_F(TurnoutDrawTest, ThreeDDrawingLeavesTheLayerColourForTheNextTrack)
{
    COffscreenGLContext context;
    if (!context.Create(64, 64))
        GTEST_SKIP() << context.LastError();
    context.MakeCurrent();
    doc->mTurnoutRouting3D = true;
    for (int type = 0; type <= 8; ++type) {
        for (int state = 0; state < 4; ++state) {
            WZTurnoutData d;
            d.type = type;
            turnout->Rebuild(&d);
            turnout->SetRouteState(state);
            // A colour that is neither the layer's nor the one passed to Draw3D. Drawing with
            // routes shown changes this state for parts without rails, and whatever draws next
            // reads it, so each type and route state has to end on the layer's colour.
            view.TrackState().railDrawColour = RGB(1, 2, 3);
            turnout->Draw3D(view, 0, RGB(9, 9, 9));
            EXPECT_EQ(view.TrackState().railDrawColour, doc->mCurrentLayer->mColor) << type << " " << state;
            if (type == WZTurnoutData::Crossing) {
                // A crossing has no points, so it takes on neither reversed state whichever of the
                // four was asked for.
                EXPECT_FALSE(turnout->GetReversedA() || turnout->GetReversedB());
            }
        }
    }
}

// The parts in 3D draw in a fixed order, with rails (the layer colour, G) on the route set and
// without (F) off it while the 3D window shows routes: the whole table, by type and route state.
TEST_F(TurnoutDrawTest, ThreeDRoutesShowByRailsOnEveryPartOfEveryType)
{
    doc->mTurnoutRouting3D = true;
    doc->mCurrentLayer->mColor = RGB(1, 2, 3);
    const COLORREF g = doc->mCurrentLayer->mColor;
    // Indexed by slot, so the order here has to follow the slots of WZTurnout exactly.
    const char* const names[WZTurnout::kSlots] = {"mL", "dL", "lL", "cc", "dL2", "lL2", "cc2", "sp", "sp2"};
    struct Case {
        std::vector<int> types;
        bool a, b, picking;
        const char* parts;
    };
    const std::vector<int> plain = {WZTurnoutData::Straight, WZTurnoutData::Snap, WZTurnoutData::Curved,
                                    WZTurnoutData::Offset};
    std::vector<int> withThreeWay = plain;
    withThreeWay.push_back(WZTurnoutData::ThreeWay);
    // Each row gives types, points A and B, the picking flag, and the parts in drawing order. In
    // the second row A is thrown: the through route mL loses its rails (F), while cc, dL and lL of
    // the first diverging route have them (G). A part drawn in another order fails as surely as
    // one with the wrong rails.
    const Case cases[] = {
        {withThreeWay, false, false, false, "mL:G cc:F dL:F lL:F cc2:F dL2:F"},
        {withThreeWay, true, false, false, "mL:F cc:G dL:G lL:G cc2:F dL2:F lL2:F sp2:F"},
        {plain, false, true, false, "mL:F cc:F dL:F lL:F cc2:G dL2:G"},
        {withThreeWay, true, true, false, "mL:F cc:G dL:G lL:G cc2:G dL2:G lL2:G sp2:G"},
        {{WZTurnoutData::ThreeWay}, false, true, false, "mL:F cc:F dL:F lL:F cc2:G dL2:G lL2:G sp2:G"},
        {{WZTurnoutData::Wye}, false, false, false, "cc:F dL:F lL:G cc2:G dL2:G"},
        {{WZTurnoutData::Wye}, true, false, false, "cc:G dL:G lL:G cc2:F dL2:F lL2:F sp2:F"},
        {{WZTurnoutData::Wye}, false, true, false, "cc:F dL:F lL:G cc2:G dL2:G"},
        {{WZTurnoutData::Crossing}, false, false, false, "mL:G cc:G dL:G lL:G cc2:F dL2:F"},
        {{WZTurnoutData::SingleSlip}, false, false, false, "mL:G dL:G cc:F"},
        {{WZTurnoutData::SingleSlip}, false, true, false, "mL:F dL:F cc:F"},
        {{WZTurnoutData::SingleSlip}, true, false, false, "mL:F dL:F lL:G cc:G sp:G"},
        {{WZTurnoutData::DoubleSlip}, true, true, false, "mL:F cc:F cc2:F dL:G"},
        {{WZTurnoutData::DoubleSlip}, false, true, false, "mL:F dL:F cc:F lL2:G cc2:G sp2:G"},
        {{WZTurnoutData::DoubleSlip}, true, false, false, "mL:F dL:F cc2:F lL:G cc:G sp:G"},
        {{WZTurnoutData::DoubleSlip}, false, false, false, "mL:G cc:F cc2:F dL:F"},
        {{WZTurnoutData::DoubleSlip}, true, true, true, "lL:F sp:F lL2:F sp2:F cc:F cc2:F"},
        {{WZTurnoutData::DoubleSlip}, false, true, true, "cc:F lL2:G cc2:G sp2:G lL:G sp:G"},
        {{WZTurnoutData::DoubleSlip}, true, false, true, "cc2:F lL:G cc:G sp:G lL2:G sp2:G"},
        {{WZTurnoutData::DoubleSlip}, false, false, true, "lL:G sp:G sp2:G lL2:G cc:F cc2:F"},
    };
    for (const Case& c : cases) {
        for (int type : c.types) {
            SCOPED_TRACE(std::to_string(type) + (c.a ? " A" : "") + (c.b ? " B" : "") + (c.picking ? " picking" : ""));
            turnout->SetType(type);
            turnout->SetReversedA(c.a);
            turnout->SetReversedB(c.b);
            std::string shown;
            // PartsIn3D works out the list without drawing, so this table needs no GL context.
            for (const WZTurnout::PartIn3D& p : turnout->PartsIn3D(c.picking, RGB(9, 9, 9))) {
                // Makes sure there are just these two values, so that F in the text below stands
                // for no rails and not for some other colour.
                EXPECT_TRUE(p.rails == g || p.rails == qvx::track::kNoRails);
                shown += std::string(shown.empty() ? "" : " ") + names[p.slot] + (p.rails == g ? ":G" : ":F");
                // A wye's lead is the exception: it is handed the layer's colour, where the other
                // parts are handed on the colour given to the call.
                const bool wyeLead = type == WZTurnoutData::Wye && p.slot == WZTurnout::kLeadLine;
                EXPECT_EQ(p.argument, wyeLead ? g : RGB(9, 9, 9)) << names[p.slot];
            }
            EXPECT_EQ(shown, c.parts);
        }
    }
    // Without routes shown every part keeps its rails.
    doc->mTurnoutRouting3D = false;
    turnout->SetType(WZTurnoutData::Straight);
    for (const WZTurnout::PartIn3D& p : turnout->PartsIn3D(false, RGB(9, 9, 9)))
        EXPECT_EQ(p.rails, g) << names[p.slot];
}

TEST_F(TurnoutDrawTest, StandsStandAlongTheEntryAsideByQuartersOfATie)
{
    doc->mTrackDimensionsScaled[4][0] = 0.4; // ties 0.4 long: N = 0.1
    constexpr double n = 0.1;
    const struct {
        int type;
        bool sideN;
        double along;  // of the entry length
        double aside;  // in N, signed to the left of the heading
    } cases[] = {
        {WZTurnoutData::Straight, false, 1 / 1.75, -2.75},  {WZTurnoutData::Straight, true, 1 / 1.75, 2.75},
        {WZTurnoutData::Snap, false, 1 / 17.5, -2.75},
        {WZTurnoutData::ThreeWay, false, 1 / 1.75, -2.75},  {WZTurnoutData::SingleSlip, false, 1 / 1.75, 2.75},
        {WZTurnoutData::DoubleSlip, true, 1 / 1.75, -4.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " side N " << c.sideN);
        WZTurnoutData d;
        d.type = c.type;
        turnout->SetStandSideN(c.sideN);
        ASSERT_EQ(turnout->Rebuild(&d), 0);
        turnout->GetBounds(view);
        const WZVector3 s = turnout->GetStartPoint();
        const WZVector3 foot = turnout->StandPoints(0)[0];
        // The turnout heads along x, so the distance along the entry is a difference in x and the
        // distance aside one in y.
        EXPECT_NEAR(foot.x - s.x, d.entryLength * c.along, 1e-9);
        EXPECT_NEAR(foot.y - s.y, c.aside * n, 1e-9);
        EXPECT_NEAR(turnout->StandPoints(0)[2].z - foot.z, 2.0 * n, 1e-12);
    }
    turnout->SetStandSideN(false);
    // A second stand only on 3-way and double-slip turnouts.
    for (int type : {WZTurnoutData::ThreeWay, WZTurnoutData::DoubleSlip, WZTurnoutData::Wye}) {
        WZTurnoutData d;
        d.type = type;
        turnout->Rebuild(&d);
        turnout->GetBounds(view);
        // A stand that does not exist leaves its foot at the origin. The turnout starts at (0.01,
        // 0.125) and its stands lie ahead of that, so a real foot cannot be mistaken for it.
        const bool second = turnout->StandPoints(1)[0].x != 0.0 || turnout->StandPoints(1)[0].y != 0.0;
        EXPECT_EQ(second, type != WZTurnoutData::Wye) << type;
        // Each type gets a new turnout, so that the second stand of the type before cannot be left
        // over and counted for the wye.
        turnout.reset(new WZTurnout(doc.get()));
        turnout->SetLayer(doc->mCurrentLayer, TRUE);
        turnout->SetStartPoint(WZVector3(0.01, 0.125, 0.0));
    }
}
