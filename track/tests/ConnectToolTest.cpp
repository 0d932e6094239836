// The connection tool driven as the plan view drives it: device-pixel presses, moves and releases
// on a headless view, with beeps, boxes and status texts recorded by the program services.

#include "document/tests/DocFixture.h"
#include "document/tests/QvxTestFolder.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/tests/ToolFakes.h"
#include "objects/tools/WZPrototypeObject.h"
#include "preferences/CWZPreferences.h"
#include "track/TrackChain.h"
#include "track/circle/WZCircle.h"
#include "track/connect/PathSearch.h"
#include "track/connect/WZConnectTool.h"
#include "track/curve/WZCurve.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZPolygon.h"
#include "track/spiral/WZSpiral.h"
#include "track/spline/WZSpline.h"
#include "track/tests/AddLine.h"
#include "track/tests/PlanChecks.h"
#include "track/turnout/WZTurnout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace qvx::test;
using qvx::track::PathSearch;

namespace {

// ------------------------------------------------------------------------------------------- path search

class PathSearchTest : public DocTest {
protected:
    // The base fixture has to be up before NewDoc is called. Tests with several cases replace doc
    // in each round, so that no pieces of the last case are left to be found.
    void SetUp() override
    {
        DocTest::SetUp();
        doc = NewDoc();
    }
    // The path goes in holding only from. A successful search appends the pieces up to and
    // including to, so two joined lines give a path of 2; a failed one is expected to leave just
    // the first piece. The mid point of from is moved to its end point before the search starts.
    int Search(WZObject* from, WZObject* to, bool crooked, std::vector<WZObject*>& path)
    {
        from->SetMidPoint(from->GetEndPoint());
        path.assign(1, from);
        PathSearch search(*doc->mCurrentList, 2, crooked);
        return search.Run(path, from, to);
    }
    std::unique_ptr<CDocInfo> doc;
};

// The two lines meet at (1, 0) at a right angle. Either the search as a whole is crooked, or both
// pieces allow a kink themselves; one of the two is enough to get across, and with neither the
// path keeps its single piece.
TEST_F(PathSearchTest, OnlyTheCrookedSearchCrossesAKink)
{
    struct Case {
        bool crooked;
        bool anyAngle;
        int expected;
    };
    for (const Case c : {Case{false, false, PathSearch::kNotFound}, Case{true, false, 0}, Case{false, true, 0}}) {
        SCOPED_TRACE(testing::Message() << "crooked " << c.crooked << " any angle " << c.anyAngle);
        doc = NewDoc();
        WZLine* a = AddLine(*doc, {0, 0, 0}, {1, 0, 0});
        WZLine* b = AddLine(*doc, {1, 0, 0}, {1, 1, 0});
        a->SetKinkAllowed(c.anyAngle);
        b->SetKinkAllowed(c.anyAngle);
        std::vector<WZObject*> path;
        EXPECT_EQ(Search(a, b, c.crooked, path), c.expected);
        EXPECT_EQ(path.size(), c.expected == 0 ? 2u : 1u);
    }
}

TEST_F(PathSearchTest, FollowsTheSmoothChainAndSkipsTheSpur)
{
    // The spur is added before b, so a search that took the first piece touching (1, 0) would go
    // down it. The last line runs from 3 to 2, so it is entered at its end point: joints are
    // matched at either end of a piece.
    WZLine* a = AddLine(*doc, {0, 0, 0}, {1, 0, 0});
    AddLine(*doc, {1, 0, 0}, {1, -1, 0}); // a kinked spur at the same end
    WZLine* b = AddLine(*doc, {1, 0, 0}, {2, 0, 0});
    WZLine* c = AddLine(*doc, {3, 0, 0}, {2, 0, 0}); // drawn backwards
    std::vector<WZObject*> path;
    ASSERT_EQ(Search(a, c, false, path), 0);
    EXPECT_EQ(path, (std::vector<WZObject*>{a, b, c}));
}

TEST_F(PathSearchTest, EndsOnACycleWithoutTheTarget)
{
    // A closed loop of eight straights round an octagon (kinks of 45 degrees) searched crooked, and an
    // unreachable target.
    std::vector<WZLine*> loop;
    // The pieces close on themselves, so without a check for pieces already visited the walk would
    // go round without end. The target lies 10 m off and touches nothing. The path must shrink
    // back to its first piece once all ways have failed.
    for (int i = 0; i < 8; ++i) {
        const double a0 = i * qvx::kPi / 4, a1 = (i + 1) * qvx::kPi / 4;
        loop.push_back(AddLine(*doc, {std::cos(a0), std::sin(a0), 0}, {std::cos(a1), std::sin(a1), 0}));
    }
    WZLine* far = AddLine(*doc, {10, 10, 0}, {11, 10, 0});
    std::vector<WZObject*> path;
    EXPECT_EQ(Search(loop[0], far, true, path), PathSearch::kNotFound);
    EXPECT_EQ(path.size(), 1u);
}

TEST_F(PathSearchTest, DepthStopsAtTheCap)
{
    // Two chains of unit straights, one a piece short of the cap and one 200 pieces beyond it. The
    // long chain is whole and does lead to its target, so kNotFound there comes from the cap alone
    // and not from a gap.
    for (const int pieces : {PathSearch::kMaxDepth - 1, PathSearch::kMaxDepth + 200}) {
        SCOPED_TRACE(pieces);
        doc = NewDoc();
        std::vector<WZLine*> chain;
        for (int i = 0; i < pieces; ++i)
            chain.push_back(AddLine(*doc, {double(i), 0, 0}, {double(i + 1), 0, 0}));
        std::vector<WZObject*> path;
        const int result = Search(chain.front(), chain.back(), false, path);
        EXPECT_EQ(result, pieces < PathSearch::kMaxDepth ? 0 : PathSearch::kNotFound);
    }
}

// ------------------------------------------------------------------------------------------- the tool

// A spline or curve stand-in: it notes the hooks and the connection ends it saw at the press.
class ConnectionStandIn : public WZObject {
public:
    // The kind is handed in, so one class can stand for both the spline and the curve. The tool
    // asks the object for its kind, and sMade then tells which of the two was pressed.
    explicit ConnectionStandIn(IDocumentModel* doc, int kind) : WZObject(doc) { mKind = static_cast<BYTE>(kind); }
    int OnPlanButton(const CDrawContext&, int, CDC*, UINT, int, int) override
    {
        // The connection ends are process-wide and are cleared when the connection is let go, so
        // they have to be noted at the moment of the press; read later they would be null.
        sMade.push_back(GetKind());
        sFrom = GetConnectFrom();
        sTo = GetConnectTo();
        return 0;
    }
    static inline std::vector<int> sMade;
    static inline WZObject* sFrom = nullptr;
    static inline WZObject* sTo = nullptr;
};

class ConnectToolTest : public QvxTestFolder {
protected:
    // The order matters: preferences first, then the factories, and only then the document, whose
    // tools may already make objects through those factories. The services are set before
    // OnNewDocument so that whatever it reports is recorded too.
    void SetUp() override
    {
        QvxTestFolder::SetUp();
        UsePreferences(1, 10);
        for (int kind : {qvx::kKindSpline, qvx::kKindCurve}) {
            // The factories found here are kept before they are replaced; RestoreStandIns can put
            // back only what this list holds.
            before.emplace_back(kind, FindObjectFactory(kind));
            RegisterObjectFactory(kind, [](IDocumentModel* d) -> WZObject* {
                return new ConnectionStandIn(d, qvx::kKindSpline);
            });
        }
        RegisterObjectFactory(qvx::kKindCurve,
                              [](IDocumentModel* d) -> WZObject* { return new ConnectionStandIn(d, qvx::kKindCurve); });
        // The tool draws its rubber band with the program's straight.
        kinds.Restore(qvx::kKindLine);
        ConnectionStandIn::sMade.clear();
        doc = std::make_unique<CQvxDoc>();
        doc->mDocInfo.SetServices(&services);
        ASSERT_TRUE(doc->OnNewDocument());
        // View and document get the same zoom, and Px counts on it: 100 pixels to the metre. If
        // one of them changed, presses would land beside the tracks.
        view.context.mZoom = 100.0;
        doc->mDocInfo.SetZoom(100.0);
    }
    void TearDown() override
    {
        // The document goes first, while the factories and services it was built with are still
        // there. Then the factories are put back, and the process-wide state, such as the
        // connection ends, is cleared so that nothing reaches the next test.
        doc.reset();
        RestoreStandIns();
        WZObject::ResetProcessState();
        QvxTestFolder::TearDown();
    }
    void RestoreStandIns()
    {
        for (auto& [kind, factory] : before)
            RegisterObjectFactory(kind, factory);
    }
    // The program's classes in place of the stand-ins of this fixture and of DrawingKinds.
    void UseProgramClasses(std::initializer_list<int> which)
    {
        // This has to come first. The factories it puts back may be those of DrawingKinds, and run
        // after the loop it would lay them over the program's classes again.
        RestoreStandIns();
        for (int kind : which)
            kinds.Restore(kind);
    }
    // Selects the connect tool with the given method and returns the document's own tool object,
    // not a copy; the document keeps it. The checks are EXPECT and not ASSERT because ASSERT can
    // only be used in a function that returns void.
    WZConnectTool& Use(int method)
    {
        doc->SelectTool(qvx::kToolConnect, method, 0);
        auto* tool = dynamic_cast<WZConnectTool*>(doc->Tools().CurrentTool());
        EXPECT_NE(tool, nullptr);
        EXPECT_EQ(tool->GetCurrentPrototype()->GetMethodId(), method);
        return *tool;
    }
    // Rounds to the nearest pixel instead of cutting off: 1.15 * 100 comes out just under 115 in
    // double arithmetic, and a plain cast would give 114. A press is thus exact to half a
    // centimetre at best, and the tool has to find the piece from there.
    static CPoint Px(WZVector3 p) { return CPoint(int(std::lround(p.x * 100)), int(std::lround(p.y * 100))); }
    void Press(WZConnectTool& tool, WZVector3 p) { tool.OnLButtonDown(view, 0, Px(p).x, Px(p).y); }
    void Move(WZConnectTool& tool, WZVector3 p) { tool.OnMouseMove(view, 0, Px(p).x, Px(p).y); }
    void Release(WZConnectTool& tool, WZVector3 p) { tool.OnLButtonUp(view, 0, Px(p).x, Px(p).y); }
    // Counts the beeps since the services were made or their calls were last cleared, so in a test
    // with several presses the number adds up.
    int Beeps() const { return int(std::count(services.calls.begin(), services.calls.end(), "beep")); }
    // A snapshot in the document's order, from head to tail. It holds plain pointers and does not
    // follow later changes, so tests take one before and one after an action and compare them.
    std::vector<WZObject*> Objects()
    {
        std::vector<WZObject*> all;
        for (POSITION pos = doc->mDocInfo.mObjects.GetHeadPosition(); pos != nullptr;)
            all.push_back(static_cast<WZObject*>(doc->mDocInfo.mObjects.GetNext(pos)));
        return all;
    }
    int CountKind(int kind)
    {
        const std::vector<WZObject*> all = Objects();
        return int(std::count_if(all.begin(), all.end(), [&](WZObject* o) { return o->GetKind() == kind; }));
    }

