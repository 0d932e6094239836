// The document's side of the plan: the mapping and scroll services, lines on the plan DC, the grid
// and the object passes of a paint.

#include "DocFixture.h"
#include "HousekeepingObjects.h"

#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "objects/WZSymbol.h"
#include "objects/tests/WhiteSurface.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// An object that notes the pass of each plan drawing and each highlight; its sphere sits at a point.
class PassRecorder : public WZObject {
public:
    PassRecorder(IDocumentModel* doc, const WZVector3& at) : WZObject(doc)
    {
        // The squared radius is stored beside the radius and has to match it: 0.1 times 0.1 is
        // 0.01. A change to one needs the other.
        mKind = 1;
        mCenter = at;
        mRadius = 0.1;
        mRadiusSq = 0.01;
    }
    int Draw2D(const CDrawContext& view, CPen*, CDC*) override
    {
        // The pass number is appended rather than overwritten, so the vector shows both how often
        // the object was drawn and in which order the passes came.
        drawn.push_back(view.mDrawingPass);
        return 0;
    }
    void DrawFeedback(const CDrawContext& view, COLORREF colour, CDC*) override
    {
        highlighted.push_back(view.mDrawingPass);
        highlightColour = colour;
    }
    std::vector<int> drawn;
    std::vector<int> highlighted;
    COLORREF highlightColour = 0;
};

class PlanPaintTest : public DocTest {
protected:
    // The layer is set before the object is numbered and added. The tests keep the returned
    // pointer for checking only and do not delete it.
    PassRecorder* Add(CDocInfo& doc, const WZVector3& at, WZLayer* layer)
    {
        auto* object = new PassRecorder(&doc, at);
        object->SetLayer(layer, TRUE);
        doc.AssignObjectNumber(object, TRUE, nullptr);
        doc.AddObject(object, FALSE, FALSE);
        return object;
    }
    // A view of plan metres 0..10 by 0..10 at zoom 100 from above.
    static void ShowTopTen(CDocInfo& doc, CDrawContext& view)
    {
        view.mZoom = 100.0;
        view.mViewDirection = 2;
        // Ten metres at zoom 100 are 1000 logical units. An object at (5, 5) falls on (500, 500),
        // inside the rectangle, while one at x 500 falls on 50000, well outside it.
        doc.mVisibleLogical = RECT{0, 0, 1000, 1000};
    }
};

TEST_F(PlanPaintTest, MappingServicesProjectAndMoveByTheScrollOrigin)
{
    auto doc = NewDoc();
    doc->mZoom = 100.0;
    struct Case {
        int view;
        POINT expected;
    };
    // At zoom 100 the point (1, 2, 3) gives 100, 200 and 300 along x, y and z. View 2 shows x and
    // y, 0 shows y and z, 1 negated x and z, 3 negated y and z, 4 x and z, and 5 negated x and y.
    // The value 6 is no view, so the output has to stay as it was.
    for (const Case& c : {Case{2, {100, 200}}, Case{0, {200, 300}}, Case{1, {-100, 300}}, Case{3, {-200, 300}},
                          Case{4, {100, 300}}, Case{5, {-100, 200}}, Case{6, {-7, -7}}}) {
        SCOPED_TRACE(c.view);
        doc->mViewDirection = c.view;
        // No view maps the point to -7, so an output left untouched can be told from one that was
        // written.
        POINT out{-7, -7};
        EXPECT_EQ(doc->WorldToLogical(WZVector3(1, 2, 3), &out), &out);
        EXPECT_EQ(out.x, c.expected.x);
        EXPECT_EQ(out.y, c.expected.y);
    }
    doc->mViewDirection = 2;
    doc->mPreviewOrigin = POINT{50, 60};
    POINT preview{0, 0};
    doc->WorldToScroll(WZVector3(1, 2, 3), &preview);
    // The preview origin is added and y is turned downwards: 50 + 100 = 150 and 60 - 200 = -140.
    EXPECT_EQ(preview.x, 150);
    EXPECT_EQ(preview.y, -140);

    doc->mScrollOrigin = POINT{1000, -500};
    RECT r{1010, -490, 1020, -480};
    // Scrolling subtracts the origin: 1010 - 1000 = 10 and -490 + 500 = 10. The way back adds it
    // again, so the right edge goes from 20 to 1020.
    doc->LogicalToScrolledRect(r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 10);
    doc->ScrolledToLogicalRect(r);
    EXPECT_EQ(r.right, 1020);
    // Far origins saturate rather than wrap.
    doc->mScrollOrigin = POINT{INT_MAX, INT_MIN};
    // Adding 100 to INT_MAX, or -100 to INT_MIN, leaves the range of int, and signed overflow is
    // undefined in C++. The sums therefore have to stop at the limits.
    POINT p{100, -100};
    doc->ScrolledToLogicalPoints(&p, 1);
    EXPECT_EQ(p.x, INT_MAX);
    EXPECT_EQ(p.y, INT_MIN);

    // Without a plan view the origin is kept and nothing else happens.
    doc->mExtentSize = SIZE{0, 0};
    doc->UpdateScrollBars(nullptr, 12, 34);
    EXPECT_EQ(doc->mScrollOrigin.x, 12);
    EXPECT_EQ(doc->mScrollOriginCopy.y, 34);
}

