/*
 * Declares a Win32-style menu interface: flag bits, the structures passed with them, and functions
 * working on opaque handles. A menu is created empty, filled with items or submenus, then attached
 * to a window with SetMenu or shown at a point with TrackPopupMenu. Later calls address an item by
 * command id or by position, depending on a flag or a byPos argument. Owner-drawn items exchange
 * their size and drawing state through the item structures, and accelerator tables turn key
 * presses into commands without opening a menu.
 */
#pragma once
// Menus: menu bars and popup menus, their items, tracking by mouse and keyboard, accelerators.

#include "platform/gdi/GdiTypes.h"
#include "platform/user/Cursor.h"
#include "platform/user/WinUser.h"

// These bits are reused, so their meaning depends on the call: 0x0080 is both MF_CHANGE and
// MF_HILITE, 0x0100 both MF_APPEND and MF_OWNERDRAW, 0x1000 both MF_REMOVE and MF_DEFAULT.
constexpr UINT MF_INSERT = 0x0000;
constexpr UINT MF_CHANGE = 0x0080;
constexpr UINT MF_APPEND = 0x0100;
constexpr UINT MF_DELETE = 0x0200;
constexpr UINT MF_REMOVE = 0x1000;
// Being zero, this cannot be tested with a mask; an item is addressed by command whenever
// MF_BYPOSITION is absent. The same goes for the other zero flags, such as MF_ENABLED and
// MF_STRING.
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_UNHILITE = 0x0000;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_DEFAULT = 0x1000;
constexpr UINT MF_SYSMENU = 0x2000;
constexpr UINT MF_HELP = 0x4000;
constexpr UINT MF_RIGHTJUSTIFY = 0x4000;

constexpr UINT MFT_STRING = MF_STRING;
constexpr UINT MFT_BITMAP = MF_BITMAP;
constexpr UINT MFT_MENUBARBREAK = MF_MENUBARBREAK;
constexpr UINT MFT_MENUBREAK = MF_MENUBREAK;
constexpr UINT MFT_OWNERDRAW = MF_OWNERDRAW;
constexpr UINT MFT_RADIOCHECK = 0x0200;
constexpr UINT MFT_SEPARATOR = MF_SEPARATOR;
constexpr UINT MFT_RIGHTJUSTIFY = MF_RIGHTJUSTIFY;
// Covers two bits, MF_GRAYED | MF_DISABLED = 0x0003. A plain nonzero test against it also succeeds
// for an item with MF_DISABLED alone, and MFS_DISABLED cannot be told apart from it.
constexpr UINT MFS_GRAYED = 0x0003;
constexpr UINT MFS_DISABLED = MFS_GRAYED;
constexpr UINT MFS_CHECKED = MF_CHECKED;
constexpr UINT MFS_HILITE = MF_HILITE;
constexpr UINT MFS_ENABLED = MF_ENABLED;
constexpr UINT MFS_DEFAULT = MF_DEFAULT;

// Each bit selects which MENUITEMINFO fields a call uses, so MIIM_STATE | MIIM_ID = 0x0003
// concerns fState and wID and leaves the rest out.
constexpr UINT MIIM_STATE = 0x0001;
constexpr UINT MIIM_ID = 0x0002;
constexpr UINT MIIM_SUBMENU = 0x0004;
constexpr UINT MIIM_CHECKMARKS = 0x0008;
constexpr UINT MIIM_TYPE = 0x0010;
constexpr UINT MIIM_DATA = 0x0020;
constexpr UINT MIIM_STRING = 0x0040;
constexpr UINT MIIM_BITMAP = 0x0080;
constexpr UINT MIIM_FTYPE = 0x0100;

// Alignment says which part of the menu lands on the given point: TPM_RIGHTALIGN | TPM_BOTTOMALIGN
// = 0x0028 puts its bottom right corner there. Left and top are zero and so the defaults.
constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_HORIZONTAL = 0x0000;
constexpr UINT TPM_VERTICAL = 0x0040;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;
constexpr UINT TPM_RECURSE = 0x0001;

// Control types are plain numbers to compare for equality: 3 is a combo box, not a menu combined
// with a list box. The ODA_ and ODS_ values below are bits that combine.
constexpr UINT ODT_MENU = 1;
constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODT_COMBOBOX = 3;
constexpr UINT ODT_BUTTON = 4;
constexpr UINT ODT_STATIC = 5;
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODA_SELECT = 0x0002;
constexpr UINT ODA_FOCUS = 0x0004;
constexpr UINT ODS_SELECTED = 0x0001;
// Item states need translating from menu states, not copying: grayed is 0x0002 here but MF_GRAYED
// is 0x0001, although checked is 0x0008 in both.
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_CHECKED = 0x0008;
constexpr UINT ODS_FOCUS = 0x0010;
constexpr UINT ODS_DEFAULT = 0x0020;
constexpr UINT ODS_COMBOBOXEDIT = 0x1000;
constexpr UINT ODS_NOACCEL = 0x0100;
constexpr UINT ODS_NOFOCUSRECT = 0x0200;

struct TPMPARAMS {
    UINT cbSize;
    RECT rcExclude;
};
using LPTPMPARAMS = TPMPARAMS*;

