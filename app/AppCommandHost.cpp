/*
 * Carries out the document commands that need windows: it finds a document's views and frame,
 * drives the bars of the main frame and runs the dialogs. Modal dialogs are built on the stack,
 * and as a rule their values reach the caller's references only after IDOK, so a cancel leaves
 * those as they were. The object list, the reference points and the map stay open beside the plan
 * and are toggled. The first two are found again through CPlanWindows, whose entry a callback
 * clears, and the map through the document's mMapWindow.
 */
#include "app/AppCommandHost.h"

#include "app/AppMessages.h"
#include "app/PlanPictureExport.h"
#include "app/QvxApp.h"
#include "app/frame/ChildFrame.h"
#include "app/frame/FrameResources.h"
#include "app/frame/MainFrame.h"
#include "app/frame/ModeBars.h"
#include "app/planview/MapDlg.h"
#include "app/planview/PageSetupDlg.h"
#include "app/planview/PlanWindows.h"
#include "app/view3d/QvxView3D.h"
#include "commands/ClipboardCommands.h"
#include "document/CustomColors.h"
#include "document/DocBars.h"
#include "document/QvxDoc.h"
#include "document/TestObjects.h"
#include "objects/ProgramServices.h"
#include "partlib/BdfImport.h"
#include "platform/mfc/ColorDialog.h"
#include "platform/mfc/FileDialog.h"
#include "platform/mfc/View.h"
#include "platform/user/Clipboard.h"
#include "preferences/CWZPreferences.h"
#include "render3d/OpenGLView.h"
#include "track/polygon/WZPolygon.h"
#include "ui/dialogs/ArrayDlg.h"
#include "ui/dialogs/CFolderDlg.h"
#include "ui/dialogs/Choosers.h"
#include "ui/dialogs/ContourLineDlg.h"
#include "ui/dialogs/ConvertTRNDlg.h"
#include "ui/dialogs/ContourLineProfileDlg.h"
#include "ui/dialogs/CoordinateDlgs.h"
#include "ui/dialogs/MultilineDlg.h"
#include "ui/dialogs/DocumentValueDialogs.h"
#include "ui/dialogs/ImportDialogs.h"
#include "ui/dialogs/ProfileDlg.h"
#include "ui/dialogs/ExtrusionSettings.h"
#include "ui/properties/SetCutAndFillDlg.h"
#include "ui/dialogs/RandomElevationsDlg.h"
#include "ui/dialogs/SpiralLengthDlg.h"
#include "ui/dialogs/ExternalTextEdit.h"
#include "ui/dialogs/TextEditorDlg.h"
#include "ui/dialogs/TrackSidesDlg.h"
#include "ui/dialogs/TransformDialogs.h"
#include "ui/dialogs/ValueEntryDialogs.h"
#include "ui/dialogs/ScaleDialog.h"
#include "ui/layers/CLayerEnableDlg.h"
#include "ui/layers/CObjectListDlg.h"
#include "ui/textures/CTextureLibraryDlg.h"
#include "ui/layers/LayerPropertyPage.h"
#include "ui/properties/ExtPropertySheet.h"
#include "ui/properties/ObjectSheet.h"
#include "ui/properties/TexturePropertyPage.h"
#include "ui/system/CDiagnosticsDlg.h"
#include "ui/system/CReferencePointDlg.h"

#include <algorithm>
#include <cmath>
#include <utility>

// Looks at the first view only and takes its parent frame. A document without views, or a parent
// that is not a CChildFrame, gives null, so callers must test the result.
CChildFrame* AppCommandHost::FrameOf(const CQvxDoc& doc)
{
    POSITION pos = doc.GetFirstViewPosition();
    CView* view = pos != nullptr ? doc.GetNextView(pos) : nullptr;
    return view != nullptr ? dynamic_cast<CChildFrame*>(view->GetParentFrame()) : nullptr;
}

bool AppCommandHost::Can3DView(const CQvxDoc& doc) const
{
    const CChildFrame* frame = FrameOf(doc);
    // Only the frame's 3D view class is tested; no view is created or switched to answer this.
    return frame != nullptr && frame->m3DViewClass != nullptr;
}

