/*
 * Turns a drag from the ruler corner into a new grid origin. A press captures the mouse, each move
 * converts the cursor to a snapped model point and redraws an XOR cross in the plan view, and the
 * release stores the negated point as the origin. The position kept in mLastCrossX and mLastCrossY
 * is what erases the cross, so it has to be used before it is overwritten. The plan view is looked
 * up through the parent splitter on each event, and the handlers cope with finding none.
 */
#include "app/planview/RulerCornerView.h"

#include "app/QvxApp.h"
#include "app/frame/MainFrame.h"
#include "app/planview/QvxView.h"
#include "app/planview/RulerSplitterWnd.h"
#include "document/CDocInfo.h"
#include "foundation/PlanProjection.h"
#include "objects/DocumentModel.h"
#include "objects/DrawContext.h"
#include "objects/ProgramServices.h"
#include "platform/gdi/AfxGdi.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/Menu.h"
#include "platform/mfc/WinApp.h"

#include <algorithm>
#include <climits>
#include <cmath>

IMPLEMENT_DYNCREATE(CRulerCornerView, CView)

BEGIN_MESSAGE_MAP(CRulerCornerView, CView)
    ON_WM_SETFOCUS()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_SETCURSOR()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

namespace qvx {
namespace {

// The grid origin's components that lie in the view's plane, by orientation.
void InPlaneAxes(int orientation, int& first, int& second)
{
    // Axes 0, 1 and 2 are x, y and z. Orientation 2 gives x and y; a value not listed gives y and
    // z.
    switch (orientation) {
    case 1:
    case 4: first = 0; second = 2; break;
    case 2:
    case 5: first = 0; second = 1; break;
    default: first = 1; second = 2; break;
    }
}

double& Component(WZVector3& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

} // namespace

WZVector3 OriginAfterDrop(const WZVector3& origin, const WZVector3& drop, int orientation, bool withThird)
{
    WZVector3 out = origin;
    WZVector3 point = drop;
    int first = 0;
    int second = 0;
    InPlaneAxes(orientation, first, second);
    // In orientation 2 a drop at (5, 3, 0) gives x = -5 and y = -3, while z keeps its old value.
    Component(out, first) = -Component(point, first);
    Component(out, second) = -Component(point, second);
    // The three axis numbers add up to 3, so the subtraction leaves the remaining one: 3 - 0 - 2 =
    // 1, which is y.
    if (withThird)
        Component(out, 3 - first - second) = 0.0;
    return out;
}

WZVector3 OriginAfterReset(const WZVector3& origin, int orientation, bool inPlaneOnly)
{
    if (!inPlaneOnly)
        return WZVector3(0.0, 0.0, 0.0);
    WZVector3 out = origin;
    int first = 0;
    int second = 0;
    InPlaneAxes(orientation, first, second);
    Component(out, first) = 0.0;
    Component(out, second) = 0.0;
    return out;
}

} // namespace qvx

namespace {

constexpr UINT kRulerMenus = 7060;

// A coordinate plus a scroll offset, held within the int range (far origins reach the edges).
int ClampedSum(long long a, long long b)
{
    // Added as long long, so the sum cannot wrap before it is clamped: INT_MAX plus 10 gives
    // INT_MAX.
    return static_cast<int>(std::clamp<long long>(a + b, INT_MIN, INT_MAX));
}
constexpr int kRulerPopup = 0;

// The point as the document's last cursor point, shown in the status bar's position panes.
void ShowCursorPoint(CDocInfo& doc, const WZVector3& at)
{
    doc.SetMovedPoint(at);
    if (CQvxApp* app = QvxApp(); app != nullptr && app->mMainFrame != nullptr)
        app->mMainFrame->UpdatePositionPanes(doc, at, false);
}

bool ShiftHeld()
{
    return (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
}

} // namespace

BOOL CRulerCornerView::PreCreateWindow(CREATESTRUCT& cs)
{
    // CS_DBLCLKS is what makes Windows send the double clicks that OnLButtonDblClk handles.
    if (cs.lpszClass == nullptr)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_BYTEALIGNWINDOW, nullptr, ::GetSysColorBrush(COLOR_MENU));
    return CView::PreCreateWindow(cs);
}

CQvxView* CRulerCornerView::PlanView() const
{
    auto* splitter = dynamic_cast<CRulerSplitterWnd*>(GetParent());
    CQvxView* plan = splitter != nullptr ? splitter->PlanView() : nullptr;
    // A plan view without a window counts as none, so callers can use its client area and device
    // context.
    return plan != nullptr && plan->m_hWnd != nullptr ? plan : nullptr;
}

bool CRulerCornerView::IsDragging() const
{
    // Holding the mouse capture is the only sign of a drag, so losing the capture to another
    // window ends it without a button-up.
    return m_hWnd != nullptr && CWnd::GetCapture() == this;
}

CPoint CRulerCornerView::PlanCursor(CPoint point) const
{
    CQvxView* plan = PlanView();
    if (plan == nullptr)
        return point;
    ClientToScreen(&point);
    plan->ScreenToClient(&point);
    // A cursor left of or above the plan is held at its edge: x = -20 becomes 0. Positions beyond
    // the right or bottom edge stay as they are.
    return CPoint(std::max<LONG>(point.x, 0), std::max<LONG>(point.y, 0));
}

WZVector3 CRulerCornerView::DropPoint(CQvxView& plan, CPoint cursor) const
{
    const CDrawContext& mapping = plan.Context();
    CClientDC dc(&plan);
    plan.OnPrepareDC(&dc);
    POINT logical = cursor;
    dc.DPtoLP(&logical);
    // Adds the scroll origin that DrawCross subtracts again, so the cross comes back to the place
    // the point was taken from.
    const PlanPair device{ClampedSum(logical.x, mapping.mScrollOrigin.x), ClampedSum(logical.y, mapping.mScrollOrigin.y)};
    WZVector3 model;
    DeviceToModel(device, mapping.Zoom(), 0.0, mapping.mViewDirection, model);
    if (mDocInfo != nullptr)
        mDocInfo->SnapToGrid(model);
    return model;
}

// Inverts one line across the plan's client area; a second call with the same arguments removes
// it. The position is in logical units of the prepared device context, not in client pixels.
void CRulerCornerView::XorLine(CQvxView& plan, bool vertical, int at)
{
    CClientDC dc(&plan);
    plan.OnPrepareDC(&dc);
    CRect client;
    plan.GetClientRect(&client);
    dc.DPtoLP(&client);
    CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
    CPen* old = dc.SelectObject(&pen);
    const int rop = dc.SetROP2(R2_XORPEN);
    if (vertical) {
        dc.MoveTo(at, client.top);
        dc.LineTo(at, client.bottom);
    } else {
        dc.MoveTo(client.left, at);
        dc.LineTo(client.right, at);
    }
    dc.SetROP2(rop);
    // The old pen goes back before the local pen is destroyed, as a selected pen must not be
    // deleted.
    dc.SelectObject(old);
}

// Drawn lines have x >= 0 and y <= 0, so -1 and 1 can mark a line that is not there. Restoring
// these marks makes a second call harmless.
void CRulerCornerView::EraseCross(CQvxView& plan)
{
    if (mLastCrossX >= 0)
        XorLine(plan, true, mLastCrossX);
    if (mLastCrossY <= 0)
        XorLine(plan, false, mLastCrossY);
    mLastCrossX = -1;
    mLastCrossY = 1;
}

void CRulerCornerView::DrawCross(CQvxView& plan, const WZVector3& at)
{
    const CDrawContext& mapping = plan.Context();
    PlanPair logical;
    ModelToDevice(mapping.Zoom(), mapping.mViewDirection, logical, at);
    // Clamping keeps the position clear of the no-line mark: x = -30 is drawn at 0.
    const int x = std::max(ClampedSum(logical.x, -static_cast<long long>(mapping.mScrollOrigin.x)), 0);
    const int y = std::min(ClampedSum(logical.y, -static_cast<long long>(mapping.mScrollOrigin.y)), 0);
    CClientDC dc(&plan);
    plan.OnPrepareDC(&dc);
    CRect client;
    plan.GetClientRect(&client);
    dc.DPtoLP(&client);
    // Logical y grows upwards, so the converted top exceeds the bottom; without normalising, the
    // range test for y below would fail.
    client.NormalizeRect();
    if (x >= client.left && x <= client.right) {
        XorLine(plan, true, x);
        mLastCrossX = x;
    }
    if (y >= client.top && y <= client.bottom) {
        XorLine(plan, false, y);
        mLastCrossY = y;
    }
}

void CRulerCornerView::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (PlanView() != nullptr) {
        mLastCrossX = -1;
        mLastCrossY = 1;
        SetCapture();
    }
    CView::OnLButtonDown(nFlags, point);
}

