/*
 * Implements a resizable control bar that keeps separate sizes for horizontal docking, vertical
 * docking and floating. Create sets all three to the default, the layout calls store new lengths
 * in them and read them back, and OnSize then fits the child windows into what the gripper or the
 * margins leave free. The extended style decides which of these rules apply. The remaining helpers
 * find the bar's place in its dock bar and check bar ids against the frame's list. Create must
 * come before EnableDocking, which needs the window and its parent.
 */
#include "uikit/docking/SECControlBar.h"

#include <algorithm>
#include <set>

#include "platform/mfc/DockContext.h"
#include "platform/mfc/MiniFrameWnd.h"
#include "uikit/docking/DockingResources.h"
#include "uikit/docking/SECDockBar.h"
#include "uikit/docking/SECDockContext.h"
#include "uikit/docking/SECMiniDockFrameWnd.h"

namespace {

// Adds SWP_NOREDRAW to the bars' child moves; on unless a caller turns it off.
BOOL& noRedraw()
{
    // One flag for the whole process: changing it affects the child moves of all bars, so a caller
    // that turns it off should restore it.
    static BOOL flag = TRUE;
    return flag;
}

CString loadString(UINT id)
{
    CString s;
    s.LoadString(id);
    return s;
}

}  // namespace

SECGripperInfo::SECGripperInfo()
{
    // The resources have to be loaded before the strings are read, or the tips could come out
    // empty.
    uikit::LoadDockingResources();
    m_strCloseTip = loadString(uikit::kIdsHideDockedWindow);
    m_strExpandTip = loadString(uikit::kIdsExpandDockedWindow);
    m_strContractTip = loadString(uikit::kIdsContractDockedWindow);
}

int SECGripperInfo::GetHorzSize() const { return m_nHorzLead + m_nHorzLine1 + m_nHorzGap + m_nHorzLine2 + m_nHorzTrail; }

int SECGripperInfo::GetVertSize() const { return m_nVertLead + m_nVertLine1 + m_nVertGap + m_nVertLine2 + m_nVertTrail; }

IMPLEMENT_DYNCREATE(SECControlBar, CControlBar)

BEGIN_MESSAGE_MAP(SECControlBar, CControlBar)
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_CONTEXTMENU()
    ON_WM_DESTROY()
    ON_WM_ERASEBKGND()
    ON_WM_NCPAINT()
    ON_MESSAGE(WM_PRINTCLIENT, OnPrintClient)
    ON_COMMAND(uikit::ID_SEC_ALLOWDOCKING, OnAllowDocking)
    ON_COMMAND(uikit::ID_SEC_HIDE, OnHide)
    ON_COMMAND(uikit::ID_SEC_MDIFLOAT, OnMDIFloat)
END_MESSAGE_MAP()

const CSize SECControlBar::kDefaultSize(300, 180);

SECControlBar::SECControlBar() = default;

SECControlBar::~SECControlBar()
{
    // Our dock context is deleted by the base; the window goes first so no message reaches a half-gone bar.
    DestroyWindow();
}

BOOL SECControlBar::GetNoRedraw() { return noRedraw(); }

void SECControlBar::SetNoRedraw(BOOL bNoRedraw) { noRedraw() = bNoRedraw; }

BOOL SECControlBar::Create(CWnd* pParentWnd, LPCTSTR lpszWindowName, DWORD dwStyle, DWORD dwExStyle, UINT nID,
                           void* pContext)
{
    return Create(nullptr, lpszWindowName, nID, dwStyle, dwExStyle, CRect(0, 0, 0, 0), pParentWnd, pContext);
}

BOOL SECControlBar::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, UINT nID, DWORD dwStyle, DWORD dwExStyle,
                           const RECT& rect, CWnd* pParentWnd, void* pContext)
{
    // The CBRS bits go into m_dwStyle and are masked out of the window style below, where the same
    // bits would mean something else.
    m_dwStyle = dwStyle & CBRS_ALL;
    m_dwExStyle = dwExStyle;
    // CS_DBLCLKS is needed for the double-click handler in the message map: without it Windows
    // sends two plain presses.
    if (!lpszClassName)
        lpszClassName = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                            ::GetSysColorBrush(COLOR_BTNFACE), nullptr);
    if (!CWnd::Create(lpszClassName, lpszWindowName, dwStyle & ~CBRS_ALL, rect, pParentWnd, nID,
                      pContext))
        return FALSE;
    // Records the children that exist by now, such as those made in an OnCreate; ones added later
    // are not in the record.
    if (m_dwExStyle & BAREX_KEEP_PROPORTIONS)
        RecordChildPositions();
    // Runs after the window is created, so sizes set during OnCreate are overwritten. Set them
    // after Create returns.
    m_szDockHorz = m_szDockVert = m_szFloat = kDefaultSize;
    // Kept because docking changes the window's parent; the auto-hide layout later looks up the
    // frame's dock bars through this pointer.
    m_pCreateParent = pParentWnd;
    return TRUE;
}

