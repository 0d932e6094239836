/*
 * Creates document frames either as MDI children or as dockable frames inside a control bar, and
 * converts one kind into the other by reparenting the child windows, so the views survive the
 * move. Requests for a docked frame travel through m_bCreateDocked and m_nDockID, because the
 * class library's open path calls CreateNewFrame without dock arguments; both are cleared after
 * use. A conversion creates an empty frame first, moves the windows, and only then discards the
 * old frame. Caption options are held separately for the two kinds of frame but are modified
 * together.
 */
#include "uikit/docking/SECMultiDocTemplate.h"

#include <algorithm>

#include "platform/mfc/Document.h"
#include "platform/mfc/WinApp.h"
#include "uikit/docking/SECControlBar.h"
#include "uikit/docking/SECDialogBar.h"
#include "uikit/docking/SECDockableFrame.h"
#include "uikit/docking/SECSystemData.h"

IMPLEMENT_DYNAMIC(SECMultiDocTemplate, CMultiDocTemplate)

namespace {

// The value -1 means that the caller chose no options and becomes kDefaultOptions; 0 is a real
// choice and passes through unchanged.
DWORD optionsOrDefault(DWORD dwOptions)
{
    return dwOptions == static_cast<DWORD>(-1) ? SECMultiDocTemplate::kDefaultOptions : dwOptions;
}

// The side bits of a bar docked at a dock bar.
DWORD sideStyle(UINT nDockBarID)
{
    // Each side pairs its alignment with a border on the opposite edge, the one facing the frame's
    // interior. An identifier outside the four sides adds no style bits.
    switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP:
        return CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
    case AFX_IDW_DOCKBAR_LEFT:
        return CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;
    case AFX_IDW_DOCKBAR_RIGHT:
        return CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT;
    case AFX_IDW_DOCKBAR_BOTTOM:
        return CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
    default:
        return 0;
    }
}

bool isDockBarID(UINT id) { return id >= AFX_IDW_DOCKBAR_TOP && id <= AFX_IDW_DOCKBAR_BOTTOM; }

// Sets a template field for the duration of a scope and puts it back on every way out.
template <typename T>
class ScopedValue {
public:
    // The old value is saved in the initializer list, before the body overwrites the field. The
    // field is held by reference, so it must outlive this object.
    ScopedValue(T& field, T value) : m_field(field), m_saved(field) { field = value; }
    ~ScopedValue() { m_field = m_saved; }
    // A copy would restore the field a second time, possibly after a later change.
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& m_field;
    T m_saved;
};

}  // namespace

SECMultiDocTemplate::SECMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pViewClass,
                                         DWORD dwOptions)
    : SECMultiDocTemplate(nIDResource, pDocClass, nullptr, pViewClass, 0, nullptr, nullptr, dwOptions)
{
}

// Null classes and a zero dock resource fall back to defaults, so the shorter constructor can pass
// nothing for them. Both option sets start from the same value.
SECMultiDocTemplate::SECMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                         CRuntimeClass* pViewClass, UINT nIDDockResource,
                                         CRuntimeClass* pDockFrameClass, CRuntimeClass* pBarClass, DWORD dwOptions)
    : CMultiDocTemplate(nIDResource, pDocClass, pFrameClass ? pFrameClass : RUNTIME_CLASS(SECMDIChildWnd), pViewClass),
      m_pDockFrameClass(pDockFrameClass ? pDockFrameClass : RUNTIME_CLASS(SECDockableFrame)),
      m_pBarClass(pBarClass ? pBarClass : RUNTIME_CLASS(SECFrameBar)),
      m_nIDDockResource(nIDDockResource ? nIDDockResource : nIDResource),
      m_dwChildOptions(optionsOrDefault(dwOptions)),
      m_dwDockOptions(optionsOrDefault(dwOptions))
{
}

SECMultiDocTemplate::~SECMultiDocTemplate()
{
    if (m_hMenuDock)
        ::DestroyMenu(m_hMenuDock);
    if (m_hAccelDock)
        ::DestroyAcceleratorTable(m_hAccelDock);
    for (HWND h : m_listKeptFrames)
        if (CWnd* wnd = CWnd::FromHandlePermanent(h); wnd && ::IsWindow(h))
            wnd->DestroyWindow();
    m_listKeptFrames.clear();
}

