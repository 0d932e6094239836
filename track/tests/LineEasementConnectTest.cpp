// The connection tool's straight with an easement at a picked arc.

#include "document/tests/DocFixture.h"
#include "objects/tests/RecordingProgramServices.h"
#include "platform/user/WinMessages.h"
#include "track/circle/WZCircle.h"
#include "track/line/TwoArcEasementSolver.h"
#include "track/line/WZLine.h"
#include "track/TrackDocument.h"
#include "track/spiral/WZSpiral.h"
#include "track/turnout/WZTurnout.h"
#include "track/turnout/WZTurnoutData.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

class LineEasementConnectTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        doc = NewDoc();
    }
    void TearDown() override
    {
        doc.reset();
        DocTest::TearDown();
    }
    template <class T> T* Add(T* o)
    {
        doc->AssignObjectNumber(o, FALSE, nullptr);
        o->RefreshPlanBounds();
        doc->AddObject(o, FALSE, FALSE);
        return o;
    }
    template <class T> T* Only(int kind) const
    {
        T* found = nullptr;
        for (POSITION pos = doc->mObjects.GetHeadPosition(); pos != nullptr;) {
            auto* o = static_cast<WZObject*>(doc->mObjects.GetNext(pos));
            if (o->GetKind() == kind) {
                EXPECT_EQ(found, nullptr);
                found = static_cast<T*>(o);
            }
        }
        return found;
    }
    std::vector<WZObject*> Objects() const
    {
        std::vector<WZObject*> objects;
        for (POSITION pos = doc->mObjects.GetHeadPosition(); pos != nullptr;)
            objects.push_back(static_cast<WZObject*>(doc->mObjects.GetNext(pos)));
        return objects;
    }
    // An arc of the radius about the centre at height z, from start to end angle.
    WZCircle* Arc(double radius, WZVector3 centre, double startAngle, double endAngle)
    {
        auto* arc = new WZCircle(doc.get());
        arc->mArcRadius = radius;
        arc->mArcCenter = centre;
        arc->mStartAngle = startAngle;
        arc->mEndAngle = endAngle;
        arc->mStart.z = arc->mEnd.z = centre.z;
        arc->RefreshPlanBounds();
        return Add(arc);
    }
    std::unique_ptr<CDocInfo> doc;
};

// Two pieces meeting at p run on smoothly: their outward directions there are opposite.
void ExpectSmoothJoin(const WZObject& a, const WZObject& b, const WZVector3& p)
{
    EXPECT_LT(WZVector3::PlanDistanceSq(a.NearestVertex(p), p), 1e-12);
    EXPECT_LT(WZVector3::PlanDistanceSq(b.NearestVertex(p), p), 1e-12);
    EXPECT_NEAR(std::remainder(a.AngleAtPoint(p) - b.AngleAtPoint(p) - M_PI, 2.0 * M_PI), 0.0, 1e-6);
}

TEST_F(LineEasementConnectTest, StraightLeavesTheArcThroughASpiral)
{
    for (const int family : {LineConnection::kConnectEasements, LineConnection::kConnectFixedEasements,
                             LineConnection::kConnectQuintic, LineConnection::kConnectQuinticFixed}) {
        SCOPED_TRACE(family);
        doc = NewDoc();
        // A quarter arc of radius 2 about (0, 4) from its bottom; a straight further west, just
        // below the arc's bottom so that an easement fits between them.
        auto* arc = Add(new WZCircle(doc.get()));
        arc->mArcRadius = 2.0;
        arc->mArcCenter = WZVector3(0.0, 4.0, 0.0);
        arc->mStartAngle = -M_PI / 2.0;
        arc->mEndAngle = 0.0;
        arc->SetTrack(TRUE, FALSE);
        arc->RefreshPlanBounds();
        auto* west = Add(new WZLine(WZVector3(-10.0, 1.998, 0.0), WZVector3(-6.0, 1.998, 0.0), doc.get()));
        LineConnection c;
        c.family = family;
        c.first = arc;
        c.second = west;
        c.secondPick = west->mEnd;
        auto* line = new WZLine(doc.get());
        line->mStart = line->mEnd = WZVector3(0.0, 2.0, 0.0);
        ASSERT_EQ(line->ConnectDrag(c, west->mEnd), 0);
        int retries = -1;
        ASSERT_EQ(line->ConnectWithEasement(c, &retries), 0);
        EXPECT_EQ(retries, 0);
        EXPECT_FALSE(doc->ContainsObject(arc)) << "the arc's copy takes its place";
        auto* copy = Only<WZCircle>(qvx::kKindCircle);
        auto* spiral = Only<WZSpiral>(qvx::kKindSpiral);
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(spiral, nullptr);
        EXPECT_NEAR(copy->GetRadius(), 2.0, 1e-12);
        EXPECT_LT(WZVector3::PlanDistanceSq(spiral->GetEndPoint(), copy->NearestVertex(spiral->GetEndPoint())), 1e-12);
        EXPECT_LT(WZVector3::PlanDistanceSq(spiral->GetStartPoint(), line->NearestVertex(spiral->GetStartPoint())), 1e-12);
        EXPECT_GT(spiral->GetLength(), 0.0);
        EXPECT_NE(spiral->GetStartLink() | spiral->GetEndLink(), 0);
        EXPECT_TRUE(spiral->IsTrack()) << "the easement is track as the arc is: drawn with rails, ties and ballast";
        EXPECT_FALSE(line->IsDegenerate());
        delete line;
    }
}


