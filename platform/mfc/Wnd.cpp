// CWnd: handle map, creation hook, message dispatch and the wrappers of the window functions.

#include "platform/mfc/Wnd.h"

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/mfc/Menu.h"
#include "platform/mfc/ModalOwner.h"
#include "platform/user/Desktop.h"

// Ties C++ objects to window handles and turns window messages into handler calls. During creation
// a CBT hook attaches the waiting object and installs AfxWndProc, which looks the handle up in the
// permanent map and calls WindowProc. From there OnWndMsg tries commands, notifications,
// reflection to the child control and the message map, and what is left goes to the procedure the
// window had before. One shared state holds the maps, the hook and the stack of messages being
// handled, which Default and ReflectLastMsg read. The later parts wrap window functions and run
// modal loops.
IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

namespace {

// The bookkeeping shared by creation, dispatch and handle lookup.
struct AfxThreadState {
    // Objects that were attached to a window. The map does not own them; Detach takes them out.
    std::unordered_map<HWND, CWnd*> permanent;
    // Wrappers made by FromHandle for windows without an object. The map owns them and
    // DeleteTempMap frees them.
    std::unordered_map<HWND, std::unique_ptr<CWnd>> temporary;
    // Messages being handled, innermost last, because a handler can send further messages before
    // it returns.
    std::vector<MSG> current;
    // The object waiting for its window; null when no creation is pending or the hook has already
    // matched it.
    CWnd* creating = nullptr;
    std::vector<HWND> hooked;  // one entry per hook in effect; creations nest
    HHOOK cbtHook = nullptr;
};

AfxThreadState& ts()
{
    static AfxThreadState s;
    return s;
}

// Runs inside CreateWindowEx, before the window gets WM_NCCREATE and WM_CREATE, so the object
// already receives those first messages.
LRESULT CALLBACK cbtFilter(int code, WPARAM wp, LPARAM lp)
{
    auto& s = ts();
    if (code == HCBT_CREATEWND && s.creating) {
        HWND hWnd = reinterpret_cast<HWND>(wp);
        CWnd* w = s.creating;
        // Cleared before any other code runs, so that a further window created from
        // PreSubclassWindow or from a creation handler is not taken for this object's window.
        s.creating = nullptr;
        if (!s.hooked.empty())
            s.hooked.back() = hWnd;
        w->Attach(hWnd);
        w->PreSubclassWindow();
        auto old = reinterpret_cast<WNDPROC>(GetWindowLongPtr(hWnd, GWLP_WNDPROC));
        // A window that already runs AfxWndProc must not store it as its super procedure, or
        // DefWindowProc would call back into AfxWndProc without end.
        if (old != &AfxWndProc) {
            w->m_pfnSuper = old;
            SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc));
        }
    }
    return CallNextHookEx(s.cbtHook, code, wp, lp);
}

}  // namespace

// Announces that the next window created belongs to w. Each call needs one AfxUnhookWindowCreate
// after the creation, whether it worked or not, to keep the stack of entries level.
void AfxHookWindowCreate(CWnd* w)
{
    auto& s = ts();
    // The hook is installed once and stays in place; with no object waiting, the filter just
    // passes calls on.
    if (!s.cbtHook)
        s.cbtHook = SetWindowsHookEx(WH_CBT, cbtFilter, nullptr, GetCurrentThreadId());
    s.creating = w;
    // Null until the hook sees the window, which lets the matching unhook call tell that none
    // appeared.
    s.hooked.push_back(nullptr);
}

// Returns the handle the hook saw for the innermost creation, or null. A handle shows that
// creation began, not that it succeeded.
HWND AfxUnhookWindowCreate()
{
    auto& s = ts();
    // If creation failed before the hook ran, the object would still be waiting and would claim
    // the next unrelated window.
    s.creating = nullptr;
    if (s.hooked.empty())
        return nullptr;
    HWND h = s.hooked.back();
    s.hooked.pop_back();
    return h;
}

// Null outside AfxWndProc. The pointer goes stale as soon as another message is dispatched, since
// the vector may move its elements, so copy what is needed before sending anything.
const MSG* AfxGetCurrentMessage()
{
    auto& s = ts();
    return s.current.empty() ? nullptr : &s.current.back();
}

LRESULT AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    auto& s = ts();
    auto it = s.permanent.find(hWnd);
    // Reached when the object was detached while the window kept AfxWndProc; such a window still
    // gets default behaviour.
    if (it == s.permanent.end())
        return ::DefWindowProc(hWnd, nMsg, wParam, lParam);
    CWnd* w = it->second;
    // The entry holds the parameters as they arrived; the cursor position is left at zero.
    s.current.push_back(MSG{hWnd, nMsg, wParam, lParam, GetMessageTime(), {}});
    LRESULT r = w->WindowProc(nMsg, wParam, lParam);
    s.current.pop_back();
    if (nMsg == WM_NCDESTROY) {
        // The window is gone: the object lets go of it and may delete itself.
        auto again = s.permanent.find(hWnd);
        // The handler may have detached or deleted the object, so w is used again only if the map
        // still holds it for this handle.
        if (again != s.permanent.end() && again->second == w) {
            // Detach and the reset come before PostNcDestroy because that call may delete the
            // object; nothing touches w afterwards.
            w->Detach();
            w->m_pfnSuper = nullptr;
            w->PostNcDestroy();
        }
    }
    return r;
}

LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    // Lives as long as the process, so a returned class name stays valid, and each set of
    // arguments is registered once.
    static std::map<std::string, std::unique_ptr<std::string>> names;
    char buf[128];
    // The name is built from the four arguments, so equal style, cursor, brush and icon lead to
    // the same class.
    std::snprintf(buf, sizeof buf, "Afx:%x:%p:%p:%p", nClassStyle, static_cast<void*>(hCursor),
                  static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
    auto& slot = names[buf];
    if (!slot) {
        slot = std::make_unique<std::string>(buf);
        WNDCLASS wc{};
        wc.style = nClassStyle;
        // A plain default procedure is enough here: the creation hook puts AfxWndProc in front and
        // keeps this one as m_pfnSuper.
        wc.lpfnWndProc = ::DefWindowProc;
        wc.hCursor = hCursor;
        wc.hbrBackground = hbrBackground;
        wc.hIcon = hIcon;
        wc.lpszClassName = slot->c_str();
        RegisterClass(&wc);
    }
    return slot->c_str();
}

CDC* AfxDCFromHandle(HDC hDC) { return CDC::FromHandle(hDC); }

namespace qvx_afx {
CMenu* MenuOf(HMENU h) { return CMenu::FromHandle(h); }
CScrollBar* ScrollBarOf(HWND h) { return h ? reinterpret_cast<CScrollBar*>(CWnd::FromHandle(h)) : nullptr; }
}  // namespace qvx_afx

// Destroys the window if this object is the one in the permanent map. Temporary wrappers and local
// helper objects are not in that map, so their windows live on. By now the derived parts are gone,
// so messages sent during destruction reach CWnd's own versions of virtual functions, not a
// derived class's overrides.
CWnd::~CWnd()
{
    if (m_hWnd && ts().permanent.count(m_hWnd) && ts().permanent[m_hWnd] == this) {
        HWND h = m_hWnd;
        // A window must not outlive its object: destroy it and let go.
        ::DestroyWindow(h);
        // WM_NCDESTROY normally detaches the object already; this covers a window that did not get
        // that far.
        if (m_hWnd)
            Detach();
    }
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    auto& s = ts();
    auto it = s.permanent.find(hWnd);
    return it == s.permanent.end() ? nullptr : it->second;
}

// Returns the attached object if there is one, else a temporary wrapper. Repeated calls give the
// same wrapper until DeleteTempMap runs or a real object is attached, and after that the pointer
// is dead.
CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    if (CWnd* p = FromHandlePermanent(hWnd))
        return p;
    auto& t = ts().temporary[hWnd];
    if (!t)
        t = std::make_unique<CWnd>(hWnd);
    return t.get();
}

void CWnd::DeleteTempMap()
{
    auto& t = ts().temporary;
    for (auto it = t.begin(); it != t.end();) {
        // With the handle cleared, the wrapper's destructor has no window to deal with.
        it->second->m_hWnd = nullptr;
        it = t.erase(it);
    }
}

BOOL CWnd::Attach(HWND hWndNew)
{
    // An object holds one window at a time; it must be detached before it can take another.
    if (!hWndNew || m_hWnd)
        return FALSE;
    m_hWnd = hWndNew;
    ts().permanent[hWndNew] = this;
    // The real object replaces the temporary wrapper, so CWnd pointers obtained earlier through
    // FromHandle for this window become invalid.
    ts().temporary.erase(hWndNew);
    return TRUE;
}

