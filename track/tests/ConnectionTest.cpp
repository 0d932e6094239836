// Connections driven as the connection tool does: two straights or a straight and a point picked,
// then the new arc's press, drag and release.

#include "document/tests/DocFixture.h"
#include "objects/tests/RecordingProgramServices.h"
#include "objects/WZPoint.h"
#include "track/circle/CircleConnection.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"
#include "track/spiral/WZSpiral.h"
#include "track/spline/WZSpline.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

// Stands in for the program's message box: the help id is kept, the text and type are ignored, and
// the answer is OK, so a refused connection runs on without waiting for a user. Tests compare the
// recorded ids with the track error codes.
struct ConnectServices : qvx::test::RecordingProgramServices {
    int MessageBox(const CString& text, UINT type, UINT helpId) override
    {
        shown.push_back(helpId);
        return IDOK;
    }
    std::vector<UINT> shown;
};

// Takes a snapshot of the document's list in list order, as plain pointers that own nothing.
// Comparing two snapshots checks identity and order, so a straight swapped for an equal copy
// counts as a change. GetNext moves pos on, which is why the loop header has no step of its own.
std::vector<WZObject*> Objects(CDocInfo& doc)
{
    std::vector<WZObject*> objects;
    for (POSITION pos = doc.mObjects.GetHeadPosition(); pos != nullptr;)
        objects.push_back(static_cast<WZObject*>(doc.mObjects.GetNext(pos)));
    return objects;
}

// Each test builds its straights, runs Connect, then looks at three places: the arc held here, the
// document's object list, and the message ids recorded by the services.
class ConnectionTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        doc = NewDoc();
        doc->SetServices(&services);
        services.drawMethod = qvx::track::kConnectMethod;
        // Connect multiplies world coordinates by the same 100 to get device points, so the two
        // figures have to change together.
        view.mZoom = 100.0;
    }
    void TearDown() override
    {
        // Static drag state outlives a test, so it is released while the document is still there.
        // The arc was built with a pointer to the document and therefore also goes before it.
        WZCircle::FreeDragScratchObjects();
        // The picks are plain pointers in shared creation state. They are cleared so that the next
        // test does not start with pointers into this test's document.
        TheCircleCreation().firstPicked = TheCircleCreation().secondPicked = nullptr;
        arc.reset();
        doc.reset();
        DocTest::TearDown();
    }
    // Makes a straight the way the connection expects to find one: numbered, with plan bounds
    // computed, and listed in the document. A successful connection may replace it, so afterwards
    // tests only compare the returned pointer and do not read through it.
    WZLine* Straight(WZVector3 a, WZVector3 b)
    {
        auto* line = new WZLine(a, b, doc.get());
        doc->AssignObjectNumber(line, FALSE, nullptr);
        line->RefreshPlanBounds();
        doc->AddObject(line, FALSE, FALSE);
        return line;
    }
    // Picks first and second, presses at the press point and releases at the mouse (world points).
    int Connect(int family, WZObject* first, WZObject* second, WZVector3 press, WZVector3 mouse, UINT dragFlags = 0)
    {
        // The family has to be set before the press, because the arc's handlers receive no family
        // argument and can only learn it from the services.
        services.entryMethod = family;
        CircleCreation& c = TheCircleCreation();
        c.firstPicked = first;
        c.secondPicked = second;
        // The fixture owns the new arc and it does not appear in the document's list, so the
        // object counts in the tests leave it out. Assigning here also destroys the arc of an
        // earlier call.
        arc = std::make_unique<WZCircle>(doc.get());
        // Rounds to whole device units, so world points are kept to 0.01 and their height is
        // dropped: {3, 0.2, 0} becomes (300, 20).
        const auto device = [](const WZVector3& p) { return POINT{static_cast<LONG>(std::lround(p.x * 100)), static_cast<LONG>(std::lround(p.y * 100))}; };
        arc->OnPlanButton(view, 0, nullptr, 0, device(press).x, device(press).y);
        // Only the drag carries the key flags; press and release get 0. The release repeats the
        // drag's position, so the result belongs to one mouse point.
        arc->OnPlanDrag(view, 0, nullptr, dragFlags, device(mouse).x, device(mouse).y);
        arc->OnPlanRelease(view, 0, nullptr, 0, device(mouse).x, device(mouse).y);
        // Returns 0 when a usable arc remains and 1 when it is degenerate. A 1 is not always a
        // failure, since some connections end without an arc by design.
        return arc->IsDegenerate() ? 1 : 0;
    }
    ConnectServices services;
    std::unique_ptr<CDocInfo> doc;
    std::unique_ptr<WZCircle> arc;
    CDrawContext view;
};

