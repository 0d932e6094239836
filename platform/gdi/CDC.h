/*
 * Wraps a GDI device context handle in a class whose methods mostly forward straight to the GDI
 * function of the same name. Drawing and state changes go to m_hDC, while most queries about
 * attributes, coordinates and text go to m_hAttribDC; Attach makes the two equal. The Create
 * methods pass a fresh handle to Attach, after which the object owns it until Detach or DeleteDC.
 * Overloads taking a POINT, SIZE, RECT or CString unpack it and call the basic form, so an
 * override of a virtual basic form also serves them.
 */
#pragma once
// CDC, the class-library device context. The same calls draw on bitmaps, window buffers and PDF pages.

#include "platform/core/CString.h"
#include "platform/gdi/AfxGdi.h"
#include "platform/gdi/Surface.h"

class CDC : public CObject {
    // Pairs with IMPLEMENT_DYNCREATE in the source file; creating objects by runtime class needs
    // the default constructor below.
    DECLARE_DYNCREATE(CDC)
public:
    CDC() = default;
    ~CDC() override;
    // Copying is barred because two objects holding one handle would both delete it in their
    // destructors.
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // Receives the output, and is the handle that the destructor and DeleteDC free. Null means no
    // DC is attached.
    HDC m_hDC = nullptr;
    // Answers most queries. It is never freed on its own, so code that stores a different handle
    // here remains responsible for it.
    HDC m_hAttribDC = nullptr;
    // Set by CreatePdfPrinterDC. Attach does not touch it, so code attaching a printer handle
    // directly has to set it as well.
    BOOL m_bPrinting = FALSE;