// Breaks the link but leaves the window procedure alone; UnsubclassWindow is the one that also
// restores it. Without a window it returns null.
HWND CWnd::Detach()
{
    HWND h = m_hWnd;
    if (h) {
        auto& p = ts().permanent;
        auto it = p.find(h);
        // A temporary wrapper, or an object whose entry was replaced, must not remove the entry of
        // another object.
        if (it != p.end() && it->second == this)
            p.erase(it);
    }
    m_hWnd = nullptr;
    return h;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    // Attaching comes first because AfxWndProc finds the object through the map as soon as it is
    // installed.
    if (!Attach(hWnd))
        return FALSE;
    PreSubclassWindow();
    auto old = reinterpret_cast<WNDPROC>(SetWindowLongPtr(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    // A window that already ran AfxWndProc leaves m_pfnSuper as it was, which avoids endless
    // recursion.
    if (old != &AfxWndProc)
        m_pfnSuper = old;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    HWND h = pParent ? ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)) : nullptr;
    // FALSE for a null parent, a missing control, or an object that already has a window.
    return h ? SubclassWindow(h) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    // The old procedure goes back while m_hWnd is still set, as Detach clears the handle.
    if (m_pfnSuper)
        SetWindowLongPtr(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

// Last chance to change the creation data; an override that returns FALSE cancels the creation.
BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    CREATESTRUCT cs{};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = lpszClassName;
    cs.lpszName = lpszWindowName;
    cs.style = static_cast<LONG>(dwStyle);
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.lpCreateParams = lpParam;
    // No window means no WM_NCDESTROY will come, so PostNcDestroy is called directly to let a
    // self-deleting object free itself. After FALSE the caller must not assume the object still
    // exists.
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    // The call reads everything from cs, so changes made by PreCreateWindow take effect.
    return CreateHooked([&] {
        return ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x, cs.y, cs.cx,
                                cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    });
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // Edges become position and size: left 10 and right 110 give x 10 and width 100. The control's
    // id travels in the menu argument, where the system expects it for child windows.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, void* pContext)
{
    // WS_CHILD is added whatever the caller passes, so this overload is for child windows;
    // pContext arrives as lpCreateParams.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    return ::DestroyWindow(m_hWnd);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

// Visits each child and then, if bDeep, what lies below it. With bOnlyPerm windows without an
// attached object are skipped, but their own children are still searched.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
    for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (bOnlyPerm) {
            if (CWnd* w = FromHandlePermanent(child))
                w->SendMessage(message, wParam, lParam);
        } else {
            ::SendMessage(child, message, wParam, lParam);
        }
        if (bDeep && ::GetTopWindow(child)) {
            // A local wrapper outside both maps gives access to the recursive method without
            // creating a temporary map entry.
            CWnd tmp(child);
            tmp.SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
            // Clearing the handle leaves the wrapper with nothing to release.
            tmp.m_hWnd = nullptr;
        }
    }
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The former procedure carries the behaviour of a subclassed control, such as an edit field;
    // skipping it would leave a bare window.
    if (m_pfnSuper)
        return ::CallWindowProc(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// Repeats the innermost message with its original parameters, whatever arguments the handler was
// given. Outside message handling it returns 0.
LRESULT CWnd::Default()
{
    const MSG* m = AfxGetCurrentMessage();
    if (!m)
        return 0;
    return DefWindowProc(m->message, m->wParam, m->lParam);
}

// TRUE means handled, with the result in pResult; FALSE sends the message to DefWindowProc.
// Commands and notifications are settled in their own branches and do not reach the map lookup
// below.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = 0;
    if (message == WM_COMMAND) {
        if (OnCommand(wParam, lParam)) {
            if (pResult)
                *pResult = 1;
            return TRUE;
        }
        return FALSE;
    }
    if (message == WM_NOTIFY) {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        // Without a sending window there is nothing to reflect to, so such a notification counts
        // as unhandled.
        if (hdr && hdr->hwndFrom && OnNotify(wParam, lParam, &lResult)) {
            if (pResult)
                *pResult = lResult;
            return TRUE;
        }
        return FALSE;
    }
    // Owner-draw and colour messages go back to the control that sent them first.
    if (message == WM_DRAWITEM || message == WM_MEASUREITEM || message == WM_DELETEITEM || message == WM_COMPAREITEM ||
        (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_HSCROLL || message == WM_VSCROLL) {
        // Stays null when no control can be named, and then the message goes to this window's own
        // map. That is the case for menu items and for the window's standard scroll bars, whose
        // lParam is 0.
        HWND ctl = nullptr;
        if (message == WM_DRAWITEM)
            ctl = reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->CtlType == ODT_MENU ? nullptr : reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem;
        else if (message >= WM_CTLCOLORMSGBOX || message == WM_HSCROLL || message == WM_VSCROLL)
            ctl = reinterpret_cast<HWND>(lParam);
        else if (message == WM_MEASUREITEM && wParam)
            ctl = ::GetDlgItem(m_hWnd, static_cast<int>(wParam));
        if (ctl && ReflectLastMsg(ctl, pResult))
            return TRUE;
    }
    const AFX_MSGMAP* map = GetMessageMap();
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(map, message, 0, 0);
    // Registered message numbers start at 0xC000 and are known only at run time, so the map entry
    // holds a pointer to the variable with the number.
    if (!e && message >= 0xC000) {
        // Registered messages are matched by the value they got at registration.
        for (const AFX_MSGMAP* m = map; m && !e; m = m->pfnGetBaseMap ? m->pfnGetBaseMap() : nullptr)
            for (const AFX_MSGMAP_ENTRY* x = m->lpEntries; x->pfn; ++x)
                if (x->pRegMsg && *x->pRegMsg == message) {
                    e = x;
                    // Leaves the inner loop; the outer one stops because e is now set.
                    break;
                }
    }
    if (!e)
        return FALSE;
    AfxMsgCall call;
    call.message = message;
    call.wParam = wParam;
    call.lParam = lParam;
    lResult = e->pfn(this, call);
    if (pResult)
        *pResult = lResult;
    return TRUE;
}

// A control's message goes back to that control first, then along the command route with its
// notification code. Menu and accelerator commands have no control handle and are checked for
// being enabled.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    int nCode = HIWORD(wParam);
    if (hWndCtrl) {
        if (ReflectLastMsg(hWndCtrl))
            return TRUE;
    } else {
        // The high word just tells menu from accelerator here, so both become the same command
        // code.
        nCode = CN_COMMAND;
        // A disabled command does nothing, whatever sent it.
        if (nID != 0 && nID < 0xF000) {
            // Stands in for a menu item or button: it notes what the update handler decides and
            // ignores check marks and text.
            struct Probe : CCmdUI {
                BOOL enabled = TRUE;
                bool set = false;
                void Enable(BOOL b) override { enabled = b; set = true; }
                void SetCheck(int) override {}
                void SetRadio(BOOL) override {}
                void SetText(LPCTSTR) override {}
            } probe;
            probe.m_nID = nID;
            OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &probe, nullptr);
            // Both conditions are needed. A handler calling Enable(FALSE) gives set true and
            // enabled FALSE, so the command is swallowed; with no update handler set stays false
            // and the command goes ahead.
            if (probe.set && !probe.enabled)
                return TRUE;
        }
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    // The control may deal with its own notification, in which case the parent's handlers do not
    // see it.
    if (ReflectLastMsg(hdr->hwndFrom, pResult))
        return TRUE;
    AFX_NOTIFY notify{pResult, hdr};
    // Code and message share one number, which keeps notifications apart from WM_COMMAND codes.
    // NM_CLICK is -2, so its low word 0xFFFE joins WM_NOTIFY, 0x004E, as 0x004EFFFE.
    return OnCmdMsg(static_cast<UINT>(hdr->idFrom), static_cast<int>(MAKELONG(static_cast<WORD>(hdr->code), WM_NOTIFY)),
                    &notify, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Looks in the control's own map for a handler of a message its parent received. FALSE lets the
// parent go on with it.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const AFX_MSGMAP* map = GetMessageMap();
    if (message == WM_COMMAND || message == WM_NOTIFY) {
        UINT code = message == WM_COMMAND ? HIWORD(wParam) : reinterpret_cast<NMHDR*>(lParam)->code;
        // The added base separates a reflected message from the same message sent to the control
        // by its own children.
        const AFX_MSGMAP_ENTRY* e = FindMessageEntry(map, message + WM_REFLECT_BASE, code, 0);
        if (!e)
            return FALSE;
        AfxMsgCall call;
        call.message = message;
        call.wParam = wParam;
        call.lParam = lParam;
        LRESULT dummy = 0;
        // A handler may write its result through this pointer, so it must be valid even when the
        // caller wants no result.
        call.pResult = pResult ? pResult : &dummy;
        if (message == WM_NOTIFY)
            call.pExtra = reinterpret_cast<NMHDR*>(lParam);
        LRESULT r = e->pfn(this, call);
        // An extended command handler decides by its return value whether the parent still gets
        // the message; other kinds consume it.
        return e->kind == AfxCommandEx ? r != 0 : TRUE;
    }
    UINT reflected = message;
    // The separate colour messages share one reflected handler.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
        reflected = WM_CTLCOLOR;
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(map, reflected + WM_REFLECT_BASE, 0, 0);
    if (!e)
        return FALSE;
    AfxMsgCall call;
    call.message = message;
    call.wParam = wParam;
    // The handler gets the kind of control as a small index: WM_CTLCOLORSTATIC, 0x0138, minus
    // WM_CTLCOLORMSGBOX, 0x0132, gives 6, which is CTLCOLOR_STATIC.
    call.lParam = reflected == WM_CTLCOLOR ? static_cast<LPARAM>(message - WM_CTLCOLORMSGBOX) : lParam;
    LRESULT r = e->pfn(this, call);
    // A null brush means the control has no colour of its own, so the parent may still choose one.
    if (reflected == WM_CTLCOLOR && r == 0)
        return FALSE;
    if (pResult)
        *pResult = r;
    return TRUE;
}

// Hands the message now being handled to the child, so it works only from within a handler of the
// parent. A child without an attached object cannot take it.
BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    CWnd* child = FromHandlePermanent(hWndChild);
    const MSG* m = AfxGetCurrentMessage();
    if (!child || !m)
        return FALSE;
    return child->OnChildNotify(m->message, m->wParam, m->lParam, pResult);
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Like the other lookups through FromHandle, this returns null for no window and may return a
// temporary wrapper, which must not be stored.
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
CWnd* CWnd::SetParent(CWnd* p) { return FromHandle(::SetParent(m_hWnd, p ? p->m_hWnd : nullptr)); }
// A window without an owner answers with its parent instead.
CWnd* CWnd::GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER) ? ::GetWindow(m_hWnd, GW_OWNER) : ::GetParent(m_hWnd)); }
// For a top-level window this index sets the owner; its parent does not change.
void CWnd::SetOwner(CWnd* p) { SetWindowLongPtr(m_hWnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(p ? p->m_hWnd : nullptr)); }
CWnd* CWnd::GetTopLevelParent() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOT)); }
CWnd* CWnd::GetTopLevelOwner() const { return FromHandle(::GetAncestor(m_hWnd, GA_ROOTOWNER)); }