void SECControlBar::SetExBarStyle(DWORD dwExStyle, BOOL bRedraw)
{
    DWORD old = m_dwExStyle;
    if (IsFloating() && m_pDockBar && m_pDockBar->m_hWnd) {
        if (auto* frame = dynamic_cast<SECMiniDockFrameWnd*>(m_pDockBar->GetParent())) {
            frame->m_bSnapToBars = (dwExStyle & BAREX_FIXED_SIZE) != 0;
            if (!frame->m_bSnapToBars)
                frame->ModifyStyle(0, WS_THICKFRAME, SWP_NOSIZE | SWP_NOMOVE);
        }
    }
    // The recorded positions survive only when the style was on before and stays on. Turning it on
    // takes a new record, and the other cases drop the old one.
    if (!((old & BAREX_KEEP_PROPORTIONS) && (dwExStyle & BAREX_KEEP_PROPORTIONS))) {
        if ((dwExStyle & BAREX_KEEP_PROPORTIONS) && m_hWnd)
            RecordChildPositions();
        else
            DiscardChildPositions();
    }
    if (old != dwExStyle && bRedraw && m_hWnd)
        ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOACTIVATE);
    // BAREX_THEMED is carried over from the old style, so neither this method nor ModifyExBarStyle
    // can remove it.
    m_dwExStyle = dwExStyle | (old & BAREX_THEMED);
}

void SECControlBar::ModifyExBarStyle(DWORD dwRemove, DWORD dwAdd, BOOL bRedraw)
{
    SetExBarStyle((m_dwExStyle & ~dwRemove) | dwAdd, bRedraw);
}

void SECControlBar::EnableDocking(DWORD dwDockStyle)
{
    m_dwDockStyle = dwDockStyle;
    // The context is created once; a further call only changes the allowed sides.
    if (!m_pDockContext)
        m_pDockContext = CreateDockContext();
    // The owner is set to the parent of the moment. Docking and floating change the parent
    // afterwards, but not the owner.
    if (!::GetWindow(m_hWnd, GW_OWNER) && GetParent())
        SetOwner(GetParent());
}

CDockContext* SECControlBar::CreateDockContext() { return new SECDockContext(this); }

void SECControlBar::EnableAutoHide(BOOL bEnable)
{
    m_bAutoHideEnabled = bEnable;
    if (bEnable)
        PrepareAutoHide();
}

CSize SECControlBar::CalcFixedLayout(BOOL, BOOL bHorz) { return bHorz ? m_szDockHorz : m_szDockVert; }

