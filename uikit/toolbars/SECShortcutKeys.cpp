/*
 * Converts key combinations between accelerator entries and hot-key codes, and produces the texts
 * shown for keys and menu items. A hot-key code has the key in its low byte and the HOTKEYF
 * modifiers in the next one. ACCEL has no extended-key flag, so that bit is derived from the key
 * in one direction and dropped in the other.
 */
#include "uikit/toolbars/SECShortcutKeys.h"

#include <vector>

#include "uikit/toolbars/SECBmpMenuItemInfo.h"

namespace {

bool isExtendedKey(WORD key)
{
    return (key >= 0x21 && key <= 0x2F) || (key >= 0x5B && key <= 0x5D) || key == 0x6F;
}

} // namespace

DWORD SECAccelToHotKey(const ACCEL& accel)
{
    // Without FVIRTKEY the entry holds a character rather than a virtual key, so it is returned
    // bare and its modifiers are lost.
    if ((accel.fVirt & FVIRTKEY) == 0)
        return accel.key;
    DWORD modifiers = 0;
    if (accel.fVirt & FALT)
        modifiers |= HOTKEYF_ALT;
    if (accel.fVirt & FCONTROL)
        modifiers |= HOTKEYF_CONTROL;
    if (accel.fVirt & FSHIFT)
        modifiers |= HOTKEYF_SHIFT;
    if (isExtendedKey(accel.key))
        modifiers |= HOTKEYF_EXT;
    // Ctrl+Alt+F4 has modifiers 2 + 4 = 6 and key 0x73, which gives 0x0673.
    return (modifiers << 8) | accel.key;
}

ACCEL SECHotKeyToAccel(DWORD hotKey)
{
    const BYTE modifiers = static_cast<BYTE>(hotKey >> 8);
    ACCEL accel{};
    accel.fVirt = FVIRTKEY | FNOINVERT;
    if (modifiers & HOTKEYF_ALT)
        accel.fVirt |= FALT;
    if (modifiers & HOTKEYF_CONTROL)
        accel.fVirt |= FCONTROL;
    if (modifiers & HOTKEYF_SHIFT)
        accel.fVirt |= FSHIFT;
    accel.key = static_cast<WORD>(hotKey & 0xFF);
    return accel;
}

CString SECGetKeyName(UINT virtualKey, BOOL extended)
{
    return user::KeyName(static_cast<WORD>(virtualKey), extended != FALSE).c_str();
}

BOOL SECHotKeyToText(DWORD hotKey, CString& text)
{
    text.Empty();
    if (hotKey == 0)
        return FALSE;
    const BYTE modifiers = static_cast<BYTE>(hotKey >> 8);
    if (modifiers & HOTKEYF_CONTROL)
        text += SECGetKeyName(VK_CONTROL, FALSE) + "+";
    if (modifiers & HOTKEYF_ALT)
        text += SECGetKeyName(VK_MENU, FALSE) + "+";
    if (modifiers & HOTKEYF_SHIFT)
        text += SECGetKeyName(VK_SHIFT, FALSE) + "+";
    text += SECGetKeyName(hotKey & 0xFF, (modifiers & HOTKEYF_EXT) != 0);
    return TRUE;
}

BOOL SECGetMenuItemText(HMENU menu, UINT item, CString& text, BOOL byPosition)
{
    text.Empty();
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_TYPE | MIIM_DATA;
    // This first call passes no buffer; it fetches the type, the item data and the text length.
    if (!::GetMenuItemInfo(menu, item, byPosition, &info))
        return FALSE;
    if (info.fType & MFT_OWNERDRAW) {
        const SECBmpMenuItemInfo* record = SECBmpMenuItemInfo::FromItemData(info.dwItemData);
        if (record == nullptr || record->m_strText.IsEmpty())
            return FALSE;
        text = record->m_strText;
        return TRUE;
    }
    if (info.fType & (MFT_SEPARATOR | MFT_BITMAP))
        return FALSE;
    // The length excludes the terminating null, so a text of 4 characters needs 5. cch must then
    // be set to the buffer size, which the second call reads as its capacity.
    std::vector<char> buffer(info.cch + 1u, '\0');
    info.dwTypeData = buffer.data();
    info.cch = static_cast<UINT>(buffer.size());
    if (!::GetMenuItemInfo(menu, item, byPosition, &info))
        return FALSE;
    text = buffer.data();
    return TRUE;
}
