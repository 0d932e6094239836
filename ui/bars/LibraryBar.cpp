/*
 * Shows the object library in one of two forms, a single tree or a shortcut bar with one tree per
 * category, and fills the form the preference names. A listing starts in BeginRebuild, which
 * empties both forms and queues the folder's entries. RebuildStep then lists one queued entry per
 * call, and the listing ends in FinishRebuild, or in StopRebuild when the host asks for a stop.
 * mScanning is true while a listing is under way, and mScanDone tells whether the last one reached
 * its end.
 */
#include "ui/bars/LibraryBar.h"

#include "preferences/CWZPreferences.h"
#include "ui/bars/BarResources.h"

#include <algorithm>
#include <filesystem>

IMPLEMENT_DYNCREATE(CLibraryBar, SECControlBar)

namespace {

constexpr UINT kTextReady = 3618;

// Raised for the length of one listing step.
class LibraryStepInProgress {
public:
    explicit LibraryStepInProgress(bool& flag) : mFlag(flag) { mFlag = true; }
    // Lowered by the destructor, so each return of RebuildStep, early or late, lets the next step
    // in.
    ~LibraryStepInProgress() { mFlag = false; }
    LibraryStepInProgress(const LibraryStepInProgress&) = delete;
    LibraryStepInProgress& operator=(const LibraryStepInProgress&) = delete;

private:
    bool& mFlag;
};

} // namespace

BEGIN_MESSAGE_MAP(CLibraryBar, SECControlBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

void CLibraryView::SelectBar(int index)
{
    // The pane is marked only after the base class has opened it. The mark makes ClickItem swallow
    // one click, the one that opened the pane; an index outside the pane list marks nothing.
    SECShortcutBar::SelectBar(index);
    if (index >= 0 && index < static_cast<int>(mPanes.size()))
        mPanes[static_cast<std::size_t>(index)]->SetJustActivated();
}

void CLibraryBar::SetHost(ILibraryHost* host)
{
    mHost = host;
    mTree.SetHost(host);
    // Reaches only the panes that exist now; AddPane gives the host to those made later.
    for (const auto& pane : mView.mPanes)
        pane->SetHost(host);
}

int CLibraryBar::OnCreate(LPCREATESTRUCT create)
{
    if (SECControlBar::OnCreate(create) == -1)
        return -1;
    CRect inside;
    GetInsideRect(inside);
    return CreateLibraryWindows(*this, inside) ? 0 : -1;
}

bool CLibraryBar::CreateLibraryWindows(CWnd& parent, const CRect& rect)
{
    // The tree starts visible and the shortcut bar hidden, which agrees with mSingle's initial
    // true until BeginRebuild reads the preference.
    if (!mTree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, rect, &parent, kTreeId))
        return false;
    if (!mView.Create(&parent, WS_CHILD, kShortcutBarId))
        return false;
    mView.MoveWindow(&rect);
    mTree.SetInDockingWindow(mInDockingWindow);
    const CWZPreferences* prefs = CWZPreferences::Instance();
    mTree.CreateImages(prefs != nullptr ? prefs->mBmpPath : CString());
    return true;
}

void CLibraryBar::PlaceLibraryWindows(const CRect& rect)
{
    if (mTree.m_hWnd != nullptr)
        mTree.MoveWindow(&rect);
    if (mView.m_hWnd != nullptr)
        mView.MoveWindow(&rect);
}

void CLibraryBar::OnSize(UINT type, int cx, int cy)
{
    SECControlBar::OnSize(type, cx, cy);
    // A size message may come before the tree has a window, and a minimised or empty bar leaves no
    // rectangle to fill.
    if (mTree.m_hWnd == nullptr || type == SIZE_MINIMIZED || cx <= 0 || cy <= 0)
        return;
    CRect inside;
    GetInsideRect(inside);
    PlaceLibraryWindows(inside);
}

void CLibraryBar::OnDestroy()
{
    // WM_DESTROY reaches the bar before its children, so the tree windows still exist here and can
    // be emptied properly.
    mTree.RemoveAll();
    RemoveAllPanes();
    SECControlBar::OnDestroy();
}

// The trees forget their entries first; removing a pane from the shortcut bar destroys its window.
void CLibraryBar::RemoveAllPanes()
{
    for (const auto& pane : mView.mPanes)
        pane->RemoveAll();
    // Taken off from the last bar down, so the indexes of the bars still there don't shift. The
    // pane objects must outlive this loop, as the shortcut bar was given plain pointers to them.
    while (mView.m_hWnd != nullptr && mView.GetBarCount() > 0)
        mView.RemoveBar(mView.GetBarCount() - 1);
    for (const auto& pane : mView.mPanes)
        pane->DestroyWindow();
    mView.mPanes.clear();
}

WZTreeCtrl* CLibraryBar::AddPane(const std::string& title)
{
    if (static_cast<int>(mView.mPanes.size()) >= kMaxPanes)
        return nullptr;
    auto pane = std::make_unique<WZTreeCtrl>();
    // Ids follow the single tree's: the first pane gets 34595 and the hundredth, the last that
    // fits, 34694.
    const UINT id = kTreeId + 1 + static_cast<UINT>(mView.mPanes.size());
    if (!pane->Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, CRect(0, 0, 0, 0),
                      &mView, id))
        return nullptr;
    const CWZPreferences* prefs = CWZPreferences::Instance();
    pane->CreateImages(prefs != nullptr ? prefs->mBmpPath : CString());
    pane->SetHost(mHost);
    pane->SetInDockingWindow(mInDockingWindow);
    // Taken before the move, which leaves pane null.
    WZTreeCtrl* added = pane.get();
    mView.mPanes.push_back(std::move(pane));
    mView.AddBar(added, title.c_str(), FALSE);
    return added;
}

