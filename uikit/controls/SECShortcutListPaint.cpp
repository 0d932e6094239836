// Drawing of the shortcut list: items with their frames and labels, the arrow buttons and the
// insertion mark of a drag.

#include <algorithm>
#include <string>

#include "platform/gdi/SysColors.h"
#include "uikit/controls/ColorMath.h"
#include "uikit/controls/SECShortcutListCtrl.h"
#include "uikit/controls/Theme.h"
#include "uikit/controls/XPColors.h"

namespace {

// Label formats: word break and no prefix with the alignment; a cut label on one line with an ellipsis.
constexpr UINT kLabelLeft = DT_WORDBREAK | DT_NOPREFIX;
constexpr UINT kLabelCentred = kLabelLeft | DT_CENTER;
constexpr UINT kLabelRight = kLabelLeft | DT_RIGHT;
constexpr UINT kLabelCut = kLabelCentred | DT_SINGLELINE | DT_END_ELLIPSIS;
// Added to one of the formats above when the list shows single-line labels.
constexpr UINT kFirstLineOnly = DT_SINGLELINE | DT_END_ELLIPSIS;
constexpr int kMarkerWidth = 8;

// Both conditions must hold for theme colours to be used; otherwise the flat look falls back on
// the XP colour table.
bool FlatThemed()
{
    return SECThemeVisualStylesActive() && SECIsXPLookEnabled();
}

}  // namespace

void SECShortcutListCtrl::ScrollButton::Draw(CDC* dc)
{
    // Visual styles are never active here: the classic arrow.
    RECT rect = m_rect;
    dc->DrawFrameControl(&rect, DFC_SCROLL, (m_bUp ? DFCS_SCROLLUP : DFCS_SCROLLDOWN) | (IsPressed() ? DFCS_PUSHED : 0));
}

void SECShortcutListCtrl::Paint(CDC* dc)
{
    // The rows come first, so that the arrow buttons lie on top of them. Printed output gets no
    // buttons.
    SECListCtrl::Paint(dc);
    if (!dc->IsPrinting())
        DrawScrollButtons(dc);
}

void SECShortcutListCtrl::DrawScrollButtons(CDC* dc)
{
    if (GetItemCount() == 0 || !m_pUpButton || !m_pDownButton)
        return;
    // An arrow appears where items are hidden in its direction: with ten items of which 0 to 6 are
    // in view, the down arrow is drawn and the up arrow is not.
    if (GetTopIndex() != 0 && dc->RectVisible(&m_pUpButton->m_rect))
        m_pUpButton->Draw(dc);
    if (GetBottomIndex() != GetItemCount() - 1 && dc->RectVisible(&m_pDownButton->m_rect))
        m_pDownButton->Draw(dc);
}

void SECShortcutListCtrl::DrawRows(SECListPaintContext* context)
{
    if (!IsLargeView()) {
        SECListCtrl::DrawRows(context);
        return;
    }
    // One item under the other with the spacing above each, as the hit test walks them.
    CDC* dc = context->m_pDC;
    RECT area{};
    GetListArea(&area);
    const int left = area.left - m_ptScrollOrigin.x;
    // A cell is at least as wide as the list area; a wider first column carries it past the edge,
    // where scrolling can reach it.
    const int right = left + std::max(GetColumnWidth(0), static_cast<int>(area.right - area.left));
    int end = area.top;
    for (int i = m_nTopIndex; i < GetItemCount() && end < area.bottom; ++i) {
        const int top = end + kItemSpacing;
        // Computed before the visibility test, because a skipped item still has to push the
        // following ones down.
        end = top + MeasuredHeight(i);
        const RECT cell{left, top, right, end};
        if (!dc->IsPrinting() && !dc->RectVisible(&cell))
            continue;
        // The icon and text drawing take their place and row from the context, so it has to be
        // filled before DrawRow. Resetting m_item also puts the subitem back to 0, which
        // DrawItemText tests.
        context->m_rcCell = cell;
        context->m_item = LVITEMA{};
        context->m_item.iItem = i;
        context->m_pRow = GetRow(i);
        DrawRow(context);
    }
}

