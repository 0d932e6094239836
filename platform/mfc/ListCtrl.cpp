/*
 * Turns method calls on the header and list-view controls into their window messages. Arguments
 * are packed into an item or column structure, sent, and the answer is converted back. Image lists
 * come back as wrappers found by handle, while the header and the label editor are wrapped in
 * members of the list object. Selected items are walked with a position that encodes an index.
 */
#include "platform/mfc/ListCtrl.h"

#include <string>

#include "platform/mfc/AttachedWrapper.h"

IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

BOOL CHeaderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    user::RegisterControlClasses();
    return CreateEx(0, WC_HEADER, "", style | WS_CHILD, rect, parent, id);
}

CImageList* CHeaderCtrl::SetImageList(CImageList* list)
{
    // The message returns the list used before, so the caller gets that one, or null if there was
    // none.
    auto old = reinterpret_cast<HIMAGELIST>(SendMessage(HDM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr)));
    return CImageList::FromHandle(old);
}

CListCtrl::~CListCtrl()
{
    // Both windows belong to the list control. The wrappers let go of them so that their own
    // destructors do not act on the handles.
    m_header.Detach();
    m_labelEdit.Detach();
}

BOOL CListCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    user::RegisterControlClasses();
    return CreateEx(0, WC_LISTVIEW, "", style | WS_CHILD, rect, parent, id);
}

namespace {

// Fills every field; the mask tells the control which of them count. The const is cast away only
// because the structure also serves for reading text.
LVITEM itemOf(UINT mask, int item, int subItem, LPCTSTR text, int image, UINT state, UINT stateMask, LPARAM lParam)
{
    LVITEM out{};
    out.mask = mask;
    out.iItem = item;
    out.iSubItem = subItem;
    out.pszText = const_cast<LPTSTR>(text);
    out.iImage = image;
    out.state = state;
    out.stateMask = stateMask;
    out.lParam = lParam;
    return out;
}

} // namespace

int CListCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR text, UINT nState, UINT nStateMask, int nImage, LPARAM lParam)
{
    LVITEM item = itemOf(nMask, nItem, 0, text, nImage, nState, nStateMask, lParam);
    return InsertItem(&item);
}

BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR text, int nImage, UINT nState, UINT nStateMask, LPARAM lParam)
{
    LVITEM item = itemOf(nMask, nItem, nSubItem, text, nImage, nState, nStateMask, lParam);
    return SetItem(&item);
}

int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR text, int nLen) const
{
    LVITEM item{};
    item.iSubItem = nSubItem;
    item.pszText = text;
    item.cchTextMax = nLen;
    // The item index travels in the message parameter, so iItem in the structure stays unset.
    return static_cast<int>(SendMessage(LVM_GETITEMTEXTA, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)));
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    // Grows the buffer until the text fits with room to spare.
    for (int size = 256;; size *= 4) {
        std::string buf(static_cast<size_t>(size), '\0');
        int n = GetItemText(nItem, nSubItem, buf.data(), size);
        // A count close to the buffer size may mean cut text, so it is tried again with four times
        // the room. A text of 300 characters does not fit in 256 and is returned from the 1024
        // buffer. At 4194304 the loop ends with whatever was read.
        if (n < size - 4 || size >= (1 << 22))
            return CString(buf.c_str());
    }
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR text)
{
    LVITEM item{};
    item.iSubItem = nSubItem;
    item.pszText = const_cast<LPTSTR>(text);
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTA, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item)));
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    LVITEM item{};
    item.mask = LVIF_PARAM;
    item.iItem = nItem;
    // A failed read gives 0, which cannot be told from a stored 0.
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    LVITEM item{};
    item.state = nState;
    // Only the state bits in the mask change; the others keep their value.
    item.stateMask = nMask;
    return SetItemState(nItem, &item);
}

// A position is the selected index plus one, so that the first item is not the null position.
POSITION CListCtrl::GetFirstSelectedItemPosition() const
{
    // With nothing selected the search gives -1, which becomes the null position and ends the
    // caller's loop.
    int i = GetNextItem(-1, LVNI_SELECTED);
    return reinterpret_cast<POSITION>(static_cast<INT_PTR>(i + 1));
}

int CListCtrl::GetNextSelectedItem(POSITION& pos) const
{
    int i = static_cast<int>(reinterpret_cast<INT_PTR>(pos)) - 1;
    // The following item is looked up before this one is returned. With items 2 and 5 selected,
    // the position goes 3, 6, null while 2 and 5 are returned. Positions are plain indexes, so
    // deleting the returned item in the loop shifts the items the next position refers to.
    int next = GetNextItem(i, LVNI_SELECTED);
    pos = reinterpret_cast<POSITION>(static_cast<INT_PTR>(next + 1));
    return i;
}

CEdit* CListCtrl::EditLabel(int nItem)
{
    auto edit = reinterpret_cast<HWND>(SendMessage(LVM_EDITLABELA, static_cast<WPARAM>(nItem)));
    // GetEditControl uses the same member, so the result should not be kept beyond this label
    // edit.
    return AttachedWrapper(m_labelEdit, edit);
}

CEdit* CListCtrl::GetEditControl() const
{
    return AttachedWrapper(m_labelEdit, reinterpret_cast<HWND>(SendMessage(LVM_GETEDITCONTROL)));
}

int CListCtrl::InsertColumn(int nCol, LPCTSTR heading, int nFormat, int nWidth, int nSubItem)
{
    LVCOLUMN column{};
    column.mask = LVCF_TEXT | LVCF_FMT;
    column.pszText = const_cast<LPTSTR>(heading);
    column.fmt = nFormat;
    // -1 stands for a value not given: its mask bit stays clear and the control ignores the field.
    if (nWidth != -1) {
        column.mask |= LVCF_WIDTH;
        column.cx = nWidth;
    }
    if (nSubItem != -1) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &column);
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl()
{
    return AttachedWrapper(m_header, reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER)));
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    // Item and subitem start at -1, meaning no hit, and the control fills in the flags.
    LVHITTESTINFO info{pt, 0, -1, -1};
    int i = HitTest(&info);
    if (pFlags)
        *pFlags = info.flags;
    return i;
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT rect, UINT nCode) const
{
    if (!rect)
        return FALSE;
    // The message takes its request from the rectangle: left says which part of the item is
    // wanted, then the answer overwrites it.
    rect->left = static_cast<LONG>(nCode);
    return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(rect)));
}

BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const
{
    // Here left carries the wanted area and top the subitem. A local rectangle is used so that ref
    // stays unchanged on failure.
    RECT r{nArea, iSubItem, 0, 0};
    BOOL ok = static_cast<BOOL>(SendMessage(LVM_GETSUBITEMRECT, static_cast<WPARAM>(iItem), reinterpret_cast<LPARAM>(&r)));
    if (ok)
        ref = r;
    return ok;
}

CImageList* CListCtrl::SetImageList(CImageList* list, int nImageListType)
{
    auto old = reinterpret_cast<HIMAGELIST>(SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType),
                                                        reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr)));
    return CImageList::FromHandle(old);
}

CImageList* CListCtrl::GetImageList(int nImageListType) const
{
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(LVM_GETIMAGELIST, static_cast<WPARAM>(nImageListType))));
}

// An owner-drawn list gets its parent's WM_DRAWITEM back here and paints through DrawItem.
// Returning TRUE marks the message as handled, and other messages go to the base class.
BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult)
        *pResult = TRUE;
    return TRUE;
}
