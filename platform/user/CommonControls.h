/*
 * Gives the program the class names, style bits, message numbers, notification codes and records
 * it needs to create common controls and talk to them. A control is created by its class name,
 * then driven with SendMessage using the numbers listed for that class, and it answers its parent
 * with notification codes, some carried in records that begin with an NMHDR. Most message numbers
 * are offsets from WM_USER, so the same number means different things to different classes and is
 * only meaningful together with the window it is sent to. The values and record layouts form a
 * contract between sender and control, so both sides must agree on them.
 */
#pragma once
// The common controls the program uses: the track bar (slider), the progress bar and tool tips.

#include "platform/user/WinUser.h"

#define TRACKBAR_CLASS "msctls_trackbar32"

constexpr DWORD TBS_AUTOTICKS = 0x0001;
constexpr DWORD TBS_VERT = 0x0002;
// Zero, so it cannot be tested with &; a track bar is horizontal when TBS_VERT is absent.
constexpr DWORD TBS_HORZ = 0x0000;
constexpr DWORD TBS_NOTICKS = 0x0010;
constexpr DWORD TBS_BOTH = 0x0008;

// Numbers overlap between classes: WM_USER + 1 is TBM_GETRANGEMIN here, PBM_SETRANGE for a
// progress bar and TTM_ACTIVATE for a tool tip.
constexpr UINT TBM_GETPOS = WM_USER;
constexpr UINT TBM_GETRANGEMIN = WM_USER + 1;
constexpr UINT TBM_GETRANGEMAX = WM_USER + 2;
constexpr UINT TBM_SETTIC = WM_USER + 4;
constexpr UINT TBM_SETPOS = WM_USER + 5;
constexpr UINT TBM_SETRANGE = WM_USER + 6;
constexpr UINT TBM_SETRANGEMIN = WM_USER + 7;
constexpr UINT TBM_SETRANGEMAX = WM_USER + 8;
constexpr UINT TBM_CLEARTICS = WM_USER + 9;
constexpr UINT TBM_SETTICFREQ = WM_USER + 20;
constexpr UINT TBM_SETPAGESIZE = WM_USER + 21;
constexpr UINT TBM_GETPAGESIZE = WM_USER + 22;
constexpr UINT TBM_SETLINESIZE = WM_USER + 23;
constexpr UINT TBM_GETLINESIZE = WM_USER + 24;

// These are scroll codes that a track bar passes to its parent in WM_HSCROLL or WM_VSCROLL, not
// messages. They share the TB_ prefix with the toolbar's messages further down.
constexpr UINT TB_LINEUP = 0;
constexpr UINT TB_LINEDOWN = 1;
constexpr UINT TB_PAGEUP = 2;
constexpr UINT TB_PAGEDOWN = 3;
constexpr UINT TB_THUMBPOSITION = 4;
constexpr UINT TB_THUMBTRACK = 5;
constexpr UINT TB_TOP = 6;
constexpr UINT TB_BOTTOM = 7;
constexpr UINT TB_ENDTRACK = 8;

#define PROGRESS_CLASS "msctls_progress32"

constexpr DWORD PBS_SMOOTH = 0x01;
constexpr DWORD PBS_VERTICAL = 0x04;

constexpr UINT PBM_SETRANGE = WM_USER + 1;
constexpr UINT PBM_SETPOS = WM_USER + 2;
constexpr UINT PBM_DELTAPOS = WM_USER + 3;
constexpr UINT PBM_SETSTEP = WM_USER + 4;
constexpr UINT PBM_STEPIT = WM_USER + 5;
// Takes the limits as two full integers, where PBM_SETRANGE packs both into one parameter as
// 16-bit halves.
constexpr UINT PBM_SETRANGE32 = WM_USER + 6;
constexpr UINT PBM_GETRANGE = WM_USER + 7;
constexpr UINT PBM_GETPOS = WM_USER + 8;
constexpr UINT PBM_SETBARCOLOR = WM_USER + 9;

struct PBRANGE {
    int iLow;
    int iHigh;
};

#define TOOLTIPS_CLASS "tooltips_class32"
// A marker, not an address: it says that the text is to be asked for with TTN_GETDISPINFO. Code
// that receives a text pointer has to compare with it before reading through it.
#define LPSTR_TEXTCALLBACK (reinterpret_cast<LPSTR>(static_cast<LONG_PTR>(-1)))

