/*
 * Runs the popups and keyboard handling of a frame's menu bar. The tracking() record is shared by
 * all menu bars: it names the object whose menu is active, and the thread hooks reach the bar only
 * through it. A drop request arrives in OnNotify and goes to DropMenu, whose loop tracks one popup
 * after another; Left and Right post kMenuProdMessage, whose handler moves the bar on and leads to
 * the next request. SECMenuBarFeature connects the window messages to SECMenuBarMessages and
 * decides which of them go on to other handlers.
 */
#include "uikit/toolbars/SECMenuBarFeature.h"

#include <cctype>
#include <optional>

#include "platform/gdi/SysColors.h"
#include "platform/mfc/FrameWnd.h"
#include "platform/mfc/MdiFrame.h"
#include "platform/mfc/View.h"
#include "platform/user/Menu.h"
#include "uikit/docking/SECFrameServices.h"
#include "uikit/docking/SECMDIFrameWnd.h"
#include "uikit/toolbars/SECMenuBar.h"
#include "uikit/toolbars/SECTBMenuBtn.h"

IMPLEMENT_DYNAMIC(SECMenuBarFeature, SECBmpMenuPlugIn)

UINT SECMenuProdMessage()
{
    static const UINT message = ::RegisterWindowMessage("WM_SEC_MENUPROD");
    return message;
}