TEST_F(PlanPaintTest, ZeroLengthLinesDrawOnePixelAndTheEndPixelOnRequest)
{
    auto doc = NewDoc();
    qvx::test::WhiteSurface dot;
    // A GDI line leaves out its last pixel, so a line with equal ends would leave no mark.
    // DrawLine2D gives it one pixel, unless mNoLineExtension is set.
    doc->DrawLine2D(&dot.dc, 20, 20, 20, 20);
    EXPECT_TRUE(dot.Dark(20, 20));
    EXPECT_FALSE(dot.Dark(21, 20));

    qvx::test::WhiteSurface none;
    doc->mNoLineExtension = true;
    doc->DrawLine2D(&none.dc, 20, 20, 20, 20);
    EXPECT_FALSE(none.Dark(20, 20));
    doc->mNoLineExtension = false;

    qvx::test::WhiteSurface ends;
    // This flag is a request for one line only. The first line reaches pixel 30; the second, drawn
    // after the flag has been cleared, ends at 29 as GDI lines do.
    doc->mEndPixel = true;
    doc->DrawLine2D(&ends.dc, 10, 10, 30, 10);
    EXPECT_TRUE(ends.Dark(30, 10)) << "the end pixel is drawn once asked";
    EXPECT_FALSE(doc->mEndPixel) << "and the request is used up";
    doc->DrawLine2D(&ends.dc, 10, 40, 30, 40);
    EXPECT_TRUE(ends.Dark(29, 40));
    EXPECT_FALSE(ends.Dark(30, 40));

    // Lines go through the scroll origin.
    qvx::test::WhiteSurface scrolled;
    doc->mScrollOrigin = POINT{100, 100};
    // With the origin at (100, 100) this line lands on row 50 from column 50 to 59, so pixel 55
    // lies inside it.
    doc->DrawLine2D(&scrolled.dc, 150, 150, 160, 150);
    EXPECT_TRUE(scrolled.Dark(55, 50));
}

TEST_F(PlanPaintTest, GridLinesCoverTheLayoutAndStayInTheWindow)
{
    std::vector<double> lines;
    CDocInfo::GridLines(0.0, 2.0, 0.5, false, -1e9, 1e9, lines);
    EXPECT_EQ(lines, (std::vector<double>{0.0, 0.5, 1.0, 1.5, 2.0})) << "the limit 2.002 admits 2.0";
    // The origin moves the lines; negative extension adds lines below it down to the lower limit.
    CDocInfo::GridLines(0.5, 2.0, 0.5, true, -1e9, 1e9, lines);
    ASSERT_FALSE(lines.empty());
    // The origin is taken off both ends: -2.0 - 0.5 = -2.5 and 2.0 - 0.5 = 1.5. The first entry
    // also shows that the list is refilled, since lines kept from the call before would begin with
    // 0.0.
    EXPECT_DOUBLE_EQ(lines.front(), -2.5);
    EXPECT_DOUBLE_EQ(lines.back(), 1.5);
    // Only what the window shows is listed, however large the layout.
    CDocInfo::GridLines(0.0, 1e12, 0.01, false, 3.001, 3.059, lines);
    EXPECT_EQ(lines.size(), 5u);
    // A spacing of zero would never advance, and an origin that is not a number gives no position.
    // Both have to empty the list, so that lines of an earlier call are not drawn again.
    CDocInfo::GridLines(0.0, 2.0, 0.0, false, -1e9, 1e9, lines);
    EXPECT_TRUE(lines.empty());
    CDocInfo::GridLines(std::nan(""), 2.0, 0.5, false, -1e9, 1e9, lines);
    EXPECT_TRUE(lines.empty());
}

