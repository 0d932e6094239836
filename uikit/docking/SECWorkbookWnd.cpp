/*
 * Turns an MDI frame into a workbook: each registered child frame gets a tab in a strip below the
 * MDI client window. The margins of the subclassed client window shrink it, and the frame paints
 * the space this frees. Sheets add themselves in LoadFrame and leave in OnDestroy, and m_nTabIndex
 * always has to match the position in m_arrSheets. GetTabPoints gives the outline that both
 * painting and hit testing use. Menu changes at the client window come back to the frame as
 * WM_TABREFRESH, which repaints the previous and the current active tab.
 */
#include "uikit/docking/SECWorkbookWnd.h"

#include <algorithm>
#include <cstring>

#include "platform/mfc/Controls.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/Document.h"
#include "platform/mfc/View.h"
#include "uikit/controls/ColorMath.h"
#include "uikit/docking/SECSystemData.h"

IMPLEMENT_DYNCREATE(SECWorkbookClientWnd, CWnd)
IMPLEMENT_DYNCREATE(SECWorkbookWnd, SECMDIFrameWnd)
IMPLEMENT_DYNCREATE(SECWorksheetWnd, SECMDIChildWnd)
IMPLEMENT_DYNCREATE(SECControlBarWorksheet, SECWorksheetWnd)

BEGIN_MESSAGE_MAP(SECWorkbookClientWnd, CWnd)
    ON_MESSAGE(WM_MDISETMENU, OnMDISetMenu)
    ON_MESSAGE(SECWorksheetWnd::WM_TABREFRESHREQUEST, OnRefreshRequest)
END_MESSAGE_MAP()

void SECWorkbookClientWnd::SetMargins(int left, int right, int top, int bottom)
{
    m_nMarginLeft = left;
    m_nMarginRight = right;
    m_nMarginTop = top;
    m_nMarginBottom = bottom;
}

void SECWorkbookClientWnd::GetMargins(int* pLeft, int* pRight, int* pTop, int* pBottom) const
{
    *pLeft = m_nMarginLeft;
    *pRight = m_nMarginRight;
    *pTop = m_nMarginTop;
    *pBottom = m_nMarginBottom;
}

// Takes the margins off the area the frame's layout offers. With the flat margins (3, 5, 3, 30),
// an area of 0,0,800,600 becomes 3,3,795,570 before the base class adjusts it. GetTabAreaRect does
// the reverse, so both must use the same four margins.
void SECWorkbookClientWnd::CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType)
{
    lpClientRect->left += m_nMarginLeft;
    lpClientRect->top += m_nMarginTop;
    lpClientRect->right -= m_nMarginRight;
    lpClientRect->bottom -= m_nMarginBottom;
    CWnd::CalcWindowRect(lpClientRect, nAdjustType);
}

LRESULT SECWorkbookClientWnd::OnMDISetMenu(WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // An argument of -1 skips the default handling, but the tabs are refreshed either way.
    if (static_cast<LONG_PTR>(wParam) != -1 && lParam != -1)
        result = Default();
    if (CWnd* parent = GetParent())
        parent->SendMessage(SECWorkbookWnd::WM_TABREFRESH);
    return result;
}

// Asks for the same refresh as OnMDISetMenu without touching the menu;
// SECWorksheetWnd::OnUpdateFrameMenu sends it.
LRESULT SECWorkbookClientWnd::OnRefreshRequest(WPARAM, LPARAM)
{
    if (CWnd* parent = GetParent())
        parent->SendMessage(SECWorkbookWnd::WM_TABREFRESH);
    return 0;
}

BEGIN_MESSAGE_MAP(SECWorkbookWnd, SECMDIFrameWnd)
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_TABREFRESH, OnTabRefresh)
END_MESSAGE_MAP()

SECWorkbookWnd::SECWorkbookWnd() { m_pMDIChildBarClass = RUNTIME_CLASS(SECControlBarWorksheet); }

SECWorkbookWnd::~SECWorkbookWnd()
{
    delete m_pToolTip;
    // The window gets its former procedure back before the wrapper is deleted; otherwise later
    // messages would reach a dead object.
    if (m_pClientWnd && m_pClientWnd->m_hWnd)
        m_pClientWnd->UnsubclassWindow();
    delete m_pClientWnd;
}

BOOL SECWorkbookWnd::CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu)
{
    // The base class creates the MDI client window, which must exist before it can be subclassed.
    BOOL result = SECMDIFrameWnd::CreateClient(lpCreateStruct, pWindowMenu);
    if (!result)
        return FALSE;
    auto client = std::make_unique<SECWorkbookClientWnd>();
    // Ownership passes to the frame only when subclassing works. If it fails, the wrapper is freed
    // and m_pClientWnd stays as it was; the code that uses the margins checks for null.
    if (client->SubclassWindow(m_hWndMDIClient))
        m_pClientWnd = client.release();
    return result;
}

