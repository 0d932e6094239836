// The PDF printer DC: pages recorded through Cairo with the same primitives as the raster engine.

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Surface.h"
#include "platform/gdi/internal/Dc.h"
#include "platform/gdi/internal/Printer.h"
#include "platform/gdi/internal/Text.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <map>
#include <numbers>

namespace gdi {

// Turns drawing on a printer DC into a PDF streamed through Cairo into an atomic file. The DC owns
// a CairoPage that carries the state between calls: StartDoc opens the file and surface, StartPage
// creates a context, the drawing functions work in that context in device pixels, and EndPage and
// EndDoc close them again. Drawing outside a page finds no context and does nothing. The file is
// committed only by EndDoc, after at least one page and a successful Cairo status; aborting or
// destroying the page drops the output uncommitted.
CairoPage::~CairoPage() { abort(); }

void CairoPage::abort()
{
    if (cr)
        cairo_destroy(cr);
    cr = nullptr;
    if (surface) {
        // Finishing can still send bytes through WriteToOutput, so output has to outlive the
        // surface and is reset after it.
        cairo_surface_finish(surface);
        cairo_surface_destroy(surface);
        surface = nullptr;
    }
    output.reset();
    inPage = false;
    docOpen = false;
}

namespace {

// Null for a DC that is no printer and for a printer between pages; the drawing functions rely on
// that to do nothing.
cairo_t* context(HDC dc) { return dc->printer ? dc->printer->cr : nullptr; }

void setColor(cairo_t* cr, COLORREF c)
{
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// Narrows the current Cairo clip, so callers wrap it in cairo_save and cairo_restore; otherwise
// clips would pile up from call to call.
void applyClip(HDC dc, cairo_t* cr)
{
    RECT box;
    const Region* r = effectiveClip(dc, &box);
    if (r) {
        for (const RECT& rc : r->rects())
            cairo_rectangle(cr, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    } else {
        cairo_rectangle(cr, box.left, box.top, box.right - box.left, box.bottom - box.top);
    }
    // Also consumes the path, so the shape drawn next starts with an empty one. A region without
    // rectangles leaves no path and clips everything away.
    cairo_clip(cr);
}

// Puts all polygons into one path, so the caller's fill rule works across them and an inner
// outline can cut a hole.
void addPolys(cairo_t* cr, const Polys& polys)
{
    for (const auto& poly : polys) {
        if (poly.empty())
            continue;
        cairo_move_to(cr, poly[0].x, poly[0].y);
        for (size_t i = 1; i < poly.size(); ++i)
            cairo_line_to(cr, poly[i].x, poly[i].y);
        cairo_close_path(cr);
    }
}

// A brush pattern as a repeating image, shown at screen size.
cairo_pattern_t* patternOf(HDC dc, HBRUSH brush)
{
    Paint paint;
    // A null result means there is nothing to paint; otherwise the caller owns the pattern and
    // must destroy it.
    if (!makePaint(dc, brush, nullptr, true, paint))
        return nullptr;
    if (!paint.pattern)
        return cairo_pattern_create_rgb(((paint.color >> 16) & 0xFF) / 255.0, ((paint.color >> 8) & 0xFF) / 255.0,
                                        (paint.color & 0xFF) / 255.0);
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, paint.width, paint.height);
    cairo_surface_flush(img);
    unsigned char* data = cairo_image_surface_get_data(img);
    const int stride = cairo_image_surface_get_stride(img);
    for (int y = 0; y < paint.height; ++y)
        for (int x = 0; x < paint.width; ++x) {
            const int c = y * paint.width + x;
            // Skipped cells become fully transparent, all others opaque.
            const uint32_t v = paint.skip(c) ? 0u : (paint.cells[c] | 0xFF000000u);
            *reinterpret_cast<uint32_t*>(data + y * stride + x * 4) = v;
        }
    cairo_surface_mark_dirty(img);
    cairo_pattern_t* p = cairo_pattern_create_for_surface(img);
    // The pattern holds its own reference to the image, so this drops only the local one.
    cairo_surface_destroy(img);
    cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
    cairo_matrix_t m;
    // The matrix maps page pixels to pattern cells. At 600 dpi k is 0.16, so 100 page pixels cover
    // 16 cells and each cell is 6.25 pixels wide.
    const double k = 96.0 / dc->dpiX;
    cairo_matrix_init_scale(&m, k, k);
    cairo_pattern_set_matrix(p, &m);
    return p;
}

cairo_font_face_t* cairoFace(const FaceChoice& face)
{
    static std::map<std::string, cairo_font_face_t*> faces;
    std::string key = face.file;
    // The synthetic styles belong to the key because they are set on the cached face itself:
    // x.ttf|0|bi and x.ttf|0| are separate faces of one file.
    key.append(1, '|').append(std::to_string(face.index)).append(face.syntheticBold ? "|b" : "|").append(face.syntheticItalic ? "i" : "");
    if (auto it = faces.find(key); it != faces.end())
        return it->second;
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        FT_Init_FreeType(&l);
        return l;
    }();
    FT_Face ft = nullptr;
    // A failed load is not cached, so it is tried again on the next use.
    if (FT_New_Face(lib, face.file.c_str(), face.index, &ft) != 0)
        return nullptr;
    // Cairo does not take over the FreeType face, which must stay open as long as the font face is
    // used; both are kept for the process.
    cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(ft, 0);
    unsigned synth = 0;
    if (face.syntheticBold)
        synth |= CAIRO_FT_SYNTHESIZE_BOLD;
    if (face.syntheticItalic)
        synth |= CAIRO_FT_SYNTHESIZE_OBLIQUE;
    cairo_ft_font_face_set_synthesize(cf, synth);
    faces[key] = cf;
    return cf;
}

} // namespace

void pdfStroke(HDC dc, const std::vector<DPoint>& pts, bool closed)
{
    cairo_t* cr = context(dc);
    HPEN__* pen = currentPen(dc);
    if (!cr || !pen || (pen->style & PS_STYLE_MASK) == PS_NULL || dc->st.rop2 == R2_NOP || pts.empty())
        return;
    // Only the horizontal scale counts, and a width of 0 is drawn one device pixel wide.
    const double w = std::max(1.0, std::fabs(pen->width * xformOf(dc).sx));
    cairo_save(cr);
    applyClip(dc, cr);
    setColor(cr, penColor(dc, pen));
    cairo_set_line_width(cr, w);
    const DWORD cap = pen->style & PS_ENDCAP_MASK;
    const DWORD join = pen->style & PS_JOIN_MASK;
    cairo_set_line_cap(cr, cap == PS_ENDCAP_FLAT ? CAIRO_LINE_CAP_BUTT
                                                 : cap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE : CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, join == PS_JOIN_BEVEL ? CAIRO_LINE_JOIN_BEVEL
                                                  : join == PS_JOIN_MITER ? CAIRO_LINE_JOIN_MITER : CAIRO_LINE_JOIN_ROUND);
    // Dashes apply only to thin lines. Their lengths are given for 96 dpi and scaled: at 600 dpi k
    // is 6.25, so 18 and 6 become 112.5 and 37.5 pixels.
    if (w <= 1.5) {
        const double k = dc->dpiX / 96.0;
        std::vector<double> dashes;
        switch (pen->style & PS_STYLE_MASK) {
        case PS_DASH: dashes = {18, 6}; break;
        case PS_DOT: dashes = {3, 3}; break;
        case PS_DASHDOT: dashes = {9, 6, 3, 6}; break;
        case PS_DASHDOTDOT: dashes = {9, 3, 3, 3, 3, 3}; break;
        default: break;
        }
        for (double& d : dashes)
            d *= k;
        if (!dashes.empty())
            cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0);
    }
    const double off = w <= 1.5 ? 0.5 : 0.5;
    // The half pixel moves the line from pixel corners to pixel centers.
    cairo_move_to(cr, pts[0].x + off, pts[0].y + off);
    for (size_t i = 1; i < pts.size(); ++i)
        cairo_line_to(cr, pts[i].x + off, pts[i].y + off);
    if (closed)
        cairo_close_path(cr);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void pdfFill(HDC dc, const Polys& polys, int fillMode, HBRUSH brush)
{
    cairo_t* cr = context(dc);
    if (!cr || dc->st.rop2 == R2_NOP)
        return;
    // Fetched before cairo_save, so the early return leaves no save unmatched.
    cairo_pattern_t* p = patternOf(dc, brush);
    if (!p)
        return;
    cairo_save(cr);
    applyClip(dc, cr);
    cairo_set_source(cr, p);
    cairo_set_fill_rule(cr, fillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    addPolys(cr, polys);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_pattern_destroy(p);
}

void pdfImage(HDC dc, const Surface& src, int sx, int sy, int sw, int sh, double x, double y, double w, double h)
{
    cairo_t* cr = context(dc);
    // A negative sx is a signal, not a position: it asks for the source's alpha to be used, with
    // the image read from column 0.
    const bool withAlpha = sx < 0;
    if (withAlpha)
        sx = 0;
    if (!cr || sw == 0 || sh == 0 || w == 0 || h == 0)
        return;
    const int aw = std::abs(sw);
    const int ah = std::abs(sh);
    // A negative extent reads the pixels before the start: sx 10 with sw -4 covers columns 6 to 9.
    // The mirroring itself is done by the transform below.
    const int x0 = sw < 0 ? sx + sw : sx;
    const int y0 = sh < 0 ? sy + sh : sy;
    cairo_surface_t* img = cairo_image_surface_create(withAlpha ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, aw, ah);
    if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(img);
        return;
    }
    cairo_surface_flush(img);
    unsigned char* data = cairo_image_surface_get_data(img);
    const int stride = cairo_image_surface_get_stride(img);
    for (int yy = 0; yy < ah; ++yy)
        for (int xx = 0; xx < aw; ++xx) {
            const int px = x0 + xx;
            const int py = y0 + yy;
            // Pixels outside the source stay 0, which ends up transparent with alpha and black
            // without.
            uint32_t v = 0;
            if (px >= 0 && py >= 0 && px < src.width && py < src.height)
                v = src.get(px, py);
            if (withAlpha) {
                // Premultiply for Cairo.
                const uint32_t a = v >> 24;
                uint32_t out = a << 24;
                // Rounds to nearest: a channel of 200 with alpha 128 gives (25600 + 127) / 255 =
                // 100.
                for (int k = 0; k < 24; k += 8)
                    out |= ((((v >> k) & 0xFF) * a + 127) / 255) << k;
                v = out;
            } else {
                v = (src.mono ? ((v & 0xFFFFFF) ? 0xFFFFFFu : 0u) : v) | 0xFF000000u;
            }
            *reinterpret_cast<uint32_t*>(data + yy * stride + xx * 4) = v;
        }
    cairo_surface_mark_dirty(img);
    cairo_save(cr);
    applyClip(dc, cr);
    cairo_translate(cr, x, y);
    // The scale is negative for a mirrored axis, and the shift below brings the image back into
    // place. With sw -4 and w 8 the scale is -2, so column edge 0 lands at x + 8 and edge 4 at x.
    cairo_scale(cr, w / sw, h / sh);
    if (sw < 0)
        cairo_translate(cr, -aw, 0);
    if (sh < 0)
        cairo_translate(cr, 0, -ah);
    cairo_set_source_surface(cr, img, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, aw, ah);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(img);
}

void pdfGlyphs(HDC dc, const GlyphRun& run)
{
    cairo_t* cr = context(dc);
    if (!cr || !run.font)
        return;
    FontInstance& f = *run.font;
    cairo_save(cr);
    applyClip(dc, cr);
    setColor(cr, run.color);
    if (f.face.marlett) {
        for (size_t i = 0; i < run.chars.size(); ++i)
            for (const Polys& shape : marlettShape(run.chars[i], run.origins[i].x, run.origins[i].y - f.ascent, f.emPx)) {
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
                addPolys(cr, shape);
                cairo_fill(cr);
            }
    } else if (cairo_font_face_t* cf = cairoFace(f.face)) {
        cairo_set_font_face(cr, cf);
        cairo_matrix_t m;
        cairo_matrix_init_scale(&m, f.emPx * f.xScale, f.emPx);
        cairo_matrix_t rot;
        // Escapement is in tenths of a degree counterclockwise, while positive Cairo angles turn
        // clockwise on a page with y pointing down, hence the sign: 900 becomes -pi / 2.
        cairo_matrix_init_rotate(&rot, -f.escapement * std::numbers::pi / 1800.0);
        cairo_matrix_t full;
        // Scales first, then rotates; the other order would skew rotated text whenever xScale is
        // not 1.
        cairo_matrix_multiply(&full, &m, &rot);
        cairo_set_font_matrix(cr, &full);
        std::vector<cairo_glyph_t> glyphs;
        for (size_t i = 0; i < run.glyphs.size(); ++i)
            glyphs.push_back(cairo_glyph_t{run.glyphs[i], run.origins[i].x, run.origins[i].y});
        cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
    }
    if (!run.decorations.empty()) {
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        addPolys(cr, run.decorations);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

} // namespace gdi

using namespace gdi;

namespace {

// A failed write is returned as an error status that stays with the surface, where EndDoc finds
// it.
cairo_status_t WriteToOutput(void* closure, const unsigned char* data, unsigned int length)
{
    return static_cast<qvx::AtomicFile*>(closure)->Write(data, length) ? CAIRO_STATUS_SUCCESS
                                                                        : CAIRO_STATUS_WRITE_ERROR;
}

} // namespace

// Only prepares the DC; the file is not opened until StartDoc. Paper sizes are in thousandths of
// an inch, up to 200 inches a side.
HDC GdiCreatePdfPrinterDC(LPCSTR path, int paperWidthThou, int paperHeightThou, int dpi)
{
    if (!path || !*path || paperWidthThou <= 0 || paperHeightThou <= 0 || paperWidthThou > 200000 ||
        paperHeightThou > 200000 || dpi < 72 || dpi > 2400)
        return nullptr;
    HDC dc = CreateScreenIC();
    dc->kind = DCKind::Printer;
    dc->dpiX = dc->dpiY = dpi;
    dc->printer = std::make_unique<CairoPage>();
    CairoPage& p = *dc->printer;
    p.path = path;
    p.dpi = dpi;
    // Paper 8500 wide at 600 dpi is 5100 pixels here and 612 points below.
    p.widthPx = static_cast<int>(static_cast<int64_t>(paperWidthThou) * dpi / 1000);
    p.heightPx = static_cast<int>(static_cast<int64_t>(paperHeightThou) * dpi / 1000);
    p.widthPt = paperWidthThou * 72.0 / 1000.0;
    p.heightPt = paperHeightThou * 72.0 / 1000.0;
    markClipDirty(dc);
    return dc;
}

int StartDoc(HDC dc, const DOCINFO* info)
{
    if (!validDC(dc) || !dc->printer || dc->printer->docOpen)
        return -1;
    CairoPage& p = *dc->printer;
    p.output = std::make_unique<qvx::AtomicFile>(p.path);
    if (!p.output->Open()) {
        p.output.reset();
        return -1;
    }
    p.surface = cairo_pdf_surface_create_for_stream(WriteToOutput, p.output.get(), p.widthPt, p.heightPt);
    if (cairo_surface_status(p.surface) != CAIRO_STATUS_SUCCESS) {
        // Cairo returns a surface object even on failure, and it must be destroyed as well. It
        // goes before the output it writes to.
        cairo_surface_destroy(p.surface);
        p.surface = nullptr;
        p.output.reset();
        return -1;
    }
    if (info && info->lpszDocName)
        cairo_pdf_surface_set_metadata(p.surface, CAIRO_PDF_METADATA_TITLE, info->lpszDocName);
    p.docOpen = true;
    p.pages = 0;
    return 1;
}

int StartPage(HDC dc)
{
    if (!validDC(dc) || !dc->printer || !dc->printer->docOpen || dc->printer->inPage)
        return -1;
    CairoPage& p = *dc->printer;
    p.cr = cairo_create(p.surface);
    // PDF units are points, 72 to the inch. At 600 dpi the factor is 0.12, so 5100 pixels span 612
    // points and drawing code can stay in device pixels.
    cairo_scale(p.cr, 72.0 / p.dpi, 72.0 / p.dpi);
    p.inPage = true;
    markClipDirty(dc);
    return 1;
}

int EndPage(HDC dc)
{
    if (!validDC(dc) || !dc->printer || !dc->printer->inPage)
        return -1;
    CairoPage& p = *dc->printer;
    // Emits the page before its context goes; the next StartPage makes a fresh one, so no clip or
    // color carries over.
    cairo_show_page(p.cr);
    cairo_destroy(p.cr);
    p.cr = nullptr;
    p.inPage = false;
    ++p.pages;
    return 1;
}

int EndDoc(HDC dc)
{
    if (!validDC(dc) || !dc->printer || !dc->printer->docOpen)
        return -1;
    CairoPage& p = *dc->printer;
    // A page left open is ended here and so counts towards pages.
    if (p.inPage)
        EndPage(dc);
    // Finishing writes out the rest of the PDF, so the status is read afterwards to catch late
    // write errors as well. A document without pages counts as failed.
    cairo_surface_finish(p.surface);
    const bool ok = cairo_surface_status(p.surface) == CAIRO_STATUS_SUCCESS && p.pages > 0;
    cairo_surface_destroy(p.surface);
    p.surface = nullptr;
    p.docOpen = false;
    // Commit runs only when everything was written; the output is dropped next in either case, so
    // the DC can start another document.
    const bool saved = ok && p.output->Commit();
    p.output.reset();
    return saved ? 1 : -1;
}

// Succeeds even when no document is open, and leaves the DC ready for another StartDoc.
int AbortDoc(HDC dc)
{
    if (!validDC(dc) || !dc->printer)
        return -1;
    dc->printer->abort();
    return 1;
}
