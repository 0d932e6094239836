#include "app/frame/ChildFrame.h"

#include "app/AppResources.h"

IMPLEMENT_DYNCREATE(CChildFrame, SECMDIChildWnd)

CChildFrame::CChildFrame()
{
    SetMenuID(kPlanResource);
}

void CChildFrame::OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt)
{
    auto* main = dynamic_cast<SECMDIFrameWnd*>(GetMDIFrame());
    if (!main || !main->HasMenuBar()) {
        SECMDIChildWnd::OnUpdateFrameMenu(bActivate, pActivateWnd, hMenuAlt);
        return;
    }
    if (bActivate)
        main->ActivateMenu(m_nMenuID);
    else if (!pActivateWnd)
        main->ActivateMenu(static_cast<UINT>(-1));
}
