#pragma once
// A shortcut-bar entry whose pane is a shortcut list control: forwards the list's item operations.

#include "uikit/controls/SECBar.h"
#include "uikit/controls/SECShortcutListCtrl.h"

class SECListBar : public SECBar {
    DECLARE_DYNCREATE(SECListBar)
public:
    // The shortcut list in the pane; null when the pane is none.
    SECShortcutListCtrl* GetListCtrl() const;
    void DestroyClient() override;

    void SetNotifyWindow(CWnd* window);
    CImageList* GetImageList(int kind) const;
    CImageList* SetImageList(CImageList* list, int kind);
    int GetItemCount() const;
    BOOL GetItem(LVITEMA* item) const;
    BOOL SetItem(LVITEMA* item);
    CString GetItemText(int item) const { return GetItemTextString(item, 0); }
    BOOL SetItemText(int item, LPCSTR text);
    LPARAM GetItemData(int item) const;
    BOOL SetItemData(int item, LPARAM data);
    int InsertItem(const LVITEMA* item);
    int InsertItem(int index, LPCSTR text, int image);
    int AddItem(LPCSTR text, int image) { return InsertItem(GetItemCount(), text, image); }
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    int HitTest(int x, int y, UINT* flags) const;
    // Stores the index in the record as well.
    int HitTest(LVHITTESTINFO* info) const;
    CString GetItemTextString(int item, int column = 0) const;
};
