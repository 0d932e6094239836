// The dialog manager: dialogs from templates, keyboard navigation, default and cancel buttons,
// modal loops and message boxes.

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <memory>
#include <strings.h>

#include "platform/user/ControlImpl.h"
#include "platform/user/Cursor.h"
#include "platform/user/Desktop.h"
#include "platform/user/Dialog.h"
#include "platform/user/Menu.h"
#include "platform/user/State.h"

using namespace user::detail;

namespace {

// Points become pixels at 96 to the inch, rounded to nearest by the added half divisor: 8 points
// give (768 + 36) / 72 = 11.
int MulDivPoints(int points) { return (points * 96 + 36) / 72; }

constexpr LPCSTR kDialogClass = "#32770";

// The state of one dialog, hung on its window as a property. DefDlgProc creates it at WM_NCCREATE
// and frees it at WM_NCDESTROY. A message sent to the dialog can destroy it, so code that
// continues after such a call fetches the pointer again with dataOf and treats null as a dialog
// that has gone.
struct DialogData {
    DLGPROC proc = nullptr;
    // Cleared before each call of the dialog procedure, so an answer left by one message cannot
    // leak into the next.
    LRESULT msgResult = 0;
    // The control that gets the focus when the dialog is next shown or activated. It may have been
    // destroyed, hidden or disabled since, so test it before use.
    HWND savedFocus = nullptr;
    WORD defId = IDOK;
    // EndDialog sets this and leaves the window alone; the modal loop sees it, stops and destroys
    // the window itself.
    bool ended = false;
    INT_PTR result = 0;
    HFONT font = nullptr;
    bool ownFont = false;
    // Pixels for 4 horizontal and 8 vertical dialog units, measured from the template's font when
    // the dialog is created.
    SIZE units{6, 13};
};

DialogData* dataOf(HWND h) { return static_cast<DialogData*>(GetProp(h, "qvx.dlg")); }

// Carries the dialog procedure into CreateWindowEx. DefDlgProc needs it at WM_NCCREATE, before the
// window handle has been returned, and the creation parameter is already taken by the caller's
// init value.
DLGPROC& pendingProc()
{
    static DLGPROC p = nullptr;
    return p;
}

// Counts the modal loops now running, one inside another; user::ModalDepth reports it.
int& modalDepth()
{
    static int d = 0;
    return d;
}

// The work is done on the first call only. The control classes are registered here too, since the
// items of a template are created from them.
void registerDialogClass()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    user::RegisterControlClasses();
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = DefDlgProc;
    wc.cbWndExtra = 30;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kDialogClass;
    RegisterClass(&wc);
}

std::map<std::string, DialogTemplate>& templates()
{
    static std::map<std::string, DialogTemplate> t;
    return t;
}

// Numbers and names share one map: id 101 becomes "#101" and "About" becomes "ABOUT", so names
// match in any case. The string "#101" finds the same template as the number 101.
std::string resourceKey(LPCSTR nameOrId)
{
    if (IS_INTRESOURCE(nameOrId))
        return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(nameOrId));
    std::string k = nameOrId ? nameOrId : "";
    for (auto& c : k)
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return k;
}

// A null window answers 0, which reads as a control without special wishes. With a message given,
// the control can decide about that one key instead of keys in general.
LRESULT dlgCode(HWND h, const MSG* m = nullptr) { return h ? SendMessage(h, WM_GETDLGCODE, m ? m->wParam : 0, reinterpret_cast<LPARAM>(m)) : 0; }

bool isPushButton(HWND h) { return dlgCode(h) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON); }

// The push button that Enter presses while `focus` has the focus, and the default styles to match.
void updateDefaultButton(HWND dlg, HWND focus)
{
    DialogData* d = dataOf(dlg);
    if (!d)
        return;
    HWND def = GetDlgItem(dlg, d->defId);
    // A focused push button takes over as the default. When the focus is on anything else, such as
    // an edit field, the mark returns to the button named by defId.
    HWND want = focus && isPushButton(focus) && IsChild(dlg, focus) ? focus : def;
    // Only the button type changes: a picture button stays one while it is the default.
    const auto withType = [](HWND c, DWORD type) {
        const DWORD style = static_cast<DWORD>(GetWindowLongPtr(c, GWL_STYLE)) & 0xFFFFu;
        return static_cast<WPARAM>((style & ~BS_TYPEMASK) | type);
    };
    // A button gets a new style only when its present state disagrees with the wanted one, so
    // moving between other controls does not repaint the buttons.
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        LRESULT code = dlgCode(c);
        if (c == want && (code & DLGC_UNDEFPUSHBUTTON))
            SendMessage(c, BM_SETSTYLE, withType(c, BS_DEFPUSHBUTTON), TRUE);
        else if (c != want && (code & DLGC_DEFPUSHBUTTON))
            SendMessage(c, BM_SETSTYLE, withType(c, BS_PUSHBUTTON), TRUE);
    }
}

void setDlgFocus(HWND dlg, HWND ctl)
{
    if (!ctl)
        return;
    // Text fields are selected whole before they get the focus, so that typing replaces the old
    // contents.
    if (dlgCode(ctl) & DLGC_HASSETSEL)
        SendMessage(ctl, EM_SETSEL, 0, -1);
    SetFocus(ctl);
    // The focus is read back rather than assumed to be ctl, because a handler of the focus
    // messages may have sent it elsewhere.
    updateDefaultButton(dlg, GetFocus());
}