constexpr DWORD TTS_ALWAYSTIP = 0x01;
constexpr DWORD TTS_NOPREFIX = 0x02;

constexpr UINT TTF_IDISHWND = 0x0001;
constexpr UINT TTF_CENTERTIP = 0x0002;
constexpr UINT TTF_SUBCLASS = 0x0010;
constexpr UINT TTF_TRACK = 0x0020;
constexpr UINT TTF_ABSOLUTE = 0x0080;
constexpr UINT TTF_TRANSPARENT = 0x0100;

constexpr UINT TTM_ACTIVATE = WM_USER + 1;
constexpr UINT TTM_SETDELAYTIME = WM_USER + 3;
constexpr UINT TTM_ADDTOOL = WM_USER + 4;
constexpr UINT TTM_DELTOOL = WM_USER + 5;
constexpr UINT TTM_NEWTOOLRECT = WM_USER + 6;
constexpr UINT TTM_RELAYEVENT = WM_USER + 7;
constexpr UINT TTM_GETTOOLINFO = WM_USER + 8;
constexpr UINT TTM_SETTOOLINFO = WM_USER + 9;
constexpr UINT TTM_GETTEXT = WM_USER + 11;
constexpr UINT TTM_UPDATETIPTEXT = WM_USER + 12;
constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
constexpr UINT TTM_SETMAXTIPWIDTH = WM_USER + 24;
constexpr UINT TTM_POP = WM_USER + 28;

// Values for the wParam of TTM_SETDELAYTIME, choosing which of the delays is set.
constexpr WPARAM TTDT_AUTOMATIC = 0;
constexpr WPARAM TTDT_RESHOW = 1;
constexpr WPARAM TTDT_AUTOPOP = 2;
constexpr WPARAM TTDT_INITIAL = 3;

// Notification codes count down from the top of the unsigned range. The subtraction wraps in a
// defined way: 0 - 520 gives 4294966776, and TTN_POP, two lower, is 4294966774.
constexpr UINT TTN_FIRST = 0U - 520U;
constexpr UINT TTN_GETDISPINFO = TTN_FIRST;
// The same value as TTN_GETDISPINFO, so the two cannot both be case labels in one switch.
constexpr UINT TTN_NEEDTEXT = TTN_FIRST;
constexpr UINT TTN_SHOW = TTN_FIRST - 1;
constexpr UINT TTN_POP = TTN_FIRST - 2;

// Describes one tool. The pair hwnd and uId identifies it, and with TTF_IDISHWND uId holds a
// window handle instead of a number. lpszText may be LPSTR_TEXTCALLBACK.
struct TOOLINFO {
    UINT cbSize;
    UINT uFlags;
    HWND hwnd;
    UINT_PTR uId;
    RECT rect;
    HINSTANCE hinst;
    LPSTR lpszText;
    LPARAM lParam;
};
using LPTOOLINFO = TOOLINFO*;
using TTTOOLINFO = TOOLINFO;

struct NMTTDISPINFO {
    // Must stay first: the receiver gets an NMHDR pointer, looks at the code and then casts it to
    // the full record. NMTOOLBAR depends on the same layout.
    NMHDR hdr;
    LPSTR lpszText;
    // Room for 79 characters and the terminating zero; longer text has to be supplied through
    // lpszText.
    char szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
};
using TOOLTIPTEXT = NMTTDISPINFO;

#define WC_TABCONTROL "SysTabControl32"

constexpr UINT TCIF_TEXT = 0x0001;
constexpr UINT TCIF_IMAGE = 0x0002;
constexpr UINT TCIF_PARAM = 0x0008;
constexpr UINT TCIF_STATE = 0x0010;

// Tab messages have a range of their own instead of counting from WM_USER; TCM_ADJUSTRECT, for
// example, is 0x1328.
constexpr UINT TCM_FIRST = 0x1300;
constexpr UINT TCM_GETITEMCOUNT = TCM_FIRST + 4;
constexpr UINT TCM_GETITEM = TCM_FIRST + 5;
constexpr UINT TCM_SETITEM = TCM_FIRST + 6;
constexpr UINT TCM_INSERTITEM = TCM_FIRST + 7;
constexpr UINT TCM_DELETEITEM = TCM_FIRST + 8;
constexpr UINT TCM_DELETEALLITEMS = TCM_FIRST + 9;
constexpr UINT TCM_GETITEMRECT = TCM_FIRST + 10;
constexpr UINT TCM_GETCURSEL = TCM_FIRST + 11;
constexpr UINT TCM_SETCURSEL = TCM_FIRST + 12;
constexpr UINT TCM_HITTEST = TCM_FIRST + 13;
constexpr UINT TCM_ADJUSTRECT = TCM_FIRST + 40;