// Works in two stages: a commit first stores nLength in the size for the current docking state,
// then the size for that state is returned. Without LM_COMMIT nothing is stored, except for the
// floating size of an auto-hidden bar.
CSize SECControlBar::CalcDynamicLayout(int nLength, DWORD nMode)
{
    if (nMode & LM_COMMIT) {
        // When stretching, nLength is the length to be divided and the bar takes its share: 0.25
        // of 800 stores 200.
        if (nMode & LM_STRETCH)
            nLength = static_cast<int>(m_fShare * static_cast<float>(nLength));
        bool lengthY = (nMode & LM_LENGTHY) != 0;
        // The conditional yields a reference, so the assignment writes to cy when the length runs
        // vertically and to cx otherwise.
        if (nMode & LM_HORZDOCK)
            (lengthY ? m_szDockHorz.cy : m_szDockHorz.cx) = nLength;
        else if (nMode & LM_VERTDOCK)
            (lengthY ? m_szDockVert.cy : m_szDockVert.cx) = nLength;
        else if (lengthY)
            m_szFloat.cy = nLength;
        else {
            m_szFloat.cx = nLength;
            m_nMRUWidth = static_cast<UINT>(std::max(nLength, 0));
        }
    }
    // An auto-hidden bar's floating size is derived anew on each call and replaces what a commit
    // just stored. On the left, a docked width of 224 and a dock bar height of 402 give 200 by
    // 400.
    if (m_bAutoHideEnabled && IsFloating() && m_dwAutoHideSide) {
        auto* frame = dynamic_cast<CFrameWnd*>(m_pCreateParent);
        auto dockSize = [frame](UINT id) {
            CRect r;
            if (CControlBar* dock = frame ? frame->GetControlBar(id) : nullptr)
                dock->GetWindowRect(&r);
            return r.Size();
        };
        if (m_dwAutoHideSide & CBRS_ORIENT_VERT) {
            UINT id = m_dwAutoHideSide == CBRS_ALIGN_LEFT ? AFX_IDW_DOCKBAR_LEFT : AFX_IDW_DOCKBAR_RIGHT;
            m_szFloat = CSize(m_szDockVert.cx - 24, dockSize(id).cy - 2);
        } else {
            UINT id = m_dwAutoHideSide == CBRS_ALIGN_TOP ? AFX_IDW_DOCKBAR_TOP : AFX_IDW_DOCKBAR_BOTTOM;
            m_szFloat = CSize(dockSize(id).cx - 2, m_szDockHorz.cy);
        }
        return m_szFloat;
    }
    if (nMode & (LM_HORZDOCK | LM_VERTDOCK))
        return CalcFixedLayout(nMode & LM_STRETCH, nMode & LM_HORZ);
    return m_szFloat;
}

void SECControlBar::CalcInsideRect(CRect& rect, BOOL bHorz) const { CalcInsideRect(rect, bHorz, TRUE); }

void SECControlBar::CalcInsideRect(CRect& rect, BOOL bHorz, BOOL bVertGripper) const
{
    // The layout below is for flat borders only; other bars keep the base class's calculation.
    if (!(m_dwExStyle & BAREX_FLAT_BORDERS)) {
        CControlBar::CalcInsideRect(rect, bHorz);
        return;
    }
    if (!m_bAutoHideEnabled) {
        if (m_dwStyle & CBRS_BORDER_LEFT)
            ++rect.left;
        if (m_dwStyle & CBRS_BORDER_TOP)
            ++rect.top;
        if (m_dwStyle & CBRS_BORDER_RIGHT)
            --rect.right;
        if (m_dwStyle & CBRS_BORDER_BOTTOM)
            --rect.bottom;
    }
    // A floating bar shows no gripper, so the plain border width is used in its place.
    bool gripper = !(m_dwStyle & CBRS_FLOATING) && (m_dwExStyle & BAREX_GRIPPER);
    if (bHorz) {
        rect.left += gripper ? m_gripper.GetHorzSize() : m_cxLeftBorder;
        rect.top += m_cyTopBorder;
        rect.right -= m_cxRightBorder;
        rect.bottom -= m_cyBottomBorder;
    } else {
        // The border members are named for a horizontal bar. A vertical one turns them: the top
        // border is used on the left, the left one on top, the bottom one on the right and the
        // right one at the bottom.
        rect.left += m_cyTopBorder;
        rect.top += (bVertGripper && gripper) ? m_gripper.GetVertSize() : m_cxLeftBorder;
        rect.right -= m_cyBottomBorder;
        rect.bottom -= m_cxRightBorder;
    }
}

void SECControlBar::AddGripperSize(CSize& size, BOOL bHorz)
{
    if (bHorz)
        size.cx += m_gripper.GetHorzSize();
    else
        size.cy += m_gripper.GetVertSize();
}

void SECControlBar::GetInsideRect(CRect& rect)
{
    GetClientRect(&rect);
    int margin = m_gripper.m_nMargin;
    if ((m_dwExStyle & BAREX_GRIPPER) && !IsFloating()) {
        if (m_dwStyle & CBRS_ORIENT_HORZ) {
            rect.left += m_gripper.GetHorzSize();
            rect.top += margin;
        } else {
            rect.top += m_gripper.GetVertSize();
            rect.left += margin;
        }
        rect.right -= margin;
        rect.bottom -= margin;
    } else if (m_dwExStyle & BAREX_MARGINS) {
        // A bar that is slid out floats, yet it still needs the gripper band along its top,
        // whatever its docking side; the custom margins then don't apply.
        if (m_bAutoHideEnabled && !m_bPinned) {
            rect.top += m_gripper.GetVertSize();
            rect.left += margin;
            rect.right -= margin;
            rect.bottom -= margin;
        } else {
            rect.left += m_rcMargins.left;
            rect.top += m_rcMargins.top;
            rect.right -= m_rcMargins.right;
            rect.bottom -= m_rcMargins.bottom;
        }
    }
}