// Lists the controls in window order, replacing a control parent by its own children, so that a
// page's controls tab along with those around it. A hidden container hides its children from the
// list; disabled controls stay in and are left to the callers.
void collectTabItems(HWND parent, std::vector<HWND>& out)
{
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        DWORD style = static_cast<DWORD>(GetWindowLongPtr(c, GWL_STYLE));
        DWORD ex = static_cast<DWORD>(GetWindowLongPtr(c, GWL_EXSTYLE));
        // The style bit is tested, not IsWindowVisible, because the list is also needed while the
        // dialog itself is still hidden.
        if (!(style & WS_VISIBLE))
            continue;
        if (ex & WS_EX_CONTROLPARENT) {
            collectTabItems(c, out);
            continue;
        }
        out.push_back(c);
    }
}

bool tabStop(HWND h)
{
    DWORD style = static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE));
    return (style & WS_TABSTOP) && !(style & WS_DISABLED);
}

// A control that had the focus when the dialog lost it gets it back only while the user can reach it:
// one on a page hidden since would take Enter and Space unseen.
bool canTakeFocusAgain(HWND control)
{
    return control != nullptr && IsWindow(control) && IsWindowVisible(control) && IsWindowEnabled(control);
}

// Tabbing into a radio group lands on its checked button, when one is checked and enabled.
HWND checkedRadioOf(HWND dlg, HWND ctl)
{
    if (!ctl || !(dlgCode(ctl) & DLGC_RADIOBUTTON) || SendMessage(ctl, BM_GETCHECK, 0, 0) == BST_CHECKED)
        return ctl;
    for (HWND c = GetNextDlgGroupItem(dlg, ctl, FALSE); c && c != ctl;) {
        if ((dlgCode(c) & DLGC_RADIOBUTTON) && SendMessage(c, BM_GETCHECK, 0, 0) == BST_CHECKED)
            return c;
        HWND next = GetNextDlgGroupItem(dlg, c, FALSE);
        // The group search answers the control it was given when no other one is enabled; without
        // this stop the loop would not end.
        if (next == c)
            break;
        c = next;
    }
    return ctl;
}

// The control whose label has this mnemonic; a static label hands over to the next control.
HWND controlForMnemonic(HWND dlg, HWND from, char c)
{
    std::vector<HWND> items;
    collectTabItems(dlg, items);
    if (items.empty())
        return nullptr;
    auto start = std::find(items.begin(), items.end(), from);
    // The search begins just after the focused control and wraps round, so pressing the same
    // letter again moves on among controls that share it. With three items and the focus on index
    // 1, the order is 2, 0, 1.
    size_t first = start == items.end() ? 0 : static_cast<size_t>(start - items.begin()) + 1;
    for (size_t k = 0; k < items.size(); ++k) {
        HWND h = items[(first + k) % items.size()];
        if (!IsWindowEnabled(h))
            continue;
        DWORD style = static_cast<DWORD>(GetWindowLongPtr(h, GWL_STYLE));
        LRESULT code = dlgCode(h);
        bool label = (code & DLGC_STATIC) || (code & DLGC_BUTTON);
        // Text in an edit field or list is content and may contain an ampersand, so only labels
        // and buttons are examined, and labels drawn without prefixes are left out.
        if (!label || ((code & DLGC_STATIC) && (style & SS_NOPREFIX)))
            continue;
        if (mnemonicOf(windowText(h)) != c)
            continue;
        if (code & DLGC_STATIC) {
            // The label names the control after it.
            auto it = std::find(items.begin(), items.end(), h);
            // The search for the labelled control runs forward without wrapping. If no tab stop
            // follows the label, the mnemonic finds nothing, even if a later control has the same
            // letter.
            for (++it; it != items.end(); ++it)
                if (tabStop(*it))
                    return *it;
            return nullptr;
        }
        return h;
    }
    return nullptr;
}

// A push button is clicked where it is, without a focus change made here. Check boxes and radio
// buttons get the focus first and are then clicked; other controls just get the focus.
void pressButton(HWND dlg, HWND button)
{
    LRESULT code = dlgCode(button);
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
        SendMessage(button, BM_CLICK, 0, 0);
        return;
    }
    setDlgFocus(dlg, button);
    if (code & DLGC_BUTTON)
        SendMessage(button, BM_CLICK, 0, 0);
}

// Dialog units to pixels; template numbers may be anything, so this works in 64 bits.
int toPixels(long v, LONG unit, int per)
{
    // Division drops the fraction: with a unit 13 pixels high, 14 vertical units give 14 * 13 / 8
    // = 22.
    long long p = static_cast<long long>(v) * unit / per;
    return static_cast<int>(std::clamp<long long>(p, -kCoordLimit - 1, kCoordLimit));
}

}  // namespace

