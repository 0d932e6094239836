/*
 * Keeps a short list of file paths, newest first, and moves it between the profile, memory and a
 * menu. ReadList fills the list from numbered profile entries, Add and Remove change it in memory
 * only, and WriteList must be called to store the changes. UpdateMenu builds one menu item per
 * path with the text from GetDisplayName. The position in m_files ties these together, as it gives
 * the entry number, the menu order and the command ID offset.
 */
#include "platform/mfc/RecentFileList.h"

#include "platform/core/Profile.h"
#include "platform/core/Registry.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Menu.h"

#include <algorithm>
#include <unistd.h>

namespace {

// Paths from the profile are outside data: a sane length, no control characters.
bool PlausiblePath(const CString& path)
{
    if (path.IsEmpty() || path.GetLength() > 4096)
        return false;
    for (int i = 0; i < path.GetLength(); ++i)
        if (static_cast<unsigned char>(path[i]) < 0x20)
            return false;
    return true;
}

}  // namespace

// The size is held to 0..16; at 0 Add ignores its path and ReadList reads nothing.
CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize, int nMaxDispLen)
    : m_nStart(nStart), m_strSectionName(lpszSection), m_strEntryFormat(lpszEntryFormat),
      m_nSize(std::clamp(nSize, 0, 16)), m_nMaxDisplayLength(nMaxDispLen)
{
}

CString CRecentFileList::operator[](int nIndex) const
{
    return nIndex >= 0 && nIndex < GetSize() ? m_files[static_cast<size_t>(nIndex)] : CString();
}

void CRecentFileList::Add(LPCTSTR lpszPathName)
{
    if (lpszPathName == nullptr || m_nSize == 0 || !PlausiblePath(lpszPathName))
        return;
    // The copy is taken before the erase, as the argument may point into a stored entry.
    const CString path(lpszPathName);
    // The match is exact, so two spellings of one file stay as two entries.
    m_files.erase(std::remove(m_files.begin(), m_files.end(), path), m_files.end());
    m_files.insert(m_files.begin(), path);
    if (GetSize() > m_nSize)
        m_files.resize(static_cast<size_t>(m_nSize));
}

void CRecentFileList::Remove(int nIndex)
{
    if (nIndex >= 0 && nIndex < GetSize())
        m_files.erase(m_files.begin() + nIndex);
}

void CRecentFileList::ReadList(const CAppProfile& profile)
{
    m_files.clear();
    for (int i = 0; i < m_nSize; ++i) {
        CString entry;
        // Entries are numbered from 1, list positions from 0. A skipped entry closes up: with the
        // second one empty, the third lands at index 1.
        entry.Format(m_strEntryFormat, i + 1);
        const CString path = profile.GetProfileString(m_strSectionName, entry, "");
        if (PlausiblePath(path) && std::find(m_files.begin(), m_files.end(), path) == m_files.end())
            m_files.push_back(path);
    }
}

void CRecentFileList::WriteList(const CAppProfile& profile)
{
    // The section is rewritten whole, so no stale entry stays behind; one store write for all of it.
    qvx::RegistryBatch batch;
    profile.WriteProfileString(m_strSectionName, nullptr, nullptr);
    for (int i = 0; i < GetSize(); ++i) {
        CString entry;
        entry.Format(m_strEntryFormat, i + 1);
        profile.WriteProfileString(m_strSectionName, entry, m_files[static_cast<size_t>(i)]);
    }
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir, BOOL bAtLeastName) const
{
    if (nIndex < 0 || nIndex >= GetSize())
        return FALSE;
    const CString& path = m_files[static_cast<size_t>(nIndex)];
    // Either separator counts. With none, slash is -1, so Mid(0) takes the whole path as the name.
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    const CString name = path.Mid(slash + 1);
    const CString folder = slash >= 0 ? path.Left(slash) : CString();
    // Only a file directly in the current folder matches here; one in a subfolder goes on to the
    // length test.
    if (lpszCurDir != nullptr && nCurDir > 0 && folder == CString(lpszCurDir, nCurDir))
        strName = name;
    else if (path.GetLength() <= m_nMaxDisplayLength || !bAtLeastName)
        strName = path;
    else
        strName = name;
    // An ampersand would read as a mnemonic.
    strName.Replace("&", "&&");
    return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI)
{
    CMenu* menu = pCmdUI->m_pMenu;
    if (menu == nullptr)
        return;
    if (GetSize() == 0) {
        pCmdUI->Enable(FALSE);
        return;
    }
    // Every ID the list could use is removed, not just GetSize() of them, as an earlier update may
    // have shown more files.
    for (int i = 0; i < m_nSize; ++i)
        menu->DeleteMenu(pCmdUI->m_nID + static_cast<UINT>(i), MF_BYCOMMAND);
    char cwd[4096];
    const char* current = ::getcwd(cwd, sizeof cwd);
    const int currentLength = current != nullptr ? static_cast<int>(std::strlen(current)) : 0;
    for (int i = 0; i < GetSize(); ++i) {
        CString name;
        GetDisplayName(name, i, current, currentLength);
        CString text;
        // The tenth item gets 0 as its mnemonic, and an eleventh gets 1 again.
        text.Format("&%d %s", (i + 1) % 10, static_cast<LPCTSTR>(name));
        menu->InsertMenu(pCmdUI->m_nIndex++, MF_STRING | MF_BYPOSITION, pCmdUI->m_nID + static_cast<UINT>(i), text);
    }
    // The update loop goes on after the items just added.
    pCmdUI->m_nIndex--;
    pCmdUI->m_nIndexMax = static_cast<UINT>(menu->GetMenuItemCount());
    pCmdUI->m_bEnableChanged = TRUE;
}