CRect SECWorkbookWnd::ClientRectInFrame() const
{
    CRect r;
    if (m_hWndMDIClient) {
        ::GetWindowRect(m_hWndMDIClient, &r);
        ScreenToClient(&r);
    }
    return r;
}

// Adds the margins back to the client window's rectangle, which gives the whole area the frame has
// to paint itself. Without the wrapper there are no margins and the rectangle stays as it is.
void SECWorkbookWnd::GetTabAreaRect(CRect& rect)
{
    rect = ClientRectInFrame();
    if (!m_pClientWnd)
        return;
    rect.left -= m_pClientWnd->m_nMarginLeft;
    rect.top -= m_pClientWnd->m_nMarginTop;
    rect.right += m_pClientWnd->m_nMarginRight;
    rect.bottom += m_pClientWnd->m_nMarginBottom;
}

// An index out of range gives null; OnTabRefresh relies on this when no sheet was active.
SECWorksheetWnd* SECWorkbookWnd::GetSheet(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetSheetCount() ? m_arrSheets[static_cast<size_t>(nIndex)] : nullptr;
}

// Shares the client width among all sheets, hidden ones included, up to m_nMaxTabWidth. A width of
// 795 with four sheets gives (795 + 5) / 4 = 200. With no sheets the present width is kept, which
// also avoids a division by zero.
int SECWorkbookWnd::CalcTabWidth()
{
    if (m_arrSheets.empty())
        return m_nTabWidth;
    int width = (ClientRectInFrame().Width() + 5) / static_cast<int>(m_arrSheets.size());
    return std::min(width, m_nMaxTabWidth);
}

void SECWorkbookWnd::InvalidateTabStrip()
{
    if (!m_hWnd)
        return;
    CRect client;
    GetClientRect(&client);
    CRect r = ClientRectInFrame();
    // The tabs begin 4 pixels below the client window, as in GetTabPoints; the other 4 leave room
    // below the normal tab height.
    InvalidateRect(CRect(client.left, r.bottom + 4, client.right, r.bottom + 8 + m_nTabHeight));
}

// The sheet has to be in the list and have its index before the width is computed and the tab
// invalidated, as both depend on them.
void SECWorkbookWnd::AddSheet(SECWorksheetWnd* pSheet)
{
    m_arrSheets.push_back(pSheet);
    pSheet->m_nTabIndex = GetSheetCount() - 1;
    int width = CalcTabWidth();
    // A new width moves every tab, so the whole strip is repainted; otherwise the new tab alone is
    // enough.
    if (width != m_nTabWidth) {
        m_nTabWidth = width;
        if (m_bWorkbookMode)
            InvalidateTabStrip();
    } else if (m_bWorkbookMode && m_hWnd) {
        // The first sheet repaints the whole frame, not just its tab.
        if (GetSheetCount() < 2)
            Invalidate();
        else
            InvalidateTab(pSheet, FALSE);
    }
    // Tried again with each new sheet until it succeeds, because CreateToolTip does nothing while
    // the frame has no window.
    if (!m_pToolTip)
        CreateToolTip();
}

void SECWorkbookWnd::CreateToolTip()
{
    // The local owner frees the control if it cannot be created, so m_pToolTip is set only to a
    // working one.
    auto tip = std::make_unique<CToolTipCtrl>();
    if (!m_hWnd || !tip->Create(this))
        return;
    tip->Activate(TRUE);
    m_pToolTip = tip.release();
}

// Invalidates the place of one tab, or with bToRightEdge everything from it to the frame's right
// edge, for changes that also shift the tabs after it.
void SECWorkbookWnd::InvalidateTab(SECWorksheetWnd* pSheet, BOOL bToRightEdge)
{
    if (!m_hWnd || !pSheet)
        return;
    CRect r = ClientRectInFrame();
    int hidden = 0;
    for (SECWorksheetWnd* sheet : m_arrSheets) {
        if (sheet == pSheet)
            break;
        // Hidden sheets keep their index but take no room, so those before this one are
        // subtracted.
        hidden += (sheet->GetStyle() & WS_VISIBLE) ? 0 : 1;
    }
    CRect tab;
    // With index 3, one hidden sheet before it, a width of 100 and the client at 3, the left edge
    // is 2 * 100 + 3 - 2 = 201 and the right edge 305. The margin of 2 pixels a side covers lines
    // drawn just outside the tab.
    tab.left = (pSheet->m_nTabIndex - hidden) * m_nTabWidth + r.left - 2;
    tab.right = tab.left + m_nTabWidth + 4;
    if (bToRightEdge) {
        CRect client;
        GetClientRect(&client);
        tab.right = client.right;
    }
    tab.top = r.bottom + 3 + (m_bFlatTabs ? 0 : 1);
    tab.bottom = tab.top + m_nTabHeight + 4;
    InvalidateRect(tab);
}

