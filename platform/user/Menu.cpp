// Menus: the item lists, menu bars, pop-up menu windows and the modal tracking that serves both
// mouse and keyboard, the system menu, and accelerator tables.

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "platform/user/ControlImpl.h"
#include "platform/user/Cursor.h"
#include "platform/user/Desktop.h"
#include "platform/user/HandleSet.h"
#include "platform/user/Menu.h"
#include "platform/user/State.h"

using namespace user::detail;

namespace {

// One entry of a menu. What text, data and bitmap hold depends on type; itemFrom fills one of them
// from the same argument.
struct MenuItem {
    UINT type = MFT_STRING;
    UINT state = 0;
    UINT id = 0;
    // A sub-menu goes with its item: DeleteMenu and DestroyMenu destroy it too, while RemoveMenu
    // detaches it unharmed.
    HMENU sub = nullptr;
    std::string text;
    ULONG_PTR data = 0;
    // Either a real bitmap or one of the HBMMENU constants, which are compared by value and never
    // drawn as bitmaps.
    HBITMAP bitmap = nullptr;
    HBITMAP checked = nullptr;
    HBITMAP unchecked = nullptr;
};

struct Menu {
    bool popup = false;
    std::vector<MenuItem> items;
};

// The set of live menus. Being a static inside the function it is built on first use, whatever
// order other statics are set up in.
HandleSet<Menu>& menus()
{
    static HandleSet<Menu> m;
    return m;
}

// A handle is the Menu's address. Callers take null to mean that no such menu exists, so handles
// go through here before they are used.
Menu* M(HMENU h) { return menus().live(h); }

HMENU H(Menu* m) { return reinterpret_cast<HMENU>(m); }

HMENU newMenu(bool popup)
{
    auto* m = new Menu;
    m->popup = popup;
    menus().insert(m);
    return H(m);
}

// Finds an item by command (searching sub-menus) or by position.
MenuItem* findItem(HMENU h, UINT item, UINT flags, Menu** owner = nullptr, int* index = nullptr)
{
    // The owner reported back may be a sub-menu, not h itself, so callers erase or insert there.
    // The returned pointer leads into a vector and is void as soon as that menu gains or loses
    // items.
    Menu* m = M(h);
    if (!m)
        return nullptr;
    // A position counts in this menu alone; sub-menus are not entered.
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size())
            return nullptr;
        if (owner)
            *owner = m;
        if (index)
            *index = static_cast<int>(item);
        return &m->items[item];
    }
    // The first pass matches plain commands, going into sub-menus as it meets them. Separators are
    // skipped, since their id of 0 could otherwise match.
    for (size_t i = 0; i < m->items.size(); ++i) {
        MenuItem& it = m->items[i];
        if (!it.sub && it.id == item && !(it.type & MFT_SEPARATOR)) {
            if (owner)
                *owner = m;
            if (index)
                *index = static_cast<int>(i);
            return &it;
        }
        if (it.sub)
            if (MenuItem* found = findItem(it.sub, item, flags, owner, index))
                return found;
    }
    // Pop-up items are matched by their own id only after that, so a command with the same number
    // wins.
    for (size_t i = 0; i < m->items.size(); ++i)
        if (m->items[i].sub && m->items[i].id == item) {
            if (owner)
                *owner = m;
            if (index)
                *index = static_cast<int>(i);
            return &m->items[i];
        }
    return nullptr;
}

// Splits the combined flag word into lasting type bits and changeable state bits.
MenuItem itemFrom(UINT flags, UINT_PTR idOrPopup, LPCSTR text)
{
    MenuItem it;
    it.type = flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW | MF_MENUBARBREAK | MF_MENUBREAK | MF_RIGHTJUSTIFY);
    it.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT | MF_HILITE);
    if (flags & MF_POPUP) {
        it.sub = reinterpret_cast<HMENU>(idOrPopup);
        // A menu made with CreateMenu becomes a pop-up once it is attached to an item.
        if (Menu* s = M(it.sub))
            s->popup = true;
        it.id = static_cast<UINT>(idOrPopup);
    } else {
        it.id = static_cast<UINT>(idOrPopup);
    }
    // The last argument is a bitmap handle, the owner's data or a string, depending on the flags.
    // Only the string is copied; a null one leaves the text empty.
    if (flags & MF_BITMAP)
        it.bitmap = reinterpret_cast<HBITMAP>(const_cast<char*>(text));
    else if (flags & MF_OWNERDRAW)
        it.data = reinterpret_cast<ULONG_PTR>(text);
    else if (text)
        it.text = text;
    return it;
}

// The text holds label and shortcut separated by a tab: "&Close\tAlt+F4" gives "&Close" here and
// "Alt+F4" from acceleratorOf.
std::string labelOf(const MenuItem& it)
{
    auto tab = it.text.find('\t');
    return tab == std::string::npos ? it.text : it.text.substr(0, tab);
}

std::string acceleratorOf(const MenuItem& it)
{
    auto tab = it.text.find('\t');
    return tab == std::string::npos ? std::string() : it.text.substr(tab + 1);
}

// Disabled items can be selected too; choose refuses them later.
bool selectable(const MenuItem& it) { return !(it.type & MFT_SEPARATOR); }
bool enabled(const MenuItem& it) { return !(it.state & (MF_GRAYED | MF_DISABLED)); }

}  // namespace

HMENU CreateMenu() { return newMenu(false); }
HMENU CreatePopupMenu() { return newMenu(true); }
BOOL IsMenu(HMENU h) { return M(h) ? TRUE : FALSE; }

BOOL DestroyMenu(HMENU h)
{
    Menu* m = M(h);
    if (!m)
        return FALSE;
    // Sub-menus go as well, so one that belongs to somebody else has to be detached with
    // RemoveMenu first.
    for (auto& it : m->items)
        if (it.sub)
            DestroyMenu(it.sub);
    menus().destroy(m);
    return TRUE;
}

// By position the item goes in front of that position; by command, in front of the found item, in
// whichever sub-menu holds it.
BOOL InsertMenu(HMENU h, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text)
{
    Menu* m = M(h);
    if (!m)
        return FALSE;
    MenuItem it = itemFrom(flags, idOrPopup, text);
    if (flags & MF_BYPOSITION) {
        // A position past the end is cut back to the end, which AppendMenu relies on.
        size_t at = position > m->items.size() ? m->items.size() : position;
        m->items.insert(m->items.begin() + static_cast<long>(at), std::move(it));
        return TRUE;
    }
    Menu* owner = nullptr;
    int index = -1;
    // An unknown command, or -1, appends to this menu.
    if (position == static_cast<UINT>(-1) || !findItem(h, position, MF_BYCOMMAND, &owner, &index)) {
        m->items.push_back(std::move(it));
        return TRUE;
    }
    owner->items.insert(owner->items.begin() + index, std::move(it));
    return TRUE;
}

BOOL AppendMenu(HMENU h, UINT flags, UINT_PTR idOrPopup, LPCSTR text)
{
    return InsertMenu(h, static_cast<UINT>(-1), flags | MF_BYPOSITION, idOrPopup, text);
}

BOOL ModifyMenu(HMENU h, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text)
{
    MenuItem* it = findItem(h, position, flags);
    if (!it)
        return FALSE;
    // The rebuilt item starts from defaults, so check marks and bitmaps of the old one are
    // dropped. Its data is carried over, unless the new item is owner-drawn and brings its own.
    ULONG_PTR data = it->data;
    *it = itemFrom(flags, idOrPopup, text);
    if (!(flags & MF_OWNERDRAW))
        it->data = data;
    return TRUE;
}

// Only takes the item out: a sub-menu stays alive and is the caller's from then on. DeleteMenu
// destroys it.
BOOL RemoveMenu(HMENU h, UINT position, UINT flags)
{
    Menu* owner = nullptr;
    int index = -1;
    if (!findItem(h, position, flags, &owner, &index))
        return FALSE;
    owner->items.erase(owner->items.begin() + index);
    return TRUE;
}