bool CLibraryBar::RebuildTrees()
{
    if (BeginRebuild()) {
        while (RebuildStep()) {
        }
    }
    return mScanDone;
}

bool CLibraryBar::BeginRebuild()
{
    mPending.clear();
    mScanning = false;
    // Reset ahead of the early returns, so a listing that is refused doesn't read as done.
    mScanDone = false;
    mListedAny = false;
    if (m_hWnd == nullptr || mTree.m_hWnd == nullptr || mView.m_hWnd == nullptr)
        return false;
    // Asked before anything is emptied: a stop at this point leaves the old listing on view.
    if (Stopped())
        return false;
    mTree.RemoveAll();
    RemoveAllPanes();
    const CWZPreferences* prefs = CWZPreferences::Instance();
    mSingle = prefs == nullptr || prefs->mSingleTreeLibrary != 0;
    mTree.ShowWindow(mSingle ? SW_SHOW : SW_HIDE);
    mView.ShowWindow(mSingle ? SW_HIDE : SW_SHOW);
    if (prefs == nullptr || prefs->mObjectLibraryPath.IsEmpty()) {
        // With no folder named, the emptied trees are the whole result, so RebuildTrees answers
        // true although there is no step to run.
        mScanDone = true;
        return false;
    }
    mScanFolder = prefs->mObjectLibraryPath.GetString();
    // A preference of "C:\Lib\" becomes "C:/Lib", while a lone "/" is kept. SortFolder takes the
    // last part of this path as a name, and a trailing slash would leave that name empty.
    std::replace(mScanFolder.begin(), mScanFolder.end(), '\\', '/');
    while (mScanFolder.size() > 1 && mScanFolder.back() == '/')
        mScanFolder.pop_back();
    const qvx::ui::FolderEntries entries = qvx::ui::ListLibraryFolder(mScanFolder);
    for (const std::string& name : entries.folders)
        mPending.push_back({name, true});
    for (const std::string& name : entries.libraries)
        mPending.push_back({name, false});
    // Set for an empty folder too; the first RebuildStep then goes straight to FinishRebuild.
    mScanning = true;
    return true;
}

bool CLibraryBar::RebuildStep()
{
    // A library read with its progress shown lets idle work run meanwhile: no step inside a step.
    if (!mScanning || mStepping)
        return false;
    const LibraryStepInProgress stepping(mStepping);
    if (!mPending.empty()) {
        if (Stopped()) {
            StopRebuild();
            return false;
        }
        // Copied and taken off the queue first, because AddEntry may clear the queue when no pane
        // can be added.
        const PendingEntry entry = mPending.front();
        mPending.pop_front();
        AddEntry(entry);
        if (!mPending.empty())
            return true;
    }
    // Asked once more after the last entry, so a stop made while it was being read still leaves
    // mScanDone false. With three entries, two calls answer true and the third lists, finishes and
    // answers false.
    if (Stopped()) {
        StopRebuild();
        return false;
    }
    FinishRebuild();
    return false;
}

void CLibraryBar::AddEntry(const PendingEntry& entry)
{
    mListedAny = true;
    if (mSingle) {
        if (entry.folder)
            mTree.AddSubFolder(TVI_ROOT, mScanFolder, entry.name);
        else
            mTree.AddLibraryItem(TVI_ROOT, mScanFolder, entry.name);
        // The tree may have been drawn already: its rows are laid out again for what came.
        mTree.RecalcLayout();
        mTree.Invalidate();
        return;
    }
    WZTreeCtrl* pane = AddPane(entry.folder ? entry.name : std::filesystem::path(entry.name).stem().string());
    if (pane == nullptr) {
        // No more panes fit: the listing ends with what it has.
        mPending.clear();
        return;
    }
    // The pane's title already names the folder or library, so its contents go in at the root
    // without a row of their own.
    if (entry.folder)
        pane->AddFolder(TVI_ROOT, mScanFolder + "/" + entry.name);
    else
        pane->AddLibrary(TVI_ROOT, mScanFolder, entry.name);
    mView.RecalcLayout();
}

void CLibraryBar::StopRebuild()
{
    // What has been listed stays in the trees; only the entries still waiting are dropped.
    mPending.clear();
    mScanning = false;
}

// Listed again, the active plan's remembered turnouts keep their marks. "Ready" takes the place of
// the last library's "Loading" text, which would otherwise stay, in both forms of the bar.
void CLibraryBar::FinishRebuild()
{
    mScanning = false;
    mScanDone = true;
    if (mSingle) {
        // The root is sorted only now that it has all its rows; deeper folders were sorted as each
        // was filled.
        mTree.SortFolder(TVI_ROOT, mScanFolder);
        mTree.UpdateItemImages();
    } else {
        for (const auto& pane : mView.mPanes)
            pane->UpdateItemImages();
    }
    // Ends the refresh that the tree's menu asks for by setting this to 1. Left set, it would make
    // docked trees ask for IndexUse::Never at the next listing as well.
    if (CWZPreferences* prefs = CWZPreferences::Instance())
        prefs->SetFastLibraryUpdate(0);
    if (!mSingle && mView.GetBarCount() > 0) {
        mView.RecalcLayout();
        // Opened by the program, not by a click: the user's first click in it counts.
        mView.SECShortcutBar::SelectBar(0);
    }
    if (mHost != nullptr && (!mSingle || mListedAny)) {
        qvx::bars::LoadBarResources();
        CString ready;
        ready.LoadString(kTextReady);
        mHost->ShowStatus(ready, -3000);
    }
}
