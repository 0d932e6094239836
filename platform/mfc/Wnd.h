/*
 * Wraps a window handle in a C++ object and turns raw message words into typed handler calls.
 * Creation runs under a per-thread hook: it is armed, the window made meanwhile is attached to the
 * object, and the hook is ended again. After that a message goes through the object's virtual
 * functions to its message map. The ON_WM_ macros build the map entries, each pairing a message
 * number with a small thunk that unpacks wParam and lParam, calls a member and supplies the
 * result. Notifications a control sends to its parent can also return to the control under a
 * shifted number, which the reflect macros match.
 */
#pragma once
// CWnd: the class-library window. Every CWnd-made window runs through AfxWndProc, which finds the
// object in the handle map and hands the message to its WindowProc and message map.

#include "platform/core/Afx.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/CmdTarget.h"
#include "platform/user/Controls.h"
#include "platform/user/Cursor.h"
#include "platform/user/Dialog.h"
#include "platform/user/Menu.h"
#include "platform/user/Paint.h"
#include "platform/user/ScrollBar.h"
#include "platform/user/WinUser.h"

// Forward declarations are enough here, because these classes appear below only behind pointers.
class CDC;
class CMenu;
class CScrollBar;
class CFont;
class CDataExchange;
class CFrameWnd;
class CRgn;

LRESULT AfxWndProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
// A window class name for these styles, registered on first use.
LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr,
                            HICON hIcon = nullptr);
// The last message AfxWndProc is handling (for Default and for handlers that need the raw values).
const MSG* AfxGetCurrentMessage();

// The next window created on this thread is attached to this object and subclassed.
void AfxHookWindowCreate(CWnd* pWnd);
// Ends the hook; answers the window the hooked object was attached to, if any.
HWND AfxUnhookWindowCreate();

// CDC wrappers the message thunks need; defined where the DC classes are.
CDC* AfxDCFromHandle(HDC hDC);

// The object and the window have separate lifetimes: the object can exist before its window is
// made and after it is gone. Code that runs late in destruction must therefore not assume that
// both are still there.
class CWnd : public CCmdTarget {
    DECLARE_DYNCREATE(CWnd)
public:
    // Null while no window is attached. The inline helpers below pass it straight to the system
    // without testing it.
    HWND m_hWnd = nullptr;
    WNDPROC m_pfnSuper = nullptr;  // the procedure this window had before we subclassed it

    CWnd() = default;
    // Stores the handle and nothing more: this constructor makes no entry in the handle map and
    // leaves the window's procedure alone. Use Attach or SubclassWindow when the object is to
    // stand for the window.
    explicit CWnd(HWND hWnd) : m_hWnd(hWnd) {}
    ~CWnd() override;

