#pragma once
// The document's cut-and-fill records in a list or drop-down list: each record's name with the record
// as item data, the document's current record selected (the first item when there is none).

class CComboBox;
class CDocInfo;
class CListBox;

namespace qvx {

void FillCutAndFillList(const CDocInfo& doc, CListBox& list);
void FillCutAndFillCombo(const CDocInfo& doc, CComboBox& combo);

} // namespace qvx
