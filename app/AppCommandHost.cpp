#include "app/AppCommandHost.h"

#include "app/AppMessages.h"
#include "app/QvxApp.h"
#include "app/frame/ChildFrame.h"
#include "app/frame/MainFrame.h"
#include "commands/ClipboardCommands.h"
#include "document/QvxDoc.h"
#include "platform/mfc/View.h"
#include "platform/user/Clipboard.h"
#include "ui/dialogs/ArrayDlg.h"
#include "ui/dialogs/CoordinateDlgs.h"
#include "ui/layers/CLayerEnableDlg.h"

CChildFrame* AppCommandHost::FrameOf(const CQvxDoc& doc)
{
    POSITION pos = doc.GetFirstViewPosition();
    CView* view = pos != nullptr ? doc.GetNextView(pos) : nullptr;
    return view != nullptr ? dynamic_cast<CChildFrame*>(view->GetParentFrame()) : nullptr;
}

bool AppCommandHost::Can3DView(const CQvxDoc& doc) const
{
    const CChildFrame* frame = FrameOf(doc);
    return frame != nullptr && frame->m3DViewClass != nullptr;
}

bool AppCommandHost::ShowView(CQvxDoc& doc, bool in3D)
{
    CChildFrame* frame = FrameOf(doc);
    if (frame == nullptr)
        return false;
    const int shown = in3D ? frame->SwitchTo3DView() : frame->SwitchToPlanView();
    if (shown == 0)
        return false;
    if (CMainFrame* main = QvxMainFrame(); main != nullptr && main->m_hWnd != nullptr) {
        if (in3D)
            main->SwitchToolbarTo3D(&doc.Info());
        else
            main->SwitchToolbarTo2D(&doc.Info());
        main->Update3DViewIndicator();
    }
    return true;
}

void AppCommandHost::RestartFrameTimer()
{
    if (CMainFrame* main = QvxMainFrame(); main != nullptr && main->m_hWnd != nullptr)
        main->PostMessage(appmsg::kRestartTimer);
}

bool AppCommandHost::ClipboardHasObjects() const
{
    return IsClipboardFormatAvailable(qvx::ClipboardFormat()) != FALSE;
}

bool AppCommandHost::ShowLayerDialog(CQvxDoc& doc)
{
    CQvxApp* app = QvxApp();
    CLayerEnableDlg dialog(doc.mDocInfo, app != nullptr ? &app->Profile() : nullptr);
    dialog.SetDocumentTitle(doc.GetTitle());
    dialog.SetRedraw([&doc] { doc.UpdateAllViews(nullptr); });
    // Every change is made at once, so Cancel keeps them as OK does.
    dialog.DoModal();
    return true;
}

void AppCommandHost::MakeArray(CQvxDoc& doc)
{
    CArrayDlg dialog(&doc.mDocInfo, AfxGetMainWnd());
    if (dialog.DoModal() == IDOK)
        doc.UpdateAllViews(nullptr);
}

void AppCommandHost::DrawByCoordinates(CQvxDoc& doc, bool circle)
{
    if (circle) {
        CDrawCircleDlg dialog(&doc.mDocInfo, AfxGetMainWnd());
        dialog.DoModal();
    } else {
        CDrawLineDlg dialog(&doc.mDocInfo, AfxGetMainWnd());
        dialog.DoModal();
    }
}

bool AppCommandHost::DxfAvailable() const
{
    const CQvxApp* app = QvxApp();
    return app != nullptr && app->DxfAvailable();
}
