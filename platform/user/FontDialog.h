#pragma once
// The font dialog: a face from the installed faces the text layer resolves, a style (regular, italic,
// bold, bold italic), a size in points and, with CF_EFFECTS, underline and strikeout.

#include "platform/gdi/GdiTypes.h"
#include "platform/user/WinUser.h"

constexpr DWORD CF_SCREENFONTS = 0x00000001;
constexpr DWORD CF_PRINTERFONTS = 0x00000002;
constexpr DWORD CF_BOTH = CF_SCREENFONTS | CF_PRINTERFONTS;
constexpr DWORD CF_SHOWHELP = 0x00000004;
constexpr DWORD CF_ENABLEHOOK = 0x00000008;
constexpr DWORD CF_ENABLETEMPLATE = 0x00000010;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr DWORD CF_USESTYLE = 0x00000080;
constexpr DWORD CF_EFFECTS = 0x00000100;
constexpr DWORD CF_APPLY = 0x00000200;
constexpr DWORD CF_ANSIONLY = 0x00000400;
constexpr DWORD CF_SCRIPTSONLY = CF_ANSIONLY;
constexpr DWORD CF_NOVECTORFONTS = 0x00000800;
constexpr DWORD CF_NOSIMULATIONS = 0x00001000;
constexpr DWORD CF_LIMITSIZE = 0x00002000;
constexpr DWORD CF_FIXEDPITCHONLY = 0x00004000;
constexpr DWORD CF_WYSIWYG = 0x00008000;
constexpr DWORD CF_FORCEFONTEXIST = 0x00010000;
constexpr DWORD CF_SCALABLEONLY = 0x00020000;
constexpr DWORD CF_TTONLY = 0x00040000;
constexpr DWORD CF_NOFACESEL = 0x00080000;
constexpr DWORD CF_NOSTYLESEL = 0x00100000;
constexpr DWORD CF_NOSIZESEL = 0x00200000;

// nFontType bits of the answer.
constexpr WORD BOLD_FONTTYPE = 0x0100;
constexpr WORD ITALIC_FONTTYPE = 0x0200;
constexpr WORD REGULAR_FONTTYPE = 0x0400;
constexpr WORD SCREEN_FONTTYPE = 0x2000;
constexpr WORD PRINTER_FONTTYPE = 0x4000;
constexpr WORD SIMULATED_FONTTYPE = 0x8000;

// Control ids of the dialog.
constexpr int FONT_FACE = 0x470;      // combo box: faces
constexpr int FONT_STYLE = 0x471;     // combo box: styles
constexpr int FONT_SIZE = 0x472;      // combo box with an edit: sizes in points
constexpr int FONT_STRIKEOUT = 0x410; // check boxes, shown with CF_EFFECTS
constexpr int FONT_UNDERLINE = 0x411;
constexpr int FONT_SAMPLE = 0x444;

using LPCFHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct CHOOSEFONT {
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC;             // with CF_PRINTERFONTS: sizes are for this DC's resolution
    LPLOGFONT lpLogFont; // in with CF_INITTOLOGFONTSTRUCT, out on OK
    INT iPointSize;      // out: tenths of a point
    DWORD Flags;
    COLORREF rgbColors;
    LPARAM lCustData;
    LPCFHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
    HINSTANCE hInstance;
    LPSTR lpszStyle;
    WORD nFontType;
    WORD ___MISSING_ALIGNMENT__;
    INT nSizeMin; // with CF_LIMITSIZE, in points
    INT nSizeMax;
};
using LPCHOOSEFONT = CHOOSEFONT*;
using CHOOSEFONTA = CHOOSEFONT;

// TRUE on OK; FALSE on Cancel or a record without its LOGFONT.
BOOL ChooseFont(LPCHOOSEFONT cf);