    DrawingKinds kinds;
    // Declared ahead of doc, which holds a pointer to it, so it is destroyed after the document.
    ToolServices services;
    std::unique_ptr<CQvxDoc> doc;
    FakeToolView view;
    // Each replaced kind with the factory it had when SetUp ran.
    std::vector<std::pair<int, ObjectFactory>> before;
};

TEST_F(ConnectToolTest, IsTheDocumentsConnectToolAndAPressOutsideTheTopViewBeeps)
{
    WZConnectTool& tool = Use(qvx::track::kMethodDirect);
    EXPECT_EQ(tool.GetStatusTextId(), qvx::track::kConnectActive);
    AddLine(doc->mDocInfo, {1, 1, 0}, {3, 1, 0});
    // The press itself lies right on the line, so only the view direction can be the reason for
    // the beep. Nothing may be picked, and the mouse must not stay captured.
    view.context.mViewDirection = 0;
    Press(tool, {2, 1, 0});
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(tool.GetState(), qvx::track::kIdle);
    EXPECT_FALSE(view.captured);
}

TEST_F(ConnectToolTest, EmptySpaceFirstBeepsForAnOrdinaryMethod)
{
    WZConnectTool& tool = Use(qvx::track::kMethodDirect);
    // The document is empty here. A refused first press has to leave the tool idle, so that the
    // next press counts as a first one again.
    Press(tool, {5, 5, 0});
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(tool.GetState(), qvx::track::kIdle);
}

TEST_F(ConnectToolTest, CollinearLinesMakeALineOrForGradesASpline)
{
    struct Case {
        int method;
        int kind;
    };
    for (const Case c : {Case{qvx::track::kMethodDirect, qvx::kKindLine}, Case{qvx::track::kMethodGrade, qvx::kKindSpline}}) {
        SCOPED_TRACE(c.method);
        ConnectionStandIn::sMade.clear();
        ASSERT_TRUE(doc->OnNewDocument());
        WZLine* a = AddLine(doc->mDocInfo, {1, 1, 0}, {2, 1, 0});
        WZLine* b = AddLine(doc->mDocInfo, {3, 1, 0}, {4, 1, 0});
        WZConnectTool& tool = Use(c.method);
        Press(tool, {1.9, 1, 0});
        ASSERT_EQ(tool.GetState(), qvx::track::kFirstPicked);
        EXPECT_EQ(tool.FirstLeaf(), a);
        // Marked, and still painted with the plan: a picked object is left out of painting.
        EXPECT_TRUE(a->IsSecondarySelected());
        EXPECT_FALSE(a->IsPicked());
        // The move to the second piece comes before the press, as it does with a real mouse, so
        // the hover and rubber band code runs too.
        Move(tool, {3.1, 1, 0});
        Press(tool, {3.1, 1, 0});
        ASSERT_EQ(tool.GetState(), qvx::track::kConnecting);
        EXPECT_FALSE(b->IsPicked());
        ASSERT_NE(tool.ConnectionObject(), nullptr);
        EXPECT_EQ(tool.ConnectionObject()->GetKind(), c.kind);
        if (c.kind == qvx::kKindSpline) {
            EXPECT_EQ(ConnectionStandIn::sMade, std::vector<int>{qvx::kKindSpline});
            EXPECT_EQ(ConnectionStandIn::sFrom, a);
            EXPECT_EQ(ConnectionStandIn::sTo, b);
        }
        Release(tool, {3.1, 1, 0});
        EXPECT_EQ(tool.GetState(), qvx::track::kIdle);
        EXPECT_FALSE(view.captured);
        EXPECT_FALSE(a->IsSecondarySelected() || b->IsSecondarySelected()) << "the marks go with the picks";
        EXPECT_EQ(WZObject::GetConnectFrom(), nullptr) << "released connections forget their ends";
        // Two lines were there before, so the third is the connection, which has entered the
        // document on release.
        if (c.kind == qvx::kKindLine) {
            EXPECT_EQ(CountKind(qvx::kKindLine), 3);
        }
    }
}

// Real curves and splines get the picks through the process-wide ends (a grade connection needs two grades).
TEST_F(ConnectToolTest, CurvesAndSplinesGetTheirEndsBothWays)
{
    // With the program's own classes the ends must arrive both in the process-wide pair and, for a
    // curve, in its own members. A spline is only asked whether it is connecting.
    UseProgramClasses({qvx::kKindSpline, qvx::kKindCurve});
    struct Case {
        int method;
        WZVector3 secondStart, secondEnd, secondPress;
    };
    // The curve case joins a level line to one at right angles. In the grade case the second line
    // climbs 0.1 over 1 m, 10 per cent against the first line's 0, so the two grades really
    // differ.
    for (const Case& c : {Case{qvx::track::kMethodCurve, {4, 2, 0}, {4, 5, 0}, {4, 3, 0}},
                         Case{qvx::track::kMethodGrade, {2, 1, 0}, {3, 1, 0.1}, {2.5, 1, 0.05}}}) {
        SCOPED_TRACE(c.method);
        ASSERT_TRUE(doc->OnNewDocument());
        WZLine* a = AddLine(doc->mDocInfo, {1, 1, 0}, {2, 1, 0});
        WZLine* b = AddLine(doc->mDocInfo, c.secondStart, c.secondEnd);
        WZConnectTool& tool = Use(c.method);
        Press(tool, {1.9, 1, 0});
        ASSERT_EQ(tool.GetState(), qvx::track::kFirstPicked);
        Move(tool, c.secondPress);
        Press(tool, c.secondPress);
        ASSERT_NE(tool.ConnectionObject(), nullptr);
        EXPECT_EQ(WZObject::GetConnectFrom(), a);
        EXPECT_EQ(WZObject::GetConnectTo(), b);
        if (auto* curve = dynamic_cast<WZCurve*>(tool.ConnectionObject())) {
            EXPECT_EQ(curve->mConnectSource, a);
            EXPECT_EQ(curve->mConnectTarget, b);
        } else {
            auto* spline = dynamic_cast<WZSpline*>(tool.ConnectionObject());
            ASSERT_NE(spline, nullptr);
            EXPECT_TRUE(spline->IsConnecting());
        }
        // No release takes place here. Escape gives the connection up, and the process-wide ends
        // must be cleared on this way out as well, or they would point at pieces of the last
        // document in the next round.
        tool.OnEscape(view);
        EXPECT_EQ(WZObject::GetConnectFrom(), nullptr);
    }
}

// The curve takes the straights it joins into itself on release, so it must enter the plan in their place.
TEST_F(ConnectToolTest, AReleasedCurveEntersThePlan)
{
    UseProgramClasses({qvx::kKindCurve});
    AddLine(doc->mDocInfo, {1, 1, 0}, {2, 1, 0});
    AddLine(doc->mDocInfo, {4, 2, 0}, {4, 5, 0});
    WZConnectTool& tool = Use(qvx::track::kMethodCurve);
    Press(tool, {1.9, 1, 0});
    Move(tool, {4, 3, 0});
    Press(tool, {4, 3, 0});
    ASSERT_NE(tool.ConnectionObject(), nullptr);
    Release(tool, {4, 3, 0});
    EXPECT_EQ(tool.GetState(), qvx::track::kIdle);
    // Lines are not counted, since the curve may have taken them in. The gap from (2, 1) to (4, 2)
    // is 2.24 m long, and the lengths of all pieces left are added up for the last check, so it
    // holds however the track is divided among them.
    EXPECT_EQ(CountKind(qvx::kKindCurve), 1);
    const std::vector<WZObject*> all = Objects();
    double length = 0.0;
    for (WZObject* o : all)
        length += o->Length2D();
    EXPECT_GT(length, 2.0) << "the joined track is longer than the gap it closes";
}

// With CMCOption a release between two lines can leave the connection on the mouse; the next press
// finishes it.
TEST_F(ConnectToolTest, ClickMoveClickKeepsTheConnectionUntilTheNextPress)
{
    struct Case {
        int option;
        int method;
        int releaseOffset; // device pixels from the press
        bool stays;
    };
    // Option 0 finishes at the release. Option 1 keeps the connection on the mouse after a release
    // 40 pixels away. Under option 2 the distance of 3 pixels decides: a release 2 away keeps it,
    // one 5 away finishes it. The last case is finished at the release even under option 1, so the
    // method has a say as well.
    for (const Case& c : {Case{0, qvx::track::kMethodDirect, 0, false}, Case{1, qvx::track::kMethodDirect, 40, true},
                          Case{2, qvx::track::kMethodEasement, 2, true}, Case{2, qvx::track::kMethodDirect, 5, false},
                          Case{1, qvx::track::kMethodDirectFixed, 0, false}}) {
        SCOPED_TRACE(testing::Message() << "option " << c.option << " method " << c.method);
        CWZPreferences::Instance()->mCMCOption = c.option;
        CWZPreferences::Instance()->mCMCDistance = 3;
        ASSERT_TRUE(doc->OnNewDocument());
        AddLine(doc->mDocInfo, {1, 1, 0}, {2, 1, 0});
        AddLine(doc->mDocInfo, {4, 2, 0}, {4, 5, 0});
        WZConnectTool& tool = Use(c.method);
        Press(tool, {1.9, 1, 0});
        Move(tool, {4, 3, 0});
        Press(tool, {4, 3, 0});
        ASSERT_EQ(tool.GetState(), qvx::track::kConnecting);
        // The offset is added to the pixel position of the press, since it is the distance between
        // press and release on the screen that is compared.
        tool.OnLButtonUp(view, 0, Px({4, 3, 0}).x + c.releaseOffset, Px({4, 3, 0}).y);
        EXPECT_EQ(tool.GetState(), c.stays ? qvx::track::kConnecting : qvx::track::kIdle);
        EXPECT_EQ(view.captured, c.stays);
        if (!c.stays)
            continue;
        // Half a metre further along the second line, and the press alone must finish the
        // connection and let go of the mouse; no release follows it.
        Move(tool, {4, 3.5, 0});
        Press(tool, {4, 3.5, 0});
        EXPECT_EQ(tool.GetState(), qvx::track::kIdle);
        EXPECT_FALSE(view.captured);
    }
}

// Moving over objects highlights those the method can pick, and nothing over empty space.
TEST_F(ConnectToolTest, HoverHighlightsOnlyWhatTheMethodCanPick)
{
    // The spline is added by hand, so its number and its plan bounds have to be set up here as
    // well. Its curve passes about (3, 3), where the pointer goes in two of the cases.
    WZLine* line = AddLine(doc->mDocInfo, {1, 1, 0}, {2, 1, 0});
    auto* spline = new WZSpline(&doc->mDocInfo, qvx::spline::kRounded);
    spline->SetControlPoints({{1, 3, 0}, {2, 3.2, 0}, {3, 3, 0}});
    spline->Rebuild();
    doc->mDocInfo.AssignObjectNumber(spline, FALSE, nullptr);
    spline->RefreshPlanBounds();
    doc->mDocInfo.AddObject(spline, FALSE, FALSE);
    struct Case {
        int method;
        WZVector3 at;
        WZObject* highlighted;
    };
    // The same spot on the spline gives nothing for the direct method and the spline for the curve
    // method, so the filter is the method's and not the pointer's position.
    for (const Case& c : {Case{qvx::track::kMethodDirect, {1.5, 1, 0}, line}, Case{qvx::track::kMethodDirect, {3, 3, 0}, nullptr},
                          Case{qvx::track::kMethodCurve, {3, 3, 0}, spline}, Case{qvx::track::kMethodDirect, {6, 6, 0}, nullptr}}) {
        SCOPED_TRACE(testing::Message() << c.method << " at " << c.at.x << "," << c.at.y);
        WZConnectTool& tool = Use(c.method);
        // The pointer first goes to empty space, so a highlight left over from the case before
        // cannot pass for this one's.
        Move(tool, {6, 6, 0});
        Move(tool, c.at);
        EXPECT_EQ(doc->HoverObject(), c.highlighted);
    }
}

// From an arc the rubber band is a tangent; the easement methods keep it off the arc.
TEST_F(ConnectToolTest, TheRubberBandLeavesAnArcTangentially)
{
    // The tools of a document made with real lines draw a real rubber band.
    kinds.Restore(qvx::kKindLine);
    doc = std::make_unique<CQvxDoc>();
    doc->mDocInfo.SetServices(&services);
    ASSERT_TRUE(doc->OnNewDocument());
    // The arc is built value by value, so angles and end points have to agree: from angle 0 at (2,
    // 0) to a quarter turn at (0, 2). Its bounds are worked out after that, as they depend on all
    // of these.
    auto* arc = new WZCircle(&doc->mDocInfo);
    arc->SetCentre({0, 0, 0});
    arc->SetRadius(2.0);
    arc->SetArcStartAngle(0.0);
    arc->SetArcEndAngle(qvx::kPi / 2);
    arc->SetStartPoint({2, 0, 0});
    arc->SetEndPoint({0, 2, 0});
    doc->mDocInfo.AssignObjectNumber(arc, FALSE, nullptr);
    arc->RefreshPlanBounds();
    doc->mDocInfo.AddObject(arc, FALSE, FALSE);
    // A point 0.6 round the arc, about (1.65, 1.13), well away from both ends, so the press picks
    // the arc's body.
    const WZVector3 onArc(2 * std::cos(0.6), 2 * std::sin(0.6), 0);
    for (const int method : {qvx::track::kMethodDirect, qvx::track::kMethodEasement}) {
        SCOPED_TRACE(method);
        WZConnectTool& tool = Use(method);
        Press(tool, onArc);
        ASSERT_EQ(tool.GetState(), qvx::track::kFirstPicked);
        Move(tool, {5, 3, 0});
        // The circle's centre is the origin, so the band's start s is itself the radius vector. A
        // dot product of 0 between s and the band means a tangent. Its length tells whether the
        // band begins on the arc (2.0) or a little outside it, where an easement needs room.
        const WZLine& band = static_cast<const WZLine&>(*tool.GetFeedbackLine1());
        const WZVector3 s = band.GetStartPoint(), e = band.GetEndPoint();
        const double fromCentre = std::hypot(s.x, s.y);
        EXPECT_NEAR(s.x * (e.x - s.x) + s.y * (e.y - s.y), 0.0, 1e-6) << "at right angles to the radius";
        if (method == qvx::track::kMethodDirect)
            EXPECT_NEAR(fromCentre, 2.0, 1e-9);
        else
            EXPECT_GT(fromCentre, 2.0 + 1e-6);
        tool.OnEscape(view);
    }
}

// A curve inside the other's radius cannot be left along a tangent straight to it: the box says
// which curve lies inside, and the connection is given up.
TEST_F(ConnectToolTest, ACurveWithinTheOthersRadiusIsRefusedWithAMessage)
{
    kinds.Restore(qvx::kKindLine);
    doc = std::make_unique<CQvxDoc>();
    doc->mDocInfo.SetServices(&services);
    ASSERT_TRUE(doc->OnNewDocument());
    const auto addArc = [&](WZVector3 centre, double radius) {
        auto* arc = new WZCircle(&doc->mDocInfo);
        arc->SetCentre(centre);
        arc->SetRadius(radius);
        arc->SetArcStartAngle(0.0);
        arc->SetArcEndAngle(qvx::kPi / 2);
        arc->SetStartPoint(centre + WZVector3(radius, 0, 0));
        arc->SetEndPoint(centre + WZVector3(0, radius, 0));
        doc->mDocInfo.AssignObjectNumber(arc, FALSE, nullptr);
        arc->RefreshPlanBounds();
        doc->mDocInfo.AddObject(arc, FALSE, FALSE);
    };
    // The centres are 0.5 apart and the radii differ by 4, so the small circle lies wholly inside
    // the large one and no straight can touch both.
    addArc({0, 0, 0}, 1.0);
    addArc({0.5, 0, 0}, 5.0);
    const double d = std::sqrt(0.5);
    const size_t before = Objects().size();
    WZConnectTool& tool = Use(qvx::track::kMethodDirect);
    // Both presses hit the middle of their quarter arcs: d = 0.7071 is the sine and cosine of 45
    // degrees, so the second one is at about (4.04, 3.54).
    Press(tool, {d, d, 0});
    ASSERT_EQ(tool.GetState(), qvx::track::kFirstPicked);
    Press(tool, {0.5 + 5 * d, 5 * d, 0});
    ASSERT_EQ(services.boxes.size(), 1u);
    // A result of 0 from Find means that the message begins with this sentence; more text may
    // follow it.
    EXPECT_EQ(services.boxes[0].Find("The first curve lies entirely within the radius of the second."), 0);
    Release(tool, {0.5 + 5 * d, 5 * d, 0});
    EXPECT_EQ(Objects().size(), before) << "nothing is laid";
    EXPECT_NE(tool.GetState(), qvx::track::kConnecting);
}

// A U-turn: two straights whose free ends point the same way, 2 m apart, joined by a click near one
// end and a press on the other. In line, the half circle between them is made; straights that open
// out away from the turn cannot be joined there, and the box says why.
// The pieces a connection added, in the document's order.
std::vector<WZObject*> AddedSince(const std::vector<WZObject*>& before, const std::vector<WZObject*>& now)
{
    // Compares pointers, so a piece that was replaced by a new object counts as added, while a
    // piece that was changed in place does not. The order of now is kept, and ExpectSmoothFromTo
    // relies on it.
    std::vector<WZObject*> added;
    for (WZObject* o : now) {
        if (std::find(before.begin(), before.end(), o) == before.end())
            added.push_back(o);
    }
    return added;
}

// The connection runs from end a to end b without a kink: it leaves a's piece and meets b's along
// them, and its own pieces run on into each other.
void ExpectSmoothFromTo(const std::vector<WZObject*>& pieces, const WZObject& fromPiece, const WZVector3& a,
                        const WZObject& toPiece, const WZVector3& b)
{
    // Walks from a through the pieces in the order given and turns each one the right way round as
    // it goes, since a piece may be drawn from either end. Joints may gape by 1e-9 at most and
    // kink by 1e-6. A failed ASSERT only leaves this helper, and the calling test runs on.
    ASSERT_FALSE(pieces.empty());
    WZVector3 at = a;
    const WZObject* previous = &fromPiece;
    for (const WZObject* piece : pieces) {
        const bool startsHere = qvx::test::PlanGap(piece->GetStartPoint(), at) < 1e-9;
        ASSERT_TRUE(startsHere || qvx::test::PlanGap(piece->GetEndPoint(), at) < 1e-9) << "the pieces run end to end";
        EXPECT_LT(qvx::test::Kink(*previous, *piece, at), 1e-6);
        at = startsHere ? piece->GetEndPoint() : piece->GetStartPoint();
        previous = piece;
    }
    EXPECT_LT(qvx::test::PlanGap(at, b), 1e-9);
    EXPECT_LT(qvx::test::Kink(*previous, toPiece, b), 1e-6);
}

// A U-turn between parallel ends is one half circle; ends that open a little no longer face a common
// corner, and are joined all the same by pieces that leave and meet each end along it, the straights
// kept whole.
TEST_F(ConnectToolTest, AUTurnBetweenParallelEndsIsAHalfCircleAndAnOpeningOneIsJoinedAlongBothEnds)
{
    // The kinds are set once, ahead of the loops; OnNewDocument in each round empties the plan but
    // leaves the factories alone.
    UseProgramClasses({qvx::kKindCircle, qvx::kKindSpline});
    for (const double tilt : {0.0, 0.04})
        for (const int method : {qvx::track::kMethodDirect, qvx::track::kMethodEasement}) {
            SCOPED_TRACE(testing::Message() << "tilt " << tilt << " method " << method);
            services.boxes.clear();
            ASSERT_TRUE(doc->OnNewDocument());
            WZLine* lower = AddLine(doc->mDocInfo, {2, 1, 0}, {6, 1, 0});
            // With a tilt of 0.04 the free end lies at (2, 3.04), and the upper line opens by 0.01
            // against the lower one. The press at y = 3 is then 4 cm beside it and must still pick
            // it.
            WZLine* upper = AddLine(doc->mDocInfo, {6, 3, 0}, {2, 3 + tilt, 0});
            const std::vector<WZObject*> before = Objects();
            WZConnectTool& tool = Use(method);
            Press(tool, {2.05, 3, 0});
            Move(tool, {2.05, 1, 0});
            Press(tool, {2.05, 1, 0});
            Move(tool, {1.9, 1.5, 0});
            Release(tool, {1.9, 1.5, 0});
            EXPECT_EQ(tool.GetState(), qvx::track::kIdle);
            EXPECT_TRUE(services.boxes.empty());
            // For the opening pair the two straights must keep their full lengths, 4.0 and the
            // square root of 16 + 0.04 squared: the joining pieces may not trim them.
            if (tilt > 0.0) {
                const std::vector<WZObject*> added = AddedSince(before, Objects());
                ExpectSmoothFromTo(added, *upper, {2, 3 + tilt, 0}, *lower, {2, 1, 0});
                EXPECT_NEAR(upper->Length2D(), std::hypot(4.0, tilt), 1e-12);
                EXPECT_NEAR(lower->Length2D(), 4.0, 1e-12);
                continue;
            }
            // The ends are 2 apart, so the half circle has radius 1 and length pi. It is expected
            // with the easement method as well, and no other piece is allowed for beside the two
            // straights and the one arc.
            EXPECT_EQ(CountKind(qvx::kKindLine), 2);
            ASSERT_EQ(CountKind(qvx::kKindCircle), 1);
            for (WZObject* o : Objects()) {
                if (o->GetKind() != qvx::kKindCircle)
                    continue;
                EXPECT_NEAR(o->GetRadius(), 1.0, 1e-9);
                EXPECT_NEAR(o->Length2D(), qvx::kPi, 1e-9);
            }
        }
}

// Every piece a connection with easements leaves in the plan (the straights' copies, the spirals and
// the arc) is track drawn in full, with rails, ties and ballast, as the straights it joins are, and
// not as the plain lines the drag showed.
TEST_F(ConnectToolTest, PiecesOfAnEasedConnectionDrawAsTrack)
{
    kinds.Restore(qvx::kKindCircle);
    WZLine* across = AddLine(doc->mDocInfo, {0.5, 1, 0}, {3, 1, 0});
    WZLine* up = AddLine(doc->mDocInfo, {5, 2, 0}, {5, 5, 0});
    across->SetTrack(TRUE, FALSE);
    up->SetTrack(TRUE, FALSE);
    // New objects on this layer would be plain lines. If the pieces are track all the same, they
    // can have that only from the two straights set up as track above.
    doc->mDocInfo.mCurrentLayer->mNewObjectsAsTrack = 0;
    WZConnectTool& tool = Use(qvx::track::kMethodEasement);
    Press(tool, {2.9, 1, 0});
    Move(tool, {5, 2.2, 0});
    Press(tool, {5, 2.2, 0});
    Move(tool, {5, 2.25, 0});
    Release(tool, {5, 2.25, 0});
    EXPECT_TRUE(services.boxes.empty()) << (services.boxes.empty() ? "" : services.boxes.front().GetString());
    ASSERT_EQ(CountKind(qvx::kKindCircle), 1);
    // Looks at every object in the document and not only at new ones, since the straights may have
    // been replaced by copies. The trace gives kind and flags, so that a failure tells which sort
    // of piece kept its dragging or feedback mark.
    for (WZObject* o : Objects()) {
        SCOPED_TRACE(testing::Message() << "kind " << o->GetKind() << " flags2 " << o->mFlags2);
        EXPECT_TRUE(qvx::track::DrawsTrackBody(*o));
        EXPECT_FALSE(o->IsToolFeedback());
        EXPECT_FALSE(o->IsDragging()) << "a piece still marked as dragged is drawn without ties";
    }
}

TEST_F(ConnectToolTest, EscapeCancelsAPickAndClearsTheConnectionEnds)
{
    AddLine(doc->mDocInfo, {1, 1, 0}, {2, 1, 0});
    WZConnectTool& tool = Use(qvx::track::kMethodDirect);
    Press(tool, {1.5, 1, 0});
    ASSERT_EQ(tool.GetState(), qvx::track::kFirstPicked);
    // The end is set by hand here, since one pick alone might not set it; escape has to clear it
    // whoever set it. The busy flag of the tools' shared input must go back as well.
    WZObject::SetConnectFrom(tool.FirstObject());
    tool.OnEscape(view);
    EXPECT_EQ(tool.GetState(), qvx::track::kIdle);
    EXPECT_EQ(WZObject::GetConnectFrom(), nullptr);
    EXPECT_FALSE(view.captured);
    EXPECT_FALSE(doc->Tools().mInput.connectionBusy);
}

// A loop from a turnout's diverging end back onto its own main route: the second press finds the
// turnout it started from, which it skips; the status line says why nothing was made.
TEST_F(ConnectToolTest, ASecondPressOnTheFirstTurnoutSaysItCannotConnectToItself)
{
    // Rebuild makes the turnout's parts, TakeNewNumbers gives it and them numbers of this
    // document, and only then is it added. Its bounds must be up to date before a press can find
    // it.
    auto* laid = new WZTurnout(&doc->mDocInfo);
    ASSERT_EQ(laid->Rebuild(), 0);
    laid->TakeNewNumbers(doc->mDocInfo);
    doc->mDocInfo.AddObject(laid, TRUE, TRUE);
    laid->RefreshPlanBounds();
    WZVector3 onMain;
    laid->GetMainLine()->GetMidPoint(onMain);
    const size_t before = Objects().size();
    const std::string told = std::string("status ") + qvx::track::kNotItselfHint;

    WZConnectTool& tool = Use(qvx::track::kMethodEasement);
    Press(tool, laid->GetRouteEndPoint(2));
    ASSERT_EQ(tool.GetState(), qvx::track::kFirstPicked);
    ASSERT_EQ(tool.FirstObject(), laid);
    // Emptied after the first pick, so the two beeps counted below are those of the press into
    // empty space and of the press on the turnout itself.
    services.calls.clear();
    Press(tool, {20, 5, 0});
    EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(), told), 0) << "empty space is not the turnout";
    // The main line's middle belongs to the same turnout as the diverging end picked first. The
    // refusal keeps the first pick, and the hint is told exactly once: the press on empty space
    // before it must not have given it.
    Press(tool, onMain);
    EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(), told), 1);
    EXPECT_EQ(Beeps(), 2);
    EXPECT_EQ(tool.GetState(), qvx::track::kFirstPicked) << "another track can still be picked";
    EXPECT_EQ(Objects().size(), before);
}

