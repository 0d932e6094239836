/*
 * Two dialogs edit a shortcut table owned by the caller: one picks a command and lists its keys,
 * the other captures a single key combination. Both hold references to the same command list and
 * table, so an edit reaches the table at once, and closing the dialog does not undo it. Selecting
 * a command rebuilds the key list, where a row carries the table index of its entry. Such an index
 * is right only until the table changes, so each edit is followed by a rebuild. The capture dialog
 * does not touch the table; it leaves the code in m_dwHotKey, and the first dialog stores it after
 * IDOK.
 */
#include "uikit/toolbars/SECShortcutDlg.h"

#include "platform/core/MessageBox.h"
#include "uikit/toolbars/SECShortcutKeys.h"
#include "uikit/toolbars/ShortcutResources.h"

using namespace uikit;

BEGIN_MESSAGE_MAP(SECShortcutDlg, CDialog)
    ON_LBN_SELCHANGE(kIdcCommandList, OnSelectCommand)
    ON_LBN_DBLCLK(kIdcCommandList, OnCreateShortcut)
    ON_BN_CLICKED(kIdcCreateShortcut, OnCreateShortcut)
    ON_BN_CLICKED(kIdcRemoveShortcut, OnRemoveShortcut)
    ON_BN_CLICKED(kIdcResetAll, OnResetAll)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(SECAssignKeyDlg, CDialog)
    ON_EN_CHANGE(kIdcHotKey, OnHotKeyChange)
END_MESSAGE_MAP()

bool SECIsReservedShortcut(const ACCEL& entry)
{
    if (entry.key == VK_F1)
        return true;
    // Entries from SECHotKeyToAccel also carry FVIRTKEY and FNOINVERT in fVirt, so only the
    // modifier bits are tested: plain F4 passes, Ctrl+F4 does not.
    const bool modified = (entry.fVirt & (FSHIFT | FCONTROL | FALT)) != 0;
    return modified && (entry.key == VK_F4 || entry.key == VK_F6);
}

// The comma expression loads the dialog resources before the base constructor receives the
// template id.
SECShortcutDlg::SECShortcutDlg(SECCommandList& commands, SECShortcutTable& table, CWnd* parent)
    : CDialog((LoadShortcutResources(), kShortcutDialog), parent), m_commands(commands), m_table(table)
{
}

BOOL SECShortcutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // DoDataExchange is empty, so the list boxes are attached by hand and cannot be used before
    // this point.
    m_commandList.SubclassDlgItem(kIdcCommandList, this);
    m_shortcutList.SubclassDlgItem(kIdcShortcutList, this);
    for (const SECCommand& command : m_commands) {
        // The trimmed copy serves only the blank test; the row shows the name as stored. Skipped
        // names make rows and command indexes differ, so the row keeps the command id.
        CString name = command.m_strName;
        name.TrimLeft();
        if (name.IsEmpty())
            continue;
        const int row = m_commandList.AddString(command.m_strName);
        if (row >= 0)
            m_commandList.SetItemData(row, command.m_nID);
    }
    return TRUE;
}

int SECShortcutDlg::SelectedCommand() const
{
    const int row = m_commandList.GetCurSel();
    return row < 0 ? -1 : static_cast<int>(m_commandList.GetItemData(row));
}

void SECShortcutDlg::OnSelectCommand()
{
    const int id = SelectedCommand();
    // An id that is not in the command list clears the description, but its shortcuts are still
    // listed, since they are matched by id.
    const int index = id < 0 ? -1 : m_commands.FindCommand(static_cast<UINT>(id));
    SetDlgItemText(kIdcDescription, index < 0 ? CString() : m_commands[index].m_strDescription);
    RefreshShortcuts();
}

void SECShortcutDlg::RefreshShortcuts()
{
    m_shortcutList.ResetContent();
    const int id = SelectedCommand();
    if (id < 0)
        return;
    // The whole table is searched because one command may have several combinations.
    for (INT_PTR i = 0; i < m_table.GetSize(); ++i) {
        if (m_table[i].cmd != static_cast<WORD>(id))
            continue;
        CString text;
        SECHotKeyToText(SECAccelToHotKey(m_table[i]), text);
        const int row = m_shortcutList.AddString(text);
        if (row < 0)
            break;
        m_shortcutList.SetItemData(row, static_cast<DWORD_PTR>(i));
    }
}

