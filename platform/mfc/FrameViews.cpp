// The frame's side of documents and views: its active view, the view it creates from a context,
// the initial update, the close rules and the title.

#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/MdiFrame.h"
#include "platform/mfc/View.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Mdi.h"

namespace {

constexpr DWORD kDefaultViewStyle = WS_CHILD | WS_VISIBLE | WS_BORDER;

}  // namespace

CCreateContext* CFrameWnd::ContextOf(LPCREATESTRUCT lpcs)
{
    if (lpcs == nullptr || lpcs->lpCreateParams == nullptr)
        return nullptr;
    // An MDI child's lpCreateParams points at an MDICREATESTRUCT, and the context travels one
    // level deeper, in its lParam.
    if (lpcs->dwExStyle & WS_EX_MDICHILD)
        return reinterpret_cast<CCreateContext*>(static_cast<MDICREATESTRUCT*>(lpcs->lpCreateParams)->lParam);
    return static_cast<CCreateContext*>(lpcs->lpCreateParams);
}

CView* CFrameWnd::GetActiveView() const { return dynamic_cast<CView*>(m_pActivePane); }

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* old = GetActiveView();
    // Nothing to do for the same view. A null request still goes on when the active pane is not a
    // view, since GetActiveView reports null there too and the pane has yet to be cleared.
    if (pViewNew == old && (pViewNew != nullptr || m_pActivePane == nullptr))
        return;
    // Nothing is active while the old view hears of its deactivation.
    m_pActivePane = nullptr;
    if (bNotify && old != nullptr)
        old->OnActivateView(FALSE, pViewNew, old);
    // Set before the new view is notified, so that GetActiveView already returns it during
    // OnActivateView.
    m_pActivePane = pViewNew;
    if (bNotify && pViewNew != nullptr)
        pViewNew->OnActivateView(TRUE, pViewNew, old);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* view = GetActiveView();
    return view != nullptr ? view->GetDocument() : nullptr;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    if (pContext == nullptr || pContext->m_pNewViewClass == nullptr)
        return nullptr;
    auto* view = dynamic_cast<CWnd*>(pContext->m_pNewViewClass->CreateObject());
    if (view == nullptr)
        return nullptr;
    // The view starts with an empty rectangle; when OnCreate is the caller's caller, the
    // RecalcLayout that follows gives it its size.
    if (!view->Create(nullptr, nullptr, kDefaultViewStyle, CRect(0, 0, 0, 0), this, nID, pContext))
        return nullptr;  // a window that was made and destroyed has deleted its object
    return view;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    // A frame without a view class is valid, so that case returns TRUE; FALSE makes OnCreate
    // return -1 and the window creation fail.
    if (pContext != nullptr && pContext->m_pNewViewClass != nullptr)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    CView* view = nullptr;
    if (GetActiveView() == nullptr) {
        view = dynamic_cast<CView*>(GetDescendantWindow(static_cast<int>(AFX_IDW_PANE_FIRST), TRUE));
        // No notification yet: the view has not had its WM_INITIALUPDATE from here, and
        // OnActivateView follows below once the frame is shown.
        if (view != nullptr)
            SetActiveView(view, FALSE);
    }
    if (bMakeVisible) {
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        if (view != nullptr)
            view->OnActivateFrame(WA_INACTIVE, this);
        int show = -1;
        CWinApp* app = AfxGetApp();
        // The main window uses up the program's start-up show command once; after that, -1 lets
        // ActivateFrame choose from the window's current state.
        if (app != nullptr && app->m_pMainWnd == this) {
            show = app->m_nCmdShow;
            app->m_nCmdShow = -1;
        }
        ActivateFrame(show);
        if (view != nullptr)
            view->OnActivateView(TRUE, view, view);
    }
    if (pDoc != nullptr)
        pDoc->UpdateFrameCounts();
    OnUpdateFrameTitle(TRUE);
}