// Free ends that do not face a common corner (one heading 90 degrees, the other 62, 95" across and
// 76" up): Connect joins them with two arcs, without turning either straight round or cutting it.
TEST_F(ConnectToolTest, EndsThatDoNotFaceEachOtherAreJoinedAlongBothEnds)
{
    UseProgramClasses({qvx::kKindCircle, qvx::kKindSpline});
    // In metres the second end lies at (2.413, 1.9304). Line a runs up into the first end, and
    // line b starts at the second end and goes away from it at 62 degrees, so both free ends are
    // known by how they are drawn.
    const WZVector3 end1{0, 0, 0};
    const WZVector3 end2{95 * 0.0254, 76 * 0.0254, 0};
    const double h = 62.0 * M_PI / 180.0;
    for (const int method : {qvx::track::kMethodDirect, qvx::track::kMethodEasement}) {
        SCOPED_TRACE(method);
        services.boxes.clear();
        ASSERT_TRUE(doc->OnNewDocument());
        WZLine* a = AddLine(doc->mDocInfo, {0, -1, 0}, end1);
        WZLine* b = AddLine(doc->mDocInfo, end2, end2 + WZVector3(std::cos(h), std::sin(h), 0));
        const std::vector<WZObject*> before = Objects();
        WZConnectTool& tool = Use(method);
        Press(tool, {0, -0.05, 0});
        ASSERT_EQ(tool.GetState(), qvx::track::kFirstPicked);
        // The tool is idle straight after this press, with no release: the joining pieces are laid
        // at once and do not hang on the mouse.
        Press(tool, end2 + WZVector3(0.05 * std::cos(h), 0.05 * std::sin(h), 0));
        EXPECT_EQ(tool.GetState(), qvx::track::kIdle);
        EXPECT_TRUE(services.boxes.empty());
        const std::vector<WZObject*> added = AddedSince(before, Objects());
        // Two arcs and nothing else for either method, so the easement method adds no spirals in
        // this layout. Where the arcs meet, the walk checks for a gap and a kink, just as at both
        // ends.
        EXPECT_EQ(added.size(), 2u);
        for (WZObject* o : added)
            EXPECT_EQ(o->GetKind(), qvx::kKindCircle);
        ExpectSmoothFromTo(added, *a, end1, *b, end2);
        EXPECT_NEAR(a->Length2D(), 1.0, 1e-12) << "the straights stay whole";
        EXPECT_NEAR(b->Length2D(), 1.0, 1e-12);
    }
}

