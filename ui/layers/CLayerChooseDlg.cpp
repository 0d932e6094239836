/*
 * Offers a document's layers in a combo box and, on OK, copies the chosen one's properties over
 * the target layer. The combo rows carry layer pointers, so the choice needs no lookup by name;
 * with no row selected, OK changes nothing.
 */
#include "ui/layers/CLayerChooseDlg.h"

#include "document/CDocInfo.h"
#include "document/RecordLists.h"
#include "objects/WZLayer.h"
#include "ui/layers/LayerDialogResources.h"

void CopyLayerProperties(WZLayer& target, const WZLayer& source)
{
    if (&target == &source)
        return;
    // Read before CopyFrom, which may overwrite them; name and number are put back afterwards, and
    // the flags are corrected for the current layer.
    const CString name = target.mName;
    const short number = target.mNumber;
    const bool current = target.mDocument != nullptr && target.mDocument->mCurrentLayer == &target;
    target.CopyFrom(source);
    target.mName = name;
    target.mNumber = number;
    if (current) {
        target.mVisible = 1;
        target.mFrozen = 0;
    }
}

CLayerChooseDlg::CLayerChooseDlg(WZLayer& target, CWnd* parent)
    : CDialog(qvx::ui::kLayerChooseTemplate, parent), mTarget(target)
{
    qvx::ui::LoadLayerDialogResources();
}

BOOL CLayerChooseDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    mLayers.SubclassDlgItem(qvx::ui::kLayerSelectCombo, this);
    if (const auto* doc = dynamic_cast<const CDocInfo*>(mTarget.mDocument))
        qvx::FillLayerCombo(*doc, mLayers);
    return TRUE;
}

void CLayerChooseDlg::OnOK()
{
    const int item = mLayers.GetCurSel();
    if (item >= 0)
        CopyLayerProperties(mTarget, *static_cast<const WZLayer*>(mLayers.GetItemDataPtr(item)));
    CDialog::OnOK();
}
