/*
 * Lets the user pick a folder in a modal dialog and passes paths around as item lists, here a
 * single sized block holding the path text. SHBrowseForFolder keeps a BrowseSession on its stack,
 * and BrowseDlgProc reaches it through a window property. Each move, by double click or by the
 * caller's BFFM_SETSELECTION, goes through Enter, which refuses folders outside the root, refills
 * the list and tells the caller's callback. MakeList and PathOf are the two ends of the block
 * format and must change together.
 */
#include "platform/user/FolderBrowser.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Paths.h"
#include "platform/user/Controls.h"
#include "platform/user/Dialog.h"

namespace fs = std::filesystem;

namespace {

// The item's size field is a USHORT and counts itself and the text's zero: 65535 - 2 - 1 leaves
// 65532 bytes of path.
constexpr size_t kMaxItem = 0xFFFF - sizeof(USHORT) - 1;

// One item holding the path and its terminator, then the zero that ends the list.
LPITEMIDLIST MakeList(const std::string& path)
{
    if (path.size() > kMaxItem)
        return nullptr;
    // "/tmp" gives 2 + 4 + 1 = 7, and the block takes 9 bytes with the closing size.
    const USHORT cb = static_cast<USHORT>(sizeof(USHORT) + path.size() + 1);
    // calloc's zeroes supply the closing size of 0, which is not written separately. The block
    // must be released with free, as ILFree does.
    auto* block = static_cast<BYTE*>(std::calloc(cb + sizeof(USHORT), 1));
    if (!block)
        return nullptr;
    std::memcpy(block, &cb, sizeof cb);
    std::memcpy(block + sizeof(USHORT), path.c_str(), path.size() + 1);
    return reinterpret_cast<LPITEMIDLIST>(block);
}

std::string PathOf(LPCITEMIDLIST pidl)
{
    if (!pidl)
        return {};
    const auto* block = reinterpret_cast<const BYTE*>(pidl);
    USHORT cb = 0;
    std::memcpy(&cb, block, sizeof cb);
    // A size of 2 or less holds no text: either the end of the list or an empty item.
    if (cb <= sizeof(USHORT))
        return {};
    const char* text = reinterpret_cast<const char*>(block + sizeof(USHORT));
    // Bounded by the item's size, so text without an ending zero isn't read past the item. Only
    // the first item is looked at.
    return std::string(text, strnlen(text, cb - sizeof(USHORT)));
}

// An existing folder as an absolute, normal path; empty otherwise.
std::string ExistingFolder(const std::string& given)
{
    // Error codes replace exceptions, so a path that can't be resolved comes back empty like one
    // that is no folder.
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::path(qvx::NormalizePath(given)), ec);
    if (ec || !fs::is_directory(p, ec))
        return {};
    return p.string();
}

struct BrowseSession {
    BROWSEINFO* bi = nullptr;
    // Enter never goes above this folder; it stays "/" unless the caller gives a root.
    fs::path root = "/";
    fs::path folder;
};

BrowseSession* BrowseSessionOf(HWND dlg) { return static_cast<BrowseSession*>(GetProp(dlg, "qvx.browsedlg")); }

// Compares whole path components, so "/home/ab" is not inside "/home/a" as a text prefix would
// suggest. The root counts as inside itself.
bool Inside(const fs::path& folder, const fs::path& root)
{
    auto [r, unused] = std::mismatch(root.begin(), root.end(), folder.begin(), folder.end());
    return r == root.end();
}

// The callback is optional, and its answer is ignored.
void Notify(HWND dlg, BrowseSession* s, UINT event, LPARAM data)
{
    if (s->bi->lpfn)
        s->bi->lpfn(dlg, event, data, s->bi->lParam);
}

void Enter(HWND dlg, BrowseSession* s, const fs::path& folder)
{
    if (!Inside(folder, s->root))
        return;
    s->folder = folder;
    SetDlgItemText(dlg, BROWSE_PATH, folder.string().c_str());
    SendDlgItemMessage(dlg, BROWSE_FOLDERS, LB_RESETCONTENT, 0, 0);
    // At the root there is no ".." entry, so the list offers no way out of it.
    if (folder != s->root)
        SendDlgItemMessage(dlg, BROWSE_FOLDERS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(".."));
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec))
        if (it->is_directory(ec))
            names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string& n : names)
        SendDlgItemMessage(dlg, BROWSE_FOLDERS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
    // The list lives only for the callback, which must copy what it wants to keep. It is null if
    // the path is too long or memory runs out.
    LPITEMIDLIST pidl = MakeList(folder.string());
    Notify(dlg, s, BFFM_SELCHANGED, reinterpret_cast<LPARAM>(pidl));
    ILFree(pidl);
}

void OpenListed(HWND dlg, BrowseSession* s)
{
    const LRESULT i = SendDlgItemMessage(dlg, BROWSE_FOLDERS, LB_GETCURSEL, 0, 0);
    const LRESULT n = SendDlgItemMessage(dlg, BROWSE_FOLDERS, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    // Covers both no selection and a failed length query, before n is used as a size.
    if (i < 0 || n < 0)
        return;
    // LB_GETTEXT also writes an ending zero, hence one byte more than n; the resize below takes it
    // off again.
    std::string name(static_cast<size_t>(n) + 1, '\0');
    SendDlgItemMessage(dlg, BROWSE_FOLDERS, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name.data()));
    name.resize(static_cast<size_t>(n));
    Enter(dlg, s, name == ".." ? s->folder.parent_path() : s->folder / name);
}

