#pragma once
// The "Cut and fill" page: edits one cut-and-fill record of the document (level width, slopes,
// widths, tunnel height). Only fields the user typed into are written back, so untouched values keep
// their exact stored bits.

#include "platform/mfc/PropertySheet.h"

class CDocInfo;
class WZCutAndFill;

class WZCutAndFillPropertyPage : public CPropertyPage {
    DECLARE_DYNAMIC(WZCutAndFillPropertyPage)
public:
    WZCutAndFillPropertyPage();

    // Set by the caller before the page is shown; without a record the document's first is edited.
    CDocInfo* mDoc = nullptr;
    WZCutAndFill* mRecord = nullptr;

    // Degrees per radian, as the page converts.
    static constexpr double kDegreesPerRadian = 57.29577951308232;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    enum Field { kLevelWidth, kCutAngle, kCutWidth, kFillAngle, kFillWidth, kTunnelHeight, kFieldCount };
    void ShowValues();
    double* FieldValue(Field field);
    void StoreAngle(Field field);
    void StoreLength(Field field);

    bool mEdited[kFieldCount] = {};
    bool mReady = false;
};

namespace qvx::ui {

// Runs a sheet with the record's page on it (the caller has made the sheet); the sheet's answer.
int ShowCutAndFillPage(CPropertySheet& sheet, CDocInfo& doc, WZCutAndFill& record);
// "New Cut And Fill": a record named "New Cut and Fill" edited on its page; on OK it joins the
// document (with a fresh number) and is answered, on Cancel nothing is made.
WZCutAndFill* NewCutAndFill(CDocInfo& doc, CWnd* parent);
// "Modify Cut And Fill": the record edited through a scratch copy, taken back on OK only.
void ModifyCutAndFill(CDocInfo& doc, WZCutAndFill& record, CWnd* parent);

} // namespace qvx::ui