// Climbs to the first window that is not a child, which is this window itself if it is top-level.
CWnd* CWnd::GetParentOwner() const
{
    HWND h = m_hWnd;
    while (h && (GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD))
        h = ::GetParent(h);
    return FromHandle(h);
}

CWnd* CWnd::GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
void CWnd::GetDlgItem(int nID, HWND* phWnd) const { *phWnd = ::GetDlgItem(m_hWnd, nID); }
int CWnd::GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
int CWnd::SetDlgCtrlID(int nID) { return static_cast<int>(SetWindowLongPtr(m_hWnd, GWLP_ID, nID)); }
CWnd* CWnd::GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
CWnd* CWnd::GetNextWindow(UINT nFlag) const { return FromHandle(::GetWindow(m_hWnd, nFlag)); }
CWnd* CWnd::GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }

// Searches depth first: a child is compared before its own descendants, and those before the next
// sibling.
CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const
{
    for (HWND c = ::GetTopWindow(m_hWnd); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        if (::GetDlgCtrlID(c) == nID) {
            // With bOnlyPerm a matching id without an attached object does not end the search.
            CWnd* w = bOnlyPerm ? FromHandlePermanent(c) : FromHandle(c);
            if (w)
                return w;
        }
        CWnd tmp(c);
        CWnd* found = tmp.GetDescendantWindow(nID, bOnlyPerm);
        // The wrapper is local and must let go of the handle before it is destroyed.
        tmp.m_hWnd = nullptr;
        if (found)
            return found;
    }
    return nullptr;
}

