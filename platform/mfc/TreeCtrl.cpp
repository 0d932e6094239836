/*
 * Turns typed tree view calls into TVM_ messages for the native control, packing arguments into
 * the structures those messages take and unpacking the replies. The insert and set overloads
 * taking separate values fill a structure and end in the one-message inline methods of the header.
 * The getters name the fields they want in a mask, call GetItem and copy the result out. The
 * control holds the items; the one piece of state here is the wrapper for the label edit box.
 */
#include "platform/mfc/TreeCtrl.h"

#include <cstring>
#include <string>

#include "platform/mfc/AttachedWrapper.h"

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

CTreeCtrl::~CTreeCtrl() { m_labelEdit.Detach(); }

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // The window class must be registered before CreateEx asks for it by name, or there is no
    // WC_TREEVIEW to create.
    user::RegisterControlClasses();
    return CreateEx(0, WC_TREEVIEW, "", style | WS_CHILD, rect, parent, id);
}

HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCTSTR text, int nImage, int nSelectedImage, UINT nState, UINT nStateMask,
                                LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    TVINSERTSTRUCT insert{};
    insert.hParent = hParent;
    insert.hInsertAfter = hInsertAfter;
    // The values follow the member order of TVITEM, and nMask decides which of them the control
    // reads. The cast is needed because the same text pointer serves as an output buffer in
    // GetItem; inserting only reads it.
    insert.item = {nMask, nullptr, nState, nStateMask, const_cast<LPTSTR>(text), 0, nImage, nSelectedImage, 0, lParam};
    return InsertItem(&insert);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    return InsertItem(TVIF_TEXT, text, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR text, int nImage, int nSelectedImage, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, text, nImage, nSelectedImage, 0, 0, 0, hParent, hInsertAfter);
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const
{
    TVITEM item{};
    item.mask = TVIF_CHILDREN;
    item.hItem = hItem;
    // A failed query also gives FALSE, so that answer does not prove the item exists.
    return GetItem(&item) && item.cChildren != 0;
}

BOOL CTreeCtrl::SetItem(HTREEITEM hItem, UINT nMask, LPCTSTR text, int nImage, int nSelectedImage, UINT nState, UINT nStateMask,
                        LPARAM lParam)
{
    TVITEM item{nMask, hItem, nState, nStateMask, const_cast<LPTSTR>(text), 0, nImage, nSelectedImage, 0, lParam};
    return SetItem(&item);
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
    // Grows the buffer until the text fits with room to spare.
    for (int size = 256;; size *= 4) {
        std::string buf(static_cast<size_t>(size), '\0');
        TVITEM item{};
        item.mask = TVIF_TEXT;
        item.hItem = hItem;
        item.pszText = buf.data();
        item.cchTextMax = size;
        if (!GetItem(&item))
            return CString();
        // A text that nearly fills the buffer may have been cut, so it is read again with four
        // times the room. At size 256 up to 251 characters are accepted; 252 or more lead to a try
        // with 1024. The size 1 << 22 ends the loop, and there the text is returned as it came.
        if (std::char_traits<char>::length(buf.c_str()) < static_cast<size_t>(size - 4) || size >= (1 << 22))
            return CString(buf.c_str());
    }
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const
{
    TVITEM item{};
    item.mask = TVIF_PARAM;
    item.hItem = hItem;
    // Zero means either a failed query or a stored zero; callers that store zero cannot tell them
    // apart.
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const
{
    TVITEM item{};
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = hItem;
    // On failure both output arguments keep their former values.
    if (!GetItem(&item))
        return FALSE;
    nImage = item.iImage;
    nSelectedImage = item.iSelectedImage;
    return TRUE;
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT rect, BOOL bTextOnly) const
{
    if (!rect)
        return FALSE;
    *rect = {};
    // TVM_GETITEMRECT reads the item handle from the first bytes of the same RECT that it then
    // fills, so the handle must be in place before sending.
    std::memcpy(rect, &hItem, sizeof hItem);
    return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, bTextOnly, reinterpret_cast<LPARAM>(rect)));
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    TVHITTESTINFO info{pt, 0, nullptr};
    HTREEITEM h = HitTest(&info);
    if (pFlags)
        *pFlags = info.flags;
    return h;
}

CEdit* CTreeCtrl::EditLabel(HTREEITEM hItem)
{
    // Wraps the new edit box in m_labelEdit, the member GetEditControl uses too, so callers should
    // not keep the pointer beyond the edit.
    return AttachedWrapper(m_labelEdit, reinterpret_cast<HWND>(SendMessage(TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(hItem))));
}

CEdit* CTreeCtrl::GetEditControl() const
{
    return AttachedWrapper(m_labelEdit, reinterpret_cast<HWND>(SendMessage(TVM_GETEDITCONTROL)));
}

CImageList* CTreeCtrl::SetImageList(CImageList* list, int nImageListType)
{
    // A null list sends a null handle, which takes the images of that type away. The reply is the
    // list that was set before.
    auto old = reinterpret_cast<HIMAGELIST>(SendMessage(TVM_SETIMAGELIST, static_cast<WPARAM>(nImageListType),
                                                        reinterpret_cast<LPARAM>(list ? list->m_hImageList : nullptr)));
    return CImageList::FromHandle(old);
}

CImageList* CTreeCtrl::GetImageList(int nImageListType) const
{
    return CImageList::FromHandle(reinterpret_cast<HIMAGELIST>(SendMessage(TVM_GETIMAGELIST, static_cast<WPARAM>(nImageListType))));
}