    // Lets a CWnd object be passed where a Win32 call wants an HWND. It applies to objects and
    // references; a CWnd pointer does not convert this way.
    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }
    // Compares handles and not objects, so two wrappers of one window are equal, and so are two
    // objects that both have no window.
    bool operator==(const CWnd& w) const { return m_hWnd == w.m_hWnd; }

    // Handle map
    static CWnd* FromHandle(HWND hWnd);
    // CreateHooked uses this to ask whether a handle still maps to the object it hooked. Being
    // static, it can be called even when that object may already be gone.
    static CWnd* FromHandlePermanent(HWND hWnd);
    static void DeleteTempMap();
    BOOL Attach(HWND hWndNew);
    HWND Detach();
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();

    // Creation
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, void* pContext = nullptr);
    // Of the two CreateEx forms only this one is virtual, so an override belongs here. In C++ an
    // override also hides the other overload in the derived class unless a using declaration
    // brings it back.
    virtual BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                          int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
    // Takes the place as a RECT, whose right and bottom are edges and not sizes: left 10 and right
    // 110 describe a window 100 wide.
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
    virtual BOOL DestroyWindow();
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // Does nothing here. An override may delete the object, so a caller that can trigger the
    // window's destruction must not use the object afterwards unless it knows that it survived.
    virtual void PostNcDestroy() {}
    virtual void PreSubclassWindow() {}

    // Messages
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE,
                                  BOOL bOnlyPerm = FALSE);
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The BOOL tells whether the message was handled, while the message's own result goes out
    // through pResult. The two are kept apart because 0 is a valid result for many handled
    // messages.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    static BOOL ReflectLastMsg(HWND hWndChild, LRESULT* pResult = nullptr);
    // Takes no arguments because it works from the current message. A handler that changes its own
    // parameters therefore does not change what the default processing sees; for that it must call
    // DefWindowProc with the new values.
    LRESULT Default();

    // Relations
    CWnd* GetParent() const;
    CWnd* SetParent(CWnd* pWndNewParent);
    CWnd* GetOwner() const;
    void SetOwner(CWnd* pOwnerWnd);
    CWnd* GetTopLevelParent() const;
    CWnd* GetTopLevelOwner() const;
    CWnd* GetParentOwner() const;
    CFrameWnd* GetParentFrame() const;
    CFrameWnd* GetTopLevelFrame() const;
    CWnd* GetDlgItem(int nID) const;
    // Hands out the raw handle through phWnd, for callers that have no need of a CWnd object.
    void GetDlgItem(int nID, HWND* phWnd) const;
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int nID);
    CWnd* GetWindow(UINT nCmd) const;
    CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const;
    CWnd* GetTopWindow() const;
    CWnd* GetDescendantWindow(int nID, BOOL bOnlyPerm = FALSE) const;
    BOOL IsChild(const CWnd* pWnd) const;
    CWnd* GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
    CWnd* GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
    static CWnd* GetDesktopWindow();
    static CWnd* WindowFromPoint(POINT point);
    CWnd* ChildWindowFromPoint(POINT point, UINT nFlags = CWP_ALL) const;
    static CWnd* GetActiveWindow();
    CWnd* SetActiveWindow();
    static CWnd* GetForegroundWindow();
    BOOL SetForegroundWindow();
    static CWnd* GetFocus();
    CWnd* SetFocus();
    static CWnd* GetCapture();
    CWnd* SetCapture();
    CWnd* GetLastActivePopup() const;
    static CWnd* PASCAL GetSafeOwner(CWnd* pParent = nullptr, HWND* pWndTop = nullptr);

    // State and style
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    // nFlags has no default here, so a call with three arguments can only mean the member form
    // above.
    static BOOL ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);
    static BOOL ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags);
    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    void SetWindowText(LPCTSTR lpszString);
    int GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const;
    void GetWindowText(CString& rString) const;
    int GetWindowTextLength() const;
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const;
    BOOL GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const;
    BOOL SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl);
    // The leading :: is needed: inside the class the bare name finds this member, which takes no
    // window handle, and the call would not compile.
    BOOL SetProp(LPCTSTR name, HANDLE data) { return ::SetProp(m_hWnd, name, data); }
    HANDLE GetProp(LPCTSTR name) const { return ::GetProp(m_hWnd, name); }

    // Geometry
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
    void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    void GetWindowRect(LPRECT lpRect) const;
    void GetClientRect(LPRECT lpRect) const;
    void ClientToScreen(LPPOINT lpPoint) const;
    void ClientToScreen(LPRECT lpRect) const;
    void ScreenToClient(LPPOINT lpPoint) const;
    void ScreenToClient(LPRECT lpRect) const;
    void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const;
    void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const;
    void CenterWindow(CWnd* pAlternateOwner = nullptr);
    void BringWindowToTop();
    virtual void CalcWindowRect(LPRECT lpClientRect, UINT nAdjustType = 0);
    // Lays the control bars with ids nIDFirst..nIDLast out over the client area (WM_SIZEPARENT) and
    // gives the rest to nIDLeftOver. nFlag 1 (query) moves nothing and answers the rest in lpRectParam;
    // nFlag 2 (extra) insets the rest by lpRectParam.
    void RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag = 0, LPRECT lpRectParam = nullptr,
                        LPCRECT lpRectClient = nullptr, BOOL bStretch = TRUE);

    // Painting
    CDC* GetDC();
    CDC* GetWindowDC();
    CDC* GetDCEx(CRgn* prgnClip, DWORD flags);
    // Pairs with GetDC, GetWindowDC and GetDCEx. A DC obtained from BeginPaint goes back through
    // EndPaint instead.
    int ReleaseDC(CDC* pDC);
    // Meant for WM_PAINT handling, and to be matched by EndPaint with the same structure.
    // BeginPaint also validates the update region; a paint handler that skips it without
    // validating some other way gets WM_PAINT again and again.
    CDC* BeginPaint(LPPAINTSTRUCT lpPaint);
    void EndPaint(LPPAINTSTRUCT lpPaint);
    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
    void InvalidateRgn(CRgn* pRgn, BOOL bErase = TRUE);
    void ValidateRect(LPCRECT lpRect);
    void UpdateWindow();
    // With the default arguments the whole client area is invalidated, erased and painted before
    // the call returns. Invalidate, by contrast, only marks the area and leaves the painting to a
    // later WM_PAINT.
    BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, CRgn* prgnUpdate = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE);
    void SetRedraw(BOOL bRedraw = TRUE);
    // The system lets only one window be locked at a time, so each successful lock should soon be
    // followed by UnlockWindowUpdate.
    BOOL LockWindowUpdate();
    void UnlockWindowUpdate();
    void ScrollWindow(int xAmount, int yAmount, LPCRECT lpRect = nullptr, LPCRECT lpClipRect = nullptr);
    int ScrollWindowEx(int dx, int dy, LPCRECT lpRectScroll, LPCRECT lpRectClip, CRgn* prgnUpdate, LPRECT lpRectUpdate,
                       UINT flags);
    void DrawMenuBar() { ::DrawMenuBar(m_hWnd); }

    // Scrolling
    int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE);
    int GetScrollPos(int nBar) const;
    void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    void GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const;
    BOOL SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    BOOL GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
    int GetScrollLimit(int nBar);
    void ShowScrollBar(UINT nBar, BOOL bShow = TRUE);
    virtual CScrollBar* GetScrollBarCtrl(int nBar) const;

    // Timers, menus
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer);
    BOOL KillTimer(UINT_PTR nIDEvent);
    CMenu* GetMenu() const;
    BOOL SetMenu(CMenu* pMenu);
    CMenu* GetSystemMenu(BOOL bRevert) const;

    // Dialog helpers
    void CheckDlgButton(int nIDButton, UINT nCheck);
    UINT IsDlgButtonChecked(int nIDButton) const;
    void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton);
    void SetDlgItemText(int nID, LPCTSTR lpszString);
    int GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const;
    int GetDlgItemText(int nID, CString& rString) const;
    void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
    UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
    LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    virtual BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX);
    void UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler);
    int MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption = nullptr, UINT nType = MB_OK);

    // Modal loops
    int RunModalLoop(DWORD dwFlags = 0);
    virtual BOOL ContinueModal();
    virtual void EndModalLoop(int nResult);

    // Default handlers the message maps call.
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // FALSE refuses the window at the start of creation, before WM_CREATE is sent.
    afx_msg BOOL OnNcCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnNcDestroy();
    afx_msg void OnClose();
    afx_msg void OnPaint();
    afx_msg void OnNcPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnMouseLeave();
    afx_msg void OnNcMouseMove(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonUp(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnNcRButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcRButtonUp(UINT nHitTest, CPoint point);
    afx_msg void OnNcRButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnCancelMode();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint pos);
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnInitMenu(CMenu* pMenu);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    afx_msg LRESULT OnMenuChar(UINT nChar, UINT nFlags, CMenu* pMenu);
    afx_msg void OnEnterIdle(UINT nWhy, CWnd* pWho);
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnParentNotify(UINT message, LPARAM lParam);
    afx_msg void OnSysColorChange();
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection);
    afx_msg void OnChildActivate();
    afx_msg void OnDropFiles(HANDLE hDropInfo);

