// Face resolution through fontconfig, FreeType instances with their glyph cache, font enumeration.

#include "platform/gdi/Gdi.h"
#include "platform/gdi/internal/Dc.h"
#include "platform/gdi/internal/Text.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_ADVANCES_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <list>
#include <map>
#include <numbers>
#include <set>
#include <strings.h>

namespace gdi {

namespace {

// Windows-1252 code points of the bytes 0x80 to 0x9F (the rest equal their byte value).
constexpr char16_t kCp1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bytes held by all glyph caches; the least recently used instances go past a limit.
size_t gGlyphBytes = 0;
// The limit is 67,108,864 bytes. It is tested only while InstanceCache::add makes room, so glyphs
// drawn between two additions can push the total past it for a while.
constexpr size_t kGlyphBytesLimit = size_t(64) << 20;
// Instances kept: a plan's labels come in hundreds of sizes, and each instance without its face
// is small.
constexpr size_t kInstanceLimit = 1024;

// For example 0x80 becomes U+20AC through the table, while 0xE9 falls outside the range and stays
// U+00E9.
char32_t cp1252(BYTE b) { return (b >= 0x80 && b < 0xA0) ? kCp1252[b - 0x80] : b; }

// The function-local static makes the first caller initialise FreeType and has concurrent first
// callers wait for it.
FT_Library library()
{
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        FT_Init_FreeType(&l);
        return l;
    }();
    return lib;
}

// One row of the substitution table: when face is requested, resolveFace tries first and then
// second.
struct Substitute {
    const char* face;
    const char* first;
    const char* second;
};

// Faces the documents and dialogs name, mapped onto installed metric-compatible ones.
constexpr Substitute kSubstitutes[] = {
    {"Arial", "Liberation Sans", "DejaVu Sans"},
    {"Arial Narrow", "DejaVu Sans Condensed", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans", "DejaVu Sans"},
    {"Microsoft Sans Serif", "Liberation Sans", "DejaVu Sans"},
    {"MS Shell Dlg", "Liberation Sans", "DejaVu Sans"},
    {"MS Shell Dlg 2", "Liberation Sans", "DejaVu Sans"},
    {"Tahoma", "Liberation Sans", "DejaVu Sans"},
    {"Verdana", "DejaVu Sans", "Liberation Sans"},
    {"Helvetica", "Liberation Sans", "DejaVu Sans"},
    {"Segoe UI", "Liberation Sans", "DejaVu Sans"},
    {"System", "Liberation Sans", "DejaVu Sans"},
    {"Times New Roman", "Liberation Serif", "DejaVu Serif"},
    {"Times", "Liberation Serif", "DejaVu Serif"},
    {"Courier New", "Liberation Mono", "DejaVu Sans Mono"},
    {"Courier", "Liberation Mono", "DejaVu Sans Mono"},
    {"Lucida Console", "Liberation Mono", "DejaVu Sans Mono"},
    {"Consolas", "Liberation Mono", "DejaVu Sans Mono"},
    {"Fixedsys", "Liberation Mono", "DejaVu Sans Mono"},
    {"Terminal", "Liberation Mono", "DejaVu Sans Mono"},
};

// Fontconfig keeps its configuration until FcFini; releasing it at exit keeps leak checks quiet.
void initFontconfig()
{
    static const bool ready = [] {
        FcInit();
        std::atexit([] { FcFini(); });
        return true;
    }();
    (void)ready;
}

// Asks fontconfig for a family; succeeds only when the match really is that family.
bool matchFamily(const std::string& family, bool bold, bool italic, FaceChoice& out)
{
    initFontconfig();
    FcPattern* pat = FcPatternCreate();
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    // Both substitutions have to run before FcFontMatch, which expects a pattern already completed
    // by the configuration rules and the defaults.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (!match)
        return false;
    bool ok = false;
    FcChar8* fam = nullptr;
    FcChar8* file = nullptr;
    // A width variant names its own family after the plain one ("DejaVu Sans", "DejaVu Sans Condensed").
    bool named = false;
    // A font can carry several family names, so each is compared without regard to case. The loop
    // stops with fam on the name that matched, and that spelling is stored in out.family.
    for (int i = 0; !named && FcPatternGetString(match, FC_FAMILY, i, &fam) == FcResultMatch; ++i)
        named = strcasecmp(reinterpret_cast<const char*>(fam), family.c_str()) == 0;
    if (named && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        // These defaults stand when the match lacks the property, so a font without weight or
        // slant counts as regular and upright.
        int index = 0;
        int weight = FC_WEIGHT_REGULAR;
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &slant);
        // The strings belong to match and are copied here, before the pattern is destroyed below.
        out.file = reinterpret_cast<const char*>(file);
        out.index = index;
        out.family = reinterpret_cast<const char*>(fam);
        // The style is imitated only when it was asked for and the matched file does not have it.
        // A bold request answered by a regular file sets syntheticBold; one answered by a demibold
        // file does not.
        out.syntheticBold = bold && weight < FC_WEIGHT_DEMIBOLD;
        out.syntheticItalic = italic && slant == FC_SLANT_ROMAN;
        ok = true;
    }
    FcPatternDestroy(match);
    return ok;
}

// One open face per font file, shared by every size of it: opening a face reads and parses the
// file, which costs far more than making another size of an open one. Kept for the program's life
// (a handful of files), as the library is: instances still free their sizes at exit.
// Call with fontMutex held.
FT_Face sharedFace(const std::string& file, int index)
{
    static auto* faces = new std::map<std::pair<std::string, int>, FT_Face>;
    const auto key = std::make_pair(file, index);
    if (auto it = faces->find(key); it != faces->end())
        return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(library(), file.c_str(), index, &face) != 0)
        face = nullptr;
    // A failed open is stored as null too, so a bad file is not opened again at each request.
    faces->emplace(key, face);
    return face;
}

} // namespace

