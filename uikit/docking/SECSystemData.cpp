/*
 * Fills the one shared record of system colours and supplies drawing helpers that read it.
 * Construction takes the system colours alone; UpdateSysColors refreshes the blended and theme
 * colours first and the record last. A dither brush keeps the colours it was built with, so after
 * a refresh its owner has to call SECRecreateDitherBrush.
 */
#include "uikit/docking/SECSystemData.h"

#include "platform/mfc/WinApp.h"
#include "uikit/controls/Theme.h"
#include "uikit/controls/XPColors.h"

SECSystemData secSystemData;

SECSystemData::SECSystemData()
{
    // Built before main: only the system colours here; the blended and theme colours, which other
    // files' statics hold, are refreshed by the frames (UpdateSysColors).
    bIsWin4 = IsWin4();
    readSysColors();
    hcurArrow = ::LoadCursor(nullptr, IDC_ARROW);
    cxBorder2 = cyBorder2 = bIsWin4 ? 2 : 1;
}

void SECSystemData::UpdateSysColors()
{
    SECInitXPColors();
    CWinApp* app = AfxGetApp();
    CWnd* main = app ? app->m_pMainWnd : nullptr;
    // Without a main window yet, the theme colours are asked for with a null handle.
    SECInitThemeColors(main ? main->m_hWnd : nullptr);
    readSysColors();
}

void SECSystemData::readSysColors()
{
    clrBtnFace = ::GetSysColor(COLOR_BTNFACE);
    clrBtnShadow = ::GetSysColor(COLOR_BTNSHADOW);
    clrBtnHilite = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    clrWindowFrame = ::GetSysColor(COLOR_WINDOWFRAME);
    clr3DLight = ::GetSysColor(COLOR_3DLIGHT);
    clr3DDkShadow = ::GetSysColor(COLOR_3DDKSHADOW);
    clrWindowText = ::GetSysColor(COLOR_WINDOWTEXT);
    clrWindow = ::GetSysColor(COLOR_WINDOW);
    clrHighlight = ::GetSysColor(COLOR_HIGHLIGHT);
    clrHighlightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
}

int SECGetDropDownWidth()
{
    // -1 means not measured; the first result is kept for the life of the process.
    static int width = -1;
    if (width >= 0)
        return width;
    HDC dc = ::GetDC(nullptr);
    HFONT font = ::CreateFont(::GetSystemMetrics(SM_CYMENUCHECK), 0, 0, 0, FW_NORMAL, 0, 0, 0, SYMBOL_CHARSET, 0, 0,
                              0, 0, "Marlett");
    HGDIOBJ old = ::SelectObject(dc, font);
    SIZE size{};
    ::GetTextExtentPoint32(dc, "6", 1, &size);
    ::SelectObject(dc, old);
    ::DeleteObject(font);
    ::ReleaseDC(nullptr, dc);
    width = size.cx;
    return width;
}

void SECDeleteGdiHandle(HGDIOBJ& handle)
{
    if (!handle)
        return;
    ::DeleteObject(handle);
    handle = nullptr;
}

HBRUSH SECCreateDitherBrush()
{
    // Each row alternates 0xAA and 0x55: a set bit is the highlight, a clear one the face.
    auto pixel = [](COLORREF c) { return static_cast<DWORD>(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c); };
    DWORD bits[8 * 8];
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Row 0 (0xAA) gives x = 0 bit 7, set, and x = 1 bit 6, clear; row 1 (0x55) starts
            // with a clear bit, so the rows interlock.
            bool set = ((y % 2 == 0 ? 0xAA : 0x55) >> (7 - x)) & 1;
            // A 32-bit pixel holds red in the high byte, a COLORREF in the low one, hence the swap
            // in pixel.
            bits[y * 8 + x] = pixel(set ? secSystemData.clrBtnHilite : secSystemData.clrBtnFace);
        }
    HBITMAP bitmap = ::CreateBitmap(8, 8, 1, 32, bits);
    if (!bitmap)
        return nullptr;
    // The brush keeps its own copy of the pattern, so the bitmap can go at once.
    HBRUSH brush = ::CreatePatternBrush(bitmap);
    ::DeleteObject(bitmap);
    return brush;
}

void SECRecreateDitherBrush(CBrush& brush)
{
    // A brush that was never made stays unmade.
    if (!brush.m_hObject)
        return;
    brush.DeleteObject();
    brush.Attach(SECCreateDitherBrush());
}