void SECWorkbookWnd::RemoveSheet(SECWorksheetWnd* pSheet)
{
    auto it = std::find(m_arrSheets.begin(), m_arrSheets.end(), pSheet);
    if (it == m_arrSheets.end())
        return;
    m_arrSheets.erase(it);
    // The sheets after the removed one have moved down by one, so their indexes are renumbered to
    // match.
    for (int i = 0; i < GetSheetCount(); ++i)
        m_arrSheets[static_cast<size_t>(i)]->m_nTabIndex = i;
    if (!m_arrSheets.empty())
        m_nTabWidth = CalcTabWidth();
    // The remaining tabs may have changed both width and place, hence the full repaint.
    if (m_bWorkbookMode && m_hWnd)
        Invalidate();
}

// Sets the margins for the style, in the order left, right, top, bottom; the large bottom one
// makes room for the tabs. The margins take effect only when the client window is placed again, so
// the layout is recalculated last.
void SECWorkbookWnd::SetFlatTabStyle(BOOL bFlat)
{
    m_bFlatTabs = bFlat;
    if (m_pClientWnd) {
        if (!m_bWorkbookMode)
            m_pClientWnd->SetMargins(0, 0, 0, 0);
        else if (bFlat)
            m_pClientWnd->SetMargins(3, 5, 3, 30);
        else
            m_pClientWnd->SetMargins(13, 13, 13, 33);
    }
    // Set before the layout below, so that dock bars reading it while being laid out see the new
    // style. It is on only for classic tabs in workbook mode.
    secSystemData.secWorkbookSunken = bFlat ? FALSE : m_bWorkbookMode;
    if (m_hWnd)
        RecalcLayout(TRUE);
}

void SECWorkbookWnd::SetWorkbookMode(BOOL bOn)
{
    m_bWorkbookMode = bOn;
    // The margins and the sunken flag depend on both mode and style, so setting the same style
    // again applies the new mode.
    SetFlatTabStyle(m_bFlatTabs);
}

void SECWorkbookWnd::ShowTabIcons(BOOL bShow)
{
    m_bTabIcons = bShow;
    InvalidateTabStrip();
}

void SECWorkbookWnd::RecalcLayout(BOOL bNotify)
{
    SECMDIFrameWnd::RecalcLayout(bNotify);
    if (!m_bWorkbookMode)
        return;
    CRect free;
    // reposQuery only computes the area left over by the bars; it moves no window.
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &free);
    // Layouts are frequent, and an unchanged area needs no full repaint, which would flicker.
    if (free == m_rectLastLayout)
        return;
    if (!m_arrSheets.empty())
        m_nTabWidth = CalcTabWidth();
    Invalidate();
    m_rectLastLayout = free;
}

// Gives the closed outline of a tab hanging below the client: down the left side, across a cut
// corner, along the bottom, across the other corner and up. With W 100, H 20, e 3, the client at
// left 13 and bottom 200, an inactive sheet at index 1 with none hidden before it runs 113,204;
// 113,221; 116,224; 210,224; 213,221; 213,204 and back to the start.
std::vector<CPoint> SECWorkbookWnd::GetTabPoints(SECWorksheetWnd* pSheet)
{
    CRect r = ClientRectInFrame();
    int W = m_nTabWidth, H = m_nTabHeight, e = m_nTabEdge;
    // A pressed tab is shaped like the active one.
    int a = (pSheet == MDIGetActive() || pSheet->m_bTabPressed) ? 1 : 0;
    int hidden = 0;
    for (SECWorksheetWnd* sheet : m_arrSheets) {
        if (sheet == pSheet)
            break;
        hidden += (sheet->GetStyle() & WS_VISIBLE) ? 0 : 1;
    }
    // In the classic style the active tab overlaps both neighbours: an extra width of 4 starts it
    // 2 pixels further left and ends it 2 further right. Flat tabs keep their width.
    int s = m_bFlatTabs ? 0 : a * m_nActiveExtraWidth / 2;
    int x = m_bFlatTabs ? 0 : a * m_nActiveExtraWidth;
    std::vector<CPoint> p(7);
    p[0] = CPoint((pSheet->m_nTabIndex - hidden) * W + r.left - s, r.bottom + 4);
    p[1] = CPoint(p[0].x, p[0].y + H - e);
    p[2] = CPoint(p[1].x + e, p[1].y + a * m_nActiveExtraHeight + e);
    p[3] = CPoint(p[2].x + x + W - 2 * e, p[2].y);
    p[4] = CPoint(p[3].x + e, p[1].y);
    p[5] = CPoint(p[4].x, p[0].y);
    p[6] = p[0];
    return p;
}

