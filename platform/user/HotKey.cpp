// The hot-key control ("msctls_hotkey32"): the user presses a key with modifiers and the control
// shows it as text; combinations the rules forbid get the rules' modifiers instead.

#include <cstdio>

#include "platform/user/ControlImpl.h"
#include "platform/user/HotKey.h"

namespace user {

namespace {

// Gives null for a code it has no name for, which KeyName answers with the hex form. Only
// VK_RETURN depends on `extended`.
const char* namedKey(WORD vk, bool extended)
{
    switch (vk) {
    case VK_BACK: return "Backspace";
    case VK_TAB: return "Tab";
    case VK_RETURN: return extended ? "Num Enter" : "Enter";
    case VK_PAUSE: return "Pause";
    case VK_CAPITAL: return "Caps Lock";
    case VK_ESCAPE: return "Esc";
    case VK_SPACE: return "Space";
    case VK_PRIOR: return "Page Up";
    case VK_NEXT: return "Page Down";
    case VK_END: return "End";
    case VK_HOME: return "Home";
    case VK_LEFT: return "Left";
    case VK_UP: return "Up";
    case VK_RIGHT: return "Right";
    case VK_DOWN: return "Down";
    case VK_INSERT: return "Insert";
    case VK_DELETE: return "Delete";
    case VK_MULTIPLY: return "Num *";
    case VK_ADD: return "Num +";
    case VK_SUBTRACT: return "Num -";
    case VK_DECIMAL: return "Num Del";
    case VK_DIVIDE: return "Num /";
    case VK_NUMLOCK: return "Num Lock";
    case VK_SCROLL: return "Scroll Lock";
    case 0xBA: return ";";
    case 0xBB: return "=";
    case 0xBC: return ",";
    case 0xBD: return "-";
    case 0xBE: return ".";
    case 0xBF: return "/";
    case 0xC0: return "`";
    case 0xDB: return "[";
    case 0xDC: return "\\";
    case 0xDD: return "]";
    case 0xDE: return "'";
    default: return nullptr;
    }
}

}  // namespace

std::string KeyName(WORD vk, bool extended)
{
    switch (vk) {
    case VK_SHIFT: return "Shift";
    case VK_CONTROL: return "Ctrl";
    case VK_MENU: return "Alt";
    default: break;
    }
    // Digit and letter key codes equal their ASCII characters, so the cast is the name: 0x41 gives
    // "A".
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return std::string(1, static_cast<char>(vk));
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9)
        return "Num " + std::to_string(vk - VK_NUMPAD0);
    // Covers F1 to F24: VK_F1 + 3 gives "F4".
    if (vk >= VK_F1 && vk <= VK_F1 + 23)
        return "F" + std::to_string(vk - VK_F1 + 1);
    if (const char* name = namedKey(vk, extended))
        return name;
    char buf[16];
    // The mask keeps the number to two hex digits, so the text is eight characters plus the
    // terminator and fits the buffer.
    std::snprintf(buf, sizeof buf, "Key 0x%02X", vk & 0xFF);
    return buf;
}

// The order is Ctrl, Shift, Alt whatever order the keys were pressed in: 'A' with 0x03 gives "Ctrl
// + Shift + A". With modifiers but no key the text ends in " + ", which is what the control shows
// while the user still holds them.
std::string HotKeyText(WORD vk, BYTE modifiers)
{
    std::string text;
    if (modifiers & HOTKEYF_CONTROL)
        text += "Ctrl + ";
    if (modifiers & HOTKEYF_SHIFT)
        text += "Shift + ";
    if (modifiers & HOTKEYF_ALT)
        text += "Alt + ";
    if (vk)
        text += KeyName(vk, modifiers & HOTKEYF_EXT);
    return text;
}

}  // namespace user