void SECMultiDocTemplate::LoadTemplate()
{
    CMultiDocTemplate::LoadTemplate();
    // The dock menu doubles as the loaded marker: once it is held, further calls leave both dock
    // resources alone. They are kept apart from the base template's own because the dock resource
    // may differ from the MDI child's.
    if (m_nIDDockResource && !m_hMenuDock) {
        m_hMenuDock = ::LoadMenu(nullptr, MAKEINTRESOURCE(m_nIDDockResource));
        m_hAccelDock = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(m_nIDDockResource));
    }
}

SECMDIFrameWnd* SECMultiDocTemplate::MainFrame() { return dynamic_cast<SECMDIFrameWnd*>(AfxGetMainWnd()); }

SECDockPos SECMultiDocTemplate::DefaultDockPos(UINT nDockBarID)
{
    // Top and left count the position from the end, while right and bottom ask for a new row at 0.
    // Other identifiers, such as a floating dock bar's, get a default-constructed position.
    if (nDockBarID == AFX_IDW_DOCKBAR_TOP || nDockBarID == AFX_IDW_DOCKBAR_LEFT)
        return SECDockPos{1, 0, SECDockPos::kRowFromEnd | SECDockPos::kColFromEnd};
    if (nDockBarID == AFX_IDW_DOCKBAR_RIGHT || nDockBarID == AFX_IDW_DOCKBAR_BOTTOM)
        return SECDockPos{0, 0, SECDockPos::kNewRow};
    return SECDockPos{};
}

CFrameWnd* SECMultiDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther)
{
    // The base signature has no room for dock arguments, so they are read from the members that
    // OpenDocumentFileEx sets.
    return CreateNewFrameEx(pDoc, pOther, m_bCreateDocked, m_nDockID);
}

CFrameWnd* SECMultiDocTemplate::CreateNewFrameEx(CDocument* pDoc, CFrameWnd* pOther, BOOL bDocked, UINT nDockID)
{
    m_bCreateDocked = bDocked;
    // m_nDockID can hold either a dock bar or the identifier wanted for the new control bar. A
    // dock bar identifier is cleared here so that CreateDockedFrame does not take it for a control
    // bar's; other values stay for it to use.
    if (isDockBarID(m_nDockID))
        m_nDockID = 0;  // passed in as nDockID
    CFrameWnd* frame = nullptr;
    if (bDocked) {
        UINT dockBar = 0;
        SECDockPos pos;
        SECDockSize size;
        if (SECMDIFrameWnd* main = MainFrame())
            main->GetNextDockPosition(&dockBar, &pos, &size);
        // An explicit dock bar replaces only the side; the position and size still come from the
        // main frame's suggestion.
        if (isDockBarID(nDockID))
            dockBar = nDockID;
        frame = CreateDockedFrame(pDoc, pOther, dockBar, &pos, &size);
    } else {
        frame = CMultiDocTemplate::CreateNewFrame(pDoc, pOther);
        if (frame)
            ApplyFrameOptions(frame, m_dwChildOptions);
    }
    // The request is good for one frame. Left set, it would make the next ordinary CreateNewFrame
    // dock as well.
    m_bCreateDocked = FALSE;
    m_nDockID = 0;
    return frame;
}

CDocument* SECMultiDocTemplate::OpenDocumentFileEx(LPCTSTR lpszPathName, BOOL bMakeVisible, BOOL bDocked,
                                                    UINT nDockID)
{
    // The base open creates its frame through the virtual CreateNewFrame, which picks these two
    // members up. They have to be set before that call.
    m_bCreateDocked = bDocked;
    m_nDockID = bDocked ? nDockID : 0;
    CDocument* doc = CMultiDocTemplate::OpenDocumentFile(lpszPathName, bMakeVisible);
    if (doc && bDocked)
        ActivateDocFrame(doc);
    // CreateNewFrameEx clears these too, but an open that fails early or finds the document
    // already open may never reach it.
    m_bCreateDocked = FALSE;
    m_nDockID = 0;
    return doc;
}

