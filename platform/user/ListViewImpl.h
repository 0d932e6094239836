#pragma once
// Inside the list view (platform/user only): its rows, columns and the geometry of its four views.

#include <string>
#include <vector>

#include "platform/user/ControlImpl.h"
#include "platform/user/ScrollBar.h"
#include "platform/user/ListView.h"

namespace user::detail {

struct ListCell {
    std::string text;
    bool callback = false;  // the parent supplies the text (LVN_GETDISPINFOA)
};

struct ListRow {
    std::vector<ListCell> cells;  // [0] the label, then sub-items
    int image = 0;
    LPARAM param = 0;
    UINT state = 0;
    int indent = 0;
};

struct ListColumn {
    std::string text;
    int fmt = LVCFMT_LEFT;
    int cx = 50;
    int subItem = 0;
    int image = -1;
};

struct ListState {
    std::vector<ListRow> rows;
    std::vector<ListColumn> columns;
    HWND header = nullptr;
    HIMAGELIST images[3] = {};
    DWORD exStyle = 0;
    COLORREF bk = CLR_DEFAULT;
    COLORREF text = CLR_DEFAULT;
    COLORREF textBk = CLR_DEFAULT;
    UINT callbackMask = 0;
    int focus = -1;
    int mark = -1;
    int top = 0;   // first row (report) or line of cells (icon views)
    int left = 0;  // pixels (report) or columns (list)
    int rowHeight = 0;
    int cellWidth = 0;  // of the list and small-icon views, from the widest label
    bool hasFocus = false;
    HWND edit = nullptr;
    int editItem = -1;
    int pendingEdit = -1;
};

constexpr UINT_PTR kEditTimer = 1;
constexpr int kStateIconWidth = 16;

DWORD listStyle(HWND h);
inline DWORD listView(HWND h) { return listStyle(h) & LVS_TYPEMASK; }
inline bool hasStateIcons(const ListState* st) { return st->images[LVSIL_STATE] || (st->exStyle & LVS_EX_CHECKBOXES); }

// The text of a cell, asked of the parent when it is a callback.
std::string cellText(HWND h, ListState* st, int row, int sub);
LRESULT listNotify(HWND h, UINT code, NMHDR* hdr);

// Geometry, in client coordinates; rows past the end are laid out as if they existed.
int rowHeight(HWND h, ListState* st);
int headerHeight(HWND h, ListState* st);
RECT listArea(HWND h, ListState* st);
SIZE cellSize(HWND h, ListState* st);
int perLine(HWND h, ListState* st);  // cells in a line (icon views) or rows in a column (list)
int pageCount(HWND h, ListState* st);
int totalColumnWidth(const ListState* st);
int columnLeft(const ListState* st, int col);
RECT itemPart(HWND h, ListState* st, int i, int code);
RECT subItemRect(HWND h, ListState* st, int i, int col);
int hitTest(HWND h, ListState* st, LVHITTESTINFO& info);
void invalidateItem(HWND h, ListState* st, int i);
void layoutHeader(HWND h, ListState* st);
void updateScroll(HWND h, ListState* st);
void paintList(HWND h, HDC dc, RECT rc, ListState* st);

}  // namespace user::detail
