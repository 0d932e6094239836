/*
 * Prints the list with the code that draws it on screen, by swapping what that code reads: fonts,
 * client rectangle, list area and measuring DC come from the printer while m_bPrinting is set.
 * OnBeginPrinting saves the top row and fonts and switches over, OnPrint draws a page, and
 * AdvancePage moves the top row on to the next; OnEndPrinting puts the saved state back. Preview
 * counts its pages first and reaches a page by GoToPage, whereas direct printing runs until
 * AdvancePage reports no more rows.
 */
#include "uikit/treelist/SECListView.h"

#include <algorithm>

#include "platform/user/PrintDialog.h"

IMPLEMENT_DYNCREATE(SECListView, SECListBaseV)

namespace {

// A font like `source`, or the 11-point serif fall-back. The printer's logical units are screen
// pixels, so point sizes are taken at the screen's resolution.
std::unique_ptr<CFont> PrintFont(CFont* source)
{
    auto font = std::make_unique<CFont>();
    LOGFONT lf{};
    if (source && source->GetLogFont(&lf) && font->CreateFontIndirect(&lf))
        return font;
    font = std::make_unique<CFont>();
    if (font->CreatePointFont(110, "Times New Roman"))
        return font;
    return nullptr;
}

}  // namespace

BOOL SECListView::DispatchListMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // A window paint now would use the printer's fonts and rectangles, so it is dropped;
    // validating stops Windows from asking again.
    if (message == WM_PAINT && m_bPrinting) {
        ValidateRect(nullptr);
        return TRUE;
    }
    return SECListBaseV::DispatchListMessage(message, wParam, lParam, result);
}

void SECListView::OnDraw(CDC* dc)
{
    if (dc && dc->IsPrinting())
        Paint(dc);
}

BOOL SECListView::OnPreparePrinting(CPrintInfo* info)
{
    if (!info)
        return FALSE;
    info->m_pPD->m_pd.Flags |= PD_NOPAGENUMS | PD_NOSELECTION;
    return DoPreparePrinting(info);
}

void SECListView::OnPrepareDC(CDC* dc, CPrintInfo* info)
{
    // The MFC base version would end printing after page one when no page count is set, as in
    // direct printing.
    if (dc && dc->IsPrinting() && info)
        SetPrinterMapping(dc);
    else
        CView::OnPrepareDC(dc, info);
}

void SECListView::SetPrinterMapping(CDC* dc)
{
    CClientDC screen(this);
    dc->SetMapMode(MM_ANISOTROPIC);
    // One logical unit is a screen pixel: with a 96 dpi screen and a 600 dpi printer, a 24-unit
    // row takes 150 dots and a page 4800 dots wide measures 768 units.
    dc->SetWindowExt(screen.GetDeviceCaps(LOGPIXELSX), screen.GetDeviceCaps(LOGPIXELSY));
    dc->SetViewportExt(dc->GetDeviceCaps(LOGPIXELSX), dc->GetDeviceCaps(LOGPIXELSY));
    m_rcPrintable.SetRect(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
    dc->DPtoLP(&m_rcPrintable);
}

BOOL SECListView::CreatePrintFonts(CDC* /*dc*/)
{
    m_printTextFont = PrintFont(m_pTextFont);
    m_printHeaderFont = PrintFont(m_pHeaderFont);
    return m_printTextFont && m_printHeaderFont;
}

BOOL SECListView::DeletePrintFonts()
{
    const bool both = m_printTextFont && m_printHeaderFont;
    m_printTextFont.reset();
    m_printHeaderFont.reset();
    return both;
}

void SECListView::GetClientRect(LPRECT rect) const
{
    if (m_bPrinting)
        *rect = m_rcPrintable;
    else
        SECListBaseV::GetClientRect(rect);
}

void SECListView::GetListArea(RECT* rect) const
{
    if (!m_bPrinting) {
        SECListBaseV::GetListArea(rect);
        return;
    }
    *rect = m_rcPrintable;
    if ((m_dwListStyle & treelist::kViewMask) == treelist::kReportView && IsHeaderVisible())
        rect->top += m_nHeaderHeight;
}

CDC* SECListView::GetMeasureDC(bool* callerDeletes)
{
    if (m_bPrinting && m_pPrinterDC) {
        *callerDeletes = false;
        return m_pPrinterDC;
    }
    return SECListBaseV::GetMeasureDC(callerDeletes);
}

BOOL SECListView::AdvancePage(CDC* dc)
{
    std::unique_ptr<SECListPaintContext> context(CreatePaintContext(dc));
    const int bottom = GetBottomIndex(context.get());
    context.reset();
    if (bottom + 1 >= GetItemCount())
        return FALSE;
    // If bottom lies above the top row because no whole row fits, the top still moves by one, so
    // the page loops come to an end.
    m_nTopIndex = std::max(bottom + 1, m_nTopIndex + 1);
    return TRUE;
}

BOOL SECListView::GoToPage(UINT page, CDC* dc)
{
    if (page == m_nPreparedPage)
        return TRUE;
    // The preview may jump back, so the count restarts at row 0: page 3 takes two advances.
    m_nTopIndex = 0;
    BOOL answer = TRUE;
    for (UINT p = 1; p < page && answer; ++p)
        answer = AdvancePage(dc);
    m_nPreparedPage = page;
    return answer;
}

void SECListView::OnBeginPrinting(CDC* dc, CPrintInfo* info)
{
    m_nSavedTop = m_nTopIndex;
    m_pSavedTextFont = m_pTextFont;
    m_pSavedHeaderFont = m_pHeaderFont;
    m_nTopIndex = 0;
    m_nPreparedPage = 0;
    // On failure m_bPrinting stays false, but the top row and fonts are saved by then, so
    // OnEndPrinting can restore them.
    if (!CreatePrintFonts(dc)) {
        if (info)
            info->m_bContinuePrinting = FALSE;
        return;
    }
    m_pTextFont = m_printTextFont.get();
    m_pHeaderFont = m_printHeaderFont.get();
    m_pPrinterDC = dc;
    SetPrinterMapping(dc);
    m_bPrinting = true;
    ResetRowHeights();
    if (info && info->m_bPreview) {
        UINT pages = 1;
        while (AdvancePage(dc))
            ++pages;
        info->SetMaxPage(pages);
        m_nTopIndex = 0;
    }
}

void SECListView::OnPrint(CDC* dc, CPrintInfo* info)
{
    if (!info)
        return;
    if (info->m_bPreview) {
        GoToPage(info->m_nCurPage, dc);
        CView::OnPrint(dc, info);
        return;
    }
    CView::OnPrint(dc, info);
    info->m_bContinuePrinting = AdvancePage(dc);
}

void SECListView::OnEndPrinting(CDC* /*dc*/, CPrintInfo* /*info*/)
{
    m_rcPrintable.SetRectEmpty();
    m_pTextFont = m_pSavedTextFont;
    m_pHeaderFont = m_pSavedHeaderFont;
    // Freed only now that the list points to its own fonts again.
    DeletePrintFonts();
    m_nTopIndex = m_nSavedTop;
    m_bPrinting = false;
    m_pPrinterDC = nullptr;
    RecalcLayout();
    if (m_hWnd)
        Invalidate();
}
