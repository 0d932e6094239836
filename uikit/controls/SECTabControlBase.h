#pragma once
// A row of tabs with one active tab, telling its parent when the user picks one. This base keeps
// the tab records, the active tab and the notifications; layout and drawing belong to subclasses.

#include <memory>
#include <vector>

#include "platform/mfc/Wnd.h"

// Notifications to the parent window.
inline constexpr UINT WM_SECTAB_SELECT = 0x7E8;
inline constexpr UINT WM_SECTAB_DBLCLK = 0x7E9;
inline constexpr UINT WM_SECTAB_CLEARSEL = 0x7EA;
inline constexpr UINT WM_SECTAB_ACTIVECLICK = 0x7EB;

// Style bits (the low word of the control's window style).
inline constexpr DWORD TAB_FLAT = 0x0008;
inline constexpr DWORD TAB_STRIP_BELOW = 0x0010;
inline constexpr DWORD TAB_STRIP_ABOVE = 0x0020;
inline constexpr DWORD TAB_STRIP_LEFT = 0x0040;
inline constexpr DWORD TAB_STRIP_RIGHT = 0x0080;
inline constexpr DWORD TAB_ORIENTATIONS = 0x00F0;
inline constexpr DWORD TAB_NO_ACTIVE_GROWTH = 0x0100;
inline constexpr DWORD TAB_GAP = 0x0200;
inline constexpr DWORD TAB_OPEN_JOIN = 0x0400;
inline constexpr DWORD TAB_DRAG_REORDER = 0x0800;

// Sent with WM_SECTAB_SELECT; lives on the sender's stack, and a receiver may rewrite it before passing it on.
// The two client values are pointer-sized so that a page window fits.
struct TabSelectInfo {
    int controlId;
    int index;
    int previousIndex;  // -1 when no tab was active
    INT_PTR client;
    INT_PTR previousClient;  // 0 when no tab was active
};

class SECTab : public CObject {
    DECLARE_DYNAMIC(SECTab)
public:
    CString m_label;  // as shown: may be a shortened form
    int m_width = 0;  // length along the strip
    int m_height = 0;  // depth across the strip
    BOOL m_selected = FALSE;
    void* m_client = nullptr;  // the caller's value that identifies the tab
    INT_PTR m_extra1 = 0;
    INT_PTR m_extra2 = 0;
};

class SECTabControlBase : public CWnd {
    DECLARE_DYNAMIC(SECTabControlBase)
public:
    SECTabControlBase() = default;

    virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    virtual void Initialize(DWORD style);
    virtual std::unique_ptr<SECTab> CreateNewTab();
    virtual void RecalcLayout();
    virtual void OnActivateTab(int index);
    virtual void ReleaseGdiObjects();
    virtual SECTab* InsertTab(int index, LPCTSTR label, void* client, INT_PTR extra1 = 0, INT_PTR extra2 = 0);
    virtual SECTab* AddTab(LPCTSTR label, void* client, INT_PTR extra1 = 0, INT_PTR extra2 = 0);
    virtual void SetTabIcon(int index, LPCTSTR resourceName, int cx = 16, int cy = 16);
    virtual void SetTabIcon(int index, UINT resourceId, int cx = 16, int cy = 16);
    virtual void SetTabIcon(int index, HICON icon);
    virtual void DeleteTab(int index);
    virtual void RenameTab(int index, LPCTSTR label);
    virtual void SelectTab(int index);
    virtual void NotifyActiveTabClicked();
    virtual void MarkTabSelected(int index);
    virtual void ClearSelection();
    virtual void TabSelectedHook(int index);
    virtual void InvalidateTab(int index);

    int GetTabCount() const { return static_cast<int>(m_tabs.size()); }
    SECTab& GetTab(int index) const { return *m_tabs[static_cast<size_t>(index)]; }
    BOOL IsValidTab(int index) const { return index >= 0 && index < GetTabCount(); }
    BOOL GetActiveTab(int& index) const;
    BOOL FindTab(const void* client, int& index) const;
    BOOL IsTabClient(const void* client) const;
    BOOL GetTabInfo(int index, CString& label, BOOL& selected, void*& client, INT_PTR& extra1,
        INT_PTR& extra2) const;

protected:
    // The label GetTabInfo reports: the shown one here, the full one for 3D tabs.
    virtual CString ReportedLabel(int index) const { return GetTab(index).m_label; }
    // Adds a record made by CreateNewTab; the active index follows the tab it named.
    SECTab* InsertRecord(int index, LPCTSTR label, void* client, INT_PTR extra1, INT_PTR extra2);
    void InvalidateTabsFrom(int index);
    void SendSelect(int index, TabSelectInfo& info);

    afx_msg void OnDestroy();
    afx_msg BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
    DECLARE_MESSAGE_MAP()

protected:
    std::vector<std::unique_ptr<SECTab>> m_tabs;  // in display order
    int m_activeIndex = 0;
    BOOL m_hasActive = FALSE;
    HCURSOR m_cursor = nullptr;
};
