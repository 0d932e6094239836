/*
 * Creates the windows behind the control wrapper classes and holds the methods too long for the
 * header. The child controls share one creation helper that registers the window classes first;
 * the tool tip is a popup and creates itself. Owner-draw requests come back through OnChildNotify,
 * where small templates turn the message into a virtual call on the object and pass what they
 * don't handle to CWnd. Text getters ask for the length first, then read into a buffer of that
 * size.
 */
#include "platform/mfc/Controls.h"

#include <string>

// Each of these pairs with the DECLARE_DYNAMIC in the class body and names the direct base, which
// IsKindOf follows at run time.
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

namespace {

BOOL createControl(CWnd* w, LPCTSTR cls, LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // Comes before CreateEx because a window can be created only from a class that is already
    // registered.
    user::RegisterControlClasses();
    // WS_CHILD is added here, so callers pass only the control's own styles; WS_VISIBLE must be
    // among them if the control is to show at once.
    return w->CreateEx(0, cls, text, style | WS_CHILD, rect, parent, id);
}

// A list item's text, read by `read` into a buffer of its length; empty for a negative length (no such item).
template <class Read>
CString itemText(int n, Read read)
{
    if (n < 0)
        return CString();
    // One extra byte for the terminator: a text of length 5 needs a buffer of 6. The zero fill
    // leaves an empty string if `read` writes nothing.
    std::string buf(static_cast<size_t>(n) + 1, '\0');
    read(buf.data());
    return CString(buf.c_str());
}

// A reflected WM_DRAWITEM, drawn by the control object itself.
template <class T>
BOOL drawItemNotify(T* self, UINT message, LPARAM lParam, LRESULT* pResult)
{
    // FALSE tells the caller that the message was not consumed, and the || in OnChildNotify then
    // hands it to CWnd.
    if (message != WM_DRAWITEM)
        return FALSE;
    self->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult)
        *pResult = TRUE;
    return TRUE;
}

}  // namespace

BOOL CButton::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return createControl(this, WC_BUTTON, text, style, rect, parent, id);
}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return drawItemNotify(this, message, lParam, pResult) || CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CStatic::Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return createControl(this, WC_STATIC, text, style, rect, parent, id);
}

BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return drawItemNotify(this, message, lParam, pResult) || CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return createControl(this, WC_EDIT, "", style, rect, parent, id);
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const
{
    DWORD a = 0, b = 0;
    // The message writes both positions through the pointers as full DWORDs, so they are not cut
    // to 16 bits as in the packed return value.
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    nStartChar = static_cast<int>(a);
    nEndChar = static_cast<int>(b);
}

int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const
{
    // EM_GETLINE takes the buffer's capacity from its first WORD, so the buffer must exist and
    // hold at least two bytes before that WORD is written. The copied line gets no terminator; the
    // caller must add one at the returned length.
    if (!lpszBuffer || nMaxLength < 2)
        return 0;
    *reinterpret_cast<WORD*>(lpszBuffer) = static_cast<WORD>(nMaxLength);
    return static_cast<int>(SendMessage(EM_GETLINE, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return createControl(this, WC_LISTBOX, "", style, rect, parent, id);
}

void CListBox::GetText(int i, CString& rString) const
{
    // The lambda passes an LPTSTR, which selects the overload that sends LB_GETTEXT, so this
    // method does not call itself. A bad index gives LB_ERR (-1) as length and so an empty string.
    rString = itemText(GetTextLen(i), [&](LPTSTR buf) { GetText(i, buf); });
}

UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const
{
    // The point is in client coordinates and travels as two 16-bit halves. The answer is packed
    // too: the low word is the nearest item's index, the high word is nonzero when the point lies
    // outside the client area.
    LRESULT r = SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
    bOutside = HIWORD(r) != 0;
    return LOWORD(r);
}

namespace {

// Owner-draw requests reflected to a list or combo object.
template <class T>
BOOL ownerDrawNotify(T* self, UINT message, LPARAM lParam, LRESULT* pResult)
{
    switch (message) {
    case WM_DRAWITEM: self->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); break;
    case WM_MEASUREITEM: self->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); break;
    case WM_COMPAREITEM:
        // The result is the sort order from CompareItem (negative, zero or positive), so this case
        // returns at once; falling through to the shared ending would replace it with TRUE.
        // Without a place for the result the comparison is not run.
        if (pResult)
            *pResult = self->CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
        return TRUE;
    case WM_DELETEITEM: self->DeleteItem(reinterpret_cast<DELETEITEMSTRUCT*>(lParam)); break;
    default: return FALSE;
    }
    if (pResult)
        *pResult = TRUE;
    return TRUE;
}

}  // namespace

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ownerDrawNotify(this, message, lParam, pResult) || CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return createControl(this, WC_COMBOBOX, "", style, rect, parent, id);
}