TEST_F(PlanPaintTest, GridSpacingsFromTessarySquaresAndSettings)
{
    auto doc = NewDoc();
    doc->mGridMode = 1;
    doc->mFavoriteMinimumRadius = 0.5;
    doc->mCenterToCenter = 0.1;
    doc->mTessaryMinorMode = 1;
    CDocInfo::GridSpacing g = doc->GetGridSpacing();
    // In grid mode 1 the major spacing is the radius plus twice the track distance, 0.5 + 2 * 0.1
    // = 0.7. Minor mode 1 divides it by four (0.175), mode 2 by two (0.35), and mode 0 switches
    // the minor lines off.
    EXPECT_NEAR(g.majorX, 0.7, 1e-12);
    EXPECT_NEAR(g.minorY, 0.175, 1e-12);
    EXPECT_TRUE(g.minorOn);
    doc->mTessaryMinorMode = 2;
    EXPECT_NEAR(doc->GetGridSpacing().minorX, 0.35, 1e-12);
    doc->mTessaryMinorMode = 0;
    EXPECT_FALSE(doc->GetGridSpacing().minorOn);

    // Negative spacings count by their size; zero ones take the defaults.
    doc->mGridMode = 0;
    doc->mGridMajorX = -0.5;
    doc->mGridMajorY = 0.0;
    doc->mGridMinorX = 0.0;
    doc->mGridMinorY = -0.02;
    // The four settings mix both cases: -0.5 and -0.02 lose their sign, while the zeros become 0.1
    // for the major and 0.01 for the minor spacing.
    g = doc->GetGridSpacing();
    EXPECT_EQ(g.majorX, 0.5);
    EXPECT_EQ(g.majorY, 0.1);
    EXPECT_EQ(g.minorX, 0.01);
    EXPECT_EQ(g.minorY, 0.02);
}

TEST_F(PlanPaintTest, GridIn3DLiesInTheGroundPlaneOnlyWhileSwitchedOn)
{
    auto doc = NewDoc();
    doc->mDrawingSize = WZVector3(2.0, 1.0, 1.0);
    doc->mDisplayOrigin = WZVector3();
    doc->mGridMode = 0;
    doc->mGridMajorX = doc->mGridMajorY = 0.5;
    doc->mShowGridMajor = 1;
    doc->mShowGridMinor = 0;
    doc->mGridMajorColor = RGB(200, 0, 0);
    CDocInfo::GridLines3D grid;
    doc->mGrid3D = 0;
    doc->mShowGrid = 1;
    EXPECT_FALSE(doc->GetGridLines3D(grid)) << "the plan grid's switch does not reach 3D";

    doc->mGrid3D = 1;
    ASSERT_TRUE(doc->GetGridLines3D(grid));
    EXPECT_TRUE(grid.minor.empty());
    // Five lines across x (0 .. 2 by 0.5) from y 0 to 1, then three along y from x 0 to 2.
    ASSERT_EQ(grid.major.size(), 2u * (5 + 3));
    EXPECT_EQ(grid.major[8].x, 2.0);
    EXPECT_EQ(grid.major[9].y, 1.0);
    EXPECT_EQ(grid.major[10].x, 0.0);
    EXPECT_EQ(grid.major[11].x, 2.0);
    for (const WZVector3& end : grid.major)
        EXPECT_EQ(end.z, 0.0);
    EXPECT_EQ(grid.majorColour, RGB(200, 0, 0));
    // Colour mode 0 turns the line colour grey when the lines are collected, so the grid has to be
    // fetched again after the mode changes.
    doc->mColorMode = 0;
    doc->GetGridLines3D(grid);
    EXPECT_EQ(grid.majorColour, qvx::ColorToGray(RGB(200, 0, 0))) << "grey in monochrome";

    doc->mShowGridMinor = 1;
    doc->mGridMinorX = doc->mGridMinorY = 0.25;
    doc->GetGridLines3D(grid);
    // At 0.25 there are 2 / 0.25 + 1 = 9 lines across x and 1 / 0.25 + 1 = 5 along y, again with
    // two points each.
    EXPECT_EQ(grid.minor.size(), 2u * (9 + 5));
    // With neither kind of line on, the answer is false although mGrid3D is still set, so a caller
    // can skip the grid altogether.
    doc->mShowGridMajor = doc->mShowGridMinor = 0;
    EXPECT_FALSE(doc->GetGridLines3D(grid));
}

