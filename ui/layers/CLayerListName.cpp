#include "ui/layers/CLayerListName.h"

#include "ui/layers/LayerDialogResources.h"

CLayerListName::CLayerListName() : CDialog(qvx::ui::kLayerListNameTemplate)
{
    qvx::ui::LoadLayerDialogResources();
}

void CLayerListName::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, qvx::ui::kLayerListNameEdit, mName);
}

BOOL CLayerListName::OnInitDialog()
{
    mName.Empty();
    return CDialog::OnInitDialog();
}

// The trimmed name goes back into the box; an empty one keeps the dialog open without a word.
void CLayerListName::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    mName.Trim();
    UpdateData(FALSE);
    if (mName.IsEmpty())
        return;
    CDialog::OnOK();
}
