// The plan view's mapping: the prepared DC, scroll bars, the wheel, middle-button panning and sizing.

#include "app/planview/QvxView.h"

#include "app/AppCommandHost.h"
#include "app/QvxApp.h"
#include "app/frame/MainFrame.h"
#include "app/planview/ResizeTracker.h"
#include "app/planview/RulerSplitterWnd.h"
#include "document/QvxDoc.h"
#include "foundation/PlanProjection.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "objects/tools/WZToolSet.h"
#include "objects/tools/WZZoomTool.h"
#include "platform/mfc/DC.h"
#include "platform/user/Cursor.h"
#include "platform/user/Desktop.h"
#include "preferences/CWZPreferences.h"
#include "ui/bars/SectionalDlg.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdlib>

// MFC creates the view through its runtime class with the default constructor, so set-up that
// needs the document waits for OnCreate.
IMPLEMENT_DYNCREATE(CQvxView, CView)

BEGIN_MESSAGE_MAP(CQvxView, CView)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
    ON_WM_MBUTTONDOWN()
    ON_WM_MBUTTONUP()
    ON_WM_SETCURSOR()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_MESSAGE(CQvxView::kMsgUpdateScrollRanges, OnUpdateScrollRanges)
    ON_MESSAGE(CQvxView::kMsgRedrawOverlay, OnRedrawOverlay)
    ON_MESSAGE(CQvxView::kMsgSelectionChanged, OnSelectionChanged)
    ON_MESSAGE(CQvxView::kMsgGroupLevelChange, OnGroupLevelChange)
    ON_MESSAGE(CQvxView::kMsgOpenQueued, OnOpenGroupRequest)
    ON_COMMAND(CQvxView::kCmdCenterOnSelection, OnCenterViewOnSelection)
    ON_UPDATE_COMMAND_UI(CQvxView::kCmdCenterOnSelection, OnUpdateCenterViewOnSelection)
    ON_COMMAND(CQvxView::kCmdShowToolKitHere, OnShowToolKitHere)
    ON_COMMAND(CQvxView::kCmdMove3DOrigin, OnMove3DOrigin)
    ON_COMMAND(CQvxView::kCmdMove3DOriginHere, OnMove3DOriginHere)
    ON_UPDATE_COMMAND_UI(CQvxView::kCmdMove3DOrigin, OnUpdateMove3DOrigin)
    ON_COMMAND(CQvxView::kCmdSectionalBuilder, OnSectionalBuilder)
    ON_MESSAGE(CQvxView::kMsgSectionalBuilder, OnSectionalBuilderRequest)
    ON_COMMAND(CQvxView::kCmdRulers, OnRulers)
    ON_UPDATE_COMMAND_UI(CQvxView::kCmdRulers, OnUpdateRulers)
    ON_COMMAND(CQvxView::kCmdHideRulers, OnHideRulers)
    ON_COMMAND(CQvxView::kCmdProperties, OnEditProperties)
    ON_UPDATE_COMMAND_UI(CQvxView::kCmdProperties, OnUpdateEditProperties)
    ON_COMMAND(CQvxView::kCmdModifyGroupColors, OnModifyGroupColors)
    ON_UPDATE_COMMAND_UI(CQvxView::kCmdModifyGroupColors, OnUpdateModifyGroupColors)
END_MESSAGE_MAP()

namespace {

constexpr double kWheelUp = 1.333333333333;
constexpr double kWheelDown = 0.75;
constexpr int kSizeShownMs = 2000;
constexpr double kSmallestRememberedZoom = 1e-6;

LONG AddClamped(LONG a, long long b)
{
    // The sum is made in 64 bits, so an origin near the limit stops there instead of wrapping to
    // the other sign.
    return static_cast<LONG>(std::clamp<long long>(static_cast<long long>(a) + b, INT_MIN, INT_MAX));
}

bool NegatesHorizontal(int view)
{
    // In these views the horizontal bar's position is the origin plus the extent: with an extent
    // of 1000, an origin of -1000 is position 0.
    return view == 1 || view == 3 || view == 5;
}

// A length along one axis between logical units and pixels, keeping its sign.
LONG ToLogicalLength(CDC& dc, LONG pixels, bool vertical)
{
    // Only the magnitude is converted and the sign is put back afterwards, so a length and its
    // negative give results of equal size.
    CSize s(vertical ? 0 : std::abs(pixels), vertical ? std::abs(pixels) : 0);
    dc.DPtoLP(&s);
    const LONG length = vertical ? s.cy : s.cx;
    return pixels < 0 ? -length : length;
}

LONG ToDeviceLength(CDC& dc, LONG logical, bool vertical)
{
    CSize s(vertical ? 0 : std::abs(logical), vertical ? std::abs(logical) : 0);
    dc.LPtoDP(&s);
    const LONG length = vertical ? s.cy : s.cx;
    return logical < 0 ? -length : length;
}

WZZoomTool* ZoomToolOf(CDocInfo& doc)
{
    // Null when the document has no tool set or the set has no such zoom tool; the callers here
    // then leave the view as it is.
    return doc.mToolSet != nullptr ? dynamic_cast<WZZoomTool*>(doc.mToolSet->ToolOfKind(qvx::kToolZoom)) : nullptr;
}

} // namespace

