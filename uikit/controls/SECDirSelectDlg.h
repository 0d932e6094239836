#pragma once
// The folder picker. Both of its modes show the folder browser here; the chosen path ends with "/".

#include "platform/core/CString.h"
#include "platform/mfc/FileDialog.h"

class SECDirSelectDlg : public CFileDialog {
    DECLARE_DYNAMIC(SECDirSelectDlg)
public:
    // Mode bit 0 asked for the classic file dialog; the folder browser serves both modes.
    static constexpr WORD kClassicMode = 0x1;
    static constexpr DWORD kDefaultFlags = 0x56;
    // The name offset that marks a whole-buffer path from the folder browser.
    static constexpr WORD kWholePath = 0xFFFF;

    SECDirSelectDlg(LPCTSTR title, CWnd* parent = nullptr, LPCTSTR initialFolder = nullptr, DWORD flags = 0);
    SECDirSelectDlg(WORD mode, LPCTSTR title, LPCTSTR initialFolder, CWnd* parent, DWORD flags = 0);

    // Answers the previous mode.
    WORD SetMode(WORD mode);
    WORD GetMode() const { return m_mode; }
    void SetTitle(LPCTSTR title) { m_title = title; }
    void SetInitialFolder(LPCTSTR folder) { m_initialFolder = folder ? folder : ""; }
    INT_PTR DoModal() override;
    void GetPath(CString& path) const;
    virtual bool BrowseForFolder(CString& path);

private:
    WORD m_mode = kClassicMode;
    CWnd* m_parent = nullptr;
    CString m_title;
    CString m_initialFolder;
};