// The document's title comes first; a sheet without a document, such as one holding a control bar,
// shows its window text.
CString SECWorkbookWnd::GetSheetTitle(SECWorksheetWnd* pSheet)
{
    if (CDocument* doc = pSheet->GetActiveDocument())
        return doc->GetTitle();
    CString title;
    pSheet->GetWindowText(title);
    return title;
}

BOOL SECWorkbookWnd::GetTabTextRect(const std::vector<CPoint>& points, int nIconWidth, CRect& rect)
{
    if (points.size() < 5) {
        rect.SetRectEmpty();
        return FALSE;
    }
    // The text starts 3 pixels after the icon space and ends 2 before the right side. With the
    // outline worked out in GetTabPoints and an icon width of 16, it runs from 135 to 211.
    rect = CRect(points[2].x + nIconWidth + 3, points[0].y, points[4].x - 2, points[3].y);
    return TRUE;
}

HICON SECWorkbookWnd::GetSheetIcon(SECWorksheetWnd* pSheet) { return m_bTabIcons ? pSheet->m_hIcon : nullptr; }

void SECWorkbookWnd::DrawTab(CDC* pDC, SECWorksheetWnd* pSheet)
{
    std::vector<CPoint> p = GetTabPoints(pSheet);
    if (m_bFlatTabs)
        DrawFlatTab(pDC, p, pSheet == MDIGetActive() || pSheet->m_bTabPressed);
    else
        DrawClassicTab(pDC, p);
}

namespace {

// Draws connected lines one pixel wide. The list must not be empty, since the first point is read
// unchecked. LineTo leaves out the last pixel, which matters when end points are changed.
void Polyline(CDC* pDC, COLORREF colour, std::initializer_list<CPoint> points)
{
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, colour);
    CPen* old = pDC->SelectObject(&pen);
    auto it = points.begin();
    pDC->MoveTo(*it);
    for (++it; it != points.end(); ++it)
        pDC->LineTo(*it);
    // The pen is deselected before its destructor runs, as a selected pen cannot be deleted
    // properly.
    pDC->SelectObject(old);
}

// The highlight colour raised by 100 in lightness on the 0..240 scale.
COLORREF LightenedHighlight()
{
    WORD h = 0, l = 0, s = 0;
    SECRGBToHLS(::GetSysColor(COLOR_BTNHIGHLIGHT), h, l, s);
    // Capped at the top of the scale: a lightness of 190 would become 290 and is held at 240.
    return SECHLSToRGB(h, static_cast<WORD>(std::min(240, l + 100)), s);
}

}  // namespace

void SECWorkbookWnd::DrawClassicTab(CDC* pDC, const std::vector<CPoint>& p)
{
    CBrush face;
    face.CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
    CPen none;
    // The null pen lets Polygon fill the tab without an outline; the edges are drawn separately
    // below.
    none.CreatePen(PS_NULL, 1, RGB(0, 0, 0));
    CBrush* oldBrush = pDC->SelectObject(&face);
    CPen* oldPen = pDC->SelectObject(&none);
    pDC->Polygon(p.data(), static_cast<int>(p.size()));
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);
    // The shadow runs one pixel inside the black line that closes the bottom and right sides.
    Polyline(pDC, ::GetSysColor(COLOR_BTNSHADOW),
             {CPoint(p[1].x + 1, p[1].y - 1), CPoint(p[2].x, p[2].y - 2), CPoint(p[3].x, p[3].y - 2),
              CPoint(p[4].x - 2, p[4].y - 1), CPoint(p[5].x - 2, p[5].y), p[5]});
    Polyline(pDC, ::GetSysColor(COLOR_BTNHIGHLIGHT), {CPoint(p[0].x, p[0].y + 1), CPoint(p[1].x, p[1].y - 1)});
    Polyline(pDC, RGB(0, 0, 0),
             {CPoint(p[2].x + 1, p[2].y - 1), CPoint(p[3].x, p[3].y - 1), CPoint(p[4].x - 1, p[4].y - 1),
              CPoint(p[5].x - 1, p[5].y)});
}

