#include "app/view3d/QvxView3D.h"

#include "app/QvxApp.h"
#include "app/frame/MainFrame.h"

IMPLEMENT_DYNCREATE(CQvxView3D, COpenGLView)

BOOL CQvxView3D::PreCreateWindow(CREATESTRUCT& cs)
{
    if (CQvxApp* app = QvxApp())
        SetTimedMessages(&app->mTimedMessages);
    return COpenGLView::PreCreateWindow(cs);
}

bool Request3DFrame(CMainFrame* mainFrame)
{
    if (mainFrame == nullptr || mainFrame->m_hWnd == nullptr)
        return false;
    auto* view = dynamic_cast<COpenGLView*>(mainFrame->ActivePlanView());
    if (view == nullptr || view->m_hWnd == nullptr || !view->WantsFrame())
        return false;
    view->Invalidate(FALSE);
    return true;
}
