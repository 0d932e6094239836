#include "document/RecordLists.h"

#include "document/CDocInfo.h"
#include "objects/WZLayer.h"
#include "platform/mfc/Controls.h"

namespace {

// Lists and drop-down lists answer the same calls; a sorted control moves items, so the current
// record is found by its data once all are in.
template <typename Control>
void FillRecords(const CObList& records, const CObject* current, Control& control, CString (*name)(const CObject&))
{
    if (control.m_hWnd == nullptr)
        return;
    control.ResetContent();
    for (POSITION pos = records.GetHeadPosition(); pos != nullptr;) {
        auto* record = const_cast<CObject*>(records.GetNext(pos));
        control.SetItemDataPtr(control.AddString(name(*record)), record);
    }
    int selected = 0;
    for (int i = 0; i < control.GetCount(); ++i) {
        if (control.GetItemDataPtr(i) == current)
            selected = i;
    }
    control.SetCurSel(selected);
}

CString LayerName(const CObject& record)
{
    return static_cast<const WZLayer&>(record).mName;
}

CString CutAndFillName(const CObject& record)
{
    return static_cast<const WZCutAndFill&>(record).mName;
}

} // namespace

namespace qvx {

void FillLayerCombo(const CDocInfo& doc, CComboBox& combo)
{
    FillRecords(doc.mLayers, doc.GetCurrentLayer(), combo, LayerName);
}

void FillCutAndFillList(const CDocInfo& doc, CListBox& list)
{
    FillRecords(doc.mCutAndFills, doc.CurrentCutAndFill(), list, CutAndFillName);
}

void FillCutAndFillCombo(const CDocInfo& doc, CComboBox& combo)
{
    FillRecords(doc.mCutAndFills, doc.CurrentCutAndFill(), combo, CutAndFillName);
}

} // namespace qvx
