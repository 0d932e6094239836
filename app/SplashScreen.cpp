#include "app/SplashScreen.h"

#include "app/AppIds.h"

BEGIN_MESSAGE_MAP(CSplashScreen, CDialog)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

BOOL CSplashScreen::Create(CWnd* parent)
{
    if (!CDialog::Create(appid::kSplashDialog, parent))
        return FALSE;
    ShowWindow(SW_SHOW);
    UpdateWindow();
    return TRUE;
}

void CSplashScreen::SetMessage(const CString& text)
{
    if (m_hWnd)
        SetDlgItemText(appid::kSplashMessage, text);
}

void CSplashScreen::OnClose()
{
    DestroyWindow();
}
