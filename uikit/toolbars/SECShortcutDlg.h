#pragma once
// The shortcut dialogs: the list of commands with their shortcuts, and the capture of one new key
// combination.

#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "uikit/toolbars/SECCommandList.h"
#include "uikit/toolbars/SECShortcutTable.h"

class SECShortcutDlg : public CDialog {
public:
    SECShortcutDlg(SECCommandList& commands, SECShortcutTable& table, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange*) override {}

    // Set by any add, remove or reset; the caller saves and applies the table then.
    BOOL m_bChanged = FALSE;

protected:
    afx_msg void OnSelectCommand();
    afx_msg void OnCreateShortcut();
    afx_msg void OnRemoveShortcut();
    afx_msg void OnResetAll();
    DECLARE_MESSAGE_MAP()

private:
    // The selected command's id, or -1.
    int SelectedCommand() const;
    void RefreshShortcuts();

    SECCommandList& m_commands;
    SECShortcutTable& m_table;
    CListBox m_commandList;
    CListBox m_shortcutList;
};

class SECAssignKeyDlg : public CDialog {
public:
    SECAssignKeyDlg(SECCommandList& commands, SECShortcutTable& table, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange*) override {}

    DWORD m_dwHotKey = 0; // the chosen combination after OK
    ACCEL m_accel{};

protected:
    afx_msg void OnHotKeyChange();
    DECLARE_MESSAGE_MAP()

private:
    CString CurrentAssignment(const ACCEL& entry) const;

    SECCommandList& m_commands;
    SECShortcutTable& m_table;
};

// F1 always, F4 and F6 with Shift, Ctrl or Alt belong to the system.
bool SECIsReservedShortcut(const ACCEL& entry);
