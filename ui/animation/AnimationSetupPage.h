#pragma once
// "Motion": edits one rotate or move step of a group's phase (a WZAnimation): the objects it moves,
// turns about, indexes and aligns to, the delta per period with acceleration and deceleration, what
// happens at the two limits, what scales it, and its script. The sheet that shows it runs on a copy
// of the record; OK writes the copy, a refused value keeps the page open.

#include "platform/mfc/PropertySheet.h"
#include "ui/animation/StepValueText.h"

#include <array>

class CDocInfo;
class WZAnimation;
class WZGroup;

class CAnimationSetupPage : public CPropertyPage {
    DECLARE_DYNAMIC(CAnimationSetupPage)
public:
    static constexpr UINT kTemplate = 3427;

    CAnimationSetupPage(WZAnimation* record, WZGroup* group, CDocInfo* doc);

    // Record to controls, and controls to record; false (with a message) when a value is refused.
    void Load();
    bool Store();
    void UpdateControls();

    // The converted values, in the order of their edits.
    enum Value { kDelta, kLimitMax, kLimitMin, kNewDeltaMax, kNewDeltaMin, kValues };

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnApply() override;
    afx_msg void OnVirtualMove();
    afx_msg void OnScaleBy();
    afx_msg void OnReloadingChange();
    afx_msg void OnObjectChosen(UINT id);
    afx_msg void OnCustomEditor();
    afx_msg void OnSelectEditor();
    afx_msg void OnEdited();
    DECLARE_MESSAGE_MAP()

private:
    qvx::ui::StepValueFormat FormatOf(Value value) const;
    double& Field(Value value) const;
    void FillObjectLists();
    void FillPhaseLists();
    void StoreObjectLists();

    WZAnimation* mRecord;
    WZGroup* mGroup;
    CDocInfo* mDoc;
    CString mDescription;
    CString mScript;
    int mPeriod = 0;
    int mAcceleration = 0;
    int mDeceleration = 0;
    CString mShownAcceleration;
    CString mShownDeceleration;
    int mJoint = 0;
    int mActionMax = 0;
    int mActionMin = 0;
    int mPrimary = 0;
    int mIncludeSubgroups = 0;
    int mHidden = 0;
    int mIndependent = 0;
    int mVirtualMove = 0;
    int mTurn = 0;
    int mGrade = 0;
    int mSpeed = 0;
    int mThrottle = 0;
    int mByChange = 0;
    int mMaintainMax = 0;
    int mMaintainMin = 0;
    // Texts as typed and as loaded: only a changed text is read back, so untouched values keep
    // their full precision.
    std::array<CString, kValues> mTexts;
    std::array<CString, kValues> mShown;
};

// The step's sheet, titled after its phase: a script opens the text editor (and becomes a virtual
// move), a rotate or move step the "Motion" page. True when the user confirmed.
bool ShowAnimationSetupSheet(WZAnimation& record, WZGroup& group, CWnd* parent);
