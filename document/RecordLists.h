#pragma once
// The document's layers and cut-and-fill records in a list or drop-down list: each one's name with the
// record as item data, in the document's order, the document's current one selected (the first item
// when there is none).

class CComboBox;
class CDocInfo;
class CListBox;

namespace qvx {

void FillLayerCombo(const CDocInfo& doc, CComboBox& combo);
void FillCutAndFillList(const CDocInfo& doc, CListBox& list);
void FillCutAndFillCombo(const CDocInfo& doc, CComboBox& combo);

} // namespace qvx