BOOL DeleteMenu(HMENU h, UINT position, UINT flags)
{
    Menu* owner = nullptr;
    int index = -1;
    MenuItem* it = findItem(h, position, flags, &owner, &index);
    if (!it)
        return FALSE;
    // Must come before the erase, since it points at the element that is about to go.
    if (it->sub)
        DestroyMenu(it->sub);
    owner->items.erase(owner->items.begin() + index);
    return TRUE;
}

int GetMenuItemCount(HMENU h)
{
    Menu* m = M(h);
    // An invalid menu gives -1, so a loop counting down from count - 1 does not run at all.
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU h, int pos)
{
    Menu* m = M(h);
    if (!m || pos < 0 || pos >= static_cast<int>(m->items.size()))
        return static_cast<UINT>(-1);
    const MenuItem& it = m->items[static_cast<size_t>(pos)];
    // A pop-up reports -1 in place of an id, the same as a position out of range.
    return it.sub ? static_cast<UINT>(-1) : it.id;
}

HMENU GetSubMenu(HMENU h, int pos)
{
    Menu* m = M(h);
    if (!m || pos < 0 || pos >= static_cast<int>(m->items.size()))
        return nullptr;
    return m->items[static_cast<size_t>(pos)].sub;
}

UINT GetMenuState(HMENU h, UINT item, UINT flags)
{
    MenuItem* it = findItem(h, item, flags);
    if (!it)
        return static_cast<UINT>(-1);
    UINT s = it->state | it->type;
    // A pop-up's item count goes into the second byte: five items add 0x500 besides MF_POPUP.
    if (it->sub)
        s |= MF_POPUP | (static_cast<UINT>(GetMenuItemCount(it->sub)) << 8);
    return s;
}

int GetMenuString(HMENU h, UINT item, LPSTR buf, int max, UINT flags)
{
    MenuItem* it = findItem(h, item, flags);
    if (!it)
        return 0;
    // Without a buffer the text's length is returned, so the caller can size one.
    if (!buf || max <= 0)
        return static_cast<int>(it->text.size());
    return copyText(it->text, buf, max);
}