void SECControlBar::RecordChildPositions()
{
    auto positions = std::make_unique<std::vector<ChildPosition>>();
    CRect client;
    GetClientRect(&client);
    // Entry 0 holds the client rectangle with a null window. OnSize scales against it and starts
    // its loop at 1, so it must stay first.
    positions->push_back({nullptr, client});
    for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        CRect r;
        ::GetWindowRect(child, &r);
        // Stored in client coordinates, so the record stays right when the bar moves.
        ScreenToClient(&r);
        positions->push_back({child, r});
    }
    m_pChildPositions = std::move(positions);
}

void SECControlBar::OnSize(UINT nType, int cx, int cy)
{
    // A minimized or empty bar leaves its children where they are, since fitting them to nothing
    // would collapse them.
    if (nType == SIZE_MINIMIZED || cx <= 0 || cy <= 0) {
        Default();
        return;
    }
    CPoint origin(0, 0);
    int margin = m_gripper.m_nMargin;
    bool gripper = (m_dwExStyle & BAREX_GRIPPER) != 0;
    if (gripper && (m_dwStyle & CBRS_ORIENT_HORZ)) {
        origin = CPoint(m_gripper.GetHorzSize(), margin);
        cx -= m_gripper.GetHorzSize() + margin;
        cy -= 2 * margin;
    } else if (gripper) {
        origin = CPoint(margin, m_gripper.GetVertSize());
        cx -= 2 * margin;
        cy -= margin + m_gripper.GetVertSize();
    } else if (m_dwExStyle & BAREX_MARGINS) {
        cx -= m_rcMargins.left + m_rcMargins.right;
        cy -= m_rcMargins.top + m_rcMargins.bottom;
    }
    // A bar smaller than its gripper and margins would otherwise give the children negative sizes.
    cx = std::max(cx, 0);
    cy = std::max(cy, 0);
    UINT flags = SWP_NOACTIVATE | SWP_NOZORDER | (GetNoRedraw() ? SWP_NOREDRAW : 0);
    if ((m_dwExStyle & BAREX_KEEP_PROPORTIONS) && m_pChildPositions && m_pChildPositions->size() > 1) {
        const CRect& first = m_pChildPositions->front().rect;
        // The bar may have been recorded at zero size, as the short Create starts with an empty
        // rectangle; the minimum of 1 prevents a division by zero.
        int w0 = std::max(1, first.Width()), h0 = std::max(1, first.Height());
        CPoint shift = origin;
        if (m_dwExStyle & BAREX_MARGINS)
            shift += CPoint(m_rcMargins.left, m_rcMargins.top);
        HDWP batch = ::BeginDeferWindowPos(static_cast<int>(m_pChildPositions->size()));
        for (size_t i = 1; i < m_pChildPositions->size(); ++i) {
            const ChildPosition& p = (*m_pChildPositions)[i];
            // A child can be destroyed after the record was made, so its handle is tested before
            // use.
            if (!::IsWindow(p.hWnd))
                continue;
            // Scales from the recorded rectangles, not the current ones, so rounding does not
            // build up over many resizes. Recorded at width 300, a child from 30 to 150 runs from
            // 60 to 300 at width 600.
            CRect r(cx * p.rect.left / w0, cy * p.rect.top / h0, cx * p.rect.right / w0, cy * p.rect.bottom / h0);
            r.OffsetRect(shift);
            batch = ::DeferWindowPos(batch, p.hWnd, nullptr, r.left, r.top, r.Width(), r.Height(), flags);
        }
        ::EndDeferWindowPos(batch);
        if (IsFloating())
            Invalidate();
    } else if (m_dwExStyle & BAREX_FILL_CHILD) {
        // The gripper was subtracted above without regard to floating. A floating bar has none, so
        // the child gets the whole client area back.
        if (gripper && IsFloating()) {
            CRect client;
            GetClientRect(&client);
            origin = CPoint(0, 0);
            cx = client.Width();
            cy = client.Height();
        }
        // Only the child at the top of the z-order is fitted; siblings keep their place.
        if (HWND child = ::GetTopWindow(m_hWnd))
            ::SetWindowPos(child, nullptr, origin.x, origin.y, cx, cy, flags);
    }
    Default();
}

