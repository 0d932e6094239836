#pragma once
// The main frame's keyboard shortcuts: read from the frame, kept in the shortcut file of the
// per-user config folder, installed as the frame's accelerator table and shown in its menus.

#include <string>
#include <vector>

#include "platform/core/CArray.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/user/Menu.h"

// The shortcut file: "MACR", u16 1, an archive count, then the 6-byte entries.
constexpr char kShortcutFileName[] = "qvx.MAC";
constexpr DWORD kShortcutMagic = 0x5243414D; // "MACR"
constexpr WORD kShortcutVersion = 1;

class SECShortcutTable : public CArray<ACCEL, ACCEL&> {
public:
    SECShortcutTable();

    void Serialize(CArchive& ar) override;
    virtual BOOL UpdateMenus();
    // The shortcut file; a test may point it elsewhere with SetFileName.
    virtual CString GetFileName() const;
    // FALSE when the file is missing (table unchanged) or damaged (the initial table comes back).
    virtual BOOL Load();
    // Replaces the file whole. FALSE on failure: the reason, naming the file, goes to error, or into
    // a warning box when the caller passes no error.
    virtual BOOL Save(std::string* error = nullptr);
    virtual BOOL Apply();
    virtual BOOL ReadFromFrame();
    virtual void FormatMenuText(CString& itemText, const CString& shortcutText, BOOL topLevel);
    virtual void UpdateMenu(HMENU menu, BOOL topLevel);

    void ResetToDefaults();
    void SetShortcut(DWORD hotKey, UINT commandId);
    void SetFileName(const CString& path) { m_strFileName = path; }
    // Reads the table from an archive after the magic; throws CArchiveException when it is not one.
    void ReadFile(CArchive& ar);

private:
    void CopyFrom(HACCEL table);

    CString m_strFileName;
};

// The frame whose shortcuts are edited: the application's main window, when it is a frame.
CFrameWnd* SECGetMainFrame();
// The main frame's menu: its menu-bar menu when it shows a menu bar, else its default menu.
HMENU SECGetFrameDefaultMenu();
// The shared menus of the application's multiple-document templates.
std::vector<HMENU> SECGetSharedMenus();
// The accelerator table the main frame had before the first table was read from it.
HACCEL SECGetInitialAccelTable(CFrameWnd* frame);
