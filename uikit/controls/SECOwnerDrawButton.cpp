/*
 * Draws a push button and handles its input, leaving the face and the focus rectangle to
 * subclasses. DrawItem composes frame, face and disabled look in a memory bitmap, copies it to the
 * screen and adds the focus mark last; DrawFrame shrinks the rectangle that DrawFace then
 * receives. Mouse moves keep the hot state up to date by holding the capture, and releases inside
 * the button lead to OnClicked. On gaining focus the button takes over the dialog's default id,
 * and on losing focus it hands it back.
 */
#include "uikit/controls/SECOwnerDrawButton.h"

#include <vector>

#include "platform/user/System.h"
#include "uikit/controls/Theme.h"

IMPLEMENT_DYNAMIC(SECOwnerDrawButton, CButton)

BEGIN_MESSAGE_MAP(SECOwnerDrawButton, CButton)
    ON_WM_SYSCOLORCHANGE()
    ON_WM_KEYUP()
    ON_WM_GETDLGCODE()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_LBUTTONDBLCLK()
    ON_MESSAGE(BM_SETSTYLE, OnSetStyle)
END_MESSAGE_MAP()

namespace {

// A frame of one pixel with its corner pixels left out.
void DrawCornerlessBorder(CDC* dc, const CRect& r, COLORREF c)
{
    dc->FillSolidRect(r.left + 1, r.top, r.Width() - 2, 1, c);
    dc->FillSolidRect(r.left + 1, r.bottom - 1, r.Width() - 2, 1, c);
    dc->FillSolidRect(r.left, r.top + 1, 1, r.Height() - 2, c);
    dc->FillSolidRect(r.right - 1, r.top + 1, 1, r.Height() - 2, c);
}

}  // namespace

SECOwnerDrawButton::SECOwnerDrawButton()
{
    // The low byte of GetVersion is the major version, so 4 and above select the newer frame and 3
    // the older one.
    m_newShellLook = LOBYTE(LOWORD(::GetVersion())) > 3;
    ReadSysColors();
}

void SECOwnerDrawButton::ReadSysColors()
{
    // The values are positional: shadow, darkShadow, highlight, face, frame. Reordering the struct
    // means reordering this list.
    m_colours = {::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT),
                 ::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_WINDOWFRAME)};
}

BOOL SECOwnerDrawButton::AttachButton(UINT id, CWnd* parent, DWORD defaultFlag)
{
    m_defaultFlag = defaultFlag;
    if (!SubclassDlgItem(id, parent))
        return FALSE;
    ::SetClassLongPtr(m_hWnd, GCLP_HBRBACKGROUND, 0);
    return TRUE;
}

BOOL SECOwnerDrawButton::Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id, DWORD defaultFlag)
{
    m_defaultFlag = defaultFlag;
    return CButton::Create(caption, style | BS_OWNERDRAW, rect, parent, id);
}

LRESULT SECOwnerDrawButton::SetButtonStyle(UINT style, LPARAM redraw)
{
    const DWORD before = GetStyle();
    ModifyStyle(0, style | BS_OWNERDRAW);
    if (GetStyle() != before && LOWORD(redraw))
        Invalidate();
    return 0;
}

LRESULT SECOwnerDrawButton::OnSetStyle(WPARAM wParam, LPARAM lParam)
{
    return SetButtonStyle(static_cast<UINT>(wParam), lParam);
}

// DrawFrame must run first because it reduces rect to the area left for the face. The disabled
// look comes last because it works on the pixels already drawn. DrawDisabled counts pixels from
// (0,0), which fits the memory bitmap, so the direct-to-screen path passes false.
void SECOwnerDrawButton::DrawItemInto(CDC& dc, LPDRAWITEMSTRUCT item, bool withDisabled)
{
    CRect rect = item->rcItem;
    DrawFrame(rect, &dc, item);
    DrawFace(&dc, item, rect);
    if (withDisabled && (item->itemState & ODS_DISABLED))
        DrawDisabled(&dc, item->rcItem.right - item->rcItem.left, item->rcItem.bottom - item->rcItem.top);
}

void SECOwnerDrawButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    CDC* screen = CDC::FromHandle(item->hDC);
    const CRect itemRect = item->rcItem;
    CDC memory;
    CBitmap bitmap;
    if (memory.CreateCompatibleDC(screen) && bitmap.CreateCompatibleBitmap(screen, itemRect.Width(), itemRect.Height())) {
        CBitmap* old = memory.SelectObject(&bitmap);
        // The item is moved to the origin of the bitmap: one at (10,5)-(90,29) is drawn as
        // (0,0)-(80,24) and copied back to (10,5). Working on a copy leaves the caller's structure
        // unchanged.
        DRAWITEMSTRUCT local = *item;
        local.hDC = memory.GetSafeHdc();
        local.rcItem = CRect(0, 0, itemRect.Width(), itemRect.Height());
        PrepareDC(screen, &memory);
        DrawItemInto(memory, &local, true);
        screen->BitBlt(itemRect.left, itemRect.top, itemRect.Width(), itemRect.Height(), &memory, 0, 0, SRCCOPY);
        RestoreDC(screen, &memory);
        // Takes the bitmap out of the context before both are destroyed at the end of the block's
        // scope.
        memory.SelectObject(old);
    } else {
        // Without a memory context or bitmap the button is drawn straight to the screen, with the
        // same hooks around it but without the disabled effect.
        PrepareDC(screen, screen);
        DrawItemInto(*screen, item, false);
        RestoreDC(screen, screen);
    }
    // Drawn after the copy and in the item's own coordinates, so the disabled effect does not
    // engrave the focus mark.
    DrawFocus(screen, item);
}

void SECOwnerDrawButton::DrawFrame(CRect& rect, CDC* dc, LPDRAWITEMSTRUCT item)
{
    dc->FillSolidRect(&rect, m_colours.face);
    const bool focused = (item->itemState & ODS_FOCUS) != 0;
    const bool pushed = (item->itemState & ODS_SELECTED) != 0;
    HTHEME theme = nullptr;
    if (SECThemeVisualStylesActive())
        theme = SECThemeOpen(m_hWnd ? m_hWnd : ::GetDesktopWindow(), L"Button");
    if (theme) {
        constexpr int kPushButton = 1, kNormal = 1, kHot = 2, kPressed = 3, kDefaulted = 5;
        // Hot takes precedence over focused, and pressed overrides both: a focused button under
        // the cursor shows kHot until it is pushed.
        int state = m_hot ? kHot : focused ? kDefaulted : kNormal;
        if (pushed)
            state = kPressed;
        // A flat button at rest shows just the face colour, but the inset is the same as with a
        // frame, so the face does not jump when the cursor arrives.
        if (!pushed && m_flat && !m_hot) {
            rect.DeflateRect(2, 2);
        } else {
            SECThemeDrawBackground(theme, dc->GetSafeHdc(), kPushButton, state, &rect, nullptr);
            rect.DeflateRect(2, 2);
        }
        SECThemeClose(theme);
        return;
    }
    // The focus frame takes the outermost pixel, and the edges below are drawn inside it.
    if (focused && !m_flat) {
        dc->Draw3dRect(&rect, m_colours.frame, m_colours.frame);
        rect.DeflateRect(1, 1);
    }
    if (pushed) {
        if (m_newShellLook) {
            dc->Draw3dRect(&rect, m_colours.frame, m_colours.highlight);
            rect.DeflateRect(1, 1);
            dc->Draw3dRect(&rect, m_colours.shadow, m_colours.face);
        } else {
            DrawCornerlessBorder(dc, rect, m_colours.frame);
            rect.DeflateRect(1, 1);
            dc->Draw3dRect(&rect, m_colours.shadow, m_colours.highlight);
            rect.DeflateRect(1, 1);
            dc->Draw3dRect(&rect, m_colours.shadow, m_colours.highlight);
        }
        // Moves the face one pixel down and right while pushed. In the newer look without focus,
        // an 80x24 item leaves (2,2)-(79,23) here and (1,1)-(78,22) when raised: the same 77x21
        // size, shifted by one.
        ++rect.left;
        ++rect.top;
        return;
    }
    if (!m_newShellLook) {
        DrawCornerlessBorder(dc, rect, m_colours.frame);
        rect.DeflateRect(1, 1);
        dc->Draw3dRect(&rect, m_colours.highlight, m_colours.shadow);
        rect.DeflateRect(1, 1);
        dc->Draw3dRect(&rect, m_colours.highlight, m_colours.shadow);
    } else if (m_flat) {
        // No edge is drawn and the face keeps the whole rectangle; OnMouseMove adds a thin raised
        // edge while the cursor is inside.
        return;
    } else {
        dc->Draw3dRect(&rect, m_colours.highlight, m_colours.frame);
        rect.DeflateRect(1, 1);
        dc->Draw3dRect(&rect, m_colours.face, m_colours.shadow);
    }
    --rect.right;
    --rect.bottom;
}

