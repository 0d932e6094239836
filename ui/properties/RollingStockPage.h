#pragma once
// The "Rolling stock" page of a group's sheet: makes the group a car that snaps to track (or a
// locomotive a throttle drives), chooses its two pivot objects among its direct points and lines, and
// sets the maximum speed in scale km/h (metric documents) or mph.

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
    void OnOK() override;
    afx_msg void OnSwitchClicked();
    afx_msg void OnEdited();
    DECLARE_MESSAGE_MAP()

private:
    void FillPivotList(int id, int selectedNumber, int fallbackIndex);
    int SelectedPivot(int id) const;
    void UpdateEnabling();
    bool Metric() const;

    WZGroup* mGroup = nullptr;
    CDocInfo* mDoc = nullptr;
    int mRollingStock = 0;
    int mLocomotive = 0;
    CString mMaxSpeed;
    CString mShownSpeed;
};

namespace qvx::ui {

// The scale speed a car's stored maximum speed stands for (km/h when metric, else mph), and the
// typed speed the page stores: capped to the highest speed, nothing for a text that is no number.
double ScaleSpeedOf(double storedMaxSpeed, double modelScale, bool metric);
bool TypedMaximumSpeed(const CString& text, bool metric, double& scaleSpeed);

} // namespace qvx::ui
