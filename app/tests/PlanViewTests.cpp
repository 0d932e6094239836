// The plan view on the memory desktop: the wheel's steps, whole-pixel scrolling, panning, paints
// put off while a file is read, and the open group levels.

#include "app/planview/QvxView.h"
#include "app/tests/ShellFixture.h"
#include "document/QvxDoc.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/tests/WhiteSurface.h"
#include "platform/mfc/DC.h"

#include <cmath>

namespace qvx::test {
namespace {

// Calls the plan view's handlers directly and checks the zoom, scroll origin and open group list
// they leave in the document's info. The fixture starts the application, takes the active document
// and reaches the view through that document's window pointer, so the document has to be found
// first. Expected scroll distances come from a context the view itself has prepared, in whole
// logical units. Other tests draw the plan onto a separate surface, or use a bare view with no
// application at all.
class PlanView : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(Start());
        doc = app.GetActiveDocInfo();
        ASSERT_NE(doc, nullptr);
        view = dynamic_cast<CQvxView*>(doc->mPlanViewWindow);
        ASSERT_NE(view, nullptr);
    }
    // Logical units of the view's DC for a number of pixels across.
    LONG LogicalOf(int pixels)
    {
        // The result is rounded to whole units: 10 pixels give 104 and 100 give 1042 where 12
        // pixels are 125 units. Larger counts therefore give a better average per pixel.
        CClientDC dc(view);
        view->OnPrepareDC(&dc);
        CSize s(pixels, 0);
        dc.DPtoLP(&s);
        return s.cx;
    }
    CDocInfo* doc = nullptr;
    CQvxView* view = nullptr;
};

TEST(PlanViewWheel, NotchesCountInStepsOfTheSmallestDeltaSeen)
{
    CQvxView view;
    struct Case {
        int delta;
        double factor;
    };
    // The order matters, because the view remembers the smallest delta so far. At first 120 is one
    // notch, so 240 is two and gives 2 * 4/3, while -240 gives 0.75 / 2. After 40 has come, 120
    // counts as three notches and gives 4.
    const Case cases[] = {{120, 1.333333333333}, {-120, 0.75},         {240, 2.666666666666},
                          {-240, 0.375},         {40, 1.333333333333}, {120, 3 * 1.333333333333},
                          {0, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delta);
        EXPECT_DOUBLE_EQ(view.WheelZoomFactor(c.delta), c.factor);
    }
}

TEST_F(PlanView, PreparedContextsMapHundredthsOfAnInchWithYUp)
{
    CClientDC dc(view);
    view->OnPrepareDC(&dc);
    EXPECT_EQ(dc.GetMapMode(), MM_HIENGLISH);
    POINT p{1000, 1000};
    dc.LPtoDP(&p);
    // Holds because x and y have the same scale and device y grows downwards.
    EXPECT_EQ(p.y, -p.x) << "logical y grows upwards";
    EXPECT_GT(p.x, 0);
}

TEST_F(PlanView, LineScrollsMoveWholePixels)
{
    // An uneven zoom keeps the line step from being a whole number of pixels by chance.
    doc->SetZoom(1234.5);
    doc->ComputeScrollExtents();
    view->ShowAt(doc->mZoom, CPoint(5000, 5000));
    ASSERT_GT(doc->mScrollLine.cy, 0);
    const POINT before = doc->mScrollOrigin;
    int moved = 0;
    for (int i = 0; i < 7; ++i)
        moved += view->ScrollByCode(false, SB_LINEDOWN, 0);
    EXPECT_LT(moved, 0) << "scrolling down moves the picture up";
    // Logical y grows upwards, so scrolling down lowers the origin, and the difference is taken as
    // before minus after. Dividing it by the pixels moved has to give the context's units per
    // pixel.
    const LONG change = before.y - doc->mScrollOrigin.y;
    EXPECT_GT(change, 0);
    // Each step moved the origin by a whole number of pixels: the same logical length per pixel.
    EXPECT_NEAR(static_cast<double>(change) / -moved, LogicalOf(100) / 100.0, 0.6);
    EXPECT_EQ(doc->mScrollOrigin.x, before.x);

    view->ScrollByCode(true, SB_LINERIGHT, 0);
    EXPECT_GT(doc->mScrollOrigin.x, before.x);
    const POINT end = doc->mScrollOrigin;
    // SB_ENDSCROLL only reports that scrolling is over and must not move the origin.
    view->ScrollByCode(true, SB_ENDSCROLL, 0);
    EXPECT_EQ(doc->mScrollOrigin.x, end.x);
}

TEST_F(PlanView, MiddleButtonDragPansTheOriginWithTheMouse)
{
    view->ShowAt(1000.0, CPoint(0, 0));
    view->OnMButtonDown(0, CPoint(50, 50));
    ASSERT_TRUE(view->IsPanning());
    // The mouse goes from (50, 50) to (60, 40), 10 pixels right and 10 up. PanTo returns true
    // while the button is down and false after the release.
    EXPECT_TRUE(view->PanTo(CPoint(60, 40)));
    // The drawing follows the mouse: right and up moves the origin left and down.
    EXPECT_EQ(doc->mScrollOrigin.x, -LogicalOf(10));
    EXPECT_EQ(doc->mScrollOrigin.y, -LogicalOf(10));
    view->OnMButtonUp(0, CPoint(60, 40));
    EXPECT_FALSE(view->IsPanning());
    EXPECT_FALSE(view->PanTo(CPoint(0, 0)));
}

