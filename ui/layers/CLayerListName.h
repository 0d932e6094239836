#pragma once
// Asks for the name of a new layer set; a name of only blanks is refused.

#include "platform/mfc/Dialog.h"

class CLayerListName : public CDialog {
public:
    CLayerListName();

    CString mName;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
