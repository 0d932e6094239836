/*
 * Fills the drop-down with the document's cut-and-fill records and selects the current one.
 */
#include "ui/properties/CutAndFillSelectDlg.h"

#include "document/CDocInfo.h"
#include "document/RecordLists.h"
#include "ui/properties/PropertyResources.h"

CCutAndFillSelectDlg::CCutAndFillSelectDlg(CWnd* parent, CDocInfo& doc, WZCutAndFill* current, const CRect* row)
    : CDropDownPickDlg(qvx::ui::kCutAndFillSelectTemplate, 3038, parent, row), mDoc(doc), mCurrent(current)
{
    qvx::ui::LoadPropertyResources();
}

void CCutAndFillSelectDlg::FillChoices(CComboBox& combo)
{
    qvx::FillCutAndFillCombo(mDoc, combo);
    if (mCurrent == nullptr)
        return;
    // Records are matched by the pointer kept with each item, not by name, so records that share a
    // name stay distinct.
    for (int i = 0; i < combo.GetCount(); ++i) {
        if (combo.GetItemDataPtr(i) == mCurrent)
            combo.SetCurSel(i);
    }
}