protected:
    // Makes a window through create() with this object hooked to it; one that failed part way is let go.
    // A window destroyed during its creation has already let go of this object, whose PostNcDestroy may
    // have deleted it: then this object is not touched again.
    template <class Create>
    BOOL CreateHooked(Create create)
    {
        // Must come before create(), since WM_NCCREATE and WM_CREATE arrive while that call is
        // still running and have to find this object already attached.
        AfxHookWindowCreate(this);
        // The callable takes no arguments and answers the new window, or null when creation
        // failed. Handlers of this object can run inside the call, and so can its destruction.
        HWND h = create();
        // Runs on success and on failure alike, because a hook left armed would catch the next,
        // unrelated window of this thread. The answer is kept in a local, so the clean-up needs no
        // handle read from an object that may no longer exist.
        HWND hooked = AfxUnhookWindowCreate();
        // Nothing is left to do on success: the hook attached the object while the window was
        // being made.
        if (h)
            return TRUE;
        // The order of the tests matters. A null handle means no window was ever attached;
        // otherwise the map is asked, and the this pointer is only compared, not followed. If
        // OnCreate answers -1, for example, the window goes through its destruction inside
        // create(), the map no longer yields this object, and Detach is skipped.
        if (hooked && FromHandlePermanent(hooked) == this)
            Detach();
        return FALSE;
    }

    // Starts at -1, which is no standard button id: IDOK is 1 and IDCANCEL is 2.
    int m_nModalResult = -1;
    BOOL m_bInModalLoop = FALSE;
    CFont* m_pFont = nullptr;

    DECLARE_MESSAGE_MAP()
};