void CPlanViewContext::InvalidateDeviceRect(const RECT& rect, bool erase) const
{
    if (mWindow.m_hWnd != nullptr)
        mWindow.InvalidateRect(&rect, erase);
}

void CPlanViewContext::LogicalToDevice(RECT& rect) const
{
    if (mWindow.m_hWnd == nullptr)
        return;
    CClientDC dc(&mWindow);
    // The mapping is set by hand instead of with OnPrepareDC, and the origin kept in this context
    // is subtracted first. The result therefore fits the mapping of the last SyncContext.
    dc.SetMapMode(MM_HIENGLISH);
    // INT_MIN has no positive counterpart, so the origin is held at -INT_MAX before it is negated.
    CDocInfo::OffsetClamped(rect, POINT{-std::max(mScrollOrigin.x, -INT_MAX), -std::max(mScrollOrigin.y, -INT_MAX)});
    dc.LPtoDP(&rect);
}

bool CPlanViewContext::MarkerRectToLogical(POINT plan, int size, RECT& out) const
{
    if (mWindow.m_hWnd == nullptr)
        return false;
    CClientDC dc(&mWindow);
    dc.SetMapMode(MM_HIENGLISH);
    POINT centre{AddClamped(plan.x, -static_cast<long long>(mScrollOrigin.x)),
                 AddClamped(plan.y, -static_cast<long long>(mScrollOrigin.y))};
    dc.LPtoDP(&centre);
    // The square is built in pixels and mapped back, so a marker keeps its size on screen whatever
    // the zoom; a size of 3 gives 6 pixels across.
    CRect r(centre.x - size, centre.y - size, centre.x + size, centre.y + size);
    dc.DPtoLP(&r);
    // Adding the origin again undoes the subtraction above and gives plan coordinates.
    CDocInfo::OffsetClamped(r, mScrollOrigin);
    out = r;
    return true;
}

CQvxView::CQvxView() = default;
CQvxView::~CQvxView() = default;

CQvxDoc* CQvxView::Document() const
{
    return dynamic_cast<CQvxDoc*>(GetDocument());
}

CDocInfo* CQvxView::DocInfo() const
{
    CQvxDoc* doc = Document();
    return doc != nullptr ? &doc->Info() : nullptr;
}

int CQvxView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Without a document the creation fails, because the window could not be entered in it or
    // given to its tools.
    CDocInfo* info = DocInfo();
    if (info == nullptr)
        return -1;
    info->mPlanViewWindow = this;
    // Object markers are for a document no window shows (a library read into memory). Left on, every
    // point of a shown plan - a car's truck pivots among them - draws a marker square of six metres
    // in 3D, seen as dark lines across the sky.
    info->mMarkerSwitch = false;
    info->mPointListStale = true;
    if (info->mToolSet != nullptr)
        info->mToolSet->SetPlanView(this);
    return 0;
}

void CQvxView::OnDestroy()
{
    if (CDocInfo* info = DocInfo()) {
        // The document's object list goes with its window.
        AppCommandHost::CloseObjectList(*info);
        if (CSectionalDlg* palette = SectionalPaletteOf(*info))
            palette->Close();
        // The pointer is cleared only if it is this view's own, so a view that has taken its place
        // stays registered. The same holds for the tool set below.
        if (info->mPlanViewWindow == this)
            info->mPlanViewWindow = nullptr;
        if (info->mToolSet != nullptr && info->mToolSet->PlanView() == this)
            info->mToolSet->SetPlanView(nullptr);
    }
    // A client DC has to be released while its window still exists, so this comes before the base
    // class call.
    mToolDC.reset();
    CView::OnDestroy();
}

