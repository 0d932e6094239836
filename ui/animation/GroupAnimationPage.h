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

// What the two pages share: the tree, the phase commands and the step commands; each page says how
// its own class of step is listed, made, edited and removed.
class CGroupPhasePage : public CPropertyPage {
    DECLARE_DYNAMIC(CGroupPhasePage)
public:
    void FillTree();
    CTreeCtrl& Tree() { return mTree; }

    // Commands, on the target item (right click, double click) or else the selected one.
    afx_msg void OnAddPhase();
    afx_msg void OnAddEntry();
    afx_msg void OnRemoveEntry();
    afx_msg void OnRemovePhase();
    afx_msg void OnRenamePhase();
    afx_msg void OnSetFirstPhase();

protected:
    CGroupPhasePage(UINT templateId, WZGroup* group);

    // One step as the tree lists it.
    struct Step {
        CObject* record;
        CString phase;
        CString description;
        int kind;
    };
    virtual std::vector<Step> Steps() const = 0;
    // The kind chooser, a new step of the phase and its sheet; the step is the group's when confirmed.
    virtual bool AddStep(const CString& phase) = 0;
    virtual void RemoveStep(CObject* record) = 0;
    // Edits a copy in the step's sheet; the step takes it when confirmed, with its new description.
    virtual bool EditStep(CObject* record, CString& description) = 0;
    // The newer page selects the step it moved; it also refuses "Remove entry" on a phase.
    virtual bool SelectsSteps() const { return false; }

    BOOL OnInitDialog() override;
    afx_msg void OnRunningSwitch();
    afx_msg void OnTreeDoubleClick(NMHDR* header, LRESULT* result);
    afx_msg void OnTreeRightClick(NMHDR* header, LRESULT* result);
    afx_msg void OnTreeSelChanged(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

protected:
    HTREEITEM CommandItem();
    CObject* RecordOf(HTREEITEM item) const;
    void Refuse(const char* text);

    WZGroup* mGroup;
    CDocInfo* mDoc;
    CTreeCtrl mTree;
    CImageList mImages;
    int mRunning = 0;
    CString mPhase;
    HTREEITEM mTarget = nullptr;
    CObject* mSelectAfterFill = nullptr;

private:
    HTREEITEM ItemUnderCursor() const;
};

// The page of the group's animation records, with "running at start", reordering and the group's
// second value.
class CGroupAnimationPageNew : public CGroupPhasePage {
    DECLARE_DYNAMIC(CGroupAnimationPageNew)
public:
    static constexpr UINT kTemplate = 3423;

    explicit CGroupAnimationPageNew(WZGroup* group);

    afx_msg void OnMoveUp();
    afx_msg void OnMoveDown();

protected:
    std::vector<Step> Steps() const override;
    bool AddStep(const CString& phase) override;
    void RemoveStep(CObject* record) override;
    bool EditStep(CObject* record, CString& description) override;
    bool SelectsSteps() const override { return true; }
    BOOL OnInitDialog() override;
    void OnOK() override;
    DECLARE_MESSAGE_MAP()

private:
    void Move(bool up);
};

// The page of the group's older records; its switch runs or stops them.
class CGroupAnimationPage : public CGroupPhasePage {
    DECLARE_DYNAMIC(CGroupAnimationPage)
public:
    static constexpr UINT kTemplate = 3192;

    explicit CGroupAnimationPage(WZGroup* group);

protected:
    std::vector<Step> Steps() const override;
    bool AddStep(const CString& phase) override;
    void RemoveStep(CObject* record) override;
    bool EditStep(CObject* record, CString& description) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};

// The animation pages a group's sheet shows, as the preferences ask.
std::vector<std::unique_ptr<CPropertyPage>> MakeGroupAnimationPages(WZGroup& group);