// Unpacks the MFC handler arguments from a message.
namespace qvx_afx {
// The SHORT casts keep the sign, since points left of or above the origin are ordinary with
// captured mice and several monitors. For an lParam of 0x0014FFF6 the low word 0xFFF6 becomes -10
// and the high word 20; without the cast x would be 65526.
inline CPoint PointOf(LPARAM lp) { return CPoint(static_cast<SHORT>(LOWORD(lp)), static_cast<SHORT>(HIWORD(lp))); }
// There is one helper for each message word, because some messages carry the window in wParam and
// others in lParam. The handle can be null, for instance when focus comes from no window of this
// thread.
inline CWnd* WndOf(WPARAM w) { return CWnd::FromHandle(reinterpret_cast<HWND>(w)); }
inline CWnd* WndOfL(LPARAM l) { return CWnd::FromHandle(reinterpret_cast<HWND>(l)); }
// These two are only declared, because making the wrappers takes the full CMenu and CScrollBar
// classes, which this header merely names.
CMenu* MenuOf(HMENU h);
CScrollBar* ScrollBarOf(HWND h);
}  // namespace qvx_afx

// Builds one map entry, including its trailing comma, so entries can follow one another directly.
// The body becomes the thunk's code, sees the target as self and the raw message as call, and must
// return the message result. Commas in the body must stand inside parentheses, or the preprocessor
// takes them for another macro argument.
#define QVX_ON_WM(msg, body) {msg, 0, 0, 0, nullptr, QVX_THUNK(body), AfxPlain},