// The view is switched first and the toolbar only after that worked, so a refused switch (0)
// leaves the toolbar matching the view still shown. Without a main frame window the answer is
// still true, because the view itself has changed.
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
        main->ClearPositionPanes();
    }
    return true;
}

// The 2D visibility of every bar is recorded; the Tool Kit, the library and the data bar go.
void AppCommandHost::Leave2DBars(CQvxDoc& doc)
{
    CDocInfo& info = doc.Info();
    // Recording has to come before the loop below hides bars; otherwise their hidden state would
    // be what Restore2DBars brings back.
    modebars::Record(info);
    for (UINT caption : modebars::PlanOnlyBars()) {
        if (CWnd* bar = FindBarByCaption(info.Services(), caption))
            info.SetBarVisible(bar, 0);
    }
    // The Snapshots bar stays out of the way in 3D and comes back with the plan.
    CWnd* snapshots = FindBarByCaption(info.Services(), frameres::kTitleSnapshots);
    // A result above 0 is taken to mean that the bar was showing until now. A missing bar or any
    // other result stores false, and Restore2DBars then leaves the bar alone.
    info.mSnapshotsShownBefore3D = snapshots != nullptr && info.SetBarVisible(snapshots, 0) > 0;
}

void AppCommandHost::Restore2DBars(CQvxDoc& doc)
{
    CDocInfo& info = doc.Info();
    modebars::Restore(info);
    CWnd* snapshots = FindBarByCaption(info.Services(), frameres::kTitleSnapshots);
    // The exchange clears the flag as it reads it, so a second restore without Leave2DBars in
    // between does not show the bar again. When the bar is not found the exchange is not reached
    // and the flag keeps its value.
    if (snapshots != nullptr && std::exchange(info.mSnapshotsShownBefore3D, false))
        info.SetBarVisible(snapshots, 1);
}

// The message is posted, not sent: the caller goes on at once and the frame acts on it when it
// next reads its queue.
void AppCommandHost::RestartFrameTimer()
{
    if (CMainFrame* main = QvxMainFrame(); main != nullptr && main->m_hWnd != nullptr)
        main->PostMessage(appmsg::kRestartTimer);
}

bool AppCommandHost::ClipboardHasObjects() const
{
    // This asks only whether the program's own format is present. The clipboard need not be opened
    // for it, so the test suits enabling a command.
    return IsClipboardFormatAvailable(qvx::ClipboardFormat()) != FALSE;
}

bool AppCommandHost::ShowLayerDialog(CQvxDoc& doc, bool& clearancesChanged)
{
    CQvxApp* app = QvxApp();
    CLayerEnableDlg dialog(doc.mDocInfo, app != nullptr ? &app->Profile() : nullptr);
    dialog.SetDocumentTitle(doc.GetTitle());
    // The dialog changes layers while it is open, so it gets a way to redraw the plan without
    // closing. The null sender means that no view is left out of the update.
    dialog.SetRedraw([&doc] { doc.UpdateAllViews(nullptr); });
    dialog.SetTextureEditor(qvx::ui::LayerTextureSheet(&doc.mDocInfo));
    // Every change is made at once, so Cancel keeps them as OK does.
    clearancesChanged = dialog.DoModal() == IDOK && dialog.ClearancesChanged();
    return true;
}

namespace {

// Null when there is no application object or when its services return windows of another kind.
// The toggles then do nothing, and the queries for an open list answer false.
CPlanWindows* PlanWindowsOf(const CDocInfo& doc)
{
    CQvxApp* app = QvxApp();
    return app != nullptr ? dynamic_cast<CPlanWindows*>(app->Services().WindowsOf(doc)) : nullptr;
}

} // namespace

