/*
 * Arranges a strip of tabs along one side of a window with the active page beside it, paints the
 * frame around the page and moves the keyboard focus between tabs, page controls and sibling
 * windows. The bits in m_tabStyle choose the side and the look. RecalcLayout turns them into a
 * strip size, GetInsideRect derives the page rectangle from both, and erasing, painting and
 * placing the children all start from that rectangle. Keys arrive in PreTranslateMessage, which
 * hands Tab to TranslateTab, while OnSetFocus decides where focus goes when it reaches the window
 * itself.
 */
#include "uikit/controls/SEC3DTabWnd.h"

IMPLEMENT_DYNAMIC(SEC3DTabWnd, SECTabWndBase)

BEGIN_MESSAGE_MAP(SEC3DTabWnd, SECTabWndBase)
    ON_WM_NCCREATE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

namespace {

// These bits are kept in m_tabStyle and removed from the window style, so they never reach the
// base class's Create.
constexpr DWORD kTabStyleBits = 0x0FF8;
constexpr DWORD kChoiceBits = 0x0003;

// The numeric values index the rows of flatAdjust in RecalcLayout, so the order here and there
// must match.
enum class Side { Below, Above, Left, Right };

// The first matching bit wins, in the order below, above, left, right. A style with none of them
// counts as below, so callers get a usable side for any value.
Side SideOf(DWORD style)
{
    if (style & TAB_STRIP_BELOW)
        return Side::Below;
    if (style & TAB_STRIP_ABOVE)
        return Side::Above;
    if (style & TAB_STRIP_LEFT)
        return Side::Left;
    if (style & TAB_STRIP_RIGHT)
        return Side::Right;
    return Side::Below;
}

bool HasTabStop(const CWnd* w) { return w && (w->GetStyle() & WS_TABSTOP); }

// A sibling before (or after) the window that takes the focus with Tab.
bool TabStopSibling(CWnd* from, UINT direction)
{
    // The search starts at the neighbour, so the window passed in does not count as its own
    // sibling.
    for (CWnd* w = from->GetWindow(direction); w; w = w->GetWindow(direction))
        if (HasTabStop(w))
            return true;
    return false;
}

// The handle is passed by reference because DeferWindowPos may return a different one, or null on
// failure. After a failure the later calls return at once.
void MoveIfChanged(HDWP& dwp, CWnd* child, CWnd* parent, const CRect& wanted, UINT flags)
{
    if (!child || !child->m_hWnd || !dwp)
        return;
    CRect now;
    child->GetWindowRect(&now);
    // GetWindowRect gives screen coordinates, while wanted is in the parent's client coordinates;
    // without the conversion the comparison would hardly ever match.
    parent->ScreenToClient(&now);
    if (now == wanted)
        return;
    dwp = ::DeferWindowPos(dwp, child->m_hWnd, nullptr, wanted.left, wanted.top, wanted.Width(), wanted.Height(),
        flags | SWP_NOCOPYBITS | SWP_NOACTIVATE | SWP_NOZORDER);
}

}  // namespace

SEC3DTabWnd::~SEC3DTabWnd()
{
    // The window goes while this object is still a SEC3DTabWnd, so messages sent during
    // destruction still find its handlers and members.
    if (m_hWnd)
        DestroyWindow();
}

BOOL SEC3DTabWnd::Create(CWnd* parent, DWORD style, UINT id)
{
    // Bit 0x2 beats bit 0x1, so a style ending in 0x3 stores 2. The value must be stored before
    // the base class creates the window, because CreateTabCtrl reads m_tabStyle and ignores its
    // own style argument.
    m_tabStyle = ((style & 0x2) ? 2 : (style & 0x1) ? 1 : 0) | (style & kTabStyleBits);
    return SECTabWndBase::Create(parent, style & ~(kChoiceBits | kTabStyleBits), id);
}

BOOL SEC3DTabWnd::CreateTabCtrl(DWORD, UINT id)
{
    // The local pointer owns the control until its window exists; on failure it is deleted and
    // m_tabCtrl stays as it was.
    auto control = std::make_unique<SEC3DTabControl>();
    if (!control->Create(m_tabStyle | WS_VISIBLE, CRect(0, 0, 0, 0), this, id))
        return FALSE;
    m_tabCtrl = std::move(control);
    return TRUE;
}

