// Track lines drawn in the plan view (pixels of a GDI surface) and in 3D (pixels read back from an
// off-screen OpenGL context), end handles, and a turnout placed on a line through a stand-in.

#include "document/tests/DocFixture.h"
#include "track/TrackBody.h"
#include "objects/TrackDrawState.h"
#include "objects/WZSymbol.h"
#include "objects/tests/WhiteSurface.h"
#include "platform/gl/OffscreenGLContext.h"
#include "track/line/TurnoutPlacement.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"

#include <GL/gl.h>

namespace {

class LineDrawTest : public DocTest {
protected:
    void SetUp() override
    {
        DocTest::SetUp();
        doc = NewDoc();
        // Standard 0 in model metres: gauge 0.3, rail width 0.02, rail height 0.02, ties every 0.1,
        // 0.5 long and 0.04 wide.
        const double rows[CDocInfo::kTrackRows] = {0.3, 0.02, 0.02, 0.1, 0.5, 0.04, 0.01};
        for (int r = 0; r < CDocInfo::kTrackRows; ++r)
            doc->mTrackDimensionsScaled[r][0] = rows[r];
        doc->mDetailThresholds[0] = 5;
        doc->mDetailThresholds[1] = 10;
        doc->mDetailThresholds[2] = 1000;
        doc->mCurrentLayer->mBallast = 0;
        view.mZoom = 100.0;
    }
    WZLine* Track(WZVector3 s, WZVector3 e)
    {
        auto* line = new WZLine(s, e, doc.get());
        line->mLayer = doc->mCurrentLayer;
        line->SetTrack(TRUE, FALSE);
        line->mColor = RGB(0, 0, 0);
        owned.emplace_back(line);
        return line;
    }
    std::unique_ptr<CDocInfo> doc;
    CDrawContext view;
    std::vector<std::unique_ptr<WZLine>> owned;
};

TEST_F(LineDrawTest, PlanShowsTwoRailsAndEvenTies)
{
    qvx::test::WhiteSurface surface;
    WZLine* line = Track({0.05, 0.5, 0}, {0.95, 0.5, 0});
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    EXPECT_EQ(line->Draw2D(view, &pen, &surface.dc), 1);
    EXPECT_TRUE(view.TrackState().trackDetailDrawn);
    EXPECT_DOUBLE_EQ(view.TrackState().segmentTieSpacing, 0.9 / 9);
    // Rails 0.16 m either side of the centre line; the centre line itself is not drawn.
    EXPECT_TRUE(surface.Dark(50, 34));
    EXPECT_TRUE(surface.Dark(50, 66));
    // Ties cross the centre at 0.05 + (i + 0.5) * 0.1 m: pixels 10, 20, ... 90.
    EXPECT_TRUE(surface.Dark(20, 50));
    EXPECT_TRUE(surface.Dark(60, 50));
    EXPECT_FALSE(surface.Dark(15, 50));
    EXPECT_FALSE(surface.Dark(55, 50));
}

// Two straights that both start at one joint: a line leaves out its last pixel, and each is drawn from
// its end to its start, so the joint's pixel must still be drawn on both rails.
TEST_F(LineDrawTest, RailsOfTwoStraightsStartingAtOneJointMeetThere)
{
    doc->mDetailThresholds[1] = 1000;
    qvx::test::WhiteSurface surface;
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    Track({0.5, 0.5, 0}, {0.9, 0.5, 0})->Draw2D(view, &pen, &surface.dc);
    Track({0.5, 0.5, 0}, {0.1, 0.5, 0})->Draw2D(view, &pen, &surface.dc);
    for (int x = 15; x <= 85; ++x) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(surface.Dark(x, 34));
        EXPECT_TRUE(surface.Dark(x, 66));
    }
}

TEST_F(LineDrawTest, BelowTheRailThresholdOnlyTheCentreLine)
{
    doc->mDetailThresholds[0] = 50;
    qvx::test::WhiteSurface surface;
    WZLine* line = Track({0.05, 0.5, 0}, {0.95, 0.5, 0});
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    line->Draw2D(view, &pen, &surface.dc);
    EXPECT_FALSE(view.TrackState().trackDetailDrawn);
    EXPECT_TRUE(surface.Dark(50, 50));
    EXPECT_FALSE(surface.Dark(50, 34));
}

