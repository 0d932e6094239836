// The plan view's own commands: the Tool Kit at the last right click, the 3D origin at the selection's
// centre, the sectional builder's library, the rulers beside the view, and the selected object's sheet.

#include "app/planview/QvxView.h"

#include "app/QvxApp.h"
#include "app/frame/MainFrame.h"
#include "app/planview/RulerSplitterWnd.h"
#include "document/QvxDoc.h"
#include "document/SelectionProperties.h"
#include "platform/core/MessageBox.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/FileDialog.h"
#include "preferences/CWZPreferences.h"
#include "ui/bars/SectionalDlg.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <system_error>

namespace {

// Carries out the plan view's own menu commands and sets the state of their menu items. Handlers
// look up the document, preferences or frame they need and return quietly when one is missing.
// Origin moves and property edits are refused while an object or its handles are being edited. The
// sectional builder runs in two steps: a library path is settled first, by file dialog if the
// remembered file is gone, then the palette is opened and registered, and its close callback
// unregisters it. The rulers' state lives in the preferences, which are written before the
// splitter is told.
constexpr UINT kTextChooseSectionalLibrary = 5290;
constexpr char kLibraryFilter[] = "Library files (*.qvx)|*.qvx||";

bool IsExistingFile(const CString& path)
{
    std::error_code error;
    // The overload taking an error_code reports an unreachable drive or a malformed path as false
    // instead of throwing into the command handler.
    return !path.IsEmpty() && std::filesystem::is_regular_file(std::filesystem::path(path.GetString()), error);
}

void SetShowRulers(bool show)
{
    if (CWZPreferences* prefs = CWZPreferences::Instance())
        prefs->SetShowRulers(show ? 1 : 0);
}

} // namespace

void CQvxView::OnShowToolKitHere()
{
    CDocInfo* doc = DocInfo();
    CMainFrame* frame = QvxMainFrame();
    if (doc == nullptr || frame == nullptr || m_hWnd == nullptr)
        return;
    // The right click is kept in plan coordinates, so the scroll origin comes off to give a
    // logical point: 1500 with an origin of 1200 gives 300. The subtraction runs in 64 bits and is
    // clamped, because two distant 32-bit values could overflow a LONG.
    CPoint at(static_cast<LONG>(std::clamp<long long>(static_cast<long long>(mRightClickPoint.x) - doc->mScrollOrigin.x,
                                                      INT_MIN, INT_MAX)),
              static_cast<LONG>(std::clamp<long long>(static_cast<long long>(mRightClickPoint.y) - doc->mScrollOrigin.y,
                                                      INT_MIN, INT_MAX)));
    CClientDC dc(this);
    OnPrepareDC(&dc);
    dc.LPtoDP(&at);
    frame->ShowToolKitAt(at.x, at.y, this);
}

void CQvxView::OnMove3DOrigin()
{
    CQvxDoc* doc = Document();
    // The shown tracker stands for a selection here; without one there are no extents to take a
    // centre from.
    if (doc == nullptr || !mTrackerShown || doc->HasEditedObject() || doc->IsEditingHandles())
        return;
    WZVector3 upper;
    WZVector3 lower;
    doc->Info().GetSelectionExtents(upper, lower);
    // Midpoint of the two corners on each axis: extents from 2 to 6 put the origin at 4.
    doc->Move3DOriginTo((upper + lower) * 0.5);
}

void CQvxView::OnMove3DOriginHere()
{
    CQvxDoc* doc = Document();
    if (doc == nullptr || doc->HasEditedObject() || doc->IsEditingHandles())
        return;
    WZVector3 at = SyncContext().DeviceToWorld(mRightClickPoint);
    // A click on the plan fixes x and y only, so the height is set to the ground level of zero.
    at.z = 0.0;
    doc->Move3DOriginTo(at);
}

void CQvxView::OnUpdateMove3DOrigin(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(mTrackerShown ? TRUE : FALSE);
}