// Serialises the font code. The FreeType faces are shared and glyph() changes their active size
// and transform, so two threads must not work on them at once. The mutex is not recursive: a
// holder must not call something that locks it again.
std::mutex& fontMutex()
{
    static std::mutex m;
    return m;
}

// Decodes UTF-8, falling back byte by byte to Windows-1252, so each input byte yields at most one
// code point and bad input never stops the decoding. The length is in bytes, and a null text gives
// an empty result.
std::vector<char32_t> decodeText(const char* text, size_t length)
{
    std::vector<char32_t> out;
    if (!text)
        return out;
    out.reserve(length);
    const auto* s = reinterpret_cast<const BYTE*>(text);
    size_t i = 0;
    while (i < length) {
        const BYTE b = s[i];
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        // The lead byte gives the number n of continuation bytes and the top bits of the value.
        // Bytes 0x80 to 0xC1 and 0xF5 to 0xFF cannot lead a sequence, so n stays 0 and they take
        // the fallback.
        int n = 0;
        char32_t c = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            n = 1;
            c = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            n = 2;
            c = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            n = 3;
            c = b & 0x07;
        }
        bool valid = n > 0;
        // Each continuation byte adds six bits: 0xC3 0xA9 starts with 3 and becomes 3 * 64 + 0x29
        // = 0xE9. The length test comes first, so a sequence cut off at the end is rejected
        // without reading past the text.
        for (int k = 1; valid && k <= n; ++k) {
            if (i + k >= length || (s[i + k] & 0xC0) != 0x80)
                valid = false;
            else
                c = (c << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms, surrogates and values past the Unicode range are not UTF-8.
        if (valid && ((n == 2 && c < 0x800) || (n == 3 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF)))
            valid = false;
        // Only the lead byte is consumed, so the bytes after it get their own chance. In 0xE9 0x20
        // the first byte becomes U+00E9 and the space is decoded normally.
        if (!valid) {
            out.push_back(cp1252(b));
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<size_t>(n) + 1;
    }
    return out;
}

// Turns a LOGFONT into a font file by trying a list of family names in order, and remembers the
// answer. It has its own mutex and does not need fontMutex. When no name matches, the result has
// no file, and FontInstance then works with its fallback metrics.
FaceChoice resolveFace(const LOGFONT& lf)
{
    static std::mutex cacheMutex;
    static std::map<std::string, FaceChoice> cache;
    std::lock_guard lock(cacheMutex);
    // Weights from 600 up are asked for as bold; the finer steps of lfWeight are dropped, so 600
    // and 900 share one cache entry.
    const bool bold = lf.lfWeight >= 600;
    const bool italic = lf.lfItalic != 0;
    // The face name may fill its array without a terminator, so the length is bounded.
    std::string name(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    char keyBuf[LF_FACESIZE + 16];
    // The key holds the inputs that affect the choice. Arial at weight 700, upright, with pitch
    // and family 34 gives "Arial|10|34".
    std::snprintf(keyBuf, sizeof keyBuf, "%s|%d%d|%d", name.c_str(), bold, italic, lf.lfPitchAndFamily);
    const std::string key(keyBuf);
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    FaceChoice out;
    // Marlett needs no font file: its symbols are built as polygons by marlettShape, so fontconfig
    // is not asked.
    if (strcasecmp(name.c_str(), "Marlett") == 0) {
        out.marlett = true;
        out.family = "Marlett";
        cache[key] = out;
        return out;
    }
    std::vector<std::string> tries;
    for (const Substitute& s : kSubstitutes)
        if (strcasecmp(s.face, name.c_str()) == 0) {
            tries.push_back(s.first);
            tries.push_back(s.second);
        }
    // A name found in the table is replaced by its substitutes and not tried itself, even if it is
    // installed.
    if (tries.empty() && !name.empty())
        tries.push_back(name);
    // The high four bits hold the family and the low two the pitch. They choose a serif or
    // monospaced fallback for a name that was not found, ahead of the sans faces that end the
    // list.
    const BYTE family = lf.lfPitchAndFamily & 0xF0;
    if (family == FF_ROMAN) {
        tries.push_back("Liberation Serif");
        tries.push_back("DejaVu Serif");
    } else if (family == FF_MODERN || (lf.lfPitchAndFamily & 0x03) == FIXED_PITCH) {
        tries.push_back("Liberation Mono");
        tries.push_back("DejaVu Sans Mono");
    }
    tries.push_back("Liberation Sans");
    tries.push_back("DejaVu Sans");
    for (const std::string& t : tries)
        if (matchFamily(t, bold, italic, out))
            break;
    // A result without a match is cached as well, so a font installed later is not noticed while
    // the program runs.
    cache[key] = out;
    return out;
}

// Builds one size of a face and its metrics in pixels. The FT_Size belongs to this instance while
// the FT_Face is borrowed from sharedFace, so fontMutex must be held. f.file may be empty; em must
// be positive.
FontInstance::FontInstance(const FaceChoice& f, double em, double xs, int esc, bool monoRender)
    : escapement(esc), emPx(em), xScale(xs), mono(monoRender), face(f)
{
    if (!face.marlett && !face.file.empty())
        face_ = sharedFace(face.file, face.index);
    if (face_ != nullptr && FT_New_Size(face_, &size_) != 0)
        face_ = nullptr;
    // Without a usable face, as for Marlett, each character counts as a square of one em, which
    // keeps layout working.
    if (face_ == nullptr) {
        ascent = static_cast<int>(std::lround(emPx));
        descent = 0;
        aveCharWidth = maxCharWidth = ascent;
        return;
    }
    // FT_Set_Char_Size acts on the active size of the face, so this instance's size must be
    // activated first or another instance would be resized.
    FT_Activate_Size(size_);
    // At 72 dots per inch a point equals a pixel, so the em goes in directly in 26.6 fixed point:
    // 13.5 pixels become 864.
    FT_Set_Char_Size(face_, 0, static_cast<FT_F26Dot6>(std::lround(emPx * 64)), 72, 72);
    // The escapement is in tenths of a degree. The matrix, in 16.16 fixed point, stretches x first
    // and then turns counterclockwise: 900 with no stretch gives 0, -65536, 65536, 0.
    const double a = escapement * std::numbers::pi / 1800.0;
    turn_[0] = std::lround(std::cos(a) * xScale * 65536);
    turn_[1] = std::lround(-std::sin(a) * 65536);
    turn_[2] = std::lround(std::sin(a) * xScale * 65536);
    turn_[3] = std::lround(std::cos(a) * 65536);
    // Pixels per font unit. With 2048 units per em and an em of 16, a Windows ascent of 1854 gives
    // 14 and a descent of 434 gives 3, so the internal leading is 1.
    const double scale = emPx / face_->units_per_EM;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face_, FT_SFNT_HHEA));
    const double winAscent = os2 ? os2->usWinAscent : face_->ascender;
    const double winDescent = os2 ? os2->usWinDescent : -face_->descender;
    ascent = static_cast<int>(std::lround(winAscent * scale));
    descent = static_cast<int>(std::lround(winDescent * scale));
    internalLeading = std::max(0, ascent + descent - static_cast<int>(std::lround(emPx)));
    if (hhea) {
        // The part of the line gap not already covered by the Windows ascent and descent. The hhea
        // descender is negative, so subtracting it adds up the height. If both heights are 2288
        // and the gap is 67, 67 units remain, about half a pixel at an em of 16, rounded to 1.
        const double gap = hhea->Line_Gap - ((winAscent + winDescent) - (hhea->Ascender - hhea->Descender));
        externalLeading = std::max(0, static_cast<int>(std::lround(gap * scale)));
    }
    // Widths take the horizontal stretch, while the vertical metrics above do not. fontFor relies
    // on this average to work out the stretch in the first place.
    aveCharWidth = static_cast<int>(std::lround((os2 ? os2->xAvgCharWidth : face_->max_advance_width / 2) * scale * xScale));
    maxCharWidth = static_cast<int>(std::lround((face_->bbox.xMax - face_->bbox.xMin) * scale * xScale));
    // FreeType measures upwards from the baseline, so the sign is turned to get a distance below
    // it. Position and thickness are at least one pixel, which keeps the line visible at small
    // sizes.
    underlinePos = std::max(1.0, -face_->underline_position * scale);
    underlineThickness = std::max(1.0, std::round(face_->underline_thickness * scale));
    strikePos = os2 ? os2->yStrikeoutPosition * scale : ascent / 3.0;
    fixedPitch = FT_IS_FIXED_WIDTH(face_);
}

// Releases the size but not the face, which other instances may still use.
FontInstance::~FontInstance()
{
    if (size_)
        FT_Done_Size(size_);
    // The total is unsigned, so the subtraction is capped to keep it from wrapping around.
    gGlyphBytes -= std::min(gGlyphBytes, glyphBytes_);
}

// Without a face the code point itself serves as glyph number. With one, FreeType returns 0 for a
// character the font lacks, and that answer is cached like the others.
unsigned FontInstance::glyphIndex(char32_t c)
{
    if (!face_)
        return static_cast<unsigned>(c);
    if (c >= kCachedChars)
        return FT_Get_Char_Index(face_, c);
    // The common characters are looked up once per instance.
    if (charGlyphs_.empty())
        charGlyphs_.assign(kCachedChars, kUnknownGlyph);
    if (charGlyphs_[c] == kUnknownGlyph)
        charGlyphs_[c] = FT_Get_Char_Index(face_, c);
    return charGlyphs_[c];
}

// Returns the step along the baseline in whole pixels, before any rotation; a negative table entry
// means not yet measured.
int FontInstance::advance(unsigned g)
{
    if (!face_)
        return static_cast<int>(std::lround(emPx));
    if (g < advances_.size() && advances_[g] >= 0)
        return advances_[g];
    FT_Fixed adv = 0;
    // Unscaled advances come in font units, so the size active on the shared face does not matter.
    // An advance of 1139 units with 2048 per em and an em of 16 gives 9 pixels.
    FT_Get_Advance(face_, g, FT_LOAD_NO_SCALE, &adv);
    int px = static_cast<int>(std::lround(adv * emPx / face_->units_per_EM * xScale));
    if (face.syntheticBold)
        px += 1;
    if (g >= advances_.size())
        advances_.resize(g + 1, -1);
    advances_[g] = px;
    return px;
}

namespace {

// Glyphs are kept as coverage bitmaps; one past this many pixels (a letter far taller than any
// screen or page band) is left blank rather than taking hundreds of megabytes to draw.
constexpr double kMaxGlyphPixels = double(1 << 25);

// Estimates the bitmap from the outline's control box, in 64ths of a pixel, with two pixels of
// margin each way. The product is formed in double so that huge boxes cannot overflow. A box of
// 5000 by 5000 passes, one of 6000 by 6000 does not. A slot that is not an outline passes
// untested.
bool FitsGlyphBitmap(const FT_GlyphSlotRec& slot)
{
    if (slot.format != FT_GLYPH_FORMAT_OUTLINE)
        return true;
    FT_BBox box;
    FT_Outline_Get_CBox(&slot.outline, &box);
    const double width = (static_cast<double>(box.xMax) - box.xMin) / 64.0 + 2.0;
    const double height = (static_cast<double>(box.yMax) - box.yMin) / 64.0 + 2.0;
    return width * height <= kMaxGlyphPixels;
}

} // namespace

// Returns the coverage bitmap of a glyph, drawing it at first use. A glyph that cannot be loaded
// or rendered comes back empty and is cached so. Kept glyphs are held by pointer, so growing the
// table does not move them; their references last as long as the instance.
const Glyph& FontInstance::glyph(unsigned g)
{
    if (g < glyphs_.size() && glyphs_[g])
        return *glyphs_[g];
    auto out = std::make_unique<Glyph>();
    if (face_) {
        // Hinting fits outlines to an upright, unstretched pixel grid, so it is switched off for
        // turned or stretched text.
        FT_Int32 flags = FT_LOAD_DEFAULT;
        if (escapement % 3600 != 0 || xScale != 1.0)
            flags |= FT_LOAD_NO_HINTING;
        if (mono)
            flags |= FT_LOAD_TARGET_MONO;
        // The face is shared: this instance's size and turn go on it before each load.
        FT_Matrix turn{turn_[0], turn_[1], turn_[2], turn_[3]};
        FT_Activate_Size(size_);
        FT_Set_Transform(face_, &turn, nullptr);
        if (FT_Load_Glyph(face_, g, flags) == 0) {
            FT_GlyphSlot slot = face_->glyph;
            if (face.syntheticBold)
                FT_GlyphSlot_Embolden(slot);
            if (face.syntheticItalic)
                FT_GlyphSlot_Oblique(slot);
            if (FitsGlyphBitmap(*slot) && FT_Render_Glyph(slot, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0) {
                const FT_Bitmap& bm = slot->bitmap;
                out->left = slot->bitmap_left;
                out->top = slot->bitmap_top;
                out->width = static_cast<int>(bm.width);
                out->height = static_cast<int>(bm.rows);
                out->coverage.assign(static_cast<size_t>(out->width) * out->height, 0);
                for (int y = 0; y < out->height; ++y) {
                    // Rows are stepped by pitch, not width, since FreeType may pad them. The
                    // pixels are copied because the slot belongs to the shared face and is
                    // overwritten by the next load.
                    const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
                    for (int x = 0; x < out->width; ++x) {
                        BYTE v;
                        // Monochrome rows pack eight pixels per byte, leftmost in the highest bit:
                        // x = 10 is bit 5 of byte 1. Both modes end as one byte per pixel.
                        if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                            v = ((row[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
                        else
                            v = row[x];
                        out->coverage[static_cast<size_t>(y) * out->width + x] = v;
                    }
                }
            }
        }
    }
    // Very large glyphs are drawn from a scratch slot instead of being kept.
    if (out->coverage.size() > (size_t(1) << 18)) {
        // Applies above 262,144 pixels, so 512 by 512 is still cached. The reference lasts only
        // until the next large glyph of this instance, and the bytes are not counted.
        scratch_ = std::move(out);
        return *scratch_;
    }
    // Both counters grow by the same amount, so the destructor can take this instance's share off
    // the total again.
    glyphBytes_ += out->coverage.size() + sizeof(Glyph);
    gGlyphBytes += out->coverage.size() + sizeof(Glyph);
    if (g >= glyphs_.size())
        glyphs_.resize(g + 1);
    glyphs_[g] = std::move(out);
    return *glyphs_[g];
}

namespace {

// Font instances by key, the most recently used at the front of the order.
class InstanceCache {
public:
    // Returns null on a miss. Splicing moves the list node to the front without invalidating the
    // iterator stored in the entry.
    FontInstance* find(const std::string& key)
    {
        const auto it = mInstances.find(key);
        if (it == mInstances.end())
            return nullptr;
        mOrder.splice(mOrder.begin(), mOrder, it->second.used);
        return it->second.instance.get();
    }
    // Evicts from the back until both limits hold or nothing is left, then stores the new
    // instance. The key must not be present already; fontFor ensures this by calling find first.
    // Evicted instances are destroyed, so references to them end here.
    FontInstance& add(const std::string& key, std::unique_ptr<FontInstance> instance)
    {
        while (!mOrder.empty() && (mInstances.size() >= kInstanceLimit || gGlyphBytes > kGlyphBytesLimit)) {
            // The map entry goes first because its key is read from the list node. Destroying the
            // instance also lowers gGlyphBytes, which lets the loop condition change.
            mInstances.erase(mOrder.back());
            mOrder.pop_back();
        }
        mOrder.push_front(key);
        FontInstance& ref = *instance;
        mInstances[key] = Entry{std::move(instance), mOrder.begin()};
        return ref;
    }

private:
    // An instance and its place in the usage list; the two containers must always hold the same
    // keys.
    struct Entry {
        std::unique_ptr<FontInstance> instance;
        std::list<std::string>::iterator used;
    };
    std::map<std::string, Entry> mInstances;
    std::list<std::string> mOrder;
};

} // namespace

// Finds or builds the instance for the font selected in dc at its current scale. The caches are
// unlocked statics, so fontMutex must be held, and a later call may evict the instance returned by
// this one.
FontInstance& fontFor(HDC dc)
{
    static InstanceCache instances;
    auto* font = dc->st.font;
    LOGFONT lf = font ? font->lf : static_cast<HFONT__*>(lookup(stockObject(SYSTEM_FONT)))->lf;
    const Xform x = xformOf(dc);
    // A mapping may flip an axis, so only the size of the scale is used.
    const double sy = std::fabs(x.sy);
    const double sx = std::fabs(x.sx);
    const FaceChoice face = resolveFace(lf);
    // A negative lfHeight gives the em itself, a positive one the cell height, and zero a cell of
    // 16 pixels.
    double cell = std::fabs(lf.lfHeight * sy);
    const bool isEm = lf.lfHeight < 0;
    if (lf.lfHeight == 0)
        cell = 16;
    double em = cell;
    if (!isEm && !face.marlett) {
        // A positive height is the cell height: ascent plus descent.
        static std::map<std::string, double> ratios;
        auto it = ratios.find(face.file);
        if (it == ratios.end()) {
            // The ratio of cell height to em, kept per file; 1.15 serves when there is no face to
            // ask. With 2288 units of height and 2048 per em it is 1.117, so a cell of 20 gives an
            // em of about 17.9.
            double ratio = 1.15;
            if (FT_Face f = face.file.empty() ? nullptr : sharedFace(face.file, face.index)) {
                const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
                const double units = os2 ? os2->usWinAscent + os2->usWinDescent : f->ascender - f->descender;
                ratio = units / f->units_per_EM;
            }
            it = ratios.emplace(face.file, ratio).first;
        }
        em = cell / it->second;
    }
    em = std::clamp(em, 1.0, 4000.0);
    const bool mono = lf.lfQuality == NONANTIALIASED_QUALITY || (dc->surface() && dc->surface()->mono);
    // Brings the angle into 0 to 3599, so that -900 and 2700 share one instance.
    const int esc = ((lf.lfEscapement % 3600) + 3600) % 3600;
    char key[512];
    // Whatever changes the look of an instance must be part of this key, or text would be drawn
    // with the wrong one. The em counts in 64ths of a pixel, the precision FreeType is given.
    std::snprintf(key, sizeof key, "%s|%d|%d|%d|%d|%lld|%d|%d", face.file.c_str(), face.index, face.syntheticBold,
                  face.syntheticItalic, face.marlett, static_cast<long long>(std::llround(em * 64)), esc, mono);
    std::string k(key);
    double xScale = 1.0;
    if (lf.lfWidth != 0 && !face.marlett) {
        // The stretch is not known yet, so the key takes the values it is derived from: width 8 at
        // a scale of 0.5 adds "|w8|500". The buffer can be reused because k holds a copy.
        std::snprintf(key, sizeof key, "|w%ld|%lld", static_cast<long>(lf.lfWidth), static_cast<long long>(std::llround(sx * 1000)));
        k.append(key);
    }
    if (FontInstance* known = instances.find(k))
        return *known;
    if (lf.lfWidth != 0 && !face.marlett) {
        // A temporary unstretched instance supplies the natural average width. If 12 pixels are
        // asked for and the natural width is 8, the stretch is 1.5. This runs only on a cache
        // miss.
        FontInstance natural(face, em, 1.0, 0, mono);
        if (natural.aveCharWidth > 0)
            xScale = std::clamp(std::fabs(lf.lfWidth * sx) / natural.aveCharWidth, 0.05, 20.0);
    }
    return instances.add(k, std::make_unique<FontInstance>(face, em, xScale, esc, mono));
}

// Builds the Marlett symbol c as polygons in a square of side s with its top left corner at x, y.
// The shapes are given as fractions of s with y growing downwards, and s must be positive. An
// unlisted character gives an empty result.
std::vector<Polys> marlettShape(char32_t c, double x, double y, double s)
{
    auto rect = [&](double l, double t, double r, double b) {
        return std::vector<DPoint>{{x + l * s, y + t * s}, {x + r * s, y + t * s}, {x + r * s, y + b * s}, {x + l * s, y + b * s}};
    };
    auto tri = [&](double ax, double ay, double bx, double by, double cx, double cy) {
        return std::vector<DPoint>{{x + ax * s, y + ay * s}, {x + bx * s, y + by * s}, {x + cx * s, y + cy * s}};
    };
    // Approximates a circle with 24 corners, one every 15 degrees.
    auto disc = [&](double cx, double cy, double r) {
        std::vector<DPoint> p;
        for (int i = 0; i < 24; ++i)
            p.push_back(DPoint{x + (cx + r * std::cos(i * std::numbers::pi / 12)) * s, y + (cy + r * std::sin(i * std::numbers::pi / 12)) * s});
        return p;
    };
    // The stroke is 7 percent of the side but at least one pixel: at s = 10 it is 0.1, exactly one
    // pixel.
    const double t = std::max(1.0 / s, 0.07);
    switch (c) {
    case U'0': return {{rect(0.25, 0.68, 0.65, 0.68 + 2 * t)}};
    // Outer and inner outline run in the same direction, so the inside stays open only under an
    // even-odd fill. The top edge is twice as thick as the others, like a title bar.
    case U'1': return {{rect(0.2, 0.2, 0.8, 0.8), rect(0.2 + t, 0.2 + 2 * t, 0.8 - t, 0.8 - t)}};
    case U'2':
        return {{rect(0.35, 0.15, 0.85, 0.6), rect(0.35 + t, 0.15 + 2 * t, 0.85 - t, 0.6 - t)},
                {rect(0.15, 0.4, 0.65, 0.85)},
                {rect(0.15 + t, 0.4 + 2 * t, 0.65 - t, 0.85 - t)}};
    case U'r': {
        const double w = 0.06;
        return {{{{x + (0.25 - w) * s, y + 0.25 * s}, {x + (0.25 + w) * s, y + 0.25 * s}, {x + (0.75 + w) * s, y + 0.75 * s},
                  {x + (0.75 - w) * s, y + 0.75 * s}}},
                {{{x + (0.75 - w) * s, y + 0.25 * s}, {x + (0.75 + w) * s, y + 0.25 * s}, {x + (0.25 + w) * s, y + 0.75 * s},
                  {x + (0.25 - w) * s, y + 0.75 * s}}}};
    }
    case U'3': return {{tri(0.6, 0.25, 0.6, 0.75, 0.35, 0.5)}};
    case U'4': return {{tri(0.4, 0.25, 0.4, 0.75, 0.65, 0.5)}};
    case U'5': return {{tri(0.25, 0.6, 0.75, 0.6, 0.5, 0.35)}};
    case U'6':
    case U'u': return {{tri(0.25, 0.4, 0.75, 0.4, 0.5, 0.65)}};
    case U'8':
    case U'7': return {{tri(0.4, 0.25, 0.4, 0.75, 0.65, 0.5)}};
    case U'a':
        // The tick is one outline: along its upper edge to the right, then back along the same
        // line shifted down by 0.15.
        return {{{{x + 0.2 * s, y + 0.5 * s}, {x + 0.4 * s, y + 0.7 * s}, {x + 0.8 * s, y + 0.3 * s}, {x + 0.8 * s, y + 0.45 * s},
                  {x + 0.4 * s, y + 0.85 * s}, {x + 0.2 * s, y + 0.65 * s}}}};
    case U'h':
    case U'i':
    case U'n': return {{disc(0.5, 0.5, 0.17)}};
    case U'l': return {{disc(0.5, 0.5, 0.4), disc(0.5, 0.5, 0.32)}};
    case U'm': return {{disc(0.5, 0.5, 0.32)}};
    case U'o':
    case U'p':
    case U'x':
        return {{tri(0.95, 0.35, 0.95, 0.45, 0.45, 0.95), tri(0.95, 0.55, 0.95, 0.65, 0.65, 0.95)},
                {tri(0.95, 0.75, 0.95, 0.85, 0.85, 0.95)}};
    default: return {};
    }
}

} // namespace gdi

using namespace gdi;

// Reports each family name once, in order without regard to case, and not once per style as
// separate entries. Returns 0 for a bad DC or no callback, 1 when nothing matched, otherwise the
// last callback result.
int EnumFontFamilies(HDC dc, LPCSTR family, FONTENUMPROC proc, LPARAM lParam)
{
    if (!validDC(dc) || !proc)
        return 0;
    std::set<std::string, bool (*)(const std::string&, const std::string&)> names(
        [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    std::map<std::string, bool> fixed;
    {
        // The lock covers only the collection of names. It is released before the callbacks run,
        // so a callback may use functions that take this mutex.
        std::lock_guard lock(fontMutex());
        initFontconfig();
        FcPattern* pat = FcPatternCreate();
        FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
        FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_SPACING, nullptr);
        FcFontSet* fs = FcFontList(nullptr, pat, os);
        for (int i = 0; fs && i < fs->nfont; ++i) {
            FcChar8* fam = nullptr;
            if (FcPatternGetString(fs->fonts[i], FC_FAMILY, 0, &fam) != FcResultMatch)
                continue;
            int spacing = FC_PROPORTIONAL;
            FcPatternGetInteger(fs->fonts[i], FC_SPACING, 0, &spacing);
            std::string n(reinterpret_cast<const char*>(fam));
            // A longer name could not be stored in lfFaceName with its terminator, so it could not
            // be selected afterwards.
            if (n.size() >= LF_FACESIZE)
                continue;
            names.insert(n);
            fixed[n] = spacing == FC_MONO;
        }
        if (fs)
            FcFontSetDestroy(fs);
        FcObjectSetDestroy(os);
        FcPatternDestroy(pat);
    }
    // These names are offered whether installed or not, since resolveFace maps them through the
    // substitution table.
    for (const char* alias : {"Arial", "Courier New", "Times New Roman", "MS Sans Serif", "Tahoma"}) {
        names.insert(alias);
        fixed[alias] = std::strcmp(alias, "Courier New") == 0;
    }
    int last = 1;
    for (const std::string& n : names) {
        if (family && strcasecmp(family, n.c_str()) != 0)
            continue;
        // Zeroed first, so the bounded copies below always leave a terminator. Sizes and weights
        // are nominal values, not measured from the font.
        ENUMLOGFONT elf{};
        std::strncpy(elf.elfLogFont.lfFaceName, n.c_str(), LF_FACESIZE - 1);
        std::strncpy(reinterpret_cast<char*>(elf.elfFullName), n.c_str(), LF_FULLFACESIZE - 1);
        std::strncpy(reinterpret_cast<char*>(elf.elfStyle), "Regular", LF_FACESIZE - 1);
        elf.elfLogFont.lfHeight = 16;
        elf.elfLogFont.lfWeight = FW_NORMAL;
        elf.elfLogFont.lfCharSet = ANSI_CHARSET;
        elf.elfLogFont.lfOutPrecision = OUT_STROKE_PRECIS;
        elf.elfLogFont.lfClipPrecision = CLIP_STROKE_PRECIS;
        elf.elfLogFont.lfQuality = DRAFT_QUALITY;
        elf.elfLogFont.lfPitchAndFamily = static_cast<BYTE>(fixed[n] ? (FIXED_PITCH | FF_MODERN) : (VARIABLE_PITCH | FF_SWISS));
        NEWTEXTMETRIC tm{};
        tm.tmHeight = 16;
        tm.tmWeight = FW_NORMAL;
        // The Windows flag works in reverse of its name: TMPF_FIXED_PITCH set means variable
        // pitch.
        tm.tmPitchAndFamily = static_cast<BYTE>((fixed[n] ? 0 : TMPF_FIXED_PITCH) | TMPF_TRUETYPE);
        tm.tmCharSet = ANSI_CHARSET;
        last = proc(&elf.elfLogFont, &tm, TRUETYPE_FONTTYPE, lParam);
        // A callback returning 0 ends the enumeration, and that 0 is passed on to the caller.
        if (last == 0)
            break;
    }
    return last;
}
