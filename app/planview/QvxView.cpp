#include "app/planview/QvxView.h"

#include "app/QvxApp.h"
#include "app/frame/MainFrame.h"
#include "document/QvxDoc.h"
#include "platform/mfc/DC.h"

IMPLEMENT_DYNCREATE(CQvxView, CView)

void CQvxView::OnInitialUpdate()
{
    if (auto* doc = dynamic_cast<CQvxDoc*>(GetDocument()); doc && QvxApp())
        doc->Info().SetServices(&QvxApp()->Services());
    CView::OnInitialUpdate();
    if (CQvxApp* app = QvxApp(); app && app->mMainFrame)
        if (auto* doc = dynamic_cast<CQvxDoc*>(GetDocument()))
            app->mMainFrame->SwitchToolbarTo2D(&doc->Info());
}

void CQvxView::OnDraw(CDC* pDC)
{
    CRect r;
    GetClientRect(&r);
    pDC->FillSolidRect(r, RGB(255, 255, 255));
}