#define ON_WM_CREATE() QVX_ON_WM(WM_CREATE, return self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(call.lParam));)
#define ON_WM_NCCREATE() QVX_ON_WM(WM_NCCREATE, return self->OnNcCreate(reinterpret_cast<LPCREATESTRUCT>(call.lParam));)
// The handler returns void, so the thunk supplies 0, the usual Win32 answer for a message that was
// processed. The entries below with a void handler and return 0 follow the same pattern.
#define ON_WM_DESTROY() QVX_ON_WM(WM_DESTROY, self->OnDestroy(); return 0;)
#define ON_WM_NCDESTROY() QVX_ON_WM(WM_NCDESTROY, self->OnNcDestroy(); return 0;)
#define ON_WM_CLOSE() QVX_ON_WM(WM_CLOSE, self->OnClose(); return 0;)
#define ON_WM_PAINT() QVX_ON_WM(WM_PAINT, self->OnPaint(); return 0;)
#define ON_WM_NCPAINT() QVX_ON_WM(WM_NCPAINT, self->OnNcPaint(); return 0;)
// The handler's answer goes back to the system: nonzero says the background is done, 0 leaves the
// window marked as still needing to be erased.
#define ON_WM_ERASEBKGND() QVX_ON_WM(WM_ERASEBKGND, return self->OnEraseBkgnd(AfxDCFromHandle(reinterpret_cast<HDC>(call.wParam)));)
#define ON_WM_SIZE() QVX_ON_WM(WM_SIZE, self->OnSize(static_cast<UINT>(call.wParam), static_cast<SHORT>(LOWORD(call.lParam)), static_cast<SHORT>(HIWORD(call.lParam))); return 0;)
// Signed for the same reason as in PointOf: a window 8 pixels left of the origin sends 0xFFF8,
// which must arrive as -8 and not 65528.
#define ON_WM_MOVE() QVX_ON_WM(WM_MOVE, self->OnMove(static_cast<SHORT>(LOWORD(call.lParam)), static_cast<SHORT>(HIWORD(call.lParam))); return 0;)
#define ON_WM_SHOWWINDOW() QVX_ON_WM(WM_SHOWWINDOW, self->OnShowWindow(static_cast<BOOL>(call.wParam), static_cast<UINT>(call.lParam)); return 0;)
// The handler gets the sender's own structure and not a copy, so changes to position, size or
// flags take effect once it returns. The same holds for the limits in WM_GETMINMAXINFO.
#define ON_WM_WINDOWPOSCHANGING() QVX_ON_WM(WM_WINDOWPOSCHANGING, self->OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(call.lParam)); return 0;)
#define ON_WM_WINDOWPOSCHANGED() QVX_ON_WM(WM_WINDOWPOSCHANGED, self->OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(call.lParam)); return 0;)
#define ON_WM_GETMINMAXINFO() QVX_ON_WM(WM_GETMINMAXINFO, self->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(call.lParam)); return 0;)
// The state and the minimized flag share wParam, while the other window comes in lParam: a wParam
// of 0x00010001 gives nState 1 (WA_ACTIVE) and a true bMinimized. The other window can be null.
#define ON_WM_ACTIVATE() QVX_ON_WM(WM_ACTIVATE, self->OnActivate(LOWORD(call.wParam), qvx_afx::WndOfL(call.lParam), HIWORD(call.wParam)); return 0;)
#define ON_WM_ACTIVATEAPP() QVX_ON_WM(WM_ACTIVATEAPP, self->OnActivateApp(static_cast<BOOL>(call.wParam), static_cast<DWORD>(call.lParam)); return 0;)
// The answer counts when the window is being deactivated: TRUE lets the caption change, FALSE
// prevents it.
#define ON_WM_NCACTIVATE() QVX_ON_WM(WM_NCACTIVATE, return self->OnNcActivate(static_cast<BOOL>(call.wParam));)
// The cast fits fully only when wParam is TRUE. When it is FALSE, lParam points to a single RECT,
// so the handler may use rgrc[0], which lies at the start of the structure, and nothing after it.
// The result is fixed at 0, so a handler cannot answer with WVR_ codes.
#define ON_WM_NCCALCSIZE() QVX_ON_WM(WM_NCCALCSIZE, self->OnNcCalcSize(static_cast<BOOL>(call.wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(call.lParam)); return 0;)
// The point is in screen coordinates, and the returned HT code decides how the system treats the
// mouse at that place.
#define ON_WM_NCHITTEST() QVX_ON_WM(WM_NCHITTEST, return self->OnNcHitTest(qvx_afx::PointOf(call.lParam));)
#define ON_WM_MOUSEACTIVATE() QVX_ON_WM(WM_MOUSEACTIVATE, return self->OnMouseActivate(qvx_afx::WndOf(call.wParam), LOWORD(call.lParam), HIWORD(call.lParam));)
// TRUE says the cursor has been set and stops further processing; FALSE lets the search for a
// cursor go on. The low word of lParam is the hit-test code, the high word the mouse message
// behind it.
#define ON_WM_SETCURSOR() QVX_ON_WM(WM_SETCURSOR, return self->OnSetCursor(qvx_afx::WndOf(call.wParam), LOWORD(call.lParam), HIWORD(call.lParam));)
#define ON_WM_SETFOCUS() QVX_ON_WM(WM_SETFOCUS, self->OnSetFocus(qvx_afx::WndOf(call.wParam)); return 0;)
#define ON_WM_KILLFOCUS() QVX_ON_WM(WM_KILLFOCUS, self->OnKillFocus(qvx_afx::WndOf(call.wParam)); return 0;)
#define ON_WM_ENABLE() QVX_ON_WM(WM_ENABLE, self->OnEnable(static_cast<BOOL>(call.wParam)); return 0;)
#define ON_WM_TIMER() QVX_ON_WM(WM_TIMER, self->OnTimer(static_cast<UINT_PTR>(call.wParam)); return 0;)
// Passes wParam on whole, which suits both families below: client messages carry the MK_ key flags
// there and non-client messages the hit-test code. Client points are relative to the window's
// client area.
#define QVX_MOUSE(msg, fn) QVX_ON_WM(msg, self->fn(static_cast<UINT>(call.wParam), qvx_afx::PointOf(call.lParam)); return 0;)
#define ON_WM_MOUSEMOVE() QVX_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() QVX_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() QVX_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() QVX_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() QVX_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() QVX_MOUSE(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() QVX_MOUSE(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() QVX_MOUSE(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() QVX_MOUSE(WM_MBUTTONUP, OnMButtonUp)
// From here to the double-click of the right button the first argument is an HT code and the point
// is in screen coordinates, so it needs ScreenToClient before it is compared with client
// positions.
#define ON_WM_NCMOUSEMOVE() QVX_MOUSE(WM_NCMOUSEMOVE, OnNcMouseMove)
#define ON_WM_NCLBUTTONDOWN() QVX_MOUSE(WM_NCLBUTTONDOWN, OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() QVX_MOUSE(WM_NCLBUTTONUP, OnNcLButtonUp)
#define ON_WM_NCLBUTTONDBLCLK() QVX_MOUSE(WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk)
#define ON_WM_NCRBUTTONDOWN() QVX_MOUSE(WM_NCRBUTTONDOWN, OnNcRButtonDown)
#define ON_WM_NCRBUTTONUP() QVX_MOUSE(WM_NCRBUTTONUP, OnNcRButtonUp)
#define ON_WM_NCRBUTTONDBLCLK() QVX_MOUSE(WM_NCRBUTTONDBLCLK, OnNcRButtonDblClk)
// Not a QVX_MOUSE entry, because wParam holds two values: 0xFF880008 gives the flags 8
// (MK_CONTROL) and, through the signed cast, a delta of -120, one notch towards the user. The
// point is in screen coordinates.
#define ON_WM_MOUSEWHEEL() QVX_ON_WM(WM_MOUSEWHEEL, return self->OnMouseWheel(LOWORD(call.wParam), static_cast<short>(HIWORD(call.wParam)), qvx_afx::PointOf(call.lParam));)
#define ON_WM_MOUSELEAVE() QVX_ON_WM(WM_MOUSELEAVE, self->OnMouseLeave(); return 0;)
#define ON_WM_CAPTURECHANGED() QVX_ON_WM(WM_CAPTURECHANGED, self->OnCaptureChanged(qvx_afx::WndOfL(call.lParam)); return 0;)
#define ON_WM_CANCELMODE() QVX_ON_WM(WM_CANCELMODE, self->OnCancelMode(); return 0;)
// Splits lParam into the repeat count and the flag word. For 0xC01E0001 the count is 1 and the
// flags are 0xC01E, where the low byte 0x1E is the scan code, bit 14 says the key was down before
// and bit 15 that it is being released.
#define QVX_KEY(msg, fn) QVX_ON_WM(msg, self->fn(static_cast<UINT>(call.wParam), LOWORD(call.lParam), HIWORD(call.lParam)); return 0;)
#define ON_WM_KEYDOWN() QVX_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() QVX_KEY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() QVX_KEY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() QVX_KEY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() QVX_KEY(WM_SYSKEYUP, OnSysKeyUp)
#define ON_WM_SYSCHAR() QVX_KEY(WM_SYSCHAR, OnSysChar)
#define ON_WM_GETDLGCODE() QVX_ON_WM(WM_GETDLGCODE, return static_cast<LRESULT>(self->OnGetDlgCode());)
// nID arrives unmasked, and the system uses its low four bits itself. A handler must compare nID &
// 0xFFF0: 0xF012, for example, masks to 0xF010, which is SC_MOVE.
#define ON_WM_SYSCOMMAND() QVX_ON_WM(WM_SYSCOMMAND, self->OnSysCommand(static_cast<UINT>(call.wParam), call.lParam); return 0;)
// A menu asked for from the keyboard comes with an lParam of -1, which PointOf turns into (-1,
// -1). The handler then has to choose a place itself; otherwise the point is in screen
// coordinates.
#define ON_WM_CONTEXTMENU() QVX_ON_WM(WM_CONTEXTMENU, self->OnContextMenu(qvx_afx::WndOf(call.wParam), qvx_afx::PointOf(call.lParam)); return 0;)
// Only 16 bits of the position travel in the message, so a handler with a longer range should read
// it with GetScrollInfo. The signed step lets a negative position survive: 0xFFFF becomes -1, and
// converting nPos back to int gives -1 again. The scroll bar handle is null when the window's own
// bar was used.
#define ON_WM_HSCROLL() QVX_ON_WM(WM_HSCROLL, self->OnHScroll(LOWORD(call.wParam), static_cast<SHORT>(HIWORD(call.wParam)), qvx_afx::ScrollBarOf(reinterpret_cast<HWND>(call.lParam))); return 0;)
#define ON_WM_VSCROLL() QVX_ON_WM(WM_VSCROLL, self->OnVScroll(LOWORD(call.wParam), static_cast<SHORT>(HIWORD(call.wParam)), qvx_afx::ScrollBarOf(reinterpret_cast<HWND>(call.lParam))); return 0;)
#define ON_WM_INITMENU() QVX_ON_WM(WM_INITMENU, self->OnInitMenu(qvx_afx::MenuOf(reinterpret_cast<HMENU>(call.wParam))); return 0;)
#define ON_WM_INITMENUPOPUP() QVX_ON_WM(WM_INITMENUPOPUP, self->OnInitMenuPopup(qvx_afx::MenuOf(reinterpret_cast<HMENU>(call.wParam)), LOWORD(call.lParam), HIWORD(call.lParam)); return 0;)
// When a menu closes, the flags are 0xFFFF and the menu handle is null, so test for that pair
// before using the item. For an entry that opens a submenu, nItemID is its index and not a command
// id.
#define ON_WM_MENUSELECT() QVX_ON_WM(WM_MENUSELECT, self->OnMenuSelect(LOWORD(call.wParam), HIWORD(call.wParam), reinterpret_cast<HMENU>(call.lParam)); return 0;)
// The result is a packed pair: the high word holds an MNC_ code and the low word the item it
// applies to.
#define ON_WM_MENUCHAR() QVX_ON_WM(WM_MENUCHAR, return self->OnMenuChar(LOWORD(call.wParam), HIWORD(call.wParam), qvx_afx::MenuOf(reinterpret_cast<HMENU>(call.lParam)));)
#define ON_WM_ENTERIDLE() QVX_ON_WM(WM_ENTERIDLE, self->OnEnterIdle(static_cast<UINT>(call.wParam), qvx_afx::WndOfL(call.lParam)); return 0;)
// Answers TRUE, as Win32 asks of whoever processes this message. An nIDCtl of 0 means that a menu
// sent it and not a control.
#define ON_WM_DRAWITEM() QVX_ON_WM(WM_DRAWITEM, self->OnDrawItem(static_cast<int>(call.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(call.lParam)); return TRUE;)
#define ON_WM_MEASUREITEM() QVX_ON_WM(WM_MEASUREITEM, self->OnMeasureItem(static_cast<int>(call.wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(call.lParam)); return TRUE;)
// Win32 sends a separate message for each kind of control, so this expands to six entries that
// lead to one OnCtlColor, with the kind as a constant in the last argument. The system does not
// free the returned brush, so its owner must keep it alive while it is in use.
#define ON_WM_CTLCOLOR() \
    QVX_ON_WM(WM_CTLCOLOREDIT, return reinterpret_cast<LRESULT>(self->OnCtlColor(AfxDCFromHandle(reinterpret_cast<HDC>(call.wParam)), qvx_afx::WndOfL(call.lParam), CTLCOLOR_EDIT));) \
    QVX_ON_WM(WM_CTLCOLORLISTBOX, return reinterpret_cast<LRESULT>(self->OnCtlColor(AfxDCFromHandle(reinterpret_cast<HDC>(call.wParam)), qvx_afx::WndOfL(call.lParam), CTLCOLOR_LISTBOX));) \
    QVX_ON_WM(WM_CTLCOLORBTN, return reinterpret_cast<LRESULT>(self->OnCtlColor(AfxDCFromHandle(reinterpret_cast<HDC>(call.wParam)), qvx_afx::WndOfL(call.lParam), CTLCOLOR_BTN));) \
    QVX_ON_WM(WM_CTLCOLORDLG, return reinterpret_cast<LRESULT>(self->OnCtlColor(AfxDCFromHandle(reinterpret_cast<HDC>(call.wParam)), qvx_afx::WndOfL(call.lParam), CTLCOLOR_DLG));) \
    QVX_ON_WM(WM_CTLCOLORSTATIC, return reinterpret_cast<LRESULT>(self->OnCtlColor(AfxDCFromHandle(reinterpret_cast<HDC>(call.wParam)), qvx_afx::WndOfL(call.lParam), CTLCOLOR_STATIC));) \
    QVX_ON_WM(WM_CTLCOLORSCROLLBAR, return reinterpret_cast<LRESULT>(self->OnCtlColor(AfxDCFromHandle(reinterpret_cast<HDC>(call.wParam)), qvx_afx::WndOfL(call.lParam), CTLCOLOR_SCROLLBAR));)