UINT EnableMenuItem(HMENU h, UINT item, UINT flags)
{
    MenuItem* it = findItem(h, item, flags);
    if (!it)
        return static_cast<UINT>(-1);
    // Returns the old bits, or -1 if there is no such item. Passing neither flag enables the item.
    UINT old = it->state & (MF_GRAYED | MF_DISABLED);
    it->state = (it->state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

DWORD CheckMenuItem(HMENU h, UINT item, UINT flags)
{
    MenuItem* it = findItem(h, item, flags);
    if (!it)
        return static_cast<DWORD>(-1);
    DWORD old = it->state & MF_CHECKED;
    it->state = (it->state & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

// Checks one item of the range and unchecks the rest. The search covers this menu's own items
// only; FALSE means that the item to check was not in the range.
BOOL CheckMenuRadioItem(HMENU h, UINT first, UINT last, UINT check, UINT flags)
{
    Menu* m = M(h);
    if (!m)
        return FALSE;
    bool found = false;
    for (size_t i = 0; i < m->items.size(); ++i) {
        MenuItem& it = m->items[i];
        UINT key = (flags & MF_BYPOSITION) ? static_cast<UINT>(i) : it.id;
        if (key < first || key > last)
            continue;
        bool on = key == check;
        it.state = on ? (it.state | MF_CHECKED) : (it.state & ~MF_CHECKED);
        if (on) {
            // This bit makes paintPopup draw a bullet instead of a tick. It stays when the item is
            // unchecked later, which shows nothing as the mark depends on MF_CHECKED.
            it.type |= MFT_RADIOCHECK;
            found = true;
        }
    }
    return found ? TRUE : FALSE;
}

BOOL SetMenuDefaultItem(HMENU h, UINT item, UINT byPos)
{
    Menu* m = M(h);
    if (!m)
        return FALSE;
    // The old default is cleared first, so -1 simply leaves the menu without one.
    for (auto& it : m->items)
        it.state &= ~MF_DEFAULT;
    if (item == static_cast<UINT>(-1))
        return TRUE;
    MenuItem* it = findItem(h, item, byPos ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!it)
        return FALSE;
    it->state |= MF_DEFAULT;
    return TRUE;
}

UINT GetMenuDefaultItem(HMENU h, UINT byPos, UINT)
{
    Menu* m = M(h);
    if (!m)
        return static_cast<UINT>(-1);
    for (size_t i = 0; i < m->items.size(); ++i)
        if (m->items[i].state & MF_DEFAULT)
            return byPos ? static_cast<UINT>(i) : m->items[i].id;
    return static_cast<UINT>(-1);
}

// Fills in just the fields that fMask names; the others keep the caller's values.
BOOL GetMenuItemInfo(HMENU h, UINT item, BOOL byPos, LPMENUITEMINFO info)
{
    MenuItem* it = findItem(h, item, byPos ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!it || !info)
        return FALSE;
    if (info->fMask & (MIIM_TYPE | MIIM_FTYPE))
        info->fType = it->type;
    if (info->fMask & MIIM_STATE)
        info->fState = it->state;
    if (info->fMask & MIIM_ID)
        info->wID = it->id;
    if (info->fMask & MIIM_SUBMENU)
        info->hSubMenu = it->sub;
    if (info->fMask & MIIM_DATA)
        info->dwItemData = it->data;
    if (info->fMask & MIIM_CHECKMARKS) {
        info->hbmpChecked = it->checked;
        info->hbmpUnchecked = it->unchecked;
    }
    if (info->fMask & MIIM_BITMAP)
        info->hbmpItem = it->bitmap;
    if (info->fMask & (MIIM_STRING | MIIM_TYPE)) {
        // Copies at most cch - 1 characters and a terminator. With a text of ten characters and
        // cch 5, four are copied and cch comes back as 10, so the caller learns the full length
        // even without a buffer.
        if (info->dwTypeData && info->cch > 0) {
            UINT n = std::min<UINT>(static_cast<UINT>(it->text.size()), info->cch - 1);
            std::memcpy(info->dwTypeData, it->text.data(), n);
            info->dwTypeData[n] = 0;
        }
        info->cch = static_cast<UINT>(it->text.size());
    }
    return TRUE;
}

BOOL SetMenuItemInfo(HMENU h, UINT item, BOOL byPos, LPCMENUITEMINFO info)
{
    MenuItem* it = findItem(h, item, byPos ? MF_BYPOSITION : MF_BYCOMMAND);
    if (!it || !info)
        return FALSE;
    if (info->fMask & (MIIM_TYPE | MIIM_FTYPE))
        it->type = info->fType;
    if (info->fMask & MIIM_STATE)
        it->state = info->fState;
    if (info->fMask & MIIM_ID)
        it->id = info->wID;
    if (info->fMask & MIIM_SUBMENU)
        it->sub = info->hSubMenu;
    if (info->fMask & MIIM_DATA)
        it->data = info->dwItemData;
    if (info->fMask & MIIM_CHECKMARKS) {
        it->checked = info->hbmpChecked;
        it->unchecked = info->hbmpUnchecked;
    }
    if (info->fMask & MIIM_BITMAP)
        it->bitmap = info->hbmpItem;
    // Tests the type as already updated above. Bitmap, owner-drawn and separator items keep their
    // old text, because for them the pointer need not be a string.
    if ((info->fMask & (MIIM_STRING | MIIM_TYPE)) && info->dwTypeData && !(it->type & (MFT_OWNERDRAW | MFT_BITMAP | MFT_SEPARATOR)))
        it->text = info->dwTypeData;
    return TRUE;
}

// Inserts an empty string item and then fills it through SetMenuItemInfo, so both share one set of
// mask rules.
BOOL InsertMenuItem(HMENU h, UINT item, BOOL byPos, LPCMENUITEMINFO info)
{
    if (!info || !InsertMenu(h, item, (byPos ? MF_BYPOSITION : MF_BYCOMMAND) | MF_STRING, 0, ""))
        return FALSE;
    Menu* m = M(h);
    // The item is already in, so size() - 1 is the last position: in a menu that had three items,
    // position 9 ends up at 3.
    UINT pos = byPos ? std::min<UINT>(item, static_cast<UINT>(m->items.size() - 1)) : static_cast<UINT>(m->items.size() - 1);
    if (!byPos) {
        Menu* owner = nullptr;
        int index = -1;
        // The new item stands right before the one named by the command, which is why the command
        // is now found one place further on.
        if (findItem(h, item, MF_BYCOMMAND, &owner, &index) && owner == m && index > 0)
            pos = static_cast<UINT>(index - 1);
    }
    MENUITEMINFO copy = *info;
    return SetMenuItemInfo(h, pos, TRUE, &copy);
}

BOOL SetMenuItemBitmaps(HMENU h, UINT item, UINT flags, HBITMAP unchecked, HBITMAP checked)
{
    MenuItem* it = findItem(h, item, flags);
    if (!it)
        return FALSE;
    it->unchecked = unchecked;
    it->checked = checked;
    return TRUE;
}

DWORD GetMenuCheckMarkDimensions() { return MAKELONG(13, 13); }

HMENU GetMenu(HWND hwnd)
{
    Window* w = find(hwnd);
    // Child windows have no menu bar and report null; SetMenu refuses them likewise.
    return w && !(w->style & WS_CHILD) ? w->menu : nullptr;
}

BOOL SetMenu(HWND hwnd, HMENU menu)
{
    Window* w = find(hwnd);
    if (!w || (w->style & WS_CHILD))
        return FALSE;
    w->menu = menu;
    // The frame is worked out again, because gaining or losing a bar changes the size of the
    // client area. The former menu is not destroyed and remains the caller's.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    return TRUE;
}

BOOL DrawMenuBar(HWND hwnd)
{
    Window* w = find(hwnd);
    if (!w)
        return FALSE;
    // Nothing is drawn here; the frame is only marked for its next painting.
    w->needNcPaint = true;
    return TRUE;
}

// Built on first request and kept as a window property, so changes made to it last. Reverting
// destroys it and returns null; the next request builds a new one.
HMENU GetSystemMenu(HWND hwnd, BOOL revert)
{
    Window* w = find(hwnd);
    if (!w)
        return nullptr;
    auto existing = reinterpret_cast<HMENU>(GetProp(hwnd, "qvx.sysmenu"));
    if (existing && !revert && IsMenu(existing))
        return existing;
    if (existing && IsMenu(existing))
        DestroyMenu(existing);
    if (revert) {
        RemoveProp(hwnd, "qvx.sysmenu");
        return nullptr;
    }
    HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, SC_RESTORE, "&Restore");
    AppendMenu(m, MF_STRING, SC_MOVE, "&Move");
    AppendMenu(m, MF_STRING, SC_SIZE, "&Size");
    AppendMenu(m, MF_STRING, SC_MINIMIZE, "Mi&nimize");
    AppendMenu(m, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    AppendMenu(m, MF_STRING | MF_DEFAULT, SC_CLOSE, "&Close\tAlt+F4");
    // TrackPopupMenuEx compares against this property to recognise a system menu.
    SetProp(hwnd, "qvx.sysmenu", m);
    return m;
}

// ---------------------------------------------------------------------------------------------
// Layout and drawing

namespace {

constexpr int kItemHeight = 19;
constexpr int kSeparatorHeight = 9;
// Column left of the labels, kept free in every pop-up for the tick or bullet.
constexpr int kCheckWidth = 18;

// Measures the text without its mnemonic marks. A single & is dropped and a double one counts
// once: in "A&&B" the first & is kept because another follows, and the second is skipped.
int textWidthOf(const std::string& s, HFONT font)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE sz{};
    std::string plain;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&' && i + 1 < s.size() && s[i + 1] != '&')
            continue;
        plain += s[i];
    }
    GetTextExtentPoint32(dc, plain.c_str(), static_cast<int>(plain.size()), &sz);
    // The font is deselected first, as a context must not be deleted with a caller's font still in
    // it.
    SelectObject(dc, old);
    DeleteDC(dc);
    return sz.cx;
}

// Item rectangles of a pop-up menu, in the pop-up window's client coordinates, and its size.
std::vector<RECT> popupLayout(HMENU h, HWND owner, SIZE& total)
{
    Menu* m = M(h);
    std::vector<RECT> boxes;
    if (!m) {
        total = {0, 0};
        return boxes;
    }
    // Widths are gathered over all items first, since the rows share the width of the widest label
    // plus the widest shortcut.
    int labelW = 0, accelW = 0;
    std::vector<int> heights;
    std::vector<int> ownerWidths;
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem& it = m->items[i];
        int hgt = (it.type & MFT_SEPARATOR) ? kSeparatorHeight : kItemHeight;
        int ow = 0;
        if (it.type & MFT_OWNERDRAW) {
            // The height starts at the normal row height, so an owner that does not answer still
            // gets a usable row.
            MEASUREITEMSTRUCT mi{ODT_MENU, 0, it.id, 0, static_cast<UINT>(kItemHeight), it.data};
            if (owner)
                SendMessage(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mi));
            hgt = static_cast<int>(mi.itemHeight);
            ow = static_cast<int>(mi.itemWidth);
        } else if (!(it.type & MFT_SEPARATOR)) {
            labelW = std::max(labelW, textWidthOf(labelOf(it), user::GuiFont()));
            accelW = std::max(accelW, textWidthOf(acceleratorOf(it), user::GuiFont()));
        }
        heights.push_back(hgt);
        ownerWidths.push_back(ow);
    }
    // For a label of 60 and a shortcut of 40 pixels this is 18 + 60 + 64 + 24 = 166. Without
    // shortcuts it is 18 + 60 + 24 = 102.
    int width = kCheckWidth + labelW + (accelW ? accelW + 24 : 0) + 24;
    for (int ow : ownerWidths)
        width = std::max(width, ow + kCheckWidth);
    // Leaves two pixels for the raised edge on all sides: two plain items occupy 2 to 21 and 21 to
    // 40, and the total height is 42.
    int y = 2;
    for (int hgt : heights) {
        boxes.push_back({2, y, 2 + width, y + hgt});
        y += hgt;
    }
    total = {width + 4, y + 2};
    return boxes;
}

// The maximised document window's items in a frame's bar: its system menu and caption buttons.
bool isBarButton(const MenuItem& it)
{
    return (it.type & MFT_BITMAP) && (it.bitmap == HBMMENU_MBAR_MINIMIZE || it.bitmap == HBMMENU_MBAR_RESTORE ||
                                      it.bitmap == HBMMENU_MBAR_CLOSE);
}

bool isBarSystemMenu(const MenuItem& it) { return (it.type & MFT_BITMAP) && it.bitmap == HBMMENU_SYSTEM; }

int barItemWidth(const MenuItem& it)
{
    if (it.type & MFT_SEPARATOR)
        return 6;
    if (isBarButton(it) || isBarSystemMenu(it))
        return metricMenu - 1;
    return textWidthOf(labelOf(it), user::GuiFont()) + 14;
}

// Gives one box per item, in item order, so that an index is valid in both lists. Painting and hit
// testing share it and therefore agree.
std::vector<RECT> barLayout(HWND hwnd, HMENU h, const RECT& bar)
{
    std::vector<RECT> boxes;
    Menu* m = M(h);
    if (!m)
        return boxes;
    int x = bar.left;
    // The item count stands for having no right-justified item.
    size_t rightFrom = m->items.size();
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem& it = m->items[i];
        if ((it.type & MFT_RIGHTJUSTIFY) && rightFrom == m->items.size())
            rightFrom = i;
        int w = barItemWidth(it);
        boxes.push_back({x, bar.top, x + w, bar.bottom});
        x += w;
    }
    // Items from the first right-justified one on sit against the right end.
    int right = bar.right;
    // Goes from the last item down to rightFrom. In a bar 200 wide, three 20-pixel buttons laid
    // out from 50 move to 180, 160 and 140.
    for (size_t i = m->items.size(); i-- > rightFrom;) {
        const int w = boxes[i].right - boxes[i].left;
        // In a narrow bar the remaining items keep their place, rather than being pushed left over
        // their neighbours.
        if (right - w < boxes[i].left)
            break;
        boxes[i].left = right - w;
        boxes[i].right = right;
        right -= w;
    }
    (void)hwnd;
    return boxes;
}

