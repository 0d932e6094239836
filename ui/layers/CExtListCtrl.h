#pragma once
// The program's owner-drawn report list: sorts by a clicked column (as text, integer or real number),
// draws each row in its own colour, aligns and shortens cell texts, draws grid lines and keeps its
// column widths in the registry.

#include "platform/mfc/ListCtrl.h"

#include <vector>

class CDC;

class CExtListCtrl : public CListCtrl {
public:
    // Column format flags.
    static constexpr WORD kSortAsInteger = 0x2;
    static constexpr WORD kSortAsReal = 0x4;
    static constexpr WORD kAlignRight = 0x10;
    static constexpr WORD kAlignCentre = 0x20;
    // Stored widths outside this range are not applied.
    static constexpr int kMaxColumnWidth = 2000;

    // A row's data, colour and place in the sorted order while a sort runs.
    struct SortRecord {
        DWORD_PTR data = 0;
        COLORREF color = 0;
        int rank = 0;
    };

    CExtListCtrl() = default;

    // One flag word per column, one colour per row; both are copied and replace earlier ones.
    void SetColumnFormats(const std::vector<WORD>& formats) { mColumnFormats = formats; }
    void SetRowColors(const std::vector<COLORREF>& colors) { mRowColors = colors; }
    // key: a sub-key of HKEY_CURRENT_USER; empty keeps widths nowhere.
    void RestoreColumnWidths(const CString& key);
    void SaveColumnWidths();
    void SortByColumn(int column);
    // The row a context menu is for: from the keyboard (screen at -1, -1) the focused row, whose
    // label's lower left corner becomes the menu's place; from the mouse the row under screen.
    // -1 when there is none.
    int ContextMenuRow(CPoint& screen) const;

    int GetSortColumn() const { return mSortColumn; }
    bool IsAscending() const { return mAscending; }
    const std::vector<COLORREF>& GetRowColors() const { return mRowColors; }
    void SetGridLines(bool horizontal, bool vertical)
    {
        mHorizontalGrid = horizontal;
        mVerticalGrid = vertical;
    }

    // The longest beginning of text that fits width with "..." after it (at least one character);
    // the text itself when it is narrower than width - 4.
    static CString FitCellText(CDC& dc, const CString& text, int width);

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

protected:
    // Widths are kept when the window goes.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void OnColumnClick(int column);
    // Sort keys of every row, compared as the column's format says.
    std::vector<int> SortedRows(int column) const;
    void SortByRecordIndex(const std::vector<SortRecord>& records);
    void DrawCells(CDC& dc, int row, const CRect& bounds, int left);

    int mSortColumn = -1;
    bool mAscending = true;
    CString mRegistryKey;
    bool mHorizontalGrid = false;
    bool mVerticalGrid = false;
    std::vector<WORD> mColumnFormats;
    std::vector<COLORREF> mRowColors;
};