void SECShortcutDlg::OnCreateShortcut()
{
    const int id = SelectedCommand();
    if (id < 0) {
        AfxMessageBox(LoadShortcutString(kStrSelectMacro), MB_OK | MB_ICONWARNING);
        m_commandList.SetFocus();
        return;
    }
    SECAssignKeyDlg assign(m_commands, m_table, this);
    if (assign.DoModal() != IDOK)
        return;
    // A combination that belongs to another command passes to this one, because SetShortcut
    // overwrites the matching entry.
    m_table.SetShortcut(assign.m_dwHotKey, static_cast<UINT>(id));
    m_bChanged = TRUE;
    OnSelectCommand();
}

void SECShortcutDlg::OnRemoveShortcut()
{
    const int row = m_shortcutList.GetCurSel();
    if (row < 0) {
        AfxMessageBox(LoadShortcutString(kStrSelectShortcut), MB_OK | MB_ICONWARNING);
        return;
    }
    const auto index = static_cast<INT_PTR>(m_shortcutList.GetItemData(row));
    // Removal moves the later entries down, so after removing entry 3 the old entry 4 is at 3 and
    // the stored row indexes are stale until the rebuild below.
    if (index < m_table.GetSize())
        m_table.RemoveAt(index);
    m_bChanged = TRUE;
    RefreshShortcuts();
}

void SECShortcutDlg::OnResetAll()
{
    if (AfxMessageBox(LoadShortcutString(kStrResetAll), MB_OKCANCEL) == IDCANCEL)
        return;
    m_table.ResetToDefaults();
    m_bChanged = TRUE;
    OnSelectCommand();
}

SECAssignKeyDlg::SECAssignKeyDlg(SECCommandList& commands, SECShortcutTable& table, CWnd* parent)
    : CDialog((LoadShortcutResources(), kAssignKeyDialog), parent), m_commands(commands), m_table(table)
{
}

BOOL SECAssignKeyDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SendDlgItemMessage(kIdcHotKey, HKM_SETRULES, m_commands.GetInvalidCombinations(),
                       MAKELPARAM(m_commands.GetReplacementModifiers(), 0));
    return TRUE;
}

CString SECAssignKeyDlg::CurrentAssignment(const ACCEL& entry) const
{
    for (const ACCEL& existing : m_table) {
        if (!SECSameKey(existing, entry))
            continue;
        // An entry whose command is unknown still counts as taken and gets the no-description
        // text, not the unassigned one.
        const int index = m_commands.FindCommand(existing.cmd);
        return index < 0 ? LoadShortcutString(kStrNoDescription) : m_commands[index].m_strName;
    }
    return LoadShortcutString(kStrUnassigned);
}

void SECAssignKeyDlg::OnHotKeyChange()
{
    DWORD code = static_cast<DWORD>(SendDlgItemMessage(kIdcHotKey, HKM_GETHOTKEY));
    const BYTE key = static_cast<BYTE>(code & 0xFF);
    if (key == VK_PAUSE || key == VK_NUMLOCK || key == VK_SCROLL) {
        SendDlgItemMessage(kIdcHotKey, HKM_SETHOTKEY, 0);
        // The local code is cleared together with the control, so the rest of the call treats the
        // combination as empty.
        code = 0;
    }
    // Modifiers alone are not enough: Ctrl by itself gives 0x0200, whose low byte is zero, so OK
    // stays disabled.
    const bool hasKey = (code & 0xFF) != 0;
    GetDlgItem(kIdcAssignmentLabel)->ShowWindow(hasKey ? SW_SHOW : SW_HIDE);
    GetDlgItem(kIdcAssignment)->ShowWindow(hasKey ? SW_SHOW : SW_HIDE);
    GetDlgItem(IDOK)->EnableWindow(hasKey);
    if (hasKey)
        SetDlgItemText(kIdcAssignment, CurrentAssignment(SECHotKeyToAccel(code)));
}

void SECAssignKeyDlg::OnOK()
{
    const DWORD code = static_cast<DWORD>(SendDlgItemMessage(kIdcHotKey, HKM_GETHOTKEY));
    const ACCEL entry = SECHotKeyToAccel(code);
    // Returning without calling the base keeps the dialog open for another try, and the result
    // fields are not yet written.
    if (SECIsReservedShortcut(entry)) {
        AfxMessageBox(LoadShortcutString(kStrReserved), MB_OK | MB_ICONWARNING);
        return;
    }
    m_dwHotKey = code;
    m_accel = entry;
    CDialog::OnOK();
}
