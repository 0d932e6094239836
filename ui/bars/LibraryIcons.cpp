/*
 * Makes the image list of a library tree, from the user's bitmap if it loads and otherwise from a
 * strip drawn in memory. For the drawn strip, AddDrawnStrip has DrawPart fill one cell per icon
 * number and adds the finished bitmap with its mask. A cell's place in the strip is its image
 * number, so the order of the cells must agree with the numbers the trees pass when they insert
 * rows. LoadLibraryIcons answers how far the folder pictures are shifted, which differs between
 * the two sources.
 */
#include "ui/bars/LibraryIcons.h"

#include "partlib/LibraryIndex.h"
#include "platform/mfc/DC.h"
#include "platform/mfc/ImageList.h"
#include "platform/mfc/Wnd.h"
#include "uikit/images/CDib.h"

namespace qvx::ui {
namespace {

// Image numbers start at 0, so the last one, 41 + 4 = 45, needs 46 cells, a strip 736 pixels wide.
constexpr int kDrawnCount = kOpenFolderIcon + kDrawnFolderOffset + 1;
// White becomes transparent, so a picture drawn here can't have white parts.
constexpr COLORREF kDrawnMask = RGB(255, 255, 255);
constexpr COLORREF kRail = RGB(0, 0, 0);
// A marked turnout is the tools' current one: red track on a yellow tile.
constexpr COLORREF kMarkedRail = RGB(200, 0, 0);
constexpr COLORREF kMarkedTile = RGB(255, 220, 0);

// One icon's square in the strip. Drawing uses x from 0 to 15 within the square and left shifts
// it; y needs no shift, as the strip is a single row.
struct Cell {
    CDC& dc;
    int left;

