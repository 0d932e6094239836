/*
 * Offers a tree view window as a C++ object whose methods mostly send one message and cast the
 * reply. Convenience methods funnel into a few general ones: navigation into GetNextItem,
 * selection into Select, and attribute changes into SetItem with a mask. Items are named by
 * HTREEITEM handles that the control gives out, and the window must exist before these calls have
 * anything to talk to.
 */
#pragma once
// The class-library wrapper of the tree view.

#include "platform/mfc/Controls.h"
#include "platform/mfc/ImageList.h"
#include "platform/user/TreeView.h"

class CTreeCtrl : public CWnd {
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    // Detaches the label edit wrapper first, so that it is not destroyed while still holding the
    // handle of an edit box that the tree view created.
    ~CTreeCtrl() override;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // The other overloads end here. The A form of the message takes char text, matching the
    // LPCTSTR and std::string buffers used by this class. A null result means nothing was
    // inserted.
    HTREEITEM InsertItem(LPTVINSERTSTRUCT insert) { return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(insert))); }
    HTREEITEM InsertItem(UINT nMask, LPCTSTR text, int nImage, int nSelectedImage, UINT nState, UINT nStateMask, LPARAM lParam,
                         HTREEITEM hParent, HTREEITEM hInsertAfter);
    // By default the item becomes the last one at the top level. Only the text is marked valid, so
    // no image or item data is set.
    HTREEITEM InsertItem(LPCTSTR text, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
    HTREEITEM InsertItem(LPCTSTR text, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
    BOOL DeleteItem(HTREEITEM hItem) { return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(hItem))); }
    // Deleting TVI_ROOT is the control's own way to empty the whole tree.
    BOOL DeleteAllItems() { return DeleteItem(TVI_ROOT); }
    BOOL Expand(HTREEITEM hItem, UINT nCode) { return static_cast<BOOL>(SendMessage(TVM_EXPAND, nCode, reinterpret_cast<LPARAM>(hItem))); }
    UINT GetCount() const { return static_cast<UINT>(SendMessage(TVM_GETCOUNT)); }
    UINT GetVisibleCount() const { return static_cast<UINT>(SendMessage(TVM_GETVISIBLECOUNT)); }
    UINT GetIndent() const { return static_cast<UINT>(SendMessage(TVM_GETINDENT)); }
    void SetIndent(UINT nIndent) { SendMessage(TVM_SETINDENT, nIndent); }

    // The nCode relation decides whether hItem matters: child, sibling and parent steps start from
    // it, while root, caret, drop highlight and first visible ignore it and are asked with null. A
    // null result means there is no such item, which ends a walk.
    HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const { return reinterpret_cast<HTREEITEM>(SendMessage(TVM_GETNEXTITEM, nCode, reinterpret_cast<LPARAM>(hItem))); }
    HTREEITEM GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
    HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUS); }
    HTREEITEM GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
    HTREEITEM GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
    HTREEITEM GetNextVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXTVISIBLE); }
    HTREEITEM GetPrevVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUSVISIBLE); }
    HTREEITEM GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
    HTREEITEM GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }
    HTREEITEM GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
    BOOL ItemHasChildren(HTREEITEM hItem) const;

    // The code chooses the effect: TVGN_CARET moves the selection, TVGN_DROPHILITE only marks a
    // drop target, and TVGN_FIRSTVISIBLE scrolls. A null item with the first two clears the
    // selection or the mark.
    BOOL Select(HTREEITEM hItem, UINT nCode) { return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, nCode, reinterpret_cast<LPARAM>(hItem))); }
    BOOL SelectItem(HTREEITEM hItem) { return Select(hItem, TVGN_CARET); }
    BOOL SelectDropTarget(HTREEITEM hItem) { return Select(hItem, TVGN_DROPHILITE); }
    BOOL SelectSetFirstVisible(HTREEITEM hItem) { return Select(hItem, TVGN_FIRSTVISIBLE); }

    // The caller sets mask and hItem beforehand, and for text also a buffer and its size; fields
    // outside the mask are not to be relied on.
    BOOL GetItem(TVITEM* item) const { return static_cast<BOOL>(SendMessage(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(item))); }
    BOOL SetItem(TVITEM* item) { return static_cast<BOOL>(SendMessage(TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(item))); }
    BOOL SetItem(HTREEITEM hItem, UINT nMask, LPCTSTR text, int nImage, int nSelectedImage, UINT nState, UINT nStateMask, LPARAM lParam);
    CString GetItemText(HTREEITEM hItem) const;
    // The zeros passed for the other fields do no harm, because the mask names the text alone.
    // SetItemData, SetItemImage and SetItemState rely on the same rule.
    BOOL SetItemText(HTREEITEM hItem, LPCTSTR text) { return SetItem(hItem, TVIF_TEXT, text, 0, 0, 0, 0, 0); }
    DWORD_PTR GetItemData(HTREEITEM hItem) const;
    BOOL SetItemData(HTREEITEM hItem, DWORD_PTR data) { return SetItem(hItem, TVIF_PARAM, nullptr, 0, 0, 0, 0, static_cast<LPARAM>(data)); }
    BOOL GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const;
    BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage) { return SetItem(hItem, TVIF_IMAGE | TVIF_SELECTEDIMAGE, nullptr, nImage, nSelectedImage, 0, 0, 0); }
    UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const { return static_cast<UINT>(SendMessage(TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(hItem), nStateMask)); }
    BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask) { return SetItem(hItem, TVIF_STATE, nullptr, 0, 0, nState, nStateMask, 0); }
    // The state image index sits in bits 12 to 15, where 1 is an empty box and 2 a ticked one. A
    // state of 0x2000 shifts down to 2 and gives TRUE; 0x1000 gives 1, and an item without a box
    // 0, both FALSE.
    BOOL GetCheck(HTREEITEM hItem) const { return (GetItemState(hItem, TVIS_STATEIMAGEMASK) >> 12) == 2; }
    // A tick writes index 2, that is 0x2000, and clearing writes 0x1000. The mask confines the
    // change to those bits, so selection and expansion stay as they are.
    BOOL SetCheck(HTREEITEM hItem, BOOL fCheck = TRUE) { return SetItemState(hItem, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), TVIS_STATEIMAGEMASK); }
    BOOL GetItemRect(HTREEITEM hItem, LPRECT rect, BOOL bTextOnly) const;

    // The caller fills in the point in client coordinates; the control writes the flags and the
    // item back into the same structure.
    HTREEITEM HitTest(TVHITTESTINFO* info) const { return reinterpret_cast<HTREEITEM>(SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(info))); }
    HTREEITEM HitTest(CPoint pt, UINT* pFlags = nullptr) const;
    BOOL SortChildren(HTREEITEM hItem) { return static_cast<BOOL>(SendMessage(TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(hItem))); }
    // The structure names the parent and a comparison function, which receives the lParam values
    // of two items and not their handles. Items sorted this way therefore need meaningful item
    // data.
    BOOL SortChildrenCB(LPTVSORTCB sort) { return static_cast<BOOL>(SendMessage(TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(sort))); }
    BOOL EnsureVisible(HTREEITEM hItem) { return static_cast<BOOL>(SendMessage(TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(hItem))); }
    CEdit* EditLabel(HTREEITEM hItem);
    CEdit* GetEditControl() const;
    // TRUE drops the typed text; FALSE ends the edit and keeps it, subject to the parent's answer
    // to the end-edit notification.
    BOOL EndEditLabelNow(BOOL bCancel) { return static_cast<BOOL>(SendMessage(TVM_ENDEDITLABELNOW, bCancel)); }

    CImageList* SetImageList(CImageList* list, int nImageListType);
    CImageList* GetImageList(int nImageListType) const;
    SHORT SetItemHeight(SHORT cyHeight) { return static_cast<SHORT>(SendMessage(TVM_SETITEMHEIGHT, static_cast<WPARAM>(cyHeight))); }
    SHORT GetItemHeight() const { return static_cast<SHORT>(SendMessage(TVM_GETITEMHEIGHT)); }
    COLORREF SetBkColor(COLORREF clr) { return static_cast<COLORREF>(SendMessage(TVM_SETBKCOLOR, 0, static_cast<LPARAM>(clr))); }
    COLORREF GetBkColor() const { return static_cast<COLORREF>(SendMessage(TVM_GETBKCOLOR)); }
    COLORREF SetTextColor(COLORREF clr) { return static_cast<COLORREF>(SendMessage(TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(clr))); }
    COLORREF GetTextColor() const { return static_cast<COLORREF>(SendMessage(TVM_GETTEXTCOLOR)); }

private:
    // Mutable because GetEditControl is const yet has to attach the current handle.
    mutable CEdit m_labelEdit;  // the edit box of a label being edited
};
