/*
 * Shows a modal open or save dialog and writes the chosen path back into the caller's
 * OPENFILENAME. Both entry points go through run, which picks the start folder, builds the
 * template in memory and hands a FileDialogSession on its stack to fileDlgProc. Later folder
 * changes pass through enter, which refills the list by way of fill, while confirming a file goes
 * through accept. The dialog closes with IDOK only after accept has returned true, and by then the
 * output fields are written.
 */
#include "platform/user/FileDialog.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fnmatch.h>
#include <strings.h>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/MessageBox.h"
#include "platform/user/Controls.h"
#include "platform/user/Dialog.h"

namespace fs = std::filesystem;

namespace {

// A static inside a function is built on first use, so it can be set even while other static
// objects are still being constructed.
fs::path& StartFolder()
{
    static fs::path folder;
    return folder;
}

// The folder is tested on each call, as it may have gone since it was set. With an error code,
// current_path gives an empty path instead of throwing.
fs::path DefaultStart()
{
    std::error_code ec;
    if (!StartFolder().empty() && fs::is_directory(StartFolder(), ec))
        return StartFolder();
    return fs::current_path(ec);
}

enum : int { IDC_FOLDER = 1120, IDC_LIST = 1121, IDC_NAME = 1152, IDC_TYPES = 1136, IDC_UP = 1123 };

struct FileDialogSession {
    // Belongs to the caller; accept is the one place that writes to it.
    OPENFILENAME* ofn = nullptr;
    bool save = false;
    // Once run has set it, only enter changes it, together with the list, so relative names refer
    // to the folder on show.
    fs::path folder;
    // Same order as the type box, whose index is used directly here; an addition to one needs the
    // same addition to the other.
    std::vector<std::pair<std::string, std::string>> filters;  // text, patterns ("*.jpg;*.jpeg")
    std::vector<std::string> entries;                          // as listed: "[name]" for folders
};

// Each step skips a text and its zero, so f lands on the next text or on the final zero. Null or
// an empty list gives no pairs, and 256 pairs is the limit.
std::vector<std::pair<std::string, std::string>> parseFilters(LPCSTR f)
{
    std::vector<std::pair<std::string, std::string>> out;
    if (!f)
        return out;
    // Pairs of zero-ended texts; an empty text ends the list.
    for (int guard = 0; *f && guard < 256; ++guard) {
        std::string text = f;
        f += text.size() + 1;
        // A text with no patterns after it is dropped, and parsing ends there.
        if (!*f)
            break;
        std::string patterns = f;
        f += patterns.size() + 1;
        out.push_back({text, patterns});
    }
    return out;
}

// For "*.jpg;*.png" the first pass takes characters 0 to 4 and restarts at 6; the second finds no
// semicolon and is the last.
bool matches(const std::string& name, const std::string& patterns)
{
    size_t start = 0;
    while (start <= patterns.size()) {
        size_t end = patterns.find(';', start);
        std::string p = patterns.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // To fnmatch "*.*" demands a dot, so it is accepted outright to let names such as "README"
        // through. Case folding lets "*.jpg" match "A.JPG".
        if (p == "*.*" || p == "*" || fnmatch(p.c_str(), name.c_str(), FNM_CASEFOLD) == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

std::string currentPatterns(HWND dlg, FileDialogSession* s)
{
    LRESULT i = SendDlgItemMessage(dlg, IDC_TYPES, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL is negative when nothing is selected; the list then isn't narrowed by type.
    if (i < 0 || static_cast<size_t>(i) >= s->filters.size())
        return "*";
    return s->filters[static_cast<size_t>(i)].second;
}

// Reads both s->folder and the type box's selection, so these must be set before the call.
void fill(HWND dlg, FileDialogSession* s)
{
    SetDlgItemText(dlg, IDC_FOLDER, s->folder.string().c_str());
    SendDlgItemMessage(dlg, IDC_LIST, LB_RESETCONTENT, 0, 0);
    s->entries.clear();
    std::vector<std::string> dirs, files;
    std::error_code ec;
    std::string patterns = currentPatterns(dlg, s);
    // The error code forms don't throw; a failure ends the loop and the entries gathered so far
    // are still listed.
    for (fs::directory_iterator it(s->folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.empty() || name[0] == '.')
            continue;
        // Has its own error code, so one entry that can't be examined doesn't end the loop through
        // ec; it is treated as a file.
        std::error_code e2;
        if (it->is_directory(e2))
            dirs.push_back(name);
        else if (matches(name, patterns))
            files.push_back(name);
    }
    auto byName = [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; };
    std::sort(dirs.begin(), dirs.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    // The root's parent path is itself, so has_parent_path alone would still offer "[..]" there.
    if (s->folder.has_parent_path() && s->folder != s->folder.root_path())
        s->entries.push_back("[..]");
    // openListed recognises folders by these brackets, so the two must change together.
    for (auto& d : dirs)
        s->entries.push_back("[" + d + "]");
    for (auto& f : files)
        s->entries.push_back(f);
    for (auto& e : s->entries)
        SendDlgItemMessage(dlg, IDC_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.c_str()));
}

// s->folder is replaced only after the target proves to be a folder; otherwise the old folder and
// its listing stay.
void enter(HWND dlg, FileDialogSession* s, const fs::path& folder)
{
    std::error_code ec;
    fs::path p = fs::weakly_canonical(folder, ec);
    if (ec || !fs::is_directory(p, ec))
        return;
    s->folder = p;
    fill(dlg, s);
}

std::string itemText(HWND dlg, int i)
{
    char buf[1024] = {};
    LRESULT n = SendDlgItemMessage(dlg, IDC_LIST, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    // Leaves room for the ending zero: 1023 characters fit, and a longer text or a bad index gives
    // an empty string.
    if (n < 0 || n >= static_cast<LRESULT>(sizeof buf))
        return {};
    SendDlgItemMessage(dlg, IDC_LIST, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    return buf;
}

// Opens a listed folder; answers false for a file.
bool openListed(HWND dlg, FileDialogSession* s, int i)
{
    std::string t = itemText(dlg, i);
    // "[Photos]" has 8 characters, of which the 6 from index 1 are the name. The answer is true
    // for a folder entry even if enter then stays where it was.
    if (t.size() < 2 || t.front() != '[' || t.back() != ']')
        return false;
    std::string name = t.substr(1, t.size() - 2);
    enter(dlg, s, name == ".." ? s->folder.parent_path() : s->folder / name);
    return true;
}

// Borrows the dialog's own caption, so messages read "Open", "Save As" or the caller's title.
bool ask(HWND dlg, const std::string& text, UINT type, int want)
{
    char title[256] = {};
    GetWindowText(dlg, title, sizeof title);
    return MessageBox(dlg, text.c_str(), title, type) == want;
}

// The OK button: a folder name opens it; a file name is checked and returned.
bool accept(HWND dlg, FileDialogSession* s)
{
    // False keeps the dialog open; true is returned only at the end, after the output fields are
    // filled.
    char buf[4096] = {};
    GetDlgItemText(dlg, IDC_NAME, buf, sizeof buf);
    std::string name = buf;
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    if (name.empty()) {
        LRESULT sel = SendDlgItemMessage(dlg, IDC_LIST, LB_GETCURSEL, 0, 0);
        if (sel >= 0 && openListed(dlg, s, static_cast<int>(sel)))
            return false;
        return false;
    }
    // Must come before the path is built, so that "a\b.txt" splits into folder "a" and name
    // "b.txt".
    std::replace(name.begin(), name.end(), '\\', '/');
    fs::path p = fs::path(name).is_absolute() ? fs::path(name) : s->folder / name;
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
        enter(dlg, s, p);
        SetDlgItemText(dlg, IDC_NAME, "");
        return false;
    }
    if (name.find_first_of("*?") != std::string::npos) {
        // A pattern typed as the name filters the list.
        s->filters.push_back({name, p.filename().string()});
        std::string f = p.filename().string();
        SendDlgItemMessage(dlg, IDC_TYPES, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
        // Selecting by message sends no CBN_SELCHANGE, so the refill comes from enter below, which
        // must therefore follow.
        SendDlgItemMessage(dlg, IDC_TYPES, CB_SETCURSEL, s->filters.size() - 1, 0);
        enter(dlg, s, p.parent_path());
        SetDlgItemText(dlg, IDC_NAME, "");
        return false;
    }
    OPENFILENAME* ofn = s->ofn;
    // "report" with the default "txt" becomes "report.txt". This precedes the existence checks so
    // that they test the final name.
    if (!p.has_extension() && ofn->lpstrDefExt && *ofn->lpstrDefExt)
        p += std::string(".") + ofn->lpstrDefExt;
    bool exists = fs::exists(p, ec);
    if ((ofn->Flags & OFN_PATHMUSTEXIST || ofn->Flags & OFN_FILEMUSTEXIST) && !fs::is_directory(p.parent_path(), ec)) {
        ask(dlg, p.parent_path().string() + "\nThe folder does not exist.", MB_OK | MB_ICONEXCLAMATION, IDOK);
        return false;
    }
    if (!s->save && (ofn->Flags & OFN_FILEMUSTEXIST) && !exists) {
        ask(dlg, p.filename().string() + "\nFile not found.\nCheck the file name and try again.", MB_OK | MB_ICONEXCLAMATION, IDOK);
        return false;
    }
    // The question is asked only when the three conditions before it hold; any answer but Yes
    // returns to the dialog.
    if (s->save && exists && (ofn->Flags & OFN_OVERWRITEPROMPT) &&
        !ask(dlg, p.filename().string() + " already exists.\nDo you want to replace it?", MB_YESNO | MB_ICONEXCLAMATION, IDYES))
        return false;
    std::string path = p.string();
    // The ending zero counts: an nMaxFile of 260 takes a path of at most 259 bytes. Nothing in the
    // caller's structure has changed up to here.
    if (!ofn->lpstrFile || path.size() + 1 > ofn->nMaxFile) {
        ask(dlg, "The file name is too long.", MB_OK | MB_ICONEXCLAMATION, IDOK);
        return false;
    }
    std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    // For "/home/a/pic.jpg" the last slash is at 7 and the dot at 11, giving a file offset of 8
    // and an extension offset of 12.
    size_t slash = path.find_last_of('/');
    ofn->nFileOffset = static_cast<WORD>(slash == std::string::npos ? 0 : slash + 1);
    size_t dot = path.find_last_of('.');
    // A dot in a folder name or at the start of the file name doesn't count; the offset then
    // points at the ending zero.
    ofn->nFileExtension = static_cast<WORD>(dot != std::string::npos && dot > ofn->nFileOffset ? dot + 1 : path.size());
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        std::string title = path.substr(ofn->nFileOffset);
        size_t n = std::min<size_t>(title.size(), ofn->nMaxFileTitle - 1);
        std::memcpy(ofn->lpstrFileTitle, title.data(), n);
        ofn->lpstrFileTitle[n] = 0;
    }
    LRESULT type = SendDlgItemMessage(dlg, IDC_TYPES, CB_GETCURSEL, 0, 0);
    // Back to the 1-based index: the first entry, 0, is reported as 1.
    ofn->nFilterIndex = type >= 0 ? static_cast<DWORD>(type + 1) : ofn->nFilterIndex;
    return true;
}

INT_PTR CALLBACK fileDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    // Null until WM_INITDIALOG has stored the session.
    auto* s = reinterpret_cast<FileDialogSession*>(GetProp(dlg, "qvx.filedlg"));
    switch (msg) {
    case WM_INITDIALOG: {
        s = reinterpret_cast<FileDialogSession*>(lp);
        SetProp(dlg, "qvx.filedlg", s);
        for (auto& f : s->filters)
            SendDlgItemMessage(dlg, IDC_TYPES, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.first.c_str()));
        // 0 and 1 both select the first type, as does an index beyond the list.
        DWORD index = s->ofn->nFilterIndex ? s->ofn->nFilterIndex - 1 : 0;
        SendDlgItemMessage(dlg, IDC_TYPES, CB_SETCURSEL, index < s->filters.size() ? index : 0, 0);
        if (s->ofn->lpstrFile && *s->ofn->lpstrFile)
            SetDlgItemText(dlg, IDC_NAME, fs::path(s->ofn->lpstrFile).filename().string().c_str());
        // Has to follow the type selection, which decides the files listed.
        fill(dlg, s);
        // The name field has the focus, its text selected.
        SendMessage(dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dlg, IDC_NAME)), TRUE);
        // FALSE tells the dialog manager to leave the focus where it was just put.
        return FALSE;
    }
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDOK:
            if (accept(dlg, s))
                EndDialog(dlg, IDOK);
            return TRUE;
        case IDCANCEL:
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        case IDC_UP:
            enter(dlg, s, s->folder.parent_path());
            return TRUE;
        case IDC_TYPES:
            if (HIWORD(wp) == CBN_SELCHANGE)
                fill(dlg, s);
            return TRUE;
        case IDC_LIST:
            if (HIWORD(wp) == LBN_SELCHANGE) {
                LRESULT i = SendDlgItemMessage(dlg, IDC_LIST, LB_GETCURSEL, 0, 0);
                std::string t = i >= 0 ? itemText(dlg, static_cast<int>(i)) : std::string();
                // Selecting a folder leaves the name alone, so a name typed for saving survives
                // browsing.
                if (!t.empty() && t.front() != '[')
                    SetDlgItemText(dlg, IDC_NAME, t.c_str());
            } else if (HIWORD(wp) == LBN_DBLCLK) {
                LRESULT i = SendDlgItemMessage(dlg, IDC_LIST, LB_GETCURSEL, 0, 0);
                // accept reads the name field, which the selection change before the double click
                // has filled.
                if (i >= 0 && !openListed(dlg, s, static_cast<int>(i)) && accept(dlg, s))
                    EndDialog(dlg, IDOK);
            }
            return TRUE;
        default:
            return FALSE;
        }
    case WM_DESTROY:
        RemoveProp(dlg, "qvx.filedlg");
        return FALSE;
    default:
        return FALSE;
    }
}

BOOL run(LPOPENFILENAME ofn, bool save)
{
    if (!ofn)
        return FALSE;
    user::RegisterControlClasses();
    FileDialogSession s;
    s.ofn = ofn;
    s.save = save;
    s.filters = parseFilters(ofn->lpstrFilter);
    // Keeps at least one entry in the type box.
    if (s.filters.empty())
        s.filters.push_back({"All files", "*"});
    std::error_code ec;
    fs::path start = ofn->lpstrInitialDir && *ofn->lpstrInitialDir ? fs::path(ofn->lpstrInitialDir) : DefaultStart();
    // The folder of a proposed file wins over lpstrInitialDir, which wins over DefaultStart. A
    // start that isn't a folder falls back to DefaultStart as well.
    if (ofn->lpstrFile && *ofn->lpstrFile && fs::path(ofn->lpstrFile).has_parent_path() &&
        fs::is_directory(fs::path(ofn->lpstrFile).parent_path(), ec))
        start = fs::path(ofn->lpstrFile).parent_path();
    if (!fs::is_directory(start, ec))
        start = DefaultStart();
    s.folder = fs::weakly_canonical(start, ec);

    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    t.caption = ofn->lpstrTitle ? ofn->lpstrTitle : (save ? "Save As" : "Open");
    t.cx = 280;
    t.cy = 190;
    auto add = [&](const char* cls, const char* text, DWORD style, int x, int y, int cx, int cy, int id) {
        t.items.push_back({cls, text, style | WS_VISIBLE, 0, x, y, cx, cy, id});
    };
    // Item order matters: it sets the tab order, and a label's & key leads to the control after
    // it.
    add(WC_STATIC, "Look &in:", SS_LEFT, 6, 8, 40, 9, -1);
    add(WC_EDIT, "", ES_READONLY | ES_AUTOHSCROLL | WS_BORDER, 48, 6, 196, 12, IDC_FOLDER);
    add(WC_BUTTON, "Up", BS_PUSHBUTTON | WS_TABSTOP, 248, 5, 26, 14, IDC_UP);
    add(WC_LISTBOX, "", LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 6, 24, 268, 112, IDC_LIST);
    add(WC_STATIC, "File &name:", SS_LEFT, 6, 144, 50, 9, -1);
    add(WC_EDIT, "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 60, 142, 150, 12, IDC_NAME);
    add(WC_STATIC, "Files of &type:", SS_LEFT, 6, 162, 52, 9, -1);
    add(WC_COMBOBOX, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 60, 160, 150, 80, IDC_TYPES);
    add(WC_BUTTON, save ? "&Save" : "&Open", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 220, 141, 54, 14, IDOK);
    add(WC_BUTTON, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 220, 159, 54, 14, IDCANCEL);
    // The call returns only when the dialog has ended, so the session and template can live on
    // this stack.
    INT_PTR r = DialogBoxIndirectParam(nullptr, &t, ofn->hwndOwner, fileDlgProc, reinterpret_cast<LPARAM>(&s));
    return r == IDOK ? TRUE : FALSE;
}

}  // namespace

BOOL GetOpenFileName(LPOPENFILENAME ofn) { return run(ofn, false); }

void SetFileDialogStartFolder(const char* folder)
{
    // Null clears the setting. The folder isn't checked here but in DefaultStart, when it is
    // needed.
    StartFolder() = folder != nullptr ? fs::path(folder) : fs::path();
}
BOOL GetSaveFileName(LPOPENFILENAME ofn) { return run(ofn, true); }