namespace {

const UINT kMenuProdMessage = SECMenuProdMessage();
// WM_SYSCOMMAND carries the hit-test code in its low four bits: 0xF090 + 3 = 0xF093 is a click on
// the caption icon.
constexpr UINT kSysMenuIconClick = SC_MOUSEMENU + HTSYSMENU;

// The one set of tracking state for all menu bars: the thread hooks can reach their menu bar only
// through it, and only one menu bar can be in menu mode or tracking at a time.
struct SECMenuTracking {
    // Set only while DropMenu tracks a popup, so it also tells whether one is open.
    HWND hTrackingBar = nullptr;
    SECMenuBarMessages* pActive = nullptr;
    HHOOK hMsgFilter = nullptr;
    HHOOK hKeyboard = nullptr;
    HHOOK hMouse = nullptr;
    BOOL bSysMenu = FALSE;
    // Last noted mouse position in screen coordinates; {0, 0} means that none has been noted since
    // the filter hook was set.
    POINT last{0, 0};
    // A drop-down request that waits until the running tracking has returned.
    std::optional<SECTBNotify> pending;
};

SECMenuTracking& tracking()
{
    static SECMenuTracking state;
    return state;
}

bool isKeyDown(int vk) { return ::GetKeyState(vk) < 0; }

CRect sysMenuIconBox(HWND frame)
{
    CRect box;
    ::GetWindowRect(frame, &box);
    // For a window at (100, 50), frame metrics of 4 and menu-button metrics of 19, the box runs
    // from (104, 54) to (123, 73).
    box.left += ::GetSystemMetrics(SM_CXFRAME);
    box.right = box.left + ::GetSystemMetrics(SM_CXMENUSIZE);
    box.top += ::GetSystemMetrics(SM_CYFRAME);
    box.bottom = box.top + ::GetSystemMetrics(SM_CYMENUSIZE);
    return box;
}

LRESULT CALLBACK keyboardHook(int code, WPARAM wParam, LPARAM lParam)
{
    SECMenuTracking& s = tracking();
    SECMenuBarMessages* active = s.pActive;
    if (code != HC_ACTION || !active)
        return ::CallNextHookEx(s.hKeyboard, code, wParam, lParam);
    const int vk = static_cast<int>(wParam);
    if (lParam & static_cast<LPARAM>(0x80000000u)) {
        // Key up: only Alt's goes on, so that its release can leave menu mode.
        return vk == VK_MENU ? ::CallNextHookEx(s.hKeyboard, code, wParam, lParam) : 1;
    }
    switch (vk) {
    case VK_RETURN:
    case VK_DOWN: active->DropHotMenu(); return 1;
    case VK_MENU:
    case VK_F10: return ::CallNextHookEx(s.hKeyboard, code, wParam, lParam);
    case VK_ESCAPE: active->CancelMenu(); return 1;
    case VK_LEFT: active->PostMenuProd(0); return 1;
    case VK_RIGHT: active->PostMenuProd(1); return 1;
    default: {
        // Other keys are handed to PreTranslateMessage as if Windows had sent SC_KEYMENU: F looks
        // for a button with mnemonic F, space opens the system menu. The key is swallowed even
        // when no button matches.
        CWnd* frame = active->GetFrameWnd();
        MSG keyMenu{frame ? frame->m_hWnd : nullptr, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(vk), 0, {0, 0}};
        active->PreTranslateMessage(&keyMenu);
        return 1;
    }
    }
}

LRESULT CALLBACK mouseHook(int code, WPARAM wParam, LPARAM lParam)
{
    SECMenuTracking& s = tracking();
    SECMenuBarMessages* active = s.pActive;
    if (code == HC_ACTION && active && active->GetMenuBar()) {
        const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
        // Mouse messages also come without movement; comparing positions keeps a resting mouse
        // from taking the hot button away from the keyboard.
        if (wParam == WM_MOUSEMOVE && (info->pt.x != s.last.x || info->pt.y != s.last.y)) {
            s.last = info->pt;
            CPoint pt(info->pt);
            SECMenuBar* bar = active->GetMenuBar();
            bar->ScreenToClient(&pt);
            bar->EnterMenuModeAt(pt);
        } else if (wParam == WM_LBUTTONDOWN || wParam == WM_RBUTTONDOWN || wParam == WM_MBUTTONDOWN) {
            active->CancelMenu();
        }
    }
    return ::CallNextHookEx(s.hMouse, code, wParam, lParam);
}

// Decides one message of a tracked popup's loop; true consumes it.
bool filterPopupMessage(SECMenuTracking& s, SECMenuBarMessages& active, MSG& msg)
{
    // The order of the tests matters: HitSysMenuIcon posts messages, so it may run only for a
    // click while the system menu is open.
    if (s.bSysMenu && (msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK) && active.HitSysMenuIcon(msg))
        return true;
    const POINT pt = msg.pt;
    if (msg.message == WM_MOUSEMOVE) {
        // Swallows the move the system makes when a popup opens under a resting mouse.
        const bool same = pt.x == s.last.x && pt.y == s.last.y;
        // After the hook is set, last is {0, 0}: a first move at (300, 40) is stored and
        // swallowed, a repeat at (300, 40) too, while (301, 40) goes on.
        if (same || (s.last.x == 0 && s.last.y == 0)) {
            s.last = pt;
            return true;
        }
    }
    if (msg.message == WM_LBUTTONDOWN)
        s.last = pt;
    const bool mouse = msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONDOWN;
    if (mouse && s.hTrackingBar && ::WindowFromPoint(pt) == s.hTrackingBar) {
        if (auto* bar = dynamic_cast<SECCustomToolBar*>(CWnd::FromHandlePermanent(s.hTrackingBar))) {
            // The bar gets a copy with screen coordinates, leaving the popup's message unchanged.
            // Each coordinate is cut to 16 bits, so -5 travels as 0xFFFB and must be read as
            // signed.
            MSG screen = msg;
            screen.lParam = MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
            if (bar->OnMenuModeMouse(screen))
                return true;
        }
    }
    // The arrows are not consumed, so the popup handles them as well. If the key opens a sub-menu,
    // WM_MENUSELECT sets m_bSelectionMoved and OnMenuProd then drops the posted move.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_LEFT)
        active.PostMenuProd(0);
    else if (msg.message == WM_KEYDOWN && msg.wParam == VK_RIGHT)
        active.PostMenuProd(1);
    else if (msg.message == WM_SYSKEYDOWN && msg.wParam == VK_MENU)
        active.NoteAltDown();
    return false;
}

LRESULT CALLBACK msgFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    SECMenuTracking& s = tracking();
    auto* msg = reinterpret_cast<MSG*>(lParam);
    if (code == MSGF_MENU && msg && s.pActive && filterPopupMessage(s, *s.pActive, *msg))
        return 1;
    return ::CallNextHookEx(s.hMsgFilter, code, wParam, lParam);
}

// Cancels the popup being tracked (the frame's own cancel, then the tracking loop's end).
void cancelTracking(CWnd* frame)
{
    // When this is called from within a popup's loop, TrackPopupMenuEx returns only after control
    // gets back to it, which is why DropMenu stores the next request instead of opening it.
    if (frame && frame->m_hWnd)
        frame->SendMessage(WM_CANCELMODE);
    ::EndMenu();
}

