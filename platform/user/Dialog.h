#pragma once
// Dialogs: templates in dialog units, the dialog manager (tab order, groups, default and cancel
// buttons, mnemonics), modal and modeless dialogs, and message boxes.

#include <string>
#include <vector>

#include "platform/core/MessageBox.h"
#include "platform/user/WinUser.h"

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

constexpr DWORD DS_ABSALIGN = 0x01;
constexpr DWORD DS_SYSMODAL = 0x02;
constexpr DWORD DS_LOCALEDIT = 0x20;
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_NOIDLEMSG = 0x100;
constexpr DWORD DS_SETFOREGROUND = 0x200;
constexpr DWORD DS_3DLOOK = 0x0004;
constexpr DWORD DS_FIXEDSYS = 0x0008;
constexpr DWORD DS_NOFAILCREATE = 0x0010;
constexpr DWORD DS_CONTROL = 0x0400;
constexpr DWORD DS_CENTER = 0x0800;
constexpr DWORD DS_CENTERMOUSE = 0x1000;
constexpr DWORD DS_CONTEXTHELP = 0x2000;
constexpr DWORD DS_SHELLFONT = DS_SETFONT | DS_FIXEDSYS;

constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr UINT DM_REPOSITION = WM_USER + 2;
constexpr WORD DC_HASDEFID = 0x534B;
constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT WM_CHANGEUISTATE = 0x0127;

// A control of a dialog template; positions in dialog units.
struct DialogItemTemplate {
    std::string className;  // "Button", "Edit", ... or any registered class
    std::string text;       // or "#123" for an image resource id
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    int id = 0;
};

struct DialogTemplate {
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::string caption;
    std::string fontName = "MS Sans Serif";
    int pointSize = 8;
    std::string menu;
    std::string className;
    std::vector<DialogItemTemplate> items;
};
using LPCDLGTEMPLATE = const DialogTemplate*;

HWND CreateDialogIndirectParam(HINSTANCE inst, LPCDLGTEMPLATE tmpl, HWND parent, DLGPROC proc, LPARAM init);
HWND CreateDialogParam(HINSTANCE inst, LPCSTR name, HWND parent, DLGPROC proc, LPARAM init);
INT_PTR DialogBoxIndirectParam(HINSTANCE inst, LPCDLGTEMPLATE tmpl, HWND parent, DLGPROC proc, LPARAM init);
INT_PTR DialogBoxParam(HINSTANCE inst, LPCSTR name, HWND parent, DLGPROC proc, LPARAM init);
BOOL EndDialog(HWND dlg, INT_PTR result);
LRESULT DefDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
BOOL IsDialogMessage(HWND dlg, LPMSG msg);
LONG GetDialogBaseUnits();
BOOL MapDialogRect(HWND dlg, LPRECT r);
HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous);
HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous);
BOOL CheckDlgButton(HWND dlg, int id, UINT check);
UINT IsDlgButtonChecked(HWND dlg, int id);
BOOL CheckRadioButton(HWND dlg, int first, int last, int check);
BOOL SetDlgItemText(HWND dlg, int id, LPCSTR text);
UINT GetDlgItemText(HWND dlg, int id, LPSTR buf, int max);
BOOL SetDlgItemInt(HWND dlg, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dlg, int id, BOOL* translated, BOOL isSigned);

namespace user {

// Dialog templates of our resources, by id (MAKEINTRESOURCE) or name.
void RegisterDialogTemplate(LPCSTR nameOrId, DialogTemplate tmpl);
const DialogTemplate* FindDialogTemplate(LPCSTR nameOrId);
// The ids of the templates registered by number, in order.
std::vector<UINT> RegisteredDialogTemplateIds();
// The size in pixels of the dialog units of a template's font.
SIZE DialogBaseUnits(const std::string& fontName, int pointSize);
// Runs a message box as a real modal dialog (installed into the core's message-box hook by
// InstallMessageBoxDialog; tests on the headless desktop answer through their own hook instead).
int RunMessageBoxDialog(const qvx::MessageBoxRequest& request);
void InstallMessageBoxDialog();
// How deep modal loops are nested right now (dialogs, menus, tracking).
int ModalDepth();

}  // namespace user
