#pragma once
// The data bar's in-place cut-and-fill chooser: the document's records in a list dropped over the row.

#include "ui/layers/DropDownPickDlg.h"

class CDocInfo;
class WZCutAndFill;

class CCutAndFillSelectDlg : public CDropDownPickDlg {
public:
    // `current` (none for an object without a record) is the record the list starts on.
    CCutAndFillSelectDlg(CWnd* parent, CDocInfo& doc, WZCutAndFill* current, const CRect* row);

    // The chosen record, or the current one when none was chosen.
    WZCutAndFill* Result() const { return mChosen ? static_cast<WZCutAndFill*>(mChosenData) : mCurrent; }

protected:
    void FillChoices(CComboBox& combo) override;

private:
    CDocInfo& mDoc;
    WZCutAndFill* mCurrent;
};