BOOL CWnd::IsChild(const CWnd* pWnd) const { return pWnd && ::IsChild(m_hWnd, pWnd->m_hWnd); }
CWnd* CWnd::GetNextDlgTabItem(CWnd* c, BOOL prev) const { return FromHandle(::GetNextDlgTabItem(m_hWnd, c ? c->m_hWnd : nullptr, prev)); }
CWnd* CWnd::GetNextDlgGroupItem(CWnd* c, BOOL prev) const { return FromHandle(::GetNextDlgGroupItem(m_hWnd, c ? c->m_hWnd : nullptr, prev)); }
CWnd* CWnd::GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
CWnd* CWnd::WindowFromPoint(POINT p) { return FromHandle(::WindowFromPoint(p)); }
CWnd* CWnd::ChildWindowFromPoint(POINT p, UINT f) const { return FromHandle(::ChildWindowFromPointEx(m_hWnd, p, f)); }
CWnd* CWnd::GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
CWnd* CWnd::SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
CWnd* CWnd::GetForegroundWindow() { return FromHandle(::GetForegroundWindow()); }
BOOL CWnd::SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
CWnd* CWnd::GetFocus() { return FromHandle(::GetFocus()); }
CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandle(::GetCapture()); }
CWnd* CWnd::SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetLastActivePopup() const { return FromHandle(::GetLastActivePopup(m_hWnd)); }

// Finds a window fit to own a dialog: a child control is replaced by the top-level window around
// it. Without a parent the active window is the start, and if there is none both results are null.
CWnd* CWnd::GetSafeOwner(CWnd* pParent, HWND* pWndTop)
{
    HWND h = pParent ? pParent->m_hWnd : ::GetActiveWindow();
    while (h && (GetWindowLongPtr(h, GWL_STYLE) & WS_CHILD))
        h = ::GetParent(h);
    if (pWndTop)
        *pWndTop = h;
    return FromHandle(h);
}

DWORD CWnd::GetStyle() const { return static_cast<DWORD>(GetWindowLongPtr(m_hWnd, GWL_STYLE)); }
DWORD CWnd::GetExStyle() const { return static_cast<DWORD>(GetWindowLongPtr(m_hWnd, GWL_EXSTYLE)); }

namespace {

BOOL modifyLong(HWND hWnd, int index, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    DWORD style = static_cast<DWORD>(GetWindowLongPtr(hWnd, index));
    // Removal comes before adding, so a bit in both masks ends up set: style 6 with remove 2 and
    // add 1 gives 5.
    DWORD next = (style & ~dwRemove) | dwAdd;
    // FALSE reports that nothing changed, and no repositioning is done then.
    if (style == next)
        return FALSE;
    SetWindowLongPtr(hWnd, index, static_cast<LONG_PTR>(next));
    // Extra flags such as SWP_FRAMECHANGED make the system apply the new style; size, position and
    // order stay as they are.
    if (nFlags)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

}  // namespace

BOOL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return modifyLong(hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return modifyLong(hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyle(DWORD r, DWORD a, UINT f) { return ModifyStyle(m_hWnd, r, a, f); }
BOOL CWnd::ModifyStyleEx(DWORD r, DWORD a, UINT f) { return ModifyStyleEx(m_hWnd, r, a, f); }
BOOL CWnd::ShowWindow(int n) { return ::ShowWindow(m_hWnd, n); }
BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::EnableWindow(BOOL b) { return ::EnableWindow(m_hWnd, b); }
BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
BOOL CWnd::IsIconic() const { return ::IsIconic(m_hWnd); }
BOOL CWnd::IsZoomed() const { return ::IsZoomed(m_hWnd); }
void CWnd::SetWindowText(LPCTSTR s) { ::SetWindowText(m_hWnd, s); }
int CWnd::GetWindowText(LPTSTR s, int n) const { return ::GetWindowText(m_hWnd, s, n); }

void CWnd::GetWindowText(CString& r) const
{
    int n = ::GetWindowTextLength(m_hWnd);
    // One more character than the text length, for the terminating zero.
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    ::GetWindowText(m_hWnd, buf.data(), n + 1);
    r = buf.data();
}

int CWnd::GetWindowTextLength() const { return ::GetWindowTextLength(m_hWnd); }

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    // The window uses this font without owning it, so the caller must keep the font alive for as
    // long as the window draws with it.
    m_pFont = pFont;
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->m_hObject : nullptr), bRedraw);
}

CFont* CWnd::GetFont() const { return CFont::FromHandle(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))); }
BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* p) const { return ::GetWindowPlacement(m_hWnd, p); }
BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* p) { return ::SetWindowPlacement(m_hWnd, p); }
void CWnd::MoveWindow(int x, int y, int w, int h, BOOL r) { ::MoveWindow(m_hWnd, x, y, w, h, r); }
void CWnd::MoveWindow(LPCRECT p, BOOL r) { ::MoveWindow(m_hWnd, p->left, p->top, p->right - p->left, p->bottom - p->top, r); }

