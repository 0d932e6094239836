#pragma once
// The colour dialog: 48 basic colours, 16 custom colours the caller keeps, and (opened full) the
// red, green and blue fields with "Add to Custom Colors".

#include "platform/user/WinUser.h"

constexpr DWORD CC_RGBINIT = 0x0001;
constexpr DWORD CC_FULLOPEN = 0x0002;
constexpr DWORD CC_PREVENTFULLOPEN = 0x0004;
constexpr DWORD CC_SHOWHELP = 0x0008;
constexpr DWORD CC_ENABLEHOOK = 0x0010;
constexpr DWORD CC_ENABLETEMPLATE = 0x0020;
constexpr DWORD CC_SOLIDCOLOR = 0x0080;
constexpr DWORD CC_ANYCOLOR = 0x0100;

// Control ids of the dialog.
constexpr int COLOR_RED = 706;
constexpr int COLOR_GREEN = 707;
constexpr int COLOR_BLUE = 708;
constexpr int COLOR_CURRENT = 709;
constexpr int COLOR_ADD = 712;
constexpr int COLOR_MIX = 719;
constexpr int COLOR_BASIC_FIRST = 720;  // 48 swatches
constexpr int COLOR_CUSTOM_FIRST = 800; // 16 swatches

using LPCCHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct CHOOSECOLOR {
    DWORD lStructSize;
    HWND hwndOwner;
    HWND hInstance;
    COLORREF rgbResult;      // in with CC_RGBINIT, out on OK
    COLORREF* lpCustColors;  // 16 entries; written back on OK only
    DWORD Flags;
    LPARAM lCustData;
    LPCCHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};
using LPCHOOSECOLOR = CHOOSECOLOR*;
using CHOOSECOLORA = CHOOSECOLOR;

// TRUE on OK; FALSE on Cancel or a record without its custom colours.
BOOL ChooseColor(LPCHOOSECOLOR cc);