// The active view of a library frame: the active child's for a multiple-document frame.
CView* activeViewOf(CWnd* frame)
{
    CWnd* host = frame ? CWnd::FromHandlePermanent(frame->m_hWnd) : nullptr;
    if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(host)) {
        CFrameWnd* child = mdi->GetActiveFrame();
        // MFC returns the main frame itself when no child is active, and that counts as no view.
        return child && child != mdi ? child->GetActiveView() : nullptr;
    }
    auto* sdi = dynamic_cast<CFrameWnd*>(host);
    return sdi ? sdi->GetActiveView() : nullptr;
}

}  // namespace

// TRUE only while the system menu is tracked; menu mode and ordinary popups do not count.
BOOL SECIsMenuBarActive() { return tracking().bSysMenu; }

// SECMenuBarMessages --------------------------------------------------------------------------------

SECMenuBarMessages::~SECMenuBarMessages()
{
    SECMenuTracking& s = tracking();
    // The hooks serve the active object only, so another object's end must not remove them. If
    // this one is active, hooks left behind would call into a destroyed object.
    if (s.pActive != this)
        return;
    EnableMenuModeHooks(FALSE);
    EnableMsgFilterHook(FALSE);
    s.pActive = nullptr;
}

void SECMenuBarMessages::PostMenuProd(int nDirection)
{
    CWnd* frame = GetFrameWnd();
    if (!m_pMenuBar || !frame || !frame->m_hWnd)
        return;
    // Cleared now so that only a selection change after this key counts. Posting lets the popup
    // handle the key first; the direction is 1 for forward and 0 for back.
    m_bSelectionMoved = FALSE;
    m_nMoveDirection = nDirection;
    frame->PostMessage(kMenuProdMessage, 0, 0);
}

void SECMenuBarMessages::CancelMenu()
{
    if (!m_pMenuBar)
        return;
    if (m_pMenuBar->IsInMenuMode())
        m_pMenuBar->ExitMenuMode();
    if (tracking().hTrackingBar)
        cancelTracking(GetFrameWnd());
}

void SECMenuBarMessages::ActivateMenu(UINT nMenuID)
{
    if (!m_pMenuBar)
        return;
    m_pMenuBar->SwitchMenu(nMenuID);
    if (!m_pMenuBar->m_hWnd)
        return;
    CWnd* frame = GetFrameWnd();
    auto* mdi = frame ? dynamic_cast<SECMDIFrameWnd*>(CWnd::FromHandlePermanent(frame->m_hWnd)) : nullptr;
    if (mdi && mdi->m_bTogglingBar) {
        m_pMenuBar->Invalidate();
        mdi->DelayRecalcLayout(TRUE);
        return;
    }
    if (CFrameWnd* parent = m_pMenuBar->GetParentFrame())
        parent->RecalcLayout(TRUE);
    m_pMenuBar->Invalidate();
}

void SECMenuBarMessages::DropHotMenu()
{
    if (m_pMenuBar && m_pMenuBar->IsInMenuMode())
        m_pMenuBar->OpenHotMenu();
}

void SECMenuBarMessages::NoteAltDown()
{
    // Alt pressed in an open popup counts as used, so its release does not enter menu mode in
    // PreTranslateMessage.
    if (m_pMenuBar)
        m_bAltHandled = TRUE;
}

BOOL SECMenuBarMessages::HitSysMenuIcon(const MSG& msg)
{
    CWnd* frame = GetFrameWnd();
    if (!m_pMenuBar || !frame || !frame->m_hWnd)
        return FALSE;
    CRect box;
    ::GetWindowRect(frame->m_hWnd, &box);
    if (::GetWindowLong(frame->m_hWnd, GWL_STYLE) & WS_THICKFRAME)
        box.DeflateRect(::GetSystemMetrics(SM_CXFRAME), ::GetSystemMetrics(SM_CYFRAME));
    box.right = box.left + ::GetSystemMetrics(SM_CXMENUSIZE) - 1;
    box.bottom = box.top + ::GetSystemMetrics(SM_CYMENUSIZE);
    if (!box.PtInRect(msg.pt))
        return FALSE;
    // Posted before the command, so that the popup is told to close before a double click's
    // command runs.
    frame->PostMessage(WM_CANCELMODE);
    if (msg.message == WM_LBUTTONDBLCLK) {
        HMENU sys = SECGetSystemMenuWithDefault(frame->m_hWnd);
        UINT item = sys ? ::GetMenuDefaultItem(sys, FALSE, kGetMenuDefaultGoIntoPopups) : static_cast<UINT>(-1);
        if (item == static_cast<UINT>(-1))
            item = SC_CLOSE;
        frame->PostMessage(WM_SYSCOMMAND, item, 0);
    }
    return TRUE;
}