// The arc of the connection fixture, radius 2 about (0, 4) from its bottom, eased onto a picked
// straight west of it: the preview runs along that straight to its vertex beyond the arc.
TEST_F(LineEasementConnectTest, ADraggedStraightAlongAPickedLineEndsAtItsVertexBeyondTheArc)
{
    struct Case {
        const char* name;
        double startX, endX;
    };
    // However the straight runs, and whether or not it passes under the arc, E lands on (-10, y).
    for (const Case& k : {Case{"towards the arc", -10, -6}, Case{"away from the arc", -6, -10},
                          Case{"under the arc, towards it", -10, 5}, Case{"under the arc, away", 5, -10},
                          Case{"both ends beyond the pick", -3, -10}}) {
        SCOPED_TRACE(k.name);
        doc = NewDoc();
        const double y = 1.998;
        WZCircle* arc = Arc(2.0, {0, 4, 0}, -M_PI / 2.0, 0.0);
        auto* west = Add(new WZLine(WZVector3(k.startX, y, 0), WZVector3(k.endX, y, 0), doc.get()));
        LineConnection c;
        c.family = LineConnection::kConnectEasements;
        c.first = arc;
        c.second = west;
        c.secondPick = WZVector3(-6, y, 0);
        WZLine line(doc.get());
        line.mStart = line.mEnd = WZVector3(0, 2, 0);
        ASSERT_EQ(line.ConnectDrag(c, c.secondPick), 0);
        EXPECT_NE(line.mFlags2 & qvx::kLineJoinsStraight, 0);
        EXPECT_LT(WZVector3::PlanDistanceSq(line.mStart, WZVector3(0, y, 0)), 1e-18) << "S: below the centre";
        EXPECT_LT(WZVector3::PlanDistanceSq(line.mEnd, WZVector3(-10, y, 0)), 1e-18);
        EXPECT_FALSE(line.IsDegenerate());
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(LineEasementConnectTest, OnlyAnEasementFromAnArcJoinsAPickedStraight)
{
    // The plain connection and a line to a line keep the straight as they lay it.
    for (const bool plain : {true, false}) {
        SCOPED_TRACE(plain ? "plain connection" : "line to line");
        doc = NewDoc();
        auto* west = Add(new WZLine(WZVector3(-10, 1.998, 0), WZVector3(-6, 1.998, 0), doc.get()));
        LineConnection c;
        c.family = plain ? LineConnection::kConnect : LineConnection::kConnectEasements;
        c.first = plain ? static_cast<WZObject*>(Arc(2.0, {0, 4, 0}, -M_PI / 2.0, 0.0))
                        : Add(new WZLine(WZVector3(0, 0, 0), WZVector3(4, 0, 0), doc.get()));
        c.second = west;
        c.secondPick = west->mEnd;
        WZLine line(doc.get());
        line.mFlags2 |= qvx::kLineJoinsStraight;
        ASSERT_EQ(line.ConnectDrag(c, c.secondPick), 0);
        EXPECT_EQ(line.mFlags2 & qvx::kLineJoinsStraight, 0);
        EXPECT_LT(WZVector3::PlanDistanceSq(line.mEnd, west->mEnd), 1e-18);
    }
}

TEST_F(LineEasementConnectTest, ATurnoutsStraightPartIsJoinedAtItsVertexNearestTheArc)
{
    auto* turnout = new WZTurnout(doc.get());
    WZTurnoutData d;
    d.type = WZTurnoutData::Straight;
    ASSERT_EQ(turnout->Rebuild(&d), 0);
    Add(turnout);
    WZObject* leg = turnout->MainLeg();
    ASSERT_NE(leg, nullptr);
    ASSERT_EQ(leg->GetKind(), qvx::kKindLine);
    const WZVector3 a = leg->GetStartPoint(), b = leg->GetEndPoint();
    const double legLength = std::sqrt(WZVector3::PlanDistanceSq(a, b));
    const WZVector3 u((b.x - a.x) / legLength, (b.y - a.y) / legLength, 0.0);
    const WZVector3 left(-u.y, u.x, 0.0);
    // An arc of radius 2 beyond the leg's end, its centre 2.002 to the left of the leg's carrier.
    const WZVector3 centre = b + u * 3.0 + left * 2.002;
    const double down = std::atan2(-left.y, -left.x);
    LineConnection c;
    c.family = LineConnection::kConnectEasements;
    c.first = Arc(2.0, centre, down, down + M_PI / 2.0);
    c.second = turnout;
    c.secondPick = (a + b) * 0.5;
    ASSERT_EQ(turnout->HitTest(c.secondPick, nullptr, TRUE), leg);
    WZLine line(doc.get());
    line.mStart = line.mEnd = centre - left * 2.0;
    ASSERT_EQ(line.ConnectDrag(c, c.secondPick), 0);
    EXPECT_NE(line.mFlags2 & qvx::kLineJoinsStraight, 0);
    WZVector3 foot;
    leg->NearestPointOnObject(foot, centre);
    EXPECT_LT(WZVector3::PlanDistanceSq(line.mStart, foot), 1e-18);
    EXPECT_LT(WZVector3::PlanDistanceSq(line.mEnd, b), 1e-18);
}

TEST_F(LineEasementConnectTest, APickedStraightTheEasementCannotReachIsRefusedAtTheDrag)
{
    struct Case {
        double y;
        bool quiet;
        int refusal;
        const char* text;
    };
    // The arc's bottom lies at y = 2: a straight through the circle is too near its centre; one far
    // below would need an easement longer than the document allows.
    for (const Case& k : {Case{2.5, false, 5101, "Line is too near the center of the curve."},
                          Case{-20, false, 5100, "Line is too far from curve to connect with spiral."},
                          Case{-20, true, 5100, nullptr}}) {
        SCOPED_TRACE(k.refusal);
        boxes.clear();
        doc = NewDoc();
        WZCircle* arc = Arc(2.0, {0, 4, 0}, -M_PI / 2.0, 0.0);
        auto* west = Add(new WZLine(WZVector3(-10, k.y, 0), WZVector3(-6, k.y, 0), doc.get()));
        LineConnection c;
        c.family = LineConnection::kConnectEasements;
        c.first = arc;
        c.second = west;
        c.secondPick = west->mEnd;
        c.quiet = k.quiet;
        WZLine line(doc.get());
        line.mStart = WZVector3(1, 1, 0);
        line.mEnd = WZVector3(-1, 1, 0);
        EXPECT_EQ(line.ConnectDrag(c, c.secondPick), k.refusal);
        EXPECT_TRUE(line.IsDegenerate()) << "the tool drops the straight";
        EXPECT_EQ(line.mFlags2 & qvx::kLineJoinsStraight, 0);
        EXPECT_EQ(WZVector3::DistanceSq(line.mStart, WZVector3(1, 1, 0)), 0.0);
        EXPECT_EQ(WZVector3::DistanceSq(line.mEnd, WZVector3(-1, 1, 0)), 0.0);
        EXPECT_EQ(Objects(), (std::vector<WZObject*>{arc, west}));
        EXPECT_TRUE(doc->IsUndoAtBottom());
        if (k.text == nullptr) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], k.text);
        }
    }
}