// A reversing loop: an arc leaves the turnout's straight route and turns back; Connect from its free
// end to the turnout's diverging end closes the loop, leaving the arc and meeting the diverging
// route along them.
TEST_F(ConnectToolTest, AnArcLeavingATurnoutIsLedBackToItsDivergingEnd)
{
    UseProgramClasses({qvx::kKindCircle});
    auto* laid = new WZTurnout(&doc->mDocInfo);
    ASSERT_EQ(laid->Rebuild(), 0);
    laid->TakeNewNumbers(doc->mDocInfo);
    doc->mDocInfo.AddObject(laid, TRUE, TRUE);
    laid->RefreshPlanBounds();
    // Not each slot is filled for each turnout, so empty ones are passed over. The first part with
    // a vertex on p is returned, and null if there is none, which the ASSERT below catches.
    const auto partEndingAt = [&](const WZVector3& p) -> const WZObject* {
        for (int slot = 0; slot < WZTurnout::kSlots; ++slot) {
            const WZObject* part = laid->Part(static_cast<WZTurnout::Slot>(slot));
            if (part != nullptr && qvx::test::PlanGap(part->NearestVertex(p), p) < 1e-9)
                return part;
        }
        return nullptr;
    };
    // Route end 0 is where the turnout begins, 1 the end of the straight route and 2 the diverging
    // end.
    const WZVector3 m = laid->GetRouteEndPoint(1);
    const WZVector3 d = laid->GetRouteEndPoint(2);
    const WZObject* main = partEndingAt(m);
    const WZObject* diverging = partEndingAt(d);
    ASSERT_TRUE(main != nullptr && diverging != nullptr && main != diverging);
    const double h = main->AngleAtPoint(m);
    // Half a turn to the left of the straight route, radius 1.
    auto* arc = new WZCircle(&doc->mDocInfo);
    // The centre is one radius to the left of the heading h. For h = 0 that is m + (0, 1); the arc
    // then runs from angle -90 to +90 degrees, through m + (1, 1), to the free end at m + (0, 2),
    // heading back.
    const WZVector3 centre = m + WZVector3(-std::sin(h), std::cos(h), 0);
    arc->SetCentre(centre);
    arc->SetRadius(1.0);
    arc->SetArcStartAngle(h - M_PI / 2);
    arc->SetArcEndAngle(h + M_PI / 2);
    arc->SetStartPoint(m);
    const WZVector3 free = centre + WZVector3(std::cos(h + M_PI / 2), std::sin(h + M_PI / 2), 0);
    arc->SetEndPoint(free);
    arc->SetTrack(TRUE, FALSE);
    doc->mDocInfo.AssignObjectNumber(arc, FALSE, nullptr);
    doc->mDocInfo.AddObject(arc, TRUE, TRUE);
    arc->RefreshPlanBounds();
    for (const int method : {qvx::track::kMethodDirect, qvx::track::kMethodEasement}) {
        SCOPED_TRACE(method);
        services.boxes.clear();
        const std::vector<WZObject*> before = Objects();
        WZConnectTool& tool = Use(method);
        WZVector3 nearFree = free;
        // The arc ends at the angle h + 1.5708, and the press aims at h + 1.5, 7 cm before the
        // free end. This makes clear which end is meant while the pick still hits the arc.
        arc->NearestPointOnObject(nearFree, centre + WZVector3(std::cos(h + 1.5), std::sin(h + 1.5), 0));
        Press(tool, nearFree);
        ASSERT_EQ(tool.GetState(), qvx::track::kFirstPicked);
        Press(tool, d);
        EXPECT_EQ(tool.GetState(), qvx::track::kIdle);
        EXPECT_TRUE(services.boxes.empty());
        const std::vector<WZObject*> added = AddedSince(before, Objects());
        ExpectSmoothFromTo(added, *arc, free, *diverging, d);
        // Takes the new pieces out again, so that the second method finds the same turnout and arc
        // with open ends. RemoveObject hands the piece back and the test deletes it.
        for (WZObject* o : added)
            delete doc->mDocInfo.RemoveObject(o, TRUE, TRUE);
    }
}

TEST_F(ConnectToolTest, MakePathSelectsTheChainBetweenThePicks)
{
    WZLine* a = AddLine(doc->mDocInfo, {1, 1, 0}, {2, 1, 0});
    WZLine* b = AddLine(doc->mDocInfo, {2, 1, 0}, {3, 1, 0});
    WZLine* c = AddLine(doc->mDocInfo, {3, 1, 0}, {4, 1, 0});
    WZConnectTool& tool = Use(qvx::track::kMethodPath);
    // The presses are near the outer ends, at 1.1 and 3.9, and the line between them is never
    // touched. It can be in the selection only because the search ran through it, and the order
    // must be that of travel.
    Press(tool, {1.1, 1, 0});
    ASSERT_EQ(tool.GetState(), qvx::track::kFirstPicked);
    Press(tool, {3.9, 1, 0});
    Release(tool, {3.9, 1, 0});
    std::vector<WZObject*> selected;
    for (POSITION pos = doc->mDocInfo.mSelection.GetHeadPosition(); pos != nullptr;)
        selected.push_back(static_cast<WZObject*>(doc->mDocInfo.mSelection.GetNext(pos)));
    EXPECT_EQ(selected, (std::vector<WZObject*>{a, b, c}));
    EXPECT_EQ(tool.GetState(), qvx::track::kIdle);
}

