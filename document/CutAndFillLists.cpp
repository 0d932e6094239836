#include "document/CutAndFillLists.h"

#include "document/CDocInfo.h"
#include "platform/mfc/Controls.h"

namespace {

// Lists and drop-down lists answer the same calls; a sorted control moves items, so the current
// record is found by its data once all are in.
template <typename Control>
void FillRecords(const CDocInfo& doc, Control& control)
{
    if (control.m_hWnd == nullptr)
        return;
    control.ResetContent();
    for (POSITION pos = doc.mCutAndFills.GetHeadPosition(); pos != nullptr;) {
        auto* record = static_cast<WZCutAndFill*>(doc.mCutAndFills.GetNext(pos));
        control.SetItemDataPtr(control.AddString(record->mName), record);
    }
    int selected = 0;
    for (int i = 0; i < control.GetCount(); ++i) {
        if (control.GetItemDataPtr(i) == doc.CurrentCutAndFill())
            selected = i;
    }
    control.SetCurSel(selected);
}

} // namespace

namespace qvx {

void FillCutAndFillList(const CDocInfo& doc, CListBox& list)
{
    FillRecords(doc, list);
}

void FillCutAndFillCombo(const CDocInfo& doc, CComboBox& combo)
{
    FillRecords(doc, combo);
}

} // namespace qvx