TEST_F(PlanPaintTest, GridDrawsMajorLinesAndSkipsGroupsUnderAPixel)
{
    auto doc = NewDoc();
    doc->mShowGrid = doc->mShowGridMajor = 1;
    doc->mShowGridMinor = 1;
    doc->mGridMode = 0;
    doc->mGridMajorX = doc->mGridMajorY = 0.25;
    doc->mGridMinorX = doc->mGridMinorY = 0.001;
    // The layout is made huge on purpose: the drawing can only finish if it lists the lines in the
    // window and not those of the whole layout.
    doc->mDrawingSize = WZVector3(1e12, 1e12, 1.0);
    doc->mDisplayOrigin = WZVector3();
    doc->mGridMajorColor = RGB(0, 0, 0);
    doc->mGridMinorColor = RGB(0, 0, 0);
    CDrawContext view;
    view.mZoom = 100.0;
    view.mViewDirection = 2;
    qvx::test::WhiteSurface s;
    doc->DrawGrid(view, &s.dc);
    // Major lines every 25 pixels; minor ones (0.1 pixel apart) are left out.
    EXPECT_TRUE(s.Dark(25, 60));
    EXPECT_TRUE(s.Dark(50, 60));
    EXPECT_FALSE(s.Dark(37, 61));

    qvx::test::WhiteSurface off;
    doc->mShowGridMajor = doc->mShowGridMinor = 0;
    doc->DrawGrid(view, &off.dc);
    EXPECT_FALSE(off.Dark(25, 60));
}

TEST_F(PlanPaintTest, FivePassesSkipALayersSwitchedOffPass)
{
    auto doc = NewDoc();
    auto* second = new WZLayer(doc.get());
    doc->AddLayer(nullptr, second, true);
    second->mPassSwitch[2] = 0;  // pass 3
    PassRecorder* plain = Add(*doc, WZVector3(5, 5, 0), doc->mCurrentLayer);
    PassRecorder* switched = Add(*doc, WZVector3(5, 5, 0), second);
    // In DrawPlanObjects this flag is what switches between five passes and a single one.
    doc->mShowBallast = true;
    doc->mSortByLayer = true;
    CDrawContext view;
    ShowTopTen(*doc, view);
    qvx::test::WhiteSurface s;
    doc->DrawPlanObjects(view, &s.dc);
    // The passes count down from 5 to 1, so pass 1 is painted last and lies on top. The layer's
    // switches count from zero, which is why index 2 takes out pass 3.
    EXPECT_EQ(plain->drawn, (std::vector<int>{5, 4, 3, 2, 1}));
    EXPECT_EQ(switched->drawn, (std::vector<int>{5, 4, 2, 1}));
    // The pass number in the caller's view is back at 0 afterwards; a 1 left there would follow
    // the view into its next use.
    EXPECT_EQ(view.mDrawingPass, 0);
    EXPECT_EQ(doc->mDefaultPen, nullptr) << "the paint's pen lives for the paint only";

    // Without five-pass mode each object is drawn once.
    plain->drawn.clear();
    doc->mShowBallast = false;
    doc->DrawPlanObjects(view, &s.dc);
    EXPECT_EQ(plain->drawn, (std::vector<int>{0}));
}