// A segment wholly beyond one edge of the client area by more than 400 units is skipped; its ties
// still run on. The DC's window origin brings each place under test onto the surface.
TEST_F(LineDrawTest, SegmentsFarOffScreenAreSkippedButCarryTheTies)
{
    view.mClientSize = SIZE{100, 100};
    struct Case {
        int x, y; // logical plan start of a segment 80 units long in x
        bool drawn;
    };
    const Case cases[] = {
        {10, -50, true},    {10, 300, true},    {10, 500, false},   {10, -400, true}, {10, -600, false},
        {-380, -50, true},  {-580, -50, false}, {400, -50, true},   {510, -50, false},
    };
    for (const Case& c : cases) {
        qvx::test::WhiteSurface surface;
        surface.dc.SetWindowOrg(c.x - 10, c.y - 50);
        WZLine* line = Track({c.x / 100.0, c.y / 100.0, 0}, {(c.x + 80) / 100.0, c.y / 100.0, 0});
        double carry = -10.0;
        qvx::track::DrawTrack2D(*doc, view, &surface.dc, line->mStart, line->mEnd, line, &carry, nullptr);
        surface.dc.SetWindowOrg(0, 0);
        EXPECT_EQ(surface.Dark(50, 34), c.drawn) << c.x << ", " << c.y;
        surface.dc.SetWindowOrg(c.x - 10, c.y - 50);
        // The same segment drawn with no client size known leaves the same carry.
        view.mClientSize = SIZE{0, 0};
        double drawnCarry = -10.0;
        qvx::track::DrawTrack2D(*doc, view, &surface.dc, line->mStart, line->mEnd, line, &drawnCarry, nullptr);
        view.mClientSize = SIZE{100, 100};
        EXPECT_DOUBLE_EQ(carry, drawnCarry) << c.x << ", " << c.y;
    }
    // Printing culls nothing.
    view.mPrinting = true;
    qvx::test::WhiteSurface surface;
    surface.dc.SetWindowOrg(500, 450);
    WZLine* line = Track({5.1, 5.0, 0}, {5.9, 5.0, 0});
    qvx::track::DrawTrack2D(*doc, view, &surface.dc, line->mStart, line->mEnd, line, nullptr, nullptr);
    surface.dc.SetWindowOrg(0, 0);
    EXPECT_TRUE(surface.Dark(50, 34));
}

TEST_F(LineDrawTest, ThreeDShowsRailsAndTieLines)
{
    COffscreenGLContext context;
    constexpr int kSize = 100;
    if (!context.Create(kSize, kSize))
        GTEST_SKIP() << context.LastError();
    context.MakeCurrent();
    glViewport(0, 0, kSize, kSize);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    prefs->mRailroadTieColor = RGB(255, 0, 0);
    doc->mTieMode = 2;
    WZLine* line = Track({0.05, 0.5, 0}, {0.95, 0.5, 0});
    line->mColor = RGB(0, 255, 0);
    view.mColorMode = 3;
    line->Draw3D(view, 0, RGB(0, 255, 0));
    const auto px = context.ReadPixels();
    auto at = [&](int x, int y) { return px[static_cast<size_t>((kSize - 1 - y) * kSize + x)] & 0x00FFFFFF; };
    auto lit = [&](int x, int y) { return at(x, y) != 0; };
    // A line on a pixel boundary lights the pixel on one side of it.
    auto near = [&](int x, int y) { return lit(x, y) || lit(x - 1, y) || lit(x, y - 1); };
    EXPECT_TRUE(near(50, 66));
    EXPECT_TRUE(near(50, 34));
    EXPECT_TRUE(near(60, 50));
    EXPECT_FALSE(near(55, 50));
    // Ties and rails in their own colours.
    const std::uint32_t tie = lit(60, 50) ? at(60, 50) : at(59, 50);
    const std::uint32_t rail = lit(50, 34) ? at(50, 34) : at(50, 33);
    EXPECT_NE(tie, rail);
    EXPECT_FALSE(lit(50, 80));

    // Drawn again from its display list until a change marks the list stale.
    ASSERT_NE(line->mDisplayList, 0u);
    line->mEnd.y = 0.9;
    glClear(GL_COLOR_BUFFER_BIT);
    line->Draw3D(view, 0, RGB(0, 255, 0));
    EXPECT_EQ(context.ReadPixels(), px);
    line->MarkDisplayListStale();
    glClear(GL_COLOR_BUFFER_BIT);
    line->Draw3D(view, 0, RGB(0, 255, 0));
    EXPECT_NE(context.ReadPixels(), px);
    line->DeleteDisplayList();
}