// Plan distance from p to the carrier of the straight.
double OffCarrier(const WZLine& line, const WZVector3& p)
{
    const WZVector3 u = WZVector3::PlanUnitDirection(line.mStart, line.mEnd);
    return std::fabs((p.x - line.mStart.x) * u.y - (p.y - line.mStart.y) * u.x);
}

TEST_F(LineEasementConnectTest, TheDraggedStraightIsTheOneTheReleaseKeeps)
{
    // A quarter arc of radius 2 about (0, 4) from its bottom; the straight runs west to a point or a line.
    for (const bool toLine : {false, true}) {
        SCOPED_TRACE(toLine ? "to a line" : "to a point");
        doc = NewDoc();
        WZCircle* arc = Arc(2.0, {0, 4, 0}, -M_PI / 2.0, 0.0);
        LineConnection c;
        c.family = LineConnection::kConnectEasements;
        c.first = arc;
        if (toLine) {
            c.second = Add(new WZLine(WZVector3(-10, 1.998, 0), WZVector3(-6, 1.998, 0), doc.get()));
            c.secondPick = WZVector3(-6, 1.998, 0);
        }
        auto* line = new WZLine(doc.get());
        line->mStart = line->mEnd = WZVector3(0, 2, 0);
        const WZVector3 m(-9, 1.5, 0);
        ASSERT_EQ(line->ConnectDrag(c, toLine ? c.secondPick : m), 0);
        const WZLine dragged(*line);
        // The preview already stands off the arc by the easement's shift.
        WZVector3 foot;
        dragged.NearestPointOnObject(foot, arc->GetCentre());
        const double shift = std::sqrt(WZVector3::PlanDistanceSq(foot, arc->GetCentre())) - 2.0;
        EXPECT_GT(shift, 1e-3);

        ASSERT_EQ(line->ConnectWithEasement(c), 0);
        EXPECT_LT(OffCarrier(dragged, line->mStart), 1e-6);
        EXPECT_LT(OffCarrier(dragged, line->mEnd), 1e-6);
        // Along a picked straight the preview runs to its vertex beyond the arc.
        const WZVector3 far = toLine ? WZVector3(-10, 1.998, 0) : m;
        EXPECT_LT(WZVector3::PlanDistanceSq(line->NearestVertex(far), far), 1e-18) << "the far end stays";
        delete line;
    }
}

