/*
 * Asks for a picture's width and height and can tie them to the shape of a view. The constructor
 * registers the template, OnInitDialog measures the view and loads the stored values, and each
 * edit then goes through Follow, which computes the opposite side. mFilling marks the moments when
 * the code itself writes to the edits, so that their change notifications are ignored. OnOK checks
 * the ranges and stores the result.
 */
#include "ui/dialogs/ImageExportDlg.h"

#include "uikit/templates/DialogTemplateBuilder.h"

namespace {

enum : int { kPictureWidthEdit = 2725, kPictureHeightEdit = 2848, kPictureLockCheck = 3086 };
constexpr const char* kPictureSettingsSection = "Settings";

} // namespace

void LoadImageExportResources()
{
    // A function-local static runs the lambda on the first call only, so each dialog constructed
    // may call this without registering the template twice.
    static const bool registered = [] {
        uikit::DialogTemplateBuilder(CImageExportDlg::kTemplate, "Image export settings", 180, 90)
            .LText("&Width", -1, {10, 12, 40, 8})
            .EditText(kPictureWidthEdit, {55, 10, 60, 12}, ES_AUTOHSCROLL | ES_NUMBER | WS_TABSTOP)
            .LText("pixels", -1, {120, 12, 40, 8})
            .LText("&Height", -1, {10, 30, 40, 8})
            .EditText(kPictureHeightEdit, {55, 28, 60, 12}, ES_AUTOHSCROLL | ES_NUMBER | WS_TABSTOP)
            .LText("pixels", -1, {120, 30, 40, 8})
            .AutoCheckBox("&Lock aspect ratio to view", kPictureLockCheck, {10, 48, 160, 10}, WS_TABSTOP)
            .DefPushButton("OK", IDOK, {35, 68, 50, 14}, WS_TABSTOP)
            .PushButton("Cancel", IDCANCEL, {95, 68, 50, 14}, WS_TABSTOP)
            .Register();
        return true;
    }();
    (void)registered;
}

BEGIN_MESSAGE_MAP(CImageExportDlg, CDialog)
    ON_EN_CHANGE(kPictureWidthEdit, OnWidthChanged)
    ON_EN_CHANGE(kPictureHeightEdit, OnHeightChanged)
    ON_BN_CLICKED(kPictureLockCheck, OnLockClicked)
END_MESSAGE_MAP()

CImageExportDlg::CImageExportDlg(CWnd* view, bool in3D, const CAppProfile* profile, CWnd* parent)
    : CDialog(kTemplate, parent), mView(view), mIn3D(in3D), mProfile(profile)
{
    LoadImageExportResources();
}

// The plan's values end in "2D"; the 3D view's have no ending.
CString CImageExportDlg::Key(const char* name) const
{
    // For the plan, "ImageExportWidth" becomes "ImageExportWidth2D". Loading and storing both
    // build their names here, so the two stay in step.
    return CString(name) + (mIn3D ? "" : "2D");
}

void CImageExportDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kPictureWidthEdit, mWidth);
    // A DDV check reports against the control of the DDX call just before it, so each pair must
    // stay together.
    DDV_MinMaxInt(pDX, mWidth, 1, kLargestSide);
    DDX_Text(pDX, kPictureHeightEdit, mHeight);
    DDV_MinMaxInt(pDX, mHeight, 1, kLargestSide);
    DDX_Check(pDX, kPictureLockCheck, mLock);
}

BOOL CImageExportDlg::OnInitDialog()
{
    CRect client;
    if (mView != nullptr && mView->m_hWnd != nullptr)
        mView->GetClientRect(&client);
    // A client area of 1200 by 800 gives 1.5. With no view, no window or no height the aspect is
    // 1.0, which also avoids a division by zero.
    mAspect = client.Height() > 0 ? static_cast<double>(client.Width()) / client.Height() : 1.0;
    if (mProfile != nullptr) {
        mWidth = static_cast<int>(mProfile->GetProfileInt(kPictureSettingsSection, Key("ImageExportWidth"), 800));
        mHeight = static_cast<int>(mProfile->GetProfileInt(kPictureSettingsSection, Key("ImageExportHeight"), 600));
        mLock = mProfile->GetProfileInt(kPictureSettingsSection, Key("ImageExportLockAspectRatio"), 0) != 0 ? 1 : 0;
    }
    // The base class fills the edits from the members, which must therefore be loaded by now. Each
    // filled edit notifies a change, and without the flag Follow would run while the controls are
    // half filled.
    mFilling = true;
    CDialog::OnInitDialog();
    mFilling = false;
    // With the lock on, the stored height gives way to one computed from the stored width and the
    // view's present shape.
    Follow(true);
    return TRUE;
}

void CImageExportDlg::Follow(bool fromWidth)
{
    if (mFilling || IsDlgButtonChecked(kPictureLockCheck) != BST_CHECKED)
        return;
    // The side typed is read as it stands (a range is checked on OK only).
    BOOL read = FALSE;
    const int typed = static_cast<int>(GetDlgItemInt(fromWidth ? kPictureWidthEdit : kPictureHeightEdit, &read, FALSE));
    if (!read)
        return;
    // Adding 0.5 rounds to the nearest pixel: at an aspect of 1.5 a width of 1000 gives 666.67, so
    // 667.
    const int other = fromWidth ? static_cast<int>(typed / mAspect + 0.5) : static_cast<int>(typed * mAspect + 0.5);
    // Setting the other edit notifies its change at once. Without the flag that would call Follow
    // back and overwrite the typed side: 667 times 1.5 would turn 1000 into 1001.
    mFilling = true;
    SetDlgItemInt(fromWidth ? kPictureHeightEdit : kPictureWidthEdit, static_cast<UINT>(other), FALSE);
    mFilling = false;
}

void CImageExportDlg::OnWidthChanged()
{
    // A field emptied before a new number is typed leaves the other side alone.
    if (GetDlgItem(kPictureWidthEdit)->GetWindowTextLength() > 0)
        Follow(true);
}

void CImageExportDlg::OnHeightChanged()
{
    if (GetDlgItem(kPictureHeightEdit)->GetWindowTextLength() > 0)
        Follow(false);
}

void CImageExportDlg::OnLockClicked()
{
    // Follow tests the check box itself, so unlocking changes nothing and locking recomputes the
    // height from the width.
    Follow(true);
}

void CImageExportDlg::OnOK()
{
    // On failed validation the dialog stays open and nothing is stored.
    if (!UpdateData(TRUE))
        return;
    if (mProfile != nullptr) {
        mProfile->WriteProfileInt(kPictureSettingsSection, Key("ImageExportWidth"), mWidth);
        mProfile->WriteProfileInt(kPictureSettingsSection, Key("ImageExportHeight"), mHeight);
        mProfile->WriteProfileInt(kPictureSettingsSection, Key("ImageExportLockAspectRatio"), mLock);
    }
    EndDialog(IDOK);
}