// Copies the document's zoom, direction and origin into the one shared context. It is handed out
// by reference, so the next call also changes what earlier callers hold.
CPlanViewContext& CQvxView::SyncContext()
{
    CDocInfo* doc = DocInfo();
    if (doc == nullptr)
        return mContext;
    mContext.mZoom = doc->mZoom;
    mContext.mViewDirection = doc->mViewDirection;
    mContext.mScrollOrigin = doc->mScrollOrigin;
    doc->PrepareDrawContext(mContext);
    if (m_hWnd != nullptr) {
        CRect client;
        GetClientRect(&client);
        const CSize pixels(client.Width(), client.Height());
        // The command states ask for the context many times a second: a DC only after a resize.
        if (pixels != mMeasuredClientPixels) {
            CClientDC dc(this);
            OnPrepareDC(&dc);
            CSize size = pixels;
            dc.DPtoLP(&size);
            // The pixel size is the key of the cached logical size: as long as it is unchanged,
            // the measured size is used again.
            mMeasuredClientPixels = pixels;
            mMeasuredClientSize = size;
        }
        mContext.mClientSize = mMeasuredClientSize;
    }
    return mContext;
}

void CQvxView::RefreshScrollBars()
{
    CDocInfo* doc = DocInfo();
    if (doc == nullptr || m_hWnd == nullptr)
        return;
    if (doc->mExtentSize.cx <= 0 || doc->mExtentSize.cy <= 0)
        doc->ComputeScrollExtents();
    CClientDC dc(this);
    OnPrepareDC(&dc);
    doc->UpdateScrollBars(&dc, doc->mScrollOrigin.x, doc->mScrollOrigin.y);
}

// Turns a scroll-bar code into a target origin, rounds the move to whole pixels, applies it and
// then brings the picture, trackers, bar, map and rulers into line. Returns how many pixels the
// content moved, with its sign, or 0 when there is nothing to do. The track value counts only for
// the thumb codes.
int CQvxView::ScrollByCode(bool horizontal, UINT code, int track)
{
    CDocInfo* doc = DocInfo();
    if (doc == nullptr || doc->mIn3DMode || code == SB_ENDSCROLL)
        return 0;
    const bool negated = NegatesHorizontal(doc->mViewDirection);
    const bool symmetric = doc->mNegativeExtension;
    const LONG old = horizontal ? doc->mScrollOrigin.x : doc->mScrollOrigin.y;
    const LONG extent = horizontal ? doc->mExtentSize.cx : doc->mExtentSize.cy;
    const LONG page = horizontal ? doc->mScrollPage.cx : doc->mScrollPage.cy;
    const LONG line = horizontal ? doc->mScrollLine.cx : doc->mScrollLine.cy;
    // The scroll-bar position of an origin and back (see CDocInfo::UpdateScrollBars).
    const auto originAt = [&](long long position) -> long long {
        if (horizontal)
            return negated ? position - extent : position;
        // With an extent of 1000, vertical position 300 means origin 700, or -300 in a symmetric
        // document.
        return symmetric ? -position : extent - position;
    };
    // Along the vertical axis logical y grows upwards while the bar's position grows downwards.
    const long long down = horizontal ? 1 : -1;
    long long target = old;
    switch (code) {
    // With a vertical line of 50, a line up takes the origin from 700 to 750, because down is -1
    // there.
    case SB_LINEUP: target = old - down * line; break;
    case SB_LINEDOWN: target = old + down * line; break;
    case SB_PAGEUP: target = old - down * page; break;
    case SB_PAGEDOWN: target = old + down * page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: target = originAt(track); break;
    // The first position is 0, or minus the extent in a symmetric document. The last one lies a
    // page before the extent: 800 for an extent of 1000 and a page of 200.
    case SB_TOP: target = originAt(symmetric ? -static_cast<long long>(extent) : 0); break;
    case SB_BOTTOM: target = originAt(static_cast<long long>(extent) - page); break;
    default: return 0;
    }
    // Whole pixels only: the change goes to the device and back.
    CClientDC dc(this);
    OnPrepareDC(&dc);
    // The change is old minus target, which is the way the content has to move along the axis. The
    // limits keep a far target from overflowing a LONG.
    const LONG change = static_cast<LONG>(std::clamp<long long>(old - target, INT_MIN / 2, INT_MAX / 2));
    const LONG pixels = ToDeviceLength(dc, change, !horizontal);
    // Were the unrounded change applied, the origin would drift away from the shifted picture over
    // many small steps.
    const LONG logical = ToLogicalLength(dc, pixels, !horizontal);
    // The origin has to be set before UpdateWindow, which paints the uncovered strip with the new
    // mapping.
    ApplyScroll(horizontal, AddClamped(old, -static_cast<long long>(logical)));
    const int dx = horizontal ? pixels : 0;
    // Logical y up, device y down: a positive logical change scrolls the window content up.
    const int dy = horizontal ? 0 : -pixels;
    if (m_hWnd != nullptr && (dx != 0 || dy != 0)) {
        ScrollWindow(dx, dy);
        // Trackers hold window pixels, not plan positions, so they must move by the same amount as
        // the content.
        ShiftTrackers(dx, dy);
        UpdateWindow();
    }
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    // Only the position is sent; the bar's range and page stay as they are.
    info.fMask = SIF_POS;
    const LONG now = horizontal ? doc->mScrollOrigin.x : doc->mScrollOrigin.y;
    // This is originAt turned round: in a negated view with an extent of 1000, an origin of -700
    // is position 300.
    if (horizontal)
        info.nPos = negated ? AddClamped(now, extent) : now;
    else
        info.nPos = symmetric ? AddClamped(0, -static_cast<long long>(now)) : AddClamped(extent, -static_cast<long long>(now));
    // During a thumb drag the bar is not redrawn from here, since Windows itself is moving the
    // thumb.
    if (m_hWnd != nullptr)
        SetScrollInfo(horizontal ? SB_HORZ : SB_VERT, &info, code != SB_THUMBTRACK);
    RecordViewCorner();
    doc->NotifyMapReset();
    NotifyRulers(horizontal ? 2 : 1, doc->mScrollOrigin.x, doc->mScrollOrigin.y, nullptr);
    return horizontal ? dx : dy;
}

