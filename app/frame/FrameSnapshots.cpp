// The snapshot bar's side of the frame: the active document, what follows a change of its snapshots,
// and the refill when another document becomes active.

#include "app/AppMessages.h"
#include "app/QvxApp.h"
#include "app/frame/MainFrame.h"
#include "app/frame/StandInBars.h"
#include "document/CDocInfo.h"
#include "document/QvxDoc.h"

namespace {

constexpr UINT kTextTakeSnapshot = 5314;
constexpr UINT kTextRename = 5240;

class FrameSnapshotHost : public ISnapshotHost {
public:
    explicit FrameSnapshotHost(CMainFrame& frame) : mFrame(frame) {}

    CDocInfo* ActiveDocument() override
    {
        CQvxApp* app = QvxApp();
        CDocInfo* doc = app != nullptr ? app->GetActiveDocInfo() : nullptr;
        // A document that is loading or in a file transfer counts as none, so the bar gets null
        // for it.
        return doc != nullptr && !doc->mLoading && !doc->mFileTransfer ? doc : nullptr;
    }

    void SnapshotApplied(CDocInfo& doc) override
    {
        // Set before the views are updated, so a view that looks at the flag during its update
        // already finds it on.
        doc.m3DViewNeedsUpdate = true;
        if (CQvxDoc* owner = doc.mDocument)
            owner->UpdateAllViews(nullptr);
        FocusPlan(doc);
    }

    void SnapshotsChanged(CDocInfo& doc) override
    {
        mFrame.RefreshSnapshotBar();
        FocusPlan(doc);
    }

    bool AskName(CString& name) override
    {
        CQvxApp* app = QvxApp();
        return app != nullptr && app->Services().PromptText(kTextRename, kTextRename, name);
    }

private:
    static void FocusPlan(CDocInfo& doc)
    {
        // The window object can exist without a window behind it, so both are tested before the
        // focus moves.
        if (doc.mPlanViewWindow != nullptr && doc.mPlanViewWindow->m_hWnd != nullptr)
            doc.mPlanViewWindow->SetFocus();
    }

    CMainFrame& mFrame;
};

} // namespace

void CMainFrame::RefreshSnapshotBar(CDocInfo* doc)
{
    if (!mSnapshotBar)
        return;
    if (!mSnapshotHost)
        mSnapshotHost = std::make_unique<FrameSnapshotHost>(*this);
    // The bar gets a plain pointer, so the frame makes the host once and keeps it in
    // mSnapshotHost.
    mSnapshotBar->SetHost(mSnapshotHost.get());
    CQvxApp* app = QvxApp();
    CString first;
    first.LoadString(kTextTakeSnapshot);
    // Null stands for the active document; with none active, FillTree is still called, with a null
    // document.
    if (doc == nullptr && app != nullptr)
        doc = app->GetActiveDocInfo();
    mSnapshotBar->FillTree(doc, first);
}

LRESULT CMainFrame::OnDocumentChanged(WPARAM, LPARAM)
{
    RefreshSnapshotBar();
    return 0;
}
