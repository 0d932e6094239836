/*
 * Declares the drawing interface in the form of the Windows GDI, so code written for GDI can call
 * it with the same names and arguments. Work centres on a device context: objects are created,
 * selected into it, used by the drawing calls and deleted afterwards. Attributes, mapping and
 * clipping are state of the context and affect later calls on it. Handles and structures come from
 * GdiTypes.h. Results are reported through return values and out pointers.
 */
#pragma once
// The graphics functions: device contexts, drawing objects, drawing, blits, regions and text.

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/SysColors.h"

// Device contexts.
HDC CreateCompatibleDC(HDC dc);
// An information context of the screen (96 dots per inch, 32 bits); drawing on it does nothing.
HDC CreateScreenIC();
BOOL DeleteDC(HDC dc);
int SaveDC(HDC dc);
// By GDI convention a positive value is a number returned by SaveDC, and a negative one counts
// back from the present, -1 being the latest save.
BOOL RestoreDC(HDC dc, int saved);
int GetDeviceCaps(HDC dc, int index);
DWORD GetObjectType(HGDIOBJ h);

// Drawing objects.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ h);
// Under GDI rules an object must not be deleted while it is selected into a context, so select the
// previous one back first.
BOOL DeleteObject(HGDIOBJ h);
// The out pointer is untyped, so size must state the bytes available there, normally the size of
// the structure matching the object.
int GetObject(HGDIOBJ h, int size, LPVOID out);
HGDIOBJ GetStockObject(int index);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* lp);
// styleCount is the number of entries in styles, the dash and gap lengths of a user-defined style.
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* lb, DWORD styleCount, const DWORD* styles);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);
HFONT CreateFontIndirect(const LOGFONT* lf);
// Takes the fields of a LOGFONT as separate arguments. Fonts.cpp reads a negative height as the em
// size and a positive one as the cell height.
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, LPCSTR face);
HPALETTE CreatePalette(const LOGPALETTE* lp);
HPALETTE SelectPalette(HDC dc, HPALETTE pal, BOOL forceBackground);
// In GDI a palette takes effect in two steps: SelectPalette chooses it, then this call maps its
// entries.
UINT RealizePalette(HDC dc);
UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, PALETTEENTRY* out);
UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF color);
COLORREF GetNearestColor(HDC dc, COLORREF color);
COLORREF SetDCBrushColor(HDC dc, COLORREF color);
COLORREF SetDCPenColor(HDC dc, COLORREF color);

// Bitmaps.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateBitmapIndirect(const BITMAP* bm);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// In GDI, bits receives the address of the pixels, which belong to the bitmap and end with it.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* bmi, UINT usage, void** bits, HANDLE section, DWORD offset);
HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* bmi, UINT usage);
// start and lines select scan lines. The buffer carries no size, so the caller must provide room
// for the lines asked for in the format bmi describes.
int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* bmi, UINT usage);
int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* bmi, UINT usage);
int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* bmi, UINT usage, DWORD rop);
int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* bmi, UINT usage);
LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits);
LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits);
BOOL GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size);
BOOL GdiFlush();

// Attributes.
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
// Like the other attribute setters of GDI this returns the previous value, which a caller can keep
// to restore the state.
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int rop2);
int GetROP2(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
int SetArcDirection(HDC dc, int dir);
int GetArcDirection(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int SetTextCharacterExtra(HDC dc, int extra);
int GetTextCharacterExtra(HDC dc);
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetBrushOrgEx(HDC dc, LPPOINT out);

// Coordinates.
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetWindowOrgEx(HDC dc, LPPOINT out);
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetViewportOrgEx(HDC dc, LPPOINT out);
// The ratio of viewport to window extent is the scale: 1000 window units on 500 viewport units
// give 0.5. Opposite signs flip the axis.
BOOL SetWindowExtEx(HDC dc, int x, int y, LPSIZE old);
BOOL GetWindowExtEx(HDC dc, LPSIZE out);
BOOL SetViewportExtEx(HDC dc, int x, int y, LPSIZE old);
BOOL GetViewportExtEx(HDC dc, LPSIZE out);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT old);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT old);
// By GDI convention the extent is multiplied by the first number and divided by the second, so 300
// with 2 and 3 becomes 200. A denominator must not be zero.
BOOL ScaleWindowExtEx(HDC dc, int xNum, int xDenom, int yNum, int yDenom, LPSIZE old);
BOOL ScaleViewportExtEx(HDC dc, int xNum, int xDenom, int yNum, int yDenom, LPSIZE old);
// Converts the array in place, overwriting the logical points with device points; DPtoLP goes the
// other way.
BOOL LPtoDP(HDC dc, LPPOINT points, int count);
BOOL DPtoLP(HDC dc, LPPOINT points, int count);