CFrameWnd* SECMultiDocTemplate::CreateDockedFrame(CDocument* pDoc, CFrameWnd* pOther, UINT nDockBarID,
                                                  const SECDockPos* pPos, const SECDockSize* pSize)
{
    SECMDIFrameWnd* main = MainFrame();
    if (!main)
        return nullptr;
    // The template carries the dock resource identifier while the docked frame is built; the scope
    // object puts the MDI one back on every return below.
    ScopedValue<UINT> resource(m_nIDResource, m_nIDDockResource);
    CCreateContext context;
    // DockMDIChild sets m_pViewClass to null around this call, which makes the context create a
    // frame without a view, ready to receive existing ones.
    context.m_pNewViewClass = m_pViewClass;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewDocTemplate = this;
    context.m_pCurrentFrame = pOther;

    if (!m_pBarClass)
        m_pBarClass = RUNTIME_CLASS(SECControlBar);
    CObject* object = m_pBarClass->CreateObject();
    auto* bar = dynamic_cast<SECControlBar*>(object);
    if (!bar) {
        delete object;
        return nullptr;
    }
    // Set before Create, since the failure path below relies on the bar deleting itself.
    bar->m_bAutoDelete = TRUE;

    UINT dockBar = nDockBarID;
    SECDockPos pos = pPos ? *pPos : SECDockPos{};
    SECDockSize size = pSize ? *pSize : SECDockSize{};
    // The main frame is asked once if anything is missing, and only the missing parts are taken
    // from its answer, so a caller may fix the side and leave the size open.
    if (!nDockBarID || !pPos || !pSize) {
        UINT nextBar = 0;
        SECDockPos nextPos;
        SECDockSize nextSize;
        main->GetNextDockPosition(&nextBar, &nextPos, &nextSize);
        if (!nDockBarID)
            dockBar = nextBar;
        if (!pPos)
            pos = nextPos;
        if (!pSize)
            size = nextSize;
    }
    UINT id = m_nDockID;
    // The signed cast rejects 0 as well as values with the top bit set. A requested identifier
    // already in use is replaced by a free one, with 256 passed to the search.
    if (static_cast<int>(id) <= 0 || !SECControlBar::IsBarIDUnused(main, id))
        id = SECControlBar::FindFreeBarID(main, 256);
    m_nDockID = 0;
    const CString title = pDoc ? pDoc->GetTitle() : CString();
    if (!bar->Create(main, title, WS_CHILD | WS_VISIBLE | CBRS_SIZE_DYNAMIC | sideStyle(dockBar), BAREX_FILL_CHILD,
                     id)) {
        return nullptr;  // the bar deletes itself with its window
    }
    bar->EnableDocking(CBRS_ALIGN_ANY);
    // The bar is docked before the frame exists, because the frame is then created as a child of
    // the bar's window.
    main->DockControlBarEx(bar, &pos, dockBar, &size);

    CObject* frameObject = m_pDockFrameClass ? m_pDockFrameClass->CreateObject() : nullptr;
    auto* frame = dynamic_cast<CFrameWnd*>(frameObject);
    if (!frame) {
        delete frameObject;
        return nullptr;
    }
    if (!frame->LoadFrame(m_nIDDockResource, WS_CHILD | WS_CAPTION | WS_SYSMENU | FWS_ADDTOTITLE, bar, &context))
        return nullptr;
    ApplyFrameOptions(frame, m_dwDockOptions);
    // Docking can shift bars on other sides too, so every library dock bar directly under the main
    // frame is repainted at once, along with its children.
    for (CWnd* child = main->GetTopWindow(); child; child = child->GetWindow(GW_HWNDNEXT))
        if (dynamic_cast<SECDockBar*>(child))
            child->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return frame;
}

BOOL SECMultiDocTemplate::IsDockableFrame(const CFrameWnd* pFrame) const
{
    return dynamic_cast<const SECDockableFrame*>(pFrame) != nullptr;
}