void CQvxView::OnSectionalBuilder()
{
    CWZPreferences* prefs = CWZPreferences::Instance();
    CDocInfo* doc = DocInfo();
    if (prefs == nullptr || doc == nullptr || SectionalPaletteOf(*doc) != nullptr)
        return;
    if (!IsExistingFile(prefs->mSectionalLibraryPath)) {
        CString title;
        title.LoadString(kTextChooseSectionalLibrary);
        const CString folder(std::filesystem::path(prefs->mSectionalLibraryPath.GetString()).parent_path().c_str());
        CFileDialog dialog(TRUE, "qvx", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kLibraryFilter, this);
        // m_ofn keeps bare pointers into these strings, so title and folder must stay alive until
        // DoModal returns.
        dialog.m_ofn.lpstrTitle = title;
        dialog.m_ofn.lpstrInitialDir = folder;
        if (dialog.DoModal() != IDOK)
            return;
        prefs->SetSectionalLibraryPath(dialog.GetPathName());
    }
    OpenSectionalBuilder(prefs->mSectionalLibraryPath);
}

void CQvxView::OpenSectionalBuilder(const CString& libraryPath)
{
    CDocInfo* doc = DocInfo();
    CQvxApp* app = QvxApp();
    if (doc == nullptr || app == nullptr)
        return;
    auto* windows = dynamic_cast<CPlanWindows*>(app->Services().WindowsOf(*doc));
    if (windows == nullptr)
        return;
    // One palette per document: a new one replaces the open one.
    if (CSectionalDlg* open = windows->SectionalPaletteOf(doc))
        open->Close();
    // A floating Tool Kit gives way while the palette is open, as the preferences ask, and comes back
    // when it closes.
    bool kitHidden = false;
    if (CMainFrame* frame = QvxMainFrame(); frame != nullptr && frame->IsToolKitVisible()) {
        frame->HideToolKit(false);
        // Asked again after the call, so the kit is brought back later only if hiding it really
        // took effect.
        kitHidden = !frame->IsToolKitVisible();
    }
    CSectionalDlg* palette = CSectionalDlg::Open(libraryPath, *doc, &app->Profile(), AfxGetMainWnd(),
                                                 [windows, doc, kitHidden] {
                                                     windows->SetSectionalPalette(doc, nullptr);
                                                     // The callback runs when the palette closes,
                                                     // possibly long after this method returned, so the
                                                     // frame is looked up afresh.
                                                     CMainFrame* frame = QvxMainFrame();
                                                     if (kitHidden && frame != nullptr && frame->m_hWnd != nullptr)
                                                         frame->ShowToolKit();
                                                 });
    windows->SetSectionalPalette(doc, palette);
}

LRESULT CQvxView::OnSectionalBuilderRequest(WPARAM, LPARAM)
{
    OnSectionalBuilder();
    return 0;
}

void CQvxView::OnRulers()
{
    CRulerSplitterWnd* splitter = RulerSplitter();
    const CWZPreferences* prefs = CWZPreferences::Instance();
    if (splitter == nullptr || prefs == nullptr)
        return;
    const bool show = prefs->mShowRulers == 0;
    SetShowRulers(show);
    splitter->ShowRulers(show);
}

void CQvxView::OnUpdateRulers(CCmdUI* pCmdUI)
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    pCmdUI->SetCheck(prefs != nullptr && prefs->mShowRulers != 0 ? 1 : 0);
}

void CQvxView::OnHideRulers()
{
    CRulerSplitterWnd* splitter = RulerSplitter();
    if (splitter == nullptr)
        return;
    SetShowRulers(false);
    splitter->ShowRulers(false);
}

void CQvxView::OnEditProperties()
{
    CQvxDoc* doc = Document();
    if (doc == nullptr || doc->HasEditedObject() || doc->IsEditingHandles())
        return;
    if (qvx::EditSelectedProperties(doc->Info()))
        Invalidate(FALSE);
}

void CQvxView::OnUpdateEditProperties(CCmdUI* pCmdUI)
{
    const CQvxDoc* doc = Document();
    const bool editing = doc == nullptr || doc->HasEditedObject() || doc->IsEditingHandles();
    // A null document makes editing true, and the short circuit then keeps doc from being
    // followed.
    pCmdUI->Enable(!editing && doc->mDocInfo.mSelection.GetCount() == 1 ? TRUE : FALSE);
}