TEST_F(LineEasementConnectTest, ADraggedStraightAtACopiedArcShortensTheEasementNearTheCopysEnd)
{
    // The copy ends where the straight would touch it (its easement would start off the copy), or
    // runs on past that point.
    for (const bool endsAtTouch : {true, false}) {
        SCOPED_TRACE(endsAtTouch ? "copy ends at the touch point" : "copy runs past it");
        WZCircle copied(doc.get());
        copied.mArcRadius = 2.0;
        copied.mArcCenter = WZVector3(0, 4, 0);
        copied.mStartAngle = endsAtTouch ? -M_PI / 2.0 : -M_PI;
        copied.mEndAngle = 0.0;
        copied.RefreshPlanBounds();
        LineConnection c;
        c.family = LineConnection::kConnectEasements;
        c.first = &copied;
        c.firstIsCopy = true;
        WZLine line(doc.get());
        line.mStart = line.mEnd = WZVector3(0, 2, 0);
        ASSERT_EQ(line.ConnectDrag(c, WZVector3(-9, 2, 0)), 0);
        WZVector3 foot;
        line.NearestPointOnObject(foot, copied.GetCentre());
        const double shift = std::sqrt(WZVector3::PlanDistanceSq(foot, copied.GetCentre())) - 2.0;
        // The straight is longer than the longest easement, radius times the document's factor.
        const double longest = 2.0 * qvx::track::ConnectionSettingsOf(doc.get()).maxFactor;
        const double full = copied.GetEasementShift(copied.LimitEasementLength(longest));
        if (endsAtTouch) {
            EXPECT_GT(shift, 0.0);
            EXPECT_LT(shift, 0.01 * full);
        } else {
            EXPECT_NEAR(shift, full, 1e-9);
        }
    }
}

