#pragma once
// The plan view's first form: a white page that hands the document the program's services.

#include "platform/mfc/View.h"

#include <memory>

class CQvxView : public CView {
    DECLARE_DYNCREATE(CQvxView)
public:
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;

    // ---------------------------------------------------------------- printing (QvxViewPrint.cpp)
    // Pages of the document's grid go to the printer at the print scale; the page set-up comes first.
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    // MM_HIENGLISH; on a printer DC also places the current page.
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    // The running print job's mapping and page; null outside printing.
    struct PrintJob;
    std::shared_ptr<PrintJob> mPrintJob;
};