TEST_F(ConnectionTest, DirectArcReplacesBothStraightsByTrimmedCopies)
{
    WZLine* first = Straight({0, 0, 0}, {4, 0, 0});
    WZLine* second = Straight({5, 1, 0}, {5, 6, 0});
    // The straights' lines meet at right angles in (5, 0). The mouse at x = 3 puts the tangent
    // point 2 before that corner, so the radius is 2, the centre (3, 2), and the other tangent
    // point (5, 2).
    ASSERT_EQ(Connect(qvx::track::kConnectDirect, first, second, {3, 0.5, 0}, {3, 0.2, 0}), 0);
    WZVector3 centre;
    arc->GetMidPoint(centre);
    EXPECT_NEAR(centre.x, 3.0, 1e-9);
    EXPECT_NEAR(centre.y, 2.0, 1e-9);
    EXPECT_NEAR(arc->GetRadius(), 2.0, 1e-9);
    const std::vector<WZObject*> objects = Objects(*doc);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(std::count(objects.begin(), objects.end(), first), 0) << "the picked straights are replaced";
    bool shortened = false;
    // The first straight is cut from 4 to 3 at the tangent point (3, 0). The second runs from y =
    // 2 to 6 and is 4 long, so it cannot satisfy this check by accident.
    for (WZObject* o : objects)
        shortened = shortened || std::fabs(o->Length2D() - 3.0) < 1e-9;
    EXPECT_TRUE(shortened);
    EXPECT_TRUE(services.shown.empty());
}

TEST_F(ConnectionTest, LadderKeepsItsStemAndTheMouseRadius)
{
    WZLine* first = Straight({0, 0, 0}, {4, 0, 0});
    WZLine* second = Straight({5, 1, 0}, {5, 6, 0});
    // Same straights and mouse as the direct connection, hence the same circle. What differs is
    // the document: the first straight, its copy and the second's copy make three objects.
    ASSERT_EQ(Connect(qvx::track::kConnectLadder, first, second, {3, 0.5, 0}, {3, 0.2, 0}), 0);
    WZVector3 centre;
    arc->GetMidPoint(centre);
    EXPECT_NEAR(arc->GetRadius(), 2.0, 1e-9);
    EXPECT_NEAR(centre.x, 3.0, 1e-9);
    EXPECT_NEAR(centre.y, 2.0, 1e-9);
    const std::vector<WZObject*> objects = Objects(*doc);
    ASSERT_EQ(objects.size(), 3u) << "the stem stays beside its copy; the second straight is replaced";
    EXPECT_EQ(std::count(objects.begin(), objects.end(), first), 1);
    EXPECT_EQ(std::count(objects.begin(), objects.end(), second), 0);
}

TEST_F(ConnectionTest, FixedRadiusSitsOnTheBisector)
{
    doc->mMinimumRadius = 0.75;
    WZLine* first = Straight({0, 0, 0}, {4, 0, 0});
    WZLine* second = Straight({5, 1, 0}, {5, 6, 0});
    // The mouse position that gives radius 2 in the direct family has no say here: the radius
    // comes from the document's minimum.
    ASSERT_EQ(Connect(qvx::track::kConnectFixed, first, second, {3, 0.5, 0}, {3, 0.2, 0}), 0);
    WZVector3 centre;
    arc->GetMidPoint(centre);
    // In a right-angled corner the centre lies radius times the square root of 2 from the corner
    // (5, 0): 0.75 * 1.414214 = 1.060660.
    EXPECT_NEAR(WZVector3::Distance(centre, WZVector3(5, 0, 0)), 1.060660, 1e-6);
    EXPECT_NEAR(arc->GetRadius(), 0.75, 1e-12);
}