// lParam stays raw because its meaning depends on the event: the child's handle for WM_CREATE and
// WM_DESTROY, the cursor position for button presses. The child id in the high word of wParam is
// not passed on.
#define ON_WM_PARENTNOTIFY() QVX_ON_WM(WM_PARENTNOTIFY, self->OnParentNotify(LOWORD(call.wParam), call.lParam); return 0;)
#define ON_WM_SYSCOLORCHANGE() QVX_ON_WM(WM_SYSCOLORCHANGE, self->OnSysColorChange(); return 0;)
// lpszSection can be null, so check it before comparing strings.
#define ON_WM_SETTINGCHANGE() QVX_ON_WM(WM_SETTINGCHANGE, self->OnSettingChange(static_cast<UINT>(call.wParam), reinterpret_cast<LPCTSTR>(call.lParam)); return 0;)
#define ON_WM_CHILDACTIVATE() QVX_ON_WM(WM_CHILDACTIVATE, self->OnChildActivate(); return 0;)
#define ON_WM_DROPFILES() QVX_ON_WM(WM_DROPFILES, self->OnDropFiles(reinterpret_cast<HANDLE>(call.wParam)); return 0;)

// Control notifications in WM_COMMAND
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
// An edit control sends EN_UPDATE before it shows the altered text and EN_CHANGE after, so
// resizing to fit the text belongs in the former.
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
// STN_CLICKED and BN_CLICKED are both 0, and list and combo boxes reuse small codes too. A code
// means something only together with the id of its control. A static control sends these only when
// it has the SS_NOTIFY style.
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// Each value is the distance of the matching message from WM_CTLCOLORMSGBOX (0x0132):
// WM_CTLCOLORSTATIC is 0x0138, which gives 6. ON_WM_CTLCOLOR makes no entry for the message box
// kind.
constexpr UINT CTLCOLOR_MSGBOX = 0;
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_SCROLLBAR = 5;
constexpr UINT CTLCOLOR_STATIC = 6;

