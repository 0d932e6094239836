#include "ui/bars/LibraryBar.h"

#include "preferences/CWZPreferences.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>

IMPLEMENT_DYNCREATE(CLibraryBar, SECControlBar)

BEGIN_MESSAGE_MAP(CLibraryBar, SECControlBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_NOTIFY(NM_CLICK, CLibraryBar::kTreeId, OnTreeClick)
END_MESSAGE_MAP()

namespace {

// Folders and libraries of a folder in name order; hidden entries (a leading period) are skipped.
struct FolderEntries {
    std::vector<std::string> folders;
    std::vector<std::string> libraries;
};

constexpr std::size_t kMaxEntriesPerFolder = 5000;
constexpr int kMaxDepth = 16;

FolderEntries ListFolder(const std::string& folder)
{
    FolderEntries out;
    std::error_code failed;
    for (std::filesystem::directory_iterator it(folder, failed), end; !failed && it != end; it.increment(failed)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        if (out.folders.size() + out.libraries.size() >= kMaxEntriesPerFolder)
            break;
        std::error_code kind;
        const std::string extension = it->path().extension().string();
        if (it->is_directory(kind) && !it->is_symlink(kind))
            out.folders.push_back(name);
        else if (it->is_regular_file(kind) && ::strcasecmp(extension.c_str(), ".qvx") == 0)
            out.libraries.push_back(name);
    }
    std::sort(out.folders.begin(), out.folders.end());
    std::sort(out.libraries.begin(), out.libraries.end());
    return out;
}

int DepthOf(const std::string& folder) { return static_cast<int>(std::count(folder.begin(), folder.end(), '/')); }

} // namespace

void CLibraryBar::SetHost(ILibraryHost* host) { mTree.SetHost(host); }

int CLibraryBar::OnCreate(LPCREATESTRUCT create)
{
    if (SECControlBar::OnCreate(create) == -1)
        return -1;
    CRect inside;
    GetInsideRect(inside);
    return mTree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, inside, this, kTreeId)
               ? 0
               : -1;
}

void CLibraryBar::OnSize(UINT type, int cx, int cy)
{
    SECControlBar::OnSize(type, cx, cy);
    if (mTree.m_hWnd == nullptr || type == SIZE_MINIMIZED || cx <= 0 || cy <= 0)
        return;
    CRect inside;
    GetInsideRect(inside);
    mTree.MoveWindow(&inside);
}

void CLibraryBar::OnDestroy()
{
    mTree.RemoveAll();
    SECControlBar::OnDestroy();
}

void CLibraryBar::OnTreeClick(NMHDR*, LRESULT* result)
{
    *result = 0;
    const DWORD where = ::GetMessagePos();
    CPoint point(static_cast<short>(LOWORD(where)), static_cast<short>(HIWORD(where)));
    mTree.ScreenToClient(&point);
    UINT flags = 0;
    mTree.ClickItem(mTree.HitTest(point, &flags));
}

bool CLibraryBar::RebuildTrees()
{
    if (m_hWnd == nullptr || mTree.m_hWnd == nullptr)
        return false;
    mTree.RemoveAll();
    const CWZPreferences* prefs = CWZPreferences::Instance();
    if (prefs == nullptr || prefs->mObjectLibraryPath.IsEmpty())
        return true;
    std::string folder = prefs->mObjectLibraryPath.GetString();
    std::replace(folder.begin(), folder.end(), '\\', '/');
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    AddFolder(TVI_ROOT, folder);
    return true;
}

void CLibraryBar::AddFolder(HTREEITEM parent, const std::string& folder)
{
    const FolderEntries entries = ListFolder(folder);
    for (const std::string& name : entries.folders) {
        if (DepthOf(folder) > kMaxDepth)
            break;
        const HTREEITEM item = mTree.InsertItem(name.c_str(), parent);
        AddFolder(item, folder + "/" + name);
    }
    for (const std::string& name : entries.libraries) {
        const std::string title = std::filesystem::path(name).stem().string();
        const HTREEITEM item = mTree.InsertItem(title.c_str(), parent);
        mTree.AddLibraryFile(item, CString((folder + "/" + name).c_str()));
    }
}