// Draws the icon and then a frame round it that shows the hot or pressed state.
void SECShortcutListCtrl::DrawItemIcon(SECListPaintContext* context)
{
    const bool large = context->m_nViewMode == 0;
    CImageList* list = GetImageList(large ? LVSIL_NORMAL : LVSIL_SMALL);
    if (!list || !list->m_hImageList)
        return;
    const RECT& icon = context->m_pRow->m_rcIcon;
    const RECT& cell = context->m_rcCell;
    const int w = icon.right - icon.left;
    const int h = icon.bottom - icon.top;
    // The large view centres the icon in the column: a width of 100 and an icon of 32 leave (100 -
    // 32) / 2 = 34 pixels on the left. The small view uses the measured offset.
    const CPoint at = large ? CPoint(cell.left + (GetColumnWidth(0) - w) / 2, cell.top + icon.top)
                            : CPoint(cell.left + icon.left, cell.top + icon.top);
    const int grow = m_bFlatLook ? 1 : 2;
    // The classic look gets one more pixel on the right and at the bottom. An icon of 32 at x = 34
    // has a frame from 33 to 67 in the flat look and from 33 to 68 in the classic one.
    const RECT frame{at.x - 1, at.y - 1, at.x + w + grow, at.y + h + grow};
    const UINT look = GetItemLook(context->m_item.iItem);
    const bool hot = (look & kLookHot) != 0;
    const bool pressed = (look & kLookPressed) != 0;
    // In the plain state the frame has the background colour, so drawing it wipes out a hot or
    // pressed frame left from before.
    COLORREF topLeft = GetBkColor();
    COLORREF bottomRight = GetBkColor();
    const COLORREF savedBack = list->GetBkColor();
    if (m_bFlatLook) {
        // Hot is tested first, so an item that is both hot and pressed is drawn as hot.
        if (hot) {
            topLeft = bottomRight = SECGetXPColor(6);
            list->SetBkColor(FlatThemed() ? SECGetThemeBandColor(3) : SECGetXPColor(5));
        } else if (pressed) {
            topLeft = bottomRight = SECGetXPColor(8);
            list->SetBkColor(FlatThemed() ? SECAdjustColorHLS(SECGetThemeBandColor(3), 0, 0.45, -0.3) : SECGetXPColor(7));
        }
    } else if (hot) {
        // Light above and dark below looks raised; the pressed case swaps the two and looks
        // sunken.
        topLeft = ::GetSysColor(COLOR_BTNHIGHLIGHT);
        bottomRight = RGB(0, 0, 0);
    } else if (pressed) {
        topLeft = RGB(0, 0, 0);
        bottomRight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    }
    list->Draw(context->m_pDC, context->m_item.iImage, at, ILD_NORMAL);
    // The image list serves the other items too, so its background colour is put back under the
    // same conditions that changed it.
    if (m_bFlatLook && (hot || pressed))
        list->SetBkColor(savedBack);
    context->m_pDC->Draw3dRect(&frame, topLeft, bottomRight);
}

