/*
 * Offers the layers of the shown layer's document in a drop-down list and starts on that layer,
 * carrying each layer's pointer as item data for the caller to read back.
 */
#include "ui/layers/CLayerSelectDlg.h"

#include "document/CDocInfo.h"
#include "objects/WZLayer.h"
#include "ui/layers/LayerDialogResources.h"

CLayerSelectDlg::CLayerSelectDlg(CWnd* parent, WZLayer& shown, const CRect* row)
    : CDropDownPickDlg(qvx::ui::kLayerSelectTemplate, qvx::ui::kLayerSelectCombo, parent, row), mShown(shown)
{
    qvx::ui::LoadLayerDialogResources();
}

void CLayerSelectDlg::FillChoices(CComboBox& combo)
{
    const auto* doc = dynamic_cast<const CDocInfo*>(mShown.mDocument);
    // Without a CDocInfo behind the layer the list stays empty.
    if (doc == nullptr)
        return;
    for (POSITION pos = doc->mLayers.GetHeadPosition(); pos != nullptr;) {
        auto* layer = static_cast<WZLayer*>(doc->mLayers.GetNext(pos));
        const int item = combo.AddString(layer->mName);
        combo.SetItemData(item, reinterpret_cast<DWORD_PTR>(layer));
        if (layer == &mShown)
            combo.SetCurSel(item);
    }
}