void SECMenuBarMessages::TrackBarPopup(SECMenuBar* pBar, HMENU hMenu, const SECTBNotify& request)
{
    CWnd* frame = GetFrameWnd();
    if (!hMenu || !pBar || !frame)
        return;
    CRect rect;
    pBar->GetItemRect(request.nIndex, &rect);
    pBar->ClientToScreen(&rect);
    EnableMsgFilterHook(TRUE);
    // Windows keeps the popup off this rectangle: when there is no room below the button, the
    // popup is placed so that it does not cover it.
    TPMPARAMS params{sizeof(TPMPARAMS), rect};
    ::TrackPopupMenuEx(hMenu, TPM_LEFTBUTTON, rect.left, rect.bottom, frame->m_hWnd, &params);
    EnableMsgFilterHook(FALSE);
}

void SECMenuBarMessages::TrackSysMenu(SECMenuBar*, HMENU hMenu, const SECTBNotify&)
{
    CWnd* frame = GetFrameWnd();
    if (!hMenu || !frame)
        return;
    const CRect box = sysMenuIconBox(frame->m_hWnd);
    EnableMsgFilterHook(TRUE);
    tracking().bSysMenu = TRUE;
    TPMPARAMS params{sizeof(TPMPARAMS), box};
    // TPM_RETURNCMD gives back the chosen id instead of sending WM_COMMAND, since system commands
    // must go out as WM_SYSCOMMAND; 0 means that nothing was chosen.
    const BOOL command = ::TrackPopupMenuEx(hMenu, TPM_RETURNCMD, box.left, box.bottom, frame->m_hWnd, &params);
    tracking().bSysMenu = FALSE;
    if (command)
        frame->PostMessage(WM_SYSCOMMAND, static_cast<WPARAM>(command), 0);
    EnableMsgFilterHook(FALSE);
}

void SECMenuBarMessages::EnableMsgFilterHook(BOOL bOn)
{
    SECMenuTracking& s = tracking();
    if (bOn && !s.hMsgFilter) {
        s.hMsgFilter = ::SetWindowsHookEx(WH_MSGFILTER, &msgFilterHook, nullptr, ::GetCurrentThreadId());
        s.last = POINT{0, 0};
    } else if (!bOn && s.hMsgFilter) {
        ::UnhookWindowsHookEx(s.hMsgFilter);
        s.hMsgFilter = nullptr;
    }
}

void SECMenuBarMessages::EnableMenuModeHooks(BOOL bOn)
{
    SECMenuTracking& s = tracking();
    if (bOn && !s.hKeyboard && !s.hMouse) {
        s.hKeyboard = ::SetWindowsHookEx(WH_KEYBOARD, &keyboardHook, nullptr, ::GetCurrentThreadId());
        s.hMouse = ::SetWindowsHookEx(WH_MOUSE, &mouseHook, nullptr, ::GetCurrentThreadId());
    } else if (!bOn && s.hKeyboard && s.hMouse) {
        ::UnhookWindowsHookEx(s.hKeyboard);
        ::UnhookWindowsHookEx(s.hMouse);
        s.hKeyboard = s.hMouse = nullptr;
    }
}

BOOL SECMenuBarMessages::IsViewMnemonic(UINT nKey)
{
    CView* view = activeViewOf(GetFrameWnd());
    if (!view || !view->m_hWnd)
        return FALSE;
    const int key = std::toupper(static_cast<unsigned char>(nKey & 0xFF));
    HWND first = ::GetWindow(view->m_hWnd, GW_CHILD);
    for (HWND child = first; child;) {
        char text[256] = {};
        ::GetWindowText(child, text, sizeof text);
        if (SECMnemonicOf(CString(text)) == key)
            return TRUE;
        child = ::GetWindow(child, GW_HWNDNEXT);
        if (child == first)
            break;
    }
    return FALSE;
}