void SEC3DTabWnd::GetInsideRect(RECT& rect) const
{
    CRect r;
    GetClientRect(&r);
    const bool flat = (m_tabStyle & TAB_FLAT) != 0;
    // The gap between page and strip is 1 pixel, or -3 for the non-flat look without active
    // growth. In a 200 by 100 client area with a non-flat strip of 30 below, the page rectangle is
    // (6, 4)-(193, 69); with -3 its bottom moves down to 73.
    const int g = ((m_tabStyle & TAB_NO_ACTIVE_GROWTH) && !flat) ? -3 : 1;
    switch (SideOf(m_tabStyle)) {
    case Side::Below:
        r.DeflateRect(flat ? 2 : 6, 4, flat ? 2 : 7, g + m_stripHeight);
        break;
    case Side::Above: r.DeflateRect(6, g + m_stripHeight, 7, 4); break;
    case Side::Left: r.DeflateRect(g + m_stripWidth, 4, 7, 6); break;
    case Side::Right: r.DeflateRect(6, 4, g + m_stripWidth, 6); break;
    }
    rect = r;
}

void SEC3DTabWnd::RecalcLayout()
{
    if (!m_hWnd)
        return;
    const Side side = SideOf(m_tabStyle);
    const bool vertical = side == Side::Left || side == Side::Right;
    // The strip takes 30 pixels across its own direction and none in the other. Both fields must
    // be set before GetInsideRect is called, since it reads them.
    m_stripHeight = vertical ? 0 : 30;
    m_stripWidth = vertical ? 30 : 0;
    CRect inside, w;
    GetInsideRect(inside);
    GetClientRect(&w);
    CRect control;
    switch (side) {
    case Side::Below: control = CRect(CPoint(inside.left, inside.bottom + 1), CSize(inside.Width(), w.bottom - inside.bottom)); break;
    case Side::Above: control = CRect(CPoint(inside.left, w.top), CSize(inside.Width(), inside.top - w.top)); break;
    case Side::Left: control = CRect(CPoint(w.left, inside.top), CSize(inside.left - w.left, inside.Height())); break;
    case Side::Right: control = CRect(CPoint(inside.right, w.top), CSize(w.right - inside.right, inside.Height())); break;
    }
    if (m_tabStyle & TAB_FLAT) {
        // Position and size changes of the flat look: x, y, width, height.
        static const int flatAdjust[4][4] = {{-1, 0, 1, -2}, {0, 3, 0, -4}, {3, -1, -4, 2}, {0, 3, -4, 2}};
        // For a flat strip below in a 200 by 100 client area, the page rectangle is (2, 4)-(198,
        // 69) and the control starts as x 2, y 70, 196 by 31. The row {-1, 0, 1, -2} makes it x 1,
        // y 70, 197 by 29, level with the outer edges of the flat frame.
        const int* a = flatAdjust[static_cast<int>(side)];
        control = CRect(CPoint(control.left + a[0], control.top + a[1]),
            CSize(control.Width() + a[2], control.Height() + a[3]));
    }
    // One pixel narrower than the inside rectangle: column inside.right - 1 holds the right line
    // of the flat frame, or plain background in the other look.
    const CRect page(CPoint(inside.left, inside.top), CSize(inside.Width() - 1, inside.Height()));

    HDWP dwp = ::BeginDeferWindowPos(4);
    // The control moves without a redraw; OnSize and OnPaint invalidate it themselves.
    MoveIfChanged(dwp, m_tabCtrl.get(), this, control, SWP_NOREDRAW);
    MoveIfChanged(dwp, m_activePage, this, page, 0);
    // A null handle means that deferring failed. The batch is then abandoned and neither child
    // moves.
    if (dwp)
        ::EndDeferWindowPos(dwp);
}

LRESULT SEC3DTabWnd::OnTabSelect(WPARAM index, LPARAM info)
{
    SECTabWndBase::OnTabSelect(index, info);
    Invalidate(TRUE);
    // The id is written into the caller's structure before the message is forwarded, so the
    // receiver can tell which tab window it came from.
    if (info)
        reinterpret_cast<TabSelectInfo*>(info)->controlId = GetDlgCtrlID();
    if (m_notifyWnd && m_notifyWnd->m_hWnd)
        m_notifyWnd->SendMessage(WM_SECTAB_SELECT, index, info);
    return 0;
}

