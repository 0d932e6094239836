/*
 * Connects documents, views and frames, and gives views their default painting, activation and
 * scrolling. A view joins its document in OnCreate through the creation context and leaves it
 * through RemoveView, at the latest in its destructor; m_pDocument and the document's view list
 * must change together. Documents reach windows through the links object, which is installed with
 * the first view. Commands go from view to document to the built-in file commands. CScrollView
 * keeps one offset in device pixels, which UpdateBars holds in range and OnPrepareDC applies to
 * drawing.
 */
#include "platform/mfc/View.h"

#include "platform/mfc/DC.h"
#include "platform/mfc/FileDialog.h"
#include "platform/mfc/DocTemplate.h"
#include "platform/mfc/WinApp.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNAMIC(CScrollView, CView)

namespace {

// The window layer's answers to a document (see CDocumentLinks).
class WindowLinks final : public CDocumentLinks {
public:
    CFrameWnd* FrameOf(CView* view) override { return view != nullptr ? view->GetParentFrame() : nullptr; }

    void CloseFrame(CDocument* doc, CFrameWnd* frame) override
    {
        // The document is told while the frame and its views still exist; after DestroyWindow it
        // would be too late to look at them.
        doc->PreCloseFrame(frame);
        frame->DestroyWindow();
    }

    void UpdateFrameCounts(CDocument* doc) override
    {
        // Frames are numbered in the order of the document's views, counting each visible frame once.
        std::vector<CFrameWnd*> frames;
        for (POSITION pos = doc->GetFirstViewPosition(); pos != nullptr;) {
            CView* view = doc->GetNextView(pos);
            // Views without a window or hidden ones do not count, so a hidden frame gets no number
            // here.
            CFrameWnd* frame = view->m_hWnd != nullptr && view->IsWindowVisible() ? view->GetParentFrame() : nullptr;
            if (frame != nullptr && std::find(frames.begin(), frames.end(), frame) == frames.end())
                frames.push_back(frame);
        }
        const bool several = frames.size() > 1;
        int number = 0;
        for (CFrameWnd* frame : frames) {
            // Views in frames A, A and B number A as 1 and B as 2. With a single frame the number
            // is 0, which also resets a frame left over from a larger set. The title is refreshed
            // after the number is stored, since it may show it.
            frame->m_nWindow = several ? ++number : 0;
            frame->OnUpdateFrameTitle(TRUE);
        }
    }

    // Clears only the view's side of the link, so the view's destructor will not call back into
    // the document.
    void ForgetDocument(CView* view) override { view->m_pDocument = nullptr; }

    void RemoveFromTemplate(CDocTemplate* pTemplate, CDocument* doc) override { pTemplate->RemoveDocument(doc); }

    void AddToRecentFileList(LPCTSTR lpszPathName) override
    {
        if (CWinApp* app = AfxGetApp())
            app->AddToRecentFileList(lpszPathName);
    }