TEST_F(ConnectToolTest, MakePathFromATurnoutsMainLineTakesItsLeadLineOntoTheDivergingRoute)
{
    const auto* remembered = dynamic_cast<const WZTurnoutData*>(doc->RememberedTurnoutData(0));
    ASSERT_NE(remembered, nullptr);
    // A long through route, so that a press near its end picks it and not the diverging leg.
    WZTurnoutData record = *remembered;
    record.normalLength = 2.0;
    auto* turnout = new WZTurnout(&doc->mDocInfo);
    turnout->SetStartPoint({1, 1, 0});
    turnout->SetEndPoint({3, 1, 0});
    ASSERT_EQ(turnout->Rebuild(&record), 0);
    turnout->TakeNewNumbers(doc->mDocInfo);
    doc->mDocInfo.AddObject(turnout, TRUE, TRUE);
    turnout->RefreshPlanBounds();
    WZObject* main = turnout->GetMainLine();
    WZObject* lead = turnout->Part(WZTurnout::kLeadLine);
    WZObject* closure = turnout->Part(WZTurnout::kClosureCurve);
    WZObject* leg = turnout->Part(WZTurnout::kDivergingLeg);
    ASSERT_TRUE(main != nullptr && lead != nullptr && closure != nullptr && leg != nullptr);
    const WZVector3 legEnd = turnout->GetRouteEndPoint(2);
    // Dividing by the leg's length gives a step of 1 m in the leg's own direction, so the onward
    // line carries on without a kink. Its length of 1.0 turns up again in the path length below.
    const WZVector3 beyond = legEnd + (legEnd - leg->GetStartPoint()) * (1.0 / leg->Length2D());
    WZLine* onward = AddLine(doc->mDocInfo, legEnd, beyond);

    WZConnectTool& tool = Use(qvx::track::kMethodPath);
    // At 95 per cent of the main line, close to the end of the through route. The path must still
    // leave by the diverging route, since only that one leads to the second pick.
    const WZVector3 onMain = main->GetStartPoint() + (main->GetEndPoint() - main->GetStartPoint()) * 0.95;
    Press(tool, onMain);
    ASSERT_EQ(tool.GetState(), qvx::track::kFirstPicked);
    ASSERT_EQ(tool.FirstLeaf(), turnout) << "a path pick takes the whole turnout";
    const WZVector3 onOnward = (legEnd + beyond) * 0.5;
    Press(tool, onOnward);
    Release(tool, onOnward);

    std::vector<WZObject*> selected;
    for (POSITION pos = doc->mDocInfo.mSelection.GetHeadPosition(); pos != nullptr;)
        selected.push_back(static_cast<WZObject*>(doc->mDocInfo.mSelection.GetNext(pos)));
    // The pick was on the main line, but the path starts with the lead line: it takes the main
    // line's place where the route turns off. The selection holds the parts and neither the main
    // line nor the turnout as a whole.
    EXPECT_EQ(selected, (std::vector<WZObject*>{lead, closure, leg, onward}));
    std::vector<WZObject*> path;
    for (POSITION pos = doc->mDocInfo.mPath.GetHeadPosition(); pos != nullptr;)
        path.push_back(static_cast<WZObject*>(doc->mDocInfo.mPath.GetNext(pos)));
    EXPECT_EQ(path, selected) << "the pieces found are the document's path";
    EXPECT_NEAR(doc->mDocInfo.mPathLength, lead->Length2D() + closure->Length2D() + leg->Length2D() + 1.0, 1e-9);
    EXPECT_TRUE(services.boxes.empty());
}

// "Connect ends" on two ends a few millimetres apart closes the joint: the loose piece moves onto
// the other end, or a straight held at its far end has its end moved and the small kink that leaves
// is allowed on both pieces, so they link; a sharp kink is refused with its reason. No straight of
// (nearly) no length is laid, and one undo takes the closing back.
TEST_F(ConnectToolTest, ConnectEndsClosesAnOpenJointInsteadOfLayingAStraight)
{
    CWZPreferences::Instance()->mUndoLevels = 20;
    struct Case {
        const char* what;
        double turn;    // heading of the second piece
        bool bothHeld;  // each piece joined to another at its far end
        bool closes;
    };
    // The gap is 4 mm in each case. The turn of 0.3 is about 17 degrees, too sharp for a joint.
    // The lines added when both are held lie at the far ends, so neither piece can slide along.
    for (const Case c : {Case{"a loose piece moves", 0.0, false, true},
                         Case{"a held straight stretches", 0.0, true, true},
                         Case{"a sharp kink is refused", 0.3, false, false}}) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(doc->OnNewDocument());
        services.boxes.clear();
        const double gap = 0.004;
        const WZVector3 bStart(2 + gap, 1, 0);
        const WZVector3 bEnd = bStart + WZVector3(std::cos(c.turn), std::sin(c.turn), 0);
        WZLine* a = AddLine(doc->mDocInfo, {1, 1, 0}, {2, 1, 0});
        WZLine* b = AddLine(doc->mDocInfo, bStart, bEnd);
        if (c.bothHeld) {
            AddLine(doc->mDocInfo, {0, 1, 0}, {1, 1, 0});
            AddLine(doc->mDocInfo, bEnd, bEnd + WZVector3(1, 0, 0));
        }
        for (WZObject* o : Objects())
            o->SetTrack(TRUE, FALSE);
        // Counted after the holding lines are in, so the check shows that closing the joint added
        // nothing and took nothing away.
        const size_t count = Objects().size();
        WZConnectTool& tool = Use(qvx::track::kMethodEnds);
        Press(tool, {1.95, 1, 0});
        Press(tool, bStart + (bEnd - bStart) * 0.05);
        Release(tool, bStart + (bEnd - bStart) * 0.05);
        EXPECT_EQ(tool.GetState(), qvx::track::kIdle);
        EXPECT_EQ(Objects().size(), count) << "no straight was laid";
        EXPECT_EQ(services.boxes.size(), c.closes ? 0u : 1u);
        const WZObject* moved = nullptr;
        for (WZObject* o : Objects()) {
            // Sought by number and not by pointer: the closing may put another object with the
            // same number in the place of b.
            if (o->GetNumber() == b->GetNumber())
                moved = o;
        }
        ASSERT_NE(moved, nullptr);
        // Line a ends at (2, 1), so this is the end of the second piece that should meet it. The
        // distance is squared, so 1e-14 allows 1e-7 m, far below the 4 mm gap.
        const WZVector3 joint = moved->NearestVertex(WZVector3(2, 1, 0));
        EXPECT_EQ(WZVector3::PlanDistanceSq(joint, WZVector3(2, 1, 0)) < 1e-14, c.closes);
        if (!c.closes)
            continue;
        // A loose piece moves as a whole, so its far end goes from 3.004 to 3.0 and no longer lies
        // on bEnd. A held one keeps its far end there and grows from 1 m to 1.004 m.
        EXPECT_EQ(WZVector3::PlanDistanceSq(moved->FarthestVertex(joint), bEnd) < 1e-14, c.bothHeld)
            << "a held piece keeps its far end";
        ASSERT_EQ(doc->mDocInfo.UndoAction(), 0);
        EXPECT_NE(std::find(Objects().begin(), Objects().end(), b), Objects().end()) << "undo brings the piece back";
        EXPECT_NE(std::find(Objects().begin(), Objects().end(), a), Objects().end());
    }
}

// A path runs over a crossing's second track, and into a turnout clicked as its end.
TEST_F(ConnectToolTest, MakePathRunsOverACrossingsSecondTrackAndEndsOnATurnout)
{
    const auto* remembered = dynamic_cast<const WZTurnoutData*>(doc->RememberedTurnoutData(WZTurnoutData::Crossing));
    ASSERT_NE(remembered, nullptr);
    WZTurnoutData record = *remembered;
    auto* crossing = new WZTurnout(&doc->mDocInfo);
    crossing->SetStartPoint({1, 1, 0});
    // The crossing is laid with its first track along y = 1, its length taken from the record. The
    // second track crosses it, and its ends are read from the part after Rebuild.
    crossing->SetEndPoint({1 + record.normalLength, 1, 0});
    ASSERT_EQ(crossing->Rebuild(&record), 0);
    crossing->TakeNewNumbers(doc->mDocInfo);
    doc->mDocInfo.AddObject(crossing, TRUE, TRUE);
    crossing->RefreshPlanBounds();
    WZObject* second = crossing->Part(WZTurnout::kDivergingLeg);
    ASSERT_NE(second, nullptr);
    const WZVector3 s0 = second->GetStartPoint(), s1 = second->GetEndPoint();
    const WZVector3 along = (s1 - s0) * (1.0 / second->Length2D());
    // One line leads up to each end of the second track, in its own direction and 1 m long. The
    // path can therefore run straight through, and must take the second track and leave the first
    // one alone.
    WZLine* before = AddLine(doc->mDocInfo, s0 - along, s0);
    WZLine* after = AddLine(doc->mDocInfo, s1, s1 + along);

    WZConnectTool& tool = Use(qvx::track::kMethodPath);
    Press(tool, s0 - along * 0.9);
    ASSERT_EQ(tool.GetState(), qvx::track::kFirstPicked);
    Press(tool, s1 + along * 0.9);
    Release(tool, s1 + along * 0.9);
    std::vector<WZObject*> selected;
    for (POSITION pos = doc->mDocInfo.mSelection.GetHeadPosition(); pos != nullptr;)
        selected.push_back(static_cast<WZObject*>(doc->mDocInfo.mSelection.GetNext(pos)));
    EXPECT_EQ(selected, (std::vector<WZObject*>{before, second, after}));
    EXPECT_TRUE(services.boxes.empty());

    // The path from the straight into the crossing itself, clicked as the end.
    doc->mDocInfo.DeselectAll(TRUE, nullptr, nullptr, FALSE);
    services.boxes.clear();
    Press(tool, s0 - along * 0.9);
    // One centimetre inside the crossing's first track, at its start. Here the click only has to
    // be accepted as the end of a path, without a message; which pieces are selected is not looked
    // at.
    Press(tool, crossing->GetStartPoint() + WZVector3(0.01, 0, 0));
    Release(tool, crossing->GetStartPoint() + WZVector3(0.01, 0, 0));
    EXPECT_TRUE(services.boxes.empty()) << (services.boxes.empty() ? "" : services.boxes.front().GetString());
}

// ------------------------------------------------------------------------------------------- terrain

TEST_F(ConnectToolTest, TerrainJoinsTwoContoursAndBeepsForOneContourTwice)
{
    // The polygon is open, so it is a contour line and not an area. Layer, number and bounds are
    // set by hand because it does not come from a drawing tool.
    const auto add = [&](std::vector<WZVector3> points) {
        auto* p = new WZPolygon(&doc->mDocInfo);
        for (const WZVector3& v : points)
            p->AppendPoint(v);
        p->SetOpen(TRUE);
        p->mLayer = doc->mDocInfo.mCurrentLayer;
        doc->mDocInfo.AssignObjectNumber(p, FALSE, nullptr);
        p->RefreshPlanBounds();
        doc->mDocInfo.AddObject(p, FALSE, FALSE);
        return p;
    };
    add({{1, 1, 0}, {2, 1, 0}, {4, 1, 0}});
    add({{1, 3, 1}, {4, 3, 1}});
    const int before = int(Objects().size());

    WZConnectTool& tool = Use(qvx::track::kMethodTerrain);
    // Both presses fall on the first contour, on different segments of it. That is refused with a
    // beep, drops the first pick as well and adds nothing.
    Press(tool, {1.5, 1, 0});
    ASSERT_EQ(tool.GetState(), qvx::track::kFirstPicked);
    Press(tool, {3.5, 1, 0});
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(int(Objects().size()), before);
    EXPECT_EQ(tool.GetState(), qvx::track::kIdle);

    // The same first pick, now followed by the other contour, which lies at height 1. The beep
    // count stays at 1, so this time nothing was refused.
    Press(tool, {1.5, 1, 0});
    Press(tool, {2.5, 3, 0});
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(tool.GetState(), qvx::track::kIdle);
    EXPECT_FALSE(view.captured);
    ASSERT_EQ(CountKind(qvx::kKindGroup), 1);
    const auto* terrain = static_cast<WZGroup*>(Objects().back());
    EXPECT_EQ(terrain->GetKind(), qvx::kKindGroup);
    // Three members, as many as the two contours have segments between them: 2 from the one with
    // three points and 1 from the one with two.
    EXPECT_EQ(terrain->GetMemberCount(), 3);
}