void drawBarBitmapItem(HDC dc, const MenuItem& it, RECT r)
{
    InflateRect(&r, -1, -2);
    if (isBarSystemMenu(it)) {
        // The item's data is the document window, stored there by the MDI code. Its small icon is
        // preferred to the big one; with neither, the place stays empty.
        const auto owner = reinterpret_cast<HWND>(it.data);
        auto icon = reinterpret_cast<HICON>(SendMessage(owner, WM_GETICON, ICON_SMALL, 0));
        if (!icon)
            icon = reinterpret_cast<HICON>(SendMessage(owner, WM_GETICON, ICON_BIG, 0));
        if (icon)
            DrawIconEx(dc, r.left, r.top, icon, 16, 16, 0, nullptr, DI_NORMAL);
        return;
    }
    const UINT kind = it.bitmap == HBMMENU_MBAR_MINIMIZE ? DFCS_CAPTIONMIN
                      : it.bitmap == HBMMENU_MBAR_RESTORE ? DFCS_CAPTIONRESTORE
                                                          : DFCS_CAPTIONCLOSE;
    DrawFrameControl(dc, &r, DFC_CAPTION, kind | ((it.state & (MF_GRAYED | MF_DISABLED)) ? DFCS_INACTIVE : 0));
}

void drawItemText(HDC dc, const std::string& s, RECT r, UINT fmt, bool grayed)
{
    // A light copy one pixel down and right under the grey text gives the engraved look. For other
    // text the caller sets the colour beforehand.
    if (grayed) {
        RECT shadow = r;
        OffsetRect(&shadow, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
        DrawText(dc, s.c_str(), static_cast<int>(s.size()), &shadow, fmt);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    DrawText(dc, s.c_str(), static_cast<int>(s.size()), &r, fmt);
}

void paintPopup(HWND wnd, HDC dc, RECT rc, HMENU h, int sel, HWND owner)
{
    FillRect(dc, &rc, GetSysColorBrush(COLOR_MENU));
    DrawEdge(dc, &rc, EDGE_RAISED, BF_RECT);
    SIZE total{};
    // Laid out again in client coordinates; the boxes in the Level are in screen coordinates and
    // cannot be used for drawing.
    auto boxes = popupLayout(h, owner, total);
    Menu* m = M(h);
    HGDIOBJ oldFont = SelectObject(dc, user::GuiFont());
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; m && i < m->items.size(); ++i) {
        const MenuItem& it = m->items[i];
        RECT r = boxes[i];
        r.right = rc.right - 2;
        bool hot = static_cast<int>(i) == sel;
        bool grayed = !enabled(it);
        if (it.type & MFT_SEPARATOR) {
            RECT line{r.left + 1, (r.top + r.bottom) / 2 - 1, r.right - 1, (r.top + r.bottom) / 2 + 1};
            DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
            continue;
        }
        if (it.type & MFT_OWNERDRAW) {
            // The owner paints such a row completely, so neither highlight nor check mark is drawn
            // here. The window field carries the menu handle, as Windows does for menus.
            DRAWITEMSTRUCT dis{ODT_MENU, 0, it.id, ODA_DRAWENTIRE, 0, reinterpret_cast<HWND>(h), dc, r, it.data};
            if (hot)
                dis.itemState |= ODS_SELECTED;
            if (grayed)
                dis.itemState |= ODS_GRAYED | ODS_DISABLED;
            if (it.state & MF_CHECKED)
                dis.itemState |= ODS_CHECKED;
            if (owner)
                SendMessage(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&dis));
            continue;
        }
        if (hot) {
            FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(grayed ? COLOR_GRAYTEXT : COLOR_HIGHLIGHTTEXT));
        } else {
            SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
        }
        if (it.state & MF_CHECKED) {
            RECT c{r.left + 2, r.top + 3, r.left + kCheckWidth - 2, r.bottom - 3};
            DrawFrameControl(dc, &c, DFC_MENU, (it.type & MFT_RADIOCHECK) ? DFCS_MENUBULLET : DFCS_MENUCHECK);
        }
        HGDIOBJ bold = nullptr;
        // Created once and kept, since the default item is repainted with each change of
        // selection.
        static HFONT boldFont = CreateFont(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
        if (it.state & MF_DEFAULT)
            bold = SelectObject(dc, boldFont);
        // Leaves out the check column on the left and 16 pixels on the right, where the sub-menu
        // arrow goes.
        RECT t{r.left + kCheckWidth, r.top, r.right - 16, r.bottom};
        // Engraving is left out on the highlighted row, where the light shadow would blur the
        // text.
        drawItemText(dc, labelOf(it), t, DT_SINGLELINE | DT_VCENTER | DT_LEFT, grayed && !hot);
        std::string acc = acceleratorOf(it);
        // DT_NOPREFIX keeps an & in the shortcut visible instead of underlining the next letter.
        if (!acc.empty())
            drawItemText(dc, acc, t, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX, grayed && !hot);
        if (bold)
            SelectObject(dc, bold);
        if (it.sub) {
            RECT a{r.right - 14, r.top + 3, r.right - 2, r.bottom - 3};
            DrawFrameControl(dc, &a, DFC_MENU, DFCS_MENUARROW);
        }
    }
    SelectObject(dc, oldFont);
}

// ---------------------------------------------------------------------------------------------
// Tracking

struct Level {
    // One open menu. Level 0 is the bar or the first pop-up, and each further level was opened
    // from the selected item of the one before.
    HMENU menu = nullptr;
    HWND wnd = nullptr;  // the pop-up window; for the bar level, the frame window
    // Position of the highlighted item, or -1 for none.
    int sel = -1;
    bool bar = false;
    std::vector<RECT> boxes;  // screen coordinates
};

// State of one modal menu session. It lives on the stack of the function that starts it, and
// levels works as a stack whose last entry takes the keys.
struct Tracker {
    HWND owner = nullptr;
    std::vector<Level> levels;
    bool done = false;
    // The command picked, or 0 when the menu was left without a choice.
    UINT chosen = 0;
    bool sysMenu = false;
    // False for TPM_NONOTIFY, in which case the owner gets no menu loop or selection messages.
    bool notify = true;
    bool barFocusOnly = false;  // Alt pressed: bar item highlighted, no pop-up open yet
    bool pressed = false;       // a mouse press on the bar began the tracking: its release chooses
};

// The running session, returned by reference so it can be replaced. A nested session saves the
// outer one and puts it back.
Tracker*& current()
{
    static Tracker* t = nullptr;
    return t;
}

LRESULT CALLBACK popupProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp)
{
    Tracker* t = current();
    switch (msg) {
    case WM_PAINT:
        // The window keeps no data of its own: its menu and selection are found by looking for its
        // handle in the session's levels.
        if (t)
            for (auto& lv : t->levels)
                if (lv.wnd == wnd)
                    return paintClient(wnd, [&](HDC dc, RECT rc) { paintPopup(wnd, dc, rc, lv.menu, lv.sel, t->owner); });
        return DefWindowProc(wnd, msg, wp, lp);
    case WM_MOUSEACTIVATE:
        // A click must not activate the pop-up, or the owner would lose its active state while its
        // menu is open.
        return MA_NOACTIVATE;
    case WM_ERASEBKGND:
        // Reported as erased, because paintPopup fills the whole background itself.
        return 1;
    default:
        return DefWindowProc(wnd, msg, wp, lp);
    }
}