void CRulerCornerView::OnMouseMove(UINT nFlags, CPoint point)
{
    CQvxView* plan = PlanView();
    auto* splitter = dynamic_cast<CRulerSplitterWnd*>(GetParent());
    if (plan != nullptr && splitter != nullptr) {
        const CPoint cursor = PlanCursor(point);
        splitter->UpdateRulers(3, 0, 0, cursor.x, cursor.y, mDocInfo);
        if (IsDragging() && mDocInfo != nullptr) {
            const WZVector3 at = DropPoint(*plan, cursor);
            // The old cross must go before DrawCross records a new position, or its lines would
            // stay on the screen.
            EraseCross(*plan);
            mDocInfo->ClearHighlight();
            ShowCursorPoint(*mDocInfo, at);
            DrawCross(*plan, at);
        }
    }
    CView::OnMouseMove(nFlags, point);
}

void CRulerCornerView::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (!IsDragging()) {
        CView::OnLButtonUp(nFlags, point);
        return;
    }
    ::ReleaseCapture();
    CQvxView* plan = PlanView();
    if (plan == nullptr || mDocInfo == nullptr)
        return;
    const CPoint cursor = PlanCursor(point);
    // Comes before the test for the plan's area, so a rejected drop leaves no cross behind.
    EraseCross(*plan);
    const CDrawContext& mapping = plan->Context();
    CRect client;
    plan->GetClientRect(&client);
    // A drop counts only inside the plan view.
    if (!client.PtInRect(cursor))
        return;
    const WZVector3 drop = DropPoint(*plan, cursor);
    ShowCursorPoint(*mDocInfo, drop);
    const WZVector3 before = mDocInfo->mGridOrigin;
    mDocInfo->mGridOrigin = qvx::OriginAfterDrop(before, drop, mapping.mViewDirection, ShiftHeld());
    if (WZVector3::Distance(before, mDocInfo->mGridOrigin) > 0.0)
        ReportOriginChange(*plan);
    RulersFollow();
}