// A lumber style shows its solid in 3D, built on first use, and no centre line of its own.
TEST_F(LineDrawTest, ThreeDShowsTheSolidOfALumberStyle)
{
    COffscreenGLContext context;
    constexpr int kSize = 100;
    if (!context.Create(kSize, kSize))
        GTEST_SKIP() << context.LastError();
    context.MakeCurrent();
    const auto litPixels = [&](WZLine& line) {
        glViewport(0, 0, kSize, kSize);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, 1, 0, 1, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        line.Draw3D(view, 0, RGB(0, 255, 0));
        int lit = 0;
        for (std::uint32_t p : context.ReadPixels())
            lit += (p & 0x00FFFFFF) != 0 ? 1 : 0;
        return lit;
    };
    WZLine plain({0.05, 0.5, 0}, {0.95, 0.5, 0}, doc.get());
    plain.mLayer = doc->mCurrentLayer;
    plain.mColor = RGB(0, 255, 0);
    WZLine board({0.05, 0.5, 0}, {0.95, 0.5, 0}, doc.get());
    board.mLayer = doc->mCurrentLayer;
    board.mColor = RGB(0, 255, 0);
    board.mStyle = 13;
    board.mWidth = 0.2f;
    board.mDepth = 0.2f;
    const int line = litPixels(plain);
    EXPECT_GT(line, 0);
    EXPECT_LT(line, 3 * kSize) << "a line one pixel wide";
    ASSERT_EQ(board.GetSolid(), nullptr);
    EXPECT_GT(litPixels(board), 12 * kSize) << "a beam 0.9 long and 0.2 across";
    EXPECT_NE(board.GetSolid(), nullptr);
    board.DeleteDisplayList();
    plain.DeleteDisplayList();
}

// The length label takes the document's dimension style: its size, its side at its distance from
// the centreline, hidden with all dimensions, and it scrolls with the plan. Plan y grows with the
// model's y on this surface, so the label above the line lies in the surface's lower half.
TEST_F(LineDrawTest, ShownLengthFollowsTheDocumentsDimensionStyle)
{
    struct Case {
        const char* name;
        bool above, below, hideAll;
        LONG scrollY;
        bool upperHalf, lowerHalf;
    };
    const Case cases[] = {
        {"above", true, false, false, 0, false, true},
        {"below", false, true, false, 0, true, false},
        {"hidden with all dimensions", true, false, true, 0, false, false},
        {"scrolled", true, false, false, 40, true, false},
    };
    auto darkIn = [](qvx::test::WhiteSurface& surface, int top, int bottom) {
        int dark = 0;
        for (int x = 0; x < 100; ++x)
            for (int y = top; y < bottom; ++y)
                dark += surface.Dark(x, y) ? 1 : 0;
        return dark;
    };
    WZLine* line = Track({0.1, 0.5, 0}, {0.9, 0.5, 0});
    line->SetTrack(FALSE, FALSE);
    line->SetShowLength(TRUE);
    doc->mSymbolTextSize = 0.12;
    doc->mSettingLength4 = 0.2;
    WZSymbol& style = *static_cast<WZSymbol*>(doc->mDefaultSymbol.get());
    CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
    for (const Case& c : cases) {
        style.mAbove = c.above;
        style.mBelow = c.below;
        style.mHidden = c.hideAll;
        view.mScrollOrigin = POINT{0, c.scrollY};
        qvx::test::WhiteSurface surface;
        line->Draw2D(view, &pen, &surface.dc);
        EXPECT_EQ(darkIn(surface, 0, 48) > 20, c.upperHalf) << c.name;
        EXPECT_EQ(darkIn(surface, 52, 100) > 20, c.lowerHalf) << c.name;
    }
    view.mScrollOrigin = POINT{0, 0};
    line->SetShowLength(FALSE);
    qvx::test::WhiteSurface plain;
    line->Draw2D(view, &pen, &plain.dc);
    EXPECT_EQ(darkIn(plain, 0, 100), 0);
}

