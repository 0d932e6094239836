/*
 * Wraps drawing-object handles in classes that delete them on destruction. CGdiObject holds the
 * handle, and the derived classes add typed creation, queries and a conversion to their own handle
 * type. The Create and Load methods make the new handle first and pass it to Attach, so on failure
 * they return FALSE and keep the previous object. FromHandle goes the other way: it returns a
 * thread-owned wrapper that only borrows the handle, to be used on that thread and not deleted by
 * the caller.
 */
#pragma once
// The class-library wrappers of the drawing objects: CGdiObject, CPen, CBrush, CFont, CBitmap, CRgn, CPalette.

#include "platform/core/CException.h"
#include "platform/core/CObject.h"
#include "platform/core/CString.h"
#include "platform/gdi/Gdi.h"

class CDC;

// Thrown when a drawing object or a device context cannot be created.
class CResourceException : public CException {
    DECLARE_DYNAMIC(CResourceException)
public:
    CResourceException() = default;
    CString GetErrorText() const override;
};
// Throws a heap-allocated exception by pointer, so a handler catches CResourceException* and must
// call Delete on it.
[[noreturn]] void AfxThrowResourceException();

// Supplies bitmaps by resource id (LoadBitmap) and system bitmaps (LoadOEMBitmap); set by the
// resource layer. Without one, LoadBitmap fails and LoadOEMBitmap draws OBM_CHECK and OBM_MNARROW itself.
using GdiBitmapLoader = HBITMAP (*)(UINT id, BOOL oem);
void GdiSetBitmapLoader(GdiBitmapLoader loader);
// Shared by LoadBitmap and LoadOEMBitmap, which differ only in the oem flag. The caller owns the
// result, as both attach it.
HBITMAP GdiLoadBitmap(UINT id, BOOL oem);

inline constexpr UINT OBM_CHECK = 32760;
inline constexpr UINT OBM_MNARROW = 32739;
// This one and OBM_CLOSE have no built-in drawing, so loading them fails unless the loader
// supplies them.
inline constexpr UINT OBM_CHECKBOXES = 32759;
inline constexpr UINT OBM_CLOSE = 32754;

class CGdiObject : public CObject {
    DECLARE_DYNCREATE(CGdiObject)
public:
    CGdiObject() = default;
    ~CGdiObject() override;
    // Copying is ruled out because two wrappers would then own one handle and both would delete
    // it.
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    // Null means that no object is held. Code that sets this directly bypasses Attach, so it
    // neither deletes the old handle nor changes who owns the new one.
    HGDIOBJ m_hObject = nullptr;

    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    // A wrapper of a handle owned elsewhere; it lives as long as the thread and never deletes it.
    static CGdiObject* FromHandle(HGDIOBJ h) { return TempObject(h, RUNTIME_CLASS(CGdiObject)); }
    // The thread's wrapper of class cls for a handle; null for a null handle.
    static CGdiObject* TempObject(HGDIOBJ h, CRuntimeClass* cls);

    // Takes ownership of h and deletes the object held before. Returns FALSE for null without
    // touching the current object.
    BOOL Attach(HGDIOBJ h);
    // Gives the handle up without deleting it; the caller becomes responsible for it.
    HGDIOBJ Detach();
    // Returns FALSE when nothing is held, so it may be called repeatedly.
    BOOL DeleteObject();
    int GetObject(int count, LPVOID buffer) const { return ::GetObject(m_hObject, count, buffer); }
    UINT GetObjectType() const { return static_cast<UINT>(::GetObjectType(m_hObject)); }
    BOOL CreateStockObject(int index);
    // Nothing is reset here; the result only tells whether a handle is held.
    BOOL UnrealizeObject() { return m_hObject != nullptr; }
    // Compares handles, not wrapper addresses, so an owning CPen equals the temporary wrapper
    // FromHandle returns for the same pen. Two empty wrappers are equal too.
    bool operator==(const CGdiObject& o) const { return m_hObject == o.m_hObject; }
    bool operator!=(const CGdiObject& o) const { return m_hObject != o.m_hObject; }
};

