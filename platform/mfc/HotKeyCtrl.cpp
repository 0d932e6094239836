/*
 * Creates the hot-key control once its window class is registered, and splits its packed value
 * into key and modifiers, from which the displayed name is built.
 */
#include "platform/mfc/HotKeyCtrl.h"

#include "platform/user/Controls.h"

IMPLEMENT_DYNAMIC(CHotKeyCtrl, CWnd)

BOOL CHotKeyCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    user::RegisterControlClasses();
    return CreateEx(0, HOTKEY_CLASS, "", style | WS_CHILD, rect, parent, id);
}

void CHotKeyCtrl::GetHotKey(WORD& wVirtualKeyCode, WORD& wModifiers) const
{
    // The key is in the low byte and the modifiers in the next: 0x0341 gives key 0x41 and
    // modifiers 3.
    DWORD code = GetHotKey();
    wVirtualKeyCode = LOBYTE(LOWORD(code));
    wModifiers = HIBYTE(LOWORD(code));
}

CString CHotKeyCtrl::GetHotKeyName() const
{
    WORD vk = 0, modifiers = 0;
    GetHotKey(vk, modifiers);
    return CString(user::HotKeyText(vk, static_cast<BYTE>(modifiers)).c_str());
}