TEST_F(ConnectionTest, ParallelStraightsWithEasementsFillTheGap)
{
    doc->mCurveAngle = 50.0;
    WZLine* first = Straight({0, 0, 0}, {10, 0, 0});
    WZLine* second = Straight({10, 4, 0}, {0, 4, 0});
    // The tool keeps each pick as the straight's third point: here both near x = 10.
    first->SetMidPoint({9.5, 0, 0});
    second->SetMidPoint({9.5, 4, 0});
    Connect(qvx::track::kConnectEasements, first, second, {10.5, 1, 0}, {9, 0.2, 0});
    // The straights are 4 apart, so each half of the turn must cover 2 across. The easement moves
    // the arc inward by its shift, so radius and shift together make up that 2, with the shift
    // taken for a quarter turn's length.
    EXPECT_NEAR(arc->GetRadius() + arc->GetEasementShift(0.5 * (M_PI) * arc->GetRadius()), 2.0, 1e-6);
}

// Two straights side by side heading the same way, joined at their right ends: straight, spiral, arc,
// spiral, straight, each piece starting where the one before ends.
TEST_F(ConnectionTest, UTurnRunsThroughTheArcBetweenTheSpirals)
{
    WZLine* first = Straight({0, 0, 0}, {10, 0, 0});
    WZLine* second = Straight({0, 4, 0}, {10, 4, 0});
    Connect(qvx::track::kConnectEasements, first, second, {9.5, 0, 0}, {9.5, 4, 0});
    ASSERT_FALSE(arc->IsDegenerate());
    EXPECT_TRUE(services.shown.empty());
    std::vector<WZObject*> lines;
    std::vector<WZObject*> spirals;
    for (WZObject* o : Objects(*doc))
        (o->GetKind() == qvx::kKindSpiral ? spirals : lines).push_back(o);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(spirals.size(), 2u);
    // The order in the document's list is not relied on. Lines and spirals are sorted so that
    // index 0 is the piece on the y = 0 side, with y = 2 as the dividing line.
    if (lines[0]->NearestVertex({10, 0, 0}).y > 2.0)
        std::swap(lines[0], lines[1]);
    if (spirals[0]->GetStartPoint().y > 2.0)
        std::swap(spirals[0], spirals[1]);
    const std::vector<WZObject*> chain{lines[0], spirals[0], arc.get(), spirals[1], lines[1]};
    // Takes the smallest of the four end-to-end distances in plan, so the check does not depend on
    // which way a piece was drawn.
    const auto gap = [](const WZObject& a, const WZObject& b) {
        double best = 1e300;
        for (const WZVector3& p : {a.GetStartPoint(), a.GetEndPoint()})
            for (const WZVector3& q : {b.GetStartPoint(), b.GetEndPoint()})
                best = std::min(best, std::sqrt(WZVector3::PlanDistanceSq(p, q)));
        return best;
    };
    for (size_t i = 1; i < chain.size(); ++i)
        EXPECT_LT(gap(*chain[i - 1], *chain[i]), 1e-6) << "between piece " << i - 1 << " and " << i;
    // The whole turn is half a circle and the spirals take a share of it, so the arc's own sweep
    // must stay below pi without vanishing.
    EXPECT_GT(arc->GetSweepAngle(), 0.1);
    EXPECT_LT(arc->GetSweepAngle(), M_PI);
    WZVector3 centre;
    arc->GetMidPoint(centre);
    // Halfway between the straights at y = 0 and y = 4.
    EXPECT_NEAR(centre.y, 2.0, 1e-6);
}

