#pragma once
// Device contexts on pixel buffers that the window system owns, PNG output and PDF printer contexts.

#include "platform/gdi/GdiTypes.h"

// A 32-bit buffer (blue, green, red, unused byte per pixel), rows top-down, stride in bytes.
struct GdiPixelBuffer {
    BYTE* bits = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
};

// A DC drawing into a window's retained buffer: device (0, 0) is buffer pixel origin, and drawing
// stays inside visible (device coordinates; NULL for the whole buffer). The buffer stays the caller's.
HDC GdiCreateSurfaceDC(const GdiPixelBuffer& buffer, POINT origin, HRGN visible);
// Moves a surface DC to another buffer, origin or visible region (after a resize or a move).
BOOL GdiSetSurfaceDCTarget(HDC dc, const GdiPixelBuffer& buffer, POINT origin, HRGN visible);
// The pixels of a 32-bit bitmap (compatible bitmaps and 32-bit DIB sections) as a buffer.
BOOL GdiGetBitmapBuffer(HBITMAP bitmap, GdiPixelBuffer* out);

// Writes a bitmap, or the bitmap selected in a memory DC, as a PNG file (through a temporary file).
BOOL GdiSaveBitmapPng(HBITMAP bitmap, LPCSTR path);
BOOL GdiSaveDCPng(HDC dc, LPCSTR path);

// A printer DC that writes PDF pages: paper size in thousandths of an inch, resolution in dots per inch.
// Drawing works between StartPage and EndPage; EndDoc finishes the file.
HDC GdiCreatePdfPrinterDC(LPCSTR path, int paperWidthThou, int paperHeightThou, int dpi);
// Gives a DC another resolution (what LOGPIXELSX/Y report and the fixed mapping modes use): a memory
// DC then stands for a raster page at that resolution (print preview).
BOOL GdiSetDCResolution(HDC dc, int dpiX, int dpiY);
