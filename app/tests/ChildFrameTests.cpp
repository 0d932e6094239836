// The document window: switching its view, the rulers beside the plan view and their corner.

#include "app/tests/ShellFixture.h"

#include <cmath>

#include "app/frame/ChildFrame.h"
#include "app/planview/QvxView.h"
#include "app/planview/RulerCornerView.h"
#include "app/planview/RulerScale.h"
#include "app/planview/RulerSplitterWnd.h"
#include "app/planview/RulerView.h"
#include "document/CDocInfo.h"
#include "document/QvxDoc.h"
#include "foundation/PlanProjection.h"
#include "objects/DocumentModel.h"
#include "objects/DrawContext.h"
#include "platform/gdi/AfxGdi.h"
#include "platform/mfc/DC.h"
#include "preferences/CWZPreferences.h"

namespace {

// Stands in for the 3D view: counts its initial updates.
class CStandIn3DView : public CView {
    // The frame is handed only the runtime class and makes the view from it, which needs the
    // dynamic creation these macros add.
    DECLARE_DYNCREATE(CStandIn3DView)
public:
    void OnInitialUpdate() override { ++initialUpdates; }
    // CView declares OnDraw pure virtual, so the class could not be created without this empty
    // body.
    void OnDraw(CDC* pDC) override {}
    int initialUpdates = 0;
};
IMPLEMENT_DYNCREATE(CStandIn3DView, CView)

// A plan view that records the selection-tracker messages the frame sends it.
class CRecordingPlanView : public CQvxView {
    DECLARE_DYNCREATE(CRecordingPlanView)
public:
    // The lParam of each message in order of arrival, so the test can check both how many came and
    // what they carried.
    std::vector<LPARAM> trackerMessages;

protected:
    // The derived class's message map is searched first, so this handler takes the message in
    // place of the one the base class may have.
    afx_msg LRESULT OnTracker(WPARAM, LPARAM lParam)
    {
        trackerMessages.push_back(lParam);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CRecordingPlanView, CQvxView)
BEGIN_MESSAGE_MAP(CRecordingPlanView, CQvxView)
    ON_MESSAGE(qvx::kMsgSelectionChanged, OnTracker)
END_MESSAGE_MAP()

class ChildFrameTest : public qvx::test::ShellTest {
protected:
    // Usable after a successful Start and while a document window is open, since the result of the
    // cast is dereferenced unchecked.
    CChildFrame& Child() { return *dynamic_cast<CChildFrame*>(Main().MDIGetActive()); }
    CQvxDoc& Doc() { return *app.GetActiveDocument(); }
    int ViewCount()
    {
        int count = 0;
        // GetNextView moves pos on itself, which is why it stands in the loop's step. The ruler
        // panes are views of the document too and are counted.
        for (POSITION pos = Doc().GetFirstViewPosition(); pos != nullptr; Doc().GetNextView(pos))
            ++count;
        return count;
    }
    // Width of the splitter's first column, which holds the vertical ruler; it is 0 while the
    // rulers are hidden. GetColumnInfo also fills in a minimum, which is not used.
    int ColumnZero()
    {
        int current = 0;
        int minimum = 0;
        Child().RulerSplitter()->GetColumnInfo(0, current, minimum);
        return current;
    }
};

TEST_F(ChildFrameTest, SwitchingViewsKeepsTheDocumentOpenAndUnmodified)
{
    ASSERT_TRUE(Start());
    CChildFrame& child = Child();
    CQvxDoc* doc = &Doc();
    ASSERT_NE(child.RulerSplitter(), nullptr);
    EXPECT_EQ(child.GetActiveView(), child.RulerSplitter()->PlanView());

    // Without a 3D view class the switch is refused and nothing changes.
    EXPECT_NE(child.m3DViewClass, nullptr) << "the program's frames come with their 3D view";
    // With no class to create a view from, the switch has to answer 0 and leave the plan view
    // active.
    child.m3DViewClass = nullptr;
    CView* first = child.GetActiveView();
    // Taken before the first switch, to be compared after the way to 3D and back.
    const int views = ViewCount();
    EXPECT_EQ(child.SwitchTo3DView(), 0);
    EXPECT_EQ(child.GetActiveView(), first);

    // Both classes are replaced before switching: the first is used by the next call, the second
    // when the plan view is made again.
    child.m3DViewClass = RUNTIME_CLASS(CStandIn3DView);
    child.mPlanViewClass = RUNTIME_CLASS(CRecordingPlanView);
    ASSERT_EQ(child.SwitchTo3DView(), 1);
    auto* standIn = dynamic_cast<CStandIn3DView*>(child.GetActiveView());
    // Fatal, as the counter is read through this pointer below.
    ASSERT_NE(standIn, nullptr);
    // The 3D view replaces the whole splitter with its four panes, so the frame has no splitter to
    // offer meanwhile.
    EXPECT_EQ(child.RulerSplitter(), nullptr);
    // The frame's layout gives its client area to the window with this id, so the new view must
    // carry it to be sized with the frame.
    EXPECT_EQ(standIn->GetDlgCtrlID(), static_cast<int>(AFX_IDW_PANE_FIRST));
    // Its initial update runs once, after the switch has returned.
    EXPECT_EQ(standIn->initialUpdates, 0);
    // The initial update is still waiting when the switch returns; dispatching the messages brings
    // it, and the count goes from 0 to exactly 1.
    Pump();
    EXPECT_EQ(standIn->initialUpdates, 1);

    ASSERT_EQ(child.SwitchToPlanView(), 1);
    auto* plan = dynamic_cast<CRecordingPlanView*>(child.GetActiveView());
    ASSERT_NE(plan, nullptr);
    ASSERT_NE(child.RulerSplitter(), nullptr);
    EXPECT_EQ(child.RulerSplitter()->PlanView(), plan) << "new rulers beside the new plan view";
    // One message with lParam 1 has come by the time the switch returns.
    EXPECT_EQ(plan->trackerMessages, std::vector<LPARAM>{1});

    // The class shown already: success, nothing made again, no tracker message.
    EXPECT_EQ(child.SwitchToPlanView(), 1);
    // The same pointer as before shows that the view was not replaced.
    EXPECT_EQ(child.GetActiveView(), plan);
    EXPECT_EQ(plan->trackerMessages, std::vector<LPARAM>{1});

    EXPECT_EQ(app.GetActiveDocument(), doc);
    // Which view is shown is no part of the plan, so switching must not lead to a question about
    // saving.
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(ViewCount(), views) << "the plan view and its three ruler panes, as before";
    Pump();
}

TEST_F(ChildFrameTest, RulersCommandTogglesThePreferenceAndTheLayout)
{
    ASSERT_TRUE(Start());
    CWZPreferences& prefs = *CWZPreferences::Instance();
    // The commands below toggle, so the expected values hold only when the rulers start out shown.
    ASSERT_EQ(prefs.mShowRulers, 1);
    EXPECT_EQ(ColumnZero(), CRulerSplitterWnd::kRulerSize);

    // Sent to the main frame, the command reaches the active plan view through the usual command
    // routing.
    Main().SendMessage(WM_COMMAND, CQvxView::kCmdRulers, 0);
    EXPECT_EQ(prefs.mShowRulers, 0);
    EXPECT_EQ(ColumnZero(), 0);
    // The gap between the panes changes with the rulers, so that no empty strip is left where they
    // were.
    EXPECT_EQ(Child().RulerSplitter()->m_cxSplitterGap, CRulerSplitterWnd::kHiddenGap);
    Main().SendMessage(WM_COMMAND, CQvxView::kCmdRulers, 0);
    EXPECT_EQ(prefs.mShowRulers, 1);
    EXPECT_EQ(ColumnZero(), CRulerSplitterWnd::kRulerSize);
    EXPECT_EQ(Child().RulerSplitter()->m_cxSplitterGap, CRulerSplitterWnd::kShownGap);

    // This command hides instead of toggling; it is sent while the rulers are shown, so that there
    // is something to hide.
    Main().SendMessage(WM_COMMAND, CQvxView::kCmdHideRulers, 0);
    EXPECT_EQ(prefs.mShowRulers, 0);
    EXPECT_FALSE(Child().RulerSplitter()->mRulersShown);
    EXPECT_EQ(ColumnZero(), 0);
}

// The ticks of the first pass lie under the model coordinates the plan view maps to those pixels,
// and zero is where the grid origin was put.
TEST_F(ChildFrameTest, HorizontalRulerTicksLieAboveTheirModelCoordinates)
{
    ASSERT_TRUE(Start());
    CDocInfo& doc = Doc().Info();
    // At zoom 100 one model unit is 100 logical units, and view direction 2 lays the model's x
    // along the horizontal ruler.
    doc.mZoom = 100.0;
    doc.mViewDirection = 2;
    doc.mUnitMode = 6;
    // The ruler shows model x plus the origin's x: the model's 0 reads -0.5, and the ruler's zero
    // lies at model x 0.5.
    doc.mGridOrigin = WZVector3(-0.5, 0.0, 0.0);
    CRulerSplitterWnd& splitter = *Child().RulerSplitter();
    CRulerView& ruler = *splitter.Ruler(true);
    CQvxView& plan = *splitter.PlanView();
    CRect client;
    ruler.GetClientRect(&client);
    ASSERT_GT(client.Width(), 100);

    CDC page;
    page.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    // A 32-bit bitmap of the ruler's size takes the drawing, so that single pixels can be read
    // back with their exact colours.
    bitmap.CreateBitmap(client.Width(), client.Height(), 1, 32, nullptr);
    CBitmap* old = page.SelectObject(&bitmap);
    ruler.OnDraw(&page);

    CClientDC planDC(&plan);
    // Sets up the plan view's own mapping, so that LPtoDP below gives the pixels at which the plan
    // draws.
    plan.OnPrepareDC(&planDC);
    CRect planClient;
    plan.GetClientRect(&planClient);
    // Worked out from the same range, width and unit as the ruler is meant to use, so the expected
    // step and offset match the first row of ticks.
    const std::vector<qvx::ruler::TickPass> passes =
        qvx::ruler::ChoosePasses(std::fabs(ruler.mHighX - ruler.mLowX), planClient.Width(), qvx::ruler::UnitFor(6));
    ASSERT_FALSE(passes.empty());
    int ticks = 0;
    bool zeroSeen = false;
    for (double v : qvx::ruler::Positions(ruler.mLowX, ruler.mHighX, passes[0].step)) {
        // Back from ruler value to logical units: v = 0 gives (0 + 0.5) * 100 = 50, and v = -0.5
        // gives 0, the plan's left edge.
        POINT p{static_cast<LONG>(std::lround((v + 0.5) * 100.0)), 0};
        planDC.LPtoDP(&p);
        // Positions outside the bitmap have no pixel to read.
        if (p.x < 0 || p.x >= client.Width())
            continue;
        ++ticks;
        // A tick of the first pass runs down to the ruler's last row, and the pixel just above its
        // top at the pass's offset is still background.
        EXPECT_EQ(page.GetPixel(p.x, client.bottom - 1), RGB(0, 0, 0)) << v;
        EXPECT_EQ(page.GetPixel(p.x, passes[0].offset - 1), RGB(255, 255, 255)) << v;
        zeroSeen = zeroSeen || v == 0.0;
    }
    // Without these two checks the test would pass even if each position had been skipped.
    EXPECT_GT(ticks, 1);
    EXPECT_TRUE(zeroSeen);
    EXPECT_EQ(ruler.mLowX, -0.5) << "the plan's left edge lies half a metre before the origin";
    // The bitmap must not be selected in the DC when both are destroyed.
    page.SelectObject(old);
}

TEST_F(ChildFrameTest, CornerDragPlacesTheGridOriginOnlyInsideThePlan)
{
    ASSERT_TRUE(Start());
    CDocInfo& doc = Doc().Info();
    doc.mZoom = 100.0;
    doc.mViewDirection = 2;
    // The z of 0.25 differs from all that a drop could write, which shows whether the third
    // component was touched.
    doc.mGridOrigin = WZVector3(0.0, 0.0, 0.25);
    CRulerSplitterWnd& splitter = *Child().RulerSplitter();
    CRulerCornerView& corner = *splitter.Corner();
    CQvxView& plan = *splitter.PlanView();
    // Each drag starts at another place of the cell, so that two never make a double click.
    auto drag = [&](CPoint from, CPoint to, CWnd& over) {
        // Injected mouse input is in screen coordinates, and the two ends may belong to different
        // windows, so each is converted by its own.
        corner.ClientToScreen(&from);
        over.ClientToScreen(&to);
        user::InjectMouseButton(user::LeftButton, true, from.x, from.y);
        // The press is dispatched before the move is injected, so that the drag has begun when the
        // move arrives.
        Pump();
        user::InjectMouseMove(to.x, to.y);
        Pump();
        user::InjectMouseButton(user::LeftButton, false, to.x, to.y);
        Pump();
    };

    // Released right of the plan: nothing changes.
    CRect planClient;
    plan.GetClientRect(&planClient);
    // Twenty pixels past the right edge of the plan's client area.
    drag(CPoint(3, 3), CPoint(planClient.right + 20, 40), plan);
    EXPECT_EQ(doc.mGridOrigin.x, 0.0);
    EXPECT_EQ(doc.mGridOrigin.y, 0.0);
    EXPECT_FALSE(corner.IsDragging());

    const CPoint at(150, 80);
    drag(CPoint(12, 12), at, plan);
    CClientDC planDC(&plan);
    plan.OnPrepareDC(&planDC);
    POINT logical = at;
    // The drop point follows the plan's own way back to the model: pixel to logical units, plus
    // the scroll origin, then through the zoom and view direction.
    planDC.DPtoLP(&logical);
    WZVector3 model;
    DeviceToModel(PlanPair{logical.x + doc.mScrollOrigin.x, logical.y + doc.mScrollOrigin.y}, 100.0, 0.0, 2, model);
    // The origin is the negated drop point, so that model plus origin is 0 there: a drop at x =
    // 1.5 gives -1.5.
    EXPECT_DOUBLE_EQ(doc.mGridOrigin.x, -model.x);
    EXPECT_DOUBLE_EQ(doc.mGridOrigin.y, -model.y);
    EXPECT_EQ(doc.mGridOrigin.z, 0.25) << "the third component stays without Shift";
    // Rules out a drop at model x 0, where an origin that was left alone would also pass.
    EXPECT_NE(doc.mGridOrigin.x, 0.0);

    // A double click resets it.
    corner.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(4, 4));
    EXPECT_EQ(doc.mGridOrigin.x, 0.0);
    // The double click clears z as well, unlike the drag before it.
    EXPECT_EQ(doc.mGridOrigin.z, 0.0);
}

TEST(GridOriginFromTheCorner, InPlaneComponentsFollowTheOrientation)
{
    // Seven different magnitudes would be hard to confuse: a kept component shows as 7, 8 or 9, a
    // dropped one as -1, -2 or -3.
    const WZVector3 origin(7.0, 8.0, 9.0);
    const WZVector3 drop(1.0, 2.0, 3.0);
    // Orientations three apart share an axis, and the component orientation % 3 is the one kept.
    // For 4 that is y: the drop gives (-1, 8, -3) and the reset (0, 8, 0).
    struct Case {
        int orientation;
        WZVector3 dropped;
        WZVector3 reset;
    } cases[] = {
        {0, {7.0, -2.0, -3.0}, {7.0, 0.0, 0.0}}, {3, {7.0, -2.0, -3.0}, {7.0, 0.0, 0.0}},
        {1, {-1.0, 8.0, -3.0}, {0.0, 8.0, 0.0}}, {4, {-1.0, 8.0, -3.0}, {0.0, 8.0, 0.0}},
        {2, {-1.0, -2.0, 9.0}, {0.0, 0.0, 9.0}}, {5, {-1.0, -2.0, 9.0}, {0.0, 0.0, 9.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        const WZVector3 dropped = qvx::OriginAfterDrop(origin, drop, c.orientation, false);
        EXPECT_EQ(dropped.x, c.dropped.x);
        EXPECT_EQ(dropped.y, c.dropped.y);
        EXPECT_EQ(dropped.z, c.dropped.z);
        // With true only the two in-plane components are cleared; the call with false at the end
        // clears the third as well.
        const WZVector3 reset = qvx::OriginAfterReset(origin, c.orientation, true);
        EXPECT_EQ(reset.x, c.reset.x);
        EXPECT_EQ(reset.y, c.reset.y);
        EXPECT_EQ(reset.z, c.reset.z);
    }
    // Shift sets the third component too; a full reset clears everything.
    EXPECT_EQ(qvx::OriginAfterDrop(origin, drop, 2, true).z, 0.0);
    EXPECT_EQ(qvx::OriginAfterReset(origin, 2, false).x, 0.0);
}

} // namespace