BOOL CWnd::SetWindowPos(const CWnd* after, int x, int y, int cx, int cy, UINT f)
{
    // A null window to insert after equals HWND_TOP, so pass SWP_NOZORDER to keep the order.
    return ::SetWindowPos(m_hWnd, after ? after->m_hWnd : nullptr, x, y, cx, cy, f);
}

void CWnd::GetWindowRect(LPRECT r) const { ::GetWindowRect(m_hWnd, r); }
void CWnd::GetClientRect(LPRECT r) const { ::GetClientRect(m_hWnd, r); }
void CWnd::ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
void CWnd::ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }

// A RECT is laid out as two points, so the corners are converted one after the other.
void CWnd::ClientToScreen(LPRECT r) const
{
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&r->left));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&r->right));
}

void CWnd::ScreenToClient(LPRECT r) const
{
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r->left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r->right));
}

void CWnd::MapWindowPoints(CWnd* to, LPPOINT p, UINT n) const { ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, p, n); }
// The count 2 stands for the two corners of the rectangle.
void CWnd::MapWindowPoints(CWnd* to, LPRECT r) const { ::MapWindowPoints(m_hWnd, to ? to->m_hWnd : nullptr, reinterpret_cast<LPPOINT>(r), 2); }

// Children are centred in the parent's client area; other windows over a visible, unminimised
// owner, or else over the desktop.
void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    RECT area;
    HWND owner = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    // A child's position is measured from its parent's client area, which is why client
    // coordinates are used here and screen coordinates in the other cases.
    if (GetStyle() & WS_CHILD) {
        ::GetClientRect(::GetParent(m_hWnd), &area);
    } else if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner)) {
        ::GetWindowRect(owner, &area);
    } else {
        ::GetWindowRect(::GetDesktopWindow(), &area);
    }
    RECT me;
    ::GetWindowRect(m_hWnd, &me);
    int w = me.right - me.left, h = me.bottom - me.top;
    // For an area from 100 to 500 and a width of 200, x is (600 - 200) / 2 = 200, leaving 100 on
    // both sides.
    int x = (area.left + area.right - w) / 2;
    int y = (area.top + area.bottom - h) / 2;
    RECT desk = user::GetDesktopRect();
    if (!(GetStyle() & WS_CHILD)) {
        // Keeps the window on the desktop. The left limit is applied last, so a window 1000 wide
        // on a desktop from 0 to 800 starts at 0, not at -200.
        x = std::max<int>(desk.left, std::min<int>(x, desk.right - w));
        y = std::max<int>(desk.top, std::min<int>(y, desk.bottom - h));
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::BringWindowToTop() { ::BringWindowToTop(m_hWnd); }

void CWnd::CalcWindowRect(LPRECT r, UINT)
{
    ::AdjustWindowRectEx(r, GetStyle(), FALSE, GetExStyle());
}

// A DC from here or GetWindowDC goes back through ReleaseDC; one from BeginPaint is ended by
// EndPaint.
CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
CDC* CWnd::GetDCEx(CRgn* rgn, DWORD f) { return CDC::FromHandle(::GetDCEx(m_hWnd, rgn ? static_cast<HRGN>(rgn->m_hObject) : nullptr, f)); }
int CWnd::ReleaseDC(CDC* dc) { return dc ? ::ReleaseDC(m_hWnd, dc->m_hDC) : 0; }
CDC* CWnd::BeginPaint(LPPAINTSTRUCT p) { return CDC::FromHandle(::BeginPaint(m_hWnd, p)); }
void CWnd::EndPaint(LPPAINTSTRUCT p) { ::EndPaint(m_hWnd, p); }
void CWnd::Invalidate(BOOL e) { ::InvalidateRect(m_hWnd, nullptr, e); }
void CWnd::InvalidateRect(LPCRECT r, BOOL e) { ::InvalidateRect(m_hWnd, r, e); }
void CWnd::InvalidateRgn(CRgn* rgn, BOOL e) { ::InvalidateRgn(m_hWnd, rgn ? static_cast<HRGN>(rgn->m_hObject) : nullptr, e); }
void CWnd::ValidateRect(LPCRECT r) { ::ValidateRect(m_hWnd, r); }
void CWnd::UpdateWindow() { ::UpdateWindow(m_hWnd); }
BOOL CWnd::RedrawWindow(LPCRECT r, CRgn* rgn, UINT f) { return ::RedrawWindow(m_hWnd, r, rgn ? static_cast<HRGN>(rgn->m_hObject) : nullptr, f); }
BOOL CWnd::GetUpdateRect(LPRECT r, BOOL e) { return ::GetUpdateRect(m_hWnd, r, e); }
void CWnd::SetRedraw(BOOL b) { SendMessage(WM_SETREDRAW, b); }
BOOL CWnd::LockWindowUpdate() { return ::LockWindowUpdate(m_hWnd); }
// The null handle releases the lock, whichever window holds it.
void CWnd::UnlockWindowUpdate() { ::LockWindowUpdate(nullptr); }
void CWnd::ScrollWindow(int x, int y, LPCRECT r, LPCRECT c) { ::ScrollWindow(m_hWnd, x, y, r, c); }

int CWnd::ScrollWindowEx(int dx, int dy, LPCRECT s, LPCRECT c, CRgn* rgn, LPRECT u, UINT f)
{
    return ::ScrollWindowEx(m_hWnd, dx, dy, s, c, rgn ? static_cast<HRGN>(rgn->m_hObject) : nullptr, u, f);
}

CScrollBar* CWnd::GetScrollBarCtrl(int) const { return nullptr; }
int CWnd::SetScrollPos(int bar, int pos, BOOL r) { return ::SetScrollPos(m_hWnd, bar, pos, r); }
int CWnd::GetScrollPos(int bar) const { return ::GetScrollPos(m_hWnd, bar); }
void CWnd::SetScrollRange(int bar, int a, int b, BOOL r) { ::SetScrollRange(m_hWnd, bar, a, b, r); }
void CWnd::GetScrollRange(int bar, LPINT a, LPINT b) const { ::GetScrollRange(m_hWnd, bar, a, b); }
// The system call returns the scroll position, which may be 0, so a non-zero mask also counts as
// success.
BOOL CWnd::SetScrollInfo(int bar, LPSCROLLINFO i, BOOL r) { return ::SetScrollInfo(m_hWnd, bar, i, r) != 0 || i->fMask; }

BOOL CWnd::GetScrollInfo(int bar, LPSCROLLINFO i, UINT mask)
{
    // Size and mask are filled in here, so the caller's values in those two fields are
    // overwritten.
    i->cbSize = sizeof(SCROLLINFO);
    i->fMask = mask;
    return ::GetScrollInfo(m_hWnd, bar, i);
}

// Gives the highest position the thumb can reach. With a maximum of 99 and a page of 10 that is 99
// - 9 = 90; without a page it is the maximum itself.
int CWnd::GetScrollLimit(int bar)
{
    SCROLLINFO si{};
    GetScrollInfo(bar, &si, SIF_RANGE | SIF_PAGE);
    int page = si.nPage ? static_cast<int>(si.nPage) - 1 : 0;
    return si.nMax - page;
}

void CWnd::ShowScrollBar(UINT bar, BOOL show) { ::ShowScrollBar(m_hWnd, static_cast<int>(bar), show); }
UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT ms, TIMERPROC p) { return ::SetTimer(m_hWnd, id, ms, p); }
BOOL CWnd::KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
BOOL CWnd::SetMenu(CMenu* m) { return ::SetMenu(m_hWnd, m ? m->m_hMenu : nullptr); }
CMenu* CWnd::GetSystemMenu(BOOL r) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, r)); }

