/*
 * Wraps the GetOpenFileName and GetSaveFileName calls. The constructor fills one OPENFILENAME
 * record whose pointers lead into the object's own buffers, DoModal runs the dialog on it, and the
 * getters cut up the path left there.
 */
#include "platform/mfc/FileDialog.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CFileDialog, CDialog)

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags, LPCTSTR lpszFilter,
                         CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog)
{
    m_pParentWnd = pParentWnd;
    if (lpszFilter) {
        m_filter = lpszFilter;
        // The record wants NUL-separated strings closed by an empty one: "A|*.a" becomes "A" and
        // "*.a", and the NUL pushed below plus c_str's own make the closing empty string.
        std::replace(m_filter.begin(), m_filter.end(), '|', '\0');
        m_filter.push_back('\0');
    }
    if (lpszDefExt)
        m_defExt = lpszDefExt;
    // m_file starts zeroed and at most 4095 bytes are copied, so a longer name is cut but still
    // terminated.
    if (lpszFileName)
        std::strncpy(m_file, lpszFileName, sizeof m_file - 1);
    m_ofn.lStructSize = sizeof m_ofn;
    m_ofn.lpstrFilter = m_filter.empty() ? nullptr : m_filter.c_str();
    m_ofn.nFilterIndex = 1;
    m_ofn.lpstrFile = m_file;
    m_ofn.nMaxFile = sizeof m_file;
    m_ofn.lpstrFileTitle = m_fileTitle;
    m_ofn.nMaxFileTitle = sizeof m_fileTitle;
    m_ofn.lpstrDefExt = m_defExt.empty() ? nullptr : m_defExt.c_str();
    m_ofn.Flags = dwFlags & ~OFN_EXPLORER;
}

INT_PTR CFileDialog::DoModal()
{
    HWND owner = nullptr;
    CWnd::GetSafeOwner(m_pParentWnd, &owner);
    m_ofn.hwndOwner = owner;
    // Zero means cancelled or failed; both come back as IDCANCEL.
    BOOL ok = m_bOpenFileDialog ? GetOpenFileName(&m_ofn) : GetSaveFileName(&m_ofn);
    return ok ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const { return CString(m_ofn.lpstrFile ? m_ofn.lpstrFile : ""); }

CString CFileDialog::GetFileName() const
{
    std::string p = m_ofn.lpstrFile ? m_ofn.lpstrFile : "";
    size_t slash = p.find_last_of('/');
    return CString(slash == std::string::npos ? p.c_str() : p.substr(slash + 1).c_str());
}

CString CFileDialog::GetFileExt() const
{
    std::string name = GetFileName().GetString();
    // The last dot decides: "a.tar.gz" gives "gz" here and "a.tar" in GetFileTitle.
    size_t dot = name.find_last_of('.');
    return CString(dot == std::string::npos ? "" : name.substr(dot + 1).c_str());
}

CString CFileDialog::GetFileTitle() const
{
    std::string name = GetFileName().GetString();
    size_t dot = name.find_last_of('.');
    return CString(dot == std::string::npos ? name.c_str() : name.substr(0, dot).c_str());
}

CString CFileDialog::GetFolderPath() const
{
    std::string p = m_ofn.lpstrFile ? m_ofn.lpstrFile : "";
    size_t slash = p.find_last_of('/');
    return CString(slash == std::string::npos ? "" : p.substr(0, slash).c_str());
}
