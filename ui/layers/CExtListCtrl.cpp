/*
 * A report list that sorts itself when a column header is clicked, keeps its column widths in the
 * registry and draws its own rows. A click passes from OnChildNotify through OnColumnClick to
 * SortByColumn, which finds the new order first and then lets the list control carry it out.
 * Column formats steer both the comparison and the alignment, and row colours move along with
 * their rows. RestoreColumnWidths sets the registry key that SaveColumnWidths uses when the window
 * is destroyed.
 */
#include "ui/layers/CExtListCtrl.h"

#include "platform/core/Registry.h"
#include "platform/gdi/CDC.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <strings.h>

namespace {

constexpr int kMaxCellText = 256;
constexpr int kImageWidth = 16;
const char kEllipsis[] = "...";

using SortRecord = CExtListCtrl::SortRecord;

// Rows carry their record's index while sorting; the comparison goes by the rank found beforehand.
int CALLBACK CompareByRank(LPARAM first, LPARAM second, LPARAM records)
{
    const auto& all = *reinterpret_cast<const std::vector<SortRecord>*>(records);
    return all[static_cast<size_t>(first)].rank - all[static_cast<size_t>(second)].rank;
}

// Texts are compared as integers, as reals or without regard to case, and the integer flag wins if
// both are set. A text that does not start with a number counts as 0 in the numeric modes.
int CompareCells(const CString& first, const CString& second, WORD format)
{
    if (format & CExtListCtrl::kSortAsInteger) {
        const long long a = std::atoll(first.GetString());
        const long long b = std::atoll(second.GetString());
        // Compared rather than subtracted, because the difference of two long long values can
        // overflow and would not fit the int result.
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    if (format & CExtListCtrl::kSortAsReal) {
        const double a = std::atof(first.GetString());
        const double b = std::atof(second.GetString());
        return a < b ? -1 : (a > b ? 1 : 0);
    }
    return strcasecmp(first.GetString(), second.GetString());
}

} // namespace

// Returns row numbers in sorted order without touching the list: for the texts "b", "a" in
// ascending order the result is {1, 0}.
std::vector<int> CExtListCtrl::SortedRows(int column) const
{
    const int rows = GetItemCount();
    // The texts are fetched once up front, since the sort looks at each of them several times.
    std::vector<CString> texts(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row)
        texts[static_cast<size_t>(row)] = GetItemText(row, column);
    // A column without an entry gets format 0, which means comparison as text.
    const WORD format =
        column >= 0 && column < static_cast<int>(mColumnFormats.size()) ? mColumnFormats[static_cast<size_t>(column)] : 0;
    std::vector<int> order(static_cast<size_t>(rows));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const int result = CompareCells(texts[static_cast<size_t>(a)], texts[static_cast<size_t>(b)], format);
        // Descending order turns the comparison round instead of reversing the result. Equal rows
        // therefore keep their present order in both directions.
        return mAscending ? result < 0 : result > 0;
    });
    return order;
}

int CExtListCtrl::ContextMenuRow(CPoint& screen) const
{
    // A point of (-1, -1) means that the menu was called by keyboard. Any other point comes from
    // the mouse and is tested against the rows, giving -1 where there is none.
    if (screen.x != -1 || screen.y != -1) {
        CPoint client = screen;
        ScreenToClient(&client);
        return HitTest(client);
    }
    int row = GetNextItem(-1, LVNI_FOCUSED);
    if (row < 0)
        row = GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return -1;
    CRect label;
    GetItemRect(row, &label, LVIR_LABEL);
    // The caller's point is replaced by the lower left corner of the row's label, so a keyboard
    // menu opens next to its row.
    screen = CPoint(label.left, label.bottom);
    ClientToScreen(&screen);
    return row;
}

void CExtListCtrl::SortByColumn(int column)
{
    // Set before the early return below, so a second click on the same column reverses the
    // direction even if this one moved nothing.
    mSortColumn = column;
    const int rows = GetItemCount();
    const std::vector<int> order = SortedRows(column);
    // Rows already in order (a list filled in number order) stay as they are.
    if (std::is_sorted(order.begin(), order.end()))
        return;
    std::vector<SortRecord> records(static_cast<size_t>(rows));
    // Turns the order round into a rank for each row. With the order {2, 0, 1}, row 2 gets rank 0,
    // row 0 gets rank 1 and row 1 gets rank 2.
    for (int rank = 0; rank < rows; ++rank)
        records[static_cast<size_t>(order[static_cast<size_t>(rank)])].rank = rank;
    for (int row = 0; row < rows; ++row) {
        // The item data is saved here because SortByRecordIndex overwrites it with row numbers.
        records[static_cast<size_t>(row)].data = GetItemData(row);
        if (row < static_cast<int>(mRowColors.size()))
            records[static_cast<size_t>(row)].color = mRowColors[static_cast<size_t>(row)];
    }
    SortByRecordIndex(records);
}

