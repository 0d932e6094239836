#include "app/AppCommandHost.h"

#include "app/AppMessages.h"
#include "app/QvxApp.h"
#include "app/frame/ChildFrame.h"
#include "app/frame/MainFrame.h"
#include "commands/ClipboardCommands.h"
#include "document/DocBars.h"
#include "document/QvxDoc.h"
#include "platform/mfc/FileDialog.h"
#include "platform/mfc/View.h"
#include "platform/user/Clipboard.h"
#include "ui/dialogs/ArrayDlg.h"
#include "ui/dialogs/CoordinateDlgs.h"
#include "ui/dialogs/ImportDialogs.h"
#include "ui/layers/CLayerEnableDlg.h"

#include <span>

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

namespace {

// Captions of the bars the plan shows and 3D does not need.
constexpr UINT kFileBarCaption = 3601;
constexpr UINT kPropertiesBarCaption = 3602;
constexpr UINT kDocumentBarCaption = 3603;
constexpr UINT kToolKitCaption = 5176;
constexpr UINT kKeptBars[] = {kFileBarCaption, kPropertiesBarCaption, kDocumentBarCaption};
constexpr UINT kPlanOnlyBars[] = {kToolKitCaption, kLibraryBarCaption, kDataBarCaption};

} // namespace

// The 2D visibility of every bar is recorded; the Tool Kit, the library and the data bar go.
void AppCommandHost::Leave2DBars(CQvxDoc& doc)
{
    CDocInfo& info = doc.Info();
    for (UINT caption : kKeptBars)
        info.SaveBarVisibility(caption);
    for (UINT caption : kPlanOnlyBars) {
        info.SaveBarVisibility(caption);
        if (CWnd* bar = FindBarByCaption(info.Services(), caption))
            info.SetBarVisible(bar, 0);
    }
}

void AppCommandHost::Restore2DBars(CQvxDoc& doc)
{
    CDocInfo& info = doc.Info();
    for (const auto& captions : {std::span<const UINT>(kKeptBars), std::span<const UINT>(kPlanOnlyBars)}) {
        for (UINT caption : captions) {
            if (CWnd* bar = FindBarByCaption(info.Services(), caption))
                info.RestoreBarVisibility(bar);
        }
    }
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

bool AppCommandHost::ChooseFile(CQvxDoc&, const FileChoice& choice, CString& path)
{
    const DWORD flags = OFN_HIDEREADONLY | (choice.save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    CFileDialog dialog(choice.save ? FALSE : TRUE,
                       choice.defaultExtension.IsEmpty() ? nullptr : choice.defaultExtension.GetString(),
                       choice.proposedName.IsEmpty() ? nullptr : choice.proposedName.GetString(), flags,
                       choice.filter.GetString(), AfxGetMainWnd());
    dialog.m_ofn.lpstrTitle = choice.title.GetString();
    if (dialog.DoModal() != IDOK)
        return false;
    path = dialog.GetPathName();
    return true;
}

bool AppCommandHost::AskImportScale(CQvxDoc&, double& factor)
{
    CCadrailScalingDlg dialog(AfxGetMainWnd());
    if (dialog.DoModal() != IDOK)
        return false;
    factor = dialog.mFactor;
    return true;
}

bool AppCommandHost::AskGpsSettings(CQvxDoc&, bool& tabs, int& positionColumn)
{
    CImportGPSDlg dialog(AfxGetMainWnd());
    if (dialog.DoModal() != IDOK)
        return false;
    tabs = dialog.mTabs != 0;
    positionColumn = dialog.mPositionColumn;
    return true;
bool AppCommandHost::DxfAvailable() const
{
    const CQvxApp* app = QvxApp();
    return app != nullptr && app->DxfAvailable();
}