namespace user {

// A template registered under a key already in use replaces the earlier one.
void RegisterDialogTemplate(LPCSTR nameOrId, DialogTemplate tmpl) { templates()[resourceKey(nameOrId)] = std::move(tmpl); }

// The pointer leads into the map. Registering other templates does not move it, but registering
// the same key again changes the template behind it.
const DialogTemplate* FindDialogTemplate(LPCSTR nameOrId)
{
    auto it = templates().find(resourceKey(nameOrId));
    return it == templates().end() ? nullptr : &it->second;
}

std::vector<UINT> RegisteredDialogTemplateIds()
{
    std::vector<UINT> ids;
    for (const auto& [key, tmpl] : templates()) {
        UINT id = 0;
        const char* digits = key.c_str() + 1;
        const char* end = key.c_str() + key.size();
        // The whole rest of the key must be a non-zero number: "#101" counts, "#12A" and plain
        // names do not.
        if (key.starts_with('#') && std::from_chars(digits, end, id).ptr == end && id != 0)
            ids.push_back(id);
    }
    // The map is in text order, where "#10" comes before "#9", so the numbers need a sort of their
    // own.
    std::sort(ids.begin(), ids.end());
    return ids;
}

SIZE DialogBaseUnits(const std::string& fontName, int pointSize)
{
    HDC dc = CreateCompatibleDC(nullptr);
    // A negative height asks for the height of the characters rather than of the whole line cell.
    HFONT f = CreateFont(-MulDivPoints(pointSize), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, fontName.c_str());
    HGDIOBJ old = SelectObject(dc, f);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SIZE sz{};
    const char* sample = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    GetTextExtentPoint32(dc, sample, 52, &sz);
    // The font must be out of the device context before it is deleted, as GDI does not delete a
    // selected object.
    SelectObject(dc, old);
    DeleteObject(f);
    DeleteDC(dc);
    // The average letter width, rounded: the extent of 52 letters is divided by 26, then halved
    // with one added. An extent of 312 gives (12 + 1) / 2 = 6.
    SIZE units{(sz.cx / 26 + 1) / 2, tm.tmHeight};
    if (units.cx <= 0 || units.cy <= 0)
        units = {6, 13};
    return units;
}

int ModalDepth() { return modalDepth(); }

}  // namespace user

LONG GetDialogBaseUnits()
{
    SIZE u = user::DialogBaseUnits("MS Sans Serif", 8);
    return MAKELONG(static_cast<WORD>(u.cx), static_cast<WORD>(u.cy));
}

BOOL MapDialogRect(HWND dlg, LPRECT r)
{
    DialogData* d = dataOf(dlg);
    if (!d || !r)
        return FALSE;
    // Horizontal edges count in quarters of the unit width and vertical ones in eighths of its
    // height. With units of 6 by 13, a right edge of 7 becomes 10 and a bottom of 8 becomes 13.
    r->left = toPixels(r->left, d->units.cx, 4);
    r->right = toPixels(r->right, d->units.cx, 4);
    r->top = toPixels(r->top, d->units.cy, 8);
    r->bottom = toPixels(r->bottom, d->units.cy, 8);
    return TRUE;
}