void CWnd::CheckDlgButton(int id, UINT c) { ::CheckDlgButton(m_hWnd, id, c); }
UINT CWnd::IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
void CWnd::CheckRadioButton(int a, int b, int c) { ::CheckRadioButton(m_hWnd, a, b, c); }

// Returns the first checked id in the inclusive range, or 0 if none is checked, so 0 is no use as
// a button id here.
int CWnd::GetCheckedRadioButton(int first, int last)
{
    for (int id = first; id <= last; ++id)
        if (::IsDlgButtonChecked(m_hWnd, id))
            return id;
    return 0;
}

void CWnd::SetDlgItemText(int id, LPCTSTR s) { ::SetDlgItemText(m_hWnd, id, s); }
int CWnd::GetDlgItemText(int id, LPTSTR s, int n) const { return static_cast<int>(::GetDlgItemText(m_hWnd, id, s, n)); }

int CWnd::GetDlgItemText(int id, CString& r) const
{
    HWND h = ::GetDlgItem(m_hWnd, id);
    // A missing control gives an empty string, so the caller does not see old text.
    if (!h) {
        r.Empty();
        return 0;
    }
    CWnd tmp(h);
    tmp.GetWindowText(r);
    // The control belongs to the dialog, so the local wrapper gives up the handle.
    tmp.m_hWnd = nullptr;
    return r.GetLength();
}

void CWnd::SetDlgItemInt(int id, UINT v, BOOL s) { ::SetDlgItemInt(m_hWnd, id, v, s); }
UINT CWnd::GetDlgItemInt(int id, BOOL* t, BOOL s) const { return ::GetDlgItemInt(m_hWnd, id, t, s); }
LRESULT CWnd::SendDlgItemMessage(int id, UINT m, WPARAM w, LPARAM l) const { return ::SendDlgItemMessage(m_hWnd, id, m, w, l); }
// With lParam 0, wParam picks the direction: 0 moves to the next control, 1 to the previous one.
void CWnd::NextDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CWnd::PrevDlgCtrl() const { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
// With lParam 1, wParam is the handle of the control that gets the focus.
void CWnd::GotoDlgCtrl(CWnd* c) { ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(c ? c->m_hWnd : nullptr), 1); }

// Treats each direct child's id as a command id and lets the target's update handlers set its
// state.
void CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    for (HWND c = ::GetTopWindow(m_hWnd); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        CCmdUI ui;
        ui.m_nID = static_cast<UINT>(::GetDlgCtrlID(c));
        ui.m_pOther = FromHandle(c);
        // Without a handler only buttons are disabled: other controls have no command to miss.
        BOOL disable = bDisableIfNoHndler && (::SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON);
        ui.DoUpdate(pTarget, disable);
    }
}

int CWnd::MessageBox(LPCTSTR text, LPCTSTR caption, UINT type) { return ::MessageBox(m_hWnd, text, caption, type); }

