/*
 * Shows the recording settings held in the preferences, lets the user change them, and writes them
 * back when OK is accepted. The members stand between the two: OnInitDialog fills them,
 * DoDataExchange carries them to the controls and back, and OnOK checks them before it stores
 * them. A refused entry leaves the dialog open with nothing stored, and Cancel never reaches the
 * code that stores.
 */
#include "ui/animation/Record3DDlg.h"

#include "platform/core/MessageBox.h"
#include "preferences/CWZPreferences.h"
#include "uikit/templates/DialogTemplateBuilder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

enum : int { kFolderEdit = 3127, kPrefixEdit = 3128, kJpegRadio = 3490, kBmpRadio = 3491, kDeleteCheck = 3131 };

// The static's initialiser runs at the first call, so opening the dialog again does not register
// the template twice.
void RegisterRecord3DTemplate()
{
    static const bool registered = [] {
        uikit::DialogTemplateBuilder(CRecord3DDlg::kTemplate, "3D Recording Settings", 330, 130)
            .Font(8, "MS Sans Serif")
            .LText("Frame Folder to save recorded image files", -1, {10, 8, 310, 8})
            .EditText(kFolderEdit, {10, 20, 310, 12}, ES_AUTOHSCROLL | WS_TABSTOP)
            .LText("File name prefix. This will be appended with a 5-digit number to name each frame file.", -1,
                   {10, 40, 230, 18})
            .EditText(kPrefixEdit, {250, 42, 70, 12}, ES_AUTOHSCROLL | WS_TABSTOP)
            .AutoRadioButton(".JPG", kJpegRadio, {10, 66, 50, 10}, WS_GROUP | WS_TABSTOP)
            .AutoRadioButton(".BMP", kBmpRadio, {70, 66, 50, 10})
            .AutoCheckBox("Delete all BMP/JPG files in the Frame Folder with the same file name prefix.", kDeleteCheck,
                          {10, 84, 310, 10}, WS_GROUP | WS_TABSTOP)
            .DefPushButton("OK", IDOK, {105, 106, 50, 14}, WS_TABSTOP)
            .PushButton("Cancel", IDCANCEL, {175, 106, 50, 14}, WS_TABSTOP)
            .Register();
        return true;
    }();
    (void)registered;
}

// The folder a first recording proposes.
CString DefaultFrameFolder()
{
    const char* home = std::getenv("HOME");
    return CString(home != nullptr && *home != '\0' ? home : ".") + "/Frames/";
}

}  // namespace

CRecord3DDlg::CRecord3DDlg(CWnd* parent) : CDialog(kTemplate, parent)
{
    RegisterRecord3DTemplate();
}

void CRecord3DDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kFolderEdit, mFolder);
    DDX_Text(pDX, kPrefixEdit, mPrefix);
    // The exchange starts at the radio button that opens the group and counts from there, so
    // mFormat is 0 for .JPG and 1 for .BMP. The order of the two buttons in the template therefore
    // fixes the meaning of the number.
    DDX_Radio(pDX, kJpegRadio, mFormat);
    DDX_Check(pDX, kDeleteCheck, mDeleteAll);
}

BOOL CRecord3DDlg::OnInitDialog()
{
    // The members must be filled before CDialog::OnInitDialog, which copies them into the
    // controls. Without preferences they keep what they held before.
    if (const CWZPreferences* prefs = CWZPreferences::Instance()) {
        mFolder = prefs->mRecordPath.IsEmpty() ? DefaultFrameFolder() : prefs->mRecordPath;
        mPrefix = prefs->mRecordFilePrefix;
        mFormat = prefs->mRecordFileAsBMP != 0 ? 1 : 0;
        mDeleteAll = prefs->mDeleteAllFrameFiles != 0 ? 1 : 0;
    }
    CDialog::OnInitDialog();
    mFolderEdit.Initialize(kFolderEdit, this);
    mFolderEdit.SetTitle("Frame Folder");
    return TRUE;
}

bool CRecord3DDlg::Refuse(const char* message, int control)
{
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    GotoDlgCtrl(GetDlgItem(control));
    return false;
}

void CRecord3DDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    const std::string folder = mFolder.GetString();
    const std::string prefix = mPrefix.GetString();
    if (folder.empty() || folder.find_first_of("\"*<>?|") != std::string::npos) {
        Refuse("The folder path contains one or more invalid characters", kFolderEdit);
        return;
    }
    // A prefix is part of a file name, so the separators and the colon that a folder may contain
    // are refused here. An empty prefix passes.
    if (prefix.find_first_of("\"*/<>?|:\\") != std::string::npos) {
        Refuse("The file name contains one or more invalid characters", kPrefixEdit);
        return;
    }
    // One new folder is made; a missing parent is not.
    std::error_code error;
    std::filesystem::create_directory(folder, error);
    // create_directory also returns false for a folder that exists already, so its result is not
    // used; what counts is whether a folder stands there now.
    if (!std::filesystem::is_directory(folder, error)) {
        Refuse("The folder could not be created. Only one new folder\ncan be created, not several new nested folders.",
               kFolderEdit);
        return;
    }
    if (CWZPreferences* prefs = CWZPreferences::Instance()) {
        prefs->SetRecordFileAsBMP(mFormat == 1 ? 1 : 0);
        // The stored path ends in a slash, so "/a/Frames" is kept as "/a/Frames/". back() needs a
        // text that is not empty, which the first check ensures.
        prefs->SetRecordPath(folder.back() == '/' ? mFolder : mFolder + "/");
        prefs->SetRecordFilePrefix(mPrefix);
        prefs->SetDeleteAllFrameFiles(mDeleteAll != 0 ? 1 : 0);
    }
    EndDialog(IDOK);
}
