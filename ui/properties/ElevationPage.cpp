#include "ui/properties/ElevationPage.h"

#include "document/CDocInfo.h"
#include "objects/WZObject.h"
#include "platform/mfc/WinApp.h"
#include "platform/user/Controls.h"
#include "ui/properties/PropertyResources.h"

IMPLEMENT_DYNAMIC(CElevationPage, CPropertyPage)

namespace {

enum : int {
    kStartLabel = 298,
    kStartEdit = 300,
    kEndLabel = 302,
    kEndEdit = 304,
    kCalculateStart = 306,
    kCalculateEnd = 308,
    kCalculateGrade = 310,
    kCalculateLabel = 312,
    kAngleLabel = 2529,
    kGradeEdit = 2674,
    kGradeLabel = 2693,
    kSetAll = 3218,
    kAddAll = 3220,
    kSubtractAll = 3221,
};

constexpr const char* kChooseOperation = "Please select \"Set all points...\" or \"another command";
constexpr const char* kNotValid = "The value in the field is not valid.";
constexpr const char* kCalculatedKey = "FreeElevationControl";
constexpr const char* kRecentEditKey = "RecentElevationControl";

// The quantity the user last chose to work out; the model takes a stored value out of range as the grade.
int RememberedQuantity()
{
    CWinApp* app = AfxGetApp();
    return app != nullptr ? static_cast<int>(app->GetProfileInt("Settings", kCalculatedKey, ElevationModel::kGrade))
                          : ElevationModel::kGrade;
}

// The edit that last had the focus.
int RememberedEdit()
{
    CWinApp* app = AfxGetApp();
    const int id =
        app != nullptr ? static_cast<int>(app->GetProfileInt("Settings", kRecentEditKey, kStartEdit)) : kStartEdit;
    return id == kEndEdit || id == kGradeEdit ? id : kStartEdit;
}

void RememberEdit(int id)
{
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt("Settings", kRecentEditKey, id);
}

// The edit that shows a calculated quantity.
int EditOf(int quantity)
{
    return quantity == ElevationModel::kStart ? kStartEdit : quantity == ElevationModel::kEnd ? kEndEdit : kGradeEdit;
}

} // namespace

CElevationPage::CElevationPage(CDocInfo* doc, WZObject* object)
    : CPropertyPage(qvx::ui::kElevationPageTemplate), mDoc(doc), mObject(object)
{
    qvx::ui::LoadPropertyResources();
}

BOOL CElevationPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (mDoc == nullptr || (mObject == nullptr && mDoc->mPath.IsEmpty()))
        return TRUE;
    if (mObject != nullptr)
        mModel.emplace(*mDoc, *mObject, RememberedQuantity());
    else
        mModel.emplace(*mDoc, RememberedQuantity());
    mFilling = true;
    if (mModel->IsGradeMode())
        ShowGradeMode();
    else
        ShowSingleMode();
    mFilling = false;
    mReady = true;
    // The end elevation is typed first when the start is worked out; the sheet puts the focus on the
    // page's first control once the page shows, so the move waits for that.
    const int first = mModel->IsGradeMode() && mModel->Calculated() == ElevationModel::kStart ? kEndEdit : kStartEdit;
    RememberEdit(first);
    ::PostMessage(::GetParent(m_hWnd), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(first)->m_hWnd), TRUE);
    return FALSE;
}

void CElevationPage::ShowGradeMode()
{
    SetDlgItemText(kStartLabel, "Elevation of start point");
    SetDlgItemText(kEndLabel, "Elevation of end point");
    for (int id : {kSetAll, kAddAll, kSubtractAll}) {
        GetDlgItem(id)->EnableWindow(FALSE);
        GetDlgItem(id)->ShowWindow(SW_HIDE);
    }
    CheckRadioButton(kCalculateStart, kCalculateGrade, kCalculateStart + 2 * mModel->Calculated());
    ShowValues(0);
    SetReadOnly();
}

