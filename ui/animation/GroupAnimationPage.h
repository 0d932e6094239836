#pragma once
// "Animation": the phases of a group in a tree (phase names on top, their steps below, in list
// order), with buttons and a context menu to add, rename and remove phases, add, edit, remove and
// reorder steps, and the group's "running at start" switch. The page works on the group its sheet
// edits (itself a copy of the document's): Cancel drops every change, OK is one undo step.

#include "platform/mfc/ImageList.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/mfc/TreeCtrl.h"

#include <memory>
#include <vector>

class CDocInfo;
class WZAnimation;
class WZGroup;

class CGroupAnimationPageNew : public CPropertyPage {
    DECLARE_DYNAMIC(CGroupAnimationPageNew)
public:
    static constexpr UINT kTemplate = 3423;

    explicit CGroupAnimationPageNew(WZGroup* group);

    void FillTree();
    CTreeCtrl& Tree() { return mTree; }

    // Commands, on the target item (right click, double click) or else the selected one.
    afx_msg void OnAddPhase();
    afx_msg void OnAddEntry();
    afx_msg void OnRemoveEntry();
    afx_msg void OnRemovePhase();
    afx_msg void OnRenamePhase();
    afx_msg void OnSetFirstPhase();
    afx_msg void OnMoveUp();
    afx_msg void OnMoveDown();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnRunningAtStart();
    afx_msg void OnTreeDoubleClick(NMHDR* header, LRESULT* result);
    afx_msg void OnTreeRightClick(NMHDR* header, LRESULT* result);
    afx_msg void OnTreeSelChanged(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    HTREEITEM CommandItem();
    WZAnimation* RecordOf(HTREEITEM item) const;
    HTREEITEM ItemUnderCursor() const;
    void Move(bool up);
    void EditRecord(HTREEITEM item);
    bool HasRecords() const;
    void Refuse(const char* text);

    WZGroup* mGroup;
    CDocInfo* mDoc;
    CTreeCtrl mTree;
    CImageList mImages;
    int mRunningAtStart = 0;
    CString mPhase;
    HTREEITEM mTarget = nullptr;
    WZAnimation* mSelectAfterFill = nullptr;
};

// The animation pages a group's sheet shows, as the preferences ask.
std::vector<std::unique_ptr<CPropertyPage>> MakeGroupAnimationPages(WZGroup& group);
