/*
 * Lets the user pick one cut-and-fill record from a combo box whose entries carry the record
 * pointers as item data. OnInitDialog fills the list and finds the starting record by pointer, the
 * New and Edit buttons work on the same list, and OnOK puts the selected pointer in mRecord. After
 * Cancel mRecord still holds the starting record, so a caller must check how the dialog ended.
 */
#include "ui/properties/SetCutAndFillDlg.h"

#include "document/CDocInfo.h"
#include "document/RecordLists.h"
#include "ui/properties/CutAndFillPage.h"
#include "uikit/templates/DialogTemplateBuilder.h"

namespace {

enum : int { kRecordList = 3025, kNewRecord = 3026, kModifyRecord = 3027 };

} // namespace

void LoadSetCutAndFillResources()
{
    // The static initialiser runs once, so repeated calls from constructors register the template
    // a single time.
    static const bool registered = [] {
        uikit::DialogTemplateBuilder builder(CSetCutAndFillDlg::kTemplate, "Cut and Fill", 210, 62);
        builder.Font(8, "MS Sans Serif")
            .LText("Cut and fill", 3028, {6, 10, 40, 8})
            .ComboBox(kRecordList, {48, 8, 110, 120}, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP)
            .PushButton("New", kNewRecord, {162, 8, 20, 12}, WS_TABSTOP)
            .PushButton("Edit", kModifyRecord, {184, 8, 20, 12}, WS_TABSTOP)
            .DefPushButton("OK", IDOK, {48, 38, 50, 14}, WS_TABSTOP)
            .PushButton("Cancel", IDCANCEL, {108, 38, 50, 14}, WS_TABSTOP)
            .Register();
        return true;
    }();
    (void)registered;
}

BEGIN_MESSAGE_MAP(CSetCutAndFillDlg, CDialog)
    ON_BN_CLICKED(kNewRecord, OnNewCutAndFill)
    ON_BN_CLICKED(kModifyRecord, OnModifyCutAndFill)
END_MESSAGE_MAP()

CSetCutAndFillDlg::CSetCutAndFillDlg(CDocInfo& doc, WZCutAndFill* initial, CWnd* parent)
    : CDialog(kTemplate, parent), mRecord(initial), mDoc(doc)
{
    LoadSetCutAndFillResources();
}

BOOL CSetCutAndFillDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The control must be attached before the list is filled through mRecords.
    mRecords.SubclassDlgItem(kRecordList, this);
    qvx::FillCutAndFillCombo(mDoc, mRecords);
    mRecords.SetCurSel(-1);
    for (int i = 0; i < mRecords.GetCount(); ++i) {
        if (mRecords.GetItemDataPtr(i) == mRecord)
            mRecords.SetCurSel(i);
    }
    return TRUE;
}

// A record made here belongs to the document from its sheet's OK on, also when this dialog is cancelled.
void CSetCutAndFillDlg::OnNewCutAndFill()
{
    GotoDlgCtrl(&mRecords);
    WZCutAndFill* added = qvx::ui::NewCutAndFill(mDoc, this);
    if (added == nullptr)
        return;
    // The list is sorted, so the new entry may land anywhere: "B" added between "A" and "C" gets
    // position 1. The returned position is therefore used for the pointer and the selection.
    const int item = mRecords.AddString(added->mName);
    mRecords.SetItemDataPtr(item, added);
    mRecords.SetCurSel(item);
}

void CSetCutAndFillDlg::OnModifyCutAndFill()
{
    GotoDlgCtrl(&mRecords);
    // With nothing selected the position is negative and Edit does nothing.
    const int item = mRecords.GetCurSel();
    if (item >= 0)
        qvx::ui::ModifyCutAndFill(mDoc, *static_cast<WZCutAndFill*>(mRecords.GetItemDataPtr(item)), this);
}

void CSetCutAndFillDlg::OnOK()
{
    const int item = mRecords.GetCurSel();
    mRecord = item >= 0 ? static_cast<WZCutAndFill*>(mRecords.GetItemDataPtr(item)) : nullptr;
    CDialog::OnOK();
}