// The thread's current modal-loop flags
constexpr DWORD MLF_NOIDLEMSG = 0x0001;
// The MLF_ values are single bits and can be combined: MLF_NOIDLEMSG | MLF_SHOWONIDLE is 5.
constexpr DWORD MLF_NOKICKIDLE = 0x0002;
constexpr DWORD MLF_SHOWONIDLE = 0x0004;
// The numbers from here to WM_QUERYAFXWNDPROC lie between 0x0360 and 0x036D, below WM_USER
// (0x0400), and so stay clear of the messages that window classes number from WM_USER up.
constexpr UINT WM_KICKIDLE = 0x036A;
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;
constexpr UINT WM_SETMESSAGESTRING = 0x0362;
constexpr UINT WM_INITIALUPDATE = 0x0364;
constexpr UINT WM_SIZEPARENT = 0x0361;
constexpr UINT WM_FLOATSTATUS = 0x036D;
constexpr UINT WM_COMMANDHELP = 0x0365;
constexpr UINT WM_EXITHELPMODE = 0x0367;
constexpr UINT WM_HELPHITTEST = 0x0366;
constexpr UINT WM_RECALCPARENT = 0x0368;
constexpr UINT WM_QUERYAFXWNDPROC = 0x0360;
// Added to a message number to mark it as handed back to the control that caused it: WM_COMMAND
// 0x0111 becomes 0xBD11 and WM_NOTIFY 0x004E becomes 0xBC4E. Numbers below WM_USER thus stay under
// 0xC000, where registered messages begin.
constexpr UINT WM_REFLECT_BASE = 0xBC00;