void registerPopupClass()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    WNDCLASS wc{};
    wc.style = CS_SAVEBITS | CS_DBLCLKS;
    wc.lpfnWndProc = popupProc;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "#32768";
    RegisterClass(&wc);
}

void redrawLevel(Tracker* t, Level& lv)
{
    // A bar is part of the frame's non-client area, so it is marked for repainting there; a pop-up
    // is an ordinary client area.
    if (lv.bar) {
        if (Window* w = find(lv.wnd))
            w->needNcPaint = true;
        DrawMenuBar(lv.wnd);
    } else {
        InvalidateRect(lv.wnd, nullptr, TRUE);
    }
    (void)t;
}

// Moves the highlight and tells the owner. Selecting the same item again does nothing, which saves
// repainting and messages while the mouse moves within one row.
void selectItem(Tracker* t, size_t level, int sel)
{
    Level& lv = t->levels[level];
    if (lv.sel == sel)
        return;
    lv.sel = sel;
    redrawLevel(t, lv);
    Menu* m = M(lv.menu);
    if (t->notify && t->owner && m && sel >= 0) {
        const MenuItem& it = m->items[static_cast<size_t>(sel)];
        UINT flags = it.state | it.type | (it.sub ? MF_POPUP : 0) | (t->sysMenu ? MF_SYSMENU : 0);
        // In WM_MENUSELECT a pop-up is named by its position and a command by its id.
        UINT id = it.sub ? static_cast<UINT>(sel) : it.id;
        SendMessage(t->owner, WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(id), static_cast<WORD>(flags)),
                    reinterpret_cast<LPARAM>(lv.menu));
    }
}

void closeLevelsAbove(Tracker* t, size_t keep)
{
    // Keeps levels 0 to keep: 0 leaves just the root.
    while (t->levels.size() > keep + 1) {
        Level lv = t->levels.back();
        // Taken off the stack before its window goes, so that messages sent during the destruction
        // no longer find it.
        t->levels.pop_back();
        if (!lv.bar && lv.wnd)
            DestroyWindow(lv.wnd);
    }
}