    // Lets a CDC be passed where GDI expects an HDC. Ownership stays with the object, so the
    // result must not be deleted.
    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }
    // A wrapper of a DC owned elsewhere; it lives as long as the thread and never deletes it.
    static CDC* FromHandle(HDC dc);
    BOOL Attach(HDC dc);
    HDC Detach();
    virtual BOOL DeleteDC();
    // A null dc asks for a memory DC compatible with the screen. If GDI returns null, Attach turns
    // that into FALSE. A bitmap has to be selected before the new DC is useful for drawing.
    BOOL CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }
    // A context of the display for measuring (the screen itself belongs to the window system).
    BOOL CreateIC(LPCTSTR, LPCTSTR, LPCTSTR, const void*) { return Attach(::CreateScreenIC()); }
    // Takes the same route as CreateIC: the arguments are unnamed and have no effect on the
    // context obtained.
    BOOL CreateDC(LPCTSTR, LPCTSTR, LPCTSTR, const void*) { return Attach(::CreateScreenIC()); }
    // A printer DC writing a PDF file (see GdiCreatePdfPrinterDC).
    BOOL CreatePdfPrinterDC(LPCTSTR path, int paperWidthThou, int paperHeightThou, int dpi)
    {
        m_bPrinting = TRUE;
        return Attach(::GdiCreatePdfPrinterDC(path, paperWidthThou, paperHeightThou, dpi));
    }
    BOOL IsPrinting() const { return m_bPrinting; }

    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hAttribDC, index); }
    // Returns the level to hand to RestoreDC. DrawDragRect calls this pair through the virtual
    // methods, so overrides see its saves too.
    virtual int SaveDC() { return ::SaveDC(m_hDC); }
    // Restoring a level also discards the levels saved after it. A negative value counts back from
    // the top, with -1 meaning the latest save.
    virtual BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }

    // Objects.
    CPen* SelectObject(CPen* pen) { return CPen::FromHandle(static_cast<HPEN>(select(pen))); }
    // The result wraps the brush selected before. Select it again before destroying the new brush,
    // since a GDI object should not be deleted while a DC holds it.
    CBrush* SelectObject(CBrush* brush) { return CBrush::FromHandle(static_cast<HBRUSH>(select(brush))); }
    // Virtual, unlike the pen, brush and bitmap forms, so a derived class can react to a font
    // change.
    virtual CFont* SelectObject(CFont* font) { return CFont::FromHandle(static_cast<HFONT>(select(font))); }
    CBitmap* SelectObject(CBitmap* bitmap) { return CBitmap::FromHandle(static_cast<HBITMAP>(select(bitmap))); }
    // Returns the kind of clip region that results, not the previous region. To get the old
    // clipping back, use SaveDC and RestoreDC around the call.
    int SelectObject(CRgn* rgn) { return SelectClipRgn(rgn); }
    // The overload is picked by the pointer's static type, so a region passed as CGdiObject*
    // arrives here and not in the CRgn form.
    CGdiObject* SelectObject(CGdiObject* obj) { return CGdiObject::FromHandle(select(obj)); }
    HGDIOBJ SelectObject(HGDIOBJ obj) { return ::SelectObject(m_hDC, obj); }
    // Stock objects need no deletion, which makes this a handy way to push one's own object out of
    // the DC before destroying it.
    virtual CGdiObject* SelectStockObject(int index) { return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(index))); }
    CPalette* SelectPalette(CPalette* pal, BOOL forceBackground)
    {
        return CPalette::FromHandle(::SelectPalette(m_hDC, pal ? static_cast<HPALETTE>(pal->m_hObject) : nullptr, forceBackground));
    }
    // Acts on the palette currently selected, so it belongs after SelectPalette.
    UINT RealizePalette() { return ::RealizePalette(m_hDC); }
    // The GetCurrent methods ask m_hDC, not m_hAttribDC, because that is where the SelectObject
    // calls put their objects.
    CPen* GetCurrentPen() const { return CPen::FromHandle(static_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN))); }
    CBrush* GetCurrentBrush() const { return CBrush::FromHandle(static_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH))); }
    CFont* GetCurrentFont() const { return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT))); }
    CBitmap* GetCurrentBitmap() const { return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP))); }
    CPalette* GetCurrentPalette() const { return CPalette::FromHandle(static_cast<HPALETTE>(::GetCurrentObject(m_hDC, OBJ_PAL))); }

    // Attributes.
    virtual COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
    // Setters write to m_hDC and these getters read m_hAttribDC, so a value just set reads back
    // only while both refer to the same DC.
    COLORREF GetTextColor() const { return ::GetTextColor(m_hAttribDC); }
    // FillSolidRect calls the GDI function directly, so an override here does not see the
    // background colour it sets.
    virtual COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hAttribDC); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    int GetBkMode() const { return ::GetBkMode(m_hAttribDC); }
    int SetROP2(int rop2) { return ::SetROP2(m_hDC, rop2); }
    int GetROP2() const { return ::GetROP2(m_hAttribDC); }
    int SetPolyFillMode(int mode) { return ::SetPolyFillMode(m_hDC, mode); }
    int GetPolyFillMode() const { return ::GetPolyFillMode(m_hAttribDC); }
    int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
    int GetStretchBltMode() const { return ::GetStretchBltMode(m_hAttribDC); }
    int SetArcDirection(int dir) { return ::SetArcDirection(m_hDC, dir); }
    int GetArcDirection() const { return ::GetArcDirection(m_hAttribDC); }
    // With TA_UPDATECP set, text output starts at the current position and ignores the x and y
    // passed to it.
    UINT SetTextAlign(UINT align) { return ::SetTextAlign(m_hDC, align); }
    UINT GetTextAlign() const { return ::GetTextAlign(m_hAttribDC); }
    int SetTextCharacterExtra(int extra) { return ::SetTextCharacterExtra(m_hDC, extra); }
    int GetTextCharacterExtra() const { return ::GetTextCharacterExtra(m_hAttribDC); }
    CPoint SetBrushOrg(int x, int y);
    CPoint SetBrushOrg(POINT p) { return SetBrushOrg(p.x, p.y); }
    CPoint GetBrushOrg() const;
    COLORREF GetNearestColor(COLORREF c) const { return ::GetNearestColor(m_hAttribDC, c); }

    // Coordinates.
    virtual int SetMapMode(int mode) { return ::SetMapMode(m_hDC, mode); }
    int GetMapMode() const { return ::GetMapMode(m_hAttribDC); }
    virtual CPoint SetViewportOrg(int x, int y);
    // Calls the virtual two-integer form. A derived class that overrides that form hides this
    // overload unless it adds a using-declaration.
    CPoint SetViewportOrg(POINT p) { return SetViewportOrg(p.x, p.y); }
    virtual CPoint OffsetViewportOrg(int dx, int dy);
    CPoint GetViewportOrg() const;
    virtual CSize SetViewportExt(int x, int y);
    CSize SetViewportExt(SIZE s) { return SetViewportExt(s.cx, s.cy); }
    virtual CSize ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom);
    CSize GetViewportExt() const;
    // The window origin calls are not virtual, unlike those for the viewport origin, so a derived
    // version is not reached through a CDC pointer.
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
    CPoint OffsetWindowOrg(int dx, int dy);
    CPoint GetWindowOrg() const;
    // Extents take effect only in the MM_ISOTROPIC and MM_ANISOTROPIC modes, so call SetMapMode
    // first. In the isotropic mode set the window extent before the viewport extent, which is
    // adjusted to fit it.
    virtual CSize SetWindowExt(int x, int y);
    CSize SetWindowExt(SIZE s) { return SetWindowExt(s.cx, s.cy); }
    virtual CSize ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom);
    CSize GetWindowExt() const;
    void LPtoDP(LPPOINT points, int count = 1) const { ::LPtoDP(m_hAttribDC, points, count); }
    // Treats the four LONGs of the RECT as two points: {0,0,10,20} becomes (0,0) and (10,20). The
    // result is not normalized, so a flipped y axis leaves top greater than bottom.
    void LPtoDP(LPRECT r) const { ::LPtoDP(m_hAttribDC, reinterpret_cast<LPPOINT>(r), 2); }
    void LPtoDP(LPSIZE s) const;
    void DPtoLP(LPPOINT points, int count = 1) const { ::DPtoLP(m_hAttribDC, points, count); }
    void DPtoLP(LPRECT r) const { ::DPtoLP(m_hAttribDC, reinterpret_cast<LPPOINT>(r), 2); }
    void DPtoLP(LPSIZE s) const;

    // Clipping.
    int SelectClipRgn(CRgn* rgn) { return ::SelectClipRgn(m_hDC, rgn ? static_cast<HRGN>(rgn->m_hObject) : nullptr); }
    // The mode says how rgn combines with the current clipping, for example RGN_AND or RGN_DIFF. A
    // null region is meaningful only with RGN_COPY, where it removes the clipping.
    int SelectClipRgn(CRgn* rgn, int mode)
    {
        return ::ExtSelectClipRgn(m_hDC, rgn ? static_cast<HRGN>(rgn->m_hObject) : nullptr, mode);
    }
    int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
    int ExcludeClipRect(LPCRECT r) { return ExcludeClipRect(r->left, r->top, r->right, r->bottom); }
    // Can only shrink the clip region. Widening it again takes a saved state or a new
    // SelectClipRgn.
    int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
    int IntersectClipRect(LPCRECT r) { return IntersectClipRect(r->left, r->top, r->right, r->bottom); }
    int OffsetClipRgn(int dx, int dy) { return ::OffsetClipRgn(m_hDC, dx, dy); }
    int OffsetClipRgn(SIZE s) { return OffsetClipRgn(s.cx, s.cy); }
    // Asks m_hDC, because clipping limits the output. The box is in logical units, so DrawDragRect
    // can pass it directly to PatBlt.
    virtual int GetClipBox(LPRECT r) const { return ::GetClipBox(m_hDC, r); }
    virtual BOOL PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }
    BOOL PtVisible(POINT p) const { return PtVisible(p.x, p.y); }
    // True as soon as some part of the rect lies within the clip region.
    virtual BOOL RectVisible(LPCRECT r) const { return ::RectVisible(m_hDC, r); }

    // Lines and shapes.
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    // Draws from the current position up to, but not including, the end point, then moves the
    // position there.
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    CPoint GetCurrentPosition() const;
    BOOL Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
    // Starts at the current position and leaves it at the last point; Polyline neither uses nor
    // moves it.
    BOOL PolylineTo(const POINT* points, int count) { return ::PolylineTo(m_hDC, points, static_cast<DWORD>(count)); }
    // The points of all lines lie back to back, and n is the number of lines: counts {2,3} with
    // n=2 reads five points.
    BOOL PolyPolyline(const POINT* points, const DWORD* counts, int n) { return ::PolyPolyline(m_hDC, points, counts, static_cast<DWORD>(n)); }
    // The first curve takes four points and each further one three, so valid counts are 4, 7, 10
    // and so on.
    BOOL PolyBezier(const POINT* points, int count) { return ::PolyBezier(m_hDC, points, static_cast<DWORD>(count)); }
    BOOL Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
    BOOL PolyPolygon(const POINT* points, const INT* counts, int n) { return ::PolyPolygon(m_hDC, points, counts, n); }
    // The pen draws the outline and the brush fills the inside. Right and bottom are exclusive:
    // (0,0,10,10) covers pixels 0 to 9 with a one-pixel pen.
    BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
    BOOL Rectangle(LPCRECT r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
    BOOL RoundRect(int l, int t, int r, int b, int w, int h) { return ::RoundRect(m_hDC, l, t, r, b, w, h); }
    BOOL RoundRect(LPCRECT r, POINT p) { return RoundRect(r->left, r->top, r->right, r->bottom, p.x, p.y); }
    BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
    BOOL Ellipse(LPCRECT r) { return Ellipse(r->left, r->top, r->right, r->bottom); }
    // The two points only define rays from the centre of the ellipse and need not lie on it.
    // SetArcDirection decides which way the arc runs between them.
    BOOL Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2) { return ::Arc(m_hDC, l, t, r, b, x1, y1, x2, y2); }
    BOOL Arc(LPCRECT r, POINT s, POINT e) { return Arc(r->left, r->top, r->right, r->bottom, s.x, s.y, e.x, e.y); }
    // Also draws a line from the current position to the start of the arc, and moves the position
    // to its end.
    BOOL ArcTo(int l, int t, int r, int b, int x1, int y1, int x2, int y2) { return ::ArcTo(m_hDC, l, t, r, b, x1, y1, x2, y2); }
    BOOL Chord(int l, int t, int r, int b, int x1, int y1, int x2, int y2) { return ::Chord(m_hDC, l, t, r, b, x1, y1, x2, y2); }
    BOOL Chord(LPCRECT r, POINT s, POINT e) { return Chord(r->left, r->top, r->right, r->bottom, s.x, s.y, e.x, e.y); }
    BOOL Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2) { return ::Pie(m_hDC, l, t, r, b, x1, y1, x2, y2); }
    BOOL Pie(LPCRECT r, POINT s, POINT e) { return Pie(r->left, r->top, r->right, r->bottom, s.x, s.y, e.x, e.y); }
    // The brush is passed as an argument, so the one selected in the DC stays. The GDI result is
    // dropped, so callers do not learn of a failure.
    void FillRect(LPCRECT r, CBrush* brush) { ::FillRect(m_hDC, r, brush ? static_cast<HBRUSH>(brush->m_hObject) : nullptr); }
    void FrameRect(LPCRECT r, CBrush* brush) { ::FrameRect(m_hDC, r, brush ? static_cast<HBRUSH>(brush->m_hObject) : nullptr); }
    // Inverting the same rect twice brings back the original pixels.
    void InvertRect(LPCRECT r) { ::InvertRect(m_hDC, r); }
    // Fills with a colour through the background colour, which it leaves set to that colour.
    void FillSolidRect(LPCRECT r, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void Draw3dRect(LPCRECT r, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    // The rect is not const because BF_ADJUST shrinks it to the area inside the edge.
    BOOL DrawEdge(LPRECT r, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, r, edge, flags); }
    BOOL DrawFrameControl(LPRECT r, UINT type, UINT state) { return ::DrawFrameControl(m_hDC, r, type, state); }
    // Drawn by XOR, so a second call with the same rect erases it.
    void DrawFocusRect(LPCRECT r) { ::DrawFocusRect(m_hDC, r); }
    // XOR frame of thickness size around r with a halftone brush, erasing the frame last/sizeLast.
    void DrawDragRect(LPCRECT r, SIZE size, LPCRECT last, SIZE sizeLast, CBrush* brush = nullptr, CBrush* brushLast = nullptr);
    static CBrush* GetHalftoneBrush();
    // Both pointers are dereferenced, so neither may be null, whereas FillRect accepts a null
    // brush pointer.
    BOOL FillRgn(CRgn* rgn, CBrush* brush) { return ::FillRgn(m_hDC, *rgn, *brush); }
    BOOL FrameRgn(CRgn* rgn, CBrush* brush, int w, int h) { return ::FrameRgn(m_hDC, *rgn, *brush, w, h); }
    BOOL InvertRgn(CRgn* rgn) { return ::InvertRgn(m_hDC, *rgn); }
    BOOL PaintRgn(CRgn* rgn) { return ::PaintRgn(m_hDC, *rgn); }
    COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
    COLORREF SetPixel(POINT p, COLORREF c) { return SetPixel(p.x, p.y, c); }
    // Reports only success, while SetPixel returns the colour actually set, which may differ from
    // the one asked for.
    BOOL SetPixelV(int x, int y, COLORREF c) { return ::SetPixelV(m_hDC, x, y, c); }
    BOOL SetPixelV(POINT p, COLORREF c) { return SetPixelV(p.x, p.y, c); }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF GetPixel(POINT p) const { return GetPixel(p.x, p.y); }

    // Blits.
    BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
    BOOL BitBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, DWORD rop)
    {
        // A null src becomes a null handle, which suits raster operations that read no source,
        // such as BLACKNESS.
        return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, rop);
    }
    BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs, DWORD rop)
    {
        // The mode from SetStretchBltMode governs how pixels are merged when shrinking. Width
        // signs that differ between source and destination mirror the image, and likewise for
        // heights.
        return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, ws, hs, rop);
    }
    BOOL TransparentBlt(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs, UINT transparent)
    {
        // Source pixels of the colour given as transparent are skipped, leaving the destination as
        // it was.
        return ::TransparentBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, ws, hs, transparent);
    }
    BOOL AlphaBlend(int x, int y, int w, int h, CDC* src, int xs, int ys, int ws, int hs, BLENDFUNCTION blend)
    {
        return ::AlphaBlend(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, xs, ys, ws, hs, blend);
    }

    // Text.
    virtual BOOL TextOut(int x, int y, LPCTSTR text, int length) { return ::TextOut(m_hDC, x, y, text, length); }
    // Goes through the virtual form, so an override sees CString output as well.
    BOOL TextOut(int x, int y, const CString& s) { return TextOut(x, y, s.GetString(), s.GetLength()); }
    virtual BOOL ExtTextOut(int x, int y, UINT options, LPCRECT r, LPCTSTR text, UINT length, LPINT dx)
    {
        return ::ExtTextOut(m_hDC, x, y, options, r, text, length, dx);
    }
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT r, const CString& s, LPINT dx)
    {
        return ExtTextOut(x, y, options, r, s.GetString(), static_cast<UINT>(s.GetLength()), dx);
    }
    virtual CSize TabbedTextOut(int x, int y, LPCTSTR text, int length, int tabCount, LPINT tabs, int origin)
    {
        // GDI packs the size into one value, width in the low word and height in the high word:
        // 0x00100050 is 80 wide and 16 high.
        return CSize(static_cast<DWORD>(::TabbedTextOut(m_hDC, x, y, text, length, tabCount, tabs, origin)));
    }
    CSize TabbedTextOut(int x, int y, const CString& s, int tabCount, LPINT tabs, int origin)
    {
        return TabbedTextOut(x, y, s.GetString(), s.GetLength(), tabCount, tabs, origin);
    }
    // With DT_CALCRECT it draws nothing and writes the needed size into r, which is why r is not
    // const.
    virtual int DrawText(LPCTSTR text, int length, LPRECT r, UINT format) { return ::DrawText(m_hDC, text, length, r, format); }
    int DrawText(const CString& s, LPRECT r, UINT format) { return DrawText(s.GetString(), s.GetLength(), r, format); }
    CSize GetTextExtent(LPCTSTR text, int length) const;
    CSize GetTextExtent(const CString& s) const { return GetTextExtent(s.GetString(), s.GetLength()); }
    CSize GetOutputTextExtent(LPCTSTR text, int length) const { return GetTextExtent(text, length); }
    CSize GetOutputTextExtent(const CString& s) const { return GetTextExtent(s); }
    CSize GetTabbedTextExtent(LPCTSTR text, int length, int tabCount, LPINT tabs) const
    {
        return CSize(::GetTabbedTextExtent(m_hAttribDC, text, length, tabCount, tabs));
    }
    CSize GetTabbedTextExtent(const CString& s, int tabCount, LPINT tabs) const
    {
        return GetTabbedTextExtent(s.GetString(), s.GetLength(), tabCount, tabs);
    }
    BOOL GetTextMetrics(LPTEXTMETRIC tm) const { return ::GetTextMetrics(m_hAttribDC, tm); }
    // Measures the font selected in the output DC, while GetTextMetrics asks the attribute DC. The
    // answers can differ once the handles do.
    BOOL GetOutputTextMetrics(LPTEXTMETRIC tm) const { return ::GetTextMetrics(m_hDC, tm); }
    int GetTextFace(int size, LPTSTR face) const { return ::GetTextFace(m_hAttribDC, size, face); }
    int GetTextFace(CString& face) const;
    // The array needs last - first + 1 entries, so 'A' to 'Z' takes 26.
    BOOL GetCharWidth(UINT first, UINT last, LPINT widths) const { return ::GetCharWidth32(m_hAttribDC, first, last, widths); }

    // Printing.
    int StartDoc(DOCINFO* info) { return ::StartDoc(m_hDC, info); }
    int StartDoc(LPCTSTR name);
    // The expected order is StartDoc, then StartPage, drawing and EndPage for each page, and
    // EndDoc at the end.
    int StartPage() { return ::StartPage(m_hDC); }
    int EndPage() { return ::EndPage(m_hDC); }
    int EndDoc() { return ::EndDoc(m_hDC); }
    // Ends the job in place of EndDoc when it is to be given up.
    int AbortDoc() { return ::AbortDoc(m_hDC); }

private:
    // Returns the handle that was selected before. GDI replaces an object with one of the same
    // kind, which is what makes the casts in the typed overloads valid. A null obj passes a null
    // handle.
    HGDIOBJ select(CGdiObject* obj) { return ::SelectObject(m_hDC, obj ? obj->m_hObject : nullptr); }
};
