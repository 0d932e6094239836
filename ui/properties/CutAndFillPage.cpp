/*
 * Shows one cut-and-fill record on a property page and writes the user's edits back into it on OK.
 * A Field value picks the control id in kEdits, the flag in mEdited and the member through
 * FieldValue, so kEdits must keep the order of the enum. Filling the controls comes before
 * OnCommand starts to note changes, which lets OnOK tell typed fields from filled ones. The
 * functions at the end run the page in a sheet, on a new record or on a copy of an existing one.
 */
#include "ui/properties/CutAndFillPage.h"

#include "document/CDocInfo.h"
#include "ui/properties/PropertyResources.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

IMPLEMENT_DYNAMIC(WZCutAndFillPropertyPage, CPropertyPage)

namespace {

enum : int { kRecordName = 3174, kNoFillBeyondEnds = 3042 };

// The edit of each field, in the order of the page's fields.
constexpr int kEdits[] = {2989, 2991, 2993, 2995, 2996, 3005};

} // namespace

WZCutAndFillPropertyPage::WZCutAndFillPropertyPage() : CPropertyPage(qvx::ui::kCutAndFillPageTemplate)
{
    qvx::ui::LoadPropertyResources();
}

// Points into the record itself, so showing and storing share one lookup; mRecord must be set, and
// kFieldCount gives null.
double* WZCutAndFillPropertyPage::FieldValue(Field field)
{
    switch (field) {
    case kLevelWidth: return &mRecord->mLevelWidth;
    case kCutAngle: return &mRecord->mCutAngle;
    case kCutWidth: return &mRecord->mCutWidth;
    case kFillAngle: return &mRecord->mFillAngle;
    case kFillWidth: return &mRecord->mFillWidth;
    case kTunnelHeight: return &mRecord->mTunnelHeight;
    case kFieldCount: break;
    }
    return nullptr;
}

BOOL WZCutAndFillPropertyPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (mRecord == nullptr && mDoc != nullptr)
        mRecord = mDoc->FirstCutAndFill();
    if (mRecord == nullptr || mDoc == nullptr)
        return TRUE;
    ShowValues();
    // Setting an edit's text raises EN_CHANGE just as typing does, so the flags are cleared and
    // mReady is set only after the fill.
    std::fill(std::begin(mEdited), std::end(mEdited), false);
    mReady = true;
    return TRUE;
}

void WZCutAndFillPropertyPage::ShowValues()
{
    SetDlgItemText(kRecordName, mRecord->mName);
    for (int field = 0; field < kFieldCount; ++field) {
        const auto f = static_cast<Field>(field);
        const double value = *FieldValue(f);
        // Angles are stored in radians and shown in degrees: 0.7854 shows as about 45.
        const bool angle = f == kCutAngle || f == kFillAngle;
        SetDlgItemText(kEdits[field], angle ? mDoc->FormatAngle(value * kDegreesPerRadian) : mDoc->FormatLength(value));
    }
    CheckDlgButton(kNoFillBeyondEnds, mRecord->mNoFillBeyondEnds != 0 ? BST_CHECKED : BST_UNCHECKED);
}

BOOL WZCutAndFillPropertyPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (mReady && HIWORD(wParam) == EN_CHANGE) {
        // The position in kEdits is the Field value: 2993 is at index 2, which flags kCutWidth.
        const auto edit = std::find(std::begin(kEdits), std::end(kEdits), static_cast<int>(LOWORD(wParam)));
        if (edit != std::end(kEdits))
            mEdited[edit - std::begin(kEdits)] = true;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

// Angles are plain degrees; outside 0..90 they are clamped, an unreadable text counts as 0.
void WZCutAndFillPropertyPage::StoreAngle(Field field)
{
    CString text;
    GetDlgItemText(kEdits[field], text);
    // Typing 120 gives 90, stored as about 1.5708 radians.
    const double degrees = std::clamp(std::atof(text.GetString()), 0.0, 90.0);
    *FieldValue(field) = degrees / kDegreesPerRadian;
}

void WZCutAndFillPropertyPage::StoreLength(Field field)
{
    CString text;
    GetDlgItemText(kEdits[field], text);
    mDoc->ParseLength(text, *FieldValue(field));
}

void WZCutAndFillPropertyPage::OnOK()
{
    if (mRecord == nullptr || mDoc == nullptr)
        return;
    for (Field field : {kCutAngle, kFillAngle})
        if (mEdited[field])
            StoreAngle(field);
    for (Field field : {kCutWidth, kLevelWidth, kFillWidth, kTunnelHeight})
        if (mEdited[field])
            StoreLength(field);
    GetDlgItemText(kRecordName, mRecord->mName);
    mRecord->mNoFillBeyondEnds = IsDlgButtonChecked(kNoFillBeyondEnds) == BST_CHECKED ? 1 : 0;
    CPropertyPage::OnOK();
}

namespace qvx::ui {

int ShowCutAndFillPage(CPropertySheet& sheet, CDocInfo& doc, WZCutAndFill& record)
{
    WZCutAndFillPropertyPage page;
    page.mDoc = &doc;
    page.mRecord = &record;
    sheet.AddPage(&page);
    const int result = static_cast<int>(sheet.DoModal());
    // The page is a local of this function, so the sheet has to let go of it before it is
    // destroyed.
    sheet.RemovePage(&page);
    return result;
}

WZCutAndFill* NewCutAndFill(CDocInfo& doc, CWnd* parent)
{
    auto record = std::make_unique<WZCutAndFill>(&doc);
    record->mName = "New Cut and Fill";
    CPropertySheet sheet(record->mName, parent);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // On any answer but OK the unique_ptr still owns the record and deletes it here.
    if (ShowCutAndFillPage(sheet, doc, *record) != IDOK)
        return nullptr;
    WZCutAndFill* added = record.release();
    doc.AddCutAndFill(added, true);
    return added;
}

void ModifyCutAndFill(CDocInfo& doc, WZCutAndFill& record, CWnd* parent)
{
    // The page writes straight into the record it is given, so it gets a copy and the document's
    // record changes in one step.
    WZCutAndFill scratch(&doc);
    scratch.CopyFrom(record);
    CPropertySheet sheet("Modify Cut and Fill", parent);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    if (ShowCutAndFillPage(sheet, doc, scratch) == IDOK)
        record.CopyFrom(scratch);
}

} // namespace qvx::ui