// The first arc, radius 2 about the origin, runs from its top to its west end; the straight leaves
// its top towards the second arc, which it meets at the second arc's top (or bottom: an S-bend).
struct TwoArcCase {
    const char* name;
    double radiusB;
    bool bottomOfB;
};

TEST_F(LineEasementConnectTest, TwoArcsAreEasedAtBothEndsInOneUndoStep)
{
    for (const TwoArcCase& k : {TwoArcCase{"outer tangent", 3.0, false}, TwoArcCase{"equal radii", 2.0, false},
                                TwoArcCase{"S-bend", 3.0, true}}) {
        SCOPED_TRACE(k.name);
        doc = NewDoc();
        WZCircle* a = Arc(2.0, {0, 0, 1}, M_PI / 2.0, M_PI);
        WZCircle* b = k.bottomOfB ? Arc(k.radiusB, {10, 0, 2}, -M_PI / 2.0, 0.0)
                                  : Arc(k.radiusB, {10, 0, 2}, 0.0, M_PI / 2.0);
        LineConnection c;
        c.family = LineConnection::kConnectEasements;
        c.first = a;
        c.second = b;
        c.secondPick = WZVector3(10, k.bottomOfB ? -k.radiusB : k.radiusB, 0);
        auto* line = new WZLine(doc.get());
        line->mStart = line->mEnd = WZVector3(0, 2, 0);
        ASSERT_EQ(line->ConnectDrag(c, c.secondPick), 0);
        line->ConnectRelease(c);
        ASSERT_FALSE(line->IsDegenerate());

        std::vector<WZCircle*> arcs;
        std::vector<WZSpiral*> spirals;
        for (WZObject* o : Objects()) {
            if (o->GetKind() == qvx::kKindCircle)
                arcs.push_back(static_cast<WZCircle*>(o));
            else if (o->GetKind() == qvx::kKindSpiral)
                spirals.push_back(static_cast<WZSpiral*>(o));
        }
        ASSERT_EQ(arcs.size(), 2u);
        ASSERT_EQ(spirals.size(), 2u);
        EXPECT_TRUE(doc->ContainsObject(line));
        EXPECT_EQ(Objects().size(), 5u);
        for (WZCircle* copy : arcs) {
            EXPECT_NE(copy, a);
            EXPECT_NE(copy, b);
            const bool isA = copy->GetRadius() == 2.0 && copy->GetCentre().x == 0.0;
            // Only the eased end moved: the far end keeps the picked arc's place and height.
            const WZVector3 farEnd = isA ? WZVector3(-2, 0, 1) : WZVector3(10 + k.radiusB, 0, 2);
            EXPECT_LT(WZVector3::DistanceSq(copy->NearestVertex(farEnd), farEnd), 1e-18);
            WZSpiral* spiral = spirals[0];
            if (WZVector3::PlanDistanceSq(copy->NearestVertex(spiral->GetEndPoint()), spiral->GetEndPoint()) > 1e-12)
                spiral = spirals[1];
            SCOPED_TRACE(isA ? "first arc" : "second arc");
            EXPECT_NEAR(spiral->GetRadius(), copy->GetRadius(), 1e-12);
            ExpectSmoothJoin(*spiral, *copy, spiral->GetEndPoint());
            ExpectSmoothJoin(*spiral, *line, spiral->GetStartPoint());
            EXPECT_NE(spiral->GetNumber(), 0);
        }
        // Both easements share one clothoid: length times end radius is the same for both.
        EXPECT_NEAR(spirals[0]->GetLength() * spirals[0]->GetRadius(),
                    spirals[1]->GetLength() * spirals[1]->GetRadius(), 1e-6);
        EXPECT_GT(spirals[0]->GetLength(), 0.5);

        ASSERT_EQ(doc->UndoAction(), 0);
        EXPECT_EQ(Objects(), (std::vector<WZObject*>{a, b}));
    }
}

// Notes the objects the views were told of (their kinds: refused pieces are freed afterwards).
class ViewsDoc : public CDocInfo {
public:
    void UpdateAllViews(int hint, WZObject* object) override
    {
        told.push_back(object);
        toldKinds.push_back(object->GetKind());
    }
    std::vector<WZObject*> told;
    std::vector<int> toldKinds;
};