void SECWorkbookWnd::DrawFlatTab(CDC* pDC, const std::vector<CPoint>& p, bool active)
{
    // An inactive flat tab is just a separator at its right side, kept 3 pixels short at both
    // ends.
    if (!active) {
        Polyline(pDC, ::GetSysColor(COLOR_BTNSHADOW), {CPoint(p[4].x - 1, p[0].y + 3), CPoint(p[4].x - 1, p[4].y - 3)});
        return;
    }
    // Starts one pixel above the outline, at the client's bottom + 3, exactly where OnPaint
    // changes from the face colour to the lighter strip. The active tab thus joins the band above
    // without a gap.
    CRect tab(p[0].x, p[0].y - 1, p[4].x - 1, p[4].y);
    pDC->FillSolidRect(tab, ::GetSysColor(COLOR_BTNFACE));
    Polyline(pDC, ::GetSysColor(COLOR_WINDOWFRAME),
             {CPoint(tab.left, tab.bottom), CPoint(tab.right, tab.bottom), CPoint(tab.right, tab.top - 1)});
    Polyline(pDC, ::GetSysColor(COLOR_BTNHIGHLIGHT), {CPoint(tab.left, tab.top), CPoint(tab.left, tab.bottom)});
    Polyline(pDC, LightenedHighlight(), {CPoint(tab.left - 1, p[0].y + 3), CPoint(tab.left - 1, p[4].y - 3)});
}

void SECWorkbookWnd::DrawClientBorder(CDC* pDC)
{
    CRect r = ClientRectInFrame();
    if (m_bFlatTabs) {
        CRect frame = r;
        frame.InflateRect(1, 1);
        pDC->Draw3dRect(frame, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNSHADOW));
        return;
    }
    CRect frame = r;
    // The classic border is two nested one-pixel frames, the outer one 5 pixels out from the
    // client window, well within the margins of 13.
    frame.InflateRect(5, 5);
    pDC->Draw3dRect(frame, ::GetSysColor(COLOR_BTNFACE), RGB(0, 0, 0));
    frame.DeflateRect(1, 1);
    pDC->Draw3dRect(frame, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
    if (!m_pClientWnd)
        return;
    // The two lines lie at the top of the tab area, so they need the margins, which only the
    // subclassed client window has.
    int top = r.top - m_pClientWnd->m_nMarginTop;
    int left = r.left - m_pClientWnd->m_nMarginLeft, right = r.right + m_pClientWnd->m_nMarginRight;
    Polyline(pDC, ::GetSysColor(COLOR_BTNSHADOW), {CPoint(left, top), CPoint(right, top)});
    Polyline(pDC, ::GetSysColor(COLOR_BTNHIGHLIGHT), {CPoint(left, top + 1), CPoint(right, top + 1)});
}

BOOL SECWorkbookWnd::SetSheetIcon(SECWorksheetWnd* pSheet, HICON hIcon, BOOL bRedraw)
{
    if (!pSheet)
        return FALSE;
    pSheet->m_hIcon = hIcon;
    // An icon does not change the tab width, so repainting this one tab is enough.
    if (bRedraw)
        InvalidateTab(pSheet, FALSE);
    return TRUE;
}

namespace {

// Measures with the font selected in the DC, so the caller has to select the tab font first.
int TextWidth(CDC& dc, const std::string& s)
{
    SIZE size{};
    ::GetTextExtentPoint32(dc.m_hDC, s.c_str(), static_cast<int>(s.size()), &size);
    return static_cast<int>(size.cx);
}

}  // namespace

// Compares the full title's width with the room in the tab. OnToolHitTest uses the answer to show
// tips only for shortened labels.
BOOL SECWorkbookWnd::IsTabLabelComplete(SECWorksheetWnd* pSheet)
{
    CRect text;
    if (!GetTabTextRect(GetTabPoints(pSheet), 16, text))
        return FALSE;
    CClientDC dc(this);
    HGDIOBJ old = ::SelectObject(dc.m_hDC, ::GetStockObject(DEFAULT_GUI_FONT));
    int width = TextWidth(dc, std::string(GetSheetTitle(pSheet)));
    ::SelectObject(dc.m_hDC, old);
    return width <= text.Width();
}

// Returns the number of the sheet under the point counted from 1, or -1 when there is no tab there
// or its label is already complete. The first matching outline ends the search.
INT_PTR SECWorkbookWnd::OnToolHitTest(CPoint point, TOOLINFO* pTI) const
{
    // The tab helpers are not const, though this call changes nothing through them.
    auto* self = const_cast<SECWorkbookWnd*>(this);
    for (int i = 0; i < GetSheetCount(); ++i) {
        SECWorksheetWnd* sheet = m_arrSheets[static_cast<size_t>(i)];
        std::vector<CPoint> p = self->GetTabPoints(sheet);
        CRgn rgn;
        rgn.CreatePolygonRgn(p.data(), static_cast<int>(p.size()), ALTERNATE);
        if (!rgn.PtInRegion(point.x, point.y))
            continue;
        if (self->IsTabLabelComplete(sheet))
            return -1;
        if (pTI) {
            rgn.GetRgnBox(&pTI->rect);
            pTI->hwnd = m_hWnd;
            pTI->uId = static_cast<UINT_PTR>(i + 1);
            std::string title(self->GetSheetTitle(sheet));
            // The caller owns this text and frees it with delete[], as UpdateToolTip does.
            pTI->lpszText = new char[title.size() + 1];
            std::memcpy(pTI->lpszText, title.c_str(), title.size() + 1);
        }
        return i + 1;
    }
    return -1;
}