// ------------------------------------------------------------------------------------------- crossover

class CrossoverTest : public ConnectToolTest {
protected:
    // The offset of the document's straight turnout: how far its diverging end lies from its main line.
    double DivergingOffset()
    {
        // The offset is measured on a turnout built from the document's record and not read from
        // the record. The probe is never added to the document and goes with the function. Tests
        // take their spacings from this value, so they keep working if the default turnout
        // changes.
        WZTurnout probe(&doc->mDocInfo);
        const auto* record = dynamic_cast<const WZTurnoutData*>(doc->RememberedTurnoutData(0));
        EXPECT_EQ(probe.Rebuild(record), 0);
        const WZLine main(probe.GetMainLine()->GetStartPoint(), probe.GetMainLine()->GetEndPoint(), nullptr);
        return std::sqrt(main.DistanceSquared2D(probe.GetRouteEndPoint(2), FALSE));
    }
    void Build(double spacing)
    {
        // Lays two parallel tracks of 20 m and connects them at x 5 and x 10. It adds to whatever
        // the document holds, so a test that builds twice has to start a new document in between.
        // The second press completes the crossover, with no release.
        AddLine(doc->mDocInfo, {0, 0, 0}, {20, 0, 0});
        AddLine(doc->mDocInfo, {0, spacing, 0}, {20, spacing, 0});
        WZConnectTool& tool = Use(qvx::track::kMethodCrossover);
        Press(tool, {5, 0, 0});
        ASSERT_EQ(tool.GetState(), qvx::track::kFirstPicked);
        Move(tool, {10, spacing, 0});
        Press(tool, {10, spacing, 0});
        EXPECT_EQ(tool.GetState(), qvx::track::kIdle);
        EXPECT_FALSE(view.captured);
    }
};

TEST_F(CrossoverTest, TwiceTheOffsetIsBuiltLessIsRefusedWithNothingLeft)
{
    const double offset = DivergingOffset();
    ASSERT_GT(offset, 0.0);
    // Each turnout carries the crossing one offset away from its own track, so at twice the offset
    // the two diverging ends just meet. A millionth less is already refused, and then both tracks
    // must be there uncut.
    Build(2.0 * offset * (1.0 - 1e-6));
    EXPECT_EQ(services.boxes, std::vector<CString>{"Lines are too close to each other for the selected turnout."});
    EXPECT_EQ(CountKind(qvx::kKindTurnout), 0);
    EXPECT_EQ(CountKind(qvx::kKindLine), 2);

    services.boxes.clear();
    ASSERT_TRUE(doc->OnNewDocument());
    Build(2.0 * offset);
    // Only the message about the distance is ruled out at the exact limit; the check does not ask
    // for an empty list of boxes.
    EXPECT_EQ(std::count(services.boxes.begin(), services.boxes.end(),
                         CString("Lines are too close to each other for the selected turnout.")), 0);
    EXPECT_EQ(CountKind(qvx::kKindTurnout), 2);
}

TEST_F(CrossoverTest, ANonParallelSecondTrackLeavesTheDocumentAsItWas)
{
    const double offset = DivergingOffset();
    WZLine* first = AddLine(doc->mDocInfo, {0, 0, 0}, {20, 0, 0});
    // The second track climbs 3 m over 20 m, about 8.5 degrees, and the press at x 10 hits its
    // middle. The refusal has to come before either track is cut, since the same two objects are
    // expected afterwards.
    WZLine* second = AddLine(doc->mDocInfo, {0, 4 * offset, 0}, {20, 4 * offset + 3, 0});
    WZConnectTool& tool = Use(qvx::track::kMethodCrossover);
    Press(tool, {5, 0, 0});
    Press(tool, {10, 4 * offset + 1.5, 0});
    EXPECT_EQ(services.boxes, std::vector<CString>{"The turnout and tangent track are not parallel."});
    EXPECT_EQ(Objects(), (std::vector<WZObject*>{first, second})) << "no turnout added, no line removed";
}

// The second turnout is a copy of the first: its parts once kept the first's numbers, which the
// document's check then found and renumbered with a box.
TEST_F(CrossoverTest, EveryObjectNumberIsItsOwnWithNoRepairBox)
{
    const double offset = DivergingOffset();
    // At twice the offset the diverging ends meet with no room between them; with 0.3 more there
    // is a gap to bridge. Both must come out without a repair: the pair {0, 0} means that no
    // number had to be changed.
    for (const double spacing : {2.0 * offset, 2.0 * offset + 0.3}) {
        SCOPED_TRACE(spacing);
        ASSERT_TRUE(doc->OnNewDocument());
        services.boxes.clear();
        Build(spacing);
        ASSERT_EQ(CountKind(qvx::kKindTurnout), 2);
        EXPECT_TRUE(services.boxes.empty()) << (services.boxes.empty() ? "" : services.boxes.front().GetString());
        EXPECT_EQ(doc->mDocInfo.FixDuplicateObjectNumbers(), (std::pair<int, int>{0, 0}));
    }
}

TEST_F(CrossoverTest, FromAPlacedSnapTurnoutAddsTheSecondHalfAndSwitchesToSnap)
{
    const auto* remembered = dynamic_cast<const WZTurnoutData*>(doc->RememberedTurnoutData(1));
    ASSERT_NE(remembered, nullptr);
    WZTurnoutData record = *remembered;
    record.type = 1;
    const WZTurnoutData* snap = &record;
    WZTurnout probe(&doc->mDocInfo);
    ASSERT_EQ(probe.Rebuild(snap), 0);
    ASSERT_EQ(probe.GetType(), 1);
    // The two halves need twice the route offset, and the extra 0.5 leaves room for a track
    // between the diverging ends.
    const double spacing = 2.0 * probe.GetRouteOffset() + 0.5;
    WZLine* first = AddLine(doc->mDocInfo, {0, 0, 0}, {20, 0, 0});
    AddLine(doc->mDocInfo, {0, spacing, 0}, {20, spacing, 0});
    auto* t1 = new WZTurnout(&doc->mDocInfo);
    ASSERT_EQ(t1->Rebuild(snap), 0);
    t1->SetLeftHand(true);
    // The second Rebuild carries the changed hand into the parts. It has to come before
    // InsertTurnout, which lays the finished turnout on the first track at x 5.
    t1->Rebuild();
    first->InsertTurnout(*t1, {5, 0, 0}, FALSE);
    t1->TakeNewNumbers(doc->mDocInfo);
    doc->mDocInfo.AddObject(t1, TRUE, TRUE);
    t1->RefreshPlanBounds();
    ASSERT_GT(t1->GetRouteEndPoint(2).y, 0.0) << "diverging towards the second track";

    WZConnectTool& tool = Use(qvx::track::kMethodCrossover);
    // The tool starts with turnout 0 and must end with 1, the type of the turnout picked, so that
    // both halves of the crossover match.
    EXPECT_EQ(tool.ConnectTurnout(), 0);
    Press(tool, t1->GetRouteEndPoint(2));
    ASSERT_EQ(tool.GetState(), qvx::track::kFirstPicked);
    ASSERT_EQ(tool.FirstObject(), t1);
    Press(tool, {15, spacing, 0});
    EXPECT_TRUE(services.boxes.empty()) << (services.boxes.empty() ? "" : services.boxes.front().GetString());
    EXPECT_EQ(tool.ConnectTurnout(), 1);
    EXPECT_EQ(CountKind(qvx::kKindTurnout), 2);
    // The crossing track joins the two diverging ends.
    WZTurnout* t2 = nullptr;
    for (WZObject* o : Objects()) {
        if (o->GetKind() == qvx::kKindTurnout && o != t1)
            t2 = static_cast<WZTurnout*>(o);
    }
    ASSERT_NE(t2, nullptr);
    EXPECT_NEAR(t2->GetRouteEndPoint(0).y, spacing, 1e-6);
    bool crossing = false;
    for (WZObject* o : Objects()) {
        // The crossing may be drawn from either side, so its nearest vertex to each diverging end
        // is compared and not its start and end.
        crossing = crossing || (o->GetKind() == qvx::kKindLine &&
                                WZVector3::CoincidePlan(o->NearestVertex(t1->GetRouteEndPoint(2)), t1->GetRouteEndPoint(2)) &&
                                WZVector3::CoincidePlan(o->NearestVertex(t2->GetRouteEndPoint(2)), t2->GetRouteEndPoint(2)));
    }
    EXPECT_TRUE(crossing);
    EXPECT_EQ(doc->mDocInfo.FixDuplicateObjectNumbers(), (std::pair<int, int>{0, 0}));
}

// A wye or a three-way turnout in the first track: the crossing leaves whichever of its legs was picked
// towards the second track, runs straight on into a new turnout of the connect tool's record there and
// ends on that turnout's diverging end.
TEST_F(CrossoverTest, FromAWyeOrThreeWayTurnoutTheCrossingRunsOnFromThePickedLeg)
{
    for (const int type : {4, 5}) {
        SCOPED_TRACE(type);
        ASSERT_TRUE(doc->OnNewDocument());
        services.boxes.clear();
        WZTurnoutData record = *dynamic_cast<const WZTurnoutData*>(doc->RememberedTurnoutData(0));
        record.type = type;
        WZLine* first = AddLine(doc->mDocInfo, {0, 0, 0}, {20, 0, 0});
        auto* t1 = new WZTurnout(&doc->mDocInfo);
        ASSERT_EQ(t1->Rebuild(&record), 0);
        // The turnout is laid into the first track before it gets its numbers and joins the
        // document, so that it enters the plan at its final place.
        first->InsertTurnout(*t1, {5, 0, 0}, FALSE);
        t1->TakeNewNumbers(doc->mDocInfo);
        doc->mDocInfo.AddObject(t1, TRUE, TRUE);
        t1->RefreshPlanBounds();
        // The leg that diverges to +y, and the second track well beyond it.
        const int end = t1->GetRouteEndPoint(3).y > t1->GetRouteEndPoint(2).y ? 3 : 2;
        const WZVector3 d1 = t1->GetRouteEndPoint(end);
        ASSERT_GT(d1.y, 0.0);
        // Four times the leg's own offset and 0.2 more, so a straight crossing has to bridge the
        // middle. The second track is 40 m long, as the crossing meets it far along at such a
        // shallow angle.
        const double spacing = 4.0 * d1.y + 0.2;
        AddLine(doc->mDocInfo, {0, spacing, 0}, {40, spacing, 0});

        WZConnectTool& tool = Use(qvx::track::kMethodCrossover);
        Press(tool, d1);
        ASSERT_EQ(tool.FirstObject(), t1);
        Press(tool, {25, spacing, 0});
        EXPECT_TRUE(services.boxes.empty()) << (services.boxes.empty() ? "" : services.boxes.front().GetString());
        ASSERT_EQ(CountKind(qvx::kKindTurnout), 2);
        WZTurnout* t2 = nullptr;
        WZObject* crossing = nullptr;
        for (WZObject* o : Objects()) {
            if (o->GetKind() == qvx::kKindTurnout && o != t1)
                t2 = static_cast<WZTurnout*>(o);
            if (o->GetKind() == qvx::kKindLine && WZVector3::CoincidePlan(o->GetStartPoint(), d1))
                crossing = o;
        }
        ASSERT_NE(t2, nullptr);
        ASSERT_NE(crossing, nullptr) << "a crossing track from the picked leg's end";
        EXPECT_NEAR(t2->GetRouteEndPoint(0).y, spacing, 1e-6) << "the second turnout stands on the second track";
        EXPECT_TRUE(WZVector3::CoincidePlan(crossing->GetEndPoint(), t2->GetRouteEndPoint(2)))
            << "the crossing ends on the second turnout's diverging end";
        const WZObject* leg = t1->Part(end == 3 ? WZTurnout::kDivergingLeg2 : WZTurnout::kDivergingLeg);
        // Outward headings at the joint: opposite when the crossing runs straight on from the leg.
        EXPECT_NEAR(std::remainder(crossing->AngleAtPoint(d1) - leg->AngleAtPoint(d1) - M_PI, 2.0 * M_PI), 0.0, 1e-9);
        EXPECT_EQ(doc->mDocInfo.FixDuplicateObjectNumbers(), (std::pair<int, int>{0, 0}));
    }
}