// Each row carries its record's index while the list sorts, then gets its data back.
void CExtListCtrl::SortByRecordIndex(const std::vector<SortRecord>& records)
{
    const int rows = static_cast<int>(records.size());
    for (int row = 0; row < rows; ++row)
        SetItemData(row, static_cast<DWORD_PTR>(row));
    // The records are passed by address. That holds because SortItems finishes all its comparisons
    // before it returns.
    SortItems(CompareByRank, reinterpret_cast<DWORD_PTR>(&records));
    const bool colored = !mRowColors.empty();
    for (int row = 0; row < rows; ++row) {
        // The item data still holds the row's old number, which leads to its record. It has to be
        // read before the next line puts the original data back.
        const SortRecord& record = records[GetItemData(row)];
        SetItemData(row, record.data);
        if (colored && row < static_cast<int>(mRowColors.size()))
            mRowColors[static_cast<size_t>(row)] = record.color;
    }
}

void CExtListCtrl::OnColumnClick(int column)
{
    // mSortColumn is still the previous column here. A new column starts ascending and a repeated
    // click flips the direction, so this must come before SortByColumn.
    mAscending = column != mSortColumn ? true : !mAscending;
    SortByColumn(column);
}

// The list handles its own header clicks here, so its owner needs no code for them. TRUE marks the
// click as handled; other notifications go to the base class.
BOOL CExtListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header != nullptr && header->code == LVN_COLUMNCLICK) {
            OnColumnClick(reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem);
            if (pResult != nullptr)
                *pResult = 0;
            return TRUE;
        }
    }
    return CListCtrl::OnChildNotify(message, wParam, lParam, pResult);
}