// The label is repainted with its line: the paint rectangle reaches past the label's side.
TEST_F(LineDrawTest, ShownLengthWidensThePaintRectangleOnItsSide)
{
    WZLine* line = Track({0.1, 0.5, 0}, {0.9, 0.5, 0});
    line->SetTrack(FALSE, FALSE);
    doc->mSettingLength4 = 0.5;
    WZSymbol& style = *static_cast<WZSymbol*>(doc->mDefaultSymbol.get());
    style.mAbove = true;
    line->GetBounds(view);
    const RECT bare = line->GetPaintRect();
    line->SetShowLength(TRUE);
    line->GetBounds(view);
    const RECT shown = line->GetPaintRect();
    EXPECT_GE(shown.bottom, view.WorldToPlan({0.5, 1.5, 0}).y);
    EXPECT_EQ(shown.top, bare.top) << "only the label's side grows";
    style.mHidden = true;
    line->GetBounds(view);
    EXPECT_EQ(line->GetPaintRect().bottom, bare.bottom);
}

TEST_F(LineDrawTest, EndHandleSlidesAlongTheLineUnlessFree)
{
    WZLine* line = Track({0, 0, 0}, {10, 0, 0});
    line->CreateHandles(view, 0, nullptr, 0, 0, 0);
    ASSERT_NE(line->GetHandle(1), nullptr);
    line->DragHandle(1, WZVector3(12, 3, 0), TRUE);
    EXPECT_DOUBLE_EQ(line->mEnd.x, 12.0);
    EXPECT_DOUBLE_EQ(line->mEnd.y, 0.0);
    EXPECT_DOUBLE_EQ(line->GetHandle(1)->mStart.x, 12.0);
    line->DragHandle(0, WZVector3(1, 2, 0), FALSE);
    EXPECT_DOUBLE_EQ(line->mStart.y, 2.0);
}

// A turnout standing in for the real one: a straight leg from its start along +x.
struct StandIn : ITurnoutPlacement {
    explicit StandIn(int type, WZVector3 start, double length) : type(type), leg(start, start + WZVector3(length, 0, 0), nullptr) {}
    int GetTypeCode() const override { return type; }
    WZObject* MainLeg() override { return &leg; }
    WZObject* DivergingLeg() override { return nullptr; }
    WZVector3 FirstConnection() const override { return leg.mStart; }
    void RotateAboutStart(double angle) override { ++rotations; }
    void TranslatePlan(double dx, double dy) override { leg.Translate2D(dx, dy); }
    void MatchHeightsAndRefit(const WZVector3& p) override { ++refits; }
    int type;
    WZLine leg;
    int rotations = 0;
    int refits = 0;
};

TEST_F(LineDrawTest, TurnoutInTheMiddleLeavesTwoPiecesMeetingItsLeg)
{
    auto* line = new WZLine(WZVector3(0, 0, 0), WZVector3(10, 0, 0), doc.get());
    doc->AssignObjectNumber(line, FALSE, nullptr);
    doc->AddObject(line, FALSE, FALSE);
    StandIn turnout(1, WZVector3(4, 0.5, 0), 2.0);
    WZObject* answer = line->InsertTurnout(turnout, WZVector3(5.8, 0, 0), FALSE);
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(turnout.rotations, 0);
    EXPECT_DOUBLE_EQ(turnout.leg.mStart.y, 0.0);
    EXPECT_DOUBLE_EQ(answer->GetStartPoint().x, 6.0);
    EXPECT_DOUBLE_EQ(answer->GetEndPoint().x, 10.0);
    EXPECT_FALSE(doc->ContainsObject(line));
    int pieces = 0;
    for (POSITION pos = doc->mObjects.GetHeadPosition(); pos != nullptr;) {
        auto* o = static_cast<WZObject*>(doc->mObjects.GetNext(pos));
        ++pieces;
        EXPECT_TRUE(o->GetEndPoint().x <= 4.0 + 1e-9 || o->GetStartPoint().x >= 6.0 - 1e-9);
    }
    EXPECT_EQ(pieces, 2);
    EXPECT_EQ(turnout.refits, 2);
}

