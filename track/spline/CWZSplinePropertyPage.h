#pragma once
// The "Spline" page: the control points listed for reading, the spline's type, and straightening
// with its amount. The spline is rebuilt by whoever shows the sheet, not by the page.

#include "platform/mfc/Controls.h"
#include "platform/mfc/ListCtrl.h"
#include "platform/mfc/PropertySheet.h"
#include "track/spline/SplinePageModel.h"

#include <optional>

class IDocumentModel;
class WZSpline;

class CWZSplinePropertyPage : public CPropertyPage {
    DECLARE_DYNAMIC(CWZSplinePropertyPage)
public:
    static constexpr unsigned kTemplate = 7275;

    CWZSplinePropertyPage();
    CWZSplinePropertyPage(WZSpline& spline, IDocumentModel* doc);

    const std::optional<SplinePageModel>& Model() const { return mModel; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    afx_msg void OnTypeChanged();
    afx_msg void OnPercentChanged();
    afx_msg void OnSliderReleased(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    void UpdateVisibility();
    void FillRows();

    CListCtrl mRows;
    CSliderCtrl mSlider;
    CComboBox mTypes;
    std::optional<SplinePageModel> mModel;
    // The percent field is being filled by the page itself, not typed.
    bool mFilling = false;
};
