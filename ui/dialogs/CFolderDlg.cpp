/*
 * Runs the system's folder browser and stands in for its window while it is open. The constructor
 * puts this object into the browse data; Callback gets it back with each notice, attaches the
 * browser's window at the first one and forwards to the virtual handlers. Browse detaches once the
 * browser has closed, so the same object can browse again.
 */
#include "ui/dialogs/CFolderDlg.h"

CFolderDlg::CFolderDlg(CWnd* parent)
{
    mInfo.hwndOwner = parent != nullptr ? parent->m_hWnd : nullptr;
    mInfo.pszDisplayName = mNameBuffer;
    mInfo.ulFlags = BIF_NEWDIALOGSTYLE;
    mInfo.lpfn = &CFolderDlg::Callback;
    mInfo.lParam = reinterpret_cast<LPARAM>(this);
}

CFolderDlg::~CFolderDlg()
{
    if (m_hWnd != nullptr)
        Detach();
}

LPITEMIDLIST CFolderDlg::Browse(LPCSTR prompt)
{
    mInfo.lpszTitle = prompt;
    LPITEMIDLIST chosen = SHBrowseForFolder(&mInfo);
    if (m_hWnd != nullptr)
        Detach();
    mDisplayName = mNameBuffer;
    return chosen;
}

CString CFolderDlg::PathFromIdList(LPCITEMIDLIST list)
{
    char path[260] = {};
    // Items without a place in the file system, such as virtual folders, fail here and give an
    // empty string.
    if (!SHGetPathFromIDList(list, path))
        return CString();
    CString text(path);
    if (text.IsEmpty() || text.Right(1) != "\\")
        text += "\\";
    return text;
}

bool CFolderDlg::Choose(CWnd* parent, LPCSTR prompt, CString& folder)
{
    CFolderDlg chooser(parent);
    chooser.mStartFolder = folder;
    LPITEMIDLIST chosen = chooser.Browse(prompt);
    // Cancel, like a choice without a path further down, leaves the caller's folder as it was.
    if (chosen == nullptr)
        return false;
    const CString path = PathFromIdList(chosen);
    ILFree(chosen);
    if (path.IsEmpty())
        return false;
    folder = path;
    return true;
}

int CALLBACK CFolderDlg::Callback(HWND window, UINT message, LPARAM param, LPARAM data)
{
    auto* self = reinterpret_cast<CFolderDlg*>(data);
    if (self == nullptr)
        return 0;
    if (self->m_hWnd == nullptr && window != nullptr)
        self->Attach(window);
    switch (message) {
    case BFFM_INITIALIZED:
        // TRUE tells the browser that the selection is a path string, not an item list.
        if (!self->mStartFolder.IsEmpty())
            ::SendMessage(window, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(self->mStartFolder.GetString()));
        self->OnInitialized();
        return 0;
    case BFFM_SELCHANGED:
        self->OnSelectionChanged(reinterpret_cast<LPCITEMIDLIST>(param));
        return 0;
    case BFFM_VALIDATEFAILED:
        return self->OnValidateFailed(reinterpret_cast<LPCSTR>(param));
    default:
        return 0;
    }
}
