/*
 * Passes item operations on to the shortcut list shown in this bar's pane. Each call looks the
 * list up again through GetListCtrl, so no pointer is cached that could outlast the pane. When
 * there is no such list, the calls do nothing and return a neutral value: null, FALSE, 0, -1 or an
 * empty string.
 */
#include "uikit/controls/SECListBar.h"

IMPLEMENT_DYNCREATE(SECListBar, SECBar)

SECShortcutListCtrl* SECListBar::GetListCtrl() const
{
    // The owned client takes precedence; the plain client window is consulted only when there is
    // none. A pane of another class yields null, so callers must test the result.
    CWnd* pane = GetOwnedClient() != nullptr ? GetOwnedClient() : GetClientWnd();
    return pane != nullptr && pane->IsKindOf(RUNTIME_CLASS(SECShortcutListCtrl)) ? static_cast<SECShortcutListCtrl*>(pane)
                                                                                  : nullptr;
}

void SECListBar::DestroyClient()
{
    SECShortcutListCtrl* list = GetListCtrl();
    // The list may exist as an object without a window, so the handle is tested too. Its window
    // goes before the base class handles the client.
    if (list != nullptr && list->m_hWnd != nullptr)
        list->DestroyWindow();
    SECBar::DestroyClient();
}

void SECListBar::SetNotifyWindow(CWnd* window)
{
    if (SECShortcutListCtrl* list = GetListCtrl())
        list->SetNotifyWnd(window);
}

CImageList* SECListBar::GetImageList(int kind) const
{
    SECShortcutListCtrl* list = GetListCtrl();
    return list != nullptr ? list->GetImageList(kind) : nullptr;
}

CImageList* SECListBar::SetImageList(CImageList* images, int kind)
{
    SECShortcutListCtrl* list = GetListCtrl();
    return list != nullptr ? list->SetImageList(images, kind) : nullptr;
}

int SECListBar::GetItemCount() const
{
    SECShortcutListCtrl* list = GetListCtrl();
    return list != nullptr ? list->GetItemCount() : 0;
}

BOOL SECListBar::GetItem(LVITEMA* item) const
{
    SECShortcutListCtrl* list = GetListCtrl();
    return list != nullptr && list->GetItem(item, true, true);
}

BOOL SECListBar::SetItem(LVITEMA* item)
{
    SECShortcutListCtrl* list = GetListCtrl();
    return list != nullptr && list->SetItem(item, true);
}

BOOL SECListBar::SetItemText(int item, LPCSTR text)
{
    SECShortcutListCtrl* list = GetListCtrl();
    return list != nullptr && list->SetItemText(item, 0, text);
}

LPARAM SECListBar::GetItemData(int item) const
{
    SECShortcutListCtrl* list = GetListCtrl();
    // Zero can also be an item's real data, so it does not prove that the list is absent.
    return list != nullptr ? list->GetItemData(item) : 0;
}

BOOL SECListBar::SetItemData(int item, LPARAM data)
{
    SECShortcutListCtrl* list = GetListCtrl();
    return list != nullptr && list->SetItemData(item, data);
}

int SECListBar::InsertItem(const LVITEMA* item)
{
    SECShortcutListCtrl* list = GetListCtrl();
    return list != nullptr ? list->InsertItem(item) : -1;
}

int SECListBar::InsertItem(int index, LPCSTR text, int image)
{
    SECShortcutListCtrl* list = GetListCtrl();
    return list != nullptr ? list->InsertItem(index, text, image) : -1;
}

BOOL SECListBar::DeleteItem(int index)
{
    SECShortcutListCtrl* list = GetListCtrl();
    if (list == nullptr || !list->DeleteItem(index))
        return FALSE;
    // Repaints the whole list, and only after a successful deletion.
    list->Invalidate();
    return TRUE;
}

BOOL SECListBar::DeleteAllItems()
{
    SECShortcutListCtrl* list = GetListCtrl();
    return list != nullptr && list->DeleteAllItems();
}

int SECListBar::HitTest(int x, int y, UINT* flags) const
{
    SECShortcutListCtrl* list = GetListCtrl();
    return list != nullptr ? list->HitTest(x, y, flags, nullptr) : -1;
}

int SECListBar::HitTest(LVHITTESTINFO* info) const
{
    // With no list the index becomes -1 and the record's flags keep their old value.
    info->iItem = HitTest(info->pt.x, info->pt.y, &info->flags);
    return info->iItem;
}

CString SECListBar::GetItemTextString(int item, int column) const
{
    SECShortcutListCtrl* list = GetListCtrl();
    return list != nullptr ? list->GetItemText(item, column) : CString();
}