void CRulerCornerView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CQvxView* plan = PlanView();
    if (plan != nullptr && mDocInfo != nullptr) {
        const CDrawContext& mapping = plan->Context();
        const WZVector3 before = mDocInfo->mGridOrigin;
        // Shift works the other way round than in a drop: here it keeps the third component, while
        // a plain double click zeroes all three.
        mDocInfo->mGridOrigin = qvx::OriginAfterReset(before, mapping.mViewDirection, ShiftHeld());
        if (WZVector3::Distance(before, mDocInfo->mGridOrigin) > 0.0)
            ReportOriginChange(*plan);
        RulersFollow();
    }
    CView::OnLButtonDblClk(nFlags, point);
}

void CRulerCornerView::OnRButtonDown(UINT nFlags, CPoint point)
{
    CMenu menus;
    CWnd* owner = AfxGetMainWnd();
    if (owner == nullptr || !menus.LoadMenu(kRulerMenus))
        return;
    CMenu* popup = menus.GetSubMenu(kRulerPopup);
    if (popup == nullptr)
        return;
    CRect window;
    GetWindowRect(&window);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, window.left + point.x, window.top + point.y - 8, owner);
}

// With the capture released, the button-up that follows finds no drag in OnLButtonUp and leaves
// the origin alone.
void CRulerCornerView::CancelDrag()
{
    if (!IsDragging())
        return;
    ::ReleaseCapture();
    if (CQvxView* plan = PlanView())
        EraseCross(*plan);
}

// Uses mDocInfo without a check, so callers must have tested it for null.
void CRulerCornerView::ReportOriginChange(CQvxView& plan)
{
    plan.Invalidate(TRUE);
    mDocInfo->mDataBarChanged = true;
    mDocInfo->mDataBarRefresh = true;
    mDocInfo->Services().PostToMainFrame(qvx::kMsgObjectDataChanged, 0, reinterpret_cast<LPARAM>(mDocInfo), 0.0);
}

void CRulerCornerView::RulersFollow()
{
    // What the plan view does for its message 0x886D: both rulers repaint at once.
    if (auto* splitter = dynamic_cast<CRulerSplitterWnd*>(GetParent())) {
        splitter->UpdateRulers(2, 0, 0, 0, 0, mDocInfo);
        splitter->UpdateRulers(1, 0, 0, 0, 0, mDocInfo);
    }
}

void CRulerCornerView::OnSetFocus(CWnd* pOldWnd)
{
    CView::OnSetFocus(pOldWnd);
    if (auto* splitter = dynamic_cast<CRulerSplitterWnd*>(GetParent()))
        splitter->SetActivePane(1, 1);
}

BOOL CRulerCornerView::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    // The window class is registered without a cursor, so the arrow is set here; TRUE ends the
    // handling of the message.
    return TRUE;
}