// One command both opens and closes: a registered list is closed, and otherwise a new one is
// opened and registered. Without the registry nothing is opened, since an open list could not be
// found again.
void AppCommandHost::ToggleObjectList(CQvxDoc& doc)
{
    CDocInfo* info = &doc.mDocInfo;
    CPlanWindows* windows = PlanWindowsOf(*info);
    if (windows == nullptr)
        return;
    if (auto* open = dynamic_cast<CObjectListDlg*>(windows->ObjectListOf(info))) {
        open->Close();
        return;
    }
    // A floating Tool Kit gives way when the preferences ask for it.
    if (CMainFrame* main = QvxMainFrame(); main != nullptr && main->m_hWnd != nullptr)
        main->HideToolKit(false);
    // A tool waiting for its next click (Connect) holds the mouse: the list must get its own clicks.
    // The tool keeps its state and takes the mouse again at its next click in the plan.
    if (CWnd* plan = info->mPlanViewWindow; plan != nullptr && plan->m_hWnd != nullptr && CWnd::GetCapture() == plan)
        ::ReleaseCapture();
    // Owned by the main frame, the list stays above it.
    CObjectListDlg* list = CObjectListDlg::Open(*info, doc.GetTitle(), &QvxApp()->Profile(), AfxGetMainWnd(),
        [windows, info] { windows->SetObjectList(info, nullptr); });
    // The callback given to Open clears this same entry, so that the next toggle opens a new list
    // instead of reaching for one that is gone. It holds plain pointers to the registry and the
    // document info, so both must outlive the list.
    windows->SetObjectList(info, list);
}

bool AppCommandHost::IsReferencePointListOpen(const CQvxDoc& doc) const
{
    const CPlanWindows* windows = PlanWindowsOf(doc.mDocInfo);
    return windows != nullptr && windows->ReferencePointsOf(&doc.mDocInfo) != nullptr;
}

bool AppCommandHost::IsObjectListOpen(const CQvxDoc& doc) const
{
    const CPlanWindows* windows = PlanWindowsOf(doc.mDocInfo);
    return windows != nullptr && windows->ObjectListOf(&doc.mDocInfo) != nullptr;
}

void AppCommandHost::ToggleReferencePoints(CQvxDoc& doc)
{
    CDocInfo* info = &doc.mDocInfo;
    CPlanWindows* windows = PlanWindowsOf(*info);
    if (windows == nullptr)
        return;
    if (CWnd* open = windows->ReferencePointsOf(info)) {
        // The entry is not cleared here; that is left to the callback handed over when the window
        // was opened.
        open->DestroyWindow();
        return;
    }
    // Owned by the main frame, the list stays above it; the plan keeps the keyboard.
    CWnd* focus = CWnd::GetFocus();
    windows->SetReferencePoints(info, CReferencePointDlg::Open(*info, &QvxApp()->Profile(), AfxGetMainWnd(),
                                                               [windows, info] { windows->SetReferencePoints(info, nullptr); }));
    // The window that had the keyboard may be gone by now, or there may have been none, so both
    // the pointer and the handle are tested before the focus goes back.
    if (focus != nullptr && ::IsWindow(focus->m_hWnd))
        focus->SetFocus();
}

void AppCommandHost::ToggleDocumentMap(CQvxDoc& doc)
{
    CDocInfo& info = doc.mDocInfo;
    // The map is known by the document's own pointer and not by CPlanWindows, which is why the
    // result of Open is not kept below.
    if (info.mMapWindow != nullptr) {
        info.mMapWindow->DestroyWindow();
        return;
    }
    // Owned by the main frame, the map stays above it; the plan keeps the keyboard.
    CWnd* focus = CWnd::GetFocus();
    CMapDlg::Open(&info, AfxGetMainWnd());
    if (focus != nullptr && ::IsWindow(focus->m_hWnd))
        focus->SetFocus();
}

void AppCommandHost::ShowStereoAdjust(CQvxDoc& doc)
{
    // GetNextView moves pos on and sets it to null after the last view, which ends the loop. Only
    // the first 3D view found is asked; a document without one is left alone. CopyViewToClipboard
    // and Print3DView walk the views in the same way.
    for (POSITION pos = doc.GetFirstViewPosition(); pos != nullptr;) {
        if (auto* view = dynamic_cast<CQvxView3D*>(doc.GetNextView(pos))) {
            view->ShowStereoAdjust();
            return;
        }
    }
}

bool AppCommandHost::AskTargetDistance(CQvxDoc& doc, double& metres)
{
    CTargetGroupDlg dialog(&doc.mDocInfo, AfxGetMainWnd());
    const CWZPreferences* prefs = CWZPreferences::Instance();
    // The preferences are tested first, so without them the dialog is not shown at all.
    if (prefs == nullptr || dialog.DoModal() != IDOK)
        return false;
    // The distance is read from the preferences and not from the dialog, so the dialog has to
    // store it there before it closes with OK.
    metres = prefs->mTargetDistance;
    return true;
}