void CExtListCtrl::RestoreColumnWidths(const CString& key)
{
    // The key is kept even if it does not exist yet, since SaveColumnWidths creates it later. An
    // empty key turns both reading and saving off.
    mRegistryKey = key;
    if (key.IsEmpty())
        return;
    HKEY opened = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, key.GetString(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return;
    // The values are named Column0, Column1 and so on. The first one that is missing or is not a
    // DWORD ends the loop.
    for (int column = 0;; ++column) {
        CString name;
        name.Format("Column%d", column);
        DWORD value = 0;
        DWORD type = 0;
        DWORD size = sizeof value;
        if (RegQueryValueEx(opened, name.GetString(), nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
                ERROR_SUCCESS ||
            type != REG_DWORD)
            break;
        // Only the low 16 bits count as the width, so 0x10064 gives 100. A width above
        // kMaxColumnWidth is passed over and the column stays as it is.
        const int width = static_cast<int>(value & 0xFFFF);
        if (width <= kMaxColumnWidth)
            SetColumnWidth(column, width);
    }
    RegCloseKey(opened);
}

void CExtListCtrl::SaveColumnWidths()
{
    if (!mRegistryKey.IsEmpty() && GetSafeHwnd() != nullptr) {
        HKEY created = nullptr;
        char className[] = "CExtListCtrlClass";
        if (RegCreateKeyEx(HKEY_CURRENT_USER, mRegistryKey.GetString(), 0, className, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                nullptr, &created, nullptr) == ERROR_SUCCESS) {
            LVCOLUMN column{};
            column.mask = LVCF_WIDTH;
            // GetColumn fails behind the last column, which ends the loop without a column count.
            for (int i = 0; GetColumn(i, &column); ++i) {
                CString name;
                name.Format("Column%d", i);
                const DWORD width = static_cast<DWORD>(column.cx);
                RegSetValueEx(created, name.GetString(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&width), sizeof width);
            }
            RegCloseKey(created);
        }
    }
    // Forgets the sort column, with or without a registry key, so the next header click sorts
    // ascending.
    mSortColumn = -1;
}

LRESULT CExtListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The widths are read before the base class handles the message, while the window still has
    // its columns.
    if (message == WM_DESTROY)
        SaveColumnWidths();
    return CListCtrl::WindowProc(message, wParam, lParam);
}

// Shortens a text until it fits with an ellipsis, leaving 4 pixels of the width free. At width 50
// with an ellipsis of 9, the kept part may take 37 pixels. At least one character of a longer text
// stays, however narrow the cell.
CString CExtListCtrl::FitCellText(CDC& dc, const CString& text, int width)
{
    CString shown = text.Left(kMaxCellText);
    if (dc.GetTextExtent(shown.GetString(), shown.GetLength()).cx < width - 4)
        return shown;
    const int ellipsis = dc.GetTextExtent(kEllipsis, 3).cx;
    int length = shown.GetLength();
    while (length > 1 && dc.GetTextExtent(shown.GetString(), length).cx + ellipsis > width - 4)
        --length;
    return shown.Left(length) + kEllipsis;
}

void CExtListCtrl::DrawCells(CDC& dc, int row, const CRect& bounds, int left)
{
    LVCOLUMN column{};
    column.mask = LVCF_WIDTH;
    int cellLeft = left;
    // The right edges count from the row's start while the first cell begins behind the images, so
    // the images take their space from the first column. With bounds.left 0, left 32 and widths
    // 100 and 60, the cells are 32 to 100 and 100 to 160.
    int cellRight = bounds.left;
    for (int i = 0; GetColumn(i, &column); ++i) {
        cellRight += column.cx;
        CRect cell(cellLeft, bounds.top, cellRight, bounds.bottom);
        const WORD format = i < static_cast<int>(mColumnFormats.size()) ? mColumnFormats[static_cast<size_t>(i)] : 0;
        const CString text = FitCellText(dc, GetItemText(row, i), cell.Width());
        const int textWidth = dc.GetTextExtent(text.GetString(), text.GetLength()).cx;
        int x = cell.left + 2;
        if (format & kAlignRight)
            x = cell.right - 4 - textWidth;
        else if (format & kAlignCentre)
            x = cell.left + (cell.Width() - textWidth) / 2;
        // ETO_OPAQUE fills the whole cell with the background colour that DrawItem set, and
        // ETO_CLIPPED keeps the text out of the next cell.
        dc.ExtTextOut(x, cell.top + 1, ETO_CLIPPED | ETO_OPAQUE, &cell, text, nullptr);
        if (mHorizontalGrid || mVerticalGrid) {
            CPen pen(PS_SOLID, 0, ::GetSysColor(COLOR_WINDOWTEXT));
            CPen* old = dc.SelectObject(&pen);
            if (mHorizontalGrid) {
                // The right and bottom edges of a rectangle lie just outside it, so the grid lines
                // are drawn one pixel further in.
                dc.MoveTo(cell.left, cell.bottom - 1);
                dc.LineTo(cell.right, cell.bottom - 1);
            }
            if (mVerticalGrid) {
                dc.MoveTo(cell.right - 1, cell.top);
                dc.LineTo(cell.right - 1, cell.bottom);
            }
            // The old pen goes back in before the local pen is destroyed at the end of the block.
            dc.SelectObject(old);
        }
        cellLeft = cellRight;
    }
}

// Paints one row from back to front: background, state image, small image, cells and last the
// focus frame. Rows beyond the end of mRowColors use the normal window text colour, and a selected
// row uses the highlight colours instead.
void CExtListCtrl::DrawItem(LPDRAWITEMSTRUCT item)
{
    CDC* dc = CDC::FromHandle(item->hDC);
    if (dc == nullptr)
        return;
    const int row = static_cast<int>(item->itemID);
    const CRect bounds(item->rcItem);
    CImageList* states = GetImageList(LVSIL_STATE);
    CImageList* small = GetImageList(LVSIL_SMALL);
    const bool selected = (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    const COLORREF rowColor = row < static_cast<int>(mRowColors.size()) ? mRowColors[static_cast<size_t>(row)]
                                                                         : ::GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF oldText = dc->SetTextColor(selected ? ::GetSysColor(COLOR_HIGHLIGHTTEXT) : rowColor);
    const COLORREF oldBack = dc->SetBkColor(::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    dc->FillSolidRect(&bounds, ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));

    const UINT state = GetItemState(row, LVIS_STATEIMAGEMASK);
    // The state image number sits in bits 12 to 15 and counts from 1. 0x1000 therefore draws image
    // 0 and 0x2000 draws image 1.
    if (states != nullptr && (state & LVIS_STATEIMAGEMASK) != 0)
        states->Draw(dc, (state & 0x2000) != 0 ? 1 : 0, CPoint(bounds.left, bounds.top), ILD_TRANSPARENT);
    LVITEM image{};
    image.mask = LVIF_IMAGE;
    image.iItem = row;
    if (small != nullptr && GetItem(&image))
        small->Draw(dc, image.iImage, CPoint(bounds.left + (states != nullptr ? kImageWidth : 0), bounds.top),
            selected ? ILD_SELECTED : ILD_TRANSPARENT);

    // Leaves 16 pixels for each image list that exists: the text starts 32 pixels in with both
    // lists, 16 with one and at the row's edge with none.
    const int left = bounds.left + 2 * kImageWidth - (states == nullptr ? kImageWidth : 0) -
                     (small == nullptr ? kImageWidth : 0);
    DrawCells(*dc, row, bounds, left);

    // The device context belongs to the caller, so its colours are put back as they were found.
    dc->SetTextColor(oldText);
    dc->SetBkColor(oldBack);
    if ((GetItemState(row, LVIS_FOCUSED) & LVIS_FOCUSED) != 0) {
        CRect focus = bounds;
        // The frame starts at the text and leaves the images outside.
        focus.left = left;
        dc->DrawFocusRect(&focus);
    }
}