// Goes in the control's own map, so it names no control id and leaves those fields 0. The handler
// returns void and the thunk answers TRUE, which counts as handled.
#define ON_CONTROL_REFLECT(code, memberFxn)                                                         \
    {WM_COMMAND + WM_REFLECT_BASE, static_cast<UINT>(code), 0, 0, nullptr, QVX_THUNK(self->memberFxn(); return TRUE;), AfxCommand},
// Here the handler decides: its result is reduced to TRUE or FALSE, and FALSE says that the
// notification is not used up.
#define ON_CONTROL_REFLECT_EX(code, memberFxn)                                                      \
    {WM_COMMAND + WM_REFLECT_BASE, static_cast<UINT>(code), 0, 0, nullptr, QVX_THUNK(return self->memberFxn() ? TRUE : FALSE;), AfxCommandEx},
// The NMHDR comes from call.pExtra and not from lParam. The value for the sender is written
// through call.pResult, while the thunk's own TRUE only reports that the notification was handled.
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                          \
    {WM_NOTIFY + WM_REFLECT_BASE, static_cast<UINT>(code), 0, 0, nullptr,                          \
     QVX_THUNK(self->memberFxn(static_cast<NMHDR*>(call.pExtra), call.pResult); return TRUE;), AfxNotify},
// One entry covers all kinds of control, since lParam carries the CTLCOLOR_ value here and not a
// window handle. CWnd declares no CtlColor, so the class using this must supply one that takes the
// DC and the kind and returns a brush.
#define ON_WM_CTLCOLOR_REFLECT()                                                                    \
    {WM_CTLCOLOR + WM_REFLECT_BASE, 0, 0, 0, nullptr,                                              \
     QVX_THUNK(return reinterpret_cast<LRESULT>(self->CtlColor(AfxDCFromHandle(reinterpret_cast<HDC>(call.wParam)), static_cast<UINT>(call.lParam)));), AfxPlain},
// Calls DrawItem on the control itself, with no control id. CWnd does not declare it, so the class
// whose map holds this entry must have one.
#define ON_WM_DRAWITEM_REFLECT()                                                                    \
    {WM_DRAWITEM + WM_REFLECT_BASE, 0, 0, 0, nullptr,                                              \
     QVX_THUNK(self->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(call.lParam)); return TRUE;), AfxPlain},
