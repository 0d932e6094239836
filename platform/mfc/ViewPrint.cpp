// Printing a view: the printer DC (a PDF file), the page loop and the hand-over to the spooler.

#include "platform/core/MessageBox.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Surface.h"
#include "platform/mfc/PrintPreview.h"
#include "platform/mfc/View.h"
#include "platform/mfc/WinApp.h"

#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// A new empty file for the pages when no output file was asked for; empty on failure.
CString TemporaryPdfPath()
{
    std::error_code error;
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error)
        folder = "/tmp";
    std::string pattern = (folder / "qvx-print-XXXXXX.pdf").string();
    const int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0)
        return CString();
    ::close(fd);
    return CString(pattern.c_str());
}

// Hands the file to the spooler by argument vector; true when the spooler accepted it.
bool SendToSpooler(const CString& spooler, const CString& title, const CString& path)
{
    std::string program = spooler.str();
    std::string titleArg = title.str();
    std::string file = path.str();
    std::string titleSwitch = "-t";
    char* argv[] = {program.data(), titleSwitch.data(), titleArg.data(), file.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return false;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs the pages of one job on the printer DC; false when a page failed.
bool PrintPages(CView* view, CDC& dc, CPrintInfo& info)
{
    const UINT last = info.GetToPage();
    for (info.m_nCurPage = info.GetFromPage(); info.m_nCurPage <= last; ++info.m_nCurPage) {
        view->OnPrepareDC(&dc, &info);
        if (!info.m_bContinuePrinting)
            break;
        if (dc.StartPage() < 0)
            return false;
        info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
        dc.DPtoLP(&info.m_rectDraw);
        view->OnPrint(&dc, &info);
        if (dc.EndPage() < 0)
            return false;
        if (info.m_nCurPage == 0xFFFF)
            break;
    }
    return true;
}

}  // namespace

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    if (pInfo == nullptr)
        return FALSE;
    if (CWinApp* app = AfxGetApp()) {
        pInfo->m_printer = app->m_printer;
        pInfo->m_nNumPreviewPages = app->m_nNumPreviewPages;
        if (!pInfo->m_bPreview && !pInfo->m_bDirect && app->DoPrintDialog(pInfo) != IDOK)
            return FALSE;
    }
    if (pInfo->m_bPreview || pInfo->m_bDirect) {
        pInfo->SetFromPage(pInfo->GetMinPage());
        pInfo->SetToPage(pInfo->GetMaxPage());
    }
    if (pInfo->m_hPrinterDC == nullptr && !pInfo->m_bPreview) {
        // The pages go to a named file or to a temporary one that the spooler takes.
        CString path = pInfo->m_printer.strOutputPath;
        if (path.IsEmpty())
            path = TemporaryPdfPath();
        if (path.IsEmpty())
            return FALSE;
        pInfo->m_printer.strOutputPath = path;
        pInfo->m_hPrinterDC = ::GdiCreatePdfPrinterDC(path, pInfo->m_printer.nPaperWidth, pInfo->m_printer.nPaperHeight,
                                                      pInfo->m_printer.nDpi);
        if (pInfo->m_hPrinterDC == nullptr) {
            AfxMessageBox("The printer settings are not valid.", MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
    }
    return TRUE;
}

BOOL CView::PrintDocument(BOOL bDirect)
{
    CPrintInfo info;
    info.m_bDirect = bDirect;
    const bool temporary = AfxGetApp() == nullptr || AfxGetApp()->m_printer.strOutputPath.IsEmpty();
    if (!OnPreparePrinting(&info)) {
        if (info.m_hPrinterDC != nullptr)
            ::DeleteDC(info.m_hPrinterDC);
        if (temporary && !info.m_printer.strOutputPath.IsEmpty())
            ::unlink(info.m_printer.strOutputPath);
        return FALSE;
    }
    CDC dc;
    dc.Attach(info.m_hPrinterDC);
    dc.m_bPrinting = TRUE;
    OnBeginPrinting(&dc, &info);
    CString title = m_pDocument != nullptr ? m_pDocument->GetTitle() : CString();
    DOCINFO docInfo{sizeof(DOCINFO), title, nullptr, nullptr, 0};
    bool ok = info.m_bContinuePrinting && dc.StartDoc(&docInfo) > 0;
    if (ok && PrintPages(this, dc, info))
        ok = dc.EndDoc() > 0;
    else if (ok) {
        dc.AbortDoc();
        ok = false;
    }
    OnEndPrinting(&dc, &info);
    ::DeleteDC(dc.Detach());
    const CString& path = info.m_printer.strOutputPath;
    if (!ok) {
        if (temporary)
            ::unlink(path);
        AfxMessageBox("The document could not be printed.", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (!temporary)
        return TRUE;
    if (::access(info.m_printer.strSpooler, X_OK) != 0) {
        CString text;
        text.Format("No print spooler was found. The printed pages are in %s.", static_cast<LPCTSTR>(path));
        AfxMessageBox(text, MB_OK | MB_ICONINFORMATION);
        return TRUE;
    }
    const bool sent = SendToSpooler(info.m_printer.strSpooler, title, path);
    ::unlink(path);
    if (!sent)
        AfxMessageBox("The print spooler did not accept the document.", MB_OK | MB_ICONEXCLAMATION);
    return sent ? TRUE : FALSE;
}

void CView::OnFilePrint()
{
    const MSG* current = AfxGetCurrentMessage();
    const bool direct = current != nullptr && current->message == WM_COMMAND && LOWORD(current->wParam) == ID_FILE_PRINT_DIRECT;
    PrintDocument(direct);
}

void CView::OnFilePrintPreview()
{
    CPrintPreviewFrame::Open(this);
}

void CView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT, CView*)
{
    OnEndPrinting(pDC, pInfo);
}