void SECShortcutListCtrl::DrawItemText(SECListPaintContext* context)
{
    // The label being edited is not painted.
    if (context->m_item.iItem == m_nEditItem && context->m_nColumn == m_nCurColumn)
        return;
    CDC* dc = context->m_pDC;
    const RECT& cell = context->m_rcCell;
    const SECListItem* row = context->m_pRow;
    const bool large = context->m_nViewMode == 0;
    RECT text{cell.left + 6, cell.top, cell.right - 5, cell.bottom};
    UINT format = kLabelCentred;
    if (!large) {
        const int justify = context->m_pColumn ? context->m_pColumn->Justification() : 0;
        format = justify == 1 ? kLabelRight : justify == 2 ? kLabelCentred : kLabelLeft;
    }
    // The first column gets its own label place below; other columns keep the plain cell with its
    // margins.
    if (context->m_item.iSubItem == 0 && cell.right > cell.left && cell.bottom > cell.top) {
        if (large) {
            text.top = cell.top + row->m_rcIcon.bottom;
            const int columnWidth = GetColumnWidth(0);
            // A cell 120 wide leaves 120 - 6 - 5 = 109 for the text. If the column is 80, the text
            // is narrowed to 80 and cut with an ellipsis instead of wrapping.
            if (columnWidth < text.right - text.left) {
                text.right = text.left + columnWidth;
                format = kLabelCut;
            }
        } else {
            RECT area{};
            GetListArea(&area);
            text.top += 3;
            text.bottom += 3;
            text.left = cell.left + row->m_rcIcon.right + 4;
            // A single-line label may run to the edge of the list area; a wrapped one keeps the
            // width it was measured with.
            text.right = HasListStyle(treelist::kSingleLineLabels) ? area.right
                                                                   : text.left + (row->m_rcLabel.right - row->m_rcLabel.left);
        }
    }
    std::string shown = context->m_text;
    if (HasListStyle(treelist::kSingleLineLabels)) {
        // "Inbox\n3 new" becomes "Inbox". Without a line break find returns npos, and substr then
        // keeps the whole text.
        shown = shown.substr(0, shown.find('\n'));
        format |= kFirstLineOnly;
    }
    CFont* oldFont = context->m_pFont ? dc->SelectObject(context->m_pFont) : nullptr;
    const COLORREF oldText = dc->SetTextColor(context->m_crText);
    const COLORREF oldBk = dc->SetBkColor(context->m_crTextBk);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    dc->DrawText(shown.c_str(), static_cast<int>(shown.size()), &text, format);
    dc->SetBkMode(oldMode);
    dc->SetBkColor(oldBk);
    dc->SetTextColor(oldText);
    if (oldFont)
        dc->SelectObject(oldFont);
}

// The insertion mark: a black triangle at each end pointing inwards, joined by a line.
namespace {

// Height of the joining line and of the triangles' inner points. For a mark from 100 to 110 it is
// 101 at the top of the list, 109 at the end and 105 between two items.
int MarkerTipY(const RECT& rect, int where)
{
    if (where == SECShortcutListCtrl::kMarkTop)
        return rect.bottom - 9;
    if (where == SECShortcutListCtrl::kMarkEnd)
        return rect.top + 9;
    return (rect.top + rect.bottom) / 2;
}

// x0 is the outer edge, and the sign of inward turns the triangle: 8 points right from the left
// end, -8 points left from the right end.
void DrawTriangle(CDC* dc, const RECT& rect, int where, int x0, int inward)
{
    POINT corners[3];
    const int tip = MarkerTipY(rect, where);
    if (where == SECShortcutListCtrl::kMarkTop) {
        // At the top the triangle reaches 8 pixels down from the line, at the end 8 pixels up;
        // between items it spreads 4 to both sides.
        corners[0] = {x0, tip};
        corners[1] = {x0 + inward, tip};
        corners[2] = {x0, rect.bottom - 1};
    } else if (where == SECShortcutListCtrl::kMarkEnd) {
        corners[0] = {x0, tip};
        corners[1] = {x0 + inward, tip};
        corners[2] = {x0, rect.top + 1};
    } else {
        corners[0] = {x0, tip + 4};
        corners[1] = {x0 + inward, tip};
        corners[2] = {x0, tip - 4};
    }
    dc->Polygon(corners, 3);
}

}  // namespace

void SECShortcutListCtrl::MarkerLeft(CDC* dc, const RECT& rect, int where)
{
    DrawTriangle(dc, rect, where, rect.left, kMarkerWidth);
}

void SECShortcutListCtrl::MarkerRight(CDC* dc, const RECT& rect, int where)
{
    // The right edge of a rectangle is exclusive, so the last column inside it is right - 1.
    DrawTriangle(dc, rect, where, rect.right - 1, -kMarkerWidth);
}

void SECShortcutListCtrl::DrawDropMarker(CDC* dc, const RECT& rect, int where)
{
    CGdiObject* oldPen = dc->SelectStockObject(BLACK_PEN);
    CGdiObject* oldBrush = dc->SelectStockObject(BLACK_BRUSH);
    MarkerLeft(dc, rect, where);
    MarkerRight(dc, rect, where);
    const int y = MarkerTipY(rect, where);
    // The line overlaps both inner points by a pixel, so no gap shows. For a mark from 0 to 100
    // the points are at 8 and 91 and the line covers 7 to 92, as LineTo leaves out its end point,
    // 93.
    dc->MoveTo(rect.left + kMarkerWidth - 1, y);
    dc->LineTo(rect.right - 1 - kMarkerWidth + 2, y);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}
