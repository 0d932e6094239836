/*
 * Runs a modal choice of a folder through the shell's folder browser while presenting itself as a
 * file dialog. DoModal calls BrowseForFolder, copies the result into the inherited file buffer and
 * marks it with a special name offset, which GetPath later reads to tell a whole path from a
 * folder-plus-name one. GetPath is therefore meaningful only after DoModal has returned IDOK.
 */
#include "uikit/controls/SECDirSelectDlg.h"

#include <cstring>

#include "platform/user/FolderBrowser.h"
#include "uikit/persist/SECFileSystem.h"

IMPLEMENT_DYNAMIC(SECDirSelectDlg, CFileDialog)

namespace {

// Preselects the start folder once the browser is up.
int CALLBACK PreselectStart(HWND browser, UINT event, LPARAM, LPARAM start)
{
    // FALSE tells the browser that the last argument is an item list and not a path string,
    // matching the list passed through lParam.
    if (event == BFFM_INITIALIZED)
        ::SendMessage(browser, BFFM_SETSELECTION, FALSE, start);
    return 0;
}

DWORD FlagsOrDefault(DWORD flags) { return (flags ? flags : SECDirSelectDlg::kDefaultFlags) & ~OFN_EXPLORER; }

}  // namespace

SECDirSelectDlg::SECDirSelectDlg(LPCTSTR title, CWnd* parent, LPCTSTR initialFolder, DWORD flags)
    : SECDirSelectDlg(kClassicMode, title, initialFolder, parent, flags)
{
}

SECDirSelectDlg::SECDirSelectDlg(WORD mode, LPCTSTR title, LPCTSTR initialFolder, CWnd* parent, DWORD flags)
    : CFileDialog(FALSE, nullptr, nullptr, FlagsOrDefault(flags), "(nofiles)|NOFILES.$$$||", parent),
      m_parent(parent), m_title(title ? title : ""), m_initialFolder(initialFolder ? initialFolder : "")
{
    SetMode(mode);
    m_ofn.Flags &= ~OFN_EXPLORER;
    m_ofn.nMaxFile = MAX_PATH;
    std::memset(m_file, 0, sizeof m_file);
}

WORD SECDirSelectDlg::SetMode(WORD mode)
{
    const WORD previous = m_mode;
    // Only the two low bits are replaced and higher ones stay: 0x5 with mode 0x2 becomes 0x6.
    m_mode = static_cast<WORD>((m_mode & ~0x3) | mode);
    return previous;
}

INT_PTR SECDirSelectDlg::DoModal()
{
    CString path;
    if (!BrowseForFolder(path))
        return IDCANCEL;
    std::memset(m_file, 0, sizeof m_file);
    std::strncpy(m_file, path.GetString(), MAX_PATH - 1);
    m_ofn.nFileOffset = kWholePath;
    return IDOK;
}

void SECDirSelectDlg::GetPath(CString& path) const
{
    if (m_ofn.nFileOffset == kWholePath) {
        path = m_file;
        return;
    }
    // Keeps the part before the file name: "/a/b.txt" with offset 3 gives "/a/". The cap stops an
    // offset beyond the text from reading past its end.
    path = CString(m_file, std::min<int>(m_ofn.nFileOffset, static_cast<int>(std::strlen(m_file))));
}

bool SECDirSelectDlg::BrowseForFolder(CString& path)
{
    path = m_initialFolder;
    if (path.IsEmpty()) {
        SECFileSystem files;
        path = files.GetCurrentDirectory();
    }
    // The browser callback uses this list while the dialog is up, so it may be freed only after
    // SHBrowseForFolder returns. A start folder that cannot be converted ends the call as a cancel
    // does.
    LPITEMIDLIST start = ::ILCreateFromPath(path);
    if (!start)
        return false;
    char name[MAX_PATH] = {};
    BROWSEINFO info{};
    info.hwndOwner = m_parent ? m_parent->GetSafeHwnd() : nullptr;
    info.pszDisplayName = name;
    info.lpszTitle = m_title;
    info.lpfn = PreselectStart;
    info.lParam = reinterpret_cast<LPARAM>(start);
    LPITEMIDLIST chosen = ::SHBrowseForFolder(&info);
    char folder[MAX_PATH] = {};
    const bool picked = chosen && ::SHGetPathFromIDList(chosen, folder);
    ::ILFree(chosen);
    ::ILFree(start);
    if (!picked)
        return false;
    path = folder;
    if (path.IsEmpty() || path[path.GetLength() - 1] != '/')
        path += "/";
    return true;
}
