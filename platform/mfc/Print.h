#pragma once
// What the print loop and print preview share with a view: CPrintInfo. The printer itself is a
// PDF file (CPrinterSettings): printing writes the pages there and, when a print spooler (lp)
// exists and no file was asked for, hands the file to it.

#include "platform/core/Afx.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/user/PrintDialog.h" // the print dialog flags a view may set while it prepares printing

struct CPrinterSettings {
    CString strOutputPath;  // empty: a temporary file handed to the spooler
    int nPaperWidth = 8500;    // thousandths of an inch
    int nPaperHeight = 11000;
    int nDpi = 300;
    CString strSpooler = "/usr/bin/lp";
};

class CPrintInfo {
public:
    CPrintInfo() = default;
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    void SetMinPage(UINT nMinPage) { m_nMinPage = nMinPage; }
    void SetMaxPage(UINT nMaxPage) { m_nMaxPage = nMaxPage; }
    UINT GetMinPage() const { return m_nMinPage; }
    UINT GetMaxPage() const { return m_nMaxPage; }
    UINT GetFromPage() const { return m_nFromPage; }
    UINT GetToPage() const { return m_nToPage; }
    void SetFromPage(UINT nPage) { m_nFromPage = nPage; }
    void SetToPage(UINT nPage) { m_nToPage = nPage; }
    UINT GetOffsetPage() const { return 0; }

    BOOL m_bDirect = FALSE;      // no print dialog
    BOOL m_bPreview = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 1;
    LPVOID m_lpUserData = nullptr;
    CRect m_rectDraw;
    CString m_strPageDesc = "Page %u\nPages %u-%u\n";
    DWORD m_dwPrintDialogFlags = 0;  // PD_NOSELECTION, PD_NOPAGENUMS
    CPrinterSettings m_printer;      // the printer this job uses
    HDC m_hPrinterDC = nullptr;      // made by DoPreparePrinting; owned by the print loop

private:
    UINT m_nMinPage = 1;
    UINT m_nMaxPage = 0xFFFF;  // unknown: the view's OnPrepareDC or OnPrint ends the job
    UINT m_nFromPage = 1;
    UINT m_nToPage = 0xFFFF;
};
