#pragma once
// What the print loop and print preview share with a view: CPrintInfo. The printer itself is a
// PDF file: the application's device mode gives the paper and resolution, its device names the
// file. Printing writes the pages there or, when no file is named, to a temporary file that a
// print spooler (lp) takes when it exists.

#include "platform/core/Afx.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/mfc/PrintDialog.h"

class CPrintInfo {
public:
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    void SetMinPage(UINT nMinPage) { m_pPD->m_pd.nMinPage = static_cast<WORD>(nMinPage); }
    void SetMaxPage(UINT nMaxPage) { m_pPD->m_pd.nMaxPage = static_cast<WORD>(nMaxPage); }
    UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
    UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
    UINT GetFromPage() const { return m_pPD->m_pd.nFromPage; }
    UINT GetToPage() const { return m_pPD->m_pd.nToPage; }
    void SetFromPage(UINT nPage) { m_pPD->m_pd.nFromPage = static_cast<WORD>(nPage); }
    void SetToPage(UINT nPage) { m_pPD->m_pd.nToPage = static_cast<WORD>(nPage); }
    UINT GetOffsetPage() const { return 0; }
    // The paper as the device mode orients it, in thousandths of an inch, and its resolution.
    CSize GetPaperSize() const;
    int GetPrinterDpi() const;

    // The job's dialog: page range, flags and the printer's device mode and names (the
    // application's blocks). Its DC, made by DoPreparePrinting, is the printer DC.
    CPrintDialog* m_pPD;
    BOOL m_bDirect = FALSE;      // no print dialog
    BOOL m_bPreview = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 1;
    LPVOID m_lpUserData = nullptr;
    CRect m_rectDraw;
    CString m_strPageDesc = "Page %u\nPages %u-%u\n";
    CString m_strOutputPath;     // the PDF file the pages go to
    BOOL m_bSpool = FALSE;       // the file is temporary: the spooler takes it, then it is removed
};