struct PlanWindow : IDocWindows {
    bool IsOpen(DocWindow window) override { return window == DocWindow::PlanView; }
    void Send(DocWindow window, UINT message, WPARAM, LPARAM) override { sent.push_back(message); }
    void Post(DocWindow, UINT, WPARAM, LPARAM) override {}
    std::vector<UINT> sent;
};

TEST_F(LineEasementConnectTest, ArcsTooCloseForTwoEasementsAreRefused)
{
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "quiet" : "shown");
        boxes.clear();
        auto views = std::make_unique<ViewsDoc>();
        auto* layer = new WZLayer(views.get());
        views->AddLayer(nullptr, layer, true);
        views->SetCurrentLayer(layer);
        qvx::test::RecordingProgramServices services;
        PlanWindow plan;
        services.windows = &plan;
        views->SetServices(&services);
        doc = std::move(views);
        // Equal arcs with centres one radius apart: each easement would start beyond the other's.
        WZCircle* a = Arc(2.0, {0, 0, 0}, M_PI / 2.0, M_PI);
        WZCircle* b = Arc(2.0, {2, 0, 0}, 0.0, M_PI / 2.0);
        LineConnection c;
        c.family = LineConnection::kConnectEasements;
        c.first = a;
        c.second = b;
        c.secondPick = WZVector3(2, 2, 0);
        c.quiet = quiet;
        auto* line = new WZLine(doc.get());
        line->mStart = line->mEnd = WZVector3(0, 2, 0);
        ASSERT_EQ(line->ConnectDrag(c, c.secondPick), 0);
        const WZLine drawn(*line);
        auto& told = static_cast<ViewsDoc&>(*doc);
        told.told.clear();
        told.toldKinds.clear();
        line->ConnectRelease(c);
        EXPECT_TRUE(line->IsDegenerate()) << "the tool drops the straight";
        EXPECT_EQ(Objects(), (std::vector<WZObject*>{a, b}));
        EXPECT_TRUE(doc->IsUndoAtBottom());
        EXPECT_EQ(WZVector3::DistanceSq(line->mStart, drawn.mStart), 0.0);
        EXPECT_EQ(WZVector3::DistanceSq(line->mEnd, drawn.mEnd), 0.0);
        // The solver redraws the straight at each step; the refusal redraws both spirals (freed
        // since) and both picked arcs, and repaints the plan.
        const auto toldOf = [&](const WZObject* o) { return std::count(told.told.begin(), told.told.end(), o); };
        const long spirals = std::count(told.toldKinds.begin(), told.toldKinds.end(), qvx::kKindSpiral);
        if (quiet) {
            EXPECT_EQ(spirals, 0);
            EXPECT_EQ(toldOf(a) + toldOf(b), 0);
            EXPECT_TRUE(plan.sent.empty());
            EXPECT_TRUE(boxes.empty());
        } else {
            EXPECT_EQ(spirals, 2);
            EXPECT_EQ(toldOf(a), 1);
            EXPECT_EQ(toldOf(b), 1);
            EXPECT_GE(toldOf(line), 1);
            EXPECT_EQ(plan.sent, (std::vector<UINT>{WM_PAINT}));
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], "The connection cannot be made because an endpoint would fall beyond existing track.");
        }
        delete line;
        doc->SetServices(nullptr);
    }
}

