// Glyph outlines from FreeType, filled through the GLU tessellator and extruded into display lists.

#include "render3d/CFontData.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

using Point = std::array<double, 3>;
using Contour = std::vector<Point>;

// Code points of the ANSI (Windows-1252) bytes 0x80 to 0x9F; the other bytes are their own.
constexpr char32_t kAnsiHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t AnsiCodePoint(int code)
{
    return code >= 0x80 && code < 0xA0 ? kAnsiHigh[code - 0x80] : static_cast<char32_t>(code);
}

// Curves are cut into straight pieces that stray at most the deviation asked for, and never less than
// one design unit of the font (outline fonts made at deviation 0); a damaged font's huge curve gets no
// more than this many.
constexpr int kMostCurvePieces = 32;

// Pieces for a curve whose control polygon bends by `bend` (the largest |P(i) - 2 P(i+1) + P(i+2)|),
// of the given degree, to stray at most `deviation` from it (Wang's bound on uniform steps).
int CurvePieces(double bend, int degree, double deviation)
{
    const double pieces = std::ceil(std::sqrt(degree * (degree - 1) / 8.0 * bend / deviation));
    if (!(pieces >= 1.0))
        return 1;
    return pieces < kMostCurvePieces ? static_cast<int>(pieces) : kMostCurvePieces;
}

double Bend(const Point& a, const Point& b, const Point& c)
{
    return std::hypot(a[0] - 2.0 * b[0] + c[0], a[1] - 2.0 * b[1] + c[1]);
}

struct FontFile {
    std::string path;
    int index = 0;
};

struct FcConfigDeleter {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
struct FcPatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};

// The installed face fontconfig matches to a family name, weight and slant. The name is only ever
// a family to match; a configuration of our own leaves nothing behind in the process.
bool FindFontFile(const CString& family, bool bold, bool italic, FontFile& out)
{
    std::unique_ptr<FcConfig, FcConfigDeleter> config(FcInitLoadConfigAndFonts());
    std::unique_ptr<FcPattern, FcPatternDeleter> pattern(FcPatternCreate());
    if (config == nullptr || pattern == nullptr)
        return false;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(static_cast<const char*>(family)));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    FcConfigSubstitute(config.get(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcPattern, FcPatternDeleter> match(FcFontMatch(config.get(), pattern.get(), &result));
    FcChar8* file = nullptr;
    if (match == nullptr || FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch)
        return false;
    out.path = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &out.index);
    return true;
}

