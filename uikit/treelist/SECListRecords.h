#pragma once
// The list's own records: a row, a cell beyond the first column, a column, and the description of
// one cell while it is measured or drawn.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/CString.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/user/ListView.h"

class CDC;
class CFont;

// A stored text, or the mark that the parent supplies it on demand.
struct SECListText {
    std::string text;
    bool callback = false;
};

struct SECListSubItem {
    virtual ~SECListSubItem() = default;
    SECListText m_text{{}, true};  // a new cell asks the parent until a text is set
    RECT m_rcLabel{};
};

struct SECListItem {
    virtual ~SECListItem() = default;
    int GetSubItemCount() const { return static_cast<int>(m_arrSubItems.size()); }
    void AddSubItem() { m_arrSubItems.push_back(std::make_unique<SECListSubItem>()); }
    void InsertSubItem(int index);
    SECListSubItem* GetSubItem(int k) const;
    void RemoveSubItem(int k);

    std::vector<std::unique_ptr<SECListSubItem>> m_arrSubItems;  // sub-item k is element k - 1
    SECListText m_text;
    UINT m_nState = 0;  // LVIS_ bits other than focused, selected and drop-highlighted
    int m_nImage = 0;
    LPARAM m_lParam = 0;
    int m_nHeight = -1;
    UINT m_nExState = 0;
    bool m_bDirty = true;
    RECT m_rcLabel{};
    RECT m_rcIcon{};
    RECT m_rcState{};
};

struct SECListColumn {
    UINT m_nMask = 0;
    int m_nFormat = LVCFMT_LEFT;
    int m_nWidth = 0;
    CString m_strHeading;
    int m_nTextMax = 0;
    int m_nSubItem = 0;  // -1: the control assigns one
    int m_nImage = -1;
    int Justification() const { return m_nFormat & ~LVCFMT_BITMAP_ON_RIGHT & 0x3; }
};

// One cell being measured or drawn. The text lives in `m_text` whatever its length.
struct SECListPaintContext {
    explicit SECListPaintContext(CDC* dc) : m_pDC(dc) {}
    virtual ~SECListPaintContext() = default;

    LVITEMA m_item{};
    std::string m_text;
    UINT m_nItemFlags = 0;  // 0x100: grey text
    CDC* m_pDC;
    RECT m_rcCell{};
    int m_nColumn = 0;
    int m_nViewMode = 0;
    CFont* m_pFont = nullptr;
    SECListItem* m_pRow = nullptr;
    SECListSubItem* m_pSubItem = nullptr;
    SECListColumn* m_pColumn = nullptr;
    COLORREF m_crText = 0;
    COLORREF m_crTextBk = 0;
    COLORREF m_crCellBk = 0;
    COLORREF m_crRowBk = 0;
};

inline void SECListItem::InsertSubItem(int index)
{
    if (index < 0 || index > GetSubItemCount())
        index = GetSubItemCount();
    m_arrSubItems.insert(m_arrSubItems.begin() + index, std::make_unique<SECListSubItem>());
}

inline SECListSubItem* SECListItem::GetSubItem(int k) const
{
    return (k >= 1 && k <= GetSubItemCount()) ? m_arrSubItems[static_cast<size_t>(k - 1)].get() : nullptr;
}

inline void SECListItem::RemoveSubItem(int k)
{
    if (k >= 1 && k <= GetSubItemCount())
        m_arrSubItems.erase(m_arrSubItems.begin() + (k - 1));
}
