// The object data display: the title and property rows of the document's current object, shown in
// the docking window's Data pane or in the Data bar.

#include "app/QvxApp.h"
#include "app/frame/MainFrame.h"
#include "app/frame/StandInBars.h"
#include "document/CDocInfo.h"
#include "foundation/Locks.h"
#include "foundation/ZelThread.h"
#include "objects/DocumentModel.h"
#include "objects/WZObject.h"
#include "objects/tools/WZPrototypeObject.h"
#include "objects/tools/WZTool.h"
#include "objects/tools/WZToolSet.h"

namespace {

CString SelectionTitle(const CDocInfo& doc)
{
    // One object selected quietly (as Undo gives it back) heads its own rows, not the object shown before.
    if (doc.mSelection.GetCount() == 1 && !doc.IsLocked()) {
        CString name;
        return static_cast<const WZObject*>(doc.mSelection.GetHead())->GetDisplayName(name);
    }
    if (doc.mSelection.GetCount() == 0)
        return doc.mCurrentObjectTitle;
    CString objects;
    objects.LoadString(5248);
    CString title;
    title.Format("[%d %s]", static_cast<int>(doc.mSelection.GetCount()), objects.GetString());
    return title;
}

// The object whose rows are shown: the one selected object; with nothing selected, the piece just
// drawn while it is in the document; else none.
WZObject* DataObject(const CDocInfo& doc)
{
    if (doc.IsLocked())
        return nullptr;
    if (doc.mSelection.GetCount() == 1)
        return static_cast<WZObject*>(doc.mSelection.GetHead());
    if (doc.mSelection.IsEmpty() && doc.mCurrentObject != nullptr && doc.ContainsObject(doc.mCurrentObject))
        return doc.mCurrentObject;
    return nullptr;
}

// The bar's heading names the object whose rows it shows, so that a typed value goes where the user
// sees it going.
CString OwnTitle(const WZObject& object)
{
    CString name;
    return object.GetDisplayName(name);
}

// The defaults of the current tool's entry: none while a tool without them (select, connect, zoom) is
// current, though the draw tool keeps its last entry.
WZObject* CurrentToolTemplate(const CDocInfo& doc)
{
    const WZToolSet* tools = doc.Tools();
    const WZTool* tool = tools != nullptr ? tools->CurrentTool() : nullptr;
    const WZPrototypeObject* entry = tool != nullptr ? tool->GetCurrentPrototype() : nullptr;
    return entry != nullptr ? entry->GetTemplate() : nullptr;
}

} // namespace

CDataTree* CMainFrame::DataPane()
{
    if (mDockingWnd)
        return &mDockingWnd->mDataPane;
    return mDataBar ? &mDataBar->mDataPane : nullptr;
}

bool CMainFrame::RefreshObjectData(int reason, CDocInfo* doc)
{
    CDataTree* pane = DataPane();
    if (!doc) {
        if (pane)
            pane->ShowSelectionSummary(nullptr);
        return false;
    }
    CQvxApp* app = QvxApp();
    if (!pane || !app || doc != app->GetActiveDocInfo() || doc->mIn3DMode || Is3DSwitching() || mCustomizing ||
        app->mShuttingDown || IsShuttingDown())
        return false;
    // The calculation thread changes objects under this lock during a step.
    CInScopeLock lock(&doc->mDocumentMutex);
    if (reason != kRefreshMarked) {
        doc->mDataBarChanged = true;
        doc->mDataBarRefresh = true;
        doc->mCurrentObject = nullptr;
        doc->mCurrentObjectTitle.Empty();
        doc->mCurrentObjectKind = reason;
    }
    bool refreshed = false;
    CString title;
    WZObject* shown = DataObject(*doc);
    WZObject* prototype = doc->mSelection.IsEmpty() && shown == nullptr ? CurrentToolTemplate(*doc) : nullptr;
    if (doc->mDataBarChanged) {
        doc->mDataBarChanged = false;
        refreshed = true;
        title = SelectionTitle(*doc);
        // A name starting "[new]" is an object being placed: its own rows are not there yet.
        if (shown != nullptr) {
            pane->SetTitle(OwnTitle(*shown));
            pane->ShowObjectData(shown, true);
        } else if (prototype && title.Find("[new]") != 0) {
            pane->SetTitle(OwnTitle(*prototype));
            pane->ShowObjectData(prototype, true);
        } else {
            pane->Reset(title);
        }
    }
    if (doc->mDataBarRefresh) {
        doc->mDataBarRefresh = false;
        refreshed = true;
        if (WZObject* object = shown) {
            if (pane->mObject != object)
                pane->SetTitle(OwnTitle(*object));
            pane->ShowObjectData(object, pane->mObject != object);
        } else if (prototype != nullptr && (pane->mObject == prototype || pane->mTitle == OwnTitle(*prototype)))
            // The draw tool's template keeps its rows, and gets them when the bar took up its name before
            // the tool took up its entry; with nothing chosen there is no summary.
            pane->ShowObjectData(prototype, pane->mObject != prototype);
        else if (!pane->mTitle.IsEmpty())
            pane->ShowSelectionSummary(doc);
    }
    return refreshed;
}

LRESULT CMainFrame::OnObjectDataChanged(WPARAM, LPARAM)
{
    // The message may have waited while its document closed: the active one is asked, never lParam.
    CQvxApp* app = QvxApp();
    if (app)
        RefreshObjectData(kRefreshMarked, app->GetActiveDocInfo());
    return 0;
}