// ------------------------------------------------------------------------------------------- ladder

class LadderTest : public ConnectToolTest {
protected:
    // Picks the first track at x 5 and the middle of the second, spacing apart.
    void Build(double spacing, double secondFrom = 0.0, double secondTo = 20.0)
    {
        BuildTo({secondFrom, spacing, 0}, {secondTo, spacing, 0});
    }
    // The second track from a to b, picked at its middle.
    void BuildTo(const WZVector3& a, const WZVector3& b)
    {
        // Lays the first track and the given second one, picks the first at x 5 and the second at
        // its middle, and expects the tool to be done at the second press. The caller judges the
        // result, so refusals can be tested with it too.
        first = AddLine(doc->mDocInfo, {0, 0, 0}, {20, 0, 0});
        second = AddLine(doc->mDocInfo, a, b);
        WZConnectTool& tool = Use(qvx::track::kMethodLadder);
        Press(tool, {5, 0, 0});
        ASSERT_EQ(tool.GetState(), qvx::track::kFirstPicked);
        const WZVector3 middle = (a + b) * 0.5;
        Move(tool, middle);
        Press(tool, middle);
        EXPECT_EQ(tool.GetState(), qvx::track::kIdle);
        EXPECT_FALSE(view.captured);
    }
    // Returns the first object of the kind in the document's order, or null. The cast is
    // unchecked, so T must be a class that fits the kind; WZObject always does.
    template <class T>
    T* Only(int kind)
    {
        for (WZObject* o : Objects()) {
            if (o->GetKind() == kind)
                return static_cast<T*>(o);
        }
        return nullptr;
    }
    // Kept so that tests can compare by address. After a ladder is built a line may have been
    // replaced in the document, while the pointer here still names the old one.
    WZLine* first = nullptr;
    WZLine* second = nullptr;
};

// A siding clicked near its free end, then the main line: the turnout goes on the main line, which
// stays whole on both sides of it, and its diverging route is led on to the siding's end.
TEST_F(LadderTest, FromASidingsFreeEndTheTurnoutGoesOnTheMainLineAndLeadsToTheSiding)
{
    UseProgramClasses({qvx::kKindCircle});
    first = AddLine(doc->mDocInfo, {0, 0, 0}, {20, 0, 0});
    WZLine* siding = AddLine(doc->mDocInfo, {14, 2, 0}, {8, 1, 0});
    const std::vector<WZObject*> before = Objects();
    WZConnectTool& tool = Use(qvx::track::kMethodLadder);
    // The siding falls 1 over 6 m, so x 8.3 gives y 1.05: the press lies on it, 0.3 from its free
    // end at (8, 1). The main line is picked second, the other way round than in the rest of these
    // tests.
    Press(tool, {8.3, 1.05, 0});
    ASSERT_EQ(tool.GetState(), qvx::track::kFirstPicked);
    Move(tool, {10, 0, 0});
    Press(tool, {10, 0, 0});
    EXPECT_EQ(tool.GetState(), qvx::track::kIdle);
    EXPECT_TRUE(services.boxes.empty()) << (services.boxes.empty() ? "" : services.boxes.front().GetString());
    auto* t = Only<WZTurnout>(qvx::kKindTurnout);
    ASSERT_NE(t, nullptr);
    // The main line from 0 to the turnout and from the turnout on to 20.
    double mainLength = 0.0;
    for (WZObject* o : Objects()) {
        if (o->GetKind() == qvx::kKindLine && o != siding && std::fabs(o->GetStartPoint().y) < 1e-9 &&
            std::fabs(o->GetEndPoint().y) < 1e-9)
            mainLength += o->Length2D();
    }
    // The lines left on y = 0 and the length between the turnout's through ends must add up to the
    // original 20, which shows that the track was neither shortened nor left with a gap or an
    // overlap.
    EXPECT_NEAR(mainLength + qvx::test::PlanGap(t->GetRouteEndPoint(0), t->GetRouteEndPoint(1)), 20.0, 1e-6);
    EXPECT_NEAR(siding->Length2D(), std::hypot(6.0, 1.0), 1e-12);
    std::vector<WZObject*> lead;
    for (WZObject* o : AddedSince(before, Objects())) {
        // Only arcs are handed on, because the cut main line and the turnout are new objects as
        // well. In their order in the document they must lead from the diverging end to the
        // siding.
        if (o->GetKind() == qvx::kKindCircle)
            lead.push_back(o);
    }
    const WZVector3 d = t->GetRouteEndPoint(2);
    ExpectSmoothFromTo(lead, *t->Part(WZTurnout::kDivergingLeg), d, *siding, {8, 1, 0});
}

TEST_F(LadderTest, TheDivergingRouteCurvesOntoTheSecondTrack)
{
    Build(1.5);
    EXPECT_TRUE(services.boxes.empty()) << (services.boxes.empty() ? "" : services.boxes.front().GetString());
    ASSERT_EQ(CountKind(qvx::kKindTurnout), 1);
    ASSERT_EQ(CountKind(qvx::kKindCircle), 1);
    auto* t = Only<WZTurnout>(qvx::kKindTurnout);
    auto* arc = Only<WZObject>(qvx::kKindCircle);
    EXPECT_EQ(doc->mDocInfo.mObjects.Find(second), nullptr) << "the second track was replaced";
    // The arc ends on the second track, running along it, and the second track goes on from there.
    WZVector3 onSecond = arc->GetStartPoint().y > arc->GetEndPoint().y ? arc->GetStartPoint() : arc->GetEndPoint();
    EXPECT_NEAR(onSecond.y, 1.5, 1e-9);
    EXPECT_NEAR(std::sin(arc->AngleAtPoint(onSecond)), 0.0, 1e-6);
    bool continues = false;
    for (WZObject* o : Objects()) {
        continues = continues || (o->GetKind() == qvx::kKindLine && WZVector3::CoincidePlan(o->GetStartPoint(), onSecond) &&
                                  WZVector3::CoincidePlan(o->GetEndPoint(), {20, 1.5, 0}));
    }
    EXPECT_TRUE(continues);
    // The route from the turnout's diverging end reaches the arc's other end without a gap.
    const WZVector3 d = t->GetRouteEndPoint(2);
    const WZVector3 arcFirst = arc->NearestVertex(d);
    // The arc may start right at the diverging end or after a straight, so both are accepted: the
    // points coincide, or some line has one end on each.
    bool joined = WZVector3::CoincidePlan(arcFirst, d);
    for (WZObject* o : Objects()) {
        joined = joined || (o->GetKind() == qvx::kKindLine && WZVector3::CoincidePlan(o->NearestVertex(d), d) &&
                            WZVector3::CoincidePlan(o->NearestVertex(arcFirst), arcFirst));
    }
    EXPECT_TRUE(joined);
    EXPECT_EQ(doc->mDocInfo.FixDuplicateObjectNumbers(), (std::pair<int, int>{0, 0}));
}

// The pieces of the ladder's curve in the order of travel from the turnout's diverging end: each
// starts where the last ended, heading the same way.
std::vector<WZObject*> ChainFrom(const std::vector<WZObject*>& objects, WZVector3 at, double heading)
{
    // In each round the first unused piece with a vertex at the current point is taken, and the
    // walk goes on from its other end. Each round uses up a piece, so it stops even on a closed
    // track. Turnouts are passed over, so that it follows the laid pieces only.
    std::vector<WZObject*> chain;
    for (bool found = true; found;) {
        found = false;
        for (WZObject* o : objects) {
            if (o->GetKind() == qvx::kKindTurnout || std::find(chain.begin(), chain.end(), o) != chain.end())
                continue;
            const WZVector3 near = o->NearestVertex(at);
            // The distance is squared, so the limit is 1e-7 m. Written with a negation, the test
            // also passes over a piece whose distance is NaN.
            if (!(WZVector3::PlanDistanceSq(near, at) < 1e-14))
                continue;
            const double a = o->AngleAtPoint(near);
            // The squared cosine is 1 for headings that are equal and for those that are opposite,
            // so pieces drawn against the direction of travel pass. A kink of 0.001 already lowers
            // it by the allowed 1e-6.
            EXPECT_NEAR(std::cos(a - heading) * std::cos(a - heading), 1.0, 1e-6) << "kink at " << at.x << ", " << at.y;
            at = o->FarthestVertex(near);
            heading = o->AngleAtPoint(at);
            chain.push_back(o);
            found = true;
            break;
        }
    }
    return chain;
}

// Between two straights side by side, a U-turn of straight, (spiral,) arc, (spiral and) straight,
// all in the document, taken back whole by one undo; the eased one is the family's default.
TEST_F(LadderTest, UTurnPutsTheArcInThePlanBetweenItsNeighbours)
{
    CWZPreferences::Instance()->mUndoLevels = 20;
    struct Case {
        int method;
        int spirals;
    };
    for (const Case c : {Case{qvx::track::kMethodEasement, 2}, Case{qvx::track::kMethodDirect, 0}}) {
        SCOPED_TRACE(c.method);
        ASSERT_TRUE(doc->OnNewDocument());
        services.boxes.clear();
        // The method is also given to the services as the family's entry method, since the eased
        // case stands for what the tool offers by default.
        services.entryMethod = c.method;
        first = AddLine(doc->mDocInfo, {0, 0, 0}, {10, 0, 0});
        second = AddLine(doc->mDocInfo, {0, 4, 0}, {10, 4, 0});
        WZConnectTool& tool = Use(c.method);
        Press(tool, {10, 0, 0});
        ASSERT_EQ(tool.GetState(), qvx::track::kFirstPicked);
        Move(tool, {10, 4, 0});
        Press(tool, {10, 4, 0});
        Release(tool, {10, 4, 0});
        EXPECT_EQ(tool.GetState(), qvx::track::kIdle);
        EXPECT_TRUE(services.boxes.empty()) << (services.boxes.empty() ? "" : services.boxes.front().GetString());
        ASSERT_EQ(CountKind(qvx::kKindCircle), 1);
        EXPECT_EQ(CountKind(qvx::kKindSpiral), c.spirals);
        EXPECT_EQ(CountKind(qvx::kKindLine), 2);
        // The walk starts at the far end of the first track, heading along it, so both straights
        // are part of the chain.
        const std::vector<WZObject*> chain = ChainFrom(Objects(), {0, 0, 0}, 0.0);
        ASSERT_EQ(chain.size(), 3u + c.spirals);
        // With 3 pieces the middle index is 1, with 5 it is 2, so the arc must be the centre
        // piece, with the same number of pieces on each side. The last piece must end at (0, 4),
        // the far end of the second track.
        EXPECT_EQ(chain[chain.size() / 2]->GetKind(), qvx::kKindCircle);
        EXPECT_NEAR(chain.back()->FarthestVertex({10, 4, 0}).x, 0.0, 1e-9);
        EXPECT_NEAR(chain.back()->FarthestVertex({10, 4, 0}).y, 4.0, 1e-9);
        EXPECT_EQ(doc->mDocInfo.FixDuplicateObjectNumbers(), (std::pair<int, int>{0, 0}));
        ASSERT_EQ(doc->mDocInfo.UndoAction(), 0);
        std::vector<WZObject*> back = Objects();
        // Sorted by address, as undo may put the pieces back in another order. What counts is that
        // the very same two objects are back and nothing else is.
        std::sort(back.begin(), back.end());
        std::vector<WZObject*> before{first, second};
        std::sort(before.begin(), before.end());
        EXPECT_EQ(back, before);
    }
}