void AppCommandHost::ChangeLibrary(CQvxDoc& doc)
{
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        frame->ChangeLibrary(doc.mDocInfo);
}

void AppCommandHost::CopyViewToClipboard(CQvxDoc& doc)
{
    for (POSITION pos = doc.GetFirstViewPosition(); pos != nullptr;) {
        // Any COpenGLView will do for copying, while Print3DView needs a CQvxView3D.
        if (auto* view = dynamic_cast<COpenGLView*>(doc.GetNextView(pos))) {
            // The view says what went wrong itself.
            view->CopyToClipboard();
            return;
        }
    }
}

void AppCommandHost::Print3DView(CQvxDoc& doc)
{
    for (POSITION pos = doc.GetFirstViewPosition(); pos != nullptr;) {
        if (auto* view = dynamic_cast<CQvxView3D*>(doc.GetNextView(pos))) {
            view->Print3D();
            return;
        }
    }
}

// Describes what the first OpenGL view with a placed cone can see. Other views, and those whose
// cone is not placed yet, are passed over. When it returns false nothing has been written to
// frustum.
bool AppCommandHost::ViewFrustumOf(CQvxDoc& doc, qvx::ViewFrustum& frustum)
{
    for (POSITION pos = doc.GetFirstViewPosition(); pos != nullptr;) {
        auto* view = dynamic_cast<COpenGLView*>(doc.GetNextView(pos));
        if (view == nullptr || !view->DrawContext().mConePlaced)
            continue;
        const qvx::view3d::ViewCone& cone = view->DrawContext().mCone;
        const qvx::view3d::ProjectionValues& projection = view->Projection();
        frustum.eye = view->DrawContext().mEyePoint;
        // Axis and forward both get the direction of the cone.
        frustum.axis = cone.axis;
        frustum.forward = cone.axis;
        frustum.nearClip = projection.nearClip;
        frustum.farClip = projection.farClip;
        // The cone's sphere runs from its middle to a corner of the far rectangle.
        const double middle = (projection.farClip - projection.nearClip) / 2.0;
        // Half the depth, the radius and the half diagonal form a right triangle. With near 1, far
        // 9 and radius 5, middle is 4 and the half diagonal is sqrt(25 - 16) = 3. The max keeps
        // sqrt from a negative number when middle exceeds the radius; the result is then 0.
        frustum.farHalfDiagonal = std::sqrt(std::max(0.0, cone.radius * cone.radius - middle * middle));
        frustum.sphere.center = cone.centre;
        frustum.sphere.radius = cone.radius;
        frustum.sphere.radiusSq = cone.radius * cone.radius;
        return true;
    }
    return false;
}

void AppCommandHost::CloseObjectList(const CDocInfo& doc)
{
    CPlanWindows* windows = PlanWindowsOf(doc);
    // Without a registry, or with no list registered, the pointer is null and nothing happens.
    // Unlike the toggle, this cannot open a list.
    if (auto* open = windows != nullptr ? dynamic_cast<CObjectListDlg*>(windows->ObjectListOf(&doc)) : nullptr)
        open->Close();
}

void AppCommandHost::MakeArray(CQvxDoc& doc)
{
    CArrayDlg dialog(&doc.mDocInfo, AfxGetMainWnd());
    if (dialog.DoModal() == IDOK)
        doc.UpdateAllViews(nullptr);
}

void AppCommandHost::ShowDiagnostics(CQvxDoc& doc)
{
    CDiagnosticsDlg dialog(&doc.mDocInfo, AfxGetMainWnd());
    dialog.mProfile = &QvxApp()->Profile();
    if (const CWZPreferences* prefs = CWZPreferences::Instance())
        dialog.mStarFolder = prefs->mPaintColorPath;
    // The callback refers to this host and to doc, which holds because the dialog is modal and
    // ends before this method returns. It passes false for showRun, so the script may go to the
    // user's own editor.
    dialog.mEditScript = [this, &doc](CString& text) {
        return EditScript(doc, "Document Script", false, text) == IDOK;
    };
    if (dialog.DoModal() == IDOK)
        doc.UpdateAllViews(nullptr);
}