BOOL SECMenuBarMessages::IsF10Bound()
{
    auto* main = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    CFrameWnd* frame = main ? main->GetActiveFrame() : nullptr;
    if (!frame || !frame->m_hAccelTable)
        return FALSE;
    ACCEL entries[255];
    const int count = ::CopyAcceleratorTable(frame->m_hAccelTable, entries, 255);
    // The modifiers must match exactly: an accelerator for Shift+F10 counts only while Shift alone
    // is held, so a plain F10 can still enter menu mode.
    const BYTE state = static_cast<BYTE>((isKeyDown(VK_SHIFT) ? FSHIFT : 0) | (isKeyDown(VK_CONTROL) ? FCONTROL : 0) |
                                         (isKeyDown(VK_MENU) ? FALT : 0));
    for (int i = 0; i < count; ++i) {
        const ACCEL& a = entries[i];
        if ((a.fVirt & FVIRTKEY) && a.key == VK_F10 && (a.fVirt & (FSHIFT | FCONTROL | FALT)) == state)
            return TRUE;
    }
    return FALSE;
}

void SECMenuBarMessages::OpenSysMenu()
{
    if (m_pMenuBar->IsInMenuMode())
        m_pMenuBar->ExitMenuMode();
    // Must be set before the notification, because the popup is tracked before SendSysMenuNotify
    // returns and OnInitMenuPopup reads the flag as it opens.
    m_bSelectFirst = TRUE;
    m_pMenuBar->SendSysMenuNotify();
}

BOOL SECMenuBarMessages::PreTranslateMessage(MSG* pMsg)
{
    if (!m_pMenuBar || !pMsg)
        return FALSE;
    // TRUE means that the message is consumed. m_bAltHandled links a press of Alt to its release:
    // Alt alone enters menu mode when released, while Alt with K sets the flag and the release
    // only clears it.
    const UINT message = pMsg->message;
    const WPARAM key = pMsg->wParam;
    const bool keyboard = message >= WM_KEYFIRST && message <= WM_KEYLAST;
    // Alt held for a shortcut (Alt+K, Ctrl+Alt+U...): its release must not enter menu mode.
    if ((message == WM_SYSKEYDOWN || message == WM_KEYDOWN) && key != VK_MENU && isKeyDown(VK_MENU))
        m_bAltHandled = TRUE;
    // Keys up to 57 ('9') and from 65 to 122 are left to the view when one of its child windows
    // has that mnemonic, so Alt+N reaches a label such as &Name rather than the menu bar.
    if (keyboard && isKeyDown(VK_MENU) && (key <= 57 || (key >= 65 && key <= 122)) && IsViewMnemonic(static_cast<UINT>(key)))
        return FALSE;
    const bool altOrF10 = key == VK_MENU || key == VK_F10;
    // The press itself leaves menu mode; without the flag its release would enter the mode again.
    if (message == WM_SYSKEYDOWN && altOrF10 && m_pMenuBar->IsInMenuMode()) {
        m_pMenuBar->ExitMenuMode();
        m_bAltHandled = TRUE;
    } else if (message == WM_SYSKEYDOWN && key == VK_MENU && !(pMsg->lParam & 0x40000000)) {
        // A fresh press starts clean, though a window swallowed the last release.
        m_bAltHandled = FALSE;
    } else if (message == WM_SYSKEYUP && altOrF10) {
        if (!m_bAltHandled) {
            if (m_pMenuBar->IsInMenuMode())
                m_pMenuBar->ExitMenuMode();
            else if (key != VK_F10 || !IsF10Bound())
                m_pMenuBar->EnterMenuMode(m_pMenuBar->GetFirstItemButton());
        }
        m_bAltHandled = FALSE;
        // Consumed so that Windows does not activate the window's standard menu.
        return TRUE;
    } else if (message == WM_SYSCOMMAND && (key & 0xFFF0) == SC_KEYMENU) {
        const auto menuKey = static_cast<UINT>(pMsg->lParam);
        if (menuKey == ' ' || menuKey == '-') {
            OpenSysMenu();
            return TRUE;
        }
        // Keys from keyboardHook also come here; the message is consumed whether or not a button
        // matches.
        const int index = m_pMenuBar->FindMnemonic(menuKey);
        if (index != -1) {
            m_bSelectFirst = TRUE;
            m_pMenuBar->OpenMenuButton(index);
        }
        return TRUE;
    }
    if (message != WM_SYSKEYDOWN || !isKeyDown(VK_MENU))
        return FALSE;
    if (key == VK_SPACE || key == '-') {
        OpenSysMenu();
        return TRUE;
    }
    const int index = m_pMenuBar->FindMnemonic(static_cast<UINT>(key));
    // With no matching button the key stays free for accelerators and the focused window.
    if (index == -1)
        return FALSE;
    m_bSelectFirst = TRUE;
    m_pMenuBar->OpenMenuButton(index);
    return TRUE;
}