TEST_F(LineEasementConnectTest, ACopiedArcSweepingTooFarIsRetried180TimesAndThenStands)
{
    for (const bool secondIsCopy : {false, true}) {
        SCOPED_TRACE(secondIsCopy ? "second arc copied" : "first arc copied");
        doc = NewDoc();
        // The copied arc, taken from a composite and not in the document, sweeps round nearly a whole turn.
        WZCircle copied(doc.get());
        copied.mArcRadius = 2.0;
        copied.mArcCenter = secondIsCopy ? WZVector3(10, 0, 0) : WZVector3(0, 0, 0);
        // Its end at the top (second arc) or its start there (first arc) meets the easement.
        copied.mStartAngle = secondIsCopy ? M_PI / 2.0 - 1.9 * M_PI : M_PI / 2.0;
        copied.mEndAngle = copied.mStartAngle + 1.9 * M_PI;
        copied.RefreshPlanBounds();
        WZCircle* other = secondIsCopy ? Arc(2.0, {0, 0, 0}, M_PI / 2.0, M_PI) : Arc(2.0, {10, 0, 0}, 0.0, M_PI / 2.0);
        LineConnection c;
        c.family = LineConnection::kConnectEasements;
        c.first = secondIsCopy ? other : &copied;
        c.second = secondIsCopy ? &copied : other;
        c.firstIsCopy = !secondIsCopy;
        c.secondIsCopy = secondIsCopy;
        c.secondPick = WZVector3(10, 2, 0);
        auto* line = new WZLine(doc.get());
        line->mStart = line->mEnd = WZVector3(0, 2, 0);
        ASSERT_EQ(line->ConnectDrag(c, c.secondPick), 0);
        int retries = -1;
        ASSERT_EQ(line->ConnectWithEasement(c, &retries), 0);
        EXPECT_EQ(retries, 180);
        // The copied arc's new copy joins the document as a new object; the other replaces its arc.
        EXPECT_FALSE(doc->ContainsObject(other));
        int copies = 0;
        for (WZObject* o : Objects()) {
            if (o->GetKind() == qvx::kKindCircle) {
                ++copies;
                EXPECT_NE(o->GetNumber(), 0);
            }
        }
        EXPECT_EQ(copies, 2);
        delete line;
    }
}

TEST_F(LineEasementConnectTest, SolverSettlesOrStopsAtItsStepCap)
{
    struct Case {
        const char* name;
        double radiusB;
        WZVector3 centreB;
        bool settles;
    };
    for (const Case& k : {Case{"apart", 3.0, {10, 0, 0}, true}, Case{"S-bend", 3.0, {10, -6, 0}, true},
                          // No common tangent to home in on: one circle inside the other.
                          Case{"nested", 3.0, {1, 0, 0}, false}, Case{"concentric", 2.0, {0, 0, 0}, false}}) {
        SCOPED_TRACE(k.name);
        WZCircle a(doc.get()), b(doc.get());
        a.mArcRadius = 2.0;
        b.mArcRadius = k.radiusB;
        b.mArcCenter = k.centreB;
        WZLine line(k.centreB + WZVector3(0, k.radiusB, 0), WZVector3(0, 2, 0), doc.get());
        double shift = 0.01;
        TwoArcEasementSolver solver(a, b, 1.0, 1.0);
        const int steps = solver.Solve(line, shift);
        EXPECT_TRUE(std::isfinite(line.mStart.x + line.mStart.y + line.mEnd.x + line.mEnd.y));
        EXPECT_DOUBLE_EQ(shift, b.GetEasementShift(solver.LengthB())) << "the last step's shift is remembered";
        if (k.settles) {
            EXPECT_LT(steps, TwoArcEasementSolver::kMaxSteps);
            EXPECT_LE(solver.LastChange(), TwoArcEasementSolver::kSettled);
            WZVector3 foot;
            line.NearestPointOnObject(foot, k.centreB);
            EXPECT_NEAR(std::sqrt(WZVector3::PlanDistanceSq(foot, k.centreB)), k.radiusB + shift, 1e-6);
        } else {
            EXPECT_EQ(steps, TwoArcEasementSolver::kMaxSteps);
            EXPECT_GT(solver.LastChange(), TwoArcEasementSolver::kSettled);
        }
    }
}

TEST_F(LineEasementConnectTest, AMuchWiderSecondArcKeepsAnEasementOfOneMillimetre)
{
    // The common clothoid would give the wide arc an easement far shorter than a millimetre.
    WZCircle a(doc.get()), b(doc.get());
    a.mArcRadius = 1.0;
    b.mArcRadius = 20000.0;
    b.mArcCenter = WZVector3(10, -19998, 0);
    WZLine line(WZVector3(10, 2, 0), WZVector3(0, 1, 0), doc.get());
    double shift = 0.01;
    TwoArcEasementSolver solver(a, b, 1.0, 1.0);
    solver.Solve(line, shift);
    EXPECT_GT(solver.LengthA(), 0.01);
    EXPECT_NEAR(solver.LengthB(), 0.001, 1e-12);
}

} // namespace