// The results of both dialogs are ignored: each gets the document info, and nothing is left to do
// here once it has closed.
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

bool AppCommandHost::EditContourProfile(CQvxDoc&, WZObject* polygon)
{
    // A null pointer, or an object that is not a WZPolygon, ends here with false and no dialog,
    // since dynamic_cast gives null for both.
    auto* line = dynamic_cast<WZPolygon*>(polygon);
    if (line == nullptr)
        return false;
    CContourLineProfileDlg dialog(line, AfxGetMainWnd());
    return dialog.DoModal() == IDOK;
}

bool AppCommandHost::AskTurnoutLibrary(CQvxDoc&, bool toPartLibrary, CString& path)
{
    CConvertTRNDlg dialog(AfxGetMainWnd());
    // One dialog serves both conversions; the default wording stays unless a part library is
    // wanted. The texts must be set before DoModal, which creates the window.
    if (toPartLibrary) {
        dialog.mTitle = "Convert TDF file to QVX";
        dialog.mPrompt = "Turnout library (.tdf)";
    }
    if (dialog.DoModal() != IDOK)
        return false;
    path = dialog.mPath;
    return true;
}

bool AppCommandHost::AskContourLines(CQvxDoc& doc, WZObject* mesh, double& lowest, double& maximum, double& spacing,
                                     int& majorEvery)
{
    CContourLineDlg dialog(&doc.mDocInfo, mesh, AfxGetMainWnd());
    if (dialog.DoModal() != IDOK)
        return false;
    lowest = dialog.mLowest;
    maximum = dialog.mMaximum;
    spacing = dialog.mSpacing;
    // The count between major lines comes from mInterval and the distance between lines from
    // mSpacing; the two names are easily confused.
    majorEvery = dialog.mInterval;
    return true;
}

bool AppCommandHost::AskTrackSides(CQvxDoc& doc)
{
    CTrackSidesDlg dialog(&doc.mDocInfo, AfxGetMainWnd());
    return dialog.DoModal() == IDOK;
}

bool AppCommandHost::AskMultiLine(CQvxDoc& doc, int& lines, int& style, double& width)
{
    CMultilineDlg dialog(&doc.mDocInfo, AfxGetMainWnd());
    if (dialog.DoModal() != IDOK)
        return false;
    lines = dialog.mLines;
    // The dialog's window no longer exists at this point, so StyleIndex must answer from stored
    // values and not from a control.
    style = dialog.StyleIndex();
    width = dialog.mWidth;
    return true;
}

bool AppCommandHost::EditFileScale(CQvxDoc& doc)
{
    CScaleDialog dialog(&doc.mDocInfo, AfxGetMainWnd());
    return dialog.DoModal() == IDOK;
}

void AppCommandHost::ShowTextureLibrary(CQvxDoc& doc)
{
    const auto* app = dynamic_cast<const CQvxApp*>(AfxGetApp());
    CTextureLibraryDlg dialog(&doc.mDocInfo, nullptr, false, app != nullptr ? &app->Profile() : nullptr);
    dialog.DoModal();
}

bool AppCommandHost::EditSpiralLengths(CQvxDoc& doc)
{
    CSpiralLengthDlg dialog(&doc.mDocInfo, AfxGetMainWnd());
    return dialog.DoModal() == IDOK;
}

bool AppCommandHost::AskSliceAtDistance(CQvxDoc& doc, double& spacing, int& count, bool& stations)
{
    // The dialog gets the addresses of the caller's spacing and count and can write to them
    // directly. Whether they stay unchanged after Cancel is therefore up to the dialog, unlike
    // stations, which is set only after OK.
    CSliceAtDistanceDlg dialog(&doc.mDocInfo, &spacing, &count, AfxGetMainWnd());
    if (dialog.DoModal() != IDOK)
        return false;
    // Mode is read through the class and not through this dialog object; 1 stands for stations,
    // and any other mode gives false.
    stations = CSliceAtDistanceDlg::Mode() == 1;
    return true;
}