LRESULT SECMenuBarMessages::OnMenuSelect(UINT, UINT, HMENU)
{
    if (m_pMenuBar)
        m_bSelectionMoved = TRUE;
    return 0;
}

LRESULT SECMenuBarMessages::OnMenuProd(WPARAM, LPARAM)
{
    if (!m_pMenuBar || m_bSelectionMoved)
        return 0;
    m_bSelectFirst = TRUE;
    m_pMenuBar->MoveToMenu(m_nMoveDirection == 1);
    return 0;
}

BOOL SECMenuBarMessages::DropMenu(SECMenuBar* pBar, SECTBNotify request, int nCode)
{
    SECMenuTracking& s = tracking();
    CWnd* frame = GetFrameWnd();
    // Each pass serves one request. Requests that arrive while a popup is tracked come in through
    // a nested call, which only cancels the popup and stores the request for the next pass.
    for (;;) {
        HMENU menu = nullptr;
        bool sysMenu = false;
        if (nCode == SEC_TBN_DROPMENU) {
            // 0 with -1 asks for the system menu. With param1 100 and param2 2 the frame is asked
            // for item 2 of menu 100; a negative param2 with a nonzero param1 means that param1 is
            // the menu handle itself.
            if (request.param1 == 0 && request.param2 == -1) {
                menu = frame ? SECGetSystemMenuWithDefault(frame->m_hWnd) : nullptr;
                sysMenu = true;
            } else if (request.param1 != 0 && request.param2 >= 0 && frame) {
                menu = reinterpret_cast<HMENU>(
                    frame->SendMessage(SECFrameServices::GetMenuMessage(), static_cast<WPARAM>(request.param1),
                                       request.param2));
            } else if (request.param1 != 0) {
                menu = reinterpret_cast<HMENU>(request.param1);
            }
        }
        if (s.hTrackingBar) {
            // Switching popups never nests tracking: the new one waits until the open one has closed.
            cancelTracking(frame);
            if (menu)
                s.pending = request;
            return TRUE;
        }
        if (menu && pBar) {
            // Both are set before tracking starts, because the filter hook and nested requests
            // read them during it.
            s.hTrackingBar = pBar->m_hWnd;
            s.pActive = this;
            if (sysMenu)
                TrackSysMenu(pBar, menu, request);
            else
                TrackBarPopup(pBar, menu, request);
            s.hTrackingBar = nullptr;
            s.pActive = nullptr;
        }
        if (!s.pending) {
            if (pBar)
                pBar->SECCustomToolBar::CancelMenu();
            return TRUE;
        }
        request = *s.pending;
        s.pending.reset();
        // The bar is looked up again by its handle, as it may have been destroyed while the popup
        // was open; a null result opens nothing and ends the loop. nCode needs no change, since
        // only drop requests get this far.
        pBar = dynamic_cast<SECMenuBar*>(CWnd::FromHandlePermanent(request.hdr.hwndFrom));
    }
}

BOOL SECMenuBarMessages::OnNotify(WPARAM, const NMHDR* pHdr, LRESULT* pResult)
{
    if (!m_pMenuBar || !pHdr)
        return FALSE;
    const int code = static_cast<int>(pHdr->code);
    switch (code) {
    case SEC_TBN_DROPMENU:
    case SEC_TBN_CLOSEMENU: {
        if (pResult)
            *pResult = 0;
        auto* bar = dynamic_cast<SECMenuBar*>(CWnd::FromHandlePermanent(pHdr->hwndFrom));
        if (!bar)
            return FALSE;
        return DropMenu(bar, *reinterpret_cast<const SECTBNotify*>(pHdr), code);
    }
    case SEC_TBN_ENTERMENUMODE:
        // Set first, since the hook procedures do nothing for the bar without it.
        tracking().pActive = this;
        EnableMenuModeHooks(TRUE);
        return TRUE;
    case SEC_TBN_EXITMENUMODE:
        EnableMenuModeHooks(FALSE);
        return TRUE;
    default: return FALSE;
    }
}

