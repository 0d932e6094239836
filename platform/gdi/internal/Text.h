#pragma once
// Fonts through FreeType and fontconfig, the glyph cache and text layout.

#include "platform/gdi/internal/Raster.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_SizeRec_* FT_Size;

namespace gdi {

// Code points of a byte string: UTF-8 where valid, other bytes as Windows-1252.
std::vector<char32_t> decodeText(const char* text, size_t length);

// The installed face a logical font resolves to (after the substitution table).
struct FaceChoice {
    std::string file;
    int index = 0;
    std::string family;
    bool syntheticBold = false;
    bool syntheticItalic = false;
    bool marlett = false;
};
FaceChoice resolveFace(const LOGFONT& lf);

struct Glyph {
    int left = 0; // bitmap offset from the pen position, y up
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<BYTE> coverage; // width * height, 0..255
};

// One face at one device size, escapement and width: metrics and cached glyphs (device pixels). The
// face itself is shared with the other sizes of its file; call with fontMutex held.
class FontInstance {
public:
    FontInstance(const FaceChoice& face, double emPx, double xScale, int escapement, bool mono);
    ~FontInstance();
    FontInstance(const FontInstance&) = delete;
    FontInstance& operator=(const FontInstance&) = delete;

    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    bool fixedPitch = false;
    double underlinePos = 1; // below the baseline, pixels
    double underlineThickness = 1;
    double strikePos = 0; // above the baseline, pixels
    int escapement = 0;
    double emPx = 0;
    double xScale = 1;
    bool mono = false;
    FaceChoice face;

    unsigned glyphIndex(char32_t c);
    // Advance of an unrotated glyph in whole pixels.
    int advance(unsigned glyph);
    const Glyph& glyph(unsigned glyph);

private:
    static constexpr char32_t kCachedChars = 256;
    static constexpr unsigned kUnknownGlyph = ~0u;

    FT_Face face_ = nullptr;
    FT_Size size_ = nullptr;
    long turn_[4] = {0x10000, 0, 0, 0x10000}; // the glyph transform: xx, xy, yx, yy in 16.16
    size_t glyphBytes_ = 0;
    std::vector<unsigned> charGlyphs_; // glyph of each character below kCachedChars, once looked up
    std::vector<int> advances_;
    std::vector<std::unique_ptr<Glyph>> glyphs_;
    std::unique_ptr<Glyph> scratch_;
};

// All FreeType work runs under this lock.
std::mutex& fontMutex();
// The instance for a DC's selected font and mapping; call with fontMutex held.
FontInstance& fontFor(HDC dc);

// A laid-out line of glyphs in device coordinates, for drawing and for vector output.
struct GlyphRun {
    FontInstance* font = nullptr;
    std::vector<unsigned> glyphs;
    std::vector<char32_t> chars;
    std::vector<DPoint> origins; // pen positions on the baseline
    COLORREF color = 0;
    Polys decorations; // underline and strike-out bars
};

// The Marlett symbols as shapes (each filled by the alternate rule) in a square cell at (x, y).
std::vector<Polys> marlettShape(char32_t c, double x, double y, double size);

} // namespace gdi