bool AppCommandHost::AskRandomElevations(CQvxDoc& doc, double& maximum, double& minimum, double& between)
{
    CRandomElevationsDlg dialog(&doc.mDocInfo, AfxGetMainWnd());
    if (dialog.DoModal() != IDOK)
        return false;
    // The maximum comes before the minimum here and in the parameter list. Both are doubles, so
    // the compiler does not notice when a caller swaps them.
    maximum = dialog.mMaximum;
    minimum = dialog.mMinimum;
    between = dialog.mBetweenPoints;
    return true;
}

bool AppCommandHost::AskExtrusion(CQvxDoc& doc, double& thickness, bool& smooth)
{
    return qvx::ui::AskExtrusion(doc.mDocInfo, thickness, smooth, AfxGetMainWnd());
}

bool AppCommandHost::ChooseCutAndFill(CQvxDoc& doc, WZCutAndFill*& record)
{
    // The pointer works both ways: the current record goes into the dialog, and after OK the
    // dialog's record replaces it.
    CSetCutAndFillDlg dialog(doc.mDocInfo, record, AfxGetMainWnd());
    if (dialog.DoModal() != IDOK)
        return false;
    record = dialog.mRecord;
    return true;
}

void AppCommandHost::ShowPathProfile(CQvxDoc& doc)
{
    CProfileDlg dialog(&doc.mDocInfo, AfxGetMainWnd());
    dialog.DoModal();
}

bool AppCommandHost::EditPathElevation(CQvxDoc& doc)
{
    return qvx::ui::ShowElevationSheet(doc.mDocInfo, nullptr, AfxGetMainWnd()) == IDOK;
}

bool AppCommandHost::ChooseFile(CQvxDoc&, const FileChoice& choice, CString& path)
{
    // Saving asks before it overwrites a file, and opening insists on one that exists; the two
    // flags exclude each other.
    const DWORD flags = OFN_HIDEREADONLY | (choice.save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    // TRUE makes an open dialog and FALSE a save dialog. Empty strings are turned into null, which
    // means no default extension and no proposed name. The filter has the MFC form: pairs split by
    // | with || at the end.
    CFileDialog dialog(choice.save ? FALSE : TRUE,
                       choice.defaultExtension.IsEmpty() ? nullptr : choice.defaultExtension.GetString(),
                       choice.proposedName.IsEmpty() ? nullptr : choice.proposedName.GetString(), flags,
                       choice.filter.GetString(), AfxGetMainWnd());
    // m_ofn keeps only pointers to the title and the folder, so choice must not change or go away
    // before DoModal returns.
    dialog.m_ofn.lpstrTitle = choice.title.GetString();
    if (!choice.folder.IsEmpty())
        dialog.m_ofn.lpstrInitialDir = choice.folder.GetString();
    if (dialog.DoModal() != IDOK)
        return false;
    path = dialog.GetPathName();
    return true;
}

bool AppCommandHost::ChooseColour(CQvxDoc& doc, COLORREF& colour)
{
    CColorDialog dialog(colour, CC_FULLOPEN, AfxGetMainWnd());
    // The document's custom colours have to be attached before DoModal, because the colour dialog
    // reads them when it opens.
    UseDocumentCustomColors(dialog, &doc.Info());
    if (dialog.DoModal() != IDOK)
        return false;
    colour = dialog.GetColor();
    return true;
}

void AppCommandHost::RefreshLibraryBar()
{
    if (CMainFrame* main = QvxMainFrame(); main != nullptr && main->m_hWnd != nullptr)
        main->RefreshLibraryBar();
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
}

bool AppCommandHost::DxfAvailable() const
{
    const CQvxApp* app = QvxApp();
    return app != nullptr && app->DxfAvailable();
}

namespace {

// A library being converted reaches the program only for its messages: its own tools and tool kit
// entries must not replace those of the plan the user works in.
class ConversionServices : public NullProgramServices {
public:
    // Only a reference is kept, so the program's services must outlive the conversion.
    explicit ConversionServices(IProgramServices& program) : mProgram(program) {}
    // This is the one call passed on to the program; the rest behave as NullProgramServices
    // defines them.
    int MessageBox(const CString& text, UINT type, UINT helpId) override
    {
        return mProgram.MessageBox(text, type, helpId);
    }

private:
    IProgramServices& mProgram;
};

} // namespace

// Converts one file or a whole folder; both ways fill the same list, so that the refresh and the
// report at the end serve both. Cancelling either choice returns before anything is converted,
// without a report.
void AppCommandHost::ConvertBdf(CQvxDoc& doc, bool wholeFolder)
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    CString folder = prefs != nullptr ? prefs->mObjectLibraryPath : CString();
    CChooseTurnoutDlg chooser(AfxGetMainWnd());
    ConversionServices services(doc.mDocInfo.Services());
    std::vector<qvx::partlib::BdfImportResult> results;
    if (wholeFolder) {
        // The folder goes in as the place to start, the object library path when there are
        // preferences, and comes back as the user's choice.
        if (!CFolderDlg::Choose(AfxGetMainWnd(), "Select the folder of the part-library definition files", folder))
            return;
        results = qvx::partlib::ImportBdfFolder(folder.GetString(), services, mBdfRun, &chooser);
    } else {
        CFileDialog dialog(TRUE, "bdf", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                           "Part-library definition files (*.bdf)|*.bdf|All files (*.*)|*.*||", AfxGetMainWnd());
        dialog.m_ofn.lpstrInitialDir = folder.IsEmpty() ? nullptr : folder.GetString();
        dialog.m_ofn.lpstrTitle = "Convert a part-library definition file";
        if (dialog.DoModal() != IDOK)
            return;
        // GetPathName returns a temporary, so its text is copied into a string that lasts through
        // the import.
        const std::string path = dialog.GetPathName().GetString();
        results.push_back(qvx::partlib::ImportBdfFile(path, services, mBdfRun, &chooser));
    }
    if (CMainFrame* main = QvxMainFrame(); main != nullptr && main->m_hWnd != nullptr)
        main->RefreshLibraryBar();
    // The report waits for the user, so it comes after the bar has been refreshed.
    AfxMessageBox(qvx::partlib::ConversionReport(results).c_str(), MB_OK | MB_ICONINFORMATION);
}

// The user's own editor (the EditCommand setting) edits scripts that are not run at once; one that
// cannot be found or started leaves the text to the built-in editor.
int AppCommandHost::EditScript(CQvxDoc&, const CString& title, bool showRun, CString& text)
{
    // Both editors work on this copy. The caller's text is replaced only after OK, Run or a
    // finished external edit, so a cancel or a failed read-back leaves it as it was.
    CString edited = text;
    const CWZPreferences* prefs = CWZPreferences::Instance();
    // With showRun the external editor is passed over, as none of its results can say that the
    // script is to be run.
    if (!showRun && prefs != nullptr && !prefs->mEditCommand.IsEmpty()) {
        std::string error;
        switch (qvx::ui::EditTextExternally(prefs->mEditCommand, edited, error)) {
        case qvx::ui::ExternalEditResult::kEdited: text = edited; return IDOK;
        case qvx::ui::ExternalEditResult::kUnreadable:
            AfxMessageBox(CString("The edited script was not read back: ") + error.c_str(), MB_OK | MB_ICONEXCLAMATION);
            // This counts as a cancel and does not go on to the built-in editor, because the user
            // has already had the script open in the other one.
            return IDCANCEL;
        case qvx::ui::ExternalEditResult::kNotStarted: break;
        }
    }
    CTextEditorDlg dialog(&edited, AfxGetMainWnd());
    // Scripts take lengths in metres and angles in radians whatever the plan shows: the caption says so.
    dialog.mTitle = title + " - lengths in metres, angles in radians";
    dialog.mShowRun = showRun;
    const INT_PTR answer = dialog.DoModal();
    // Run accepts the text just as OK does; only the returned value differs.
    if (answer == IDOK || answer == CTextEditorDlg::kRun)
        text = edited;
    if (answer == CTextEditorDlg::kRun)
        return kRunScript;
    // Any other way of closing the editor counts as Cancel, so the caller has three answers to
    // handle.
    return answer == IDOK ? IDOK : IDCANCEL;
}