// A turnout whose straight leg ends at the origin, heading east.
struct TurnoutStandIn : WZObject {
    explicit TurnoutStandIn(IDocumentModel* d) : WZObject(d), leg(WZVector3(-1, 0, 0), WZVector3(0, 0, 0), d)
    {
        mKind = qvx::kKindTurnout;
        leg.RefreshPlanBounds();
    }
    // Answers with the inner leg wherever the point lies, so a caller gets a real straight to
    // continue. The leg is a member, so this pointer lasts only as long as the turnout, and the
    // end argument is left untouched.
    WZObject* HitTest(const WZVector3& p, WZVector3* end, BOOL insideCheck) override { return &leg; }
    // Gives the leg's end, the origin, for whatever point is asked, so the continuation can only
    // start there.
    WZVector3 NearestVertex(const WZVector3& p) const override { return leg.mEnd; }
    void NearestPointOnObject(WZVector3& out, const WZVector3& p) const override { leg.NearestPointOnObject(out, p); }
    // Matches the leg, which runs from x = -1 to 0.
    double Length3D() const override { return 1.0; }
    WZLine leg;
};

TEST_F(ConnectionTest, TurnoutIsContinuedByACopyOfItsStraightLeg)
{
    auto* turnout = new TurnoutStandIn(doc.get());
    doc->AssignObjectNumber(turnout, FALSE, nullptr);
    doc->AddObject(turnout, FALSE, FALSE);
    WZLine* second = Straight({5, 1, 0}, {5, 6, 0});
    // The leg's line continued east meets the second straight's line in (5, 0), so the figures are
    // those of the direct connection: radius 2, leaving at (3, 0).
    ASSERT_EQ(Connect(qvx::track::kConnectDirect, turnout, second, {3, 0.5, 0}, {3, 0.2, 0}), 0);
    EXPECT_NEAR(arc->GetRadius(), 2.0, 1e-9);
    const std::vector<WZObject*> objects = Objects(*doc);
    // The turnout, the new straight that continues it, and the second straight's trimmed copy.
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0], turnout) << "the turnout stays";
    EXPECT_EQ(std::count(objects.begin(), objects.end(), second), 0);
    // The new straight is expected right behind the turnout in the list. A piece of another type
    // gives null here and stops the test before it is read.
    const auto* continued = dynamic_cast<const WZLine*>(objects[1]);
    ASSERT_NE(continued, nullptr);
    EXPECT_NEAR(continued->NearestVertex(WZVector3(-1, 0, 0)).x, 0.0, 1e-9) << "from the turnout's end";
    EXPECT_NEAR(continued->Length2D(), 3.0, 1e-9) << "to the arc";
    EXPECT_NE(continued->GetNumber(), 0);
    // A finished connection must let go of its pick in the shared creation state.
    EXPECT_EQ(TheCircleCreation().firstPicked, nullptr);
    EXPECT_TRUE(services.shown.empty());
}

TEST_F(ConnectionTest, ShiftLeavesTheArcOutAndTheSpiralsMeet)
{
    WZLine* first = Straight({0, 0, 0}, {10, 0, 0});
    WZLine* second = Straight({12, 2, 0}, {12, 12, 0});
    // The Windows mouse-message flag for a held Shift key, handed to the drag only.
    constexpr UINT kShift = 0x0004;
    Connect(qvx::track::kConnectEasements, first, second, {9, 1, 0}, {9, 0.2, 0}, kShift);
    EXPECT_TRUE(arc->IsDegenerate()) << "the tool drops the arc";
    std::vector<WZSpiral*> spirals;
    for (WZObject* o : Objects(*doc)) {
        if (o->GetKind() == qvx::kKindSpiral)
            spirals.push_back(static_cast<WZSpiral*>(o));
    }
    ASSERT_EQ(spirals.size(), 2u);
    // The lines meet at right angles in (12, 0) and the two sides mirror each other, so equal
    // lengths are expected. Each spiral begins at its own straight, which is why the two end
    // points are the ones that must meet.
    EXPECT_NEAR(spirals[0]->GetLength(), spirals[1]->GetLength(), 1e-6);
    EXPECT_LT(std::sqrt(WZVector3::PlanDistanceSq(spirals[0]->GetEndPoint(), spirals[1]->GetEndPoint())), 1e-3);
    EXPECT_TRUE(services.shown.empty());
}

