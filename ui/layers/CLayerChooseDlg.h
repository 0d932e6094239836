#pragma once
// "Select a layer": picks the layer whose properties another layer takes over.

#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"

class WZLayer;

class CLayerChooseDlg : public CDialog {
public:
    // `target` takes the chosen layer's properties on OK; its document's layers are listed.
    explicit CLayerChooseDlg(WZLayer& target, CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    WZLayer& mTarget;
    CComboBox mLayers;
};

// Every property of `source` but the target's name and number. The current layer stays visible and
// editable, as the layer manager keeps it everywhere else.
void CopyLayerProperties(WZLayer& target, const WZLayer& source);
