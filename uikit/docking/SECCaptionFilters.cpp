// The caption filters: the caption band, one caption button with press, hold and release, and the
// row of buttons laid out from the right.

#include "platform/mfc/DC.h"
#include "platform/mfc/Menu.h"
#include "uikit/docking/SECMsgFilter.h"

IMPLEMENT_DYNCREATE(SECCaptionMsgFilter, SECNcMsgFilter)
IMPLEMENT_DYNCREATE(SECCaptionControlMsgFilter, SECCaptionMsgFilter)
IMPLEMENT_DYNCREATE(SECCaptionControlListMsgFilter, SECCaptionMsgFilter)
IMPLEMENT_DYNCREATE(SECCapConLstMDIMaxChildMsgFilter, SECCaptionControlListMsgFilter)

namespace {

constexpr UINT kScContextHelp = 0xF180;
constexpr UINT kHoldTimer = 1;

bool hasToolWindowStyle(const CWnd* wnd) { return (wnd->GetExStyle() & WS_EX_TOOLWINDOW) != 0; }

}  // namespace

// The result is in window coordinates, with the origin at the host's top left corner including its
// borders. Button rectangles, drawing and hit tests all build on that origin.
CRect SECCaptionMsgFilter::GetCaptionRect() const
{
    CWnd* host = GetWnd();
    if (!host || !host->m_hWnd)
        return CRect(0, 0, 0, 0);
    DWORD style = host->GetStyle();
    int bx = 0, by = 0;
    if (style & (WS_CAPTION | WS_THICKFRAME)) {
        // A minimized window has no sizing border even when it carries WS_THICKFRAME, so it falls
        // through to the thinner metrics.
        if ((style & WS_THICKFRAME) && !host->IsIconic()) {
            bx = ::GetSystemMetrics(SM_CXFRAME);
            by = ::GetSystemMetrics(SM_CYFRAME);
        } else if (style & WS_DLGFRAME) {
            bx = ::GetSystemMetrics(SM_CXDLGFRAME);
            by = ::GetSystemMetrics(SM_CYDLGFRAME);
        } else {
            bx = ::GetSystemMetrics(SM_CXBORDER);
            by = ::GetSystemMetrics(SM_CYBORDER);
        }
    }
    CRect window;
    host->GetWindowRect(&window);
    int height = ::GetSystemMetrics(hasToolWindowStyle(host) ? SM_CYSMCAPTION : SM_CYCAPTION) -
                 ::GetSystemMetrics(SM_CYBORDER);
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared; a window
    // with just one of them has no caption and gets height 0.
    if ((style & WS_CAPTION) != WS_CAPTION)
        height = 0;
    return CRect(CPoint(bx, by), CSize(window.Width() - 2 * bx, height));
}

CSize SECCaptionMsgFilter::GetMetricButtonSize(int nXMetric, int nYMetric) const
{
    return CSize(::GetSystemMetrics(nXMetric) - 2, ::GetSystemMetrics(nYMetric) - 4);
}

CSize SECCaptionMsgFilter::GetButtonSize() const
{
    CWnd* host = GetWnd();
    if (host && host->m_hWnd && hasToolWindowStyle(host))
        return GetMetricButtonSize(SM_CXSMSIZE, SM_CYSMSIZE);
    return GetMetricButtonSize(SM_CXSIZE, SM_CYSIZE);
}

CPoint SECCaptionMsgFilter::GetFirstButtonPos(const CRect& caption, CSize button) const
{
    // A caption ending at x 296 and a 16-pixel button give x 278, two pixels in from the right.
    return CPoint(caption.right - button.cx - 2, caption.top + 2);
}

// One caption button.

SECCaptionControlMsgFilter::SECCaptionControlMsgFilter(CWnd* pWnd, int nID, UINT nState, UINT nFrameControlType)
    : SECCaptionMsgFilter(pWnd, nID), m_nFrameControlType(nFrameControlType), m_nState(nState)
{
    // Part numbers equal the DFCS_CAPTION values (close 0, minimize 1, maximize 2, restore 3, help
    // 4), so the part can be merged straight into the draw state.
    if (Part() >= 0)
        m_nState |= static_cast<UINT>(Part());
}