    CString PromptSavePath(CDocument* doc) override
    {
        CWinApp* app = AfxGetApp();
        if (app == nullptr)
            return CString();
        // A saved document suggests its own path, so the dialog opens in its folder; a new one its
        // title with the template's extension ("Plan1.qvx").
        CString name = doc->GetPathName();
        if (name.IsEmpty())
            name = doc->GetTitle();
        CString extension;
        CDocTemplate* docTemplate = doc->GetDocTemplate();
        // The extension is added only when the name holds no dot, so a title such as "notes.txt"
        // stays as it is.
        if (docTemplate != nullptr && docTemplate->GetDocString(extension, CDocTemplate::filterExt) && !extension.IsEmpty() &&
            name.Find('.') < 0)
            name += extension;
        // The dialog works on name itself, which is why the same variable is returned after it was
        // accepted. Empty stands for a cancelled prompt.
        if (!app->DoPromptFileName(name, 0, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT, FALSE, docTemplate))
            return CString();
        return name;
    }
};

// The document's own commands, for documents that take no commands themselves.
BOOL DocumentCommand(CDocument* doc, UINT nID, int nCode, void* pExtra)
{
    if (doc == nullptr || (nID != ID_FILE_CLOSE && nID != ID_FILE_SAVE && nID != ID_FILE_SAVE_AS))
        return FALSE;
    // A command being updated brings a CCmdUI in pExtra; the cast holds only for this code, so it
    // must stay behind the test.
    if (nCode == CN_UPDATE_COMMAND_UI) {
        static_cast<CCmdUI*>(pExtra)->Enable(TRUE);
        return TRUE;
    }
    if (nCode != CN_COMMAND)
        return FALSE;
    if (nID == ID_FILE_CLOSE) {
        // When SaveModified returns FALSE the document stays open, but the command still counts as
        // handled. Closing may end the document's life, so doc is not used after it.
        if (doc->SaveModified())
            doc->OnCloseDocument();
    } else if (nID == ID_FILE_SAVE) {
        doc->DoFileSave();
    } else {
        doc->DoSave(nullptr);
    }
    return TRUE;
}

}  // namespace

CDocumentLinks& AfxDocumentLinks()
{
    // Built on first use and shared by every document, which works because the object has no data
    // of its own.
    static WindowLinks links;
    return links;
}

// CDocument's operations on views live here: only code that has views links them.

void CDocument::AddView(CView* pView)
{
    // Adding a view twice to the same document does nothing, so the list holds no duplicates from
    // here. A view that belongs to another document is removed there first, as it has room for one
    // document pointer.
    if (pView == nullptr || pView->m_pDocument == this)
        return;
    if (pView->m_pDocument != nullptr)
        pView->m_pDocument->RemoveView(pView);
    // Links already set are kept. They are in place before OnChangedViewList runs, so a reaction
    // to the new view can reach the window layer.
    if (m_pLinks == nullptr)
        SetLinks(&AfxDocumentLinks());
    m_viewList.AddTail(pView);
    pView->m_pDocument = this;
    OnChangedViewList();
}

void CDocument::RemoveView(CView* pView)
{
    // Also makes a second removal harmless, as when a view is destroyed after it was already
    // unlinked.
    if (pView == nullptr || pView->m_pDocument != this)
        return;
    if (POSITION pos = m_viewList.Find(pView))
        m_viewList.RemoveAt(pos);
    // The pointer is cleared before the notification, so whoever reacts finds list and view in
    // agreement. The notification comes last because the document may react to losing its final
    // view.
    pView->m_pDocument = nullptr;
    OnChangedViewList();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint)
{
    for (POSITION pos = GetFirstViewPosition(); pos != nullptr;) {
        // GetNextView moves pos on before OnUpdate runs. The sender is skipped because it already
        // shows its own change; a null sender updates every view.
        CView* view = GetNextView(pos);
        if (view != pSender)
            view->OnUpdate(pSender, lHint, pHint);
    }
}

// Both print commands share OnFilePrint, which looks at the current message to tell direct
// printing from printing with the dialog.
BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
    ON_COMMAND(ID_FILE_PRINT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_DIRECT, OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, OnFilePrintPreview)
END_MESSAGE_MAP()

CView::~CView()
{
    if (m_pDocument != nullptr)
        m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs)
{
    // A class chosen by a derived view is respected. The default one repaints on resizing and
    // reports double clicks; adding 1 to the colour index is the Windows convention for a system
    // colour as a brush.
    if (cs.lpszClass == nullptr)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1)));
    return TRUE;
}

// The window's last message deletes the object, so a view must be made with new and must not be
// touched once its window is gone.
void CView::PostNcDestroy() { delete this; }