class CPen : public CGdiObject {
    DECLARE_DYNCREATE(CPen)
public:
    CPen() = default;
    // This constructor and the next throw CResourceException when the pen cannot be created;
    // default construction followed by CreatePen reports failure as FALSE instead.
    CPen(int style, int width, COLORREF color);
    CPen(int style, int width, const LOGBRUSH* brush, int styleCount = 0, const DWORD* styles = nullptr);
    // The downcast holds because TempObject creates the wrapper from the class passed here and
    // keys its cache by that class as well.
    static CPen* FromHandle(HPEN h) { return static_cast<CPen*>(TempObject(h, RUNTIME_CLASS(CPen))); }
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
    // Goes through ExtCreatePen, so style may combine pen type, cap and join flags; styles is an
    // array of styleCount dash lengths.
    BOOL CreatePen(int style, int width, const LOGBRUSH* brush, int styleCount = 0, const DWORD* styles = nullptr)
    {
        return Attach(::ExtCreatePen(static_cast<DWORD>(style), static_cast<DWORD>(width), brush,
                                     static_cast<DWORD>(styleCount), styles));
    }
    BOOL CreatePenIndirect(const LOGPEN* lp) { return Attach(::CreatePenIndirect(lp)); }
    int GetLogPen(LOGPEN* lp) const { return ::GetObject(m_hObject, sizeof(LOGPEN), lp); }
    int GetExtLogPen(EXTLOGPEN* lp) const { return ::GetObject(m_hObject, sizeof(EXTLOGPEN), lp); }
};

class CBitmap;

class CBrush : public CGdiObject {
    DECLARE_DYNCREATE(CBrush)
public:
    CBrush() = default;
    // Explicit because COLORREF is a plain integer type: without it, a number could silently turn
    // into a newly created brush.
    explicit CBrush(COLORREF color);
    CBrush(int hatch, COLORREF color);
    explicit CBrush(CBitmap* bitmap);
    static CBrush* FromHandle(HBRUSH h) { return static_cast<CBrush*>(TempObject(h, RUNTIME_CLASS(CBrush))); }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
    BOOL CreateHatchBrush(int hatch, COLORREF color) { return Attach(::CreateHatchBrush(hatch, color)); }
    // A null bitmap gives FALSE and keeps the current brush.
    BOOL CreatePatternBrush(CBitmap* bitmap);
    BOOL CreateBrushIndirect(const LOGBRUSH* lb) { return Attach(::CreateBrushIndirect(lb)); }
    BOOL CreateSysColorBrush(int index) { return Attach(::GetSysColorBrush(index)); }
    int GetLogBrush(LOGBRUSH* lb) const { return ::GetObject(m_hObject, sizeof(LOGBRUSH), lb); }
};

class CFont : public CGdiObject {
    DECLARE_DYNCREATE(CFont)
public:
    static CFont* FromHandle(HFONT h) { return static_cast<CFont*>(TempObject(h, RUNTIME_CLASS(CFont))); }
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    BOOL CreateFontIndirect(const LOGFONT* lf) { return Attach(::CreateFontIndirect(lf)); }
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, LPCTSTR face)
    {
        return Attach(::CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                                   outPrecision, clipPrecision, quality, pitchAndFamily, face));
    }
    // Size in tenths of a point, converted to the logical units of dc (the screen when null).
    BOOL CreatePointFont(int pointSize, LPCTSTR face, CDC* dc = nullptr);
    // Expects lfHeight in tenths of a point, not logical units, and does not modify the caller's
    // structure. A null lf returns FALSE.
    BOOL CreatePointFontIndirect(const LOGFONT* lf, CDC* dc = nullptr);
    int GetLogFont(LOGFONT* lf) const { return ::GetObject(m_hObject, sizeof(LOGFONT), lf); }
};

class CBitmap : public CGdiObject {
    DECLARE_DYNCREATE(CBitmap)
public:
    static CBitmap* FromHandle(HBITMAP h) { return static_cast<CBitmap*>(TempObject(h, RUNTIME_CLASS(CBitmap))); }
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    // Fails when no loader is set or the loader has no such bitmap, and then the bitmap already
    // held stays.
    BOOL LoadBitmap(UINT id) { return Attach(GdiLoadBitmap(id, FALSE)); }
    BOOL LoadOEMBitmap(UINT id) { return Attach(GdiLoadBitmap(id, TRUE)); }
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
    {
        return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
    }
    BOOL CreateBitmapIndirect(const BITMAP* bm) { return Attach(::CreateBitmapIndirect(bm)); }
    // A null dc means the screen.
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    // No bitmap is treated as discardable; this is an ordinary compatible bitmap.
    BOOL CreateDiscardableBitmap(CDC* dc, int width, int height) { return CreateCompatibleBitmap(dc, width, height); }
    int GetBitmap(BITMAP* bm) const { return ::GetObject(m_hObject, sizeof(BITMAP), bm); }
    DWORD GetBitmapBits(DWORD count, LPVOID bits) const
    {
        return static_cast<DWORD>(::GetBitmapBits(static_cast<HBITMAP>(m_hObject), static_cast<LONG>(count), bits));
    }
    DWORD SetBitmapBits(DWORD count, const void* bits)
    {
        return static_cast<DWORD>(::SetBitmapBits(static_cast<HBITMAP>(m_hObject), count, bits));
    }
    // Reports zero like GetBitmapDimensionEx, since no dimension is stored with a bitmap.
    CSize GetBitmapDimension() const { return CSize(0, 0); }
};

