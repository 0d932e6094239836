#pragma once
// The hot-key control ("msctls_hotkey32"): one key with its modifiers, typed by the user and shown
// as text such as "Ctrl + Shift + A".

#include <string>

#include "platform/user/WinUser.h"

#define HOTKEY_CLASS "msctls_hotkey32"

constexpr UINT HKM_SETHOTKEY = WM_USER + 1;
constexpr UINT HKM_GETHOTKEY = WM_USER + 2;
constexpr UINT HKM_SETRULES = WM_USER + 3;

constexpr BYTE HOTKEYF_SHIFT = 0x01;
constexpr BYTE HOTKEYF_CONTROL = 0x02;
constexpr BYTE HOTKEYF_ALT = 0x04;
constexpr BYTE HOTKEYF_EXT = 0x08;

constexpr WORD HKCOMB_NONE = 0x0001;
constexpr WORD HKCOMB_S = 0x0002;
constexpr WORD HKCOMB_C = 0x0004;
constexpr WORD HKCOMB_A = 0x0008;
constexpr WORD HKCOMB_SC = 0x0010;
constexpr WORD HKCOMB_SA = 0x0020;
constexpr WORD HKCOMB_CA = 0x0040;
constexpr WORD HKCOMB_SCA = 0x0080;

namespace user {

// The English name of a virtual key ("A", "F4", "Page Up", "Ctrl", "Num 5"); extended picks the
// extended key where two keys share a code ("Num Enter").
std::string KeyName(WORD vk, bool extended);
// The text the control shows for a key and HOTKEYF_ modifiers: "Ctrl + Shift + A", "" for no key.
std::string HotKeyText(WORD vk, BYTE modifiers);

}  // namespace user
