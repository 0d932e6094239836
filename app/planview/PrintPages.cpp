/*
 * Turns a document's print settings into page arithmetic: the grid, the order of printed pages,
 * page sizes, frames and texts. Settings kept per view direction are read through Direction, so
 * its range check covers them. Page numbers count from 1, while rows, columns and the index in
 * PrintGridPage count from 0.
 */
#include "app/planview/PrintPages.h"

#include "document/CDocInfo.h"

#include <algorithm>
#include <cmath>

namespace {

int Direction(const CDocInfo& doc)
{
    // A direction outside 0 to 5 is pulled to the nearer end instead of indexing past the per-view
    // arrays.
    return std::clamp(doc.mViewDirection, 0, 5);
}

} // namespace

PrintGrid CurrentPrintGrid(const CDocInfo& doc)
{
    const int d = Direction(doc);
    PrintGrid grid;
    // A stored 0 counts as one page, so FindPrintedPage does not divide by zero.
    grid.across = std::max(1, doc.mPrintPageColumns[d]);
    grid.down = std::max(1, doc.mPrintPageRows[d]);
    grid.byRows = doc.mPrintByRows;
    return grid;
}

int CountEnabledPages(const CDocInfo& doc)
{
    const PrintGrid grid = CurrentPrintGrid(doc);
    const int total = grid.across * grid.down;
    int enabled = 0;
    for (int page = 1; page <= total; ++page)
        enabled += doc.IsPageDisabled(page, true) ? 0 : 1;
    return enabled;
}

bool FindPrintedPage(const CDocInfo& doc, int n, PrintGridPage& page)
{
    const PrintGrid grid = CurrentPrintGrid(doc);
    const int total = grid.across * grid.down;
    int counted = 0;
    for (int a = 1; a <= total && n > 0; ++a) {
        // In print order; by columns the document converts the number to its row-by-row count.
        if (doc.IsPageDisabled(a, grid.byRows) || ++counted < n)
            continue;
        // With 3 across, 2 down and page 2 disabled, n = 2 stops at a = 3, index 2. By rows that
        // is row 0, column 2; by columns it is column 1, row 0.
        page.index = a - 1;
        if (grid.byRows) {
            page.row = page.index / grid.across;
            page.column = page.index % grid.across;
        } else {
            page.column = page.index / grid.down;
            page.row = page.index % grid.down;
        }
        return true;
    }
    return false;
}

bool ComputePrintPageSize(const CDocInfo& doc, PrintPageSize& size)
{
    const int* m = doc.mPrintMargins;
    const double width = static_cast<double>(m[kPaperWidth]) - m[kMarginRight] - m[kMarginLeft];
    const double height = static_cast<double>(m[kPaperHeight]) - m[kMarginBottom] - m[kMarginTop];
    const double scale = doc.mPrintLayout[Direction(doc)][kLayoutScale];
    // Written as negated comparisons so that a NaN scale fails too.
    if (!(width > 0.0) || !(height > 0.0) || !(scale > 0.0) || !std::isfinite(scale))
        return false;
    size.printableWidth = width;
    size.printableHeight = height;
    // A printed foot is 12000 thousandths of an inch. A printable width of 7500 at scale 30 covers
    // 18.75 m, which gives a zoom of 400.
    size.modelWidth = width / 12000.0 * scale;
    size.modelHeight = height / 12000.0 * scale;
    size.zoom = std::max(1.0, width / size.modelWidth);
    return true;
}

void RegistrationFrames(int width, int height, RECT& outer, RECT& inner)
{
    // Logical y grows upwards, so heights are negative. A page of 600 by 900 has an inset of 20
    // and the inner frame (20, -20, 580, -880).
    outer = RECT{0, 0, width, -height};
    const int inset = std::min(width, height) / 30;
    inner = RECT{inset, -inset, width - inset, inset - height};
}

CString PageLabel(int row, int column)
{
    CString text;
    text.Format("%d, %d", row + 1, column + 1);
    return text;
}

CString EnabledPagesText(int count)
{
    if (count == 1)
        return CString("1 page enabled");
    CString text;
    if (count <= 0)
        text.Format("%s pages enabled%s", "*** No", " ***");
    else
        text.Format("%d pages enabled", count);
    return text;
}

void SetPageSpan(CDocInfo& doc, int rows, int columns, int startRow, int startColumn, int hoverPage, bool disabled)
{
    if (rows <= 0 || columns <= 0 || hoverPage <= 0 || hoverPage > rows * columns)
        return;
    // In a grid of 4 columns, page 7 is row 1, column 2.
    const int hoverRow = (hoverPage - 1) / columns;
    const int hoverColumn = (hoverPage - 1) % columns;
    for (int r = std::min(startRow, hoverRow); r <= std::max(startRow, hoverRow); ++r) {
        for (int c = std::min(startColumn, hoverColumn); c <= std::max(startColumn, hoverColumn); ++c) {
            if (r < 0 || c < 0 || r >= rows || c >= columns)
                continue;
            const int page = r * columns + c + 1;
            // The document is changed by toggling, so pages already in the target state must be
            // passed over.
            if (doc.IsPageDisabled(page, true) != disabled)
                doc.TogglePageDisabled(page);
        }
    }
}