HWND CreateDialogIndirectParam(HINSTANCE inst, LPCDLGTEMPLATE t, HWND parent, DLGPROC proc, LPARAM init)
{
    if (!t)
        return nullptr;
    registerDialogClass();
    SIZE units = user::DialogBaseUnits(t->fontName, t->pointSize);
    // The dialog stays hidden until its controls exist and WM_INITDIALOG has been answered, so it
    // does not appear half built.
    DWORD style = t->style & ~WS_VISIBLE;
    DWORD ex = t->exStyle;
    if (style & DS_MODALFRAME)
        ex |= WS_EX_DLGMODALFRAME;
    // A dialog used as a page in another one becomes a frameless child. The control parent style
    // lets collectTabItems walk into it.
    if (style & DS_CONTROL) {
        style = (style & ~(WS_CAPTION | WS_SYSMENU | WS_POPUP)) | WS_CHILD;
        ex |= WS_EX_CONTROLPARENT;
    }
    // The template gives the size of the client area; for a window that is not a child, the frame,
    // caption and menu are added around it.
    RECT r{0, 0, toPixels(t->cx, units.cx, 4), toPixels(t->cy, units.cy, 8)};
    if (!(style & WS_CHILD))
        AdjustWindowRectEx(&r, style, !t->menu.empty(), ex);
    int x = toPixels(t->x, units.cx, 4), y = toPixels(t->y, units.cy, 8);
    // A top-level dialog is placed relative to its parent's client area, unless the template asks
    // for screen coordinates. A child's position is already relative to its parent.
    if (parent && !(style & WS_CHILD) && !(style & DS_ABSALIGN)) {
        POINT p{x, y};
        ClientToScreen(parent, &p);
        x = p.x;
        y = p.y;
    }
    pendingProc() = proc;
    HMENU menu = t->menu.empty() ? nullptr : LoadMenu(inst, t->menu.c_str());
    LPCSTR cls = t->className.empty() ? kDialogClass : t->className.c_str();
    HWND dlg = CreateWindowEx(ex, cls, t->caption.c_str(), style, x, y, r.right - r.left, r.bottom - r.top, parent, menu, inst,
                              reinterpret_cast<LPVOID>(init));
    // Cleared at once, so that a window of the dialog class created in some other way does not
    // pick up this procedure.
    pendingProc() = nullptr;
    if (!dlg)
        return nullptr;
    DialogData* d = dataOf(dlg);
    // A template may name a class whose window procedure did not pass WM_NCCREATE to DefDlgProc.
    // The data is then attached here, after the creation messages have gone by.
    if (!d) {
        d = new DialogData;
        d->proc = proc;
        SetProp(dlg, "qvx.dlg", d);
    }
    d->units = units;
    d->font = CreateFont(-MulDivPoints(t->pointSize), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, t->fontName.c_str());
    d->ownFont = true;
    if (style & DS_CENTER) {
        RECT me, area;
        GetWindowRect(dlg, &me);
        // The box is centred on the parent's top-level window, or on the desktop when that one is
        // hidden or absent.
        HWND owner = parent ? GetAncestor(parent, GA_ROOT) : nullptr;
        if (owner && IsWindowVisible(owner))
            GetWindowRect(owner, &area);
        else
            area = user::GetDesktopRect();
        int w = me.right - me.left, h = me.bottom - me.top;
        // Half of what is left over goes to each side: an area from 0 to 800 and a width of 300
        // give 250.
        SetWindowPos(dlg, nullptr, (area.left + area.right - w) / 2, (area.top + area.bottom - h) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    SendMessage(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(d->font), FALSE);
    for (const DialogItemTemplate& it : t->items) {
        // Every item is forced to be a child, whatever its template says, since a popup would not
        // sit inside the dialog.
        DWORD cs = (it.style | WS_CHILD) & ~WS_POPUP;
        HWND c = CreateWindowEx(it.exStyle, it.className.c_str(), it.text.c_str(), cs, toPixels(it.x, units.cx, 4),
                                toPixels(it.y, units.cy, 8), toPixels(it.cx, units.cx, 4), toPixels(it.cy, units.cy, 8), dlg,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(static_cast<WORD>(it.id))), inst, nullptr);
        if (!c) {
            // One control that cannot be created fails the whole dialog, unless the template
            // allows gaps.
            if (!(t->style & DS_NOFAILCREATE)) {
                DestroyWindow(dlg);
                return nullptr;
            }
            continue;
        }
        SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(d->font), FALSE);
    }
    // Creating controls and setting fonts sends messages, and a handler may have destroyed the
    // dialog meanwhile.
    if (!IsWindow(dlg))
        return nullptr;
    // The default button is the first with the default style, if the template names none.
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (dlgCode(c) & DLGC_DEFPUSHBUTTON) {
            d->defId = static_cast<WORD>(GetDlgCtrlID(c));
            break;
        }
    HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
    // A non-zero answer lets the dialog manager place the focus; zero means that the procedure has
    // placed it itself. The first tab stop is looked up again afterwards, because the procedure
    // may have hidden, shown, enabled or disabled controls.
    if (SendMessage(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), init) && IsWindow(dlg)) {
        first = GetNextDlgTabItem(dlg, nullptr, FALSE);
        if (first && (t->style & WS_VISIBLE))
            setDlgFocus(dlg, first);
        else if (DialogData* dd = dataOf(dlg))
            dd->savedFocus = first;
    }
    if (!IsWindow(dlg))
        return nullptr;
    if (t->style & WS_VISIBLE)
        ShowWindow(dlg, SW_SHOWNORMAL);
    return dlg;
}

HWND CreateDialogParam(HINSTANCE inst, LPCSTR name, HWND parent, DLGPROC proc, LPARAM init)
{
    return CreateDialogIndirectParam(inst, user::FindDialogTemplate(name), parent, proc, init);
}

