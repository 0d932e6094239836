/*
 * Paints a colour gradient, the window icon and a two-font title over the caption the system has
 * drawn, leaving the caption buttons uncovered. Changing a setting only stores it and sends or
 * posts non-client messages; the frame's handlers for these come back to Draw after default
 * painting. OnNcActivate records the active state, from which Draw and DrawText choose their
 * colours. The picture is composed in a memory bitmap and copied to the window in one step, which
 * avoids flicker.
 */
#include "uikit/docking/SECGradientCaption.h"

#include <algorithm>

#include "platform/gdi/AfxGdi.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/Menu.h"
#include "platform/user/System.h"
#include "uikit/controls/Theme.h"

namespace {

void redraw(CWnd& wnd, UINT message, WPARAM wParam, bool send)
{
    if (!wnd.m_hWnd)
        return;
    if (send)
        wnd.SendMessage(message, wParam);
    else
        wnd.PostMessage(message, wParam);
}

// The window's small icon, else its class's.
HICON smallIcon(CWnd& wnd)
{
    // Wide caption buttons, 30 pixels or more, select the big icon; Draw scales either one to the
    // small-icon size.
    const int metric = ::GetSystemMetrics(SM_CXSIZE) >= 30 ? ICON_BIG : ICON_SMALL;
    if (auto icon = reinterpret_cast<HICON>(wnd.SendMessage(WM_GETICON, metric)))
        return icon;
    return reinterpret_cast<HICON>(::GetClassLongPtr(wnd.m_hWnd, GCLP_HICON));
}

}  // namespace

BOOL SECGradientCaption::Enable(BOOL bEnable, BOOL bRedraw, bool bSend)
{
    // Under an active theme nothing is changed, so this 0 does not tell whether the switch was on.
    if (SECThemeIsAppThemed() && SECThemeIsActive())
        return 0;
    const BOOL previous = m_bGradientCaption;
    m_bGradientCaption = bEnable;
    if (bRedraw)
        redraw(m_frame, WM_NCPAINT, 0, bSend);
    // The caption is painted again in the state the new switch gives.
    redraw(m_frame, WM_NCACTIVATE, FALSE, bSend);
    return previous;
}

void SECGradientCaption::SetAlignment(int nAlign, BOOL bRedraw, bool bSend)
{
    m_nCaptionAlign = nAlign;
    if (bRedraw)
        redraw(m_frame, WM_NCPAINT, 0, bSend);
}

// Works in window coordinates, as the window DC expects. With a sizing border of 4, a window 400
// wide, buttons 18 wide, a border of 1 and three boxes, left is 4 and right is 396 - (3 * 18 + 1)
// = 341.
CRect SECGradientCaption::GetCaptionRect() const
{
    const DWORD style = m_frame.GetStyle();
    CRect window;
    m_frame.GetWindowRect(&window);
    CRect rect;
    if (style & WS_THICKFRAME) {
        rect.left = ::GetSystemMetrics(SM_CXFRAME);
        rect.top = ::GetSystemMetrics(SM_CYFRAME);
    } else {
        rect.left = ::GetSystemMetrics(SM_CXBORDER);
        rect.top = ::GetSystemMetrics(SM_CYBORDER) + 1;
    }
    rect.right = window.Width() - rect.left;
    rect.bottom = rect.top + ::GetSystemMetrics(SM_CYSIZE);
    const int button = ::GetSystemMetrics(SM_CXSIZE);
    int boxes = 0;
    if (style & WS_SYSMENU) {
        boxes += (style & WS_MAXIMIZEBOX) ? 1 : 0;
        boxes += (style & WS_MINIMIZEBOX) ? 1 : 0;
        // A missing close item counts as no box too: GetMenuState then answers -1, which has the
        // greyed and disabled bits set.
        CMenu* menu = m_frame.GetSystemMenu(FALSE);
        if (menu && !(menu->GetMenuState(SC_CLOSE, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)))
            ++boxes;
    }
    if (boxes)
        rect.right -= boxes * button + ::GetSystemMetrics(SM_CXBORDER);
    return rect;
}