TEST_F(LadderTest, EasementsLeadIntoAndOutOfTheArc)
{
    struct Case {
        const char* name;
        bool eased;
        BYTE longBit;
        int spirals;
    };
    for (const Case& c : {Case{"without easement", false, 0, 0}, Case{"standard", true, 0, 2}, Case{"long", true, 1, 2}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(doc->OnNewDocument());
        doc->mDocInfo.mTransitionEasement = c.eased;
        // Only the lowest bit chooses between the standard and the long easement, so the other
        // bits of the byte are kept.
        doc->mDocInfo.mBlockBits = static_cast<BYTE>((doc->mDocInfo.mBlockBits & ~1) | c.longBit);
        Build(1.5);
        EXPECT_TRUE(services.boxes.empty());
        ASSERT_EQ(CountKind(qvx::kKindCircle), 1);
        EXPECT_EQ(CountKind(qvx::kKindSpiral), c.spirals);
        auto* t = Only<WZTurnout>(qvx::kKindTurnout);
        const WZVector3 d = t->GetRouteEndPoint(2);
        // The chain begins at the turnout's diverging end with the heading of its leg, so a kink
        // at that first joint is noticed too.
        const std::vector<WZObject*> chain = ChainFrom(Objects(), d, t->Part(WZTurnout::kDivergingLeg)->AngleAtPoint(d));
        ASSERT_FALSE(chain.empty());
        EXPECT_NEAR(chain.back()->GetEndPoint().x, 20.0, 1e-9) << "the chain reaches the second track's end";
        EXPECT_NEAR(chain.back()->GetEndPoint().y, 1.5, 1e-9);
        if (c.spirals == 0)
            continue;
        auto* arc = Only<WZCircle>(qvx::kKindCircle);
        // The second track runs along x, so the heading of the diverging leg is at the same time
        // the angle the arc has to turn.
        const double turn = std::fabs(std::remainder(
            t->Part(WZTurnout::kDivergingLeg)->AngleAtPoint(d), 2.0 * qvx::kPi));
        const double r = arc->GetRadius();
        const double e = arc->LimitEasementLength(c.longBit != 0 ? std::sin(turn) * r : turn * r);
        for (WZObject* o : Objects()) {
            if (o->GetKind() == qvx::kKindSpiral) {
                // Three limits hold and the smallest wins. For a turn of 0.1 and a radius of 3
                // these are e, 3 / 3 = 1 and 0.25 * 0.3 = 0.075. The last one keeps two spirals
                // from taking more than half of the arc's length.
                EXPECT_NEAR(static_cast<WZSpiral*>(o)->Length2D(), std::min({e, r / 3.0, 0.25 * turn * r}), 1e-9);
            }
        }
    }
}

TEST_F(LadderTest, ASlightTurnGetsNoEasements)
{
    // The first build only serves to learn the heading of the diverging route. That heading is
    // copied into a number, because the turnout does not outlive the new document below.
    Build(1.5);
    auto* t = Only<WZTurnout>(qvx::kKindTurnout);
    const WZVector3 d = t->GetRouteEndPoint(2);
    const double diverging = t->Part(WZTurnout::kDivergingLeg)->AngleAtPoint(d);
    // A second track turned 0.02 from the diverging route, which meets it well ahead.
    const WZVector3 along(std::cos(diverging - 0.02), std::sin(diverging - 0.02), 0.0);
    const WZVector3 through(15, 1.5, 0);
    ASSERT_TRUE(doc->OnNewDocument());
    doc->mDocInfo.mTransitionEasement = true;
    services.boxes.clear();
    // Easements are switched on, yet for a turn of 0.02, about 1.1 degrees, one plain arc is
    // expected. The pick is at the middle of the 220 m track, 90 m past the point (15, 1.5), well
    // beyond where the routes meet.
    BuildTo(through - along * 20.0, through + along * 200.0);
    EXPECT_TRUE(services.boxes.empty()) << (services.boxes.empty() ? "" : services.boxes.front().GetString());
    EXPECT_EQ(CountKind(qvx::kKindCircle), 1);
    EXPECT_EQ(CountKind(qvx::kKindSpiral), 0);
}

// The next turnout of a ladder picked on the through route of one already laid: it is laid along
// that route at the pick, which stays whole, and curves onto the second track.
TEST_F(LadderTest, FromATurnoutsRouteTheNewTurnoutFollowsIt)
{
    WZLine* track = AddLine(doc->mDocInfo, {0, 0, 0}, {30, 0, 0});
    auto* laid = new WZTurnout(&doc->mDocInfo);
    ASSERT_EQ(laid->Rebuild(), 0);
    // Lays the first turnout by hand at x 2, so its through route has become a part of the turnout
    // and is no longer a line of its own that could be cut.
    track->InsertTurnout(*laid, {2, 0, 0}, FALSE);
    laid->TakeNewNumbers(doc->mDocInfo);
    doc->mDocInfo.AddObject(laid, TRUE, TRUE);
    laid->RefreshPlanBounds();
    second = AddLine(doc->mDocInfo, {0, 1.5, 0}, {30, 1.5, 0});
    const WZObject* main = laid->GetMainLine();
    ASSERT_NE(main, nullptr);
    WZVector3 pick;
    main->GetMidPoint(pick);
    const size_t before = Objects().size();

    WZConnectTool& tool = Use(qvx::track::kMethodLadder);
    Press(tool, pick);
    ASSERT_EQ(tool.GetState(), qvx::track::kFirstPicked);
    ASSERT_EQ(tool.FirstObject(), laid);
    Move(tool, {20, 1.5, 0});
    Press(tool, {20, 1.5, 0});
    EXPECT_TRUE(services.boxes.empty()) << (services.boxes.empty() ? "" : services.boxes.front().GetString());
    ASSERT_EQ(CountKind(qvx::kKindTurnout), 2);
    EXPECT_EQ(CountKind(qvx::kKindCircle), 1);
    EXPECT_GT(Objects().size(), before);
    // Found by its address: the laid turnout must be the same object and not a rebuilt one.
    EXPECT_NE(doc->mDocInfo.mObjects.Find(laid), nullptr) << "the laid turnout stays as it was";
    for (WZObject* o : Objects()) {
        if (o->GetKind() != qvx::kKindTurnout || o == laid)
            continue;
        auto* t = static_cast<WZTurnout*>(o);
        // The new turnout begins on y = 0, the line of the laid one's through route. The sine
        // allows it to point either way along it.
        EXPECT_NEAR(t->GetRouteEndPoint(0).y, 0.0, 1e-9);
        EXPECT_NEAR(std::sin(t->GetRotation()), 0.0, 1e-9);
    }
}

TEST_F(LadderTest, RefusalsLeaveTheDocumentAsItWas)
{
    struct Case {
        double spacing, secondFrom, secondTo;
        double customRadius; // 0: the turnout's closure radius
        const char* box;
    };
    // Each case fails for its own reason: tracks 1 cm apart, a second track only 1 m long, and a
    // curve of radius 1000 that cannot fit into a spacing of 1.5.
    for (const Case& c : {Case{0.01, 0, 20, 0, "Insufficient space between the tracks for connection with turnout"},
                          Case{1.5, 10, 11, 0, "Could not connect the two lines reasonably."},
                          Case{1.5, 0, 20, 1000, "There is not enough room to make\nthe connection with the chosen turnout."}}) {
        SCOPED_TRACE(c.box);
        ASSERT_TRUE(doc->OnNewDocument());
        services.boxes.clear();
        // Set after OnNewDocument, so that a new document's own settings cannot replace the chosen
        // radius.
        if (c.customRadius > 0.0) {
            doc->mDocInfo.mTransitionRadiusChoice = 3;
            doc->mDocInfo.mTransitionRadius = c.customRadius;
        }
        Build(c.spacing, c.secondFrom, c.secondTo);
        // Exactly one box, with the reason that fits the case, and the same two objects as before:
        // the turnout is given up before a track is cut, or the cut is taken back whole.
        EXPECT_EQ(services.boxes, std::vector<CString>{c.box});
        std::vector<WZObject*> back = Objects();
    std::sort(back.begin(), back.end());
    std::vector<WZObject*> before{first, second};
    std::sort(before.begin(), before.end());
    EXPECT_EQ(back, before);
    }
}

} // namespace

// A crossover or a ladder cuts the tracks it lays turnouts into and adds several pieces: all of it
// is one action, taken back by one undo and brought back by one redo.
TEST_F(CrossoverTest, OneUndoTakesBackACrossoverOrALadderWhole)
{
    CWZPreferences::Instance()->mUndoLevels = 20;
    struct Case {
        int method;
        double spacing;
        int turnouts;
    };
    // The offset is measured while the table is filled, before the first round makes its new
    // document. The 0.3 more leaves a gap between the two turnouts, so the crossover has a track
    // between them to take back as well.
    for (const Case c : {Case{qvx::track::kMethodCrossover, 2.0 * DivergingOffset() + 0.3, 2},
                         Case{qvx::track::kMethodLadder, 1.5, 1}}) {
        SCOPED_TRACE(c.method);
        ASSERT_TRUE(doc->OnNewDocument());
        services.boxes.clear();
        AddLine(doc->mDocInfo, {0, 0, 0}, {20, 0, 0});
        AddLine(doc->mDocInfo, {0, c.spacing, 0}, {20, c.spacing, 0});
        std::vector<WZObject*> before = Objects();
        std::sort(before.begin(), before.end());
        WZConnectTool& tool = Use(c.method);
        Press(tool, {5, 0, 0});
        Move(tool, {10, c.spacing, 0});
        Press(tool, {10, c.spacing, 0});
        EXPECT_TRUE(services.boxes.empty()) << (services.boxes.empty() ? "" : services.boxes.front().GetString());
        ASSERT_EQ(CountKind(qvx::kKindTurnout), c.turnouts);
        const size_t built = Objects().size();

        ASSERT_EQ(doc->mDocInfo.UndoAction(), 0);
        std::vector<WZObject*> back = Objects();
        std::sort(back.begin(), back.end());
        // The cut tracks must come back as the very objects they were, and all turnouts and
        // joining pieces must go, with a single step. Leftovers of a second step would show up as
        // extra entries here.
        EXPECT_EQ(back, before);
        ASSERT_EQ(doc->mDocInfo.RedoAction(), 0);
        // After redo only the number of objects and of turnouts is compared with what was built,
        // not their addresses.
        EXPECT_EQ(Objects().size(), built);
        EXPECT_EQ(CountKind(qvx::kKindTurnout), c.turnouts);
    }
}
