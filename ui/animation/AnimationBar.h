#pragma once
// CAnimationBar: the "Animations" bar, a tree of the document's animated groups and their phases
// while the document is in 3D. A click on a phase starts it for every group under the item, or lets
// the running phase come to rest (a second click stops it at once); state images tell which run.

#include "animation/PhaseTree.h"
#include "platform/mfc/ImageList.h"
#include "platform/mfc/TreeCtrl.h"
#include "uikit/docking/SECControlBar.h"

#include <vector>

class CDocInfo;

class CAnimationBar : public SECControlBar {
    DECLARE_DYNCREATE(CAnimationBar)
public:
    static constexpr UINT kBarId = 59406;
    static constexpr UINT kTreeId = 34371;
    // How long a click waits for the calculation thread's step before it is dropped.
    static constexpr DWORD kLockWaitMs = 1000;
    // The pop-up's "Show hierarchy" on a group's branch: its marked member groups get branches of
    // their own, or their phases merge into its own again.
    static constexpr UINT kShowHierarchy = 34401;

    // Fills the tree from the document; the view gets the focus after a click and the start of
    // motion. Both stay given until Clear.
    void Rebuild(CDocInfo* doc, CWnd* view);
    void Clear();
    void UpdateItemStates();
    // A click on the item as the user makes it; false when nothing was done.
    bool ClickItem(HTREEITEM item, bool shift);
    // The bar's pop-up over an item: a group's branch offers "Show hierarchy", ticked while shown.
    void ExtendMenuFor(HTREEITEM item, CMenu* menu);
    // Turns the hierarchy of the group whose branch the pop-up was opened on, and fills the tree again.
    void ToggleHierarchy();
    CTreeCtrl& Tree() { return mTree; }
    const std::vector<qvx::PhaseTreeItem>& Items() const { return mItems; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnTreeClick(NMHDR* header, LRESULT* result);
    afx_msg void OnTreeBeginLabelEdit(NMHDR* header, LRESULT* result);
    afx_msg void OnTreeEndLabelEdit(NMHDR* header, LRESULT* result);
    void OnExtendContextMenu(CMenu* menu) override;
    DECLARE_MESSAGE_MAP()

private:
    void InsertItems(const std::vector<qvx::PhaseTreeItem>& items, HTREEITEM parent);
    const qvx::PhaseTreeItem* ItemOf(HTREEITEM item) const;
    void UpdateStatesUnder(HTREEITEM first, const qvx::GroupByNumber& groupOf);
    qvx::GroupByNumber GroupFinder() const;

    CTreeCtrl mTree;
    CImageList mStateImages;
    std::vector<qvx::PhaseTreeItem> mItems;
    CDocInfo* mDoc = nullptr;
    CWnd* mView = nullptr;
    // The group of the branch the pop-up was last opened on; 0 for none. A number, as the tree is
    // filled anew while the group lives on.
    int mMenuGroup = 0;
};