DWORD SEC3DTabWnd::SetTabStyle(DWORD style)
{
    const DWORD old = m_tabStyle;
    if (style == old)
        return old;
    // RecalcLayout reads m_tabStyle, so the new value has to be in place first. Without a window
    // the layout step does nothing and the style is just stored.
    m_tabStyle = style;
    RecalcLayout();
    if (SEC3DTabControl* control = Get3DTabControl())
        control->ModifyTabStyle(old & kTabStyleBits, style & kTabStyleBits, 0);
    if (m_hWnd)
        Invalidate(TRUE);
    return old;
}

void SEC3DTabWnd::RefreshTabControl()
{
    SEC3DTabControl* control = Get3DTabControl();
    if (!control || !control->m_hWnd)
        return;
    control->ReleaseGdiObjects();
    // The low 16 bits of a window style are the ones a control class defines for itself; the
    // general WS_ bits above them are left out.
    control->Initialize(control->GetStyle() & 0xFFFF);
    control->RecalcLayout();
    control->Invalidate(TRUE);
    Invalidate(TRUE);
}

void SEC3DTabWnd::EnablePage(CWnd* page, BOOL enable)
{
    int index = 0;
    if (FindTab(page, index))
        Get3DTabControl()->EnableTab(index, enable);
}

BOOL SEC3DTabWnd::IsPageEnabled(CWnd* page) const
{
    int index = 0;
    // index is used after a successful search, so a page without a tab reports FALSE.
    return FindTab(page, index) && Get3DTabControl()->IsTabEnabled(index);
}

BOOL SEC3DTabWnd::SetActiveTabFont(CFont* font, BOOL redraw)
{
    return SetControlFont(font, 1, redraw);
}

BOOL SEC3DTabWnd::SetTabFont(CFont* font, BOOL redraw)
{
    return SetControlFont(font, 0, redraw);
}

BOOL SEC3DTabWnd::SetControlFont(CFont* font, int kind, BOOL redraw)
{
    SEC3DTabControl* control = Get3DTabControl();
    const BOOL set = control && control->SetTabFont(font, kind, redraw);
    if (set && redraw)
        Invalidate(TRUE);
    return set;
}

CFont* SEC3DTabWnd::GetTabFont() const { return Get3DTabControl() ? Get3DTabControl()->GetNormalFont() : nullptr; }

CFont* SEC3DTabWnd::GetActiveTabFont() const
{
    return Get3DTabControl() ? Get3DTabControl()->GetActiveFont() : nullptr;
}

BOOL SEC3DTabWnd::OnNcCreate(LPCREATESTRUCT create)
{
    if (!SECTabWndBase::OnNcCreate(create))
        return FALSE;
    // This changes the parent, not this window: its sunken edge is removed, and SWP_FRAMECHANGED
    // makes it recalculate its border at once.
    if (CWnd* parent = GetParent())
        parent->ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
    return TRUE;
}

void SEC3DTabWnd::OnSize(UINT type, int cx, int cy)
{
    // A minimised or empty window keeps its last layout, since the margins would turn such a size
    // into negative rectangles.
    if (type != SIZE_MINIMIZED && cx > 0 && cy > 0) {
        RecalcLayout();
        if (m_tabCtrl && m_tabCtrl->m_hWnd)
            m_tabCtrl->Invalidate(TRUE);
        Invalidate(FALSE);
    }
    SECTabWndBase::OnSize(type, cx, cy);
}

BOOL SEC3DTabWnd::OnEraseBkgnd(CDC* dc)
{
    CRect inside, w;
    GetInsideRect(inside);
    GetClientRect(&w);
    if (m_tabCtrl && m_tabCtrl->m_hWnd) {
        CRect control;
        m_tabCtrl->GetWindowRect(&control);
        ScreenToClient(&control);
        // Leaving the tab control out of the clip region keeps the background from being painted
        // over the tabs, which would flicker.
        dc->ExcludeClipRect(&control);
    }
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // Four bands around the page are filled and the page area is left alone. Returning TRUE then
    // stops any further erasing.
    dc->FillSolidRect(w.left, w.top, w.Width(), inside.top - w.top, face);
    dc->FillSolidRect(w.left, w.top, inside.left - w.left, w.Height(), face);
    // Starts one column inside the rectangle because RecalcLayout makes the page one pixel
    // narrower.
    dc->FillSolidRect(inside.right - 1, w.top, w.right - inside.right + 1, w.Height(), face);
    dc->FillSolidRect(w.left, inside.bottom, w.Width(), w.bottom - inside.bottom, face);
    dc->FillSolidRect(inside.left - 1, inside.bottom, inside.Width() + 1, 1, face);
    return TRUE;
}

