#pragma once
// The "Rolling stock" page of a group's sheet: makes the group a car that snaps to track, a truck
// that pivots and aligns to it, or a locomotive a throttle drives; chooses its two pivot objects among
// its direct points and lines with their heights over the railhead, and sets the maximum speed in
// scale km/h (metric documents) or mph and the acceleration, deceleration and braking factors. The
// odometer shows when the preferences ask for it.

#include "platform/mfc/PropertySheet.h"

class CDocInfo;
class WZGroup;

class CGroupRollingStockPage : public CPropertyPage {
    DECLARE_DYNAMIC(CGroupRollingStockPage)
public:
    CGroupRollingStockPage() = default;
    explicit CGroupRollingStockPage(WZGroup* group);

    // Highest maximum speed a page takes, in mph; metric documents take it in km/h.
    static constexpr double kSpeedLimitMph = 25053.686471009307;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnApply() override;
    void OnOK() override;
    afx_msg void OnSwitchClicked();
    afx_msg void OnTruckClicked();
    afx_msg void OnEdited();
    afx_msg void OnLeadingPivotChosen();
    afx_msg void OnTrailingPivotChosen();
    void FlashPivot(int id);
    afx_msg void OnResetOdometer();
    DECLARE_MESSAGE_MAP()

private:
    // The typed values, each read only when changed.
    enum Value { kLeadingHeight, kTrailingHeight, kAcceleration, kDeceleration, kBraking, kValues };

    void FillPivotLists();
    void FillPivotList(int id, int selectedNumber, int fallbackIndex, bool lines, bool points);
    int SelectedPivot(int id) const;
    void UpdateEnabling();
    void ShowOdometer();
    bool Metric() const;
    // Every changed value read, or false with the message and the focus on the first typo.
    bool ReadValues(double (&values)[kValues]);

    WZGroup* mGroup = nullptr;
    CDocInfo* mDoc = nullptr;
    int mRollingStock = 0;
    int mTruck = 0;
    int mSameLayer = 0;
    int mLocomotive = 0;
    int mPreferredMaster = 0;
    double mOdometer = 0.0;
    CString mMaxSpeed;
    CString mShownSpeed;
    CString mTexts[kValues];
    CString mShown[kValues];
};

namespace qvx::ui {

// The scale speed a car's stored maximum speed stands for (km/h when metric, else mph), and the
// typed speed the page stores: capped to the highest speed, nothing for a text that is no number.
double ScaleSpeedOf(double storedMaxSpeed, double modelScale, bool metric);
bool TypedMaximumSpeed(const CString& text, bool metric, double& scaleSpeed);

} // namespace qvx::ui