// Expects the caller to have made sure of a document. The old origin goes to mPreviousOrigin
// before it is overwritten, and mScrollOriginCopy must stay equal to the new one.
void CQvxView::ApplyScroll(bool horizontal, LONG newOrigin)
{
    CDocInfo* doc = DocInfo();
    doc->mPreviousOrigin = doc->mScrollOrigin;
    (horizontal ? doc->mScrollOrigin.x : doc->mScrollOrigin.y) = newOrigin;
    doc->mScrollOriginCopy = doc->mScrollOrigin;
    SyncContext();
}

// Goes through the trackers of the open levels and the selection's; a level without a tracker is
// passed over.
void CQvxView::ShiftTrackers(int dx, int dy)
{
    for (int i = 0; i < mOpenLevels; ++i)
        if (mLevelTrackers[i])
            mLevelTrackers[i]->m_rect.OffsetRect(dx, dy);
    if (mSelectionTracker)
        mSelectionTracker->m_rect.OffsetRect(dx, dy);
}

void CQvxView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    // The message carries only 16 bits of the thumb position, too few for a large plan. The 32-bit
    // track position replaces it whenever the bar supplies one.
    int track = static_cast<int>(nPos);
    if (m_hWnd != nullptr && GetScrollInfo(SB_HORZ, &info, SIF_TRACKPOS))
        track = info.nTrackPos;
    ScrollByCode(true, nSBCode, track);
}

void CQvxView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    // As in OnHScroll, the message's position is only the fallback.
    int track = static_cast<int>(nPos);
    if (m_hWnd != nullptr && GetScrollInfo(SB_VERT, &info, SIF_TRACKPOS))
        track = info.nTrackPos;
    ScrollByCode(false, nSBCode, track);
}

void CQvxView::WheelScrollVertical(int delta)
{
    // Bit 15 is the sign of the 16-bit delta: -120 arrives as 65416, has the bit set and scrolls
    // down. The size of the delta does not matter; each call moves one line.
    ScrollByCode(false, (delta & 0x8000) == 0 ? SB_LINEUP : SB_LINEDOWN, 0);
}

void CQvxView::WheelScrollHorizontal(int delta)
{
    // SB_LINERIGHT and SB_LINELEFT have the same values as SB_LINEDOWN and SB_LINEUP, so the one
    // switch in ScrollByCode serves both bars.
    ScrollByCode(true, (delta & 0x8000) == 0 ? SB_LINERIGHT : SB_LINELEFT, 0);
}

double CQvxView::WheelZoomFactor(int delta)
{
    const int d = std::abs(delta);
    if (d == 0)
        return 1.0;
    // The smallest delta met so far counts as one step, which suits wheels that report finer turns
    // than others. Taking the minimum first keeps the step count at 1 or more.
    mSmallestWheelDelta = std::min(mSmallestWheelDelta, d);
    const int steps = d / mSmallestWheelDelta;
    // With a smallest delta of 120, a delta of 240 is two steps and gives about 2.67 forwards or
    // 0.375 backwards. One step forwards and one back cancel out.
    return delta > 0 ? steps * kWheelUp : kWheelDown / steps;
}

