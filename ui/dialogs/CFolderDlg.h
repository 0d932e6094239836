#pragma once
// The folder chooser: the window system's folder browser with a prompt. Browse gives the chosen
// folder's item list (null on Cancel); PathFromIdList its path with a trailing backslash. The
// browser's notices come to the virtual handlers, which do nothing here.

#include "platform/mfc/Wnd.h"
#include "platform/user/FolderBrowser.h"

class CFolderDlg : public CWnd {
public:
    explicit CFolderDlg(CWnd* parent);
    ~CFolderDlg() override;

    // The chosen folder, owned by the caller (ILFree), or null.
    LPITEMIDLIST Browse(LPCSTR prompt);
    static CString PathFromIdList(LPCITEMIDLIST list);
    // Browses from a folder; on OK the folder (trailing backslash) replaces it and true is returned.
    static bool Choose(CWnd* parent, LPCSTR prompt, CString& folder);

    CString mDisplayName;

protected:
    virtual void OnInitialized() {}
    virtual void OnSelectionChanged(LPCITEMIDLIST) {}
    // 1 keeps the browser open.
    virtual int OnValidateFailed(LPCSTR) { return 0; }

private:
    static int CALLBACK Callback(HWND window, UINT message, LPARAM param, LPARAM data);

    BROWSEINFO mInfo{};
    char mNameBuffer[260] = {};
    CString mStartFolder;
};