struct FreeTypeFace {
    FreeTypeFace() { FT_Init_FreeType(&library); }
    ~FreeTypeFace()
    {
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;
    bool Open(const FontFile& file)
    {
        return library != nullptr && FT_New_Face(library, file.path.c_str(), file.index, &face) == 0 &&
               FT_IS_SCALABLE(face) && face->units_per_EM > 0;
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

// --------------------------------------------------------------------------------- outlines

// Collects an outline's contours as straight pieces, in em units.
struct ContourSink {
    double scale = 1.0;     // em units per design unit
    double deviation = 1.0; // how far a straight piece may stray from its curve, in em units
    std::vector<Contour> contours;
    Point last{};

    Point At(const FT_Vector* v) const { return {v->x * scale, v->y * scale, 0.0}; }
    void Add(const Point& p)
    {
        contours.back().push_back(p);
        last = p;
    }
};

ContourSink& SinkOf(void* user)
{
    return *static_cast<ContourSink*>(user);
}

int MoveTo(const FT_Vector* to, void* user)
{
    ContourSink& sink = SinkOf(user);
    sink.contours.emplace_back();
    sink.Add(sink.At(to));
    return 0;
}

int LineTo(const FT_Vector* to, void* user)
{
    SinkOf(user).Add(SinkOf(user).At(to));
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    ContourSink& sink = SinkOf(user);
    const Point a = sink.last, b = sink.At(control), c = sink.At(to);
    const int pieces = CurvePieces(Bend(a, b, c), 2, sink.deviation);
    for (int i = 1; i <= pieces; ++i) {
        const double t = static_cast<double>(i) / pieces, u = 1.0 - t;
        sink.Add({u * u * a[0] + 2 * u * t * b[0] + t * t * c[0], u * u * a[1] + 2 * u * t * b[1] + t * t * c[1], 0.0});
    }
    return 0;
}

int CubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
{
    ContourSink& sink = SinkOf(user);
    const Point a = sink.last, b = sink.At(control1), c = sink.At(control2), d = sink.At(to);
    const int pieces = CurvePieces(std::max(Bend(a, b, c), Bend(b, c, d)), 3, sink.deviation);
    for (int i = 1; i <= pieces; ++i) {
        const double t = static_cast<double>(i) / pieces, u = 1.0 - t;
        const double wa = u * u * u, wb = 3 * u * u * t, wc = 3 * u * t * t, wd = t * t * t;
        sink.Add({wa * a[0] + wb * b[0] + wc * c[0] + wd * d[0], wa * a[1] + wb * b[1] + wc * c[1] + wd * d[1], 0.0});
    }
    return 0;
}

// Contours without their closing repeat of the first point, and without runs of one point.
void TidyContours(std::vector<Contour>& contours)
{
    std::vector<Contour> tidy;
    for (Contour& c : contours) {
        Contour out;
        for (const Point& p : c) {
            if (out.empty() || p[0] != out.back()[0] || p[1] != out.back()[1])
                out.push_back(p);
        }
        while (out.size() > 1 && out.back()[0] == out.front()[0] && out.back()[1] == out.front()[1])
            out.pop_back();
        if (out.size() >= 3)
            tidy.push_back(std::move(out));
    }
    contours = std::move(tidy);
}

// ------------------------------------------------------------------------------ tessellation

struct Triangles {
    std::vector<Point> corners; // three per triangle, counter-clockwise seen from +z
    std::deque<Point> made;     // points the tessellator made where edges cross
    bool failed = false;
};

Triangles& TrianglesOf(void* data)
{
    return *static_cast<Triangles*>(data);
}

void TessVertex(void* vertex, void* data)
{
    TrianglesOf(data).corners.push_back(*static_cast<const Point*>(vertex));
}

// Present only so that the tessellator hands out separate triangles.
void TessEdgeFlag(GLboolean, void*) {}

void TessCombine(const GLdouble coords[3], void*[4], const GLfloat[4], void** out, void* data)
{
    Triangles& t = TrianglesOf(data);
    t.made.push_back({coords[0], coords[1], 0.0});
    *out = &t.made.back();
}

void TessError(GLenum, void* data)
{
    TrianglesOf(data).failed = true;
}

struct TessDeleter {
    void operator()(GLUtesselator* t) const { gluDeleteTess(t); }
};

// The filled area of the contours (odd winding: the same for either outline direction).
bool Tessellate(std::vector<Contour>& contours, Triangles& out)
{
    std::unique_ptr<GLUtesselator, TessDeleter> tess(gluNewTess());
    if (tess == nullptr)
        return false;
    using Callback = _GLUfuncptr;
    gluTessCallback(tess.get(), GLU_TESS_VERTEX_DATA, reinterpret_cast<Callback>(&TessVertex));
    gluTessCallback(tess.get(), GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<Callback>(&TessEdgeFlag));
    gluTessCallback(tess.get(), GLU_TESS_COMBINE_DATA, reinterpret_cast<Callback>(&TessCombine));
    gluTessCallback(tess.get(), GLU_TESS_ERROR_DATA, reinterpret_cast<Callback>(&TessError));
    gluTessProperty(tess.get(), GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    gluTessNormal(tess.get(), 0.0, 0.0, 1.0);
    gluTessBeginPolygon(tess.get(), &out);
    for (Contour& contour : contours) {
        gluTessBeginContour(tess.get());
        for (Point& p : contour)
            gluTessVertex(tess.get(), p.data(), &p);
        gluTessEndContour(tess.get());
    }
    gluTessEndPolygon(tess.get());
    return !out.failed && out.corners.size() % 3 == 0;
}

// ------------------------------------------------------------------------------- one glyph

void AddCorner(std::vector<float>& to, const Point& normal, double x, double y, double z)
{
    to.insert(to.end(), {static_cast<float>(normal[0]), static_cast<float>(normal[1]), static_cast<float>(normal[2]),
                         static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
}

// The faces and sides of one glyph. fillOnRight: the outline runs with the filled area on its right
// (TrueType's direction), so the outside is on its left.
GlyphMesh MeshGlyph(const std::vector<Contour>& contours, const Triangles& fill, double depth, bool fillOnRight)
{
    GlyphMesh mesh;
    for (const Point& p : fill.corners)
        AddCorner(mesh.triangles, {0.0, 0.0, 1.0}, p[0], p[1], 0.0);
    // A flat glyph's back would lie on its front, drawn after it, and never pass the depth test.
    if (depth == 0.0)
        return mesh;
    for (std::size_t i = 0; i + 2 < fill.corners.size(); i += 3) {
        for (int k = 2; k >= 0; --k)
            AddCorner(mesh.triangles, {0.0, 0.0, -1.0}, fill.corners[i + k][0], fill.corners[i + k][1], -depth);
    }
    for (const Contour& c : contours) {
        for (std::size_t i = 0; i < c.size(); ++i) {
            const Point& p = c[i];
            const Point& q = c[(i + 1) % c.size()];
            const double dx = q[0] - p[0], dy = q[1] - p[1];
            const double length = std::hypot(dx, dy);
            if (length == 0.0)
                continue;
            const double side = fillOnRight ? 1.0 : -1.0;
            const Point normal{-dy / length * side, dx / length * side, 0.0};
            if (fillOnRight) {
                AddCorner(mesh.quads, normal, p[0], p[1], 0.0);
                AddCorner(mesh.quads, normal, q[0], q[1], 0.0);
                AddCorner(mesh.quads, normal, q[0], q[1], -depth);
                AddCorner(mesh.quads, normal, p[0], p[1], -depth);
            } else {
                AddCorner(mesh.quads, normal, p[0], p[1], 0.0);
                AddCorner(mesh.quads, normal, p[0], p[1], -depth);
                AddCorner(mesh.quads, normal, q[0], q[1], -depth);
                AddCorner(mesh.quads, normal, q[0], q[1], 0.0);
            }
        }
    }
    return mesh;
}

// Slants or thickens the outline when the face has no such style of its own.
void SynthesiseStyle(FT_Face face, const CFontData& font)
{
    FT_Outline* outline = &face->glyph->outline;
    if (font.mItalic != 0 && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0) {
        FT_Matrix shear{0x10000, 0x3800, 0, 0x10000};
        FT_Outline_Transform(outline, &shear);
    }
    if (font.mBold != 0 && (face->style_flags & FT_STYLE_FLAG_BOLD) == 0)
        FT_Outline_Embolden(outline, face->units_per_EM / 24);
}

// The faces, sides and advance of one glyph into the list being compiled, with its metrics.
void OutlineGlyph(FT_Face face, CFontData& font, int code, float extrusion, double deviation)
{
    const FT_UInt index = FT_Get_Char_Index(face, AnsiCodePoint(code));
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return;
    SynthesiseStyle(face, font);
    const double scale = 1.0 / face->units_per_EM;
    ContourSink sink;
    sink.scale = scale;
    sink.deviation = std::max(scale, deviation);
    const FT_Outline_Funcs funcs{&MoveTo, &LineTo, &ConicTo, &CubicTo, 0, 0};
    if (FT_Outline_Decompose(&face->glyph->outline, &funcs, &sink) != 0)
        return;
    TidyContours(sink.contours);
    Triangles fill;
    if (!sink.contours.empty() && !Tessellate(sink.contours, fill))
        return;

    FT_BBox box{};
    FT_Outline_Get_CBox(&face->glyph->outline, &box);
    GLYPHMETRICSFLOAT& m = font.mGlyphs[code];
    const bool empty = sink.contours.empty();
    m.gmfBlackBoxX = empty ? 0.0f : static_cast<float>((box.xMax - box.xMin) * scale);
    m.gmfBlackBoxY = empty ? 0.0f : static_cast<float>((box.yMax - box.yMin) * scale);
    m.gmfptGlyphOrigin.x = empty ? 0.0f : static_cast<float>(box.xMin * scale);
    m.gmfptGlyphOrigin.y = empty ? 0.0f : static_cast<float>(box.yMax * scale);
    m.gmfCellIncX = static_cast<float>(face->glyph->advance.x * scale);
    m.gmfCellIncY = 0.0f;

    const bool fillOnRight = FT_Outline_Get_Orientation(&face->glyph->outline) == FT_ORIENTATION_TRUETYPE;
    font.mMeshes[code] = MeshGlyph(sink.contours, fill, extrusion, fillOnRight);
    float normal[3] = {0.0f, 0.0f, 1.0f};
    glNormal3fv(normal);
    DrawGlyphMesh(font.mMeshes[code], 0.0, 0.0, normal);
    glTranslated(m.gmfCellIncX, 0.0, 0.0);
}

// Compiles the list of one character code and records its metrics. A glyph that cannot be loaded
// or filled gets an empty list and no size, so one damaged glyph leaves the rest of the font.
void BuildGlyph(FT_Face face, CFontData& font, int code, float extrusion, double deviation)
{
    font.mGlyphs[code] = GLYPHMETRICSFLOAT();
    font.mMeshes[code] = GlyphMesh();
    glNewList(static_cast<GLuint>(font.mListBase + code), GL_COMPILE);
    OutlineGlyph(face, font, code, extrusion, deviation);
    glEndList();
}

// Height scale and descent fraction as the face's cell (ascent plus descent) gives them.
void MeasureFace(FT_Face face, CFontData& font)
{
    double ascent = face->ascender;
    double descent = -static_cast<double>(face->descender);
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
        ascent = os2->usWinAscent;
        descent = os2->usWinDescent;
    }
    const double cell = ascent + descent;
    if (!(cell > 0.0))
        return;
    font.mHeightScale = static_cast<float>(cell / face->units_per_EM);
    font.mDescentFraction = static_cast<float>(descent / cell);
}

} // namespace

int BuildFontLists(float extrusion, CFontData& font, double deviation)
{
    FreeFontLists(font);
    if (font.mFaceName.IsEmpty() || !std::isfinite(extrusion) || !std::isfinite(deviation))
        return 0;
    FontFile file;
    FreeTypeFace face;
    if (!FindFontFile(font.mFaceName, font.mBold != 0, font.mItalic != 0, file) || !face.Open(file))
        return 0;
    FT_Select_Charmap(face.face, FT_ENCODING_UNICODE);
    const GLuint base = glGenLists(CFontData::kGlyphCount);
    if (base == 0)
        return 0;
    font.mListBase = static_cast<int>(base);
    MeasureFace(face.face, font);
    for (int code = 0; code < CFontData::kGlyphCount; ++code)
        BuildGlyph(face.face, font, code, extrusion, deviation);
    return font.mListBase;
}

void DrawGlyphMesh(const GlyphMesh& mesh, double x, double y, float normal[3])
{
    // A normal is sent only where it changes: corners of the current one carry their position alone,
    // and the batches of a line stay one draw.
    const auto corners = [x, y, normal](GLenum mode, const std::vector<float>& from) {
        if (from.empty())
            return;
        glBegin(mode);
        for (std::size_t i = 0; i + 5 < from.size(); i += 6) {
            if (!std::equal(normal, normal + 3, &from[i])) {
                std::copy_n(&from[i], 3, normal);
                glNormal3fv(normal);
            }
            glVertex3d(from[i + 3] + x, from[i + 4] + y, from[i + 5]);
        }
        glEnd();
    };
    corners(GL_TRIANGLES, mesh.triangles);
    corners(GL_QUADS, mesh.quads);
}

void FreeFontLists(CFontData& font)
{
    if (font.mListBase != 0)
        glDeleteLists(static_cast<GLuint>(font.mListBase), CFontData::kGlyphCount);
    font.mListBase = 0;
}
