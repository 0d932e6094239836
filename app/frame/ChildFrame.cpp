/*
 * Hosts a document's view in a workbook sheet and exchanges it between plan and 3D while the
 * document stays open. The shared state is mRulerSplitter, which owns the plan view's splitter and
 * is empty once a 3D view is in place. First creation and later switches both build it through
 * CreateRulerSplitter and fall back to a view without rulers. Activating a sheet brings the main
 * frame's bars in line with that document's mode.
 */
#include "app/frame/ChildFrame.h"

#include "app/AppResources.h"
#include "app/QvxApp.h"
#include "app/frame/MainFrame.h"
#include "app/frame/ModeBars.h"
#include "app/planview/QvxView.h"
#include "app/planview/RulerSplitterWnd.h"
#include "app/view3d/QvxView3D.h"
#include "document/QvxDoc.h"
#include "foundation/ZelThread.h"
#include "objects/DocumentModel.h"
#include "platform/mfc/View.h"
#include "ui/bars/DataTree.h"

IMPLEMENT_DYNCREATE(CChildFrame, SECWorksheetWnd)

BEGIN_MESSAGE_MAP(CChildFrame, SECWorksheetWnd)
    QVX_ON_WM(WM_MDIACTIVATE, self->OnMDIActivate(reinterpret_cast<HWND>(call.lParam) == self->m_hWnd,
                                                  qvx_afx::WndOfL(call.lParam), qvx_afx::WndOf(call.wParam));
              return 0;)
    ON_WM_NCCALCSIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

constexpr DWORD kPlainViewStyle = WS_CHILD | WS_VISIBLE | WS_BORDER;

// dynamic_cast passes null through, so a null frame, another kind of window, a frame without a
// document and a document of another type all give null.
CDocInfo* DocInfoOfFrame(CWnd* frame)
{
    auto* child = dynamic_cast<CFrameWnd*>(frame);
    CDocument* doc = child != nullptr ? child->GetActiveDocument() : nullptr;
    auto* plan = dynamic_cast<CQvxDoc*>(doc);
    return plan != nullptr ? &plan->Info() : nullptr;
}

} // namespace

CChildFrame::CChildFrame() : mPlanViewClass(RUNTIME_CLASS(CQvxView)), m3DViewClass(RUNTIME_CLASS(CQvxView3D))
{
    SetMenuID(kPlanResource);
}

CChildFrame::~CChildFrame() = default;

void CChildFrame::OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt)
{
    auto* main = dynamic_cast<SECMDIFrameWnd*>(GetMDIFrame());
    if (!main || !main->HasMenuBar()) {
        SECWorksheetWnd::OnUpdateFrameMenu(bActivate, pActivateWnd, hMenuAlt);
        return;
    }
    // When another sheet takes over, its own activation sets the menu; a sheet that loses
    // activation passes -1 only when no window follows it.
    if (bActivate)
        main->ActivateMenu(m_nMenuID);
    else if (!pActivateWnd)
        main->ActivateMenu(static_cast<UINT>(-1));
}

void CChildFrame::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd)
{
    SECWorksheetWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
    CMainFrame* main = QvxMainFrame();
    // The base class has handled the message by now; only the work on the bars is skipped, for a
    // sheet losing activation, without a live main window, during shutdown or while Is3DSwitching
    // holds.
    if (!bActivate || main == nullptr || main->m_hWnd == nullptr || IsShuttingDown() || Is3DSwitching())
        return;
    CDocInfo* chosen = DocInfoOfFrame(this);
    if (chosen == nullptr)
        return;
    modebars::FollowChosenPlan(chosen, DocInfoOfFrame(pDeactivateWnd));
    if (chosen->mIn3DMode)
        main->SwitchToolbarTo3D(chosen);
    else
        main->SwitchToolbarTo2D(chosen);
    main->Update3DViewIndicator();
    // Also in 3D, where no plan view tells the frame of its activation.
    main->RefreshSnapshotBar(chosen);
}

BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    return SECWorksheetWnd::PreCreateWindow(cs) ? TRUE : FALSE;
}

BOOL CChildFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext)
{
    if (!mRulerSplitter)
        mRulerSplitter = std::make_unique<CRulerSplitterWnd>();
    if (CreateRulerSplitter(pContext))
        return TRUE;
    return SECWorksheetWnd::OnCreateClient(lpcs, pContext);
}

bool CChildFrame::CreateRulerSplitter(CCreateContext* context)
{
    if (mRulerSplitter->CreateRulers(context, this))
        return true;
    // Without rulers the view fills the frame; a half-made splitter must not stay as a pane.
    if (mRulerSplitter->m_hWnd != nullptr)
        mRulerSplitter->DestroyWindow();
    return false;
}

CView* CChildFrame::CreatePlainView(CCreateContext& context)
{
    // CreateObject may yield null or an object that is no view; the latter has no window to own it
    // yet, so it is deleted here.
    CObject* object = context.m_pNewViewClass->CreateObject();
    auto* view = dynamic_cast<CView*>(object);
    if (view == nullptr) {
        delete object;
        return nullptr;
    }
    // A window that fails to be made has deleted its view object already.
    if (!view->Create(nullptr, nullptr, kPlainViewStyle, CRect(0, 0, 0, 0), this, AFX_IDW_PANE_FIRST, &context))
        return nullptr;
    return view;
}

