/*
 * Shows a view's printout one page at a time by having the view draw on an off-screen bitmap,
 * which is then scaled into the window. Open runs the view's preparation first, then makes the
 * window and draws a page. After that, keys and commands lead to ShowPage, which redraws the
 * bitmap and invalidates the window, so painting only copies. The page DC and the print info are
 * handed to the view's callbacks and must last until EndPreview has run.
 */
#include "platform/mfc/PrintPreview.h"

#include "platform/gdi/Surface.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/View.h"
#include "platform/mfc/WinApp.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CPrintPreviewFrame, CFrameWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_KEYDOWN()
    ON_WM_DESTROY()
    ON_COMMAND(AFX_ID_PREVIEW_CLOSE, OnPreviewClose)
    ON_COMMAND(AFX_ID_PREVIEW_NEXT, OnPreviewNext)
    ON_COMMAND(AFX_ID_PREVIEW_PREV, OnPreviewPrev)
END_MESSAGE_MAP()

CPrintPreviewFrame::~CPrintPreviewFrame()
{
    // The view's closing callback receives the page DC, so it must run before the DC goes. If
    // OnDestroy has made the call already, this one does nothing.
    EndPreview();
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back in
    // first.
    if (m_pageDC.m_hDC != nullptr) {
        ::SelectObject(m_pageDC.m_hDC, m_hOldBitmap);
        ::DeleteDC(m_pageDC.Detach());
    }
    if (m_hPage != nullptr)
        ::DeleteObject(m_hPage);
}

CView* CPrintPreviewFrame::LiveView() const
{
    // The view may have gone with its document while the preview was open.
    if (m_hWndView == nullptr || !::IsWindow(m_hWndView))
        return nullptr;
    // Window handles can be reused, so the handle must still map to the same object. m_pView is
    // only compared here, not dereferenced, because it may dangle.
    return CWnd::FromHandlePermanent(m_hWndView) == m_pView ? m_pView : nullptr;
}

CPrintPreviewFrame* CPrintPreviewFrame::Open(CView* pView)
{
    if (pView == nullptr || pView->m_hWnd == nullptr)
        return nullptr;
    auto* frame = new CPrintPreviewFrame;
    if (!frame->Prepare(pView)) {
        delete frame;
        return nullptr;
    }
    CWnd* main = AfxGetMainWnd();
    CRect area(40, 40, 840, 640);
    if (main != nullptr && main->m_hWnd != nullptr)
        main->GetWindowRect(&area);
    // A window that fails after it was made has deleted its object on the way out.
    if (!frame->CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW)), "Print Preview",
                         WS_OVERLAPPEDWINDOW, area.left, area.top, area.Width(), area.Height(),
                         main != nullptr ? main->m_hWnd : nullptr, nullptr))
        return nullptr;
    if (!frame->ShowPage(frame->m_info.GetFromPage()))
        frame->RenderPage(frame->m_info.GetMinPage());
    frame->ShowWindow(SW_SHOW);
    frame->UpdateWindow();
    return frame;
}

bool CPrintPreviewFrame::Prepare(CView* pView)
{
    m_pView = pView;
    m_hWndView = pView->m_hWnd;
    m_info.m_bPreview = TRUE;
    if (!pView->OnPreparePrinting(&m_info))
        return false;
    // The page: a raster at the preview resolution with the paper's size.
    const CSize paper = m_info.GetPaperSize();
    // Paper sizes count in thousandths of an inch: 8500 by 11000 gives 816 by 1056 pixels at 96
    // dpi. The floor of 1 keeps the bitmap from being empty.
    const int width = std::max(1, static_cast<int>(paper.cx) * kPreviewDpi / 1000);
    const int height = std::max(1, static_cast<int>(paper.cy) * kPreviewDpi / 1000);
    CClientDC screen(nullptr);
    m_hPage = ::CreateCompatibleBitmap(screen.m_hDC, width, height);
    if (m_hPage == nullptr || !m_pageDC.CreateCompatibleDC(&screen))
        return false;
    m_hOldBitmap = ::SelectObject(m_pageDC.m_hDC, m_hPage);
    ::GdiSetDCResolution(m_pageDC.m_hDC, kPreviewDpi, kPreviewDpi);
    m_pageDC.m_bPrinting = TRUE;
    pView->OnBeginPrinting(&m_pageDC, &m_info);
    m_bEnded = false;
    return true;
}