LRESULT CFrameWnd::OnInitialUpdateMessage(WPARAM, LPARAM) { return 0; }

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (!(GetStyle() & FWS_ADDTOTITLE))
        return;
    CDocument* doc = GetActiveDocument();
    if (bAddToTitle && doc != nullptr)
        UpdateFrameTitleForDocument(doc->GetTitle());
    else
        UpdateFrameTitleForDocument(nullptr);
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR lpszDocName)
{
    CString docPart;
    if (lpszDocName != nullptr) {
        docPart = lpszDocName;
        // With title "App", document "Doc" and m_nWindow 2 the result is "App - Doc:2", or "Doc:2
        // - App" with FWS_PREFIXTITLE. Values of 0 and -1 add no number.
        if (m_nWindow > 0) {
            CString number;
            number.Format(":%d", m_nWindow);
            docPart += number;
        }
    }
    CString text;
    if (lpszDocName == nullptr)
        text = m_strTitle;
    else if (m_strTitle.IsEmpty())
        text = docPart;  // no program title: no dangling separator
    else if (GetStyle() & FWS_PREFIXTITLE)
        text = docPart + " - " + m_strTitle;
    else
        text = m_strTitle + " - " + docPart;
    CString current;
    GetWindowText(current);
    if (current != text)
        SetWindowText(text);
}

void CFrameWnd::OnClose()
{
    CDocument* doc = GetActiveDocument();
    if (doc != nullptr && !doc->CanCloseFrame(this))
        return;
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == this) {
        // With an active document CanCloseFrame has already been asked, so the application-wide
        // question is put only when there is none.
        if (doc == nullptr && !app->SaveAllModified())
            return;
        // Once m_pMainWnd is null, OnNcDestroy has run and PostNcDestroy may have deleted this
        // object, so no member may be touched after that.
        app->CloseAllDocuments(FALSE);
        // Closing the documents may have closed this window (one-document programs).
        if (app->m_pMainWnd == nullptr)
            return;
    } else if (doc != nullptr && doc->m_bAutoDelete) {
        // Looks for a view of the document in some other frame. If there is one, the document
        // stays open and only this frame is destroyed; if not, OnCloseDocument takes over.
        bool otherFrame = false;
        for (POSITION pos = doc->GetFirstViewPosition(); pos != nullptr;) {
            CView* view = doc->GetNextView(pos);
            if (view->GetParentFrame() != this)
                otherFrame = true;
        }
        if (!otherFrame) {
            doc->OnCloseDocument();
            return;
        }
        doc->PreCloseFrame(this);
    }
    DestroyWindow();
}

void CFrameWnd::OnDestroy()
{
    // WM_DESTROY arrives before the child windows go, so the pointer is dropped while the pane
    // still exists and later command or focus routing does not follow a stale one.
    m_pActivePane = nullptr;
    // A document's shared menu goes back to its template; the frame's own menu dies with the window.
    if (m_hMenuDefault != nullptr && ::GetMenu(m_hWnd) != m_hMenuDefault)
        ::SetMenu(m_hWnd, m_hMenuDefault);
    CWnd::OnDestroy();
}

CFrameWnd* CWnd::GetTopLevelFrame() const
{
    CFrameWnd* frame = m_hWnd ? dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(m_hWnd)) : nullptr;
    if (!frame)
        frame = GetParentFrame();
    // Climbs until a frame has no parent frame. GetParentFrame starts at the parent, so each step
    // moves outward.
    while (frame)
        if (CFrameWnd* parent = frame->GetParentFrame())
            frame = parent;
        else
            break;
    return frame;
}

CFrameWnd* CWnd::GetParentFrame() const
{
    // The nearest frame among the ancestors (a document frame inside an MDI frame, say).
    for (HWND h = m_hWnd != nullptr ? ::GetParent(m_hWnd) : nullptr; h != nullptr; h = ::GetParent(h))
        if (auto* frame = dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(h)))
            return frame;
    return nullptr;
}