// Keeps at most one tool registered, the tab under the pointer, and swaps it when the pointer
// reaches another tab or leaves the strip.
void SECWorkbookWnd::UpdateToolTip(CPoint point)
{
    if (!m_pToolTip || !m_pToolTip->m_hWnd)
        return;
    // Zeroed, so that the delete[] at the end gets null when no text was allocated.
    TOOLINFO info{};
    INT_PTR hit = m_bWorkbookMode ? OnToolHitTest(point, &info) : -1;
    if (hit != m_nLastToolHit) {
        if (m_nLastToolHit != -1)
            m_pToolTip->DelTool(this, static_cast<UINT_PTR>(m_nLastToolHit));
        if (hit != -1)
            m_pToolTip->AddTool(this, info.lpszText, &info.rect, static_cast<UINT_PTR>(hit));
        m_nLastToolHit = hit;
    }
    // The hit test allocates the text even when the tab is the same as before, so it is freed
    // whether or not a tool was added.
    delete[] info.lpszText;
}

void SECWorkbookWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    // The tool has to be registered before the move is relayed, or the control would not know the
    // tab just entered.
    UpdateToolTip(point);
    if (m_pToolTip && m_pToolTip->m_hWnd) {
        MSG msg{m_hWnd, WM_MOUSEMOVE, nFlags, MAKELPARAM(point.x, point.y), 0, {}};
        m_pToolTip->RelayEvent(&msg);
    }
    SECMDIFrameWnd::OnMouseMove(nFlags, point);
}

CFrameWnd* SECWorkbookWnd::CreateMDIChildBarFrame(DWORD dwStyle, CControlBar* pBar)
{
    CFrameWnd* frame = SECMDIFrameWnd::CreateMDIChildBarFrame(dwStyle, pBar);
    // Other frame classes, and bars without a window, leave the new frame as the base class made
    // it.
    auto* sheet = dynamic_cast<SECControlBarWorksheet*>(frame);
    if (sheet && pBar && pBar->m_hWnd)
        if (auto icon = reinterpret_cast<HICON>(pBar->SendMessage(WM_GETICON, ICON_BIG)))
            SetSheetIcon(sheet, icon, TRUE);
    return frame;
}