void CQvxView::WheelZoom(int delta, CPoint screenPoint)
{
    if (delta == 0)
        return;
    const CWZPreferences* prefs = CWZPreferences::Instance();
    ZoomAtScreenPoint(WheelZoomFactor(delta), screenPoint, prefs != nullptr && prefs->mCenterAfterZoom != 0);
}

void CQvxView::ZoomAtScreenPoint(double factor, CPoint screenPoint, bool centreAfter)
{
    CDocInfo* doc = DocInfo();
    WZZoomTool* zoom = doc != nullptr ? ZoomToolOf(*doc) : nullptr;
    if (zoom == nullptr || doc->mIn3DMode)
        return;
    // The zoom tool takes points in logical units of the window.
    CPoint at = screenPoint;
    ScreenToClient(&at);
    CClientDC dc(this);
    OnPrepareDC(&dc);
    dc.DPtoLP(&at);
    zoom->ZoomBy(this, &at, centreAfter, factor);
    // Both rulers show the new scale at once, not at the next mouse move.
    NotifyRulers(0, doc->mScrollOrigin.x, doc->mScrollOrigin.y, nullptr);
}

// B zooms back, F forward at the cursor, V centres the view on it.
bool CQvxView::ZoomKey(UINT character)
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    const bool centreAfter = prefs != nullptr && prefs->mCenterAfterZoom != 0;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    switch (character) {
    case 'b':
    case 'B': ZoomAtScreenPoint(0.5, cursor, centreAfter); return true;
    case 'f':
    case 'F': ZoomAtScreenPoint(2.0, cursor, centreAfter); return true;
    case 'v':
    // A factor of 1.0 asks for no change of scale, and centring is forced here whatever the
    // preference says.
    case 'V': ZoomAtScreenPoint(1.0, cursor, true); return true;
    default: return false;
    }
}

BOOL CQvxView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    CDocInfo* doc = DocInfo();
    // In these states the turn is dropped, and TRUE still reports it as handled. Zooming during a
    // pan would pull the mapping from under mLastMouse.
    if (doc == nullptr || doc->mLoading || doc->mViewSwitching || doc->mFileTransfer || mPanning || zDelta == 0)
        return TRUE;
    CRect window;
    GetWindowRect(&window);
    // The wheel message gives its point in screen coordinates, so it is compared with the window
    // rectangle and not the client one.
    if (!window.PtInRect(pt))
        return TRUE;
    if (CQvxDoc* d = Document())
        d->ClearHighlight();
    const CWZPreferences* prefs = CWZPreferences::Instance();
    // Without preferences the wheel zooms. Ctrl is tested before Shift, so with both held the Ctrl
    // setting counts.
    int action = 2;
    if (prefs != nullptr)
        action = (nFlags & MK_CONTROL) != 0 ? prefs->mMouseWheelCtrl
                 : (nFlags & MK_SHIFT) != 0 ? prefs->mMouseWheelShift
                                            : prefs->mMouseWheelNormal;
    // The scroll actions look at bit 15 of the delta as the message carries it.
    const int raw = static_cast<unsigned short>(zDelta);
    switch (action) {
    case 0: WheelScrollVertical(raw); break;
    case 1: WheelScrollHorizontal(raw); break;
    case 2: WheelZoom(zDelta, pt); break;
    default: break;
    }
    return TRUE;
}

void CQvxView::OnMButtonDown(UINT, CPoint point)
{
    // If the view already has the capture, a drag is under way and must not turn into a pan.
    if (CWnd::GetCapture() == this)
        return;
    CWnd::SetCapture();
    ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    mPanning = 1;
    mLastMouse = point;
}

void CQvxView::OnMButtonUp(UINT, CPoint)
{
    // Without a pan the capture may belong to a tool's drag, which a stray button release must not
    // end.
    if (!mPanning)
        return;
    ::ReleaseCapture();
    mPanning = 0;
}

// Moves the origin by the mouse's way since the last call, so the plan follows the hand. Returns
// false when no pan is running, which leaves the mouse move to the caller.
bool CQvxView::PanTo(CPoint point)
{
    CDocInfo* doc = DocInfo();
    if (!mPanning || doc == nullptr)
        return false;
    CClientDC dc(this);
    OnPrepareDC(&dc);
    // Ten pixels to the right give a negative dx, so the origin goes left and the content right.
    // The vertical difference is taken the other way round because logical y grows upwards.
    const LONG dx = ToLogicalLength(dc, mLastMouse.x - point.x, false);
    const LONG dy = ToLogicalLength(dc, point.y - mLastMouse.y, true);
    doc->mPreviousOrigin = doc->mScrollOrigin;
    doc->UpdateScrollBars(&dc, AddClamped(doc->mScrollOrigin.x, dx), AddClamped(doc->mScrollOrigin.y, dy));
    SyncContext();
    mLastMouse = point;
    NotifyRulers(2, doc->mScrollOrigin.x, doc->mScrollOrigin.y, nullptr);
    NotifyRulers(1, doc->mScrollOrigin.x, doc->mScrollOrigin.y, nullptr);
    // Kinds 2 and 1 bring the new origin, as after a horizontal and a vertical scroll; kind 3 also
    // carries the mouse point.
    NotifyRulers(3, doc->mScrollOrigin.x, doc->mScrollOrigin.y, &point);
    return true;
}

