// Printing a view: the printer DC (a PDF file), the page loop and the hand-over to the spooler.

#include "platform/core/MessageBox.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Surface.h"
#include "platform/mfc/FileDialog.h"
#include "platform/mfc/PrintPreview.h"
#include "platform/mfc/View.h"
#include "platform/mfc/WinApp.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// As many copies as the print dialog lets the user ask for.
constexpr int kMostCopies = 9999;

struct PrintCopies {
    int count = 1;
    bool collate = false;
};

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

// One page of the job on the printer DC; false when the page failed.
bool PrintPage(CView* view, CDC& dc, CPrintInfo& info)
{
    view->OnPrepareDC(&dc, &info);
    if (!info.m_bContinuePrinting)
        return true;
    if (dc.StartPage() < 0)
        return false;
    info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    dc.DPtoLP(&info.m_rectDraw);
    view->OnPrint(&dc, &info);
    return dc.EndPage() >= 0;
}

// The copies the printer is asked for: its device mode holds them (the print dialog writes them
// there, and printing without the dialog keeps them), else the dialog's record.
PrintCopies CopiesOf(const CPrintInfo& info)
{
    const CPrintDialog& dialog = *info.m_pPD;
    PrintCopies copies{static_cast<int>(dialog.m_pd.nCopies), dialog.PrintCollate() != FALSE};
    if (const LPDEVMODE mode = dialog.GetDevMode()) {
        copies.count = mode->dmCopies;
        copies.collate = mode->dmCollate != 0;
    }
    copies.count = std::clamp(copies.count, 1, kMostCopies);
    return copies;
}

// Runs the pages of one job on the printer DC; false when a page failed. The PDF file is the
// printer, so it holds every copy: whole sets in turn when collated, else each page repeated.
bool PrintPages(CView* view, CDC& dc, CPrintInfo& info)
{
    const PrintCopies copies = CopiesOf(info);
    const int sets = copies.collate ? copies.count : 1;
    const int repeats = copies.collate ? 1 : copies.count;
    const UINT last = info.GetToPage();
    for (int set = 0; set < sets; ++set) {
        info.m_bContinuePrinting = TRUE;
        for (info.m_nCurPage = info.GetFromPage(); info.m_nCurPage <= last; ++info.m_nCurPage) {
            for (int repeat = 0; repeat < repeats && info.m_bContinuePrinting; ++repeat) {
                if (!PrintPage(view, dc, info))
                    return false;
            }
            if (!info.m_bContinuePrinting || info.m_nCurPage == 0xFFFF)
                break;
        }
    }
    return true;
}

bool SpoolerAvailable()
{
    const CString spooler = AfxGetApp() != nullptr ? AfxGetApp()->m_strSpooler : CString("/usr/bin/lp");
    return ::access(spooler, X_OK) == 0;
}

// Without a print spooler the pages become a PDF file, which the user names as for any saved file;
// empty when the user cancels. A saved plan suggests its own name and folder.
CString AskPdfPath(CView* view)
{
    CDocument* doc = view->GetDocument();
    CString name = doc == nullptr ? CString() : !doc->GetPathName().IsEmpty() ? doc->GetPathName() : doc->GetTitle();
    const int dot = name.ReverseFind('.');
    if (dot > 0 && dot > name.ReverseFind('/'))
        name = name.Left(dot);
    if (name.IsEmpty())
        name = "Print";
    name += ".pdf";
    CFileDialog dialog(FALSE, "pdf", name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST,
                       "PDF files (*.pdf)|*.pdf|All files (*.*)|*.*||", view);
    if (dialog.DoModal() != IDOK)
        return CString();
    return dialog.GetPathName();
}

enum class JobFile { Open, Cancelled, Failed };

// The job's file and printer DC at the device mode's paper and resolution. A printer without a
// file prints to a new temporary one for the spooler, which stays this job's (the application's
// names keep no file), or, with no spooler, to the file the user names.
JobFile OpenPrinterFile(CView* view, CPrintInfo& info)
{
    PRINTDLG& pd = info.m_pPD->m_pd;
    const CString named = info.m_pPD->GetPortName();
    info.m_bSpool = named.IsEmpty() && SpoolerAvailable();
    if (!named.IsEmpty())
        info.m_strOutputPath = named;
    else if (info.m_bSpool)
        info.m_strOutputPath = TemporaryPdfPath();
    else if ((info.m_strOutputPath = AskPdfPath(view)).IsEmpty())
        return JobFile::Cancelled;
    if (info.m_strOutputPath.IsEmpty())
        return JobFile::Failed;
    if (pd.hDC != nullptr)
        ::DeleteDC(pd.hDC);
    const CSize paper = info.GetPaperSize();
    pd.hDC = ::GdiCreatePdfPrinterDC(info.m_strOutputPath, paper.cx, paper.cy, info.GetPrinterDpi());
    return pd.hDC != nullptr ? JobFile::Open : JobFile::Failed;
}

// A job that ends before its pages: no DC, and no temporary file left behind.
void DiscardJob(CPrintInfo& info)
{
    if (info.m_pPD->m_pd.hDC != nullptr)
        ::DeleteDC(info.m_pPD->m_pd.hDC);
    info.m_pPD->m_pd.hDC = nullptr;
    if (info.m_bSpool && !info.m_strOutputPath.IsEmpty())
        ::unlink(info.m_strOutputPath);
}

}  // namespace

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    if (pInfo == nullptr)
        return FALSE;
    CPrintDialog& dialog = *pInfo->m_pPD;
    if (pInfo->GetMinPage() > pInfo->GetMaxPage())
        pInfo->SetMaxPage(pInfo->GetMinPage());
    CWinApp* app = AfxGetApp();
    if (app != nullptr) {
        pInfo->m_nNumPreviewPages = app->m_nNumPreviewPages;
        if (pInfo->m_bPreview || pInfo->m_bDirect) {
            if (!app->GetPrinterDeviceDefaults(&dialog.m_pd))
                return FALSE;
        } else {
            pInfo->SetFromPage(pInfo->GetMinPage());
            pInfo->SetToPage(pInfo->GetMaxPage());
            if (app->DoPrintDialog(&dialog) != IDOK)
                return FALSE;
        }
    }
    if (!dialog.PrintRange()) {
        pInfo->SetFromPage(pInfo->GetMinPage());
        pInfo->SetToPage(pInfo->GetMaxPage());
    }
    if (pInfo->m_bPreview)
        return TRUE;
    const JobFile file = OpenPrinterFile(this, *pInfo);
    if (file == JobFile::Open)
        return TRUE;
    DiscardJob(*pInfo);
    if (file == JobFile::Failed)
        AfxMessageBox("The printer settings are not valid.", MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

BOOL CView::PrintDocument(BOOL bDirect)
{
    CPrintInfo info;
    info.m_bDirect = bDirect;
    if (!OnPreparePrinting(&info) || info.m_pPD->m_pd.hDC == nullptr) {
        DiscardJob(info);
        return FALSE;
    }
    CDC dc;
    dc.Attach(info.m_pPD->m_pd.hDC);
    info.m_pPD->m_pd.hDC = nullptr;  // the loop ends the file before the spooler reads it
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
    const CString& path = info.m_strOutputPath;
    if (!ok) {
        DiscardJob(info);
        AfxMessageBox("The document could not be printed.", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (!info.m_bSpool)
        return TRUE;
    const CString spooler = AfxGetApp() != nullptr ? AfxGetApp()->m_strSpooler : CString("/usr/bin/lp");
    const bool sent = SendToSpooler(spooler, title, path);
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
