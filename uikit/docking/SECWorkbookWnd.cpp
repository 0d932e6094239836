#include "uikit/docking/SECWorkbookWnd.h"

#include <algorithm>

#include "platform/mfc/DC.h"
#include "platform/mfc/Document.h"
#include "platform/mfc/View.h"
#include "uikit/docking/SECSystemData.h"

IMPLEMENT_DYNCREATE(SECWorkbookClientWnd, CWnd)
IMPLEMENT_DYNCREATE(SECWorkbookWnd, SECMDIFrameWnd)
IMPLEMENT_DYNCREATE(SECWorksheetWnd, SECMDIChildWnd)

BEGIN_MESSAGE_MAP(SECWorkbookClientWnd, CWnd)
    ON_MESSAGE(WM_MDISETMENU, OnMDISetMenu)
    ON_MESSAGE(0x84E, OnRefreshRequest)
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
    if (static_cast<LONG_PTR>(wParam) != -1 && lParam != -1)
        result = Default();
    if (CWnd* parent = GetParent())
        parent->SendMessage(SECWorkbookWnd::WM_TABREFRESH);
    return result;
}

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
    ON_MESSAGE(WM_TABREFRESH, OnTabRefresh)
END_MESSAGE_MAP()

SECWorkbookWnd::SECWorkbookWnd() { m_pMDIChildBarClass = RUNTIME_CLASS(SECControlBarMDIChildWnd); }

SECWorkbookWnd::~SECWorkbookWnd()
{
    if (m_pClientWnd && m_pClientWnd->m_hWnd)
        m_pClientWnd->UnsubclassWindow();
    delete m_pClientWnd;
}

BOOL SECWorkbookWnd::CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu)
{
    BOOL result = SECMDIFrameWnd::CreateClient(lpCreateStruct, pWindowMenu);
    if (!result)
        return FALSE;
    auto client = std::make_unique<SECWorkbookClientWnd>();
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

SECWorksheetWnd* SECWorkbookWnd::GetSheet(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetSheetCount() ? m_arrSheets[static_cast<size_t>(nIndex)] : nullptr;
}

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
    InvalidateRect(CRect(client.left, r.bottom + 4, client.right, r.bottom + 8 + m_nTabHeight));
}

void SECWorkbookWnd::AddSheet(SECWorksheetWnd* pSheet)
{
    m_arrSheets.push_back(pSheet);
    pSheet->m_nTabIndex = GetSheetCount() - 1;
    int width = CalcTabWidth();
    if (width != m_nTabWidth)
        m_nTabWidth = width;
    if (m_bWorkbookMode)
        Invalidate();
}

void SECWorkbookWnd::RemoveSheet(SECWorksheetWnd* pSheet)
{
    auto it = std::find(m_arrSheets.begin(), m_arrSheets.end(), pSheet);
    if (it == m_arrSheets.end())
        return;
    m_arrSheets.erase(it);
    for (int i = 0; i < GetSheetCount(); ++i)
        m_arrSheets[static_cast<size_t>(i)]->m_nTabIndex = i;
    if (!m_arrSheets.empty())
        m_nTabWidth = CalcTabWidth();
    if (m_bWorkbookMode && m_hWnd)
        Invalidate();
}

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
    secSystemData.secWorkbookSunken = bFlat ? FALSE : m_bWorkbookMode;
    if (m_hWnd)
        RecalcLayout(TRUE);
}

void SECWorkbookWnd::SetWorkbookMode(BOOL bOn)
{
    m_bWorkbookMode = bOn;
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
    RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &free);
    if (free == m_rectLastLayout)
        return;
    if (!m_arrSheets.empty())
        m_nTabWidth = CalcTabWidth();
    Invalidate();
    m_rectLastLayout = free;
}

std::vector<CPoint> SECWorkbookWnd::GetTabPoints(SECWorksheetWnd* pSheet)
{
    CRect r = ClientRectInFrame();
    int W = m_nTabWidth, H = m_nTabHeight, e = m_nTabEdge;
    int a = (pSheet == MDIGetActive() || pSheet->m_bTabPressed) ? 1 : 0;
    int hidden = 0;
    for (SECWorksheetWnd* sheet : m_arrSheets) {
        if (sheet == pSheet)
            break;
        hidden += (sheet->GetStyle() & WS_VISIBLE) ? 0 : 1;
    }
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
    rect = CRect(points[2].x + nIconWidth + 3, points[0].y, points[4].x - 2, points[3].y);
    return TRUE;
}