// Regions and clipping.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* r);
HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
HRGN CreateEllipticRgnIndirect(const RECT* r);
HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int w, int h);
HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode);
// The polygons lie one after another in points, and counts gives the length of each: counts of 4
// and 3 need seven points.
HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int fillMode);
// In GDI, dst must be an existing region whose content is replaced, and it may be the same as a or
// b.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);
BOOL EqualRgn(HRGN a, HRGN b);
int OffsetRgn(HRGN rgn, int dx, int dy);
int GetRgnBox(HRGN rgn, LPRECT out);
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
BOOL PtInRegion(HRGN rgn, int x, int y);
BOOL RectInRegion(HRGN rgn, const RECT* r);
BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush);
BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, int w, int h);
BOOL InvertRgn(HDC dc, HRGN rgn);
BOOL PaintRgn(HDC dc, HRGN rgn);
// By GDI convention a null region removes the clipping, and otherwise a copy is used, so the
// caller still owns rgn.
int SelectClipRgn(HDC dc, HRGN rgn);
int ExtSelectClipRgn(HDC dc, HRGN rgn, int mode);
// In GDI, out must be an existing region; the result is 1 with a clip region, 0 without one and -1
// on error.
int GetClipRgn(HDC dc, HRGN out);
int GetClipBox(HDC dc, LPRECT out);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int OffsetClipRgn(HDC dc, int dx, int dy);
BOOL PtVisible(HDC dc, int x, int y);
BOOL RectVisible(HDC dc, const RECT* r);

// Lines and shapes.
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetCurrentPositionEx(HDC dc, LPPOINT out);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
// In GDI, the line starts at the current position and moves it to the last point, which Polyline
// does not do.
BOOL PolylineTo(HDC dc, const POINT* points, DWORD count);
BOOL PolyPolyline(HDC dc, const POINT* points, const DWORD* counts, DWORD polylines);
// A start point is followed by three points per curve, so count is 4, 7, 10 and so on.
BOOL PolyBezier(HDC dc, const POINT* points, DWORD count);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL PolyPolygon(HDC dc, const POINT* points, const INT* counts, int polygons);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int w, int h);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
// In GDI, the start and end points need not lie on the ellipse: lines from its centre through them
// mark where the arc begins and ends.
BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL ArcTo(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL Chord(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
int FillRect(HDC dc, const RECT* r, HBRUSH brush);
int FrameRect(HDC dc, const RECT* r, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* r);
// GDI draws this by exclusive or, so a second call with the same rectangle removes it.
BOOL DrawFocusRect(HDC dc, const RECT* r);
BOOL DrawEdge(HDC dc, LPRECT r, UINT edge, UINT flags);
BOOL DrawFrameControl(HDC dc, LPRECT r, UINT type, UINT state);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
BOOL SetPixelV(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);

// Blits.
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// One width and height serve source and destination; StretchBlt takes separate sizes and can
// scale.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop);
BOOL TransparentBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, UINT transparent);
BOOL AlphaBlend(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                int srcHeight, BLENDFUNCTION blend);

// Text. Strings are UTF-8; bytes that are not valid UTF-8 are taken as Windows-1252.
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int length);
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* r, LPCSTR text, UINT length, const INT* dx);
LONG TabbedTextOut(HDC dc, int x, int y, LPCSTR text, int length, int tabCount, const INT* tabs, int tabOrigin);
int DrawText(HDC dc, LPCSTR text, int length, LPRECT r, UINT format);
BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int length, LPSIZE out);
BOOL GetTextExtentPoint(HDC dc, LPCSTR text, int length, LPSIZE out);
BOOL GetTextExtentExPoint(HDC dc, LPCSTR text, int length, int maxExtent, LPINT fit, LPINT dx, LPSIZE out);
DWORD GetTabbedTextExtent(HDC dc, LPCSTR text, int length, int tabCount, const INT* tabs);
BOOL GetTextMetrics(HDC dc, LPTEXTMETRIC out);
int GetTextFace(HDC dc, int size, LPSTR out);
// The range includes last, so widths needs last - first + 1 entries: 32 to 126 takes 95.
BOOL GetCharWidth32(HDC dc, UINT first, UINT last, LPINT widths);
BOOL GetCharWidth(HDC dc, UINT first, UINT last, LPINT widths);
// A null family reports all names; otherwise only the name equal to it without regard to case is
// reported.
int EnumFontFamilies(HDC dc, LPCSTR family, FONTENUMPROC proc, LPARAM lParam);

// Printing (printer DCs only).
int StartDoc(HDC dc, const DOCINFO* info);
// The GDI order is StartDoc, then StartPage and EndPage around each page, then EndDoc. AbortDoc
// ends the job early instead.
int EndDoc(HDC dc);
int StartPage(HDC dc);
int EndPage(HDC dc);
int AbortDoc(HDC dc);
