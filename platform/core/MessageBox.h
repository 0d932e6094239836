#pragma once
// Message boxes. The answer comes from a hook: the window system installs the real dialog there,
// tests install one that records the text and picks a button. Without a hook the text goes to
// stderr and the type's default button is the answer.

#include <functional>
#include <string>

#include "platform/core/Types.h"

#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_ABORTRETRYIGNORE 0x00000002u
#define MB_YESNOCANCEL 0x00000003u
#define MB_YESNO 0x00000004u
#define MB_RETRYCANCEL 0x00000005u
#define MB_CANCELTRYCONTINUE 0x00000006u
#define MB_ICONHAND 0x00000010u
#define MB_ICONERROR 0x00000010u
#define MB_ICONSTOP 0x00000010u
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONWARNING 0x00000030u
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONINFORMATION 0x00000040u
#define MB_DEFBUTTON1 0x00000000u
#define MB_DEFBUTTON2 0x00000100u
#define MB_DEFBUTTON3 0x00000200u
#define MB_DEFBUTTON4 0x00000300u
#define MB_APPLMODAL 0x00000000u
#define MB_SYSTEMMODAL 0x00001000u
#define MB_TASKMODAL 0x00002000u
#define MB_HELP 0x00004000u
#define MB_SETFOREGROUND 0x00010000u
#define MB_TOPMOST 0x00040000u
#define MB_TYPEMASK 0x0000000Fu
#define MB_ICONMASK 0x000000F0u
#define MB_DEFMASK 0x00000F00u

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDCLOSE 8
#define IDHELP 9
#define IDTRYAGAIN 10
#define IDCONTINUE 11

namespace qvx {

struct MessageBoxRequest {
    void* owner = nullptr; // the owner window, when the caller named one
    std::string text;
    std::string caption; // empty: the application's name
    UINT type = MB_OK;
    UINT helpId = 0;
};

// Returns the button id chosen (IDOK, IDYES ...).
using MessageBoxHook = std::function<int(const MessageBoxRequest&)>;

// Installs hook (an empty one removes it) and returns the previous one.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);

// The button a box of this type answers when nobody chooses: the MB_DEFBUTTONn of its buttons.
int DefaultMessageBoxButton(UINT type);

} // namespace qvx

int AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0);
// The text is the string-table entry idPrompt; a help id of (UINT)-1 means idPrompt.
int AfxMessageBox(UINT idPrompt, UINT type = MB_OK, UINT helpId = static_cast<UINT>(-1));
int MessageBox(void* owner, LPCTSTR text, LPCTSTR caption, UINT type);
int MessageBoxA(void* owner, LPCTSTR text, LPCTSTR caption, UINT type);