constexpr UINT TCN_FIRST = 0U - 550U;
constexpr UINT TCN_KEYDOWN = TCN_FIRST;
constexpr UINT TCN_SELCHANGE = TCN_FIRST - 1;
constexpr UINT TCN_SELCHANGING = TCN_FIRST - 2;

struct TCITEM {
    // Says which of the other members count, as TCIF_ bits. Members whose bit is missing are not
    // to be relied on.
    UINT mask;
    DWORD dwState;
    DWORD dwStateMask;
    LPSTR pszText;
    // Size of the caller's buffer at pszText when text is read back; it has no role when text is
    // set.
    int cchTextMax;
    int iImage;
    LPARAM lParam;
};
using LPTCITEM = TCITEM*;

struct TCHITTESTINFO {
    POINT pt;
    UINT flags;
};

// The toolbar common control: a row of buttons with images, separators and drop-down arrows.
#define TOOLBARCLASSNAME "ToolbarWindow32"

constexpr DWORD TBSTYLE_TOOLTIPS = 0x0100;
constexpr DWORD TBSTYLE_WRAPABLE = 0x0200;
constexpr DWORD TBSTYLE_FLAT = 0x0800;
constexpr DWORD TBSTYLE_LIST = 0x1000;

// Zero means a plain push button, so test for the absence of the other style bits, not for this
// one.
constexpr BYTE BTNS_BUTTON = 0x00;
constexpr BYTE BTNS_SEP = 0x01;
constexpr BYTE BTNS_CHECK = 0x02;
constexpr BYTE BTNS_GROUP = 0x04;
constexpr BYTE BTNS_DROPDOWN = 0x08;
constexpr BYTE TBSTYLE_BUTTON = BTNS_BUTTON;
constexpr BYTE TBSTYLE_SEP = BTNS_SEP;
constexpr BYTE TBSTYLE_DROPDOWN = BTNS_DROPDOWN;

constexpr BYTE TBSTATE_CHECKED = 0x01;
constexpr BYTE TBSTATE_PRESSED = 0x02;
// Being enabled is a bit that has to be set: a button whose state is 0 is shown but disabled.
constexpr BYTE TBSTATE_ENABLED = 0x04;
constexpr BYTE TBSTATE_HIDDEN = 0x08;

constexpr DWORD TBSTYLE_EX_DRAWDDARROWS = 0x00000001;

constexpr UINT TB_ENABLEBUTTON = WM_USER + 1;
constexpr UINT TB_CHECKBUTTON = WM_USER + 2;
constexpr UINT TB_PRESSBUTTON = WM_USER + 3;
constexpr UINT TB_SETSTATE = WM_USER + 17;
constexpr UINT TB_GETSTATE = WM_USER + 18;
constexpr UINT TB_ADDBUTTONS = WM_USER + 20;
constexpr UINT TB_DELETEBUTTON = WM_USER + 22;
constexpr UINT TB_GETBUTTON = WM_USER + 23;
constexpr UINT TB_BUTTONCOUNT = WM_USER + 24;
constexpr UINT TB_COMMANDTOINDEX = WM_USER + 25;
constexpr UINT TB_GETITEMRECT = WM_USER + 29;
constexpr UINT TB_BUTTONSTRUCTSIZE = WM_USER + 30;
constexpr UINT TB_SETBUTTONSIZE = WM_USER + 31;
constexpr UINT TB_SETBITMAPSIZE = WM_USER + 32;
constexpr UINT TB_AUTOSIZE = WM_USER + 33;
// Rows: wParam MAKEWPARAM(rows, larger), lParam a RECT that receives the bounds (may be null).
constexpr UINT TB_SETROWS = WM_USER + 39;
constexpr UINT TB_GETROWS = WM_USER + 40;
constexpr UINT TB_HITTEST = WM_USER + 69;
constexpr UINT TB_SETEXTENDEDSTYLE = WM_USER + 84;
constexpr UINT TB_GETEXTENDEDSTYLE = WM_USER + 85;
constexpr UINT TB_GETBUTTONSIZE = WM_USER + 58;