// Opens a pop-up below (or beside) a rectangle, avoiding `exclude` when there is one.
void openPopup(Tracker* t, HMENU h, POINT at, const RECT* exclude, UINT flags, int index, bool fromBar)
{
    // Sent before anything is measured, as owners use it to fill or update the menu.
    if (t->notify && t->owner) {
        SendMessage(t->owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(h), MAKELPARAM(static_cast<WORD>(index), t->sysMenu ? 1 : 0));
    }
    registerPopupClass();
    SIZE size{};
    Level lv;
    lv.menu = h;
    // This first layout is for the size alone; the boxes follow once the position is settled.
    popupLayout(h, t->owner, size);
    RECT desk = user::GetDesktopRect();
    int x = at.x, y = at.y;
    if (flags & TPM_RIGHTALIGN)
        x -= size.cx;
    else if (flags & TPM_CENTERALIGN)
        x -= size.cx / 2;
    if (flags & TPM_BOTTOMALIGN)
        y -= size.cy;
    else if (flags & TPM_VCENTERALIGN)
        y -= size.cy / 2;
    if (x + size.cx > desk.right)
        x = desk.right - size.cx;
    // Too low for the desktop: above the excluded rectangle if there is one, else just moved up.
    if (y + size.cy > desk.bottom)
        y = exclude ? exclude->top - size.cy : desk.bottom - size.cy;
    // The left and top limits come last, so a menu larger than the desktop shows its beginning.
    x = std::max<int>(x, desk.left);
    y = std::max<int>(y, desk.top);
    if (exclude) {
        RECT me{x, y, x + size.cx, y + size.cy}, hit;
        // The shifts above may have covered the parent item. On a desktop 800 wide, a 150-wide
        // sub-menu of an item at 600 to 700 starts at 698, is moved back to 650 and hits the item;
        // 700 + 150 does not fit either, so it goes to the left at 450.
        if (IntersectRect(&hit, &me, exclude)) {
            if ((flags & TPM_VERTICAL) || fromBar)
                y = exclude->bottom + size.cy <= desk.bottom ? exclude->bottom : exclude->top - size.cy;
            else
                x = exclude->right + size.cx <= desk.right ? exclude->right : exclude->left - size.cx;
        }
    }
    lv.wnd = CreateWindowEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "#32768", "", WS_POPUP, x, y, size.cx, size.cy,
                            nullptr, nullptr, nullptr, nullptr);
    SIZE dummy{};
    // A pop-up window has no border of its own, so adding its position turns client boxes into
    // screen boxes.
    lv.boxes = popupLayout(h, t->owner, dummy);
    for (auto& b : lv.boxes)
        OffsetRect(&b, x, y);
    t->levels.push_back(lv);
    // Shown only after the level is on the stack, since popupProc paints just the windows it finds
    // there.
    SetWindowPos(lv.wnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void openSubmenu(Tracker* t, size_t level)
{
    Level& lv = t->levels[level];
    Menu* m = M(lv.menu);
    if (!m || lv.sel < 0)
        return;
    const MenuItem& it = m->items[static_cast<size_t>(lv.sel)];
    // A disabled pop-up stays closed; callers see this by the number of levels not growing.
    if (!it.sub || !enabled(it))
        return;
    closeLevelsAbove(t, level);
    // A copy, so that the pointer handed on does not lead into levels, which openPopup extends.
    RECT r = t->levels[level].boxes[static_cast<size_t>(lv.sel)];
    bool fromBar = t->levels[level].bar;
    // The two pixels upward cancel the pop-up's top margin, so its first row is level with the
    // parent item.
    POINT at = fromBar ? POINT{r.left, r.bottom} : POINT{r.right - 2, r.top - 2};
    openPopup(t, it.sub, at, &r, fromBar ? TPM_VERTICAL : 0, lv.sel, fromBar);
    // From now on, moving along the bar opens the neighbouring pop-ups as well.
    t->barFocusOnly = false;
}

int firstSelectable(HMENU h, int from, int step)
{
    Menu* m = M(h);
    if (!m || m->items.empty())
        return -1;
    int n = static_cast<int>(m->items.size());
    // Tries each position once, wrapping around, with from itself last. For four items, -1 with
    // step 1 begins at 0, while 0 with step -1 begins at 3. Separators are passed over, disabled
    // items are not.
    for (int k = 1; k <= n; ++k) {
        int i = ((from + step * k) % n + n) % n;
        if (selectable(m->items[static_cast<size_t>(i)]))
            return i;
    }
    return -1;
}

// Carries out the selected item: a pop-up opens with its first item selected, a command is noted
// and ends the session. Disabled items and separators are ignored and the menu stays open.
void choose(Tracker* t, size_t level)
{
    Level& lv = t->levels[level];
    Menu* m = M(lv.menu);
    if (!m || lv.sel < 0)
        return;
    const MenuItem& it = m->items[static_cast<size_t>(lv.sel)];
    if (it.sub) {
        openSubmenu(t, level);
        // A disabled pop-up has not been opened, and there would be no next level to select in.
        if (t->levels.size() > level + 1)
            selectItem(t, level + 1, firstSelectable(t->levels[level + 1].menu, -1, 1));
        return;
    }
    if (!enabled(it) || (it.type & MFT_SEPARATOR))
        return;
    // Only noted here; the command goes out after the loop has closed the menus.
    t->chosen = it.id;
    t->done = true;
}

// Where a screen point falls: level and item, or level -1.
std::pair<int, int> hitTest(Tracker* t, POINT p)
{
    // The deepest level is asked first, because a sub-menu can overlap its parents.
    for (int l = static_cast<int>(t->levels.size()) - 1; l >= 0; --l) {
        const Level& lv = t->levels[static_cast<size_t>(l)];
        for (size_t i = 0; i < lv.boxes.size(); ++i)
            if (PtInRect(&lv.boxes[i], p))
                return {l, static_cast<int>(i)};
        // On a pop-up's edge, between its items and its border, the level is reported without an
        // item, so that a click there does not count as outside. A bar is left out, since its
        // window is the whole frame.
        if (!lv.bar && lv.wnd) {
            RECT wr;
            GetWindowRect(lv.wnd, &wr);
            if (PtInRect(&wr, p))
                return {l, -1};
        }
    }
    return {-1, -1};
}

int mnemonicIndex(HMENU h, char c)
{
    Menu* m = M(h);
    if (!m)
        return -1;
    // The first item with the letter wins, even a disabled one. Callers pass the letter in lower
    // case.
    for (size_t i = 0; i < m->items.size(); ++i)
        if (selectable(m->items[i]) && mnemonicOf(m->items[i].text) == c)
            return static_cast<int>(i);
    return -1;
}

void handleKey(Tracker* t, WPARAM vk)
{
    size_t top = t->levels.size() - 1;
    Level& lv = t->levels[top];
    switch (vk) {
    // Escape closes one level at a time and ends the session at the root.
    case VK_ESCAPE:
        if (top == 0 || (top == 1 && t->levels[0].bar && false)) {
            t->done = true;
            return;
        }
        closeLevelsAbove(t, top - 1);
        // Back on the bar, only the highlight remains, and hovering opens nothing until a pop-up
        // is opened again.
        if (t->levels.back().bar)
            t->barFocusOnly = true;
        return;
    case VK_UP:
    case VK_DOWN:
        // On the bar both keys open the pop-up: Down selects its first item, Up its last.
        if (lv.bar) {
            openSubmenu(t, top);
            if (t->levels.size() > top + 1)
                selectItem(t, top + 1, firstSelectable(t->levels[top + 1].menu, vk == VK_UP ? 0 : -1, vk == VK_UP ? -1 : 1));
            return;
        }
        // Without a selection the start values 0 for Up and -1 for Down lead to the last and the
        // first item.
        selectItem(t, top, firstSelectable(lv.menu, lv.sel < 0 ? (vk == VK_UP ? 0 : -1) : lv.sel, vk == VK_UP ? -1 : 1));
        return;
    case VK_LEFT:
    case VK_RIGHT: {
        if (lv.bar) {
            selectItem(t, top, firstSelectable(lv.menu, lv.sel, vk == VK_LEFT ? -1 : 1));
            return;
        }
        Menu* m = M(lv.menu);
        // Right enters a sub-menu if the selected item has one; otherwise it moves on along the
        // bar below.
        if (vk == VK_RIGHT && m && lv.sel >= 0 && m->items[static_cast<size_t>(lv.sel)].sub) {
            choose(t, top);
            return;
        }
        // Left returns from a nested sub-menu to its parent. From a pop-up directly under the bar
        // it moves to the neighbour instead.
        if (vk == VK_LEFT && top > 0 && !t->levels[top - 1].bar) {
            closeLevelsAbove(t, top - 1);
            return;
        }
        if (t->levels[0].bar) {
            // Move along the bar and open the neighbour's pop-up.
            closeLevelsAbove(t, 0);
            selectItem(t, 0, firstSelectable(t->levels[0].menu, t->levels[0].sel, vk == VK_LEFT ? -1 : 1));
            openSubmenu(t, 0);
            if (t->levels.size() > 1)
                selectItem(t, 1, firstSelectable(t->levels[1].menu, -1, 1));
        }
        return;
    }
    case VK_RETURN:
        choose(t, top);
        return;
    default:
        return;
    }
}

void handleChar(Tracker* t, char c)
{
    size_t top = t->levels.size() - 1;
    Level& lv = t->levels[top];
    // The cast keeps characters above 127 from reaching tolower as negative numbers.
    c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    int i = mnemonicIndex(lv.menu, c);
    // No item has this mnemonic, so the owner is asked. The low word of its answer is an item
    // position, the high word the action.
    if (i < 0 && t->owner) {
        LRESULT r = SendMessage(t->owner, WM_MENUCHAR, MAKEWPARAM(static_cast<WORD>(c), static_cast<WORD>(lv.bar ? 0 : MF_POPUP)),
                                reinterpret_cast<LPARAM>(lv.menu));
        // The owner's answer may name an item the menu does not have.
        Menu* m = M(lv.menu);
        bool known = m && LOWORD(r) < m->items.size();
        // A position out of range counts as ignore, whatever action came with it, and ends in a
        // beep.
        switch (known ? HIWORD(r) : MNC_IGNORE) {
        case MNC_EXECUTE: i = LOWORD(r); break;
        case MNC_SELECT: selectItem(t, top, LOWORD(r)); return;
        case MNC_CLOSE: t->done = true; return;
        default: MessageBeep(0); return;
        }
    }
    if (i < 0)
        return;
    selectItem(t, top, i);
    choose(t, top);
}

// The modal loop for bars and pop-ups. It expects the first level to be open, returns the chosen
// id or 0, and leaves no pop-up windows behind.
UINT runTracking(Tracker* t)
{
    Tracker* outer = current();
    current() = t;
    HWND captureWnd = t->levels.empty() ? nullptr : (t->levels.back().bar ? t->levels.back().wnd : t->levels.back().wnd);
    // With the capture, clicks outside the menu arrive here too and can close it.
    if (captureWnd)
        SetCapture(captureWnd);
    // When a press on the bar started the session, that press came before this loop, yet its
    // release has to count.
    bool sawDown = t->pressed;
    // A pop-up appearing under a pointer that stands still sends it a move: only a real move of the
    // pointer selects items, or keys typed into an open submenu go to the item under the pointer.
    POINT lastPointer{};
    GetCursorPos(&lastPointer);
    MSG m;
    while (!t->done && !t->levels.empty()) {
        if (!GetMessage(&m, nullptr, 0, 0)) {
            // The quit message was taken out of the queue here, so it is posted again for the
            // application's own loop.
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        // A message filter hook may claim the message, in which case the menu ignores it.
        if (CallMsgFilter(&m, MSGF_MENU))
            continue;
        // A handler may have destroyed the owner meanwhile; there is then nobody left to serve.
        if (t->owner && !IsWindow(t->owner))
            break;
        switch (m.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (m.wParam == VK_MENU || m.wParam == VK_F10) {
                if (m.message == WM_SYSKEYDOWN || m.wParam == VK_F10)
                    t->done = true;
                break;
            }
            // Produces the WM_CHAR from which handleChar takes mnemonics; arrows, Enter and Escape
            // are handled directly as keys.
            TranslateMessage(&m);
            handleKey(t, m.wParam);
            break;
        case WM_CHAR:
        case WM_SYSCHAR:
            // Leaves out the space and control characters. Enter and Escape arrive as characters
            // as well and have already been handled as keys.
            if (m.wParam > 32)
                handleChar(t, static_cast<char>(m.wParam));
            break;
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_NCLBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_NCLBUTTONUP:
        case WM_NCRBUTTONUP: {
            POINT p;
            // Asked in screen coordinates, because client and non-client messages carry different
            // ones and the boxes are in screen coordinates.
            GetCursorPos(&p);
            const bool move = m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE;
            if (move && p.x == lastPointer.x && p.y == lastPointer.y)
                break;
            lastPointer = p;
            auto [level, item] = hitTest(t, p);
            bool down = m.message == WM_LBUTTONDOWN || m.message == WM_RBUTTONDOWN || m.message == WM_NCLBUTTONDOWN ||
                        m.message == WM_NCRBUTTONDOWN;
            bool up = m.message == WM_LBUTTONUP || m.message == WM_RBUTTONUP || m.message == WM_NCLBUTTONUP ||
                      m.message == WM_NCRBUTTONUP;
            // A press outside all levels cancels the menu; moves and releases there are ignored,
            // so the pointer may stray.
            if (level < 0) {
                if (down)
                    t->done = true;
                break;
            }
            if (item < 0)
                break;
            Level& lv = t->levels[static_cast<size_t>(level)];
            bool moved = lv.sel != item;
            if (moved || down) {
                closeLevelsAbove(t, static_cast<size_t>(level));
                selectItem(t, static_cast<size_t>(level), item);
                Menu* mm = M(lv.menu);
                // While the bar merely has the focus, hovering moves the highlight and only a
                // press opens a pop-up.
                if (mm && mm->items[static_cast<size_t>(item)].sub && (!lv.bar || !t->barFocusOnly || down))
                    openSubmenu(t, static_cast<size_t>(level));
            }
            if (down)
                sawDown = true;
            // A pop-up accepts a release without an earlier press, so dragging from the opening
            // click works; the bar needs a press first. The level is looked up again, because
            // openSubmenu may have moved the vector's elements.
            if (up && (sawDown || !t->levels[static_cast<size_t>(level)].bar)) {
                Menu* mm = M(t->levels[static_cast<size_t>(level)].menu);
                if (mm && !mm->items[static_cast<size_t>(item)].sub)
                    choose(t, static_cast<size_t>(level));
            }
            break;
        }
        case WM_KEYUP:
        case WM_SYSKEYUP:
            break;
        default:
            // Painting, timers and the rest go on while the menu is open.
            DispatchMessage(&m);
            break;
        }
        // Opening or closing a level changes the deepest window, and the capture has to follow it.
        if (!t->levels.empty()) {
            HWND want = t->levels.back().wnd;
            if (want && GetCapture() != want && IsWindow(want))
                SetCapture(want);
        }
    }
    closeLevelsAbove(t, 0);
    if (!t->levels.empty()) {
        // What remains is the root: a bar loses its highlight and stays, a pop-up's window is
        // destroyed.
        Level first = t->levels[0];
        if (first.bar) {
            t->levels[0].sel = -1;
            redrawLevel(t, t->levels[0]);
        } else if (first.wnd) {
            DestroyWindow(first.wnd);
        }
    }
    if (GetCapture())
        ReleaseCapture();
    current() = outer;
    // Flags of 0xFFFF with a null menu tell the owner that the menu has closed.
    if (t->owner && IsWindow(t->owner) && t->notify)
        SendMessage(t->owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    return t->chosen;
}

// Posted rather than sent, so the command runs after the menu session has been wound up. Id 0
// means that nothing was chosen.
void sendCommand(HWND owner, UINT id, bool sys)
{
    if (!owner || !id)
        return;
    // Ids from 0xF000 to 0xF1FF are system commands even when they come from an ordinary menu.
    if (sys || (id >= 0xF000 && id < 0xF200))
        PostMessage(owner, WM_SYSCOMMAND, id, 0);
    else
        PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
}

// The menu bar of a frame in screen coordinates.
std::vector<RECT> screenBarBoxes(HWND hwnd)
{
    Window* w = find(hwnd);
    if (!w || !w->menu)
        return {};
    // The frame's parts are relative to the window's corner and have to be shifted to the screen.
    FrameParts f = frameParts(w);
    RECT wr = screenRect(w);
    RECT bar = f.menuBar;
    OffsetRect(&bar, wr.left, wr.top);
    return barLayout(hwnd, w->menu, bar);
}

// A command of the bar's caption buttons or of the system menu shown in the bar.
bool isDocumentWindowCommand(HMENU bar, UINT id)
{
    Menu* m = M(bar);
    if (!m)
        return false;
    for (const MenuItem& it : m->items) {
        if (isBarButton(it) && it.id == id)
            return true;
        if (Menu* sub = isBarSystemMenu(it) ? M(it.sub) : nullptr)
            for (const MenuItem& inner : sub->items)
                if (!inner.sub && inner.id == id)
                    return true;
    }
    return false;
}

// Runs a session that starts on the bar. A negative openIndex selects the first item, focusOnly
// opens no pop-up, and mouse says that a button is already down.
void trackBar(HWND hwnd, int openIndex, bool focusOnly, bool mouse)
{
    Window* w = find(hwnd);
    // With a session already running, a second one on the bar is refused.
    if (!w || !w->menu || current())
        return;
    Tracker t;
    t.owner = hwnd;
    SendMessage(hwnd, WM_ENTERMENULOOP, FALSE, 0);
    SendMessage(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(w->menu), 0);
    // The handlers of these messages may destroy the window or change the menu, so the window is
    // looked up again and the boxes are taken only now.
    if (!(w = find(hwnd)))
        return;
    Level bar;
    bar.menu = w->menu;
    bar.wnd = hwnd;
    bar.bar = true;
    bar.boxes = screenBarBoxes(hwnd);
    t.levels.push_back(bar);
    t.barFocusOnly = focusOnly;
    t.pressed = mouse;
    // Set for the duration of the call, so that code painting the bar sees the new selection.
    current() = &t;
    selectItem(&t, 0, openIndex < 0 ? firstSelectable(bar.menu, -1, 1) : openIndex);
    // Cleared again, because runTracking saves the value it finds and restores it at the end; a
    // remaining &t would point into a stack frame that is gone.
    current() = nullptr;
    if (!focusOnly) {
        current() = &t;
        openSubmenu(&t, 0);
        // Opened by key, the first item is selected for the arrows to start from; opened by mouse,
        // nothing is selected until the pointer moves.
        if (!mouse && t.levels.size() > 1)
            selectItem(&t, 1, firstSelectable(t.levels[1].menu, -1, 1));
        current() = nullptr;
    }
    UINT id = runTracking(&t);
    if (IsWindow(hwnd))
        SendMessage(hwnd, WM_EXITMENULOOP, FALSE, 0);
    // The document window's items reach the frame as commands; the frame hands them to that window.
    if (id && IsWindow(hwnd) && isDocumentWindowCommand(GetMenu(hwnd), id)) {
        // Sent as WM_COMMAND although the id is a system command: as WM_SYSCOMMAND, the document's
        // close button would close the frame. DefFrameProc passes it on to the maximised document.
        PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
        return;
    }
    sendCommand(hwnd, id, false);
}

}  // namespace

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params)
{
    // A menu inside a running session needs TPM_RECURSE. FALSE is also what a cancelled menu
    // returns.
    if (!M(menu) || (current() && !(flags & TPM_RECURSE)))
        return FALSE;
    Tracker t;
    t.owner = owner;
    t.notify = !(flags & TPM_NONOTIFY);
    // For a system menu the choice goes out as WM_SYSCOMMAND and the notifications carry the
    // system menu flag.
    t.sysMenu = owner && menu == reinterpret_cast<HMENU>(GetProp(owner, "qvx.sysmenu"));
    if (owner && t.notify) {
        SendMessage(owner, WM_ENTERMENULOOP, TRUE, 0);
        SendMessage(owner, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    }
    Tracker* outer = current();
    current() = &t;
    openPopup(&t, menu, {x, y}, params ? &params->rcExclude : nullptr, flags, 0, false);
    current() = outer;
    UINT id = runTracking(&t);
    if (owner && IsWindow(owner) && t.notify)
        SendMessage(owner, WM_EXITMENULOOP, TRUE, 0);
    // The caller wants the id itself, so no command is posted.
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(id);
    sendCommand(owner, id, t.sysMenu);
    return id ? TRUE : FALSE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

BOOL EndMenu()
{
    if (Tracker* t = current())
        t->done = true;
    return TRUE;
}

BOOL HiliteMenuItem(HWND hwnd, HMENU menu, UINT item, UINT flags)
{
    MenuItem* it = findItem(menu, item, flags);
    if (!it)
        return FALSE;
    it->state = (flags & MF_HILITE) ? (it->state | MF_HILITE) : (it->state & ~MF_HILITE);
    DrawMenuBar(hwnd);
    return TRUE;
}

BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, LPRECT r)
{
    if (!r)
        return FALSE;
    // A bar is laid out at once from the window's present size. A pop-up has rectangles only while
    // it is open in the running session.
    if (hwnd && GetMenu(hwnd) == menu) {
        auto boxes = screenBarBoxes(hwnd);
        if (item >= boxes.size())
            return FALSE;
        *r = boxes[item];
        return TRUE;
    }
    if (Tracker* t = current())
        for (auto& lv : t->levels)
            if (lv.menu == menu && item < lv.boxes.size()) {
                *r = lv.boxes[item];
                return TRUE;
            }
    return FALSE;
}

int MenuItemFromPoint(HWND hwnd, HMENU menu, POINT p)
{
    RECT r;
    // Relies on GetMenuItemRect failing for the first position past the end, which stops the loop;
    // the result is a position, not an id.
    for (UINT i = 0; GetMenuItemRect(hwnd, menu, i, &r); ++i)
        if (PtInRect(&r, p))
            return static_cast<int>(i);
    return -1;
}

namespace user {

void DrawMenuBarInto(HWND hwnd, HDC dc, const RECT& bar)
{
    Window* w = find(hwnd);
    if (!w || !w->menu)
        return;
    FillRect(dc, &bar, GetSysColorBrush(COLOR_MENU));
    auto boxes = barLayout(hwnd, w->menu, bar);
    Menu* m = M(w->menu);
    int sel = -1;
    // The highlight comes from the running session, provided it tracks this very window's bar.
    if (Tracker* t = current())
        if (!t->levels.empty() && t->levels[0].bar && t->levels[0].wnd == hwnd)
            sel = t->levels[0].sel;
    HGDIOBJ old = SelectObject(dc, user::GuiFont());
    SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; m && i < m->items.size(); ++i) {
        const MenuItem& it = m->items[i];
        if (it.type & MFT_SEPARATOR)
            continue;
        RECT r = boxes[i];
        // The document's icon and buttons are drawn by themselves, without the sunken frame of a
        // selected item.
        if (isBarButton(it) || isBarSystemMenu(it)) {
            drawBarBitmapItem(dc, it, r);
            continue;
        }
        if (static_cast<int>(i) == sel || (it.state & MF_HILITE)) {
            DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
        }
        SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
        drawItemText(dc, labelOf(it), r, DT_SINGLELINE | DT_VCENTER | DT_CENTER, !enabled(it));
    }
    SelectObject(dc, old);
}

// A space opens the system menu, 0 only highlights the bar, and any other character is looked up
// as a mnemonic.
void TrackMenuBarByKey(HWND hwnd, int character)
{
    Window* w = find(hwnd);
    if (!w)
        return;
    if (character == ' ') {
        HMENU sys = GetSystemMenu(hwnd, FALSE);
        RECT wr = screenRect(w);
        TrackPopupMenuEx(sys, 0, wr.left, wr.top + metricCaption, hwnd, nullptr);
        return;
    }
    if (!w->menu)
        return;
    if (character == 0) {
        trackBar(hwnd, -1, true, false);
        return;
    }
    int i = mnemonicIndex(w->menu, static_cast<char>(tolower(character)));
    if (i < 0) {
        MessageBeep(0);
        return;
    }
    Menu* m = M(w->menu);
    // An item without a pop-up carries out its command at once, without a menu session.
    if (!m->items[static_cast<size_t>(i)].sub) {
        sendCommand(hwnd, m->items[static_cast<size_t>(i)].id, false);
        return;
    }
    trackBar(hwnd, i, false, false);
}

void TrackMenuBarByMouse(HWND hwnd, LPARAM screenPoint)
{
    Window* w = find(hwnd);
    if (!w)
        return;
    POINT p = pointOf(screenPoint);
    auto boxes = screenBarBoxes(hwnd);
    for (size_t i = 0; i < boxes.size(); ++i)
        if (PtInRect(&boxes[i], p)) {
            trackBar(hwnd, static_cast<int>(i), false, true);
            return;
        }
    // No item was hit, so the click is tried on the system icon, whose rectangle is likewise moved
    // from window to screen coordinates.
    RECT wr = screenRect(w);
    FrameParts f = frameParts(w);
    RECT icon = f.sysIcon;
    OffsetRect(&icon, wr.left, wr.top);
    if (PtInRect(&icon, p))
        TrackPopupMenuEx(GetSystemMenu(hwnd, FALSE), 0, icon.left, icon.bottom, hwnd, nullptr);
}

int OpenMenuDepth()
{
    Tracker* t = current();
    if (!t)
        return 0;
    int n = 0;
    // The bar itself does not count, so a bar that is merely highlighted gives 0.
    for (auto& lv : t->levels)
        if (!lv.bar)
            ++n;
    return n;
}

}  // namespace user

// ---------------------------------------------------------------------------------------------
// Accelerators

namespace {

struct AccelTable {
    std::vector<ACCEL> entries;
};

// Table handles are addresses as well, and are looked up here before the table is read.
HandleSet<AccelTable>& accels()
{
    static HandleSet<AccelTable> a;
    return a;
}

}  // namespace

HACCEL CreateAcceleratorTable(LPACCEL list, int count)
{
    if (!list || count <= 0)
        return nullptr;
    auto* t = new AccelTable;
    // The entries are copied; the caller may free its list.
    t->entries.assign(list, list + count);
    accels().insert(t);
    return reinterpret_cast<HACCEL>(t);
}

BOOL DestroyAcceleratorTable(HACCEL h)
{
    return accels().destroy(reinterpret_cast<AccelTable*>(h)) ? TRUE : FALSE;
}

int CopyAcceleratorTable(HACCEL h, LPACCEL out, int count)
{
    auto* t = reinterpret_cast<AccelTable*>(h);
    if (!accels().count(t))
        return 0;
    int n = static_cast<int>(t->entries.size());
    // A null buffer asks for the number of entries; otherwise at most count of them are copied.
    if (!out)
        return n;
    n = std::min(n, count);
    std::copy(t->entries.begin(), t->entries.begin() + n, out);
    return n;
}

// Returns 1 when an entry matched, after which the caller must not process the message further.
int TranslateAccelerator(HWND hwnd, HACCEL h, LPMSG msg)
{
    auto* t = reinterpret_cast<AccelTable*>(h);
    if (!msg || !accels().count(t) || !IsWindow(hwnd))
        return 0;
    bool key = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    bool chr = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (!key && !chr)
        return 0;
    BYTE mods = 0;
    if (GetKeyState(VK_SHIFT) & 0x8000)
        mods |= FSHIFT;
    if (GetKeyState(VK_CONTROL) & 0x8000)
        mods |= FCONTROL;
    if (GetKeyState(VK_MENU) & 0x8000)
        mods |= FALT;
    for (const ACCEL& a : t->entries) {
        bool virt = a.fVirt & FVIRTKEY;
        // Virtual-key entries match key-down messages, character entries match the character
        // messages that follow.
        if (virt != key)
            continue;
        if (a.key != static_cast<WORD>(msg->wParam))
            continue;
        // Modifiers must agree exactly, so Ctrl+Shift+S does not trigger an entry for Ctrl+S.
        if (virt && (a.fVirt & (FSHIFT | FCONTROL | FALT)) != mods)
            continue;
        // For characters just Alt is compared, since Shift already shows in the character itself.
        if (!virt && ((a.fVirt & FALT) != 0) != ((mods & FALT) != 0))
            continue;
        // A command the menu shows as disabled is not carried out.
        HMENU menu = GetMenu(hwnd);
        if (menu) {
            // Gives the owner the chance to update which items are greyed before the state is
            // read.
            SendMessage(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
            UINT state = GetMenuState(menu, a.cmd, MF_BYCOMMAND);
            // The key still counts as used, so the shortcut of a disabled command is not typed as
            // text. A command that is not in the menu gives -1 and goes ahead.
            if (state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED)))
                return 1;
        }
        // The 1 in the high word marks an accelerator and tells it apart from a menu choice, which
        // has 0 there.
        SendMessage(hwnd, a.cmd >= 0xF000 ? WM_SYSCOMMAND : WM_COMMAND, a.cmd >= 0xF000 ? a.cmd : MAKEWPARAM(a.cmd, 1), 0);
        return 1;
    }
    return 0;
}