    void Line(int x1, int y1, int x2, int y2, COLORREF colour, int width = 2) const
    {
        CPen pen(PS_SOLID, width, colour);
        CPen* old = dc.SelectObject(&pen);
        dc.MoveTo(left + x1, y1);
        dc.LineTo(left + x2, y2);
        // The old pen goes back before the local one is destroyed, since a pen must not be deleted
        // while a device context has it selected.
        dc.SelectObject(old);
    }
    void Box(int x, int y, int w, int h, COLORREF colour) const { dc.FillSolidRect(left + x, y, w, h, colour); }
};

// The turnout of the type as track lines: the through route and its diverging routes.
void DrawTurnout(const Cell& cell, int type, COLORREF rail)
{
    constexpr int kCurved = 2, kWye = 4, kThreeWay = 5, kCrossing = 6, kSingleSlip = 7, kDoubleSlip = 8;
    switch (type) {
    case kWye:
        cell.Line(1, 8, 6, 8, rail);
        cell.Line(6, 8, 14, 3, rail);
        cell.Line(6, 8, 14, 13, rail);
        return;
    case kThreeWay:
        cell.Line(1, 8, 14, 8, rail);
        cell.Line(5, 8, 14, 3, rail);
        cell.Line(5, 8, 14, 13, rail);
        return;
    case kCrossing:
    case kSingleSlip:
    case kDoubleSlip:
        cell.Line(1, 4, 14, 12, rail);
        cell.Line(1, 12, 14, 4, rail);
        // A plain crossing gets no slip line, a single slip the upper one, and a double slip both.
        if (type != kCrossing)
            cell.Line(4, 6, 11, 6, rail, 1);
        if (type == kDoubleSlip)
            cell.Line(4, 10, 11, 10, rail, 1);
        return;
    // Types 0, 1 and 3 share this picture; type 2 differs only in a flatter branch, ending at
    // height 6 instead of 3.
    default:
        cell.Line(1, 11, 14, 11, rail);
        cell.Line(4, 11, 14, type == kCurved ? 6 : 3, rail);
        return;
    }
}

void DrawPart(const Cell& cell, int icon)
{
    constexpr int kTurnoutTypes = 9;
    // Marked turnouts form a second run of nine icons, so kIconMarkedTurnout + 3 is drawn as type
    // 3 in the marked colours.
    const bool marked = icon >= partlib::kIconMarkedTurnout && icon < partlib::kIconMarkedTurnout + kTurnoutTypes;
    if (icon < kTurnoutTypes || marked) {
        // The tile fills the whole cell, so it has to come before the rails.
        if (marked)
            cell.Box(0, 0, kLibraryIconSize, kLibraryIconSize, kMarkedTile);
        DrawTurnout(cell, marked ? icon - partlib::kIconMarkedTurnout : icon, marked ? kMarkedRail : kRail);
        return;
    }
    switch (icon) {
    case partlib::kIconSprite:
        cell.Box(7, 9, 2, 6, RGB(120, 70, 20));
        cell.Box(3, 2, 10, 8, RGB(0, 140, 0));
        return;
    case partlib::kIconStraight:
        cell.Line(1, 8, 14, 8, kRail);
        return;
    case partlib::kIconCurve:
        cell.Line(1, 13, 7, 9, kRail);
        cell.Line(7, 9, 11, 5, kRail);
        cell.Line(11, 5, 13, 1, kRail);
        return;
    case partlib::kIconTrackGroup:
        cell.Line(1, 5, 14, 5, kRail);
        cell.Line(1, 11, 14, 11, kRail);
        return;
    case partlib::kIconRollingStock:
        cell.Box(1, 4, 14, 7, RGB(150, 30, 30));
        cell.Box(3, 11, 3, 3, kRail);
        cell.Box(10, 11, 3, 3, kRail);
        return;
    case kLibraryItemIcon:
        cell.Box(3, 1, 10, 14, RGB(30, 60, 160));
        cell.Box(5, 3, 6, 2, RGB(230, 230, 230));
        return;
    case kClosedFolderIcon + kDrawnFolderOffset:
    case kOpenFolderIcon + kDrawnFolderOffset:
        cell.Box(1, 3, 6, 2, RGB(200, 150, 0));
        cell.Box(1, 5, 14, 9, RGB(240, 190, 40));
        if (icon == kOpenFolderIcon + kDrawnFolderOffset)
            cell.Box(3, 7, 12, 7, RGB(255, 225, 110));
        return;
    // Numbers without a picture of their own land here too, so no cell of the strip stays blank.
    default: // groups and anything else a library lists
        cell.Box(2, 2, 5, 5, RGB(90, 90, 90));
        cell.Box(9, 2, 5, 5, RGB(90, 90, 90));
        cell.Box(5, 9, 6, 5, RGB(90, 90, 90));
        return;
    }
}

bool AddDrawnStrip(CImageList& images, CWnd& window)
{
    CClientDC screen(&window);
    CDC memory;
    CBitmap strip;
    // The bitmap is made to match the screen and not the memory context, which starts out
    // monochrome and would give a strip without colours.
    if (!memory.CreateCompatibleDC(&screen) ||
        !strip.CreateCompatibleBitmap(&screen, kDrawnCount * kLibraryIconSize, kLibraryIconSize))
        return false;
    CBitmap* old = memory.SelectObject(&strip);
    memory.FillSolidRect(0, 0, kDrawnCount * kLibraryIconSize, kLibraryIconSize, kDrawnMask);
    for (int icon = 0; icon < kDrawnCount; ++icon)
        DrawPart(Cell{memory, icon * kLibraryIconSize}, icon);
    // The strip must be out of the memory context before the image list reads it.
    memory.SelectObject(old);
    return images.Add(&strip, kDrawnMask) >= 0;
}

} // namespace

int LoadLibraryIcons(CImageList& images, const CString& folder, CWnd& window)
{
    // Drops an earlier list, so the function can be called again on the same object.
    images.DeleteImageList();
    if (!images.Create(kLibraryIconSize, kLibraryIconSize, ILC_COLOR24 | ILC_MASK, 16, 4))
        return -1;
    images.SetBkColor(::GetSysColor(COLOR_WINDOW));
    if (!folder.IsEmpty()) {
        CString path = folder;
        // "C:/Pics" and "C:/Pics/" both lead to "C:/Pics/LibIcons.bmp"; a closing backslash is
        // accepted as well.
        if (path.Right(1) != "/" && path.Right(1) != "\\")
            path += "/";
        CDib picture;
        // A picture that is missing, unreadable or refused by the list falls through to the drawn
        // strip. The 0 means that its folders lie at 40 and 41 unshifted.
        if (picture.LoadFromFile(path + "LibIcons.bmp") && images.Add(&picture, kLibIconsMask) >= 0)
            return 0;
    }
    return AddDrawnStrip(images, window) ? kDrawnFolderOffset : -1;
}

} // namespace qvx::ui
