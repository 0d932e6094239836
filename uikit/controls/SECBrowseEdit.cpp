/*
 * Puts a "..." button beside a dialog's edit control and turns its click into a modal picker whose
 * answer lands in the edit. Initialize takes over the existing edit, narrows it and creates the
 * button as its sibling in the dialog. A click comes back to the button as a reflected WM_COMMAND
 * and runs the edit's Browse, where the folder and file variants differ. The edit owns the button
 * and passes its own enabling and showing on to it.
 */
#include "uikit/controls/SECBrowseEdit.h"

#include "platform/mfc/FileDialog.h"
#include "uikit/controls/ControlResources.h"
#include "uikit/controls/SECDirSelectDlg.h"
#include "uikit/persist/SECFileSystem.h"

IMPLEMENT_DYNAMIC(SECBrowseButton, CButton)
IMPLEMENT_DYNAMIC(SECBrowseEditBase, CEdit)
IMPLEMENT_DYNAMIC(SECBrowseDirEdit, SECBrowseEditBase)
IMPLEMENT_DYNAMIC(SECBrowseFileEdit, SECBrowseEditBase)

BOOL SECBrowseButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_COMMAND || LOWORD(wParam) != m_id || HIWORD(wParam) != BN_CLICKED)
        return CButton::OnChildNotify(message, wParam, lParam, pResult);
    m_edit.Browse();
    // TRUE marks the click as handled, so the dialog's own command handlers do not run for it.
    return TRUE;
}

BEGIN_MESSAGE_MAP(SECBrowseEditBase, CEdit)
    ON_WM_ENABLE()
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

SECBrowseEditBase::~SECBrowseEditBase()
{
    // The button's window belongs to the dialog, not to the edit, so destroying the edit's window
    // does not take it along.
    if (m_button && m_button->GetSafeHwnd())
        m_button->DestroyWindow();
}

UINT SECBrowseEditBase::FreeControlId(CWnd* dialog)
{
    UINT id = 0x7FFF;
    while (id > 0 && ::GetDlgItem(dialog->GetSafeHwnd(), static_cast<int>(id)))
        --id;
    // 0 comes back when every id is taken.
    return id;
}

BOOL SECBrowseEditBase::Initialize(UINT id, CWnd* dialog)
{
    if (!dialog || !dialog->GetSafeHwnd())
        return FALSE;
    HWND control = ::GetDlgItem(dialog->GetSafeHwnd(), static_cast<int>(id));
    const BOOL enabled = control && ::IsWindowEnabled(control);
    if (!SubclassDlgItem(id, dialog))
        return FALSE;

    CRect former;
    GetWindowRect(&former);
    dialog->ScreenToClient(&former);
    // The button fills the last 25 pixels of the old rectangle while the edit gives up 26, which
    // leaves a one-pixel gap. An edit from x = 10 to 210 ends at 184 afterwards, and the button
    // runs from 185 to 210.
    SetWindowPos(nullptr, 0, 0, former.Width() - kNarrowing, former.Height(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CRect buttonRect = former;
    buttonRect.left = buttonRect.right - kButtonWidth;
    const UINT buttonId = FreeControlId(dialog);
    m_button = std::make_unique<SECBrowseButton>(*this, buttonId);
    if (!m_button->Create("...", WS_CHILD | WS_VISIBLE | WS_TABSTOP, buttonRect, dialog, buttonId)) {
        m_button.reset();
        // The edit stays subclassed and narrowed without its button, so the handlers below must
        // test m_button.
        return TRUE;
    }
    // Right after the edit in the z-order, so it follows it in the tab order.
    m_button->SetWindowPos(this, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    m_button->SendMessage(WM_SETFONT, dialog->SendMessage(WM_GETFONT));
    m_button->EnableWindow(dialog->IsWindowEnabled());
    m_button->EnableWindow(enabled);
    return TRUE;
}

void SECBrowseEditBase::OnEnable(BOOL bEnable)
{
    CEdit::OnEnable(bEnable);
    if (m_button && m_button->GetSafeHwnd())
        m_button->EnableWindow(bEnable);
}

void SECBrowseEditBase::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CEdit::OnShowWindow(bShow, nStatus);
    if (m_button && m_button->GetSafeHwnd())
        m_button->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

SECBrowseDirEdit::SECBrowseDirEdit()
{
    uikit::LoadControlResources();
    m_title.LoadString(uikit::kSelectDirectoryTitle);
}

// Replaces the low two bits and keeps the rest: a mode of 5 set to 2 becomes 6.
void SECBrowseDirEdit::SetMode(WORD mode) { m_mode = static_cast<WORD>((m_mode & ~0x3) | mode); }

void SECBrowseDirEdit::Browse()
{
    CString text;
    GetWindowText(text);
    SECFileSystem files;
    if (!text.IsEmpty()) {
        // A folder path loses its trailing separator; a bare drive name gets one.
        if (text.GetLength() > 1 && (text.Right(1) == "/" || text.Right(1) == "\\"))
            text = text.Left(text.GetLength() - 1);
        // A root needs its separator back: "C:\" was cut to "C:" above, which names the drive's
        // current folder instead of its root.
        if (text.GetLength() == 2 && text[1] == ':')
            text = files.DriveExists(text) ? text + "\\" : CString();
        else if (!files.DirExists(text))
            text.Empty();
    }
    SECDirSelectDlg dialog(m_mode, m_title, text, GetParent());
    if (dialog.DoModal() != IDOK)
        return;
    CString path;
    dialog.GetPath(path);
    SetWindowText(path);
}

SECBrowseFileEdit::SECBrowseFileEdit()
{
    uikit::LoadControlResources();
    m_title.LoadString(uikit::kSelectFileTitle);
}

void SECBrowseFileEdit::Browse()
{
    // A preset initial name wins over the text in the edit.
    CString name = m_initialName;
    if (name.IsEmpty())
        GetWindowText(name);
    SECFileSystem files;
    const bool keepDirectory = (m_flags & OFN_NOCHANGEDIR) != 0;
    // Must be read before the branch below changes the process's current directory.
    const CString remembered = keepDirectory ? files.GetCurrentDirectory() : CString();
    if (!name.IsEmpty() && files.DirExists(name)) {
        files.ChangeDirectory(name);
        name.Empty();
    } else if (!name.IsEmpty() && !files.FileExists(name)) {
        name.Empty();
    }
    CFileDialog dialog(TRUE, m_defaultExtension.IsEmpty() ? nullptr : m_defaultExtension.GetString(),
                       name.IsEmpty() ? nullptr : name.GetString(), m_flags, m_filter, this);
    dialog.m_ofn.lpstrTitle = m_title;
    if (dialog.DoModal() == IDOK)
        SetWindowText(dialog.GetPathName());
    // Runs after a cancelled dialog too, since the directory may have changed either way.
    if (keepDirectory)
        files.ChangeDirectory(remembered);
}
