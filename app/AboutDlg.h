#pragma once
// The About box: a random picture, the version line, the maker and two links to the maker's site.

#include "app/StaticLink.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/Dialog.h"

class CAboutDlg : public CDialog {
public:
    static constexpr const char* kSiteAddress = "https://www.quorvantis.example/";

    explicit CAboutDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;

    // The template's version text with everything from its first "x." replaced by the version.
    static CString VersionLine(const CString& templateText, const CString& version);
    // The picture shown for a random number.
    static UINT PictureFor(unsigned random);

    // The credits list, only while Shift and Ctrl are held.
    afx_msg void OnNoticeClicked();

    UINT mPicture = 0;
    CStaticLink mPictureLink;
    CStaticLink mSiteLink;

private:
    CBitmap mBitmap;

    DECLARE_MESSAGE_MAP()
};
