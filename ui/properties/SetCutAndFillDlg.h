#pragma once
// "Cut and Fill": picks one of the document's cut-and-fill records for the selected objects (or the
// drawing template), with New and Modify as on the Appearance page.

#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"

class CDocInfo;
class WZCutAndFill;

// Registers the dialog's template; its constructor does so too.
void LoadSetCutAndFillResources();

class CSetCutAndFillDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 3395;

    // The record the list starts on (none selected when it is not the document's).
    CSetCutAndFillDlg(CDocInfo& doc, WZCutAndFill* initial, CWnd* parent = nullptr);

    // After OK: the selected record, or none when nothing was selected.
    WZCutAndFill* mRecord;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnNewCutAndFill();
    afx_msg void OnModifyCutAndFill();
    DECLARE_MESSAGE_MAP()

private:
    CDocInfo& mDoc;
    CComboBox mRecords;
};