// Runs its own message loop until EndDialog, the destruction of the window or WM_QUIT stops it.
// Answers -1 when the dialog cannot be created.
INT_PTR DialogBoxIndirectParam(HINSTANCE inst, LPCDLGTEMPLATE t, HWND parent, DLGPROC proc, LPARAM init)
{
    if (!t)
        return -1;
    HWND owner = parent ? GetAncestor(parent, GA_ROOT) : GetActiveWindow();
    // The copy leaves the caller's template as it was. Without WS_VISIBLE, creation stores the
    // first focus in savedFocus and the box is shown further down, once the owner is disabled.
    DialogTemplate hidden = *t;
    hidden.style &= ~WS_VISIBLE;
    HWND dlg = CreateDialogIndirectParam(inst, &hidden, owner, proc, init);
    if (!dlg)
        return -1;
    // Disabling a dialog owner takes the focus from its control; it gets it back when the box goes.
    HWND ownerFocus = GetFocus();
    if (!owner || !dataOf(owner) || !ownerFocus || !IsChild(owner, ownerFocus))
        ownerFocus = nullptr;
    // The owner is enabled again only if this call disabled it. A second box over the same owner
    // therefore does not wake it while the first is still open.
    bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled)
        EnableWindow(owner, FALSE);
    ++modalDepth();
    DialogData* d = dataOf(dlg);
    // The procedure may call EndDialog as early as WM_INITDIALOG; the box is then not shown here
    // and the loop does not run.
    if (d && !d->ended) {
        ShowWindow(dlg, SW_SHOWNORMAL);
        if (d->savedFocus && IsWindow(d->savedFocus))
            setDlgFocus(dlg, d->savedFocus);
    }
    MSG m;
    while (IsWindow(dlg) && (d = dataOf(dlg)) && !d->ended) {
        // With nothing waiting, the owner is told that the box is idle before GetMessage blocks.
        if (!PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE) && owner)
            SendMessage(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(dlg));
        if (!GetMessage(&m, nullptr, 0, 0)) {
            // WM_QUIT is meant for the outermost loop as well, so it is posted again for the loop
            // outside this one.
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (CallMsgFilter(&m, MSGF_DIALOGBOX))
            continue;
        if (!IsDialogMessage(dlg, &m)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    --modalDepth();
    // The result lives in the dialog's data. If the window was destroyed before this point the
    // data has gone with it, and the box counts as cancelled.
    INT_PTR result = (d = dataOf(dlg)) ? d->result : IDCANCEL;
    // The owner must be enabled before the box is hidden. While it is disabled it cannot become
    // active, and activation could pass to some other window.
    if (ownerWasEnabled && IsWindow(owner))
        EnableWindow(owner, TRUE);
    if (IsWindow(dlg)) {
        ShowWindow(dlg, SW_HIDE);
        DestroyWindow(dlg);
    }
    if (owner && IsWindow(owner))
        SetActiveWindow(owner);
    // The old focus comes back only when the owner really became active; otherwise it would be
    // pulled away from the window in use.
    if (canTakeFocusAgain(ownerFocus) && GetActiveWindow() == owner)
        SetFocus(ownerFocus);
    return result;
}

INT_PTR DialogBoxParam(HINSTANCE inst, LPCSTR name, HWND parent, DLGPROC proc, LPARAM init)
{
    return DialogBoxIndirectParam(inst, user::FindDialogTemplate(name), parent, proc, init);
}

BOOL EndDialog(HWND dlg, INT_PTR result)
{
    DialogData* d = dataOf(dlg);
    if (!d)
        return FALSE;
    d->ended = true;
    d->result = result;
    // The loop may be about to block in GetMessage. An empty message wakes it, so that it looks at
    // the ended flag.
    PostMessage(nullptr, WM_NULL, 0, 0);
    return TRUE;
}

namespace {

// Messages a dialog procedure answers with its own return value rather than through DWLP_MSGRESULT.
bool answersDirectly(UINT msg)
{
    return isControlColourMessage(msg) || msg == WM_COMPAREITEM || msg == WM_VKEYTOITEM || msg == WM_CHARTOITEM ||
           msg == WM_INITDIALOG;
}

}  // namespace

// The dialog procedure sees each message first; a zero answer hands the message to the default
// handling below.
LRESULT DefDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    // The data is attached before the procedure is called, so the procedure already takes part in
    // WM_NCCREATE.
    if (msg == WM_NCCREATE && !dataOf(dlg)) {
        auto* d = new DialogData;
        d->proc = pendingProc();
        SetProp(dlg, "qvx.dlg", d);
    }
    DialogData* d = dataOf(dlg);
    if (d && d->proc) {
        d->msgResult = 0;
        INT_PTR handled = d->proc(dlg, msg, wp, lp);
        // The procedure may have destroyed the dialog, and d with it, so nothing of the old data
        // is touched after this.
        if (!(d = dataOf(dlg)))
            return handled;
        if (handled)
            return answersDirectly(msg) ? handled : d->msgResult;
    }
    switch (msg) {
    case WM_NCDESTROY:
        if (d) {
            if (d->ownFont)
                DeleteObject(d->font);
            delete d;
            // From here on dataOf answers null, which tells the modal loop and the other callers
            // that the dialog has ended.
            RemoveProp(dlg, "qvx.dlg");
        }
        return DefWindowProc(dlg, msg, wp, lp);
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wp);
        // The procedure can colour the background by answering this message with a brush; without
        // one the button face colour is used.
        HBRUSH br = reinterpret_cast<HBRUSH>(SendMessage(dlg, WM_CTLCOLORDLG, wp, reinterpret_cast<LPARAM>(dlg)));
        if (!br)
            br = GetSysColorBrush(COLOR_BTNFACE);
        RECT r;
        GetClientRect(dlg, &r);
        FillRect(dc, &r, br);
        return 1;
    }
    case WM_SETFONT:
        if (d)
            d->font = reinterpret_cast<HFONT>(wp);
        return 0;
    case WM_GETFONT:
        return d ? reinterpret_cast<LRESULT>(d->font) : 0;
    case WM_ACTIVATE:
        if (!d)
            return 0;
        // Losing activation records the focused control and gaining it restores that control. If
        // it can no longer be reached, the first tab stop takes its place.
        if (LOWORD(wp) == WA_INACTIVE) {
            HWND f = GetFocus();
            if (f && IsChild(dlg, f))
                d->savedFocus = f;
        } else {
            HWND f = canTakeFocusAgain(d->savedFocus) ? d->savedFocus : GetNextDlgTabItem(dlg, nullptr, FALSE);
            if (f)
                setDlgFocus(dlg, f);
            else
                SetFocus(dlg);
        }
        return 0;
    case WM_SETFOCUS:
        if (d) {
            // The dialog itself does not keep the focus when a control can have it; keys would
            // otherwise go to the bare background.
            HWND f = canTakeFocusAgain(d->savedFocus) ? d->savedFocus : GetNextDlgTabItem(dlg, nullptr, FALSE);
            if (f)
                setDlgFocus(dlg, f);
        }
        return 0;
    case WM_SHOWWINDOW:
        // Hiding also records the focus, so that a dialog shown again continues at the same
        // control.
        if (!wp && d) {
            HWND f = GetFocus();
            if (f && IsChild(dlg, f))
                d->savedFocus = f;
        }
        return DefWindowProc(dlg, msg, wp, lp);
    // Closing is turned into a click on Cancel and left to the procedure; nothing is destroyed
    // here. A disabled Cancel button blocks closing, while a missing one still sends the command,
    // with no control handle.
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(dlg, IDCANCEL);
        if (!cancel || IsWindowEnabled(cancel))
            PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
        return 0;
    }
    case WM_NEXTDLGCTL: {
        HWND to;
        // With lp set, wp is the control to go to. Otherwise wp is a direction: zero for the next
        // tab stop, non-zero for the previous one.
        if (lp)
            to = reinterpret_cast<HWND>(wp);
        else
            to = checkedRadioOf(dlg, GetNextDlgTabItem(dlg, GetFocus(), wp != 0));
        setDlgFocus(dlg, to);
        // A dialog not shown yet takes the focus there once it is shown.
        if (to && GetFocus() != to && (d = dataOf(dlg)))
            d->savedFocus = to;
        return 0;
    }
    case DM_GETDEFID:
        // The marker in the high word tells a real default id from the plain 0 of a window that
        // does not know the message.
        return d ? MAKELONG(d->defId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
        if (d) {
            d->defId = static_cast<WORD>(wp);
            updateDefaultButton(dlg, GetFocus());
        }
        return TRUE;
    default:
        return DefWindowProc(dlg, msg, wp, lp);
    }
}

HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous)
{
    std::vector<HWND> items;
    collectTabItems(dlg, items);
    if (items.empty())
        return nullptr;
    auto it = ctl ? std::find(items.begin(), items.end(), ctl) : items.end();
    size_t n = items.size();
    // An unknown or null control starts just outside the list, so the first step lands on an end:
    // with four items, 3 + 1 wraps to 0 going forward and 0 - 1 wraps to 3 going back.
    size_t start = it == items.end() ? (previous ? 0 : n - 1) : static_cast<size_t>(it - items.begin());
    // The count runs up to n, so the last candidate is the starting control itself when it is the
    // one remaining tab stop.
    for (size_t k = 1; k <= n; ++k) {
        size_t i = previous ? (start + n - k) % n : (start + k) % n;
        if (tabStop(items[i]))
            return items[i];
    }
    return ctl && std::find(items.begin(), items.end(), ctl) != items.end() ? ctl : nullptr;
}

HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous)
{
    std::vector<HWND> items;
    collectTabItems(dlg, items);
    auto it = std::find(items.begin(), items.end(), ctl);
    if (it == items.end())
        return nullptr;
    size_t pos = static_cast<size_t>(it - items.begin());
    // A group begins at an item with WS_GROUP and runs to just before the next such item or the
    // end of the list.
    auto groupStart = [&](size_t i) { return (GetWindowLongPtr(items[i], GWL_STYLE) & WS_GROUP) != 0; };
    size_t first = pos;
    while (first > 0 && !groupStart(first))
        --first;
    size_t last = pos;
    while (last + 1 < items.size() && !groupStart(last + 1))
        ++last;
    size_t n = last - first + 1;
    for (size_t k = 1; k <= n; ++k) {
        size_t rel = pos - first;
        // The step wraps inside the group. For a group at 2 to 4 and the control at 4, the next is
        // 2 + (2 + 1) % 3 = 2.
        size_t i = first + (previous ? (rel + n - k) % n : (rel + k) % n);
        if (IsWindowEnabled(items[i]))
            return items[i];
    }
    return ctl;
}

// TRUE means that the message is finished with, either used for navigation or already dispatched
// here. The caller must translate and dispatch only after FALSE.
BOOL IsDialogMessage(HWND dlg, LPMSG m)
{
    if (!m || !dlg || !IsWindow(dlg))
        return FALSE;
    if (m->hwnd != dlg && !IsChild(dlg, m->hwnd))
        return FALSE;
    HWND focus = GetFocus();
    if (!focus || (focus != dlg && !IsChild(dlg, focus)))
        focus = m->hwnd;
    LRESULT code = dlgCode(m->hwnd, m);
    switch (m->message) {
    case WM_KEYDOWN: {
        // The control wants this key for itself, so it skips navigation and is dispatched like any
        // other message.
        if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))
            break;
        switch (m->wParam) {
        case VK_TAB:
            if (code & DLGC_WANTTAB)
                break;
            SendMessage(dlg, WM_NEXTDLGCTL, (GetKeyState(VK_SHIFT) & 0x8000) ? 1 : 0, 0);
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS)
                break;
            bool prev = m->wParam == VK_LEFT || m->wParam == VK_UP;
            HWND next = GetNextDlgGroupItem(dlg, focus, prev);
            if (next && next != focus) {
                LRESULT nc = dlgCode(next);
                setDlgFocus(dlg, next);
                // Arrow keys select as they move among automatic radio buttons. Other controls in
                // the group just receive the focus.
                if ((nc & DLGC_RADIOBUTTON) && (GetWindowLongPtr(next, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                    SendMessage(next, BM_CLICK, 0, 0);
            }
            return TRUE;
        }
        case VK_RETURN: {
            HWND button = nullptr;
            if (isPushButton(focus) && IsChild(dlg, focus)) {
                button = focus;
            } else {
                LRESULT def = SendMessage(dlg, DM_GETDEFID, 0, 0);
                WORD id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
                button = GetDlgItem(dlg, id);
                // The command is sent even when no button has the default id, so a dialog without
                // an OK button still hears Enter. A disabled button gives a beep instead.
                if (!button || IsWindowEnabled(button))
                    SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
                else
                    MessageBeep(0);
                return TRUE;
            }
            if (IsWindowEnabled(button))
                SendMessage(dlg, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(button)), BN_CLICKED),
                            reinterpret_cast<LPARAM>(button));
            return TRUE;
        }
        case VK_ESCAPE: {
            HWND cancel = GetDlgItem(dlg, IDCANCEL);
            if (!cancel || IsWindowEnabled(cancel))
                SendMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
            return TRUE;
        }
        default:
            break;
        }
        break;
    }
    case WM_CHAR:
        if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))
            break;
        // Tab, Enter and Escape act when the key goes down. Their characters are swallowed here,
        // as they would be looked up as mnemonics and end in a beep.
        if (m->wParam == '\t' || m->wParam == '\r' || m->wParam == 0x1B)
            return TRUE;
        [[fallthrough]];
    // Alt with a letter arrives here directly. A plain letter gets here only when the focused
    // control has no use for characters.
    case WM_SYSCHAR: {
        char c = static_cast<char>(tolower(static_cast<int>(m->wParam)));
        HWND target = controlForMnemonic(dlg, focus, c);
        if (target) {
            if (dlgCode(target) & DLGC_BUTTON)
                pressButton(dlg, target);
            else
                setDlgFocus(dlg, target);
            return TRUE;
        }
        // An unmatched Alt letter is dispatched, as it may belong to the menu bar; an unmatched
        // plain letter ends here with a beep.
        if (m->message == WM_SYSCHAR)
            break;
        MessageBeep(0);
        return TRUE;
    }
    default:
        break;
    }
    TranslateMessage(m);
    DispatchMessage(m);
    return TRUE;
}