int SECMultiDocTemplate::GetDockSide(CFrameWnd* pFrame) const
{
    if (!IsDockableFrame(pFrame) || !pFrame->m_hWnd)
        return -1;
    // A docked frame sits in a control bar, which sits in a dock bar, so the dock bar is two
    // parents up and its control identifier names the side.
    HWND bar = ::GetParent(pFrame->m_hWnd);
    HWND dock = bar ? ::GetParent(bar) : nullptr;
    if (!dock)
        return -1;
    switch (::GetDlgCtrlID(dock)) {
    case AFX_IDW_DOCKBAR_TOP:
        return 0;
    case AFX_IDW_DOCKBAR_LEFT:
        return 1;
    case AFX_IDW_DOCKBAR_RIGHT:
        return 3;
    case AFX_IDW_DOCKBAR_BOTTOM:
        return 2;
    default:
        // Any other parent counts as floating only if the frame itself says so.
        return static_cast<SECDockableFrame*>(pFrame)->IsFloatingFrame() ? 4 : -1;
    }
}

CFrameWnd* SECMultiDocTemplate::ToggleDockState(CFrameWnd* pFrame)
{
    if (IsDockableFrame(pFrame))
        return UndockToMDIChild(pFrame);
    return DockMDIChild(pFrame, 0, nullptr, nullptr);
}

// The view is cast to the feedback interface, and a null view or one without the interface is
// skipped. After a move only the new frame is passed on, since the old one may already be
// destroyed.
void SECMultiDocTemplate::NotifyMove(CView* pView, CFrameWnd* pOld, CFrameWnd* pNew, bool bDocking, bool bBefore) const
{
    ISECVwDockFeedBack* feedback = GetDockFeedBack(pView);
    if (!feedback)
        return;  // no embedded in-place items in this system
    if (bBefore)
        bDocking ? feedback->OnViewDocking(pOld, pNew) : feedback->OnViewUndocking(pOld, pNew);
    else
        bDocking ? feedback->OnViewDocked(pNew) : feedback->OnViewUndocked(pNew);
}

// Reparented views do not make themselves active in their new frame. An active view already set is
// kept; otherwise the topmost child that is a view is chosen, without notifying it.
CView* SECMultiDocTemplate::AdoptFirstView(CFrameWnd* pFrame)
{
    if (pFrame->GetActiveView())
        return pFrame->GetActiveView();
    for (CWnd* child = pFrame->GetTopWindow(); child; child = child->GetWindow(GW_HWNDNEXT))
        if (auto* view = dynamic_cast<CView*>(child)) {
            pFrame->SetActiveView(view, FALSE);
            return view;
        }
    return nullptr;
}

CFrameWnd* SECMultiDocTemplate::DockMDIChild(CFrameWnd* pFrame, UINT nDockBarID, const SECDockPos* pPos,
                                             const SECDockSize* pSize)
{
    SECMDIFrameWnd* main = MainFrame();
    if (!pFrame || IsDockableFrame(pFrame) || !main)
        return nullptr;
    UINT dockBar = nDockBarID;
    SECDockPos pos;
    SECDockSize size;
    // With no side given, the main frame suggests side, position and size. With a side given, the
    // position follows that side and the size stays at its default. Explicit arguments override
    // both.
    if (!dockBar) {
        main->GetNextDockPosition(&dockBar, &pos, &size);
    } else {
        pos = DefaultDockPos(dockBar);
    }
    if (pPos)
        pos = *pPos;
    if (pSize)
        size = *pSize;
    CFrameWnd* frame = nullptr;
    {
        // A null view class stops the new frame from creating a second view; the existing views
        // are moved in instead. The block restores the class before anything else runs.
        ScopedValue<CRuntimeClass*> noView(m_pViewClass, nullptr);
        frame = CreateDockedFrame(pFrame->GetActiveDocument(), nullptr, dockBar, &pos, &size);
    }
    if (!frame)
        return nullptr;
    // The view has to be fetched while the old frame still has it active, as it is needed for both
    // notifications.
    CView* view = pFrame->GetActiveView();
    NotifyMove(view, pFrame, frame, true, true);
    MoveChildWindows(pFrame, frame);
    // Must follow the move: destroying the frame earlier would destroy the child windows still
    // inside it.
    DiscardFrame(pFrame);
    AdoptFirstView(frame);
    ActivateNewFrame(frame);
    NotifyMove(view, pFrame, frame, true, false);
    return frame;
}