void CQvxView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    CDocInfo* doc = DocInfo();
    // A minimized window reports a size of 0 by 0; the last real size is then kept.
    if (cx <= 0 || cy <= 0 || doc == nullptr)
        return;
    if (mSizeDisplay != 0) {
        if (CQvxApp* app = QvxApp()) {
            CString text;
            text.Format("%d x %d", cx, cy);
            app->ShowStatusMessage(text, kSizeShownMs);
        }
    }
    // In 3D mode the plan's client size and scroll bars are left untouched.
    if (doc->mIn3DMode)
        return;
    doc->mClientSize = SIZE{cx, cy};
    RefreshScrollBars();
    // The pixel size differs from the cached one after a resize, so this call measures the logical
    // client size again.
    SyncContext();
}

LRESULT CQvxView::OnUpdateScrollRanges(WPARAM, LPARAM)
{
    if (CDocInfo* doc = DocInfo()) {
        NotifyRulers(2, doc->mScrollOrigin.x, doc->mScrollOrigin.y, nullptr);
        NotifyRulers(1, doc->mScrollOrigin.x, doc->mScrollOrigin.y, nullptr);
    }
    return 0;
}

void CQvxView::OnCenterViewOnSelection()
{
    CDocInfo* doc = DocInfo();
    WZZoomTool* zoom = doc != nullptr ? ZoomToolOf(*doc) : nullptr;
    if (!mSelectionTracker || zoom == nullptr)
        return;
    CRect r = mSelectionTracker->m_rect;
    r.NormalizeRect();
    CClientDC dc(this);
    OnPrepareDC(&dc);
    doc->DeviceToLogicalRect(&dc, r);
    // The edges are added in 64 bits, since two large coordinates could overflow a LONG.
    const long long h = (static_cast<long long>(r.left) + r.right) / 2;
    const long long v = (static_cast<long long>(r.top) + r.bottom) / 2;
    // Dividing by the zoom turns logical units into plan coordinates: edges 1000 and 3000 at zoom
    // 100 have their middle at 20. The lower limit of 1 rules out a division by zero.
    const double z = std::max(doc->mZoom, 1.0);
    zoom->CenterViewOn(*this, WZVector3(h / z, v / z, 0.0), nullptr);
}

void CQvxView::OnUpdateCenterViewOnSelection(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(mSelectionTracker != nullptr);
}

void CQvxView::HideScrollBars()
{
    if (m_hWnd != nullptr) {
        ShowScrollBar(SB_BOTH, FALSE);
        ShowScrollBar(SB_HORZ, FALSE);
        ShowScrollBar(SB_VERT, FALSE);
    }
    // The flags are cleared even when there is no window to change.
    if (CDocInfo* doc = DocInfo())
        doc->mHorzBarShown = doc->mVertBarShown = doc->mBothBarsShown = false;
}

void CQvxView::NotifyRulers(int kind, int ox, int oy, const CPoint* point)
{
    // A view whose parent is not a ruler splitter has no rulers, and the call does nothing.
    CRulerSplitterWnd* splitter = RulerSplitter();
    if (splitter == nullptr)
        return;
    const CPoint at = point != nullptr ? *point : CPoint(0, 0);
    splitter->UpdateRulers(kind, ox, oy, at.x, at.y, DocInfo());
}

CRulerSplitterWnd* CQvxView::RulerSplitter() const
{
    return m_hWnd != nullptr ? dynamic_cast<CRulerSplitterWnd*>(GetParent()) : nullptr;
}

