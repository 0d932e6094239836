#pragma once
// The page grid a plan prints on: which grid page the n-th printed page is, the size of a page on
// paper and in the model, the registration frame, the page label and the pages enabled in a span.
// Pure arithmetic on the document's print settings, shared by printing, page set-up and tests.

#include "platform/core/Afx.h"
#include "platform/gdi/GdiTypes.h"

class CDocInfo;

// The settings of the document's print layout per view direction, by index.
enum PrintLayoutValue : int {
    kLayoutPositionX = 0, // model metres of the page grid's top left corner
    kLayoutPositionY = 1,
    kLayoutScale = 2,     // model metres on one printed foot
    kLayoutPanX = 3,      // page set-up preview: left edge in metres
    kLayoutPanY = 4,      //                      top edge in metres
    kLayoutPreviewZoom = 5,
};

// The margins and paper of the document's print settings, thousandths of an inch.
enum PrintMargin : int { kMarginLeft = 0, kMarginRight = 1, kMarginTop = 2, kMarginBottom = 3, kPaperWidth = 4,
                         kPaperHeight = 5 };

// Document switches of printing (switch byte, bit).
inline constexpr int kRegistrationMarksSwitch[2] = {2, 4};
inline constexpr int kPageNumbersSwitch[2] = {2, 5};
inline constexpr int kLandscapeSwitch[2] = {3, 1};

struct PrintGridPage {
    int index = 0; // 0-based in the print order
    int row = 0;
    int column = 0;
};

// The page grid of the document's current view direction.
struct PrintGrid {
    int across = 1;
    int down = 1;
    bool byRows = true;
};
PrintGrid CurrentPrintGrid(const CDocInfo& doc);

// The number of grid pages that are not disabled.
int CountEnabledPages(const CDocInfo& doc);
// The grid page printed as the n-th (1-based) enabled page; false when there are fewer enabled pages.
bool FindPrintedPage(const CDocInfo& doc, int n, PrintGridPage& page);

// One page on paper and in the model.
struct PrintPageSize {
    double printableWidth = 0.0;  // thousandths of an inch: paper less margins
    double printableHeight = 0.0;
    double modelWidth = 0.0;      // metres
    double modelHeight = 0.0;
    double zoom = 1.0;            // logical units (thousandths of an inch) per metre, at least 1
};
// False, with the size untouched, when the margins leave no paper or the scale is not positive.
bool ComputePrintPageSize(const CDocInfo& doc, PrintPageSize& size);

// The outer frame (0, 0, W, -H) of a page in logical units and the inner one, inset by min(W, H) / 30.
void RegistrationFrames(int width, int height, RECT& outer, RECT& inner);
// "row, column", both counted from 1.
CString PageLabel(int row, int column);
// The count line of the page set-up: "1 page enabled", "N pages enabled" or "*** No pages enabled ***".
CString EnabledPagesText(int count);

// Page set-up's Shift-drag: every page in the rectangle of rows and columns spanned by the start cell
// and the page under the mouse (1-based, row by row in a grid of that many columns) is set to the
// target state. Pages out of the grid are ignored.
void SetPageSpan(CDocInfo& doc, int rows, int columns, int startRow, int startColumn, int hoverPage, bool disabled);