CView* CChildFrame::CreateViewOf(CRuntimeClass* viewClass, CDocument* doc)
{
    // Expects the caller to have released the old splitter: one still held would be built again
    // below, even for the 3D class.
    if (viewClass == mPlanViewClass)
        mRulerSplitter = std::make_unique<CRulerSplitterWnd>();
    CCreateContext context;
    context.m_pNewViewClass = viewClass;
    context.m_pCurrentDoc = doc;
    context.m_pCurrentFrame = this;
    CView* view = nullptr;
    if (mRulerSplitter && CreateRulerSplitter(&context))
        view = mRulerSplitter->PlanView();
    // Reached for a 3D view and for a plan whose rulers failed. The splitter is dropped first, so
    // later ruler calls find nothing to act on.
    if (view == nullptr) {
        mRulerSplitter.reset();
        view = CreatePlainView(context);
    }
    return view;
}

int CChildFrame::SwitchView(CRuntimeClass* viewClass)
{
    CView* current = GetActiveView();
    if (current == nullptr || viewClass == nullptr)
        return 0;
    if (current->IsKindOf(viewClass))
        return 1;
    // SendMessage returns only after the handler has run, so the old plan view deals with this
    // while it still exists.
    if (dynamic_cast<CQvxView*>(current) != nullptr)
        current->SendMessage(qvx::kMsgSelectionChanged, 0, 0);
    // The document and wasPlan are read now, because the view and the splitter they come from are
    // gone before they are used.
    CDocument* doc = current->GetDocument();
    const bool wasPlan = mRulerSplitter != nullptr;
    // Destroying the document's last view must not close the document, nor must a new view that
    // fails to be made.
    const BOOL autoDelete = doc != nullptr ? doc->m_bAutoDelete : FALSE;
    if (doc != nullptr)
        doc->m_bAutoDelete = FALSE;
    ModifyStyle(FWS_ADDTOTITLE, 0);
    // The frame lets go of the view before it is destroyed, so its active-view pointer is not left
    // on a dead object.
    SetActiveView(nullptr, FALSE);
    if (mRulerSplitter)
        mRulerSplitter.reset();
    else
        current->DestroyWindow();

    CView* view = CreateViewOf(viewClass, doc);
    // Kept apart from view, which the fallback below may fill although the requested class could
    // not be shown.
    const bool switched = view != nullptr;
    // A 3D view that could not be made (no rendering context) gives the plan back.
    if (!switched && wasPlan)
        view = CreateViewOf(mPlanViewClass, doc);
    if (doc != nullptr)
        doc->m_bAutoDelete = autoDelete;
    if (view == nullptr)
        return 0;
    // Posted rather than sent, so the view takes it from the message queue, after the layout and
    // activation that follow here.
    view->PostMessage(WM_INITIALUPDATE, 0, 0);
    RecalcLayout(TRUE);
    SetActiveView(view, TRUE);
    if (dynamic_cast<CQvxView*>(view) != nullptr)
        view->SendMessage(qvx::kMsgSelectionChanged, 0, 1);
    ModifyStyle(0, FWS_ADDTOTITLE);
    // A restored plan still counts as a failed switch, so 0 can come back with a usable view on
    // show.
    return switched ? 1 : 0;
}

void CChildFrame::ShowRulers(bool show)
{
    // The window is tested as well as the pointer, because a failed CreateRulerSplitter can leave
    // a splitter object without a window.
    if (mRulerSplitter && mRulerSplitter->m_hWnd != nullptr)
        mRulerSplitter->ShowRulers(show);
}

void CChildFrame::UpdateRulers(int kind, int originX, int originY, int x, int y, CDocInfo* doc)
{
    if (mRulerSplitter && mRulerSplitter->m_hWnd != nullptr)
        mRulerSplitter->UpdateRulers(kind, originX, originY, x, y, doc);
}

void CChildFrame::OnDestroy()
{
    // The document is looked up ahead of the base class call, while the frame still knows which
    // one is active.
    auto* doc = dynamic_cast<CQvxDoc*>(GetActiveDocument());
    CMainFrame* main = QvxMainFrame();
    CDataTree* pane = main != nullptr ? main->DataPane() : nullptr;
    if (doc != nullptr && pane != nullptr)
        pane->ForgetDocument(doc->Info());
    SECWorksheetWnd::OnDestroy();
}

void CChildFrame::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp)
{
    // In full-screen mode the sheet reaches past the bottom edge by a caption and a frame.
    CQvxApp* app = QvxApp();
    // Default() passes on the same message, whose lParam points to this structure, so the client
    // area is worked out from the changed bottom. With a caption button height of 18 and a frame
    // of 4, a bottom of 600 becomes 600 + 18 + 4 + 1 = 623.
    if (app != nullptr && app->mMainFrame != nullptr && app->mMainFrame->mFullScreen != 0 && lpncsp != nullptr)
        lpncsp->rgrc[0].bottom += ::GetSystemMetrics(SM_CYSIZE) + ::GetSystemMetrics(SM_CYFRAME) + 1;
    Default();
}