struct MENUITEMINFO {
    UINT cbSize;
    UINT fMask;
    UINT fType;
    UINT fState;
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
    ULONG_PTR dwItemData;
    LPSTR dwTypeData;
    UINT cch;
    // May hold one of the HBMMENU_ markers instead of a real bitmap, so compare against those
    // before handing it to a drawing call.
    HBITMAP hbmpItem;
};
using LPMENUITEMINFO = MENUITEMINFO*;
using LPCMENUITEMINFO = const MENUITEMINFO*;
using MENUITEMINFOA = MENUITEMINFO;

struct DRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
};
using LPDRAWITEMSTRUCT = DRAWITEMSTRUCT*;

// Carries no device context or window, unlike DRAWITEMSTRUCT, so a handler that measures text must
// obtain its own before filling in itemWidth and itemHeight.
struct MEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
};
using LPMEASUREITEMSTRUCT = MEASUREITEMSTRUCT*;

struct DELETEITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    HWND hwndItem;
    ULONG_PTR itemData;
};
using LPDELETEITEMSTRUCT = DELETEITEMSTRUCT*;

struct COMPAREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    HWND hwndItem;
    UINT itemID1;
    ULONG_PTR itemData1;
    UINT itemID2;
    ULONG_PTR itemData2;
    DWORD dwLocaleId;
};
using LPCOMPAREITEMSTRUCT = COMPAREITEMSTRUCT*;

// Accelerators
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;
// With FVIRTKEY the key is a virtual key code, otherwise a character code. Ctrl+S is fVirt =
// FVIRTKEY | FCONTROL = 0x09 with key 'S'.
struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};
using LPACCEL = ACCEL*;

HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// With MF_POPUP, idOrPopup carries a submenu handle cast to an integer; without it, the command
// id.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCSTR text);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
// Unlike DeleteMenu, this detaches a submenu without destroying it, so the caller must keep its
// handle and destroy or reattach it.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int pos);
HMENU GetSubMenu(HMENU menu, int pos);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuString(HMENU menu, UINT item, LPSTR buf, int max, UINT flags);
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPos);
UINT GetMenuDefaultItem(HMENU menu, UINT byPos, UINT flags);
BOOL GetMenuItemInfo(HMENU menu, UINT item, BOOL byPos, LPMENUITEMINFO info);
BOOL SetMenuItemInfo(HMENU menu, UINT item, BOOL byPos, LPCMENUITEMINFO info);
BOOL InsertMenuItem(HMENU menu, UINT item, BOOL byPos, LPCMENUITEMINFO info);
// The unchecked bitmap comes first here, while MENUITEMINFO lists hbmpChecked first. Both have the
// same type, so the compiler will not catch a swap.
BOOL SetMenuItemBitmaps(HMENU menu, UINT item, UINT flags, HBITMAP unchecked, HBITMAP checked);
BOOL HiliteMenuItem(HWND hwnd, HMENU menu, UINT item, UINT flags);
BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, LPRECT r);
int MenuItemFromPoint(HWND hwnd, HMENU menu, POINT screenPt);
DWORD GetMenuCheckMarkDimensions();

HMENU GetMenu(HWND hwnd);
BOOL SetMenu(HWND hwnd, HMENU menu);
BOOL DrawMenuBar(HWND hwnd);

// Bitmap items that a multiple-document frame's menu bar shows for a maximised document window:
// its system menu (item data: the document window) and its minimise, restore and close buttons.
#define HBMMENU_SYSTEM (reinterpret_cast<HBITMAP>(static_cast<ULONG_PTR>(1)))
// Small integers cast to handles, as macros because a reinterpret_cast is not allowed in a
// constant expression.
#define HBMMENU_MBAR_RESTORE (reinterpret_cast<HBITMAP>(static_cast<ULONG_PTR>(2)))
#define HBMMENU_MBAR_MINIMIZE (reinterpret_cast<HBITMAP>(static_cast<ULONG_PTR>(3)))
#define HBMMENU_MBAR_CLOSE (reinterpret_cast<HBITMAP>(static_cast<ULONG_PTR>(5)))
HMENU GetSystemMenu(HWND hwnd, BOOL revert);

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params);
BOOL EndMenu();

// Menus and accelerator tables of our resources, by id (MAKEINTRESOURCE) or name.
HMENU LoadMenu(HINSTANCE inst, LPCSTR name);
HACCEL LoadAccelerators(HINSTANCE inst, LPCSTR name);
HACCEL CreateAcceleratorTable(LPACCEL accels, int count);
BOOL DestroyAcceleratorTable(HACCEL accel);
int CopyAcceleratorTable(HACCEL accel, LPACCEL out, int count);
// Call this before TranslateMessage and skip both translation and dispatch when it returns
// nonzero. TranslateMessage queues a character for the key press, so translating Ctrl+S first
// would also leave a WM_CHAR of 0x13 ('S' - 'A' + 1) in the queue.
int TranslateAccelerator(HWND hwnd, HACCEL accel, LPMSG msg);

namespace user {

// The menu bar of a top-level window: drawing, and tracking when entered by key or by mouse.
void DrawMenuBarInto(HWND hwnd, HDC dc, const RECT& bar);
void TrackMenuBarByKey(HWND hwnd, int character);
void TrackMenuBarByMouse(HWND hwnd, LPARAM screenPoint);
// The popup menu windows open at the moment (outermost first), for tests.
int OpenMenuDepth();

}  // namespace user