void SECWorkbookWnd::DrawTabLabel(CDC* pDC, SECWorksheetWnd* pSheet)
{
    std::vector<CPoint> p = GetTabPoints(pSheet);
    HICON icon = GetSheetIcon(pSheet);
    CRect text;
    // While icons are on, their space is reserved even for a sheet that has none, so the labels
    // stay in line.
    if (!GetTabTextRect(p, m_bTabIcons ? 16 : 0, text))
        return;
    if (icon)
        ::DrawIconEx(pDC->m_hDC, p[2].x + 1, p[0].y + 4, icon, 16, 16, 0, nullptr, DI_NORMAL);
    HGDIOBJ font = ::GetStockObject(DEFAULT_GUI_FONT);
    HGDIOBJ old = ::SelectObject(pDC->m_hDC, font);
    // The label is fitted with widths measured in the font selected just above; selecting it later
    // would fit the text to the wrong font.
    std::string label = SECFitLabel(std::string(GetSheetTitle(pSheet)), text.Width(), [pDC](const std::string& s) {
        SIZE size{};
        ::GetTextExtentPoint32(pDC->m_hDC, s.c_str(), static_cast<int>(s.size()), &size);
        return static_cast<int>(size.cx);
    });
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    pDC->DrawText(label.c_str(), static_cast<int>(label.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    ::SelectObject(pDC->m_hDC, old);
}

// Nothing is erased here, because OnPaint fills the whole tab area itself; erasing first would
// make it flicker.
BOOL SECWorkbookWnd::OnEraseBkgnd(CDC*) { return FALSE; }

void SECWorkbookWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect r = ClientRectInFrame();
    // The client window's rectangle is cut out, so the fills below cannot paint over the sheets.
    dc.ExcludeClipRect(&r);
    CRect area;
    GetTabAreaRect(area);
    // Flat tabs lie on a lighter strip that begins 3 pixels below the client; the rest keeps the
    // face colour.
    if (m_bFlatTabs && m_bWorkbookMode) {
        dc.FillSolidRect(CRect(area.left, area.top, area.right, r.bottom + 3), ::GetSysColor(COLOR_BTNFACE));
        dc.FillSolidRect(CRect(area.left, r.bottom + 3, area.right, area.bottom), LightenedHighlight());
    } else {
        dc.FillSolidRect(area, ::GetSysColor(COLOR_BTNFACE));
    }
    // Outside workbook mode the background is all there is to paint.
    if (!m_bWorkbookMode || r.IsRectEmpty())
        return;
    DrawClientBorder(&dc);
    for (SECWorksheetWnd* sheet : m_arrSheets)
        if (sheet->GetStyle() & WS_VISIBLE) {
            DrawTab(&dc, sheet);
            DrawTabLabel(&dc, sheet);
        }
    // The active tab is drawn a second time, on top, because in the classic style it overlaps its
    // neighbours and later ones would cover its edge.
    if (auto* active = dynamic_cast<SECWorksheetWnd*>(MDIGetActive()); active && (active->GetStyle() & WS_VISIBLE)) {
        DrawTab(&dc, active);
        DrawTabLabel(&dc, active);
    }
}

void SECWorkbookWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_bWorkbookMode) {
        CWnd* active = MDIGetActive();
        for (SECWorksheetWnd* sheet : m_arrSheets) {
            // Hidden sheets have no tab, and a click on the active one has nothing to activate.
            if (!(sheet->GetStyle() & WS_VISIBLE) || sheet == active)
                continue;
            std::vector<CPoint> p = GetTabPoints(sheet);
            CRgn rgn;
            rgn.CreatePolygonRgn(p.data(), static_cast<int>(p.size()), ALTERNATE);
            if (!rgn.PtInRegion(point.x, point.y))
                continue;
            if (CanActivateSheet(sheet)) {
                // Set before the activation, so that painting during it already shows the tab in
                // its active shape. OnLButtonUp clears it.
                sheet->m_bTabPressed = TRUE;
                UpdateWindow();
                // A click on the tab takes the same way as a click in the sheet itself, through
                // SECWorksheetWnd::OnMouseActivate.
                sheet->SendMessage(WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
            }
            break;
        }
    }
    SECMDIFrameWnd::OnLButtonDown(nFlags, point);
}

void SECWorkbookWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bWorkbookMode)
        for (SECWorksheetWnd* sheet : m_arrSheets)
            sheet->m_bTabPressed = FALSE;
    SECMDIFrameWnd::OnLButtonUp(nFlags, point);
}

// Invalidates the tab that was active at the last refresh and the one active now, then remembers
// the new one.
LRESULT SECWorkbookWnd::OnTabRefresh(WPARAM, LPARAM)
{
    if (SECWorksheetWnd* last = GetSheet(m_nLastActiveTab))
        InvalidateTab(last, FALSE);
    CMDIChildWnd* activeChild = MDIGetActive();
    auto* active = dynamic_cast<SECWorksheetWnd*>(activeChild);
    if (active)
        InvalidateTab(active, FALSE);
    // With no active sheet the count is stored, one past the last index: with three sheets it is
    // 3, for which GetSheet gives null.
    m_nLastActiveTab = active ? active->m_nTabIndex : GetSheetCount();
    CWnd* activeFrame = activeChild ? static_cast<CWnd*>(activeChild) : this;
    // The tabs are painted at once, unless the active child is maximised; then the painting waits
    // for the next WM_PAINT.
    if (!activeFrame->IsZoomed())
        UpdateWindow();
    return 0;
}

BEGIN_MESSAGE_MAP(SECWorksheetWnd, SECMDIChildWnd)
    ON_WM_DESTROY()
    ON_WM_SHOWWINDOW()
    ON_WM_PARENTNOTIFY()
    ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

SECWorkbookWnd* SECWorksheetWnd::GetWorkbook() const { return dynamic_cast<SECWorkbookWnd*>(GetMDIFrame()); }

// The sheet joins the workbook only after its window exists, since drawing its tab needs the
// window's style and title. Under a main frame that is not a workbook it remains an ordinary MDI
// child.
BOOL SECWorksheetWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, void* pContext)
{
    if (!SECMDIChildWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext))
        return FALSE;
    if (SECWorkbookWnd* book = GetWorkbook())
        book->AddSheet(this);
    // The tab owns its own copy; the resource's icon is shared.
    if (HICON icon = ::LoadIcon(AfxGetInstanceHandle(), MAKEINTRESOURCE(nIDResource)))
        m_hIcon = ::CopyIcon(icon);
    return TRUE;
}

void SECWorksheetWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    SECMDIChildWnd::OnUpdateFrameTitle(bAddToTitle);
    // The tab shows the title, so it is repainted with it.
    if (SECWorkbookWnd* book = GetWorkbook())
        book->InvalidateTab(this, FALSE);
}

void SECWorksheetWnd::OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt)
{
    SECMDIChildWnd::OnUpdateFrameMenu(bActivate, pActivateWnd, hMenuAlt);
    CMDIFrameWnd* main = GetMDIFrame();
    // A sheet without a shared menu asks the client window directly for the tab refresh that
    // OnMDISetMenu otherwise brings.
    if (!m_hMenuShared && m_bHasMenuID && main && main->m_hWndMDIClient)
        ::SendMessage(main->m_hWndMDIClient, WM_TABREFRESHREQUEST, static_cast<WPARAM>(-1), -1);
}

// Reached by a click in the sheet and by OnLButtonDown for a click on its tab. The docked frame is
// deactivated first, then the sheet is activated; the value returned is the base class's answer
// from before that activation.
int SECWorksheetWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    if (auto* main = dynamic_cast<SECMDIFrameWnd*>(GetMDIFrame()))
        main->DeactivateDockedFrame(FALSE);
    const int result = CMDIChildWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    ActivateByMouse(TRUE, TRUE);
    return result;
}

void SECWorksheetWnd::OnParentNotify(UINT message, LPARAM lParam) { CMDIChildWnd::OnParentNotify(message, lParam); }

void SECWorksheetWnd::OnShowWindow(BOOL bShow, UINT nStatus)
{
    SECMDIChildWnd::OnShowWindow(bShow, nStatus);
    // The tabs after this one shift when it appears or disappears, so all is invalidated up to the
    // right edge. The painting comes later and reads the visibility then.
    if (SECWorkbookWnd* book = GetWorkbook())
        book->InvalidateTab(this, TRUE);
}

void SECWorksheetWnd::OnDestroy()
{
    // Leaves the list while the window still exists, so the workbook never keeps a pointer to a
    // destroyed sheet.
    if (SECWorkbookWnd* book = GetWorkbook())
        book->RemoveSheet(this);
    SECMDIChildWnd::OnDestroy();
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
    // Cleared so that the destroyed handle is not drawn or destroyed again.
    m_hIcon = nullptr;
}

// The sheet that hosts a bar floated in the main window.

BEGIN_MESSAGE_MAP(SECControlBarWorksheet, SECWorksheetWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

SECControlBarWorksheet::SECControlBarWorksheet() : m_wndDockBar(TRUE, TRUE) {}

int SECControlBarWorksheet::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (SECWorksheetWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The frame must exist before its dock bar; returning -1 makes the creation of the window
    // fail.
    return SECMDIChildBarHost::CreateDockBar(*this, m_wndDockBar) ? 0 : -1;
}

BOOL SECControlBarWorksheet::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, void* pContext)
{
    if (!SECWorksheetWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext))
        return FALSE;
    // The tab shows the bar's icon, found when the title is next updated.
    if (m_hIcon)
        ::DestroyIcon(m_hIcon);
    // The null handle is what makes OnUpdateFrameTitle look for an icon.
    m_hIcon = nullptr;
    return TRUE;
}

void SECControlBarWorksheet::RecalcLayout(BOOL)
{
    // Fitting the sheet to its bar can resize it and so ask for another layout; the flag stops
    // that recursion.
    if (m_bInRecalcLayout)
        return;
    m_bInRecalcLayout = TRUE;
    SECMDIChildBarHost::FitToBar(*this, m_wndDockBar);
    m_bInRecalcLayout = FALSE;
}

void SECControlBarWorksheet::OnUpdateFrameTitle(BOOL)
{
    // The title stays the bar's; only the icon is looked for.
    if (m_hIcon)
        return;
    HICON icon = nullptr;
    // Entry 0 of a dock bar's array is an empty placeholder, so the search starts at 1 and ends at
    // the first bar that has an icon.
    for (int i = 1; i < m_wndDockBar.m_arrBars.GetSize() && !icon; ++i)
        if (CControlBar* bar = m_wndDockBar.GetDockedControlBar(i))
            icon = reinterpret_cast<HICON>(bar->SendMessage(WM_GETICON, ICON_BIG));
    if (icon)
        SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    else
        icon = ::LoadIcon(nullptr, IDI_WINLOGO);
    if (icon)
        m_hIcon = ::CopyIcon(icon);
}

// The base class is not called, so its default closing does not run; HideBars decides what happens
// to the bars.
void SECControlBarWorksheet::OnClose() { SECMDIChildBarHost::HideBars(m_wndDockBar); }