TEST_F(PlanPaintTest, HiddenCulledAndInvisibleObjectsAreNeitherDrawnNorHighlighted)
{
    auto doc = NewDoc();
    auto* hiddenLayer = new WZLayer(doc.get());
    doc->AddLayer(nullptr, hiddenLayer, true);
    hiddenLayer->mVisible = 0;
    PassRecorder* shown = Add(*doc, WZVector3(5, 5, 0), doc->mCurrentLayer);
    PassRecorder* onHidden = Add(*doc, WZVector3(5, 5, 0), hiddenLayer);
    PassRecorder* far = Add(*doc, WZVector3(500, 5, 0), doc->mCurrentLayer);
    PassRecorder* moving = Add(*doc, WZVector3(5, 5, 0), doc->mCurrentLayer);
    // A picked object is left out of the plan and gets no highlight even though it is in the
    // selection, just like one on an invisible layer.
    moving->SetPicked(TRUE);
    // The list is filled directly, without the document's selecting services, so only the paint
    // decides which of these objects are highlighted.
    for (WZObject* o : {static_cast<WZObject*>(shown), static_cast<WZObject*>(onHidden), static_cast<WZObject*>(moving)})
        doc->mSelection.AddTail(o);
    doc->mShowBallast = false;
    CDrawContext view;
    ShowTopTen(*doc, view);
    qvx::test::WhiteSurface s;
    doc->DrawPlanObjects(view, &s.dc);
    EXPECT_EQ(shown->drawn.size(), 1u);
    EXPECT_EQ(shown->highlighted.size(), 1u);
    EXPECT_EQ(shown->highlightColour, RGB(0, 210, 255));
    EXPECT_TRUE(onHidden->drawn.empty());
    EXPECT_TRUE(onHidden->highlighted.empty());
    EXPECT_TRUE(far->drawn.empty());
    EXPECT_TRUE(moving->drawn.empty());
    EXPECT_TRUE(moving->highlighted.empty());

    // Objects far out in a side view with a negated axis are drawn when they are in the window.
    auto* side = Add(*doc, WZVector3(-1e6 - 5, 0, 5), doc->mCurrentLayer);
    view.mViewDirection = 1;
    // View 1 negates x, so -1000005 m at zoom 100 becomes 100000500, halfway between the window's
    // edges, and z 5 becomes 500. Culling that forgot the sign would look on the wrong side of the
    // origin.
    doc->mVisibleLogical = RECT{100000000, 0, 100001000, 1000};
    doc->DrawPlanObjects(view, &s.dc);
    EXPECT_EQ(side->drawn.size(), 1u);
}

// A printout shows a chosen object as it is, without the selection's highlight over it.
TEST_F(PlanPaintTest, PrintingDrawsChosenObjectsWithoutTheirHighlight)
{
    auto doc = NewDoc();
    PassRecorder* chosen = Add(*doc, WZVector3(5, 5, 0), doc->mCurrentLayer);
    doc->mSelection.AddTail(chosen);
    doc->mShowBallast = false;
    CDrawContext view;
    ShowTopTen(*doc, view);
    // The same selection on screen would give one highlight; only this flag differs.
    view.mPrinting = true;
    qvx::test::WhiteSurface s;
    doc->DrawPlanObjects(view, &s.dc);
    EXPECT_EQ(chosen->drawn.size(), 1u);
    EXPECT_TRUE(chosen->highlighted.empty());
}

TEST_F(PlanPaintTest, GroupsDrawTheirMembersInOrder)
{
    auto doc = NewDoc();
    auto* group = new WZGroup(doc.get());
    auto* a = new PassRecorder(doc.get(), WZVector3());
    auto* b = new PassRecorder(doc.get(), WZVector3());
    group->AddMember(a);
    group->AddMember(b);
    CDrawContext view;
    // The group has to hand its own pass number on to its members, as they read it from the view
    // they are given.
    view.mDrawingPass = 3;
    qvx::test::WhiteSurface s;
    group->Draw2D(view, nullptr, &s.dc);
    EXPECT_EQ(a->drawn, (std::vector<int>{3}));
    EXPECT_EQ(b->drawn, (std::vector<int>{3}));
    // This group was never added to the document, so the test has to delete it.
    delete group;
}

