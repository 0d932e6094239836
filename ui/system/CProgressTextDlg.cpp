/*
 * Creates a modeless message window and paints it inside Open; the destructor removes the window
 * and posts the closing notice.
 */
#include "ui/system/CProgressTextDlg.h"

#include "ui/system/SystemDialogResources.h"

CProgressTextDlg::CProgressTextDlg(const CString* text, CWnd* parent, HWND notify)
    : mParent(parent), mNotify(notify)
{
    if (text != nullptr)
        mText = *text;
}

CProgressTextDlg::~CProgressTextDlg()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
    if (mNotify != nullptr && ::IsWindow(mNotify))
        ::PostMessage(mNotify, kMsgEnded, 0, 0);
}

bool CProgressTextDlg::Open()
{
    qvx::ui::LoadSystemDialogResources();
    if (!Create(kTemplate, mParent))
        return false;
    ShowWindow(SW_SHOWNOACTIVATE);
    // Paints now, because no message loop runs while the computation holds the thread.
    UpdateWindow();
    return true;
}

BOOL CProgressTextDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(kText, mText);
    return TRUE;
}