TEST_F(ConnectionTest, ArcFromAStraightPassesThroughThePoint)
{
    WZLine* straight = Straight({0, 0, 0}, {10, 0, 0});
    straight->SetMidPoint(WZVector3(10, 0, 0));
    // Lives on the stack and is never added to the document, so the document must not take it
    // over. Start and end are both set because a point is a single place.
    WZPoint point(doc.get());
    point.mStart = point.mEnd = WZVector3(3, 2, 0);
    ASSERT_EQ(Connect(qvx::track::kConnectDirect, straight, &point, {1, 0.1, 0}, {1, 0.1, 0}), 0);
    WZVector3 centre;
    arc->GetMidPoint(centre);
    // Distance to the point equal to the radius puts the point on the circle; the next check does
    // the same for the line y = 0. A centre of (1, 2) with radius 2, for example, meets both.
    EXPECT_NEAR(WZVector3::Distance(centre, WZVector3(3, 2, 0)), arc->GetRadius(), 1e-6);
    EXPECT_NEAR(std::fabs(centre.y), arc->GetRadius(), 1e-6) << "tangent to the straight";
}

TEST_F(ConnectionTest, RefusedConnectionLeavesTheDocument)
{
    WZLine* first = Straight({0, 0, 0}, {4, 0, 0});
    WZLine* second = Straight({5, 1, 0}, {5, 2, 0});
    const std::vector<WZObject*> before = Objects(*doc);
    const WZVector3 firstEnd = first->mEnd;
    // Leaving the first straight at x = 0 is 5 before the corner (5, 0), so the arc would join the
    // second at y = 5. That straight ends at y = 2, and the connection is refused.
    Connect(qvx::track::kConnectDirect, first, second, {0.5, 0.5, 0}, {0.0, 0.1, 0});
    EXPECT_TRUE(arc->IsDegenerate()) << "the tool drops the arc";
    EXPECT_EQ(Objects(*doc), before);
    // The list comparison sees replaced objects but not one trimmed in place, so the end
    // coordinate is checked as well.
    EXPECT_EQ(first->mEnd.x, firstEnd.x);
    ASSERT_EQ(services.shown.size(), 1u);
    EXPECT_EQ(services.shown[0], static_cast<UINT>(qvx::track::kErrReversesObject));
}

// Two straights side by side running the same way, joined where they face each other: an S of
// straight, spiral, arc, spiral, spiral, arc, spiral, straight, end to end and turning back to the
// straights' direction, with its middle halfway between the picked ends.
TEST_F(ConnectionTest, OffsetStraightsRunningTheSameWayTakeAReverseCurve)
{
    WZLine* first = Straight({0, 0, 0}, {10, 0, 0});
    // Lies 0.5 higher than the first straight, so the height check at the joints below has a real
    // difference to carry through the curve.
    WZLine* second = Straight({15, -3, 0.5}, {25, -3, 0.5});
    first->SetMidPoint({9.5, 0, 0});
    second->SetMidPoint({15.5, -3, 0.5});
    ASSERT_EQ(Connect(qvx::track::kConnectEasements, first, second, {15.5, -3, 0}, {17, -3, 0}), 0);
    EXPECT_TRUE(services.shown.empty());
    std::vector<WZObject*> pieces = Objects(*doc);
    // The S has two arcs: one is already in the document's list, the other is the fixture's own
    // and has to be added to make the eight pieces complete.
    pieces.push_back(arc.get());
    std::map<int, int> kinds;
    for (WZObject* o : pieces)
        ++kinds[o->GetKind()];
    EXPECT_EQ(kinds, (std::map<int, int>{{qvx::kKindLine, 2}, {qvx::kKindCircle, 2}, {qvx::kKindSpiral, 4}}));
    EXPECT_EQ(std::count(pieces.begin(), pieces.end(), first), 0) << "the picked straights are replaced";
    // Every end meets exactly one other piece's end, in plan and height, but the straights' far ends;
    // the directions agree across each joint.
    int loose = 0;
    for (WZObject* a : pieces) {
        for (const WZVector3& p : {a->GetStartPoint(), a->GetEndPoint()}) {
            int met = 0;
            for (WZObject* b : pieces) {
                for (const WZVector3& q : {b->GetStartPoint(), b->GetEndPoint()}) {
                    // The limit is on the squared distance, so ends count as meeting within 1e-6.
                    if (b == a || WZVector3::PlanDistanceSq(p, q) > 1e-12)
                        continue;
                    ++met;
                    EXPECT_NEAR(p.z, q.z, 1e-6) << "height at " << p.x << ", " << p.y;
                    // The angles of two smoothly joined pieces differ by pi at the joint, since
                    // each is taken from its own piece's end. The remainder folds full turns away,
                    // so a difference of -pi gives -2 pi and then 0, as pi does.
                    const double turn = std::remainder(a->AngleAtPoint(p) - b->AngleAtPoint(q) - M_PI, 2.0 * M_PI);
                    EXPECT_NEAR(turn, 0.0, 1e-6) << "kink at " << p.x << ", " << p.y;
                }
            }
            EXPECT_LE(met, 1) << "at " << p.x << ", " << p.y;
            loose += met == 0;
        }
    }
    // The far ends of the straights at x = 0 and x = 25. A higher count would mean a gap somewhere
    // in the chain.
    EXPECT_EQ(loose, 2);
    // The pointer 1.5 past the middle's 12.5 on the second straight: the curve leaves at 8 and 17.
    for (WZObject* o : pieces) {
        if (o->GetKind() != qvx::kKindLine)
            continue;
        // The vertex nearest the middle is where the straight passes into the curve. The two lie
        // evenly about 12.5: 12.5 + 4.5 = 17 on the second straight, 12.5 - 4.5 = 8 on the first.
        const WZVector3 inner = o->NearestVertex({12.5, -1.5, 0});
        EXPECT_NEAR(inner.x, inner.y < -1.0 ? 17.0 : 8.0, 1e-6);
    }
}