int CView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The creation parameter is taken to be a CCreateContext or null; code that creates a view
    // with any other pointer there would break this cast. Without a document the view starts
    // unattached.
    auto* context = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    if (context != nullptr && context->m_pCurrentDoc != nullptr)
        context->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    // The frame must stop pointing at this view before the window goes, or it would keep an active
    // view that is about to be deleted.
    CFrameWnd* frame = GetParentFrame();
    if (frame != nullptr && frame->GetActiveView() == this)
        frame->SetActiveView(nullptr);
    CWnd::OnDestroy();
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    // Mapping mode and scroll offset are set before drawing, so OnDraw can work in logical
    // coordinates on screen and paper alike.
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    int result = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    if (result == MA_NOACTIVATE || result == MA_NOACTIVATEANDEAT)
        return result;
    if (CFrameWnd* frame = GetParentFrame()) {
        HWND focus = ::GetFocus();
        // The view may be active while the focus sits elsewhere, for instance in a toolbar; then
        // it is activated again directly to fetch the focus. Focus in one of its child controls is
        // left alone by the IsChild test, and that case goes through SetActiveView.
        if (frame->GetActiveView() == this && m_hWnd != focus && !::IsChild(m_hWnd, focus))
            OnActivateView(TRUE, this, this);
        else
            frame->SetActiveView(this);
    }
    return result;
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM)
{
    OnInitialUpdate();
    return 0;
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnActivateView(BOOL bActivate, CView*, CView*)
{
    if (!bActivate || m_hWnd == nullptr)
        return;
    // The focus follows the active view while its top-level window is the active one.
    HWND top = ::GetAncestor(m_hWnd, GA_ROOT);
    // Without this test, activating a view in a background window would pull the focus away from
    // the window in use.
    if (::GetActiveWindow() == top)
        SetFocus();
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The view, then its document, then the document's own Close, Save and Save As.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (m_pDocument != nullptr && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // A non-null pHandlerInfo means the caller only asks who would handle the command, so nothing
    // may be carried out then.
    return pHandlerInfo == nullptr && DocumentCommand(m_pDocument, nID, nCode, pExtra);
}

void CView::OnPrepareDC(CDC*, CPrintInfo* pInfo)
{
    // Without a known page count one page is printed.
    if (pInfo != nullptr)
        pInfo->m_bContinuePrinting = pInfo->GetMaxPage() != 0xFFFF || pInfo->m_nCurPage == 1;
}

// CScrollView

BEGIN_MESSAGE_MAP(CScrollView, CView)
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine)
{
    m_nMapMode = nMapMode;
    m_totalLog = sizeTotal;
    // Logical sizes become device pixels through the mapping mode on a screen DC.
    CClientDC dc(nullptr);
    dc.SetMapMode(nMapMode);
    CSize total = sizeTotal;
    dc.LPtoDP(&total);
    // In the metric and English modes y grows upwards, so heights convert to negative pixels. At
    // 96 dots per inch, 200 units of MM_LOENGLISH become -192, stored as 192.
    m_totalDev = CSize(std::abs(total.cx), std::abs(total.cy));
    CSize page = sizePage;
    CSize line = sizeLine;
    dc.LPtoDP(&page);
    dc.LPtoDP(&line);
    m_pageDev = CSize(std::abs(page.cx), std::abs(page.cy));
    m_lineDev = CSize(std::abs(line.cx), std::abs(line.cy));
    if (m_hWnd != nullptr)
        UpdateBars();
}