// Picks and disables the window that owns a modal dialog. Dismiss undoes this when the dialog
// ends.
ModalOwner::ModalOwner(CWnd* pParent)
{
    CWnd::GetSafeOwner(pParent, &m_top);
    // A dialog owner gets its control back; a frame hands the focus on to its view as before.
    const HWND focus = ::GetFocus();
    // Dialogs answer DM_GETDEFID with DC_HASDEFID in the high word when they have a default
    // button, which marks the owner as a dialog.
    const bool dialog = m_top && HIWORD(::SendMessage(m_top, DM_GETDEFID, 0, 0)) == DC_HASDEFID;
    if (dialog && focus && ::IsChild(m_top, focus))
        m_focus = focus;
    // Remembers whether the owner was enabled, so that Dismiss does not enable a window that an
    // outer modal dialog had already disabled.
    m_disabled = m_top && ::IsWindowEnabled(m_top);
    if (m_disabled)
        ::EnableWindow(m_top, FALSE);
}

void ModalOwner::Dismiss(CWnd& modal) const
{
    // The owner is enabled before the dialog disappears; a disabled owner could not be activated,
    // and the system might activate another program's window.
    if (m_disabled && ::IsWindow(m_top))
        ::EnableWindow(m_top, TRUE);
    if (modal.m_hWnd) {
        ::SetWindowPos(modal.m_hWnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
        if (m_top && ::IsWindow(m_top))
            ::SetActiveWindow(m_top);
        modal.DestroyWindow();
    }
    // Destroying the dialog runs handlers that may also destroy the owner, so it is checked again.
    if (!m_top || !::IsWindow(m_top))
        return;
    ::SetActiveWindow(m_top);
    // The focus is restored only while its window can still take it and the owner is active, so it
    // is not pulled away from another window.
    if (m_focus && ::IsWindow(m_focus) && ::IsWindowVisible(m_focus) && ::IsWindowEnabled(m_focus) &&
        ::GetActiveWindow() == m_top)
        ::SetFocus(m_focus);
}

// Pumps messages until EndModalLoop is called, the window is destroyed or WM_QUIT arrives. The
// result is -1 unless EndModalLoop set another.
int CWnd::RunModalLoop(DWORD dwFlags)
{
    m_bInModalLoop = TRUE;
    m_nModalResult = -1;
    // A copy is needed because m_hWnd is cleared when the window is destroyed, and IsWindow must
    // still be able to test the handle.
    HWND self = m_hWnd;
    bool shown = !(dwFlags & MLF_SHOWONIDLE);
    MSG msg;
    for (;;) {
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            // With MLF_SHOWONIDLE the window appears once the queue is empty, after its pending
            // set-up messages.
            if (!shown && ::IsWindow(self)) {
                ::ShowWindow(self, SW_SHOWNORMAL);
                ::UpdateWindow(self);
                shown = true;
            }
            if (!(dwFlags & MLF_NOKICKIDLE) && ::IsWindow(self))
                ::SendMessage(self, WM_KICKIDLE, 0, 0);
        }
        // Showing the window or the idle handler may have ended the loop; without this test
        // GetMessage could block with nothing left to wait for.
        if (!ContinueModal() || !::IsWindow(self))
            break;
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            // WM_QUIT was meant for the main loop, so it is posted again for the loops outside
            // this one.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!CallMsgFilter(&msg, MSGF_DIALOGBOX)) {
            bool pre = false;
            // Windows from the target up to the modal window get a look; the walk stops there so
            // that its owner does not.
            for (HWND h = msg.hwnd; h && !pre; h = ::GetParent(h)) {
                CWnd* w = FromHandlePermanent(h);
                if (w && w->PreTranslateMessage(&msg))
                    pre = true;
                if (h == self)
                    break;
            }
            if (!pre) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
        if (!ContinueModal() || !::IsWindow(self))
            break;
    }
    m_bInModalLoop = FALSE;
    return m_nModalResult;
}

BOOL CWnd::ContinueModal() { return m_bInModalLoop; }

// Ends the loop but leaves the window in place. It may be called from a handler at any depth, as
// the loop tests the flag after each dispatch.
void CWnd::EndModalLoop(int nResult)
{
    m_nModalResult = nResult;
    // The empty message posted next wakes the loop if it is waiting in GetMessage.
    m_bInModalLoop = FALSE;
    ::PostMessage(nullptr, WM_NULL, 0, 0);
}

BOOL CWnd_UpdateData(CWnd* wnd, BOOL bSave);
BOOL CWnd::UpdateData(BOOL bSave) { return CWnd_UpdateData(this, bSave); }
void CWnd::DoDataExchange(CDataExchange*) {}

// Default handlers: each passes the message on to the default procedure.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// The decoded parameters go unused, as Default takes the raw message from the stack. An override
// that passes other values to its base handler does not change what the default procedure
// receives.
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) { return static_cast<BOOL>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return static_cast<BOOL>(Default()); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnInitMenu(CMenu*) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
LRESULT CWnd::OnMenuChar(UINT, UINT, CMenu*) { return Default(); }
void CWnd::OnEnterIdle(UINT, CWnd*) { Default(); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
void CWnd::OnParentNotify(UINT, LPARAM) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
void CWnd::OnSettingChange(UINT, LPCTSTR) { Default(); }
void CWnd::OnChildActivate() { Default(); }
void CWnd::OnDropFiles(HANDLE) { Default(); }

// End of the chain of window maps: it has no entries of its own and leads on to the map of
// CCmdTarget.
const AFX_MSGMAP* CWnd::GetThisMessageMap()
{
    // The entry with a null function marks the end of the table, where the search in OnWndMsg
    // stops.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr, 0}};
    static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }
