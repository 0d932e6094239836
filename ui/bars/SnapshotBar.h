#pragma once
// The snapshot bar: the named 3D snapshots of the active document in one tree. A click on the first
// item takes a new snapshot, a click on a snapshot applies it; the right button offers to apply,
// rename or remove one. Snapshots that share a name are renamed and removed together.

#include "uikit/docking/SECControlBar.h"
#include "uikit/treelist/SECTreeBase.h"

#include <vector>

class CDocInfo;

namespace qvx::bars {

// The document's snapshot names in its order.
std::vector<CString> SnapshotNames(const CDocInfo& doc);
// Every snapshot named from takes the name to; the number renamed.
int RenameSnapshots(CDocInfo& doc, const CString& from, const CString& to);
// Every snapshot of the name goes; the number removed.
int RemoveSnapshots(CDocInfo& doc, const CString& name);

} // namespace qvx::bars

// What the snapshot bar asks of the program around it.
class ISnapshotHost {
public:
    virtual ~ISnapshotHost() = default;
    // The active document, or null; null too while it is busy.
    virtual CDocInfo* ActiveDocument() = 0;
    // After a snapshot was applied: the 3D view is drawn again and the plan takes the keyboard.
    virtual void SnapshotApplied(CDocInfo&) {}
    // After the list changed: the bar is filled again and the plan takes the keyboard.
    virtual void SnapshotsChanged(CDocInfo&) {}
    // Asks for a snapshot's new name; false when cancelled.
    virtual bool AskName(CString& name) = 0;
};

class CSnapshotBar : public SECControlBar {
    DECLARE_DYNCREATE(CSnapshotBar)
public:
    static constexpr UINT kBarId = 59405;
    static constexpr UINT kTreeId = 34372;
    enum : UINT { kCmdChange = 34373, kCmdRemove = 34374, kCmdApply = 34375, kCmdRename = 34410 };

    void SetHost(ISnapshotHost* host) { mHost = host; }
    // Lists the document's snapshots after a first item with the text; empty without a document.
    void FillTree(const CDocInfo* doc, const CString& firstText);
    // What a click on the item does: take a snapshot (the first item) or apply one.
    void ClickItem(HTREEITEM item);
    // The context item's commands.
    void RunCommand(HTREEITEM item, UINT command);
    SECTreeCtrl& Tree() { return mTree; }
    int SnapshotCount() const { return mCount; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnTreeClick(NMHDR* header, LRESULT* result);
    afx_msg void OnTreeRightClick(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    HTREEITEM ItemAtMessage(CPoint& screen);
    void Apply(CDocInfo& doc, const CString& name);
    void Rename(CDocInfo& doc, const CString& name);

    SECTreeCtrl mTree;
    ISnapshotHost* mHost = nullptr;
    CString mFirstText;
    int mCount = 0;
};
