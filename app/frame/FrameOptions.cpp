// The Options command: the dialog on the active document, then the document takes the changed
// colours and the tool and data bar are told.

#include "app/QvxApp.h"
#include "app/frame/MainFrame.h"
#include "commands/DocCommands.h"
#include "document/CDocInfo.h"
#include "document/QvxDoc.h"
#include "preferences/CWZPreferences.h"
#include "render3d/OpenGLView.h"
#include "ui/options/COptionsDlg.h"
#include "ui/options/CSettingsDlg.h"
#include "ui/options/OptionResources.h"

namespace {

// Runs the Options, Change Library and File Settings dialogs for a document and carries their
// results to the views and toolbars. Each dialog gets an effects object to call back through; it
// lives on the handler's stack, declared before the dialog so that it outlives it. OnOptions and
// OnFileSettings end alike, even after Cancel: they set the current object again, raise
// mDataBarRefresh and post kMsgObjectDataChanged with the document.
class FrameOptionsEffects : public IOptionsEffects {
public:
    explicit FrameOptionsEffects(CMainFrame& frame) : mFrame(frame) {}
    void RefreshLibraryBar() override { mFrame.RefreshLibraryBar(); }
    void UpdateAllDocuments() override
    {
        if (CQvxDoc* doc = QvxApp() != nullptr ? QvxApp()->GetActiveDocument() : nullptr)
            doc->UpdateAllViews(nullptr);
    }

private:
    CMainFrame& mFrame;
};

class FrameSettingsEffects : public ISettingsEffects {
public:
    explicit FrameSettingsEffects(CQvxDoc& doc) : mDoc(doc) {}
    void CheckClearances(CDocInfo&) override
    {
        // The clearance check belongs to the document's command target; when that is not a
        // DocCommands, the request does nothing.
        if (auto* commands = dynamic_cast<DocCommands*>(mDoc.CommandTarget()))
            commands->CheckClearancesAgain();
    }

private:
    CQvxDoc& mDoc;
};

} // namespace

void CMainFrame::OnUpdateOptions(CCmdUI* pCmdUI)
{
    CQvxApp* app = QvxApp();
    pCmdUI->Enable(app != nullptr && app->GetActiveDocInfo() != nullptr);
}

void CMainFrame::OnOptions()
{
    CQvxApp* app = QvxApp();
    CDocInfo* doc = app != nullptr ? app->GetActiveDocInfo() : nullptr;
    if (doc == nullptr)
        return;
    FrameOptionsEffects effects(*this);
    const CWZPreferences* before = CWZPreferences::Instance();
    // Copied as a value before the dialog runs, so the setting can be compared afterwards and the
    // spiral length toolbar is recreated only if it changed.
    const bool labels = before != nullptr && before->mSpiralLengthLabels;
    COptionsDlg dialog(doc, CString("Options"), this, 0, &effects);
    if (dialog.DoModal() == IDOK) {
        if (const CWZPreferences* prefs = CWZPreferences::Instance()) {
            doc->SetRoutingColors(prefs->mRoutingColor, prefs->mNonRoutingColor, 1.0f);
            if (static_cast<bool>(prefs->mSpiralLengthLabels) != labels) {
                RecreateSpiralLengthToolbar();
                UpdateSpiralLengthButton(static_cast<int>(doc->mSpiralLength));
            }
        }
        // The 3D view shows the changed 3D settings at once, not only on the next entry to 3D.
        if (CQvxDoc* shown = app->GetActiveDocument(); shown != nullptr && doc->mIn3DMode) {
            for (POSITION pos = shown->GetFirstViewPosition(); pos != nullptr;) {
                // The cast picks out the 3D views; the document's other views are passed over.
                if (auto* view = dynamic_cast<COpenGLView*>(shown->GetNextView(pos)))
                    view->ApplyPreferences();
            }
        }
    }
    doc->SetCurrentObject(doc->mCurrentObject, doc->mCurrentObjectKind);
    doc->mDataBarRefresh = true;
    PostMessage(qvx::kMsgObjectDataChanged, 0, reinterpret_cast<LPARAM>(doc));
    if (CQvxDoc* qvxDoc = app->GetActiveDocument())
        qvxDoc->UpdateAllViews(nullptr);
}

void CMainFrame::ChangeLibrary(CDocInfo& doc)
{
    FrameOptionsEffects effects(*this);
    CString title;
    title.LoadString(qvx::options::kChangeLibraryTitle);
    // This is the dialog of OnOptions with another title and 1 in place of 0 as the fourth
    // argument. Its answer is not used, so no colours or toolbars are updated here.
    COptionsDlg dialog(&doc, title, this, 1, &effects);
    dialog.DoModal();
}

// File Settings runs with the document locked, so its calculation thread waits until the dialog
// closes; whatever the answer, the tool and data bar are told again.
void CMainFrame::OnFileSettings()
{
    CQvxApp* app = QvxApp();
    CQvxDoc* qvxDoc = app != nullptr ? app->GetActiveDocument() : nullptr;
    CDocInfo* doc = app != nullptr ? app->GetActiveDocInfo() : nullptr;
    if (qvxDoc == nullptr || doc == nullptr)
        return;
    // Held until the function returns, so it covers the dialog and also ApplyScale and the view
    // update after it.
    CInScopeLock lock(&doc->mDocumentMutex);
    CString format;
    format.LoadString(qvx::options::kSettingsFor);
    CString title;
    title.Format(format, qvxDoc->GetTitle().GetString());
    FrameSettingsEffects effects(*qvxDoc);
    CSettingsDlg dialog(title, doc, this, &effects);
    if (dialog.DoModal() == IDOK) {
        // The scale is applied before the views are updated, so that they draw with the new one.
        doc->ApplyScale();
        doc->MarkModified();
        qvxDoc->UpdateAllViews(nullptr);
    }
    doc->SetCurrentObject(doc->mCurrentObject, doc->mCurrentObjectKind);
    doc->mDataBarRefresh = true;
    // Posted rather than sent, so the message is handled after this function has returned and
    // released the lock.
    PostMessage(qvx::kMsgObjectDataChanged, 0, reinterpret_cast<LPARAM>(doc));
}
