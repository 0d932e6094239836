/*
 * Builds a bar with two tabs, the data tree and a page holding the library windows, and keeps
 * their sizes in step with it. A resize passes down in stages: the bar moves the tab window, and
 * when the library page gets its own size message it asks the bar to place the library windows.
 */
#include "ui/bars/DockingWnd.h"

BEGIN_MESSAGE_MAP(CLibraryPage, CWnd)
    ON_WM_SIZE()
END_MESSAGE_MAP()

void CLibraryPage::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (type != SIZE_MINIMIZED && cx > 0 && cy > 0)
        mOwner.LayOutLibraryPage();
}

IMPLEMENT_DYNCREATE(CDockingWnd, CLibraryBar)

BEGIN_MESSAGE_MAP(CDockingWnd, CLibraryBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CDockingWnd::CDockingWnd() : CLibraryBar(true) {}

// The tab window takes the place the library bar gives its trees; the library windows go on a page.
int CDockingWnd::OnCreate(LPCREATESTRUCT create)
{
    // Calls SECControlBar directly, not CLibraryBar; the library windows are made further down,
    // with the page as their parent.
    if (SECControlBar::OnCreate(create) == -1)
        return -1;
    if (!mTabs.Create(this, WS_CHILD | WS_VISIBLE | TAB_STRIP_BELOW, kTabsId))
        return -1;
    CRect inside;
    GetInsideRect(inside);
    // The tab window gets its size first, because the page rectangle is read from its inside.
    mTabs.MoveWindow(&inside);
    CRect page;
    mTabs.GetInsideRect(page);
    const DWORD dataStyle = WS_CHILD | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS;
    if (!mDataPane.Create(dataStyle, page, &mTabs, CDataTree::kTreeId))
        return -1;
    if (!mLibraryPage.CreateEx(0, nullptr, "Library", WS_CHILD, page, &mTabs, kLibraryPageId))
        return -1;
    CRect client;
    mLibraryPage.GetClientRect(&client);
    if (!CreateLibraryWindows(mLibraryPage, client))
        return -1;
    // The order of the two calls must match kDataTab, 0, and kLibraryTab, 1.
    mTabs.AddTab(&mDataPane, "Data");
    mTabs.AddTab(&mLibraryPage, "Library");
    mTabs.ActivateTab(kDataTab);
    return 0;
}

void CDockingWnd::OnSize(UINT type, int cx, int cy)
{
    SECControlBar::OnSize(type, cx, cy);
    if (mTabs.m_hWnd == nullptr || type == SIZE_MINIMIZED || cx <= 0 || cy <= 0)
        return;
    CRect inside;
    GetInsideRect(inside);
    mTabs.MoveWindow(&inside);
}

BOOL CDockingWnd::OnEraseBkgnd(CDC* dc)
{
    SECControlBar::OnEraseBkgnd(dc);
    return TRUE;
}

void CDockingWnd::LayOutLibraryPage()
{
    CRect client;
    mLibraryPage.GetClientRect(&client);
    PlaceLibraryWindows(client);
}

// May be called again: the old font is deleted before its CFont is refilled, and the addresses
// given to the tree stay the same. kWeights needs an entry for each element of mFonts.
void CDockingWnd::CreateFonts()
{
    constexpr int kWeights[] = {850, 400, 850, 400};
    for (std::size_t i = 0; i < mFonts.size(); ++i) {
        mFonts[i].DeleteObject();
        mFonts[i].CreateFont(15, 0, 0, 0, kWeights[i], FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Arial Narrow");
    }
    mDataPane.SetHeaderFont(&mFonts[0]);
    mDataPane.SetTextFont(&mFonts[1]);
    if (mDataPane.m_hWnd != nullptr)
        mDataPane.Invalidate();
}

bool CDockingWnd::RebuildLibrary()
{
    ILibraryHost* host = Host();
    if (host != nullptr)
        host->SetLibraryLoading(true);
    // The result is held back so that the loading flag is lowered after a failed rebuild too.
    const bool done = RebuildTrees();
    if (host != nullptr)
        host->SetLibraryLoading(false);
    return done;
}

int CDockingWnd::ActiveTab() const
{
    // Also the answer when the tab window reports no active tab.
    int index = kDataTab;
    return mTabs.GetActiveTab(index) ? index : kDataTab;
}

void CDockingWnd::SelectTab(int tab)
{
    if (mTabs.m_hWnd != nullptr && tab != ActiveTab())
        mTabs.ActivateTab(tab);
}