void CElevationPage::ShowSingleMode()
{
    SetDlgItemText(kStartLabel, "Elevation of all points");
    SetDlgItemText(kStartEdit, mModel->SingleText());
    SetDlgItemText(kEndLabel, "");
    SetDlgItemText(kGradeEdit, "0.0 %");
    for (int id : {kCalculateLabel, kCalculateStart, kCalculateEnd, kCalculateGrade})
        GetDlgItem(id)->EnableWindow(FALSE);
    for (int id : {kCalculateEnd, kEndLabel, kEndEdit, kGradeLabel, kGradeEdit, kAngleLabel}) {
        GetDlgItem(id)->EnableWindow(FALSE);
        GetDlgItem(id)->ShowWindow(SW_HIDE);
    }
}

void CElevationPage::ShowValues(int typing)
{
    mFilling = true;
    const auto show = [this, typing](int id, const CString& text) {
        CString now;
        GetDlgItemText(id, now);
        if (id != typing && now != text)
            SetDlgItemText(id, text);
    };
    show(kStartEdit, mModel->StartText());
    show(kEndEdit, mModel->EndText());
    show(kGradeEdit, mModel->GradeText());
    SetDlgItemText(kAngleLabel, mModel->AngleText());
    mFilling = false;
}

void CElevationPage::SetReadOnly()
{
    const int calculated = mModel->Calculated();
    SendDlgItemMessage(kStartEdit, EM_SETREADONLY, calculated == ElevationModel::kStart ? TRUE : FALSE);
    SendDlgItemMessage(kEndEdit, EM_SETREADONLY, calculated == ElevationModel::kEnd ? TRUE : FALSE);
    SendDlgItemMessage(kGradeEdit, EM_SETREADONLY, calculated == ElevationModel::kGrade ? TRUE : FALSE);
}

void CElevationPage::TextChanged(int id)
{
    CString text;
    GetDlgItemText(id, text);
    const bool read = id == kStartEdit ? mModel->TypeStart(text)
                      : id == kEndEdit ? mModel->TypeEnd(text)
                                       : mModel->TypeGrade(text);
    // An edit whose text does not read keeps its last value; OK says so.
    if (read)
        mUnreadable = mUnreadable == id ? 0 : mUnreadable;
    else if (!text.IsEmpty())
        mUnreadable = id;
    if (read && mModel->IsGradeMode())
        ShowValues(id);
}

BOOL CElevationPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (mReady && !mFilling) {
        if (code == EN_CHANGE && (id == kStartEdit || id == kEndEdit || id == kGradeEdit))
            TextChanged(id);
        if (code == EN_SETFOCUS && (id == kStartEdit || id == kEndEdit || id == kGradeEdit))
            RememberEdit(id);
        // A value typed shows in its usual form once the edit is left (an unreadable one stays for OK).
        if (code == EN_KILLFOCUS && mModel->IsGradeMode() && id != mUnreadable &&
            (id == kStartEdit || id == kEndEdit || id == kGradeEdit))
            ShowValues(0);
        if (code == BN_CLICKED && (id == kCalculateStart || id == kCalculateEnd || id == kCalculateGrade))
            CalculatedChosen((id - kCalculateStart) / 2);
        if (code == BN_CLICKED && (id == kSetAll || id == kAddAll || id == kSubtractAll))
            mModel->SetOperation(id == kSetAll ? ElevationModel::kSet : id == kAddAll ? ElevationModel::kAdd : ElevationModel::kSubtract);
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

// The edit that turned read-only gives the focus up: to the end elevation when the start is worked
// out, else to the start elevation. Otherwise the focus goes back to the edit that last had it.
void CElevationPage::CalculatedChosen(int quantity)
{
    mModel->SetCalculated(quantity);
    SetReadOnly();
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt("Settings", kCalculatedKey, mModel->Calculated());
    int to = RememberedEdit();
    if (to == EditOf(mModel->Calculated())) {
        to = to == kStartEdit ? kEndEdit : kStartEdit;
        RememberEdit(to);
    }
    GotoDlgCtrl(GetDlgItem(to));
}

BOOL CElevationPage::OnApply()
{
    if (!mModel)
        return TRUE;
    if (mUnreadable != 0) {
        MessageBox(kNotValid, "Elevation", MB_OK | MB_ICONEXCLAMATION);
        GotoDlgCtrl(GetDlgItem(mUnreadable));
        return FALSE;
    }
    if (mModel->Check() != 0) {
        MessageBox(kChooseOperation, "Elevation", MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    mModel->Apply();
    return CPropertyPage::OnApply();
}