namespace {

// The world box of the plan's objects on visible layers; false when there is none.
bool PlanExtents(const CDocInfo& info, WZVector3& low, WZVector3& high)
{
    constexpr double kFar = 1e12;
    // The box starts inside out, with low above high, so the first object's corners replace both.
    low = WZVector3(kFar, kFar, kFar);
    high = WZVector3(-kFar, -kFar, -kFar);
    for (POSITION pos = info.mCurrentList->GetHeadPosition(); pos != nullptr;) {
        const auto* object = static_cast<const WZObject*>(info.mCurrentList->GetNext(pos));
        const WZLayer* layer = object->GetLayer();
        if (layer != nullptr && !layer->mVisible)
            continue;
        WZVector3 a, b;
        object->GetMinCorner(a);
        object->GetMaxCorner(b);
        // A single NaN or infinite corner would spoil the box for the whole plan, so such an
        // object is left out.
        if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y))
            continue;
        low = WZVector3(std::min(low.x, a.x), std::min(low.y, a.y), std::min(low.z, a.z));
        high = WZVector3(std::max(high.x, b.x), std::max(high.y, b.y), std::max(high.z, b.z));
    }
    // If no object counted, low is still above high and the test fails. A box of 1e12 or more
    // across is turned down too.
    return low.x <= high.x && low.y <= high.y && high.x - low.x < kFar && high.y - low.y < kFar;
}

} // namespace

void CQvxView::RestoreRememberedViews()
{
    CQvxDoc* doc = Document();
    WZZoomTool* zoom = doc != nullptr ? ZoomToolOf(doc->Info()) : nullptr;
    if (zoom == nullptr)
        return;
    CDocInfo& info = doc->Info();
    // A scale that is zero, negative, tiny or not finite counts as never stored.
    const auto remembered = [](double scale) { return scale >= kSmallestRememberedZoom && std::isfinite(scale); };
    // This must be read before the loop below, which fills missing scales with 1.0 and would make
    // every view look remembered.
    const bool topRemembered = remembered(info.mPlanScale[2]);
    for (double& scale : info.mPlanScale)
        if (!remembered(scale))
            scale = 1.0;
    // The top view comes last and stays.
    for (int direction : {3, 4, 5, 0, 1, 2})
        zoom->RestoreHistoryEntry(direction, info.mPlanScale[direction], info.mViewCentre[direction]);
    info.mViewDirection = 2;
    SyncContext();
    // A plan opens where it was saved; one saved with no view of its own shows all its objects.
    if (!info.mCurrentList->IsEmpty()) {
        // The box is worked out only when the top view was not remembered. If it has no usable
        // extents, the restored entry is shown after all.
        WZVector3 low, high;
        if (topRemembered || !PlanExtents(info, low, high))
            zoom->ShowEntry();
        else
            zoom->ZoomToBox(low, high);
        return;
    }
    zoom->ZoomToDrawingArea();
    // Setting up the first view is no edit, so an empty document is left unmodified.
    doc->SetModifiedFlag(FALSE);
}

void CQvxView::RecordViewCorner()
{
    CDocInfo* doc = DocInfo();
    WZZoomTool* zoom = doc != nullptr ? ZoomToolOf(*doc) : nullptr;
    if (zoom == nullptr)
        return;
    // The corner is kept in plan coordinates, which do not depend on the zoom: an origin of 5000
    // at zoom 250 is recorded as 20.
    const double z = std::max(doc->mZoom, 1.0);
    zoom->RecordViewCorner(WZVector3(doc->mScrollOrigin.x / z, doc->mScrollOrigin.y / z, 0.0));
}

// ---------------------------------------------------------------- IToolView

const CDrawContext& CQvxView::Context() const
{
    // Const for the caller, yet each call reads the document again, so a tool sees the present
    // zoom and origin.
    return const_cast<CQvxView*>(this)->SyncContext();
}

CDC* CQvxView::DeviceContext()
{
    // One DC for the whole input event: the tool's XOR drawing stays on it.
    if (mToolDC == nullptr && m_hWnd != nullptr) {
        // The DC is prepared once, when it is made. PaintNow drops it, and the next call makes and
        // prepares a new one.
        mToolDC = std::make_unique<CClientDC>(this);
        OnPrepareDC(mToolDC.get());
    }
    return mToolDC.get();
}

void CQvxView::SetCapture()
{
    CWnd::SetCapture();
}

bool CQvxView::HasCapture() const
{
    return m_hWnd != nullptr && CWnd::GetCapture() == this;
}

void CQvxView::ReleaseCapture()
{
    ::ReleaseCapture();
}

// Gives the client area in logical units, unlike CPlanToolView::ClientRect, which gives pixels.
// Without a window it is empty.
CRect CQvxView::ClientRect() const
{
    CRect r;
    if (m_hWnd == nullptr)
        return r;
    GetClientRect(&r);
    CClientDC dc(const_cast<CQvxView*>(this));
    const_cast<CQvxView*>(this)->OnPrepareDC(&dc);
    dc.DPtoLP(&r);
    // Logical y grows upwards, so the converted top is greater than the bottom and the height
    // would be negative.
    r.NormalizeRect();
    return r;
}

