#include "ui/bars/LibraryBar.h"

#include "preferences/CWZPreferences.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CLibraryBar, SECControlBar)

BEGIN_MESSAGE_MAP(CLibraryBar, SECControlBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_NOTIFY(NM_CLICK, CLibraryBar::kTreeId, OnTreeClick)
    ON_NOTIFY(NM_RCLICK, CLibraryBar::kTreeId, OnTreeRightClick)
END_MESSAGE_MAP()


void CLibraryBar::SetHost(ILibraryHost* host) { mTree.SetHost(host); }

int CLibraryBar::OnCreate(LPCREATESTRUCT create)
{
    if (SECControlBar::OnCreate(create) == -1)
        return -1;
    CRect inside;
    GetInsideRect(inside);
    if (!mTree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, inside, this, kTreeId))
        return -1;
    const CWZPreferences* prefs = CWZPreferences::Instance();
    mTree.CreateImages(prefs != nullptr ? prefs->mBmpPath : CString());
    return 0;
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

HTREEITEM CLibraryBar::ItemAtMessage(CPoint& screen)
{
    const DWORD where = ::GetMessagePos();
    screen = CPoint(static_cast<short>(LOWORD(where)), static_cast<short>(HIWORD(where)));
    CPoint point = screen;
    mTree.ScreenToClient(&point);
    UINT flags = 0;
    return mTree.HitTest(point, &flags);
}

void CLibraryBar::OnTreeClick(NMHDR*, LRESULT* result)
{
    *result = 0;
    CPoint screen;
    mTree.ClickItem(ItemAtMessage(screen));
}

void CLibraryBar::OnTreeRightClick(NMHDR*, LRESULT* result)
{
    *result = 0;
    CPoint screen;
    const HTREEITEM item = ItemAtMessage(screen);
    mTree.ShowItemMenu(item, screen);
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
    mTree.AddFolder(TVI_ROOT, folder);
    return true;
}
