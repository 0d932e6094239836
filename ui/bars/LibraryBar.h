#pragma once
// The library bar: the object library folder as one tree of folders, libraries and parts.

#include "ui/bars/LibraryTree.h"
#include "uikit/docking/SECControlBar.h"

class CLibraryBar : public SECControlBar {
    DECLARE_DYNCREATE(CLibraryBar)
public:
    static constexpr UINT kBarId = 59407;
    static constexpr UINT kTreeId = 34594;

    void SetHost(ILibraryHost* host);
    // Lists the folder named by the object library preference again; false when the bar has no window.
    bool RebuildTrees();
    WZTreeCtrl& Tree() { return mTree; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnTreeClick(NMHDR* header, LRESULT* result);
    afx_msg void OnTreeRightClick(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    // The tree item under the pointer of the message being handled, and that point on the screen.
    HTREEITEM ItemAtMessage(CPoint& screen);

    WZTreeCtrl mTree;
};