void CQvxView::PaintNow(bool erase)
{
    if (m_hWnd == nullptr)
        return;
    // The tool's XOR drawing is on the old DC; the paint starts from a clean one.
    mToolDC.reset();
    Invalidate(erase);
    UpdateWindow();
}

void CQvxView::PostPaint()
{
    // Only marks the window for painting, so several requests before the next paint message end in
    // one paint.
    if (m_hWnd != nullptr)
        Invalidate(FALSE);
}

void CQvxView::Scroll(int dx, int dy)
{
    CDocInfo* doc = DocInfo();
    if (doc == nullptr || m_hWnd == nullptr)
        return;
    CClientDC dc(this);
    OnPrepareDC(&dc);
    const LONG x = AddClamped(doc->mScrollOrigin.x, ToLogicalLength(dc, dx, false));
    // Positive dy means down the screen, which is towards smaller logical y, hence the minus sign.
    const LONG y = AddClamped(doc->mScrollOrigin.y, -static_cast<long long>(ToLogicalLength(dc, dy, true)));
    doc->UpdateScrollBars(&dc, x, y);
    SyncContext();
}

bool CQvxView::TrackRubberBand(CPoint from, CRect& band)
{
    if (m_hWnd == nullptr)
        return false;
    CClientDC dc(this);
    OnPrepareDC(&dc);
    // The start point comes in logical units, but the tracker works in window pixels; the finished
    // band is converted back the same way.
    dc.LPtoDP(&from);
    CRectTracker tracker;
    if (!tracker.TrackRubberBand(this, from, TRUE))
        return false;
    band = tracker.m_rect;
    dc.DPtoLP(&band);
    band.NormalizeRect();
    return true;
}

COLORREF CQvxView::ReadPixel(CPoint device)
{
    if (m_hWnd == nullptr)
        return 0;
    CClientDC dc(this);
    OnPrepareDC(&dc);
    // Despite its name the parameter arrives in logical units and becomes a pixel position here.
    dc.LPtoDP(&device);
    dc.SetMapMode(MM_TEXT);
    return dc.GetPixel(device);
}

bool CQvxView::SetCursor(int cursorId)
{
    // A resource id has 16 bits; anything larger passed through MAKEINTRESOURCE would be taken for
    // a pointer to a name.
    if (cursorId <= 0 || cursorId > 0xFFFF)
        return false;
    HCURSOR cursor = ::LoadCursor(nullptr, MAKEINTRESOURCE(cursorId));
    // Tool cursors this program has no picture for yet show as the cross.
    if (cursor == nullptr)
        cursor = ::LoadCursor(nullptr, IDC_CROSS);
    mToolCursor = cursorId;
    ::SetCursor(cursor);
    return true;
}

double CQvxView::InputAgeMs() const
{
    // Both times are millisecond counts that wrap at 32 bits, and the signed difference stays
    // right across the wrap: a message at 0xFFFFFFF0 read at 0x10 is 32 ms old. A negative age
    // becomes 0.
    const auto age = static_cast<std::int32_t>(user::Now() - ::GetMessageTime());
    return static_cast<double>(std::max(age, 0));
}

void CQvxView::MoveCursorToMiddle()
{
    if (m_hWnd == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    CPoint middle = client.CenterPoint();
    middle.Offset(-1, -1);
    // SetCursorPos takes screen coordinates, so the client point has to be converted first.
    ClientToScreen(&middle);
    ::SetCursorPos(middle.x, middle.y);
}

void CQvxView::ShowAt(double zoom, CPoint scrollOrigin)
{
    CDocInfo* doc = DocInfo();
    if (doc == nullptr)
        return;
    // The extents are worked out again after the zoom has changed and before the scroll bars take
    // the new origin.
    doc->SetZoom(zoom);
    doc->ComputeScrollExtents();
    if (m_hWnd != nullptr) {
        // A memory DC maps as the window's own does; the window's DC would cost a visible region
        // each time, and the command states ask for this many times a second.
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        OnPrepareDC(&dc);
        doc->UpdateScrollBars(&dc, scrollOrigin.x, scrollOrigin.y);
    } else {
        // With no window there are no bars to set, so the origin and its copy are written
        // together, as in ApplyScroll.
        doc->mScrollOrigin = doc->mScrollOriginCopy = scrollOrigin;
    }
    SyncContext();
    // This comes last because it reads the zoom and the origin that the steps above have settled.
    RecordViewCorner();
}
