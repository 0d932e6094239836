#pragma once
// CRecentFileList: the most recently used files, kept in the profile section "Recent File List" as
// "File1", "File2", ... and shown in the File menu in place of the command ID_FILE_MRU_FILE1.

#include "platform/core/Afx.h"
#include "platform/user/WinUser.h"

#include <vector>

class CAppProfile;
class CCmdUI;

class CRecentFileList {
public:
    CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize, int nMaxDispLen = 40);
    virtual ~CRecentFileList() = default;

    int GetSize() const { return static_cast<int>(m_files.size()); }
    CString operator[](int nIndex) const;
    // The path goes first; an earlier entry of the same file is dropped.
    virtual void Add(LPCTSTR lpszPathName);
    virtual void Remove(int nIndex);
    // Reads the entries from the profile (missing or empty ones are skipped).
    virtual void ReadList(const CAppProfile& profile);
    virtual void WriteList(const CAppProfile& profile);
    // Replaces the menu item of pCmdUI (ID_FILE_MRU_FILE1) by one "&n name" item per file.
    virtual void UpdateMenu(CCmdUI* pCmdUI);
    // The text shown for entry nIndex: the file name, and the path when it is short enough.
    virtual BOOL GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir, BOOL bAtLeastName = TRUE) const;

    UINT m_nStart;
    CString m_strSectionName;
    CString m_strEntryFormat;
    int m_nSize;
    int m_nMaxDisplayLength;

private:
    std::vector<CString> m_files;  // the valid entries, most recent first
};