// Tracking and the hold timer are left out of the copy: a press in progress belongs to the source,
// and its timer points back at that filter.
SECCaptionControlMsgFilter::SECCaptionControlMsgFilter(const SECCaptionControlMsgFilter& other)
    : SECCaptionMsgFilter(other), m_rect(other.m_rect), m_nFrameControlType(other.m_nFrameControlType),
      m_nState(other.m_nState), m_nHoldDelay(other.m_nHoldDelay)
{
}

SECCaptionControlMsgFilter::~SECCaptionControlMsgFilter() { StopHoldTimer(); }

void SECCaptionControlMsgFilter::Draw()
{
    CWnd* host = GetWnd();
    if (Part() < 0 || !host || !host->m_hWnd || m_rect.IsRectEmpty())
        return;
    // A window DC has its origin at the window's corner, matching m_rect; a client DC could not
    // reach the caption.
    CWindowDC dc(host);
    CRect r = m_rect;
    dc.DrawFrameControl(&r, m_nFrameControlType, m_nState);
}

BOOL SECCaptionControlMsgFilter::HitTest(CPoint ptScreen) const
{
    CWnd* host = GetWnd();
    if (!host || !host->m_hWnd)
        return FALSE;
    CRect window;
    host->GetWindowRect(&window);
    // An empty rectangle contains no point, so a button that the layout has hidden can't be
    // pressed.
    return m_rect.PtInRect(CPoint(ptScreen.x - window.left, ptScreen.y - window.top));
}

UINT SECCaptionControlMsgFilter::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_SETTEXT:
    case WM_SETCURSOR:
    case WM_NCPAINT:
    case WM_NCACTIVATE:
        Draw();
        return kHandled;
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN: {
        // The signed casts matter on monitors left of or above the primary one, where screen
        // coordinates are negative.
        CPoint pt(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
        if (wParam != HTCAPTION || !HitTest(pt))
            break;
        if (m_nState & DFCS_INACTIVE)
            return kConsumed;
        // A left press starts tracking, while a right press sends code 1 at once. GetCommand here
        // refuses that code, so it takes an override to give it an effect.
        if (message == WM_NCLBUTTONDOWN)
            OnButtonDown(pt);
        else
            SendCommand(1, pt);
        return kConsumed;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: {
        if (!m_bTracking)
            break;
        CPoint pt(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam)));
        // Under capture the mouse messages carry client coordinates, unlike the nonclient presses
        // above, while HitTest expects screen coordinates.
        GetWnd()->ClientToScreen(&pt);
        if (message == WM_LBUTTONUP)
            OnButtonUp(pt);
        else
            OnTrackMove(pt);
        return kConsumed;
    }
    default:
        break;
    }
    return DispatchToChildren(message, wParam, lParam, pResult);
}

void SECCaptionControlMsgFilter::BeginTracking(BOOL bPush, BOOL bRedraw)
{
    m_bTracking = TRUE;
    if (bPush)
        m_nState |= DFCS_PUSHED;
    // Capture keeps moves and the release coming when the pointer leaves the window. Without it a
    // release elsewhere would leave the button pushed and tracking on.
    if (CWnd* host = GetWnd(); host && host->m_hWnd)
        host->SetCapture();
    if (bRedraw)
        Draw();
}

void SECCaptionControlMsgFilter::EndTracking(BOOL bRelease, BOOL bRedraw)
{
    m_bTracking = FALSE;
    StopHoldTimer();
    if (bRelease)
        m_nState &= ~DFCS_PUSHED;
    // Checked first so that a capture meanwhile taken by another window is not released.
    if (CWnd* host = GetWnd(); host && CWnd::GetCapture() == host)
        ::ReleaseCapture();
    if (bRedraw)
        Draw();
}

// With a delay of 0 the press counts as held at once: tracking ends, code 2 is sent, and the later
// button-up finds no tracking and sends no click.
void SECCaptionControlMsgFilter::OnButtonDown(CPoint pt)
{
    BeginTracking(TRUE, TRUE);
    if (m_nHoldDelay != 0)
        StartHoldTimer(pt);
    else
        OnButtonHeld(pt);
}

void SECCaptionControlMsgFilter::OnTrackMove(CPoint pt)
{
    if (!m_bTracking)
        return;
    BOOL on = HitTest(pt);
    // Goes on only when the pointer crosses the button's edge, which avoids a redraw on each move.
    // Coming back onto the button starts the hold delay afresh.
    if (((m_nState & DFCS_PUSHED) != 0) == (on != 0))
        return;
    if (on) {
        StartHoldTimer(pt);
        m_nState |= DFCS_PUSHED;
    } else {
        StopHoldTimer();
        m_nState &= ~DFCS_PUSHED;
    }
    Draw();
}

