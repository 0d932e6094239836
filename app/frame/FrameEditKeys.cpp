// The Edit menu's keys while the keyboard focus is in a bar: the plan view takes them itself, and a
// field that edits text keeps them for its own text. A text field anywhere keeps the keys it types
// with, though some commands have a plain letter for their key (J, Shift+S).

#include "app/frame/MainFrame.h"
#include "platform/mfc/ControlBar.h"
#include "platform/user/Menu.h"
#include "platform/user/WinMessages.h"

namespace {
// Undo, Redo, Cut, Copy, Paste, Delete and Select All with their menu keys.
constexpr UINT kBarEditKeys = 7070;

// Text fields (an edit, a combo box's field, a tree row being renamed) select text; trees and lists
// that want every key for their own moves do not.
bool EditsText(HWND window, MSG* msg)
{
    const LRESULT code = ::SendMessage(window, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(msg));
    return (code & DLGC_HASSETSEL) != 0;
}

// Typing keys: neither Ctrl nor Alt held, and no function key.
bool TypesText(const MSG* msg)
{
    if (msg->message != WM_KEYDOWN && msg->message != WM_CHAR)
        return false;
    if ((::GetKeyState(VK_CONTROL) & 0x8000) != 0 || (::GetKeyState(VK_MENU) & 0x8000) != 0)
        return false;
    constexpr WPARAM kF24 = 0x87;
    return msg->message == WM_CHAR || msg->wParam < static_cast<WPARAM>(VK_F1) || msg->wParam > kF24;
}
} // namespace

bool CMainFrame::IsInOwnBar(HWND window) const
{
    for (HWND h = window; h != nullptr && h != m_hWnd; h = ::GetParent(h)) {
        if (const auto* bar = dynamic_cast<const CControlBar*>(CWnd::FromHandlePermanent(h)))
            return bar->m_pDockSite == this;
    }
    return false;
}

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg)
{
    if (TypesText(pMsg) && ::IsWindow(pMsg->hwnd) && EditsText(pMsg->hwnd, pMsg))
        return FALSE;
    if (pMsg->message == WM_KEYDOWN && IsInOwnBar(pMsg->hwnd) && !EditsText(pMsg->hwnd, pMsg)) {
        if (mBarEditKeys == nullptr)
            mBarEditKeys = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(kBarEditKeys));
        if (mBarEditKeys != nullptr && ::TranslateAccelerator(m_hWnd, mBarEditKeys, pMsg))
            return TRUE;
    }
    return SECWorkbookWnd::PreTranslateMessage(pMsg);
}
