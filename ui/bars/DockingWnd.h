#pragma once
// The tabbed "Info Bar": the object data on its Data tab, the library panes on its Library tab. It
// lists the libraries as the library bar does, with the tabbed bar's rules for indexes and sorting.

#include "ui/bars/DataTree.h"
#include "ui/bars/LibraryBar.h"
#include "uikit/controls/SEC3DTabWnd.h"

#include <array>

class CDockingWnd;

// The Library tab's page: the single tree and the category panes fill it.
class CLibraryPage : public CWnd {
public:
    explicit CLibraryPage(CDockingWnd& owner) : mOwner(owner) {}

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    CDockingWnd& mOwner;
};

class CDockingWnd : public CLibraryBar {
    DECLARE_DYNCREATE(CDockingWnd)
public:
    static constexpr UINT kBarId = 59402;
    // Ids among their siblings: the tab window in the bar, the pages in the tab window.
    static constexpr UINT kTabsId = AFX_IDW_PANE_FIRST;
    static constexpr UINT kLibraryPageId = 2;
    static constexpr int kDataTab = 0;
    static constexpr int kLibraryTab = 1;

    CDockingWnd();
    // Four narrow fonts, bold and plain twice; the data tree takes one bold and one plain.
    void CreateFonts();
    // Lists the library folder (RebuildTrees) with the host's library-loading flag raised meanwhile.
    bool RebuildLibrary();
    // The tab shown, kDataTab or kLibraryTab.
    int ActiveTab() const;
    void SelectTab(int tab);
    SEC3DTabWnd& Tabs() { return mTabs; }
    CLibraryPage& LibraryPage() { return mLibraryPage; }
    // The library windows fill the Library tab's page.
    void LayOutLibraryPage();

    CDataTree mDataPane;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    DECLARE_MESSAGE_MAP()

private:
    SEC3DTabWnd mTabs;
    CLibraryPage mLibraryPage{*this};
    std::array<CFont, 4> mFonts;
};
