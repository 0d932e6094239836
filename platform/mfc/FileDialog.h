#pragma once
// CFileDialog: the file open and save dialogs.

#include <string>

#include "platform/mfc/Dialog.h"
#include "platform/user/FileDialog.h"

class CFileDialog : public CDialog {
    DECLARE_DYNAMIC(CFileDialog)
public:
    // The filter is "Text (*.txt)|*.txt|All files (*.*)|*.*||": pairs of label and patterns.
    explicit CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr);

    OPENFILENAME m_ofn{};

    INT_PTR DoModal() override;
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;

protected:
    BOOL m_bOpenFileDialog;
    std::string m_filter;
    std::string m_defExt;
    char m_file[4096] = {};
    char m_fileTitle[260] = {};
};