bool CPrintPreviewFrame::RenderPage(UINT nPage)
{
    CView* view = LiveView();
    if (view == nullptr || nPage < m_info.GetMinPage() || nPage > m_info.GetMaxPage())
        return false;
    const UINT shown = m_info.m_nCurPage;
    BITMAP bm{};
    ::GetObject(m_hPage, sizeof bm, &bm);
    // Undoes whatever mapping OnPrepareDC and OnPrint set, so the next page starts from the same
    // DC state.
    const int saved = m_pageDC.SaveDC();
    m_info.m_nCurPage = nPage;
    m_info.m_bContinuePrinting = TRUE;
    view->OnPrepareDC(&m_pageDC, &m_info);
    // The view clears the flag in OnPrepareDC to say that the page does not exist. The number goes
    // back to the page still on the bitmap, so Next and Previous count from there.
    if (!m_info.m_bContinuePrinting) {
        m_pageDC.RestoreDC(saved);
        m_info.m_nCurPage = shown;
        return false;
    }
    // The paper is white under whatever the view draws.
    const int beforeFill = m_pageDC.SaveDC();
    // Identity mapping and no clipping make the fill cover the whole bitmap in pixels; the inner
    // restore then brings back the view's own mapping for OnPrint.
    m_pageDC.SetMapMode(MM_TEXT);
    m_pageDC.SetViewportOrg(0, 0);
    m_pageDC.SetWindowOrg(0, 0);
    ::SelectClipRgn(m_pageDC.m_hDC, nullptr);
    m_pageDC.FillSolidRect(0, 0, bm.bmWidth, bm.bmHeight, RGB(255, 255, 255));
    m_pageDC.RestoreDC(beforeFill);
    m_info.m_rectDraw.SetRect(0, 0, bm.bmWidth, bm.bmHeight);
    m_pageDC.DPtoLP(&m_info.m_rectDraw);
    view->OnPrint(&m_pageDC, &m_info);
    m_pageDC.RestoreDC(saved);
    return true;
}

BOOL CPrintPreviewFrame::ShowPage(UINT nPage)
{
    if (!RenderPage(nPage))
        return FALSE;
    CString title;
    title.Format("Print Preview - Page %u", nPage);
    SetWindowText(title);
    Invalidate(TRUE);
    return TRUE;
}

// OnPaint fills the whole client area itself, so erasing first would only add flicker.
BOOL CPrintPreviewFrame::OnEraseBkgnd(CDC*) { return TRUE; }

void CPrintPreviewFrame::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(client, ::GetSysColor(COLOR_APPWORKSPACE));
    BITMAP bm{};
    if (m_hPage == nullptr || !::GetObject(m_hPage, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0)
        return;
    // The page fits the window with a margin, keeping its proportions.
    const int margin = 10;
    const int roomX = std::max(1, client.Width() - 2 * margin);
    const int roomY = std::max(1, client.Height() - 2 * margin);
    int width = roomX;
    // Fits to the width first, then to the height if that is too tall. A client of 820 by 620
    // leaves 800 by 600: a page of 816 by 1056 would be 1035 high, so it becomes 463 by 600. The
    // 64-bit product keeps large sizes from overflowing.
    int height = static_cast<int>(static_cast<long long>(bm.bmHeight) * roomX / bm.bmWidth);
    if (height > roomY) {
        height = roomY;
        width = static_cast<int>(static_cast<long long>(bm.bmWidth) * roomY / bm.bmHeight);
    }
    const int x = (client.Width() - width) / 2;
    const int y = (client.Height() - height) / 2;
    dc.FillSolidRect(x + 3, y + 3, width, height, RGB(0, 0, 0));
    dc.SetStretchBltMode(HALFTONE);
    dc.StretchBlt(x, y, width, height, &m_pageDC, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
}

void CPrintPreviewFrame::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    switch (nChar) {
    case VK_NEXT: OnPreviewNext(); break;
    case VK_PRIOR: OnPreviewPrev(); break;
    case VK_ESCAPE: OnPreviewClose(); break;
    default: CFrameWnd::OnKeyDown(nChar, nRepCnt, nFlags); break;
    }
}

void CPrintPreviewFrame::OnPreviewNext()
{
    if (m_info.m_nCurPage < 0xFFFF)
        ShowPage(m_info.m_nCurPage + 1);
}

void CPrintPreviewFrame::OnPreviewPrev()
{
    if (m_info.m_nCurPage > m_info.GetMinPage())
        ShowPage(m_info.m_nCurPage - 1);
}

void CPrintPreviewFrame::OnPreviewClose() { DestroyWindow(); }

void CPrintPreviewFrame::OnDestroy()
{
    EndPreview();
    CFrameWnd::OnDestroy();
}

void CPrintPreviewFrame::EndPreview()
{
    if (m_bEnded || m_pageDC.m_hDC == nullptr)
        return;
    // Set before the call, so that ending the preview again, from within the callback or from the
    // destructor, does not notify the view twice.
    m_bEnded = true;
    if (CView* view = LiveView())
        view->OnEndPrintPreview(&m_pageDC, &m_info, POINT{0, 0}, view);
}