LRESULT SECMenuBarMessages::OnInitMenuPopup(HMENU, UINT, BOOL)
{
    CWnd* frame = GetFrameWnd();
    if (!m_pMenuBar || !m_bSelectFirst)
        return 0;
    // Cleared at once so that sub-menus opened later do not get a Down key of their own. The
    // posted key is read by the popup's own loop and selects the first item.
    m_bSelectFirst = FALSE;
    if (frame && frame->m_hWnd)
        frame->PostMessage(WM_KEYDOWN, VK_DOWN, 0);
    return 0;
}

LRESULT SECMenuBarMessages::OnSysCommand(UINT nID, LPARAM)
{
    // The whole id is compared, low bits included, so other mouse-menu commands stay with the
    // default handling.
    if (!m_pMenuBar || nID != kSysMenuIconClick)
        return 0;
    m_pMenuBar->SendSysMenuNotify();
    return TRUE;
}

LRESULT SECMenuBarMessages::OnNcActivate(BOOL bActive)
{
    // A frame that loses activation closes its menu; the 0 returned lets the default handling go
    // on.
    if (m_pMenuBar && !bActive)
        CancelMenu();
    return 0;
}

// SECMenuBarFeature ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(SECMenuBarFeature, SECBmpMenuPlugIn)
    ON_MESSAGE(WM_MENUSELECT, OnMenuSelectMessage)
    ON_MESSAGE(WM_INITMENUPOPUP, OnInitMenuPopupFeature)
    ON_MESSAGE(WM_SYSCOMMAND, OnSysCommandMessage)
    ON_MESSAGE(WM_NCACTIVATE, OnNcActivateMessage)
    ON_REGISTERED_MESSAGE(kMenuProdMessage, OnMenuProdMessage)
END_MESSAGE_MAP()

SECMenuBarFeature::SECMenuBarFeature() : SECBmpMenuPlugIn(TRUE) {}

BOOL SECMenuBarFeature::PreTranslateMessage(MSG* pMsg)
{
    return SECMenuBarMessages::PreTranslateMessage(pMsg) || SECBmpMenuPlugIn::PreTranslateMessage(pMsg);
}

BOOL SECMenuBarFeature::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return SECMenuBarMessages::OnNotify(wParam, reinterpret_cast<const NMHDR*>(lParam), pResult);
}

LRESULT SECMenuBarFeature::OnMenuSelectMessage(WPARAM wParam, LPARAM lParam)
{
    SetMessageHandled(FALSE);
    return SECMenuBarMessages::OnMenuSelect(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam));
}

LRESULT SECMenuBarFeature::OnInitMenuPopupFeature(WPARAM wParam, LPARAM lParam)
{
    // Runs before the base class handler, whose result is the one returned.
    SECMenuBarMessages::OnInitMenuPopup(reinterpret_cast<HMENU>(wParam), LOWORD(lParam), HIWORD(lParam));
    return OnInitMenuPopupMessage(wParam, lParam);
}

LRESULT SECMenuBarFeature::OnSysCommandMessage(WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = SECMenuBarMessages::OnSysCommand(static_cast<UINT>(wParam), lParam);
    // Only the icon click counts as handled; other system commands must reach the default
    // handling, or the frame could not be moved or closed.
    SetMessageHandled(result != 0);
    return result;
}

LRESULT SECMenuBarFeature::OnNcActivateMessage(WPARAM wParam, LPARAM)
{
    if (SECMenuBarMessages::OnNcActivate(static_cast<BOOL>(wParam))) {
        SetMessageHandled(TRUE);
        return TRUE;
    }
    SetMessageHandled(FALSE);
    return 0;
}

LRESULT SECMenuBarFeature::OnMenuProdMessage(WPARAM wParam, LPARAM lParam) { return OnMenuProd(wParam, lParam); }
