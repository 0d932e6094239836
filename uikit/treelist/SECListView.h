/*
 * Declares the print state of a list view and the overrides that feed the shared list code from
 * it. GetClientRect, GetListArea and GetMeasureDC answer for the page during printing and fall
 * back to SECListBaseV otherwise.
 */
#pragma once
// The list and the tree as document views: the same code as the controls, on CView, with printing
// and print preview page by page from the top row.

#include <memory>

#include "platform/mfc/Print.h"
#include "platform/mfc/View.h"
#include "uikit/treelist/SECListBase.h"

using SECListBaseV = SECListBase<CView>;

class SECListView : public SECListBaseV {
    DECLARE_DYNCREATE(SECListView)
public:
    SECListView() = default;

    virtual BOOL AdvancePage(CDC* dc);
    virtual void SetPrinterMapping(CDC* dc);
    virtual BOOL GoToPage(UINT page, CDC* dc);
    virtual BOOL CreatePrintFonts(CDC* dc);
    virtual BOOL DeletePrintFonts();

    void OnDraw(CDC* dc) override;
    BOOL OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
    void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;
    void GetClientRect(LPRECT rect) const override;
    CDC* GetMeasureDC(bool* callerDeletes) override;
    void GetListArea(RECT* rect) const override;
    bool IsPrinting() const { return m_bPrinting; }

protected:
    BOOL DispatchListMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    // Borrowed pointers to the screen fonts, held between OnBeginPrinting and OnEndPrinting; the
    // printer copies below are owned.
    CFont* m_pSavedTextFont = nullptr;
    CFont* m_pSavedHeaderFont = nullptr;
    std::unique_ptr<CFont> m_printTextFont;
    std::unique_ptr<CFont> m_printHeaderFont;
    CRect m_rcPrintable;
    bool m_bPrinting = false;
    int m_nSavedTop = 0;
    // Page that m_nTopIndex was last set up for by GoToPage; 0 means none, as pages count from 1.
    UINT m_nPreparedPage = 0;
    CDC* m_pPrinterDC = nullptr;
};