void SECCaptionControlMsgFilter::OnButtonUp(CPoint pt)
{
    // Tracking ends wherever the release happens, but the click is sent only over the button, so
    // dragging off it cancels the press.
    EndTracking(TRUE, TRUE);
    if (HitTest(pt))
        SendCommand(0, pt);
}

void SECCaptionControlMsgFilter::OnButtonHeld(CPoint pt)
{
    // Clearing the tracking flag here also stops the later button-up from sending a click after
    // the hold.
    EndTracking(TRUE, FALSE);
    SendCommand(2, pt);
}

void SECCaptionControlMsgFilter::SendCommand(int nCode, CPoint pt)
{
    CWnd* target = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    // Posted, not sent, so the command runs after the current mouse message has returned; a close
    // can't destroy the host while this method is still on the stack.
    if (GetCommand(nCode, pt, target, message, wParam, lParam) && target && target->m_hWnd)
        target->PostMessage(message, wParam, lParam);
}

BOOL SECCaptionControlMsgFilter::GetCommand(int nCode, CPoint pt, CWnd*& pTarget, UINT& message, WPARAM& wParam,
                                            LPARAM& lParam)
{
    static const UINT kCommands[] = {SC_CLOSE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE, kScContextHelp};
    // Codes are 0 for a click, 1 for a right press and 2 for a hold; only the click has a command
    // here. The range check also guards the table index below.
    if (nCode != 0 || Part() < 0 || Part() > kHelp)
        return FALSE;
    pTarget = GetWnd();
    message = WM_SYSCOMMAND;
    wParam = kCommands[Part()];
    lParam = MAKELPARAM(pt.x, pt.y);
    return TRUE;
}

void SECCaptionControlMsgFilter::StopHoldTimer()
{
    if (!m_pHoldTimer)
        return;
    // The window is destroyed before the object is deleted, so WM_DESTROY still reaches the timer
    // class and its OnDestroy can kill the timer.
    if (m_pHoldTimer->m_hWnd)
        m_pHoldTimer->DestroyWindow();
    m_pHoldTimer.reset();
}

void SECCaptionControlMsgFilter::StartHoldTimer(CPoint pt)
{
    StopHoldTimer();
    CWnd* host = GetWnd();
    if (m_nHoldDelay <= 0 || !host || !host->m_hWnd)
        return;
    // The timer runs on an empty child window of its own, so its id can't clash with timers the
    // host has set.
    m_pHoldTimer = std::make_unique<SECCaptionControlMsgFilterTimer>(this, m_nHoldDelay, pt);
    // Creation also fails when OnCreate could not set the timer. The press then goes on as a plain
    // click without a hold.
    if (!m_pHoldTimer->Create(AfxRegisterWndClass(0), "", WS_CHILD, CRect(0, 0, 0, 0), host, 0))
        m_pHoldTimer.reset();
}