bool AppCommandHost::EditLayer(CQvxDoc& doc, WZLayer& layer, bool newLayer)
{
    const CString caption = newLayer ? "New Layer" : "Modify Layer";
    return ShowLayerProperties(layer, caption, newLayer, AfxGetMainWnd(), nullptr,
               qvx::ui::LayerTextureSheet(&doc.mDocInfo)) == IDOK;
}

// The text's own sheet shows the font of the sample, under the font sheet's name.
bool AppCommandHost::ChooseFont(CQvxDoc&, WZObject& sampleText)
{
    CExtPropertySheet sheet("Font Selection", "SampleText", AfxGetMainWnd());
    // This removes the Apply button, so that the sheet ends only with OK or Cancel. The flag must
    // be set before the sheet is shown.
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    return sampleText.ShowProperties(&sheet) == IDOK;
}

// The leading :: picks the free function. Without it the name would mean this method, which would
// call itself without end; the same holds for ExportViewPicture.
void AppCommandHost::ExportPlanPicture(CQvxDoc& doc)
{
    ::ExportPlanPicture(doc);
}

void AppCommandHost::ExportViewPicture(CQvxDoc& doc, bool asShown)
{
    ::ExportViewPicture(doc, asShown);
}

bool AppCommandHost::AskText(CQvxDoc&, const CString& label, const CString& caption, CString& text)
{
    // The dialog takes the text between the label and the caption, while this method takes it
    // last. The text passed in is the dialog's starting value.
    CGetStringDataDlg dialog(label, text, caption.GetString(), AfxGetMainWnd());
    if (dialog.DoModal() != IDOK)
        return false;
    text = dialog.mValue;
    return true;
}

bool AppCommandHost::EditSnapSettings(CQvxDoc& doc)
{
    CSnapSettingsDlg dialog(&doc.mDocInfo, AfxGetMainWnd());
    return dialog.DoModal() == IDOK;
}

bool AppCommandHost::AskCrossSection(CQvxDoc& doc, bool& tilt)
{
    CGetCrossSectionDataDlg dialog(&doc.mDocInfo, AfxGetMainWnd());
    if (dialog.DoModal() != IDOK)
        return false;
    tilt = dialog.mTilt != 0;
    return true;
}

bool AppCommandHost::EditGridOrigin(CQvxDoc& doc)
{
    CGridOriginDlg dialog(&doc.mDocInfo, AfxGetMainWnd());
    return dialog.DoModal() == IDOK;
}

bool AppCommandHost::EditPortalNotch(CQvxDoc& doc)
{
    CPortalNotchDlg dialog(&doc.mDocInfo, AfxGetMainWnd());
    return dialog.DoModal() == IDOK;
}

bool AppCommandHost::IsFullScreen() const
{
    const CMainFrame* frame = QvxMainFrame();
    return frame != nullptr && frame->mFullScreen != 0;
}

// The main frame does the work here and in the bar methods below; without a main frame the command
// is dropped silently.
void AppCommandHost::ToggleFullScreen()
{
    if (CMainFrame* frame = QvxMainFrame())
        frame->ToggleFullScreen();
}

void AppCommandHost::ShowLineStyleBar(CQvxDoc&, int style)
{
    if (CMainFrame* frame = QvxMainFrame())
        frame->ShowLineStyleToolbar(style);
}

void AppCommandHost::HideLineStyleBar()
{
    if (CMainFrame* frame = QvxMainFrame())
        frame->HideLineStyleToolbar();
}

void AppCommandHost::ShowSpiralLengthBar(CQvxDoc&, int mode)
{
    if (CMainFrame* frame = QvxMainFrame())
        frame->ShowSpiralLengthToolbar(mode);
}

void AppCommandHost::HideSpiralLengthBar()
{
    if (CMainFrame* frame = QvxMainFrame())
        frame->HideSpiralLengthToolbar();
}

void AppCommandHost::UpdateSpiralLengthButton(int mode)
{
    if (CMainFrame* frame = QvxMainFrame())
        frame->UpdateSpiralLengthButton(mode);
}

void AppCommandHost::ShowPageSetup(CQvxDoc& doc)
{
    CPageSetupDlg dialog(&doc.mDocInfo, FALSE, AfxGetMainWnd());
    dialog.DoModal();
}