void CScrollView::UpdateBars()
{
    CRect client;
    GetClientRect(&client);
    CSize page(m_pageDev.cx > 0 ? m_pageDev.cx : client.Width(), m_pageDev.cy > 0 ? m_pageDev.cy : client.Height());
    // The largest offset is what does not fit: a total of 1000 in a client width of 300 gives 700,
    // so an offset of 800 is pulled back to 700. The bar agrees when the page is the client width,
    // as 999 - 300 + 1 is also 700. The lower bound of 0 keeps the clamp valid when everything
    // fits.
    const int maxX = std::max(0, m_totalDev.cx - client.Width());
    const int maxY = std::max(0, m_totalDev.cy - client.Height());
    m_ptScroll.x = std::clamp(m_ptScroll.x, 0, maxX);
    m_ptScroll.y = std::clamp(m_ptScroll.y, 0, maxY);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, m_totalDev.cx - 1, static_cast<UINT>(page.cx), m_ptScroll.x, 0};
    SetScrollInfo(SB_HORZ, &info, TRUE);
    info = SCROLLINFO{sizeof(SCROLLINFO), SIF_ALL, 0, m_totalDev.cy - 1, static_cast<UINT>(page.cy), m_ptScroll.y, 0};
    SetScrollInfo(SB_VERT, &info, TRUE);
}

void CScrollView::ScrollToPosition(POINT pt)
{
    CClientDC dc(nullptr);
    dc.SetMapMode(m_nMapMode);
    CPoint device = pt;
    dc.LPtoDP(&device);
    // Takes a logical point but stores pixels. Without a window the value is kept unclamped until
    // UpdateBars runs.
    m_ptScroll = CPoint(std::abs(device.x), std::abs(device.y));
    if (m_hWnd == nullptr)
        return;
    UpdateBars();
    Invalidate(TRUE);
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    pDC->SetMapMode(m_nMapMode);
    // An offset of 120 puts the origin at -120, so content pixel 120 lands on the client edge.
    // Printed pages ignore the scroll position. The base call then decides whether printing goes
    // on.
    if (!pDC->IsPrinting())
        pDC->SetViewportOrg(-m_ptScroll.x, -m_ptScroll.y);
    CView::OnPrepareDC(pDC, pInfo);
}

void CScrollView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    // A larger client area lowers the greatest offset, so the position may have to move back.
    UpdateBars();
}

// Returns the wanted offset without limits; callers store it and let UpdateBars clamp it. A line
// or page size of zero falls back to the client area, so a width of 300 gives steps of 30 and 300.
// SB_BOTTOM may thus return the full size, and codes without a movement keep the position.
int CScrollView::ScrollStep(int bar, UINT code, UINT pos) const
{
    const bool horz = bar == SB_HORZ;
    CRect client;
    GetClientRect(&client);
    const int line = horz ? (m_lineDev.cx > 0 ? m_lineDev.cx : client.Width() / 10) : (m_lineDev.cy > 0 ? m_lineDev.cy : client.Height() / 10);
    const int page = horz ? (m_pageDev.cx > 0 ? m_pageDev.cx : client.Width()) : (m_pageDev.cy > 0 ? m_pageDev.cy : client.Height());
    const int current = horz ? m_ptScroll.x : m_ptScroll.y;
    switch (code) {
    case SB_LINEUP: return current - line;
    case SB_LINEDOWN: return current + line;
    case SB_PAGEUP: return current - page;
    case SB_PAGEDOWN: return current + page;
    case SB_TOP: return 0;
    case SB_BOTTOM: return horz ? m_totalDev.cx : m_totalDev.cy;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return static_cast<int>(pos);
    default: return current;
    }
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    const int old = m_ptScroll.x;
    m_ptScroll.x = ScrollStep(SB_HORZ, nSBCode, nPos);
    UpdateBars();
    // Compared after clamping, so a step at either end moves nothing. Going from 100 to 130 shifts
    // the picture by -30, to the left, and only the uncovered strip needs painting.
    if (m_ptScroll.x != old)
        ScrollWindow(old - m_ptScroll.x, 0);
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*)
{
    // Works as OnHScroll does, on the other axis: a growing offset moves the picture up.
    const int old = m_ptScroll.y;
    m_ptScroll.y = ScrollStep(SB_VERT, nSBCode, nPos);
    UpdateBars();
    if (m_ptScroll.y != old)
        ScrollWindow(0, old - m_ptScroll.y);
}