CFrameWnd* SECMultiDocTemplate::UndockToMDIChild(CFrameWnd* pFrame)
{
    if (!IsDockableFrame(pFrame))
        return nullptr;
    CFrameWnd* child = nullptr;
    {
        ScopedValue<CRuntimeClass*> noView(m_pViewClass, nullptr);
        child = CreateNewFrame(pFrame->GetActiveDocument(), nullptr);
    }
    if (!child)
        return nullptr;
    CView* view = pFrame->GetActiveView();
    NotifyMove(view, pFrame, child, false, true);
    // The children leave the dockable frame before DiscardFrame, so its destruction cannot take
    // the views with it.
    MoveChildWindows(pFrame, child);
    AdoptFirstView(child);
    ActivateNewFrame(child);
    DiscardFrame(pFrame);
    NotifyMove(view, pFrame, child, false, false);
    // The message carries no real dimensions; it sets off the child frame's size handling now that
    // the moved windows are in place.
    child->SendMessage(WM_SIZE, 0, 0);
    return child;
}

void SECMultiDocTemplate::MoveChildWindows(CWnd* pFrom, CWnd* pTo)
{
    if (!pFrom || !pTo)
        return;
    // The children are collected first because SetParent takes a window out of the sibling chain
    // that GetWindow is walking; moving them during the walk would lose the rest.
    std::vector<CWnd*> children;
    for (CWnd* child = pFrom->GetTopWindow(); child; child = child->GetWindow(GW_HWNDNEXT))
        children.push_back(child);
    for (CWnd* child : children) {
        // A view with its own client edge makes the frame give up its edge, so the two sunken
        // borders do not appear one inside the other.
        if (dynamic_cast<CView*>(child) && (child->GetExStyle() & WS_EX_CLIENTEDGE) && secSystemData.bIsWin4)
            pTo->ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
        child->SetParent(pTo);
    }
}

BOOL SECMultiDocTemplate::ActivateNewFrame(CFrameWnd* pFrame)
{
    if (!pFrame || !pFrame->m_hWnd)
        return FALSE;
    pFrame->SendMessage(WM_ACTIVATE, WA_ACTIVE);
    int show = -1;
    // The application's start-up show command applies only to its main window and only once; -1
    // marks it as used. Other frames pass -1, which leaves the choice to ActivateFrame.
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == pFrame) {
        show = app->m_nCmdShow;
        app->m_nCmdShow = -1;
    }
    pFrame->ActivateFrame(show);
    pFrame->OnUpdateFrameTitle(TRUE);
    return TRUE;
}

BOOL SECMultiDocTemplate::ActivateDocFrame(CDocument* pDoc)
{
    POSITION pos = pDoc ? pDoc->GetFirstViewPosition() : nullptr;
    if (!pos)
        return FALSE;
    return ActivateNewFrame(pDoc->GetNextView(pos)->GetParentFrame());
}

void SECMultiDocTemplate::DiscardFrame(CFrameWnd* pFrame)
{
    if (!pFrame || !pFrame->m_hWnd)
        return;
    // A kept frame is hidden rather than destroyed, and its active view is cleared so that it
    // holds no pointer to a view that has moved elsewhere.
    if (m_bKeepFrames && IsKeptFrame(pFrame)) {
        pFrame->ShowWindow(SW_HIDE);
        pFrame->SetActiveView(nullptr, FALSE);
        return;
    }
    pFrame->DestroyWindow();
}

// Frames are listed by window handle and never twice, so a frame needs its window before it can be
// kept.
void SECMultiDocTemplate::KeepFrame(CWnd* pFrame)
{
    if (pFrame && pFrame->m_hWnd && !IsKeptFrame(pFrame))
        m_listKeptFrames.push_back(pFrame->m_hWnd);
}

void SECMultiDocTemplate::ForgetFrame(CWnd* pFrame)
{
    if (pFrame)
        std::erase(m_listKeptFrames, pFrame->m_hWnd);
}

BOOL SECMultiDocTemplate::IsKeptFrame(const CWnd* pFrame) const
{
    return pFrame && pFrame->m_hWnd &&
           std::find(m_listKeptFrames.begin(), m_listKeptFrames.end(), pFrame->m_hWnd) != m_listKeptFrames.end();
}

