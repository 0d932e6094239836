#pragma once
// The data bar's in-place layer chooser: the document's layers in a list that drops down over the row.

#include "ui/layers/DropDownPickDlg.h"

class WZLayer;

class CLayerSelectDlg : public CDropDownPickDlg {
public:
    // `shown` is the layer the list starts on; its document's layers are listed.
    CLayerSelectDlg(CWnd* parent, WZLayer& shown, const CRect* row);

    WZLayer* ChosenLayer() const { return mChosen ? static_cast<WZLayer*>(mChosenData) : nullptr; }

protected:
    void FillChoices(CComboBox& combo) override;

private:
    WZLayer& mShown;
};
