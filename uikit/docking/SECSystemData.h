#pragma once
// The colours, border sizes and cursors every docking, toolbar and menu class draws with, the two
// library-wide switches beside them, and small version and drawing helpers.

#include "platform/gdi/AfxGdi.h"
#include "platform/user/Cursor.h"

struct SECSystemData {
    SECSystemData();

    int cxBorder2 = 2, cyBorder2 = 2;
    COLORREF clrBtnFace = 0, clrBtnShadow = 0, clrBtnHilite = 0, clrWindowFrame = 0, clr3DLight = 0,
             clr3DDkShadow = 0, clrWindowText = 0, clrWindow = 0, clrHighlight = 0, clrHighlightText = 0;
    HCURSOR hcurArrow = nullptr;
    HCURSOR hcurSizeA = nullptr;  // vertical splitters; loaded by the first dock bar
    HCURSOR hcurSizeB = nullptr;  // horizontal splitters
    HCURSOR hcurReserved = nullptr;
    BOOL bIsWin4 = TRUE;

    // A workbook shows its sheet tabs in the classic (sunken) style: the dock bars leave room for it.
    BOOL secWorkbookSunken = FALSE;
    // A right click on a dock bar lists the frame's bars.
    BOOL secDockBarMenu = FALSE;

    // Re-reads the blended and theme colours, then the ten system colours.
    void UpdateSysColors();
    static BOOL IsWin4() { return TRUE; }

private:
    void readSysColors();
};

// The one record of the process, used from the user-interface thread only.
extern SECSystemData secSystemData;

// major << 16 | minor of the common controls, asked once; 4.0 when the library cannot say.
DWORD SECGetComCtlVersion();
// Tests stand in another version (0 asks the library again).
void SECSetComCtlVersionForTest(DWORD version);
// Width of the drop-down arrow glyph of toolbars, measured once.
int SECGetDropDownWidth();
// Deletes the object the handle names, if any, and clears the handle.
void SECDeleteGdiHandle(HGDIOBJ& handle);
// The button-face / highlight checkerboard; null when its bitmap cannot be made.
HBRUSH SECCreateDitherBrush();
void SECRecreateDitherBrush(CBrush& brush);
