#pragma once
// The "Group" page, first on a group's sheet: name, part number, cost, type, level-of-detail
// visibility and switches (among them "Reflects water", which floats the group on a water below
// it), the direct members (selecting one selects it in the plan, a double click opens its own
// sheet) and "Open", which asks for members to be opened once the sheet closes.

#include "platform/mfc/ListCtrl.h"
#include "platform/mfc/PropertySheet.h"

class CDocInfo;
class WZGroup;

class CWZGroupPropertyPage : public CPropertyPage {
    DECLARE_DYNAMIC(CWZGroupPropertyPage)
public:
    CWZGroupPropertyPage() = default;
    explicit CWZGroupPropertyPage(WZGroup* group);

    BOOL DestroyWindow() override;

    static constexpr float kMaxCost = 99999.0f;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnSwitchClicked();
    afx_msg void OnBlendingClicked();
    afx_msg void OnOpen();
    afx_msg void OnMemberChanged(NMHDR* header, LRESULT* result);
    afx_msg void OnMemberDoubleClick(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    void FillMembers();
    void ShowCounts();
    void UpdateEnabling();
    int SelectedItem() const;

    WZGroup* mGroup = nullptr;
    CDocInfo* mDoc = nullptr;
    CListCtrl mMembers;
    CString mName;
    CString mPartNumber;
    float mCost = 0.0f;
    int mType = 0;
    int mVisibility = 0;
    int mSectional = 0;
    int mOffsetPolygons = 0;
    int mTunnel = 0;
    int mPreventSelection = 0;
    int mReflectsWater = 0;  // shown: the one way to float a group on a water
    int mSmoothShade = 0;
    int mIncludeSubgroups = 0;
    int mCullBackFaces = 0;
    int mColorBlending = 0;
    int mInitialType = 0;
    int mInitialTunnel = 0;
    int mInitialSectional = 0;
    bool mFilling = true;
    bool mSelectionTouched = false;
};

namespace qvx::ui {

// "1 object, 1 level", "6 objects, 2 levels".
CString GroupCountText(int objects, int levels);

} // namespace qvx::ui
