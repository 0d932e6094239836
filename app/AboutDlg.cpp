/*
 * Fills the About box as it opens with a random bitmap, the version set into the template's own
 * text and two link controls, and opens the credits from the notice when Shift and Ctrl are both
 * down.
 */
#include "app/AboutDlg.h"

#include "app/AppIds.h"
#include "app/BetaDialog.h"
#include "app/VersionText.h"
#include "foundation/RandomMT.h"
#include "platform/user/Controls.h"

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
    ON_STN_CLICKED(appid::kAboutNotice, OnNoticeClicked)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(appid::kAboutDialog, parent) {}

CString CAboutDlg::VersionLine(const CString& templateText, const CString& version)
{
    // "Version x.y" with version "4.2" finds "x." at 8, keeps "Version " and gives "Version 4.2".
    // A text without "x." is dropped and the version stands alone.
    const int at = templateText.Find("x.");
    return (at < 0 ? CString() : templateText.Left(at)) + version;
}

UINT CAboutDlg::PictureFor(unsigned random)
{
    constexpr unsigned count = sizeof(appid::kAboutPictures) / sizeof(appid::kAboutPictures[0]);
    return appid::kAboutPictures[random % count];
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CWnd* picture = GetDlgItem(appid::kAboutPicture)) {
        mPicture = PictureFor(CRandomMT::Next());
        // The static control only borrows the bitmap handle, so mBitmap is a member and lives as
        // long as the dialog.
        if (mBitmap.LoadBitmap(mPicture))
            picture->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(static_cast<HBITMAP>(mBitmap)));
    }
    mSiteLink.SubclassDlgItem(appid::kAboutSiteLink, this);
    mPictureLink.SubclassDlgItem(appid::kAboutPicture, this);
    mPictureLink.SetTarget(kSiteAddress);
    CString text;
    GetDlgItemText(appid::kAboutVersion, text);
    CString version;
    GetProgramVersionString(version);
    SetDlgItemText(appid::kAboutVersion, VersionLine(text, version));
    return TRUE;
}

void CAboutDlg::OnNoticeClicked()
{
    // The high bit of GetKeyState is set while the key is down.
    const bool held = (::GetKeyState(VK_SHIFT) & 0x8000) && (::GetKeyState(VK_CONTROL) & 0x8000);
    if (!held)
        return;
    CBetaDialog credits(this);
    credits.DoModal();
}