void SECMultiDocTemplate::ApplyFrameOptions(CFrameWnd* pFrame, DWORD dwOptions)
{
    if (auto* dockable = dynamic_cast<SECDockableFrame*>(pFrame))
        dockable->SetCaptionButtons(dwOptions);
    else if (auto* child = dynamic_cast<SECMDIChildWnd*>(pFrame))
        child->SetCaptionButtons(dwOptions);
}

void SECMultiDocTemplate::EnableCaptionButton(BOOL bEnable, BOOL bApplyNow)
{
    // Starting from the default 7, enabling removes kOptionNoButton and adds kOptionOn: (7 & ~2) |
    // 1 = 5. When the button is already in the wanted state nothing changes and no frame is
    // refreshed.
    if (bEnable && !IsCaptionButtonEnabled())
        ModifyOptions(kOptionNoButton, kOptionOn, bApplyNow);
    else if (!bEnable && IsCaptionButtonEnabled())
        ModifyOptions(0, kOptionNoButton, bApplyNow);
}

// Enabling the double-click turns the caption menu off, and EnableCaptionMenu does the reverse, so
// the last one enabled wins. From 7 this gives (7 & ~4) | 1 | 8 = 13 & ~4 = 11 before the button
// bit is touched.
void SECMultiDocTemplate::EnableCaptionDblClk(BOOL bEnable, BOOL bApplyNow)
{
    if (bEnable)
        ModifyOptions(kOptionNoDblClk, kOptionOn | kOptionNoMenu, bApplyNow);
    else
        ModifyOptions(0, kOptionNoDblClk, bApplyNow);
}

void SECMultiDocTemplate::EnableCaptionMenu(BOOL bEnable, BOOL bApplyNow)
{
    if (bEnable)
        ModifyOptions(kOptionNoMenu, kOptionOn | kOptionNoDblClk, bApplyNow);
    else
        ModifyOptions(0, kOptionNoMenu, bApplyNow);
}

void SECMultiDocTemplate::ModifyOptions(DWORD dwRemove, DWORD dwAdd, BOOL bApplyNow)
{
    // Bits are removed before others are added, so a bit present in both masks ends up set.
    m_dwChildOptions = (m_dwChildOptions & ~dwRemove) | dwAdd;
    m_dwDockOptions = (m_dwDockOptions & ~dwRemove) | dwAdd;
    if (bApplyNow && (dwRemove | dwAdd))
        ApplyOptionsToFrames();
}

void SECMultiDocTemplate::ApplyOptionsToFrames()
{
    bool anyMaximized = false;
    CFrameWnd* last = nullptr;
    for (POSITION dpos = GetFirstDocPosition(); dpos;) {
        CDocument* doc = GetNextDoc(dpos);
        for (POSITION vpos = doc->GetFirstViewPosition(); vpos;) {
            // Frames are reached through the documents' views, so one holding no view is not
            // updated. Comparing with the previous frame skips repeats when neighbouring views
            // share a frame, as in a splitter.
            CFrameWnd* frame = doc->GetNextView(vpos)->GetParentFrame();
            if (!frame || frame == last)
                continue;
            last = frame;
            if (IsDockableFrame(frame))
                static_cast<SECDockableFrame*>(frame)->SetCaptionButtons(m_dwDockOptions);
            else if (auto* child = dynamic_cast<SECMDIChildWnd*>(frame))
                child->SetCaptionButtons(m_dwChildOptions);
            else
                continue;
            if (frame->m_hWnd) {
                // Nothing moves or resizes; SWP_FRAMECHANGED makes Windows recalculate the
                // non-client area, where the caption buttons are.
                frame->SetWindowPos(nullptr, 0, 0, 0, 0,
                                    SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
                anyMaximized = anyMaximized || frame->IsZoomed();
            }
        }
    }
    // A maximized MDI child shows its caption buttons in the main window's menu bar, which the
    // frame change above does not repaint.
    if (anyMaximized)
        if (CWnd* main = AfxGetMainWnd())
            main->DrawMenuBar();
}

ISECVwDockFeedBack* SECMultiDocTemplate::GetDockFeedBack(CView* pView) const
{
    return dynamic_cast<ISECVwDockFeedBack*>(pView);
}