TEST_F(ConnectionTest, ReverseCurvePastAStraightsFarEndIsRefused)
{
    // Only 2 long, beginning at x = 8. The mouse at 20 is 7.5 past the middle at 12.5, and the
    // mirrored point 12.5 - 7.5 = 5 is no longer on this straight.
    WZLine* first = Straight({8, 0, 0}, {10, 0, 0});
    WZLine* second = Straight({15, -3, 0}, {25, -3, 0});
    first->SetMidPoint({9.5, 0, 0});
    second->SetMidPoint({15.5, -3, 0});
    const std::vector<WZObject*> before = Objects(*doc);
    // Leaving the second straight at 20 would leave the first at 5, behind its far end.
    Connect(qvx::track::kConnectEasements, first, second, {15.5, -3, 0}, {20, -3, 0});
    EXPECT_TRUE(arc->IsDegenerate()) << "the tool drops the arc";
    EXPECT_EQ(Objects(*doc), before);
    EXPECT_EQ(first->mStart.x, 8.0);
    ASSERT_EQ(services.shown.size(), 1u);
    EXPECT_EQ(services.shown[0], static_cast<UINT>(qvx::track::kErrReversesObject));
}
} // namespace

// The quintic families end with splines where the spirals were; the single quintic makes one spline
// of the whole connection once the straights' arms meet at 135 degrees or more.
TEST_F(ConnectionTest, QuinticFamiliesReplaceTheSpiralsBySplines)
{
    // The first straight is the same in each case; only the second changes and with it the angle
    // at the corner (12, 0). The last two fields say how many splines must appear and whether the
    // arc survives.
    struct Case {
        const char* name;
        int family;
        WZVector3 secondFrom;
        WZVector3 secondTo;
        size_t splines;
        bool arcStays;
    };
    // Both points lie on a ray from the corner (12, 0) at 30 degrees, 2 and 10 out. The first
    // straight's arm points back at 180 degrees, so the arms are 150 degrees apart, over the 135
    // limit.
    const WZVector3 away(12 + 2 * std::cos(M_PI / 6), 2 * std::sin(M_PI / 6), 0);
    const WZVector3 far(12 + 10 * std::cos(M_PI / 6), 10 * std::sin(M_PI / 6), 0);
    const Case cases[] = {
        {"quintic at 90 degrees", qvx::track::kConnectQuintic, {12, 2, 0}, {12, 12, 0}, 2, true},
        {"single at 90 degrees", qvx::track::kConnectQuinticSingle, {12, 2, 0}, {12, 12, 0}, 2, true},
        {"single at 150 degrees", qvx::track::kConnectQuinticSingle, away, far, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh document so that its counts start from nothing, and a new
        // document needs the services attached again.
        doc = NewDoc();
        doc->SetServices(&services);
        WZLine* first = Straight({0, 0, 0}, {10, 0, 0});
        WZLine* second = Straight(c.secondFrom, c.secondTo);
        Connect(c.family, first, second, {9, 1, 0}, {9, 0.2, 0});
        EXPECT_EQ(!arc->IsDegenerate(), c.arcStays);
        std::vector<WZObject*> splines;
        std::vector<WZObject*> straights;
        for (WZObject* o : Objects(*doc)) {
            EXPECT_NE(o->GetKind(), qvx::kKindSpiral) << "no spiral is left";
            if (o->GetKind() == qvx::kKindSpline)
                splines.push_back(o);
            if (o->GetKind() == qvx::kKindLine)
                straights.push_back(o);
        }
        ASSERT_EQ(splines.size(), c.splines);
        ASSERT_EQ(straights.size(), 2u);
        // Every spline starts where a straight's copy ends and ends on the arc or the other straight.
        for (WZObject* spline : splines) {
            const auto meets = [&](const WZVector3& p, const WZObject& o) {
                return std::min(WZVector3::PlanDistanceSq(p, o.GetStartPoint()), WZVector3::PlanDistanceSq(p, o.GetEndPoint())) < 1e-12;
            };
            EXPECT_TRUE(meets(spline->GetStartPoint(), *straights[0]) || meets(spline->GetStartPoint(), *straights[1]));
            // With the arc kept, a spline's far end is looked for on the arc; without it, the
            // single spline must reach from one straight to the other.
            const WZObject& other = c.arcStays ? static_cast<const WZObject&>(*arc) : *straights[1];
            EXPECT_TRUE(meets(spline->GetEndPoint(), other) || meets(spline->GetEndPoint(), *straights[0]));
            EXPECT_GT(spline->Length2D(), 0.1);
            const auto* joined = static_cast<const WZSpline*>(spline);
            // Touching ends are not enough: the spline must also know a neighbour at both ends,
            // and below a straight must carry the spline's number in one of its two links.
            EXPECT_NE(joined->GetNeighbour(0), nullptr);
            EXPECT_NE(joined->GetNeighbour(1), nullptr);
            bool linked = false;
            for (const WZObject* straight : straights)
                linked = linked || straight->GetLink(0) == spline->GetNumber() || straight->GetLink(1) == spline->GetNumber();
            EXPECT_TRUE(linked) << "a straight is joined to the spline by its number";
        }
        // Arc and scratch objects go before the next pass replaces the document they were made
        // with.
        arc.reset();
        WZCircle::FreeDragScratchObjects();
    }
}

// A layer that enforces its minimum radius tells the user of a tighter connection, which stays.
TEST_F(ConnectionTest, AnEnforcedMinimumRadiusIsToldAndTheArcStays)
{
    for (const bool enforced : {true, false}) {
        SCOPED_TRACE(enforced);
        doc = NewDoc();
        doc->SetServices(&services);
        // The services are shared by both passes, so the message from the enforced pass would
        // otherwise be counted in the second.
        services.shown.clear();
        // The connection below gives radius 2, well under this 5, in both passes. Only the flag
        // changes, so it alone decides whether the message appears, and the arc is kept either
        // way.
        doc->mCurrentLayer->mMinRadius = 5.0;
        doc->mCurrentLayer->mFlagBit31 = enforced ? 1 : 0;
        WZLine* first = Straight({0, 0, 0}, {4, 0, 0});
        WZLine* second = Straight({5, 1, 0}, {5, 6, 0});
        ASSERT_EQ(Connect(qvx::track::kConnectDirect, first, second, {3, 0.5, 0}, {3, 0.2, 0}), 0);
        EXPECT_NEAR(arc->GetRadius(), 2.0, 1e-9);
        EXPECT_EQ(services.shown, enforced ? std::vector<UINT>{qvx::track::kErrBelowMinimumRadius} : std::vector<UINT>{});
        arc.reset();
    }
}