// The return value tells whether the button is shown at all, and pDisabled, which may be null,
// whether it is greyed.
BOOL SECCaptionControlMsgFilter::QueryButtonState(BOOL* pDisabled)
{
    if (pDisabled)
        *pDisabled = FALSE;
    CWnd* host = GetWnd();
    if (Part() < 0 || !host || !host->m_hWnd)
        return FALSE;
    DWORD style = host->GetStyle();
    if (!(style & WS_SYSMENU))
        return FALSE;
    // One box style is enough to show both buttons: with WS_MINIMIZEBOX alone, maximize appears
    // too, but greyed.
    BOOL boxes = (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0;
    auto disable = [pDisabled](bool off) {
        if (pDisabled)
            *pDisabled = off;
    };
    switch (Part()) {
    case kClose:
        // GetMenuState returns all bits set for a missing item, so a system menu without SC_CLOSE
        // disables the button as well.
        if (pDisabled)
            if (CMenu* menu = host->GetSystemMenu(FALSE))
                disable((menu->GetMenuState(SC_CLOSE, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) != 0);
        return TRUE;
    default:
        break;
    }
    // Close is settled before this test because a tool window caption shows no other button.
    if (hasToolWindowStyle(host))
        return FALSE;
    switch (Part()) {
    case kMaximize:
        disable(!(style & WS_MAXIMIZEBOX));
        return boxes && !host->IsZoomed();
    case kRestore:
        // Restore stands in for maximize on a zoomed window and for minimize on an iconic one, so
        // it is greyed by the style of the box it replaces.
        if (host->IsZoomed())
            disable(!(style & WS_MAXIMIZEBOX));
        else
            disable(!(style & WS_MINIMIZEBOX));
        return boxes && (host->IsZoomed() || host->IsIconic());
    case kMinimize:
        disable(!(style & WS_MINIMIZEBOX));
        return boxes && !host->IsIconic();
    case kHelp:
        return !boxes && (host->GetExStyle() & WS_EX_CONTEXTHELP);
    default:
        return FALSE;
    }
}

BEGIN_MESSAGE_MAP(SECCaptionControlMsgFilterTimer, CWnd)
    ON_WM_CREATE()
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

int SECCaptionControlMsgFilterTimer::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_bTimerSet = SetTimer(kHoldTimer, static_cast<UINT>(m_nDelay), nullptr) != 0;
    return m_bTimerSet ? 0 : -1;
}

void SECCaptionControlMsgFilterTimer::OnTimer(UINT_PTR)
{
    // A window timer repeats until it is killed; the flag lets a single tick count as the hold.
    if (m_bFired)
        return;
    m_bFired = TRUE;
    if (m_pFilter && m_pFilter->m_bTracking)
        m_pFilter->OnButtonHeld(m_ptPress);
}

void SECCaptionControlMsgFilterTimer::OnDestroy()
{
    if (m_bTimerSet)
        KillTimer(kHoldTimer);
    CWnd::OnDestroy();
}

// The row of buttons.

SECCaptionControlListMsgFilter::SECCaptionControlListMsgFilter()
{
    // Right to left this reads close, maximize, restore, minimize, help.
    for (int part : {0, 2, 3, 1, 4})
        AddDescriptor(m_tableButtons, part, -1, RUNTIME_CLASS(SECCaptionControlMsgFilter), 0);
    ApplyDescriptorTable(m_tableButtons, TRUE);
}

SECCaptionControlListMsgFilter::SECCaptionControlListMsgFilter(const SECCaptionControlListMsgFilter& other)
    : SECCaptionMsgFilter(other)
{
    for (const auto& d : other.m_tableButtons)
        m_tableButtons.emplace_back(d->Clone());
}

void SECCaptionControlListMsgFilter::LayoutButtons()
{
    CWnd* host = GetWnd();
    if (!m_bEnabled || !host || !host->m_hWnd)
        return;
    CSize size = GetButtonSize();
    CPoint pos = GetFirstButtonPos(GetCaptionRect(), size);
    // A hidden button does not move pos, so the next one closes the gap.
    for (SECMsgFilter* child : m_arrChildren) {
        auto* button = dynamic_cast<SECCaptionControlMsgFilter*>(child);
        if (!button)
            continue;
        BOOL disabled = FALSE;
        if (!button->QueryButtonState(&disabled)) {
            button->m_rect.SetRectEmpty();
            continue;
        }
        button->m_rect = CRect(pos, size);
        if (disabled)
            button->m_nState |= DFCS_INACTIVE;
        else
            button->m_nState &= ~DFCS_INACTIVE;
        int part = button->Part();
        pos.x -= size.cx;
        // Adds a two-pixel gap after close and after minimize, or after restore when it takes
        // minimize's place on an iconic window. With 16-pixel buttons, close at 278 puts maximize
        // at 260 and minimize at 244.
        if (part == 0 || part == 1 || (part == 3 && host->IsIconic()))
            pos.x -= 2;
    }
}

UINT SECCaptionControlListMsgFilter::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Laid out again before each message, so drawing and hit tests use rectangles that fit the
    // host's present size and style.
    LayoutButtons();
    return DispatchToChildren(message, wParam, lParam, pResult);
}

CSize SECCapConLstMDIMaxChildMsgFilter::GetButtonSize() const
{
    return CSize(::GetSystemMetrics(SM_CXMENUSIZE) - 2, ::GetSystemMetrics(SM_CYMENUSIZE) - 4);
}

CPoint SECCapConLstMDIMaxChildMsgFilter::GetFirstButtonPos(const CRect& caption, CSize button) const
{
    // One caption height lower than the base position, which puts the buttons in the row below the
    // caption.
    return CPoint(caption.right - button.cx - 2, caption.top + ::GetSystemMetrics(SM_CYCAPTION) + 2);
}