void SEC3DTabWnd::OnPaint()
{
    CPaintDC dc(this);
    if (m_tabCtrl && m_tabCtrl->m_hWnd) {
        CRect clip;
        dc.GetClipBox(&clip);
        // The area being repainted is converted to the control's coordinates and invalidated
        // there, so the tabs are redrawn wherever their parent was.
        MapWindowPoints(m_tabCtrl.get(), &clip);
        m_tabCtrl->RedrawWindow(&clip, nullptr, RDW_INVALIDATE);
    }
    CRect inside;
    GetInsideRect(inside);
    DrawFrame(&dc, inside);
}

void SEC3DTabWnd::DrawFrame(CDC* dc, const CRect& i)
{
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    if (m_tabStyle & TAB_FLAT) {
        CPen pen;
        pen.CreatePen(PS_SOLID, 1, shadow);
        CPen* old = dc->SelectObject(&pen);
        // LineTo leaves out its end pixel, so each line begins with the pixel the previous one
        // omitted, and the last returns to the start to close the frame.
        dc->MoveTo(i.left - 1, i.top - 1);
        dc->LineTo(i.left - 1, i.bottom);
        dc->LineTo(i.right - 1, i.bottom);
        dc->LineTo(i.right - 1, i.top - 1);
        dc->LineTo(i.left - 1, i.top - 1);
        // The pen must be out of the device context before its destructor deletes it.
        dc->SelectObject(old);
        return;
    }
    // Four one-pixel rings, outside in: highlight, face, shadow, black.
    const COLORREF c[4] = {::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNFACE), shadow, RGB(0, 0, 0)};
    const bool open = (m_tabStyle & TAB_OPEN_JOIN) != 0;
    const int h = i.Height() + 8, w = i.Width() + 8;
    const Side side = SideOf(m_tabStyle);
    const int y0 = (side == Side::Below || side == Side::Right) ? i.bottom + 1 : i.bottom;
    // An open frame keeps highlight and face on the left and top, and shadow and black on the
    // right and bottom, giving two rings per side instead of four.
    for (int k = 0; k < 4; ++k) {
        if (!open || k < 2)
            dc->FillSolidRect(i.left - 4 + k, i.top - 4, 1, h, c[k]);  // left
        if (!open || k >= 2)
            dc->FillSolidRect(i.right + k, i.top - 4, 1, h, c[k]);  // right
    }
    // The lengths make the corners join. For a page rectangle 187 wide, w is 195: the top
    // highlight runs 194 pixels from left - 4 and stops just before the black column at right + 3,
    // while the black bottom line covers all 195.
    const int topStart[4] = {-4, -3, -2, -1}, topLength[4] = {w - 1, w - 3, w - 6, w - 8};
    const int bottomStart[4] = {-2, -3, -3, -4}, bottomLength[4] = {w - 5, w - 3, w - 2, w};
    for (int k = 0; k < 4; ++k) {
        if (!open || k < 2)
            dc->FillSolidRect(i.left + topStart[k], i.top - 4 + k, topLength[k], 1, c[k]);
        if (!open || k >= 2)
            dc->FillSolidRect(i.left + bottomStart[k], y0 + k, bottomLength[k], 1, c[k]);
    }
}

void SEC3DTabWnd::OnSetFocus(CWnd* old)
{
    SECTabWndBase::OnSetFocus(old);
    CWnd* next = GetWindow(GW_HWNDNEXT);
    // Handles are compared because MFC may return different temporary objects for one window. The
    // following sibling must itself have a successor for this branch to apply.
    if (old && next && old->m_hWnd == next->m_hWnd && next->GetWindow(GW_HWNDNEXT) && m_activePage &&
        m_activePage->m_hWnd) {
        // Shift+Tab from the following control lands on the page's last control.
        m_activePage->SetFocus();
        // A wParam of 1 with lParam 0 asks a dialog for the previous control. The page needs the
        // focus first because the move is relative to it.
        m_activePage->SendMessage(WM_NEXTDLGCTL, 1, 0);
        return;
    }
    if (m_tabCtrl && m_tabCtrl->m_hWnd)
        m_tabCtrl->SetFocus();
}