TEST_F(PlanView, WheelZoomsAboutTheCursorAndIgnoresWheelsElsewhere)
{
    view->ShowAt(100.0, CPoint(0, 0));
    CRect window;
    // Wheel messages carry screen coordinates, so the points are taken from the window rectangle
    // and not from the client area.
    view->GetWindowRect(&window);
    SetValue(kPrefs, "MouseWheelNormal1", 2);
    view->OnMouseWheel(0, 120, window.CenterPoint());
    // One notch multiplies the zoom by 4/3, from 100 to 133.33; the two ignored wheels below must
    // leave it there.
    EXPECT_NEAR(doc->mZoom, 133.3333333333, 1e-6);
    view->OnMouseWheel(0, 120, CPoint(window.right + 50, window.bottom + 50));
    EXPECT_NEAR(doc->mZoom, 133.3333333333, 1e-6) << "a wheel outside the view does nothing";
    doc->mFileTransfer = true;
    view->OnMouseWheel(0, 120, window.CenterPoint());
    doc->mFileTransfer = false;
    EXPECT_NEAR(doc->mZoom, 133.3333333333, 1e-6) << "nor while the file is read";
}

TEST_F(PlanView, PaintWhileReadingOnlyAsksForARepaint)
{
    doc->mShowGrid = doc->mShowGridMajor = 1;
    doc->mGridMode = 0;
    // A spacing of 0.25 at zoom 100 puts a grid line at 25, the place that Dark(25, 60) looks at.
    doc->mGridMajorX = doc->mGridMajorY = 0.25;
    doc->mGridMajorColor = RGB(0, 0, 0);
    doc->mDisplayOrigin = WZVector3();
    CDrawContext context;
    context.mZoom = 100.0;
    context.mViewDirection = 2;
    context.mOffScreen = true;

    WhiteSurface reading;
    doc->mFileTransfer = true;
    // Cleared first, so that finding it set afterwards proves the refused paint asked for another
    // one.
    doc->mPendingScroll = false;
    DrawPlan(&reading.dc, *doc, context, nullptr, false, false);
    doc->mFileTransfer = false;
    EXPECT_TRUE(doc->mPendingScroll);
    EXPECT_FALSE(reading.Dark(25, 60));

    WhiteSurface painted;
    // The same call without the file transfer draws the line, which shows that its absence before
    // was due to the reading alone.
    DrawPlan(&painted.dc, *doc, context, nullptr, false, false);
    EXPECT_TRUE(painted.Dark(25, 60));
    EXPECT_FALSE(doc->mPlanPainting);
}

TEST_F(PlanView, TwentyOneGroupLevelsOpenAndTheNextIsRefused)
{
    // 22 groups nested in each other.
    auto* outer = new WZGroup(doc);
    WZGroup* inner = outer;
    // Together with the outer one this makes 23 groups: 21 get opened, the 22nd is refused, and
    // the 23rd is its member.
    for (int i = 0; i < 22; ++i) {
        auto* g = new WZGroup(doc);
        inner->AddMember(g);
        inner = g;
    }
    outer->SetLayer(doc->mCurrentLayer, TRUE);
    doc->AssignObjectNumber(outer, TRUE, nullptr);
    doc->AddObject(outer, FALSE, FALSE);
    WZObject* next = outer;
    for (int level = 0; level < 21; ++level) {
        SCOPED_TRACE(level);
        ASSERT_EQ(doc->OpenGroup(next), 0);
        // Opening a group makes its members the current list, so the head is the next group
        // inwards.
        next = static_cast<WZObject*>(doc->mCurrentList->GetHead());
    }
    EXPECT_EQ(view->OpenLevelCount(), 21);
    CObList* list = doc->mCurrentList;
    // Emptied so that the one box counted below must come from the refused opening.
    boxes.clear();
    EXPECT_EQ(doc->OpenGroup(next), CQvxView::kTooManyNestedGroups);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("too many nested groups"), std::string::npos);
    EXPECT_EQ(view->OpenLevelCount(), 21) << "nothing changed";
    EXPECT_EQ(doc->mCurrentList, list);
    EXPECT_EQ(doc->mCurrentList->GetHead(), next);
    while (doc->LeaveGroup(false)) {
    }
    EXPECT_EQ(view->OpenLevelCount(), 0);
    // Leaving with none open does nothing; a foreign pointer opens no level.
    view->SendMessage(CQvxView::kMsgGroupLevelChange, 0, 0);
    // Belongs to the same document info but was never added to it, so its pointer must not be
    // taken for a group to open.
    WZGroup stranger(doc);
    view->SendMessage(CQvxView::kMsgGroupLevelChange, 0, reinterpret_cast<LPARAM>(&stranger));
    EXPECT_EQ(view->OpenLevelCount(), 0);
}

TEST_F(PlanView, ZeroSizesAndFarOriginsNeitherDivideByZeroNorHang)
{
    view->OnSize(SIZE_RESTORED, 0, 0);
    doc->mExtentSize = SIZE{0, 0};
    view->ScrollByCode(true, SB_PAGERIGHT, 0);
    // A zoom of zero is replaced by 1, and the origin is put at the ends of the int range.
    view->ShowAt(0.0, CPoint(INT_MAX, INT_MIN));
    EXPECT_EQ(doc->mZoom, 1.0);
    // Already at INT_MAX, the origin has to stay there and not wrap round to a negative number.
    view->ScrollByCode(true, SB_LINERIGHT, 0);
    view->ScrollByCode(false, SB_LINEUP, 0);
    EXPECT_EQ(doc->mScrollOrigin.x, INT_MAX);
    view->Invalidate();
    // Paints at once with the far origin; a grid or scroll loop that ran from zero to it would
    // show up here as a hang.
    view->UpdateWindow();
    CDC memory;
    memory.CreateCompatibleDC(nullptr);
    // A width of zero gives no bitmap, so null is returned.
    EXPECT_EQ(view->RenderToDib(&memory, 0, 10), nullptr);
}

} // namespace
} // namespace qvx::test