BOOL CheckDlgButton(HWND dlg, int id, UINT check) { return SendDlgItemMessage(dlg, id, BM_SETCHECK, check, 0), TRUE; }
UINT IsDlgButtonChecked(HWND dlg, int id) { return static_cast<UINT>(SendDlgItemMessage(dlg, id, BM_GETCHECK, 0, 0)); }

BOOL CheckRadioButton(HWND dlg, int first, int last, int check)
{
    // Both ends belong to the range. If check lies outside it, every button in the range is
    // cleared.
    for (int id = first; id <= last; ++id)
        SendDlgItemMessage(dlg, id, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

BOOL SetDlgItemText(HWND dlg, int id, LPCSTR text) { return SetWindowText(GetDlgItem(dlg, id), text); }

UINT GetDlgItemText(HWND dlg, int id, LPSTR buf, int max)
{
    return static_cast<UINT>(GetWindowText(GetDlgItem(dlg, id), buf, max));
}

BOOL SetDlgItemInt(HWND dlg, int id, UINT value, BOOL isSigned)
{
    // The same bits read two ways: 0xFFFFFFFF is written as -1 when signed and as 4294967295 when
    // not.
    std::string s = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    return SetDlgItemText(dlg, id, s.c_str());
}

// Zero is both a valid number and the answer on failure; only translated tells them apart. Spaces
// around the digits are accepted, a minus only when signed, and other text makes the whole field
// fail.
UINT GetDlgItemInt(HWND dlg, int id, BOOL* translated, BOOL isSigned)
{
    if (translated)
        *translated = FALSE;
    char buf[64] = {};
    GetDlgItemText(dlg, id, buf, sizeof buf);
    const char* p = buf;
    while (*p == ' ')
        ++p;
    bool neg = false;
    if (isSigned && *p == '-') {
        neg = true;
        ++p;
    }
    if (*p < '0' || *p > '9')
        return 0;
    unsigned long long v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + static_cast<unsigned>(*p - '0');
        // Testing after each digit keeps v far below the 64-bit limit, however many digits follow.
        if (v > 0xFFFFFFFFull)
            return 0;
        ++p;
    }
    while (*p == ' ')
        ++p;
    if (*p)
        return 0;
    // The negative side reaches one further: -2147483648 is accepted, 2147483648 is not.
    if (isSigned && v > (neg ? 0x80000000ull : 0x7FFFFFFFull))
        return 0;
    if (translated)
        *translated = TRUE;
    // A negative number comes back as its 32-bit pattern, -5 as 0xFFFFFFFB, for the caller to cast
    // to int.
    return neg ? static_cast<UINT>(-static_cast<long long>(v)) : static_cast<UINT>(v);
}

namespace user {

namespace {

struct BoxInfo {
    std::vector<std::pair<int, std::string>> buttons;
};

// The text's height as its own font wraps it in its width.
int wrappedTextHeight(HWND text)
{
    RECT client{};
    GetClientRect(text, &client);
    RECT need{0, 0, client.right, 0};
    const std::string words = windowText(text);
    HDC dc = GetDC(text);
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(text, WM_GETFONT, 0, 0)));
    // DT_CALCRECT draws nothing. It keeps the width and moves the bottom edge to where the wrapped
    // text ends.
    DrawText(dc, words.c_str(), static_cast<int>(words.size()), &need,
             DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS | DT_LEFT);
    SelectObject(dc, oldFont);
    ReleaseDC(text, dc);
    return need.bottom;
}

// The template's size guesses the text's lines from its length; the font knows better. Text that
// wraps onto more lines than guessed gets them, the buttons and the box moving down with it.
void fitMessageText(HWND dlg)
{
    // The text is the first child because RunMessageBoxDialog puts it first in the template; a
    // change of that order would break this.
    HWND text = GetWindow(dlg, GW_CHILD);
    if (text == nullptr)
        return;
    RECT client{};
    GetClientRect(text, &client);
    const int grow = wrappedTextHeight(text) - client.bottom;
    // The box grows when the guess was too small, but it is not shrunk when the guess was too
    // large.
    if (grow <= 0)
        return;
    SetWindowPos(text, nullptr, 0, 0, client.right, client.bottom + grow, SWP_NOMOVE | SWP_NOZORDER);
    for (HWND child = GetWindow(text, GW_HWNDNEXT); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT at{};
        GetWindowRect(child, &at);
        POINT corner{at.left, at.top};
        ScreenToClient(dlg, &corner);
        SetWindowPos(child, nullptr, corner.x, corner.y + grow, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    RECT box{};
    GetWindowRect(dlg, &box);
    // The box moves up by half of its growth to stay centred, but not above the top of the
    // desktop: 26 more pixels raise it by 13.
    SetWindowPos(dlg, nullptr, box.left, std::max<LONG>(0, box.top - grow / 2), box.right - box.left, box.bottom - box.top + grow,
                 SWP_NOZORDER);
}

INT_PTR CALLBACK messageBoxProc(HWND dlg, UINT msg, WPARAM wp, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        // The controls already have their font at this point and the box is still hidden, so the
        // measured height holds and the change is not seen.
        fitMessageText(dlg);
        return TRUE;
    }
    if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
        int id = LOWORD(wp);
        // Escape and the close box send IDCANCEL even when there is no such button. A box without
        // Cancel, such as Yes and No, swallows it and stays open, so its caller does not get an
        // answer it did not offer.
        if (id == IDCANCEL && !GetDlgItem(dlg, IDCANCEL))
            return TRUE;
        EndDialog(dlg, id);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

int RunMessageBoxDialog(const qvx::MessageBoxRequest& r)
{
    std::vector<std::pair<int, std::string>> buttons;
    switch (r.type & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}; break;
    case MB_ABORTRETRYIGNORE: buttons = {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}}; break;
    case MB_YESNOCANCEL: buttons = {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}}; break;
    case MB_YESNO: buttons = {{IDYES, "&Yes"}, {IDNO, "&No"}}; break;
    case MB_RETRYCANCEL: buttons = {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}}; break;
    default: buttons = {{IDOK, "OK"}}; break;
    }
    // The flags count buttons from 0 in the second byte. Asking for the third button in a box of
    // two gives index 1, the last one.
    size_t defIndex = std::min<size_t>((r.type & MB_DEFMASK) >> 8, buttons.size() - 1);
    DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    t.caption = r.caption.empty() ? "Quorvantis" : r.caption;
    // Size the text area by the text's lines (dialog units, about 4 per character).
    int lines = 1, longest = 0, cur = 0;
    for (char c : r.text) {
        if (c == '\n') {
            ++lines;
            longest = std::max(longest, cur);
            cur = 0;
        } else {
            ++cur;
        }
    }
    longest = std::max(longest, cur);
    int textW = std::clamp(longest * 4, 120, 320);
    // The longest line divided by the width, rounded up: 100 characters need 400 units, which in a
    // width of 320 makes 2 lines.
    int wraps = std::max(1, longest * 4 / textW + (longest * 4 % textW ? 1 : 0));
    // The larger of the two counts is a guess that can fall short when several lines wrap;
    // fitMessageText corrects it once the font is known.
    int textH = std::max(lines, wraps) * 9;
    int bw = 50, gap = 6;
    int nb = static_cast<int>(buttons.size());
    // The box is as wide as the text or the row of buttons needs, with 10 units on each side.
    // Three buttons take 3 * 50 + 2 * 6 + 20 = 182.
    int width = std::max(textW + 20, nb * bw + (nb - 1) * gap + 20);
    t.cx = width;
    // The buttons start 18 units below the text height and are 14 high, which leaves 8 units under
    // them.
    t.cy = textH + 40;
    t.items.push_back({WC_STATIC, r.text, WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 10, 10, textW, textH, -1});
    int x = (width - (nb * bw + (nb - 1) * gap)) / 2;
    for (size_t i = 0; i < buttons.size(); ++i) {
        // The first button opens a group, so the arrow keys stay among the buttons and do not
        // reach the text before them.
        DWORD style = WS_VISIBLE | WS_TABSTOP | (i == defIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | (i == 0 ? WS_GROUP : 0);
        t.items.push_back({WC_BUTTON, buttons[i].second, style, 0, x, textH + 18, bw, 14, buttons[i].first});
        x += bw + gap;
    }
    // The answer is the id of the pressed button, passed on by EndDialog, or -1 when the box could
    // not be created.
    return static_cast<int>(DialogBoxIndirectParam(nullptr, &t, static_cast<HWND>(r.owner), messageBoxProc, 0));
}

void InstallMessageBoxDialog()
{
    qvx::SetMessageBoxHook([](const qvx::MessageBoxRequest& r) { return RunMessageBoxDialog(r); });
}

}  // namespace user
