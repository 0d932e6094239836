#include "ui/bars/LibraryBar.h"

#include "preferences/CWZPreferences.h"
#include "ui/bars/BarResources.h"

#include <algorithm>
#include <filesystem>

IMPLEMENT_DYNCREATE(CLibraryBar, SECControlBar)

namespace {

constexpr UINT kTextReady = 3618;

} // namespace

BEGIN_MESSAGE_MAP(CLibraryBar, SECControlBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

void CLibraryView::SelectBar(int index)
{
    SECShortcutBar::SelectBar(index);
    if (index >= 0 && index < static_cast<int>(mPanes.size()))
        mPanes[static_cast<std::size_t>(index)]->SetJustActivated();
}

void CLibraryBar::SetHost(ILibraryHost* host)
{
    mHost = host;
    mTree.SetHost(host);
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
    if (mTree.m_hWnd == nullptr || type == SIZE_MINIMIZED || cx <= 0 || cy <= 0)
        return;
    CRect inside;
    GetInsideRect(inside);
    PlaceLibraryWindows(inside);
}

void CLibraryBar::OnDestroy()
{
    mTree.RemoveAll();
    RemoveAllPanes();
    SECControlBar::OnDestroy();
}

// The trees forget their entries first; removing a pane from the shortcut bar destroys its window.
void CLibraryBar::RemoveAllPanes()
{
    for (const auto& pane : mView.mPanes)
        pane->RemoveAll();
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
    const UINT id = kTreeId + 1 + static_cast<UINT>(mView.mPanes.size());
    if (!pane->Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, CRect(0, 0, 0, 0),
                      &mView, id))
        return nullptr;
    const CWZPreferences* prefs = CWZPreferences::Instance();
    pane->CreateImages(prefs != nullptr ? prefs->mBmpPath : CString());
    pane->SetHost(mHost);
    pane->SetInDockingWindow(mInDockingWindow);
    WZTreeCtrl* added = pane.get();
    mView.mPanes.push_back(std::move(pane));
    mView.AddBar(added, title.c_str(), FALSE);
    return added;
}

bool CLibraryBar::FillPanes(const std::string& folder)
{
    const qvx::ui::FolderEntries entries = qvx::ui::ListLibraryFolder(folder);
    for (const std::string& name : entries.folders) {
        if (Stopped())
            return false;
        WZTreeCtrl* pane = AddPane(name);
        if (pane == nullptr)
            return true;
        pane->AddFolder(TVI_ROOT, folder + "/" + name);
    }
    for (const std::string& name : entries.libraries) {
        if (Stopped())
            return false;
        WZTreeCtrl* pane = AddPane(std::filesystem::path(name).stem().string());
        if (pane == nullptr)
            return true;
        pane->AddLibrary(TVI_ROOT, folder, name);
    }
    return !Stopped();
}

bool CLibraryBar::RebuildTrees()
{
    if (m_hWnd == nullptr || mTree.m_hWnd == nullptr || mView.m_hWnd == nullptr)
        return false;
    if (Stopped())
        return false;
    mTree.RemoveAll();
    RemoveAllPanes();
    CWZPreferences* prefs = CWZPreferences::Instance();
    const bool single = prefs == nullptr || prefs->mSingleTreeLibrary != 0;
    mTree.ShowWindow(single ? SW_SHOW : SW_HIDE);
    mView.ShowWindow(single ? SW_HIDE : SW_SHOW);
    if (prefs == nullptr || prefs->mObjectLibraryPath.IsEmpty())
        return true;
    std::string folder = prefs->mObjectLibraryPath.GetString();
    std::replace(folder.begin(), folder.end(), '\\', '/');
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // Listed again, the active plan's remembered turnouts keep their marks.
    if (single) {
        mTree.AddFolder(TVI_ROOT, folder);
        mTree.UpdateItemImages();
        if (Stopped())
            return false;
        prefs->SetFastLibraryUpdate(0);
        return true;
    }
    if (!FillPanes(folder))
        return false;
    for (const auto& pane : mView.mPanes)
        pane->UpdateItemImages();
    prefs->SetFastLibraryUpdate(0);
    if (mView.GetBarCount() > 0) {
        mView.RecalcLayout();
        // Opened by the program, not by a click: the user's first click in it counts.
        mView.SECShortcutBar::SelectBar(0);
    }
    if (mHost != nullptr) {
        qvx::bars::LoadBarResources();
        CString ready;
        ready.LoadString(kTextReady);
        mHost->ShowStatus(ready, -3000);
    }
    return true;
}