// A car's points are marks for the program: neither drawn in the plan nor in 3D.
TEST_F(PlanPaintTest, ACarLeavesOutItsPointMembers)
{
    auto doc = NewDoc();
    auto* car = new WZGroup(doc.get());
    auto* body = new PassRecorder(doc.get(), WZVector3());
    auto* pivot = new PassRecorder(doc.get(), WZVector3());
    // The kind set by the recorder's constructor is replaced here, because the group tells its
    // point members by their kind.
    pivot->mKind = qvx::kKindPoint;
    car->AddMember(body);
    car->AddMember(pivot);
    CDrawContext view;
    qvx::test::WhiteSurface s;
    for (const bool rollingStock : {false, true}) {
        SCOPED_TRACE(rollingStock);
        body->drawn.clear();
        pivot->drawn.clear();
        // The first round, with rolling stock off, draws the point. This shows that it is left out
        // because the group is a car and not because of its kind alone.
        car->SetRollingStock(rollingStock);
        car->Draw2D(view, nullptr, &s.dc);
        EXPECT_EQ(body->drawn.size(), 1u);
        EXPECT_EQ(pivot->drawn.size(), rollingStock ? 0u : 1u);
    }
    delete car;
}

// A group's label stands at its centre while the document shows labels; hidden, outlined (the
// selection and the XOR of a drag draw with a pen) or in a preview it is left out.
TEST_F(PlanPaintTest, AGroupsLabelShowsAtItsCentre)
{
    auto doc = NewDoc();
    auto* group = new WZGroup(doc.get());
    group->AddMember(new PassRecorder(doc.get(), WZVector3()));
    auto* label = dynamic_cast<WZSymbol*>(group->EnsureSymbol());
    ASSERT_NE(label, nullptr);
    label->mText = "Yard";
    label->mFontName = "Arial";
    label->mHeight = 0.2;
    label->mColor = RGB(0, 0, 0);
    label->mAlignToObject = false;
    label->mAbove = label->mBelow = false;
    // At zoom 100 this centre falls on pixel (50, 50), the middle of the area that is scanned
    // below.
    group->mGroupCenter = WZVector3(0.5, 0.5, 0.0);
    CDrawContext view;
    view.mZoom = 100.0;
    CPen pen(PS_SOLID, 0, RGB(255, 0, 0));
    // The dark pixels, and the middle of the columns they take.
    int middle = -1;
    // Each call draws on a fresh surface and answers the number of dark pixels, leaving the middle
    // column in the outer variable. When nothing is dark that variable becomes (100 - 1) / 2 = 49,
    // so it says something only after a call that answered more than zero.
    const auto inked = [&](bool shown, CPen* outline, bool preview) {
        doc->mSymbolDisplay = shown;
        view.mPreviewA = preview;
        qvx::test::WhiteSurface s;
        group->Draw2D(view, outline, &s.dc);
        int dark = 0, left = 100, right = -1;
        for (int y = 0; y < 100; ++y) {
            for (int x = 0; x < 100; ++x) {
                if (!s.Dark(x, y))
                    continue;
                ++dark;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        middle = (left + right) / 2;
        return dark;
    };
    EXPECT_GT(inked(true, nullptr, false), 20);
    EXPECT_NEAR(middle, 50, 4);
    EXPECT_EQ(inked(false, nullptr, false), 0);
    EXPECT_EQ(inked(true, &pen, false), 0);
    EXPECT_EQ(inked(true, nullptr, true), 0);
    // Hiding comes last, since it changes the label itself and would blank every later call.
    label->mHidden = true;
    EXPECT_EQ(inked(true, nullptr, false), 0);
    delete group;
}

TEST_F(PlanPaintTest, EmptyDrawingHasItsExtentsAtTheOrigin)
{
    auto doc = NewDoc();
    // The corners start away from zero, so the zeros checked below must have been written by the
    // call.
    WZVector3 lower(1, 1, 1), upper(2, 2, 2);
    EXPECT_EQ(doc->GetDrawingExtents(lower, upper), 0);
    EXPECT_EQ(lower.x, 0.0);
    EXPECT_EQ(upper.z, 0.0);
    RECT bounds{1, 1, 1, 1};
    doc->GetVisibleBoundsRect(bounds);
    EXPECT_EQ(bounds.right, 0);
    // Zoom 0, negative or infinite from a damaged file stays usable.
    for (double zoom : {0.0, -5.0, HUGE_VAL, std::nan("")}) {
        doc->SetZoom(zoom);
        EXPECT_EQ(doc->mZoom, 1.0);
    }
    // Even an empty drawing needs an extent above zero here, because an extent of zero makes
    // UpdateScrollBars do no more than store the origin.
    doc->ComputeScrollExtents();
    EXPECT_GT(doc->mExtentSize.cx, 0);
}

} // namespace