void CComboBox::GetLBText(int i, CString& rString) const
{
    // Works as in the list box: the length comes first, and the LPTSTR overload fills the buffer.
    rString = itemText(GetLBTextLen(i), [&](LPTSTR buf) { GetLBText(i, buf); });
}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ownerDrawNotify(this, message, lParam, pResult) || CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return createControl(this, WC_SCROLLBAR, "", style, rect, parent, id);
}

BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO info, UINT mask)
{
    // Size and mask are set here, overwriting what the caller put there; the other fields are
    // filled according to the mask.
    info->cbSize = sizeof(SCROLLINFO);
    info->fMask = mask;
    return ::GetScrollInfo(m_hWnd, SB_CTL, info);
}

int CScrollBar::GetScrollLimit()
{
    SCROLLINFO si{};
    GetScrollInfo(&si, SIF_RANGE | SIF_PAGE);
    // The highest position the thumb can reach, since a page occupies the end of the range: nMax
    // 100 with nPage 10 gives 100 - 9 = 91. With no page the limit is nMax itself.
    return si.nMax - (si.nPage ? static_cast<int>(si.nPage) - 1 : 0);
}

BOOL CSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return createControl(this, TRACKBAR_CLASS, "", style, rect, parent, id);
}

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return createControl(this, PROGRESS_CLASS, "", style, rect, parent, id);
}

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    user::RegisterControlClasses();
    // Created with zero size, because the control sizes and places itself when a tip appears. The
    // parent acts as owner, since the window is a popup and not a child.
    return CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, TOOLTIPS_CLASS, "", WS_POPUP | dwStyle, 0, 0, 0, 0,
                    pParentWnd ? pParentWnd->m_hWnd : nullptr, nullptr);
}

TOOLINFO CToolTipCtrl::toolInfo(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT rect, LPCTSTR text) const
{
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = pWnd ? pWnd->m_hWnd : nullptr;
    ti.uFlags = TTF_SUBCLASS;
    ti.uId = nIDTool;
    // Without a rectangle or an id the tool is the whole window: uId then carries the window
    // handle, and hwnd the parent that receives the notifications. A window with no parent stands
    // in for it. Otherwise the tool is a rectangle in pWnd's client area, known by nIDTool.
    if (!rect || nIDTool == 0) {
        ti.uFlags |= TTF_IDISHWND;
        ti.uId = reinterpret_cast<UINT_PTR>(ti.hwnd);
        ti.hwnd = pWnd ? ::GetParent(pWnd->m_hWnd) : nullptr;
        if (!ti.hwnd)
            ti.hwnd = pWnd ? pWnd->m_hWnd : nullptr;
    } else {
        ti.rect = *rect;
    }
    // Only the pointer is stored, so the text must stay valid until the message that uses this
    // record has been sent. The cast drops const because the field is not const.
    ti.lpszText = const_cast<LPSTR>(text);
    return ti;
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool)
{
    TOOLINFO ti = toolInfo(pWnd, nIDTool, lpRectTool, lpszText);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    // The rectangle only steers toolInfo: a nonzero id needs a non-null pointer to be kept as the
    // id, while id 0 passes null and names the whole-window tool. The tool is found by hwnd and
    // uId, so these must match what AddTool built.
    CRect none;
    TOOLINFO ti = toolInfo(pWnd, nIDTool, nIDTool ? &none : nullptr, nullptr);
    SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool)
{
    // Same device as in DelTool, so that the record names the tool AddTool registered.
    CRect none;
    TOOLINFO ti = toolInfo(pWnd, nIDTool, nIDTool ? &none : nullptr, lpszText);
    SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect)
{
    // A null rectangle or id 0 would make toolInfo name the whole-window tool, so pass both to
    // move a rectangle tool.
    TOOLINFO ti = toolInfo(pWnd, nIDTool, lpRect, nullptr);
    SendMessage(TTM_NEWTOOLRECT, 0, reinterpret_cast<LPARAM>(&ti));
}