constexpr UINT TBN_FIRST = 0U - 700U;
// Ten below TBN_FIRST, which wraps to 4294966596, so this is 4294966586.
constexpr UINT TBN_DROPDOWN = TBN_FIRST - 10;

struct TBBUTTON {
    int iBitmap;
    int idCommand;
    BYTE fsState;
    BYTE fsStyle;
    // Fills the two BYTE members up to eight bytes, so that on a 64-bit build dwData starts at
    // offset 16 without hidden padding.
    BYTE bReserved[6];
    DWORD_PTR dwData;
    INT_PTR iString;
};
using LPTBBUTTON = TBBUTTON*;

struct NMTOOLBAR {
    NMHDR hdr;
    int iItem;
    TBBUTTON tbButton;
    int cchText;
    LPSTR pszText;
    RECT rcButton;
};

// Common-control styles of bars that lay themselves out along the parent.
constexpr DWORD CCS_TOP = 0x0001;
constexpr DWORD CCS_NOMOVEY = 0x0002;
// Equal to CCS_TOP and CCS_NOMOVEY together, so mask with 3 and compare; testing it with & alone
// also matches either of the others.
constexpr DWORD CCS_BOTTOM = 0x0003;
constexpr DWORD CCS_NORESIZE = 0x0004;
constexpr DWORD CCS_NOPARENTALIGN = 0x0008;
constexpr DWORD CCS_ADJUSTABLE = 0x0020;
constexpr DWORD CCS_NODIVIDER = 0x0040;

// The status bar: a row of parts, each with a text or an owner-drawn item, and a size grip.
#define STATUSCLASSNAME "msctls_statusbar32"

constexpr DWORD SBARS_SIZEGRIP = 0x0100;

// Drawing flags combined with the part index in the wParam of SB_SETTEXT. The index takes the low
// byte, so part 2 drawn by its owner is 0x1002.
constexpr UINT SBT_OWNERDRAW = 0x1000;
constexpr UINT SBT_NOBORDERS = 0x0100;
constexpr UINT SBT_POPOUT = 0x0200;
constexpr UINT SBT_RTLREADING = 0x0400;
// The highest value the low byte can hold, used in place of a part index for the text of simple
// mode.
constexpr UINT SB_SIMPLEID = 0x00FF;

constexpr UINT SB_SETTEXT = WM_USER + 1;
constexpr UINT SB_GETTEXT = WM_USER + 2;
constexpr UINT SB_GETTEXTLENGTH = WM_USER + 3;
constexpr UINT SB_SETPARTS = WM_USER + 4;
constexpr UINT SB_GETPARTS = WM_USER + 6;
constexpr UINT SB_GETBORDERS = WM_USER + 7;
constexpr UINT SB_SETMINHEIGHT = WM_USER + 8;
constexpr UINT SB_SIMPLE = WM_USER + 9;
constexpr UINT SB_GETRECT = WM_USER + 10;
constexpr UINT SB_ISSIMPLE = WM_USER + 14;

// More of the toolbar's messages: images, strings, inserting buttons and its notification window.
constexpr BYTE TBSTATE_WRAP = 0x20;
constexpr BYTE TBSTATE_INDETERMINATE = 0x10;
// Has the same value as TBSTATE_INDETERMINATE, but belongs in fsStyle while that one belongs in
// fsState.
constexpr BYTE BTNS_AUTOSIZE = 0x10;
constexpr DWORD TBSTYLE_TRANSPARENT = 0x8000;

constexpr UINT TB_ADDBITMAP = WM_USER + 19;
constexpr UINT TB_INSERTBUTTON = WM_USER + 21;
constexpr UINT TB_ADDSTRING = WM_USER + 28;
constexpr UINT TB_SETPARENT = WM_USER + 37;
constexpr UINT TB_REPLACEBITMAP = WM_USER + 46;
constexpr UINT TB_GETRECT = WM_USER + 51;
constexpr UINT TB_GETSTYLE = WM_USER + 57;
constexpr UINT TB_SETSTYLE = WM_USER + 56;

struct TBADDBITMAP {
    HINSTANCE hInst;  // null: nID is an HBITMAP
    UINT_PTR nID;
};

// Names the old and the new image source, each as a pair read in the manner of TBADDBITMAP.
struct TBREPLACEBITMAP {
    HINSTANCE hInstOld;
    UINT_PTR nIDOld;
    HINSTANCE hInstNew;
    UINT_PTR nIDNew;
    int nButtons;
};
