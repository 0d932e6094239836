#pragma once
// The folder browser: the user walks the folders below a root and picks one. Folders are passed as
// item id lists; ours hold the folder's path. Lists given out are freed with ILFree or CoTaskMemFree.

#include "platform/user/WinUser.h"

struct SHITEMID {
    USHORT cb; // bytes of this item, cb included
    BYTE abID[1];
};
struct ITEMIDLIST {
    SHITEMID mkid;
};
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;
using PCIDLIST_ABSOLUTE = const ITEMIDLIST*;

constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
constexpr UINT BIF_DONTGOBELOWDOMAIN = 0x0002;
constexpr UINT BIF_STATUSTEXT = 0x0004;
constexpr UINT BIF_RETURNFSANCESTORS = 0x0008;
constexpr UINT BIF_EDITBOX = 0x0010;
constexpr UINT BIF_VALIDATE = 0x0020;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;
constexpr UINT BIF_USENEWUI = BIF_NEWDIALOGSTYLE | BIF_EDITBOX;

// Events the callback receives.
constexpr UINT BFFM_INITIALIZED = 1;
constexpr UINT BFFM_SELCHANGED = 2; // lParam: the selected folder's list
constexpr UINT BFFM_VALIDATEFAILED = 3;
// Messages the callback may send to the dialog.
constexpr UINT BFFM_SETSTATUSTEXT = WM_USER + 100;
constexpr UINT BFFM_ENABLEOK = WM_USER + 101;
constexpr UINT BFFM_SETSELECTION = WM_USER + 102; // wParam TRUE: lParam is a path, else an id list

// Control ids of the dialog.
constexpr int BROWSE_TITLE = 0x3742;
constexpr int BROWSE_FOLDERS = 0x3741; // list box: ".." and the sub-folders
constexpr int BROWSE_STATUS = 0x3743;
constexpr int BROWSE_PATH = 0x3744;    // the selected folder

using BFFCALLBACK = int(CALLBACK*)(HWND, UINT, LPARAM, LPARAM);

struct BROWSEINFO {
    HWND hwndOwner;
    LPCITEMIDLIST pidlRoot; // null: the whole file system
    LPSTR pszDisplayName;   // out: the folder's name; room for 260 bytes
    LPCSTR lpszTitle;
    UINT ulFlags;
    BFFCALLBACK lpfn;
    LPARAM lParam;
    int iImage;
};
using LPBROWSEINFO = BROWSEINFO*;
using BROWSEINFOA = BROWSEINFO;

// The chosen folder, or null on Cancel.
LPITEMIDLIST SHBrowseForFolder(LPBROWSEINFO bi);
// The folder's path into a buffer of 260 bytes; FALSE for a null list or a longer path.
BOOL SHGetPathFromIDList(LPCITEMIDLIST pidl, LPSTR path);
// A list for an existing file or folder; null otherwise. Backslashes are read as separators.
LPITEMIDLIST ILCreateFromPath(LPCSTR path);
void ILFree(LPITEMIDLIST pidl);
void CoTaskMemFree(void* block);