namespace user::detail {

namespace {

// State of one control. A zero vk with non-zero modifiers means that modifiers are held and the
// key has yet to come; both zero means no hot key.
struct HotKeyState {
    WORD vk = 0;
    BYTE modifiers = 0;
    WORD invalid = 0;    // HKCOMB_ combinations refused
    BYTE substitute = 0; // modifiers used in their place
    bool focus = false;
};

// Tests only the high bit, which means down; the low bit is the toggle state and would make a
// released key look held.
BYTE heldModifiers()
{
    BYTE m = 0;
    if (GetKeyState(VK_SHIFT) & 0x8000)
        m |= HOTKEYF_SHIFT;
    if (GetKeyState(VK_CONTROL) & 0x8000)
        m |= HOTKEYF_CONTROL;
    if (GetKeyState(VK_MENU) & 0x8000)
        m |= HOTKEYF_ALT;
    return m;
}

// Each combination maps to one bit of its own, so a single AND with the refused set answers
// whether it is forbidden: Shift and Ctrl, 0x03, give HKCOMB_SC, 0x0010. HOTKEYF_EXT is masked off
// first.
WORD combinationOf(BYTE m)
{
    switch (m & (HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT)) {
    case 0: return HKCOMB_NONE;
    case HOTKEYF_SHIFT: return HKCOMB_S;
    case HOTKEYF_CONTROL: return HKCOMB_C;
    case HOTKEYF_ALT: return HKCOMB_A;
    case HOTKEYF_SHIFT | HOTKEYF_CONTROL: return HKCOMB_SC;
    case HOTKEYF_SHIFT | HOTKEYF_ALT: return HKCOMB_SA;
    case HOTKEYF_CONTROL | HOTKEYF_ALT: return HKCOMB_CA;
    default: return HKCOMB_SCA;
    }
}

bool isModifier(WPARAM vk) { return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU; }

bool extendedKey(WPARAM vk)
{
    return (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_INSERT || vk == VK_DELETE || vk == VK_DIVIDE || vk == VK_NUMLOCK;
}

// Repaints and puts the caret behind the text; the 2 matches the margin used in WM_PAINT.
// `changed` is false for focus changes and for a value set by message, so the parent gets
// EN_CHANGE for the user's input only.
void show(HWND h, HotKeyState* st, bool changed)
{
    InvalidateRect(h, nullptr, TRUE);
    if (st->focus)
        SetCaretPos(2 + textWidth(h, HotKeyText(st->vk, st->modifiers)), 2);
    if (changed)
        notifyParent(h, EN_CHANGE);
}

// A key typed with the modifiers held: a forbidden combination gets the rules' modifiers.
void typed(HWND h, HotKeyState* st, WPARAM vk, BYTE held)
{
    BYTE m = held;
    // With HKCOMB_NONE and HKCOMB_S refused (0x0003) and Ctrl plus Alt as substitute (0x06), a
    // plain A becomes "Ctrl + Alt + A". HOTKEYF_EXT is added afterwards, because this assignment
    // would drop it.
    if (st->invalid & combinationOf(m))
        m = st->substitute & (HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT);
    if (!isModifier(vk) && extendedKey(vk))
        m |= HOTKEYF_EXT;
    // Pressing a modifier clears the earlier key, so a new combination starts from "Ctrl + " or
    // the like.
    st->vk = isModifier(vk) ? 0 : static_cast<WORD>(vk);
    st->modifiers = m;
    show(h, st, true);
}

}  // namespace

LRESULT HotKeyProc(HWND h, UINT msg, WPARAM wp, LPARAM lp)
{
    LRESULT fr = 0;
    if (handleFont(h, msg, wp, lp, fr))
        return fr;
    auto* st = controlState<HotKeyState>(h);
    switch (msg) {
    // The state is gone after this, so the case returns at once and `st` must not be used again.
    case WM_NCDESTROY:
        freeControlState<HotKeyState>(h);
        return DefWindowProc(h, msg, wp, lp);
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_WANTALLKEYS;
    // WM_PAINT fills the whole background itself; claiming the erase here avoids painting it
    // twice.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
        return paintClient(h, [&](HDC dc, RECT r) {
            FillRect(dc, &r, controlColours(h, dc, WM_CTLCOLOREDIT));
            HGDIOBJ old = SelectObject(dc, fontOf(h));
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(IsWindowEnabled(h) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
            std::string text = st->vk || st->modifiers ? HotKeyText(st->vk, st->modifiers) : "None";
            RECT t{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
            DrawText(dc, text.c_str(), static_cast<int>(text.size()), &t, DT_SINGLELINE | DT_NOPREFIX);
            SelectObject(dc, old);
        });
    case WM_SETFOCUS:
        // Set before show(), which moves the caret only when the control has the focus; the caret
        // must also exist by then.
        st->focus = true;
        CreateCaret(h, nullptr, 1, fontHeight(h));
        ShowCaret(h);
        show(h, st, false);
        return 0;
    case WM_KILLFOCUS:
        st->focus = false;
        DestroyCaret();
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(h);
        return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Tab, Backspace and Escape alone are not hot keys: Tab moves on, the others clear.
        if (wp == VK_TAB && !heldModifiers())
            return DefWindowProc(h, msg, wp, lp);
        if ((wp == VK_BACK || wp == VK_ESCAPE) && !heldModifiers()) {
            st->vk = 0;
            st->modifiers = 0;
            show(h, st, true);
            return 0;
        }
        typed(h, st, wp, heldModifiers());
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        // Modifiers released before a key: nothing is left.
        if (isModifier(wp) && st->vk == 0 && st->modifiers) {
            // Releasing Shift while Ctrl stays down leaves "Ctrl + "; releasing the last modifier
            // leaves "None". Once a key is stored, this branch is skipped and the combination
            // survives the releases.
            st->modifiers = heldModifiers();
            show(h, st, true);
        }
        return 0;
    case WM_CHAR:
    case WM_SYSCHAR:
        return 0;
    case HKM_SETHOTKEY:
        // The key is in the low byte and the modifiers in the next: 0x0341 is Ctrl + Shift + A.
        // The rules are not applied to a value set this way.
        st->vk = LOBYTE(LOWORD(wp));
        st->modifiers = HIBYTE(LOWORD(wp));
        show(h, st, false);
        return 0;
    case HKM_GETHOTKEY: return MAKEWORD(static_cast<BYTE>(st->vk), st->modifiers);
    case HKM_SETRULES:
        // New rules act on the next key typed; the stored hot key is not checked again.
        st->invalid = LOWORD(wp);
        st->substitute = static_cast<BYTE>(LOWORD(lp));
        return 0;
    default: return DefWindowProc(h, msg, wp, lp);
    }
}

}  // namespace user::detail