// A nonzero isPath means data is a path text, zero an item list. A folder that doesn't exist or
// lies outside the root leaves the selection as it is.
void SetSelection(HWND dlg, BrowseSession* s, WPARAM isPath, LPARAM data)
{
    const std::string given = isPath ? std::string(data ? reinterpret_cast<LPCSTR>(data) : "")
                                     : PathOf(reinterpret_cast<LPCITEMIDLIST>(data));
    const std::string folder = ExistingFolder(given);
    if (!folder.empty())
        Enter(dlg, s, folder);
}

INT_PTR CALLBACK BrowseDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    BrowseSession* s = BrowseSessionOf(dlg);
    switch (msg) {
    case WM_INITDIALOG:
        s = reinterpret_cast<BrowseSession*>(lp);
        SetProp(dlg, "qvx.browsedlg", s);
        SetDlgItemText(dlg, BROWSE_TITLE, s->bi->lpszTitle ? s->bi->lpszTitle : "");
        ShowWindow(GetDlgItem(dlg, BROWSE_STATUS), (s->bi->ulFlags & BIF_STATUSTEXT) ? SW_SHOW : SW_HIDE);
        // Needs the property and controls set up above. It sends a BFFM_SELCHANGED for the root
        // before BFFM_INITIALIZED, whose handler may then select another folder.
        Enter(dlg, s, s->root);
        Notify(dlg, s, BFFM_INITIALIZED, 0);
        return TRUE;
    case BFFM_SETSELECTION:
        SetSelection(dlg, s, wp, lp);
        return TRUE;
    case BFFM_SETSTATUSTEXT:
        SetDlgItemText(dlg, BROWSE_STATUS, lp ? reinterpret_cast<LPCSTR>(lp) : "");
        return TRUE;
    case BFFM_ENABLEOK:
        EnableWindow(GetDlgItem(dlg, IDOK), lp ? TRUE : FALSE);
        return TRUE;
    case WM_COMMAND:
        // The button's id becomes the dialog's result, which SHBrowseForFolder compares with IDOK.
        if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)
            EndDialog(dlg, LOWORD(wp));
        else if (LOWORD(wp) == BROWSE_FOLDERS && HIWORD(wp) == LBN_DBLCLK)
            OpenListed(dlg, s);
        else
            return FALSE;
        return TRUE;
    case WM_DESTROY:
        // The property points at the session on SHBrowseForFolder's stack, so it goes with the
        // window.
        RemoveProp(dlg, "qvx.browsedlg");
        return FALSE;
    default:
        return FALSE;
    }
}

DialogTemplate BrowseTemplate()
{
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    t.caption = "Browse for Folder";
    t.cx = 220;
    t.cy = 200;
    auto add = [&](const char* cls, const char* text, DWORD style, int x, int y, int cx, int cy, int id) {
        t.items.push_back({cls, text, style | WS_VISIBLE, 0, x, y, cx, cy, id});
    };
    add(WC_STATIC, "", SS_LEFT, 8, 6, 204, 18, BROWSE_TITLE);
    add(WC_STATIC, "", SS_LEFT, 8, 26, 204, 9, BROWSE_STATUS);
    add(WC_STATIC, "", SS_LEFT, 8, 38, 204, 9, BROWSE_PATH);
    add(WC_LISTBOX, "", LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 8, 50, 204, 120, BROWSE_FOLDERS);
    add(WC_BUTTON, "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 108, 178, 50, 14, IDOK);
    add(WC_BUTTON, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 162, 178, 50, 14, IDCANCEL);
    return t;
}

} // namespace

LPITEMIDLIST SHBrowseForFolder(LPBROWSEINFO bi)
{
    if (!bi)
        return nullptr;
    user::RegisterControlClasses();
    BrowseSession s;
    s.bi = bi;
    if (bi->pidlRoot) {
        const std::string root = ExistingFolder(PathOf(bi->pidlRoot));
        // A root that isn't an existing folder fails before the dialog is shown, with the same
        // null as a cancel.
        if (root.empty())
            return nullptr;
        s.root = root;
    }
    DialogTemplate t = BrowseTemplate();
    if (DialogBoxIndirectParam(nullptr, &t, bi->hwndOwner, BrowseDlgProc, reinterpret_cast<LPARAM>(&s)) != IDOK)
        return nullptr;
    if (bi->pszDisplayName) {
        std::string name = s.folder.filename().string();
        // "/" has no last component, so the whole path serves as its name.
        if (name.empty())
            name = s.folder.string();
        // Cut to leave room for the ending zero; the caller's buffer must hold MAX_PATH bytes.
        name.resize(std::min<size_t>(name.size(), MAX_PATH - 1));
        std::memcpy(bi->pszDisplayName, name.c_str(), name.size() + 1);
    }
    // The caller owns the result and releases it with ILFree or CoTaskMemFree.
    return MakeList(s.folder.string());
}

BOOL SHGetPathFromIDList(LPCITEMIDLIST pidl, LPSTR path)
{
    if (!path)
        return FALSE;
    // Cleared first, so a failure leaves an empty text. A path of MAX_PATH bytes or more fails
    // rather than being cut.
    path[0] = '\0';
    const std::string p = PathOf(pidl);
    if (p.empty() || p.size() >= MAX_PATH)
        return FALSE;
    std::memcpy(path, p.c_str(), p.size() + 1);
    return TRUE;
}

LPITEMIDLIST ILCreateFromPath(LPCSTR path)
{
    if (!path || !*path)
        return nullptr;
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::path(qvx::NormalizePath(path)), ec);
    // Files are accepted too, unlike in ExistingFolder.
    if (ec || !fs::exists(p, ec))
        return nullptr;
    return MakeList(p.string());
}

void ILFree(LPITEMIDLIST pidl) { std::free(pidl); }

// Matches the calloc in MakeList, so either function can release an item list.
void CoTaskMemFree(void* block) { std::free(block); }