HICON SECWorkbookWnd::GetSheetIcon(SECWorksheetWnd* pSheet) { return m_bTabIcons ? pSheet->m_hIcon : nullptr; }

void SECWorkbookWnd::DrawTab(CDC* pDC, SECWorksheetWnd* pSheet)
{
    std::vector<CPoint> p = GetTabPoints(pSheet);
    bool active = pSheet == MDIGetActive();
    CBrush face;
    face.CreateSolidBrush(::GetSysColor(active ? COLOR_WINDOW : COLOR_BTNFACE));
    CPen outline;
    outline.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush* oldBrush = pDC->SelectObject(&face);
    CPen* oldPen = pDC->SelectObject(&outline);
    pDC->Polygon(p.data(), static_cast<int>(p.size()));
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);
}

void SECWorkbookWnd::DrawTabLabel(CDC* pDC, SECWorksheetWnd* pSheet)
{
    std::vector<CPoint> p = GetTabPoints(pSheet);
    HICON icon = GetSheetIcon(pSheet);
    CRect text;
    if (!GetTabTextRect(p, icon ? 16 : 0, text))
        return;
    if (icon)
        ::DrawIconEx(pDC->m_hDC, p[2].x + 2, p[0].y + (text.Height() - 16) / 2, icon, 16, 16, 0, nullptr, DI_NORMAL);
    HGDIOBJ font = ::GetStockObject(DEFAULT_GUI_FONT);
    HGDIOBJ old = ::SelectObject(pDC->m_hDC, font);
    std::string label = SECFitLabel(std::string(GetSheetTitle(pSheet)), text.Width(), [pDC](const std::string& s) {
        SIZE size{};
        ::GetTextExtentPoint32(pDC->m_hDC, s.c_str(), static_cast<int>(s.size()), &size);
        return static_cast<int>(size.cx);
    });
    pDC->SetBkMode(TRANSPARENT);
    pDC->DrawText(label.c_str(), static_cast<int>(label.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    ::SelectObject(pDC->m_hDC, old);
}

BOOL SECWorkbookWnd::OnEraseBkgnd(CDC*) { return FALSE; }

void SECWorkbookWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect r = ClientRectInFrame();
    dc.ExcludeClipRect(&r);
    CRect area;
    GetTabAreaRect(area);
    dc.FillSolidRect(area, ::GetSysColor(COLOR_BTNFACE));
    if (!m_bWorkbookMode || r.IsRectEmpty())
        return;
    for (SECWorksheetWnd* sheet : m_arrSheets)
        if (sheet->GetStyle() & WS_VISIBLE) {
            DrawTab(&dc, sheet);
            DrawTabLabel(&dc, sheet);
        }
    if (auto* active = dynamic_cast<SECWorksheetWnd*>(MDIGetActive()); active && (active->GetStyle() & WS_VISIBLE)) {
        DrawTab(&dc, active);
        DrawTabLabel(&dc, active);
    }
}

void SECWorkbookWnd::OnLButtonDown(UINT, CPoint point)
{
    if (!m_bWorkbookMode)
        return;
    for (SECWorksheetWnd* sheet : m_arrSheets) {
        if (!(sheet->GetStyle() & WS_VISIBLE))
            continue;
        std::vector<CPoint> p = GetTabPoints(sheet);
        CRect tab(p[0].x, p[0].y, p[4].x, p[2].y);
        if (tab.PtInRect(point) && CanActivateSheet(sheet)) {
            MDIActivate(sheet);
            return;
        }
    }
}

LRESULT SECWorkbookWnd::OnTabRefresh(WPARAM, LPARAM)
{
    InvalidateTabStrip();
    return 0;
}

BEGIN_MESSAGE_MAP(SECWorksheetWnd, SECMDIChildWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

SECWorkbookWnd* SECWorksheetWnd::GetWorkbook() const { return dynamic_cast<SECWorkbookWnd*>(GetMDIFrame()); }

int SECWorksheetWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (SECMDIChildWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (SECWorkbookWnd* book = GetWorkbook())
        book->AddSheet(this);
    return 0;
}

void SECWorksheetWnd::OnDestroy()
{
    if (SECWorkbookWnd* book = GetWorkbook())
        book->RemoveSheet(this);
    SECMDIChildWnd::OnDestroy();
}
