// The library bar's side of the frame: which document parts go into and where, and the rebuild.

#include "app/AppMessages.h"
#include "app/QvxApp.h"
#include "app/SplashScreen.h"
#include "app/frame/MainFrame.h"
#include "app/frame/StandInBars.h"
#include "app/planview/QvxView.h"
#include "document/CDocInfo.h"
#include "document/QvxDoc.h"
#include "foundation/ZelThread.h"
#include "objects/WZObject.h"
#include "objects/tools/WZToolSet.h"
#include "preferences/CWZPreferences.h"

namespace {

constexpr UINT kChangeLibraryCommand = 34367;

class FrameLibraryHost : public ILibraryHost {
public:
    explicit FrameLibraryHost(CMainFrame& frame) : mFrame(frame) {}

    CDocInfo* ActiveDocument() override
    {
        CQvxApp* app = QvxApp();
        return app != nullptr ? app->GetActiveDocInfo() : nullptr;
    }

    WZVector3 PlacementPoint(CDocInfo&) override
    {
        auto* view = dynamic_cast<CQvxView*>(mFrame.ActivePlanView());
        if (view == nullptr)
            return WZVector3(0.0, 0.0, 0.0);
        CRect client;
        view->GetClientRect(&client);
        return view->ModelPointAt(client.CenterPoint());
    }

    // The part lies selected under the select tool, ready to be dragged into place.
    void PartAdded(CDocInfo&) override
    {
        CQvxApp* app = QvxApp();
        if (CQvxDoc* doc = app != nullptr ? app->GetActiveDocument() : nullptr) {
            doc->SelectToolFamily(qvx::kToolSelect, true);
            doc->UpdateAllViews(nullptr);
        }
        if (CView* view = mFrame.ActivePlanView())
            view->SetFocus();
    }

    bool PlaceByDrag(CDocInfo&, std::unique_ptr<WZObject> part) override
    {
        auto* view = dynamic_cast<CQvxView*>(mFrame.ActivePlanView());
        return view != nullptr && view->PlaceDraggedPart(std::move(part));
    }

    // Sent to the frame like a menu command: the active document answers it.
    void ChangeLibrary() override { mFrame.SendMessage(WM_COMMAND, kChangeLibraryCommand); }

    void OpenSectionalBuilder(const CString& libraryPath) override
    {
        if (auto* view = dynamic_cast<CQvxView*>(mFrame.ActivePlanView()))
            view->OpenSectionalBuilder(libraryPath);
    }

    // Posted: the tree that asks is still handling its own message.
    void RebuildLibraries() override { mFrame.PostMessage(appmsg::kReloadLibraryBar); }

    // While the splash is up, it says which library is loading too.
    void ShowStatus(const CString& text, int durationMs) override
    {
        if (auto* splash = dynamic_cast<CSplashScreen*>(mFrame.mSplash))
            splash->SetMessage(text);
        if (CQvxApp* app = QvxApp())
            app->ShowStatusMessage(text, durationMs);
    }

    bool ListingStopped() override
    {
        const CQvxApp* app = QvxApp();
        return IsShuttingDown() || (app != nullptr && app->mSessionEnding != 0);
    }

    void SetLibraryLoading(bool loading) override
    {
        if (CQvxApp* app = QvxApp())
            app->mLibraryLoading = loading;
    }

private:
    CMainFrame& mFrame;
};

} // namespace

// Whichever of the library bar and the tabbed bar the frame made at start-up, given the frame's host.
CLibraryBar* CMainFrame::HostedLibraryBar()
{
    CLibraryBar* bar = mLibraryBar ? mLibraryBar.get() : mDockingWnd.get();
    if (bar == nullptr)
        return nullptr;
    if (!mLibraryHost)
        mLibraryHost = std::make_unique<FrameLibraryHost>(*this);
    bar->SetHost(mLibraryHost.get());
    return bar;
}

void CMainFrame::StartLibraryListing()
{
    CLibraryBar* bar = HostedLibraryBar();
    if (bar != nullptr)
        mLibraryHost->SetLibraryLoading(bar->BeginRebuild());
}

bool CMainFrame::LibraryListingStep()
{
    CLibraryBar* bar = mLibraryBar ? mLibraryBar.get() : mDockingWnd.get();
    if (bar == nullptr || !bar->IsRebuilding())
        return false;
    if (bar->RebuildStep())
        return true;
    mLibraryHost->SetLibraryLoading(false);
    return false;
}

void CMainFrame::RefreshLibraryBar()
{
    CLibraryBar* bar = HostedLibraryBar();
    if (bar == nullptr)
        return;
    mLibraryHost->SetLibraryLoading(true);
    if (mDockingWnd)
        mDockingWnd->RebuildLibrary();
    else
        bar->RebuildTrees();
    mLibraryHost->SetLibraryLoading(false);
}

// Every library is read again in the tabbed bar; the library bar reads those whose index is not current.
void CMainFrame::OnRefreshLibraries()
{
    if (CQvxApp* app = QvxApp(); app != nullptr && app->Preferences() != nullptr)
        app->Preferences()->SetFastLibraryUpdate(1);
    RefreshLibraryBar();
}