bool SEC3DTabWnd::FocusInsidePage(CWnd* focus) const
{
    return focus && m_activePage && m_activePage->m_hWnd &&
           (focus->m_hWnd == m_activePage->m_hWnd || m_activePage->IsChild(focus));
}

// Expects a live m_tabCtrl, which PreTranslateMessage has checked. Tab inside the page is left to
// the dialog code until the focus reaches the first or last tab stop among its siblings; from
// there it moves to the tabs or out to the siblings of this window.
BOOL SEC3DTabWnd::TranslateTab(MSG* msg, CWnd* focus, bool shift)
{
    CWnd* page = m_activePage && m_activePage->m_hWnd ? m_activePage : nullptr;
    const bool inside = FocusInsidePage(focus);
    if (shift) {
        if (!inside || TabStopSibling(focus, GW_HWNDPREV))
            return page && ::IsDialogMessage(page->m_hWnd, msg);
        m_tabCtrl->SetFocus();
        return TRUE;
    }
    if (!inside) {
        if (!page)
            return FALSE;
        page->SetFocus();
        return TRUE;
    }
    if (TabStopSibling(focus, GW_HWNDNEXT))
        return ::IsDialogMessage(page->m_hWnd, msg);
    for (CWnd* w = GetWindow(GW_HWNDNEXT); w; w = w->GetWindow(GW_HWNDNEXT))
        if (HasTabStop(w)) {
            w->SetFocus();
            return TRUE;
        }
    // Nothing after this window takes Tab, so the search wraps to the first sibling. With siblings
    // A, this window and B, where B is no tab stop, focus goes to A. If this window is reached
    // first, Tab stays within the page.
    for (CWnd* w = GetWindow(GW_HWNDFIRST); w; w = w->GetWindow(GW_HWNDNEXT)) {
        if (!HasTabStop(w))
            continue;
        if (w->m_hWnd == m_hWnd)
            return ::IsDialogMessage(page->m_hWnd, msg);
        w->SetFocus();
        return TRUE;
    }
    return FALSE;
}

BOOL SEC3DTabWnd::PreTranslateMessage(MSG* msg)
{
    if (!(GetStyle() & WS_TABSTOP))
        return SECTabWndBase::PreTranslateMessage(msg);
    if (SECTabWndBase::PreTranslateMessage(msg))
        return TRUE;
    if (msg->message != WM_KEYDOWN || !m_tabCtrl || !m_tabCtrl->m_hWnd)
        return FALSE;
    const UINT key = static_cast<UINT>(msg->wParam);
    const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
    const bool shift = ::GetKeyState(VK_SHIFT) < 0;
    // These combinations are offered as a dialog message first. If the answer is zero, Ctrl+Tab
    // can still switch tabs below.
    if (ctrl && (key == VK_TAB || key == VK_PRIOR || key == VK_NEXT) &&
        SendMessage(PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(msg)))
        return TRUE;
    CWnd* focus = CWnd::GetFocus();
    if (focus && focus->m_hWnd == m_tabCtrl->m_hWnd) {
        UINT arrow = 0;
        if (ctrl && key == VK_TAB)
            arrow = shift ? VK_LEFT : VK_RIGHT;
        else if (key == VK_LEFT || key == VK_UP)
            arrow = VK_LEFT;
        else if (key == VK_RIGHT || key == VK_DOWN)
            arrow = VK_RIGHT;
        if (arrow) {
            // The arrow is sent straight to the control and the original key is swallowed, so one
            // press is handled once. Up counts as Left, Down as Right, and Ctrl+Shift+Tab as Left.
            m_tabCtrl->SendMessage(WM_KEYDOWN, arrow, 0);
            return TRUE;
        }
    }
    if (key != VK_TAB) {
        // Windows without a permanent C++ object give null here and the key continues normally.
        // Excluding this window prevents endless recursion.
        CWnd* target = focus ? CWnd::FromHandlePermanent(focus->m_hWnd) : nullptr;
        return target && target != this ? target->PreTranslateMessage(msg) : FALSE;
    }
    return TranslateTab(msg, focus, shift);
}
