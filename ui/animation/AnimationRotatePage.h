#pragma once
// "Rotate" / "Translate": edits one step of the older kind (a WZAnimationData) with its two sets of
// X, Y and Z values, the speed set and the acceleration set: the initial delta, the limits and the
// new deltas at each end, what happens there and which phase follows. A turn shows only its angle;
// a move's limits show as positions in the document's coordinates.

#include "platform/mfc/PropertySheet.h"
#include "ui/animation/StepValueText.h"

#include <array>

class CDocInfo;
class WZAnimationData;
class WZGroup;
struct WZVector3;

// Registers the page's template; its constructor does so too.
void LoadAnimationRotateResources();

class CAnimationRotatePage : public CPropertyPage {
    DECLARE_DYNAMIC(CAnimationRotatePage)
public:
    static constexpr UINT kTemplate = 354;

    CAnimationRotatePage(WZAnimationData* record, WZGroup* group, CDocInfo* doc);

    void Load();
    bool Store();
    void UpdateControls();

    // The rows of values of the shown set, each with an X, Y and Z column.
    enum Row { kInitial, kLimitMax, kNewMax, kLimitMin, kNewMin, kRows };

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnApply() override;
    afx_msg void OnInitialDelta();
    afx_msg void OnSetChosen();
    afx_msg void OnActionChanged();
    afx_msg void OnTurn();
    afx_msg void OnGrade();
    afx_msg void OnEdited();
    DECLARE_MESSAGE_MAP()

private:
    // Where the shown set keeps its values in the record.
    struct SetFields;
    SetFields Shown() const;
    qvx::ui::StepValueFormat FormatOf(Row row, int axis) const;
    bool IsMove() const;
    bool CarStart() const;
    void FillLists();
    // Reads every changed value of the shown set, all or none; false (with a message) on a typo.
    bool ReadValues(std::array<std::array<double, 3>, kRows>& values);

    WZAnimationData* mRecord;
    WZGroup* mGroup;
    CDocInfo* mDoc;
    bool mLoading = false;
    int mPeriod = 0;
    int mHidden = 0;
    int mAccelerationSet = 0;
    int mTurn = 0;
    int mGrade = 0;
    int mByChange = 0;
    int mActionMax = 0;
    int mActionMin = 0;
    int mMaintainMax = 0;
    int mMaintainMin = 0;
    std::array<std::array<CString, 3>, kRows> mTexts;
    std::array<std::array<CString, 3>, kRows> mShownTexts;
};

// The older step's sheet, titled after its phase, for a turn or a move; false without showing
// anything for other kinds. True when the user confirmed.
bool ShowAnimationRotateSheet(WZAnimationData& record, WZGroup& group, CWnd* parent);
