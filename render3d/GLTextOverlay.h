#pragma once
// Flat 2D material over a 3D view: text in a bitmap font held as a texture, coloured rectangles
// and pictures, all in window pixels with the origin at the lower left. One overlay state and two
// fonts per process; the profiler overlay draws with them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qvx::view3d {

class CProfilerDisplay;

// Texture coordinates of a glyph's quad (t counted from the font image's top row) and the three
// numbers of the font map, of which only the advance is drawn with.
struct GLGlyph {
    float uLeft = 0.0f;
    float tBottom = 0.0f;
    float uRight = 0.0f;
    float tTop = 0.0f;
    float a = 0.0f;
    float b = 0.0f;
    float advance = 0.0f;
};

struct GLFont {
    static constexpr int kFirst = 32;
    static constexpr int kLast = 125;
    static constexpr int kGlyphCount = kLast - kFirst + 1;
    // Block head and glyph table of a font map.
    static constexpr std::size_t kMapBlockSize = 16 + kGlyphCount * 28;

    unsigned texture = 0;
    int imageWidth = 0;
    int imageHeight = 0;
    int cellHeight = 0;
    GLGlyph glyphs[kGlyphCount];

    // Null for a character the font does not have.
    const GLGlyph* Glyph(char c) const;
};

// Reads a font map (little-endian: header length, header, block head, glyph table); false when
// the block is not there in full.
bool ParseFontMap(const std::uint8_t* data, std::size_t size, GLFont& font);
// The font image's file name: ".jpg" is added to a name without a dot.
std::string FontImageName(const std::string& name);
// The font map beside an image: its extension replaced by ".font_map".
std::string FontMapName(const std::string& imagePath);

// One glyph of a laid-out text: its quad's lower left corner and size in pixels.
struct GlyphQuad {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    const GLGlyph* glyph = nullptr;
};
// The quads of a text from (x, y): characters outside 32..125 are skipped, and with a maximum
// width other than 0 the text stops before the glyph that would pass it.
std::vector<GlyphQuad> LayoutText(const GLFont& font, float x, float y, const char* text, float maxWidth);

struct OverlayTexture {
    unsigned name = 0;
    int width = 0;
    int height = 0;
};

// The coverage buffer of a font or picture: white pixels whose alpha is each source pixel's first
// byte, rows from the top. bgrBottomUp holds width x height blue-green-red triples, bottom row first.
std::vector<std::uint8_t> CoverageFromBgr(const std::uint8_t* bgrBottomUp, int width, int height);

struct OverlayState {
    int width = 200;
    int height = 200;
    // Pixels kept free at the top of the view for the overlays.
    int topOffset = 0;
    int mouseX = 0;
    int mouseY = 0;
    std::uint8_t mouseDown = 0;
    std::uint8_t spare = 0;
    // 0 none, 1 font text, 2 plain 2D, 3 coloured 2D with blending, 4 a picture.
    int mode = 0;
    std::vector<std::vector<std::uint8_t>> textures;
    // The GL context the fonts were loaded in (COffscreenGLContext::CurrentSerial).
    std::uint64_t context = 0;
};

class GLTextOverlay {
public:
    static constexpr int kMaxTextures = 128;

    // Nothing while the profiler overlay exists; else a new state of that size, the two fonts and
    // the profiler overlay.
    static void LoadDefaultFonts(int width, int height);
    // FontPath of the preferences + the name; none when the picture or its font map cannot be read.
    static std::unique_ptr<GLFont> LoadFont(const std::string& name);
    static std::optional<OverlayTexture> LoadTexture(const std::string& path);
    // Frees the fonts and the profiler overlay; the state stays.
    static void FreeFonts();
    static void SetSize(int width, int height);

    static bool BeginText(const GLFont* font);
    static void Begin();
    static void BeginPlain();
    static void BeginImage(unsigned texture);
    static void End();
    static void DrawText(const GLFont* font, float x, float y, const char* text, float red, float green, float blue,
                         float alpha, float maxWidth);
    // Sum of the first font's advances over the characters it has; 0 without a font.
    static float TextWidth(const char* text);
    static void DrawImage(unsigned texture, float x, float y, float width, float height);
    // A filled rectangle in the current colour (inside Begin or BeginPlain).
    static void FillRect(float x, float y, float width, float height);
    static void SetPerspective();

    static OverlayState& State();
    // Font 0 or 1; null when it did not load.
    static const GLFont* Font(int index);
    static CProfilerDisplay* Profiler();
};

} // namespace qvx::view3d