class CRgn : public CGdiObject {
    DECLARE_DYNCREATE(CRgn)
public:
    static CRgn* FromHandle(HRGN h) { return static_cast<CRgn*>(TempObject(h, RUNTIME_CLASS(CRgn))); }
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
    BOOL CreateRectRgn(int l, int t, int r, int b) { return Attach(::CreateRectRgn(l, t, r, b)); }
    BOOL CreateRectRgnIndirect(LPCRECT r) { return Attach(::CreateRectRgnIndirect(r)); }
    BOOL CreateEllipticRgn(int l, int t, int r, int b) { return Attach(::CreateEllipticRgn(l, t, r, b)); }
    BOOL CreateEllipticRgnIndirect(LPCRECT r) { return Attach(::CreateEllipticRgnIndirect(r)); }
    BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode)
    {
        return Attach(::CreatePolygonRgn(points, count, fillMode));
    }
    BOOL CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int fillMode)
    {
        return Attach(::CreatePolyPolygonRgn(points, counts, polygons, fillMode));
    }
    BOOL CreateRoundRectRgn(int l, int t, int r, int b, int w, int h)
    {
        return Attach(::CreateRoundRectRgn(l, t, r, b, w, h));
    }
    // This region is the destination, so it must already hold a region, for example from
    // CreateRectRgn(0, 0, 0, 0); no handle is created here. A null operand is passed on as a null
    // handle, which suits modes that do not read it.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode)
    {
        return ::CombineRgn(static_cast<HRGN>(m_hObject), a ? static_cast<HRGN>(a->m_hObject) : nullptr,
                            b ? static_cast<HRGN>(b->m_hObject) : nullptr, mode);
    }
    // RGN_COPY reads only the first operand, hence the null second one. As with CombineRgn, this
    // object needs a region beforehand.
    int CopyRgn(const CRgn* src) { return CombineRgn(src, nullptr, RGN_COPY); }
    // A null argument compares as unequal instead of being dereferenced.
    BOOL EqualRgn(const CRgn* o) const { return o && ::EqualRgn(static_cast<HRGN>(m_hObject), *o); }
    int OffsetRgn(int x, int y) { return ::OffsetRgn(static_cast<HRGN>(m_hObject), x, y); }
    int OffsetRgn(POINT p) { return OffsetRgn(p.x, p.y); }
    int GetRgnBox(LPRECT r) const { return ::GetRgnBox(static_cast<HRGN>(m_hObject), r); }
    void SetRectRgn(int l, int t, int r, int b) { ::SetRectRgn(static_cast<HRGN>(m_hObject), l, t, r, b); }
    // Reads the four edges directly, so r must not be null.
    void SetRectRgn(LPCRECT r) { SetRectRgn(r->left, r->top, r->right, r->bottom); }
    BOOL PtInRegion(int x, int y) const { return ::PtInRegion(static_cast<HRGN>(m_hObject), x, y); }
    BOOL PtInRegion(POINT p) const { return PtInRegion(p.x, p.y); }
    BOOL RectInRegion(LPCRECT r) const { return ::RectInRegion(static_cast<HRGN>(m_hObject), r); }
};

class CPalette : public CGdiObject {
    DECLARE_DYNCREATE(CPalette)
public:
    static CPalette* FromHandle(HPALETTE h) { return static_cast<CPalette*>(TempObject(h, RUNTIME_CLASS(CPalette))); }
    operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
    BOOL CreatePalette(const LOGPALETTE* lp) { return Attach(::CreatePalette(lp)); }
    // For a palette, GetObject writes the number of entries as a 16-bit value. Starting from 0
    // makes a failed query report an empty palette.
    int GetEntryCount() const
    {
        WORD n = 0;
        ::GetObject(m_hObject, sizeof n, &n);
        return n;
    }
    UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* out) const
    {
        return ::GetPaletteEntries(static_cast<HPALETTE>(m_hObject), start, count, out);
    }
    UINT GetNearestPaletteIndex(COLORREF c) const { return ::GetNearestPaletteIndex(static_cast<HPALETTE>(m_hObject), c); }
};