TEST_F(LineDrawTest, TurnoutTypesTwoAndThreeAreRefused)
{
    WZLine* line = Track({0, 0, 0}, {10, 0, 0});
    for (int type : {2, 3}) {
        StandIn turnout(type, WZVector3(4, 0, 0), 2.0);
        EXPECT_EQ(line->InsertTurnout(turnout, WZVector3(5, 0, 0), FALSE), nullptr);
        EXPECT_DOUBLE_EQ(line->mEnd.x, 10.0);
    }
}

} // namespace

namespace {

// What the connection tool does with a straight: press, drag to the second object, release.
class ConnectDriver {
public:
    explicit ConnectDriver(CDocInfo& doc) : mDoc(doc) {}
    WZLine* Connect(const LineConnection& c, const WZVector3& press, const WZVector3& release)
    {
        auto* line = new WZLine(&mDoc);
        line->mStart = press;
        line->mEnd = press;
        line->ConnectDrag(c, release);
        line->ConnectRelease(c);
        return line;
    }
    CDocInfo& mDoc;
};

TEST_F(LineDrawTest, ConnectJoinsTheNearEndsOfTwoLines)
{
    auto* a = new WZLine(WZVector3(0, 0, 0), WZVector3(4, 0, 0), doc.get());
    auto* b = new WZLine(WZVector3(6, 1, 0), WZVector3(10, 1, 0), doc.get());
    for (WZLine* l : {a, b}) {
        doc->AssignObjectNumber(l, FALSE, nullptr);
        doc->AddObject(l, FALSE, FALSE);
    }
    ConnectDriver tool(*doc);
    LineConnection c;
    c.first = a;
    c.second = b;
    WZLine* joint = tool.Connect(c, WZVector3(3, 0, 0), WZVector3(7, 1, 0));
    EXPECT_DOUBLE_EQ(joint->mStart.x, 4.0);
    EXPECT_DOUBLE_EQ(joint->mEnd.x, 6.0);
    EXPECT_TRUE(doc->ContainsObject(joint));
    EXPECT_NE(joint->GetStartLink() | joint->GetEndLink(), 0);
}

TEST_F(LineDrawTest, ConnectEndsAddsTheStraightAlone)
{
    ConnectDriver tool(*doc);
    LineConnection c;
    c.family = LineConnection::kConnectEnds;
    WZLine* alone = tool.Connect(c, WZVector3(0, 0, 0), WZVector3(2, 2, 0));
    EXPECT_DOUBLE_EQ(alone->mEnd.y, 2.0);
    EXPECT_TRUE(doc->ContainsObject(alone));
    EXPECT_EQ(alone->GetStartLink(), 0);
    EXPECT_EQ(doc->mCurrentObject, alone);
}

TEST_F(LineDrawTest, ConnectReplacesAPickedArcByACopyEndingOnTheStraight)
{
    // A quarter arc round the origin, radius 2, climbing to 1; a straight from its top eastwards.
    auto* arc = new WZCircle(doc.get());
    arc->mArcRadius = 2.0;
    arc->mStartAngle = 0.0;
    arc->mEndAngle = 1.0;
    arc->mEnd.z = 1.0;
    auto* b = new WZLine(WZVector3(3, 2, 0), WZVector3(6, 2, 0), doc.get());
    for (WZObject* o : {static_cast<WZObject*>(arc), static_cast<WZObject*>(b)}) {
        doc->AssignObjectNumber(o, FALSE, nullptr);
        doc->AddObject(o, FALSE, FALSE);
        o->RefreshPlanBounds();
    }
    const int arcNumber = arc->mNumber;
    ConnectDriver tool(*doc);
    LineConnection c;
    c.first = arc;
    c.second = b;
    WZLine* joint = tool.Connect(c, WZVector3(0, 2, 0), WZVector3(3, 2, 0));
    EXPECT_FALSE(doc->ContainsObject(arc)) << "the picked arc left the document for the undo ring";
    auto* copy = dynamic_cast<WZCircle*>(doc->FindObjectByNumber(arcNumber));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, static_cast<WZObject*>(arc));
    // The copy's end lies on the straight's start, which takes the copy's height there.
    EXPECT_NEAR(copy->mEnd.x, joint->mStart.x, 1e-9);
    EXPECT_NEAR(copy->mEnd.y, joint->mStart.y, 1e-9);
    EXPECT_NEAR(joint->mStart.z, copy->mEnd.z, 1e-9);
    EXPECT_TRUE(joint->GetStartLink() == arcNumber || joint->GetEndLink() == arcNumber);
}

} // namespace