BOOL SECGradientCaption::CreateCaptionFont(CFont& font, BOOL bItalic)
{
    NONCLIENTMETRICS metrics{};
    metrics.cbSize = sizeof(metrics);
    if (!::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        return FALSE;
    metrics.lfCaptionFont.lfItalic = bItalic ? TRUE : FALSE;
    return font.CreateFontIndirect(&metrics.lfCaptionFont);
}

void SECGradientCaption::GradientFill(CDC& dc, COLORREF start, COLORREF end, const CRect& rect, int n)
{
    const int width = rect.Width();
    if (width <= 0 || n <= 0)
        return;
    // Capping n at the width keeps each band at least one pixel wide. The last band takes the
    // remainder: 200 pixels in 64 bands gives 3 each and 11 for the last.
    n = std::min(n, width);
    const int band = width / n;
    // Components in 1/256 steps, so narrow bands still advance.
    const int endParts[3] = {GetRValue(end) * 256, GetGValue(end) * 256, GetBValue(end) * 256};
    int parts[3] = {GetRValue(start) * 256, GetGValue(start) * 256, GetBValue(start) * 256};
    // A falling component shows its end value throughout.
    int steps[3];
    // Rising from 10 to 20 in 64 bands steps by (5120 - 2560) / 64 = 40, so the last band holds
    // 2560 + 63 * 40 = 5080, shown as 19. Falling from 200 to 100 gives step 0, and the minimum in
    // the loop cuts it to 100 before the first band.
    for (int c = 0; c < 3; ++c)
        steps[c] = std::max(0, (endParts[c] - parts[c]) / n);
    for (int i = 0; i < n; ++i) {
        for (int c = 0; c < 3; ++c)
            parts[c] = std::min(parts[c], endParts[c]);
        const int left = rect.left + i * band;
        const int right = i == n - 1 ? rect.right : left + band;
        dc.FillSolidRect(left, rect.top, right + 1 - left, rect.Height(),
                         RGB(parts[0] / 256, parts[1] / 256, parts[2] / 256));
        for (int c = 0; c < 3; ++c)
            parts[c] += steps[c];
    }
}

void SECGradientCaption::Draw(CFont& italicFont, CFont& normalFont)
{
    if (!m_bGradientCaption || !m_frame.m_hWnd || !(m_frame.GetStyle() & WS_CAPTION))
        return;
    const CRect caption = GetCaptionRect();
    if (caption.Width() <= 0 || caption.Height() <= 0)
        return;
    CWindowDC window(&m_frame);
    CDC dc;
    CBitmap bitmap;
    // One pixel taller than the caption: the line under it goes too.
    const CSize size(caption.Width(), caption.Height() + 1);
    // Without a drawing surface the gradient is switched off, so later paints keep the system's
    // caption until Enable is called again.
    if (!dc.CreateCompatibleDC(&window) || !bitmap.CreateCompatibleBitmap(&window, size.cx, size.cy)) {
        m_bGradientCaption = FALSE;
        return;
    }
    CBitmap* oldBitmap = dc.SelectObject(&bitmap);
    const BOOL active = m_bCaptionActive;
    CRect text(0, 0, size.cx, size.cy);
    if (m_frame.GetStyle() & WS_SYSMENU) {
        // A square as wide as the caption is high is kept for the icon, even when none is found;
        // gradient and title start to its right.
        const int square = caption.Height();
        dc.FillSolidRect(0, 0, square, size.cy, ::GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        if (HICON icon = smallIcon(m_frame)) {
            const int edge = ::GetSystemMetrics(SM_CXSMICON);
            ::DrawIconEx(dc.GetSafeHdc(), 2, 1, icon, edge, edge, 0, nullptr, DI_NORMAL);
        }
        text.left = square;
    }
    if (active) {
        const COLORREF end = ::GetSysColor(COLOR_GRADIENTACTIVECAPTION);
        if (end)
            GradientFill(dc, ::GetSysColor(COLOR_ACTIVECAPTION), end, text);
        else
            GradientFill(dc, RGB(0, 0, 0), ::GetSysColor(COLOR_ACTIVECAPTION), text);
    } else {
        const COLORREF end = ::GetSysColor(COLOR_GRADIENTINACTIVECAPTION);
        if (end)
            GradientFill(dc, ::GetSysColor(COLOR_INACTIVECAPTION), end, text);
        else
            dc.FillSolidRect(&text, ::GetSysColor(COLOR_INACTIVECAPTION));
    }
    DrawText(dc, text, italicFont, normalFont);
    window.BitBlt(caption.left, caption.top, size.cx, size.cy, &dc, 0, 0, SRCCOPY);
    // The bitmap is destroyed before the memory DC, and GDI does not delete a bitmap that is still
    // selected, so it is taken out first.
    dc.SelectObject(oldBitmap);
}

void SECGradientCaption::DrawText(CDC& dc, const CRect& area, CFont& italicFont, CFont& normalFont) const
{
    CString title;
    m_frame.GetWindowText(title);
    const std::string whole(title);
    // The first dash splits the title: "Report - Editor" gives "Report " in italics and "- Editor"
    // in the normal font. Without a dash the whole title is the first part.
    const size_t dash = whole.find('-');
    const CString first = whole.substr(0, dash).c_str();
    CString second = dash == std::string::npos ? CString() : CString(whole.substr(dash).c_str());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(m_bCaptionActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
    CFont* oldFont = dc.SelectObject(&italicFont);
    const int firstWidth = dc.GetTextExtent(first).cx;
    dc.SelectObject(&normalFont);
    int secondWidth = second.IsEmpty() ? 0 : dc.GetTextExtent(second).cx;
    const int room = area.Width() - 3;
    // The second part is dropped unless its start fits: with 120 for the first part and 30 for the
    // sample, it needs 120 + 6 + 30 = 156 pixels of room.
    if (!second.IsEmpty() && room < firstWidth + 6 + dc.GetTextExtent(CString("W...")).cx) {
        second.Empty();
        secondWidth = 0;
    }
    const int total = firstWidth + (second.IsEmpty() ? 0 : 6 + secondWidth);
    int left = area.left + 3;
    // Alignment 1 centres, 0 stays left and other values go right. In an area from 18 to 318, a
    // 200 pixel title starts at 68 when centred and at 115 on the right; the maximum keeps a
    // longer title from starting before 21.
    if (m_nCaptionAlign == 1)
        left = std::max(left, area.left + (area.Width() - total) / 2);
    else if (m_nCaptionAlign != 0)
        left = std::max(left, static_cast<int>(area.right) - 3 - total);
    CRect firstRect(left, area.top, area.right, area.bottom - 1);
    dc.SelectObject(&italicFont);
    dc.DrawText(first, &firstRect, format);
    if (!second.IsEmpty()) {
        CRect secondRect(left + firstWidth + 6, area.top, area.right, area.bottom - 1);
        dc.SelectObject(&normalFont);
        dc.DrawText(second, &secondRect, format);
    }
    dc.SelectObject(oldFont);
}

LRESULT SECGradientCaption::OnNcActivate(BOOL bActive)
{
    BOOL state = m_frame.m_bStayActive ? TRUE : bActive;
    // Being disabled overrides the stay-active flag. The result is stored before any message goes
    // out, because the paints below read it.
    if (!m_frame.IsWindowEnabled())
        state = FALSE;
    m_bCaptionActive = state;
    CFrameWnd* active = m_frame.GetActiveFrame();
    if (active && active != &m_frame && active->m_hWnd) {
        active->SendMessage(WM_NCACTIVATE, state);
        active->SendMessage(WM_NCPAINT);
    }
    // The default handling draws the plain caption, so the WM_NCPAINT that brings the gradient
    // back has to follow it.
    const LRESULT result = m_frame.DefWindowProc(WM_NCACTIVATE, state, 0);
    m_frame.SendMessage(WM_NCPAINT);
    return result;
}
