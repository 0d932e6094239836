/*
 * Asks for the path of a turnout library, typed or picked in a file chooser, and leaves it in
 * mPath for the caller. The constructor registers the dialog template, which is built in code, so
 * that it exists before the dialog is opened. A caller that wants the metre wording sets mTitle
 * before opening, since OnInitDialog reads it just once.
 */
#include "ui/dialogs/ConvertTRNDlg.h"

#include "platform/mfc/FileDialog.h"
#include "uikit/templates/DialogTemplateBuilder.h"

namespace {

enum : int { kLibraryPathEdit = 2778, kLibraryBrowseButton = 2779, kLibraryLabel = 2794 };

void RegisterConvertTrnTemplate()
{
    // The initializer of a function static runs once per process, so constructing the dialog again
    // does not register the template twice.
    static const bool registered = [] {
        uikit::DialogTemplateBuilder(CConvertTRNDlg::kTemplate, "Convert TRN library to TDF library", 260, 70)
            .Font(8, "MS Sans Serif")
            .LText("Turnout library (.trn)", kLibraryLabel, {10, 10, 240, 8})
            .EditText(kLibraryPathEdit, {10, 22, 180, 12}, ES_AUTOHSCROLL | WS_TABSTOP)
            .PushButton("Browse...", kLibraryBrowseButton, {196, 21, 54, 14}, WS_TABSTOP)
            .DefPushButton("OK", IDOK, {70, 46, 50, 14}, WS_TABSTOP)
            .PushButton("Cancel", IDCANCEL, {130, 46, 50, 14}, WS_TABSTOP)
            .Register();
        return true;
    }();
    (void)registered;
}

}  // namespace

BEGIN_MESSAGE_MAP(CConvertTRNDlg, CDialog)
    ON_BN_CLICKED(kLibraryBrowseButton, OnBrowse)
END_MESSAGE_MAP()

CConvertTRNDlg::CConvertTRNDlg(CWnd* parent) : CDialog(kTemplate, parent)
{
    RegisterConvertTrnTemplate();
}

void CConvertTRNDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kLibraryPathEdit, mPath);
}

BOOL CConvertTRNDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!mTitle.IsEmpty()) {
        SetWindowText(mTitle);
        SetDlgItemText(kLibraryLabel, "Turnout data file (.tdf)");
    }
    return TRUE;
}

// Feet libraries are offered first also when a metre library is asked for; that one is picked
// through "All files".
void CConvertTRNDlg::OnBrowse()
{
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       "Turnout Library files (*.trn)|*.trn|All files (*.*)|*.*||", this);
    dialog.m_ofn.lpstrTitle = "Select Turnout Library";
    if (dialog.DoModal() != IDOK)
        return;
    // UpdateData(FALSE) copies mPath into the edit through DoDataExchange, replacing what was
    // typed; a cancelled chooser has returned before this.
    mPath = dialog.GetPathName();
    UpdateData(FALSE);
}