BOOL SECControlBar::dockBarIdIs(UINT nID) const
{
    CWnd* parent = m_hWnd ? GetParent() : nullptr;
    return parent && static_cast<UINT>(parent->GetDlgCtrlID()) == nID;
}

// Null both when the bar has no dock bar and when its dock bar is of another class, so callers
// need just one test.
SECDockBar* SECControlBar::GetSECDockBar() const { return dynamic_cast<SECDockBar*>(m_pDockBar); }

BOOL SECControlBar::IsDockedAsMDIChild() const
{
    SECDockBar* dock = GetSECDockBar();
    return dock && dock->m_bMDIChild;
}

BOOL SECControlBar::GetBarPosition(int& nRow, int& nCol, UINT& nDockBarID, float& fShare, int& nRowThickness) const
{
    SECDockBar* dock = GetSECDockBar();
    // nDockBarID and fShare are written only after this succeeds, so callers must check the result
    // before using them.
    if (!dock || !dock->GetBarRowCol(const_cast<SECControlBar*>(this), nRow, nCol, nRowThickness))
        return FALSE;
    nDockBarID = static_cast<UINT>(dock->GetDlgCtrlID());
    fShare = m_fShare;
    return TRUE;
}

BOOL SECControlBar::GetBarPosition(int& nRow, int& nCol, UINT& nDockBarID) const
{
    float share = 0;
    int thickness = 0;
    return GetBarPosition(nRow, nCol, nDockBarID, share, thickness);
}

BOOL SECControlBar::GetBarPosition(int& nRow, int& nCol) const
{
    UINT id = 0;
    return GetBarPosition(nRow, nCol, id);
}

namespace {

// Ids of the frame's control bars; dock bars left out when asked.
std::vector<UINT> barIds(CFrameWnd* pFrame, bool withDockBars)
{
    std::vector<UINT> ids;
    for (POSITION pos = pFrame->m_listControlBars.GetHeadPosition(); pos;) {
        auto* bar = static_cast<CControlBar*>(pFrame->m_listControlBars.GetNext(pos));
        if (bar->m_hWnd && (withDockBars || !bar->IsDockBar()))
            ids.push_back(static_cast<UINT>(bar->GetDlgCtrlID()));
    }
    return ids;
}

}  // namespace

// Returns the first id from nFirst on that no bar of the frame uses, dock bars included, or 0
// after 1000 tries. With 100 and 101 taken, a start at 100 gives 102.
UINT SECControlBar::FindFreeBarID(CFrameWnd* pFrame, UINT nFirst)
{
    if (!pFrame)
        return 0;
    std::vector<UINT> list = barIds(pFrame, true);
    std::set<UINT> used(list.begin(), list.end());
    for (UINT i = 0; i < 1000; ++i)
        if (!used.count(nFirst + i))
            return nFirst + i;
    return 0;
}

// Dock bars are not counted here, unlike in FindFreeBarID, so an id held only by a dock bar is
// reported as unused.
BOOL SECControlBar::IsBarIDUnused(CFrameWnd* pFrame, UINT nID)
{
    if (!pFrame || nID == 0)
        return FALSE;
    std::vector<UINT> ids = barIds(pFrame, false);
    return std::find(ids.begin(), ids.end(), nID) == ids.end();
}

BOOL SECControlBar::AreBarIDsUnique(CFrameWnd* pFrame)
{
    if (!pFrame)
        return TRUE;
    std::vector<UINT> ids = barIds(pFrame, false);
    std::set<UINT> unique(ids.begin(), ids.end());
    // The set drops repeats: ids 10, 11, 11 leave two of three, so the sizes differ and the result
    // is FALSE.
    return unique.size() == ids.size();
}

void SECControlBar::OnDestroy()
{
    // The dock bar is told first, while this bar's window still exists, so that it doesn't keep a
    // redraw for a destroyed bar.
    if (SECDockBar* dock = GetSECDockBar())
        dock->ForgetRedraw(this);
    DiscardChildPositions();
    CControlBar::OnDestroy();
    // The layout is only requested here and runs later, not in the middle of the destruction.
    if (m_pDockSite && m_pDockSite->m_hWnd)
        m_pDockSite->DelayRecalcLayout(TRUE);
}