void SECOwnerDrawButton::DrawDisabled(CDC* dc, int width, int height)
{
    // Below four pixels either way the mask would have no cells.
    if (SECThemeVisualStylesActive() || width < 4 || height < 4)
        return;
    // The mask: every pixel that is neither face nor highlight is content to engrave.
    const int w = width - 3, h = height - 3;
    // The whole mask is read before a pixel is written, since the writes would otherwise be taken
    // for content. Cell (x,y) stands for pixel (x+1,y+1): a 20x10 button gives 17x7 cells covering
    // columns 1 to 17 and rows 1 to 7.
    std::vector<bool> content(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF p = dc->GetPixel(x + 1, y + 1);
            content[static_cast<size_t>(y * w + x)] = p != m_colours.face && p != m_colours.highlight;
        }
    // A highlight copy one pixel down and right, under a shadow copy in place.
    for (int y = 0; y < h - 1; ++y)
        for (int x = 0; x < w - 1; ++x)
            if (content[static_cast<size_t>(y * w + x)])
                dc->SetPixelV(x + 2, y + 2, m_colours.highlight);
    // The shadow pass must come second. Content at (5,5) puts highlight on (6,6), and if (6,6) is
    // content too, its shadow has to replace that highlight.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (content[static_cast<size_t>(y * w + x)])
                dc->SetPixelV(x + 1, y + 1, m_colours.shadow);
}

void SECOwnerDrawButton::DrawFocus(CDC* dc, LPDRAWITEMSTRUCT item)
{
    if (!(item->itemState & ODS_FOCUS))
        return;
    CRect r = item->rcItem;
    const int inset = m_newShellLook ? 1 : 2;
    r.DeflateRect(inset, inset);
    // Follows the one-pixel shift that DrawFrame gives a pushed face, so the focus mark moves with
    // it.
    if (item->itemState & ODS_SELECTED) {
        ++r.left;
        ++r.top;
    } else {
        --r.right;
        --r.bottom;
    }
    dc->SetBkColor(m_colours.face);
    DrawFocusRect(dc, r);
}

void SECOwnerDrawButton::RepaintNow()
{
    if (!GetSafeHwnd())
        return;
    // Invalidates without erasing and paints at once, so hot changes show without flicker or
    // delay.
    Invalidate(FALSE);
    UpdateWindow();
}

void SECOwnerDrawButton::OnSysColorChange()
{
    // The colours are cached in m_colours, so they must be read again before the repaint.
    ReadSysColors();
    Invalidate();
}

void SECOwnerDrawButton::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CButton::OnKeyUp(nChar, nRepCnt, nFlags);
    if (nChar == VK_SPACE || nChar == VK_RETURN)
        OnClicked();
}

UINT SECOwnerDrawButton::OnGetDlgCode()
{
    UINT code = DLGC_BUTTON;
    // Reports itself as the default button only while focused and only if the caller asked for it
    // through defaultFlag.
    if ((m_defaultFlag & kActsAsDefault) && CWnd::GetFocus() == this)
        code |= DLGC_DEFPUSHBUTTON;
    return code;
}

// True if the point is inside, the button is pushed and it holds the capture. Call it before
// CButton::OnLButtonUp, which clears the last two.
bool SECOwnerDrawButton::ReleasedInsideWhilePushed(CPoint point) const
{
    CRect client;
    GetClientRect(&client);
    return client.PtInRect(point) && IsPushed() && CWnd::GetCapture() == this;
}

void SECOwnerDrawButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (ReleasedInsideWhilePushed(point)) {
        // OnClicked runs before the base handler, so the hook is called before the parent gets its
        // click notification.
        m_hot = false;
        OnClicked();
    }
    CButton::OnLButtonUp(nFlags, point);
}

void SECOwnerDrawButton::OnMouseMove(UINT nFlags, CPoint point)
{
    CRect client;
    GetClientRect(&client);
    const bool inside = client.PtInRect(point) != FALSE;
    const bool themed = SECThemeVisualStylesActive();
    // The hot state changes only when the cursor crosses the edge. Leaving during a press keeps
    // it, and a later move outside clears it once the button is no longer pushed.
    if (inside && !m_hot) {
        m_hot = true;
        if (themed)
            RepaintNow();
    } else if (!inside && m_hot && !IsPushed()) {
        m_hot = false;
        if (themed)
            RepaintNow();
    }
    if (m_flat) {
        // The capture is what lets the button see the move that leaves it, as the cursor is then
        // over another window.
        if (inside && !IsPushed()) {
            if (CWnd::GetCapture() != this)
                SetCapture();
            if (!themed)
                if (CDC* dc = GetDC()) {
                    dc->Draw3dRect(&client, m_colours.highlight, m_colours.shadow);
                    ReleaseDC(dc);
                }
        } else if (!IsPushed()) {
            if (!themed)
                if (CDC* dc = GetDC()) {
                    // Paints over the raised edge with the face colour, which restores the flat
                    // look without a full repaint.
                    dc->Draw3dRect(&client, m_colours.face, m_colours.face);
                    ReleaseDC(dc);
                }
            if (CWnd::GetCapture() == this)
                ::ReleaseCapture();
        }
    } else if (!(nFlags & MK_LBUTTON)) {
        // Outside a press the capture follows the cursor. During a press it is left alone, because
        // the button control uses it to track the drag.
        if (inside && CWnd::GetCapture() != this)
            SetCapture();
        else if (!inside && CWnd::GetCapture() == this)
            ::ReleaseCapture();
    }
    CButton::OnMouseMove(nFlags, point);
}

void SECOwnerDrawButton::OnSetFocus(CWnd* pOldWnd)
{
    CWnd* parent = GetParent();
    // DM_GETDEFID answers the default id in the low word and DC_HASDEFID in the high word. Without
    // a parent the saved value is 0, so the test below also keeps the null parent from being used.
    m_savedDefaultId = parent ? static_cast<DWORD>(parent->SendMessage(DM_GETDEFID)) : 0;
    if (HIWORD(m_savedDefaultId) == DC_HASDEFID) {
        parent->SendMessage(DM_SETDEFID, static_cast<WPARAM>(GetDlgCtrlID()));
        if (CWnd* former = parent->GetDlgItem(LOWORD(m_savedDefaultId)); former && former != this) {
            // The former default button's style is kept for OnKillFocus, then its default border
            // is taken away so that two buttons do not look like the default.
            m_savedDefaultStyle = former->GetStyle();
            former->SendMessage(BM_SETSTYLE, m_savedDefaultStyle & ~static_cast<DWORD>(BS_DEFPUSHBUTTON), TRUE);
            former->UpdateWindow();
        }
    }
    CButton::OnSetFocus(pOldWnd);
}

void SECOwnerDrawButton::OnKillFocus(CWnd* pNewWnd)
{
    if (HIWORD(m_savedDefaultId) == DC_HASDEFID)
        if (CWnd* parent = GetParent()) {
            parent->SendMessage(DM_SETDEFID, LOWORD(m_savedDefaultId));
            if (CWnd* former = parent->GetDlgItem(LOWORD(m_savedDefaultId)); former && former != this) {
                // Button styles sit in the low 16 bits; the window styles above them are masked
                // off.
                former->SendMessage(BM_SETSTYLE, m_savedDefaultStyle & 0xFFFF, TRUE);
                former->UpdateWindow();
            }
        }
    // Cleared so that a further loss of focus without a gain in between restores nothing.
    m_savedDefaultId = 0;
    CButton::OnKillFocus(pNewWnd);
}

void SECOwnerDrawButton::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // Turns the second click of a fast pair into an ordinary press, so quick clicking presses the
    // button each time.
    SendMessage(WM_LBUTTONDOWN, nFlags, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
}
