/*
 * Draws text, rectangles and pictures in window pixels over a GL view, using bitmap fonts that are
 * loaded from a picture and a binary map beside it. LoadDefaultFonts fills the process-wide state
 * and needs a current context, since loading creates textures. Drawing is bracketed: one of the
 * Begin functions sets projection, blending and texturing for its kind of content, the draw calls
 * emit quads under that state, and End switches part of it off again. LayoutText and the map and
 * pixel conversions make no GL calls, so they work without a context.
 */
#include "render3d/GLTextOverlay.h"

#include "platform/gl/OffscreenGLContext.h"
#include "preferences/CWZPreferences.h"
#include "render3d/ProfilerDisplay.h"
#include "uikit/images/SECImage.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>
#include <cstring>

namespace qvx::view3d {

namespace {

constexpr const char* kFirstFont = "Courier New.bmp";
constexpr const char* kSecondFont = "Century.bmp";

struct OverlayGlobals {
    OverlayState state;
    std::unique_ptr<GLFont> fonts[2];
    std::unique_ptr<CProfilerDisplay> profiler;
};

// Created on first use and shared by the whole process; the accessors below hand out references
// and pointers into it.
OverlayGlobals& Globals()
{
    static OverlayGlobals globals;
    return globals;
}

std::int32_t ReadMapInt(const std::uint8_t* p)
{
    // Assembled byte by byte, so neither the alignment of p nor the machine's byte order matters.
    // The bytes are widened to unsigned first because shifting a set top bit into a signed int
    // would be a problem.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

float ReadMapFloat(const std::uint8_t* p)
{
    const std::uint32_t bits = static_cast<std::uint32_t>(ReadMapInt(p));
    float value = 0.0f;
    // Copies the bit pattern, not the number: the bytes 00 00 80 3F make 0x3F800000, which is
    // 1.0f.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Appends the file to out. False means only that it could not be opened; an empty or short file
// returns true and is turned down by ParseFontMap.
bool ReadFontMapFile(const std::string& path, std::vector<std::uint8_t>& out)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (file == nullptr)
        return false;
    std::uint8_t buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0;) {
        out.insert(out.end(), buffer, buffer + n);
        if (out.size() > GLFont::kMapBlockSize + 0x10000 + 2)
            break; // a map is never longer than its largest header and its block
    }
    return true;
}

std::string FontFolder()
{
    // The image name is appended to this directly, with no separator added, so the preference has
    // to end in one. Without preferences the result is empty and names are relative to the working
    // directory.
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs != nullptr ? std::string(prefs->mFontPath.GetString()) : std::string();
}

// Orthographic window pixels, depth test off, no lights and no culling: the state of every mode.
void SetWindowProjection(int mode)
{
    OverlayState& s = GLTextOverlay::State();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Vertices given with two coordinates have z = 0, which lies exactly on the near plane and so
    // is still drawn. glOrtho refuses an empty range, so width and height must not be 0.
    glOrtho(0.0, s.width, 0.0, s.height, 0.0, -100.0);
    // Overlay quads pass whatever depth the 3D scene left behind; End goes back to GL_LESS.
    glDepthFunc(GL_ALWAYS);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    s.mode = mode;
}

void ResetTextureMatrix()
{
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
}

void ResetModelview()
{
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Filters and wrapping belong to the texture object, so this replaces the mipmap filter
// LoadTexture set on it. Modulation multiplies the texel by the current colour: a white texel with
// alpha 0.5 under red with alpha 0.5 gives red with alpha 0.25.
void BindClamped(unsigned texture, GLint filter)
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, white);
}

} // namespace

const GLGlyph* GLFont::Glyph(char c) const
{
    // The cast keeps bytes from 128 up from turning negative where char is signed. 'A' is 65 and
    // so takes entry 33.
    const int code = static_cast<unsigned char>(c);
    if (code < kFirst || code > kLast)
        return nullptr;
    return &glyphs[code - kFirst];
}

bool ParseFontMap(const std::uint8_t* data, std::size_t size, GLFont& font)
{
    if (data == nullptr || size < 2)
        return false;
    const std::size_t headerLength = static_cast<std::size_t>(data[0]) | static_cast<std::size_t>(data[1]) << 8;
    const std::size_t blockStart = 2 + headerLength;
    // size is compared with blockStart first, so the subtraction cannot wrap round. The block
    // takes 16 + 94 * 28 = 2648 bytes; with a header of 10 bytes it starts at 12 and the map needs
    // at least 2660. Until this check has passed, font is untouched.
    if (size < blockStart || size - blockStart < GLFont::kMapBlockSize)
        return false;
    const std::uint8_t* p = data + blockStart;
    font.cellHeight = ReadMapInt(p + 12);
    p += 16;
    for (GLGlyph& glyph : font.glyphs) {
        glyph.a = static_cast<float>(ReadMapInt(p));
        glyph.b = static_cast<float>(ReadMapInt(p + 4));
        glyph.advance = static_cast<float>(ReadMapInt(p + 8));
        glyph.uLeft = ReadMapFloat(p + 12);
        // Turned over to count from the top, because CoverageFromBgr puts the picture's top row
        // first in the texture: 0.75 in the map becomes 0.25.
        glyph.tTop = 1.0f - ReadMapFloat(p + 16);
        glyph.uRight = ReadMapFloat(p + 20);
        glyph.tBottom = 1.0f - ReadMapFloat(p + 24);
        p += 28;
    }
    return true;
}

std::string FontImageName(const std::string& name)
{
    return name.find('.') == std::string::npos ? name + ".jpg" : name;
}

std::string FontMapName(const std::string& imagePath)
{
    const std::size_t slash = imagePath.find_last_of('/');
    const std::size_t dot = imagePath.find_last_of('.');
    // A dot counts only after the last slash: "a.b/Font" becomes "a.b/Font.font_map", while
    // "a/Font.bmp" becomes "a/Font.font_map".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? imagePath.substr(0, dot) : imagePath) + ".font_map";
}

// The quads point into font's glyph table, so they are valid only as long as font is.
std::vector<GlyphQuad> LayoutText(const GLFont& font, float x, float y, const char* text, float maxWidth)
{
    std::vector<GlyphQuad> quads;
    if (text == nullptr)
        return quads;
    x -= 0.5f;
    float width = 0.0f;
    for (const char* c = text; *c != '\0'; ++c) {
        const GLGlyph* glyph = font.Glyph(*c);
        if (glyph == nullptr)
            continue;
        // A glyph that ends exactly at the limit still fits. With advances of 10 and a limit of 25
        // two glyphs are kept, since 20 + 10 is over 25; with a limit of 30 three are.
        if (maxWidth != 0.0f && width + glyph->advance > maxWidth)
            break;
        // The width comes from the glyph's share of the image, not from its advance: 0.25 to
        // 0.3125 of an image 256 wide is 16 pixels, one per image pixel.
        quads.push_back({x, y, (glyph->uRight - glyph->uLeft) * static_cast<float>(font.imageWidth),
                         static_cast<float>(font.cellHeight), glyph});
        x += glyph->advance;
        width += glyph->advance;
    }
    return quads;
}

std::vector<std::uint8_t> CoverageFromBgr(const std::uint8_t* bgrBottomUp, int width, int height)
{
    // Everything starts as 255, so only the alpha bytes need writing and the colour stays white
    // for tinting.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 255);
    for (int row = 0; row < height; ++row) {
        // Reverses the row order: with a height of 3, output row 0 is read from input row 2.
        const std::uint8_t* in = bgrBottomUp + static_cast<std::size_t>(height - 1 - row) * width * 3;
        std::uint8_t* out = pixels.data() + static_cast<std::size_t>(row) * width * 4;
        for (int x = 0; x < width; ++x)
            out[x * 4 + 3] = in[x * 3];
    }
    return pixels;
}

OverlayState& GLTextOverlay::State()
{
    return Globals().state;
}

const GLFont* GLTextOverlay::Font(int index)
{
    return index == 0 || index == 1 ? Globals().fonts[index].get() : nullptr;
}

CProfilerDisplay* GLTextOverlay::Profiler()
{
    return Globals().profiler.get();
}

void GLTextOverlay::LoadDefaultFonts(int width, int height)
{
    OverlayGlobals& g = Globals();
    // The profiler overlay marks the set as loaded, even when a font failed. Fonts are not tried
    // again until FreeFonts has removed it.
    if (g.profiler != nullptr)
        return;
    // The new state must come before the fonts: LoadTexture adds to its texture list and checks
    // the limit against it.
    g.state = OverlayState{};
    g.state.width = width;
    g.state.height = height;
    g.state.context = COffscreenGLContext::CurrentSerial();
    g.fonts[0] = LoadFont(kFirstFont);
    // Each slot falls back to the other slot's font file, so one readable font is enough to fill
    // both. They are still separate GLFont objects with a texture each.
    if (g.fonts[0] == nullptr)
        g.fonts[0] = LoadFont(kSecondFont);
    g.fonts[1] = LoadFont(kSecondFont);
    if (g.fonts[1] == nullptr)
        g.fonts[1] = LoadFont(kFirstFont);
    g.profiler = std::make_unique<CProfilerDisplay>();
}

std::unique_ptr<GLFont> GLTextOverlay::LoadFont(const std::string& name)
{
    const std::string path = FontFolder() + FontImageName(name);
    std::vector<std::uint8_t> map;
    // The map is read and checked before the picture, so a font without a usable map creates no
    // texture and takes no place in the list.
    if (!ReadFontMapFile(FontMapName(path), map))
        return nullptr;
    auto font = std::make_unique<GLFont>();
    if (!ParseFontMap(map.data(), map.size(), *font))
        return nullptr;
    const std::optional<OverlayTexture> texture = LoadTexture(path);
    if (!texture)
        return nullptr;
    font->texture = texture->name;
    font->imageWidth = texture->width;
    font->imageHeight = texture->height;
    return font;
}

std::optional<OverlayTexture> GLTextOverlay::LoadTexture(const std::string& path)
{
    OverlayState& s = State();
    // The limit covers fonts and pictures together, counted by the pixel buffers kept in the
    // state.
    if (static_cast<int>(s.textures.size()) >= kMaxTextures)
        return std::nullopt;
    std::unique_ptr<SECImage> image(SECImage::LoadAnyFromPath(path.c_str()));
    if (image == nullptr || !image->HasPicture())
        return std::nullopt;
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    std::vector<std::uint8_t> bgr(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    for (int row = 0; row < height; ++row)
        image->RowToBgr(image->Row(static_cast<unsigned>(row)), bgr.data() + static_cast<std::size_t>(row) * width * 3);
    std::vector<std::uint8_t> pixels = CoverageFromBgr(bgr.data(), width, height);
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0)
        return std::nullopt;
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // GLU scales the picture to a size the texture can have. The width and height returned below
    // remain the picture's own, which is what LayoutText needs to turn texture coordinates into
    // pixels.
    gluBuild2DMipmaps(GL_TEXTURE_2D, 4, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    s.textures.push_back(std::move(pixels));
    return OverlayTexture{name, width, height};
}

void GLTextOverlay::FreeFonts()
{
    OverlayGlobals& g = Globals();
    g.fonts[0].reset();
    g.fonts[1].reset();
    // Pointers obtained from Font or Profiler are invalid after this, and the next
    // LoadDefaultFonts loads anew.
    g.profiler.reset();
}

// Makes no GL call: the new size takes effect at the next Begin function or SetPerspective. Mouse
// state and mode are cleared, while topOffset, textures and context are kept.
void GLTextOverlay::SetSize(int width, int height)
{
    OverlayState& s = State();
    s.width = width;
    s.height = height;
    s.mouseX = 0;
    s.mouseY = 0;
    s.mouseDown = 0;
    s.spare = 0;
    s.mode = 0;
}

// False leaves GL as it was. Unlike the other Begin functions this one keeps the model-view
// matrix, so text is moved by whatever transform the caller has set.
bool GLTextOverlay::BeginText(const GLFont* font)
{
    if (font == nullptr)
        return false;
    SetWindowProjection(1);
    ResetTextureMatrix();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    BindClamped(font->texture, GL_LINEAR);
    glMatrixMode(GL_MODELVIEW);
    return true;
}

// The texture matrix is left alone, since texturing is off in this mode.
void GLTextOverlay::Begin()
{
    SetWindowProjection(3);
    ResetModelview();
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void GLTextOverlay::BeginPlain()
{
    SetWindowProjection(2);
    ResetTextureMatrix();
    ResetModelview();
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
}

void GLTextOverlay::BeginImage(unsigned texture)
{
    SetWindowProjection(4);
    ResetTextureMatrix();
    ResetModelview();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    BindClamped(texture, GL_NEAREST);
}

// The projection matrix, lighting and culling stay as the overlay set them, so 3D drawing
// afterwards has to set its own. GL_PROJECTION is left as the current matrix for that.
void GLTextOverlay::End()
{
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glDepthFunc(GL_LESS);
    glMatrixMode(GL_PROJECTION);
    State().mode = 0;
}

void GLTextOverlay::DrawText(const GLFont* font, float x, float y, const char* text, float red, float green,
                             float blue, float alpha, float maxWidth)
{
    if (font == nullptr)
        return;
    // The font's texture is not bound here: BeginText must have been called with the same font.
    // The corners run anticlockwise from the lower left, and null text gives an empty batch.
    glBegin(GL_QUADS);
    glColor4f(red, green, blue, alpha);
    for (const GlyphQuad& q : LayoutText(*font, x, y, text, maxWidth)) {
        const GLGlyph& g = *q.glyph;
        glTexCoord2f(g.uLeft, g.tBottom);
        glVertex2f(q.x, q.y);
        glTexCoord2f(g.uRight, g.tBottom);
        glVertex2f(q.x + q.width, q.y);
        glTexCoord2f(g.uRight, g.tTop);
        glVertex2f(q.x + q.width, q.y + q.height);
        glTexCoord2f(g.uLeft, g.tTop);
        glVertex2f(q.x, q.y + q.height);
    }
    glEnd();
}

// Measures with font 0 whichever font the text is drawn in, and skips missing characters just as
// LayoutText does.
float GLTextOverlay::TextWidth(const char* text)
{
    const GLFont* font = Font(0);
    if (font == nullptr || text == nullptr)
        return 0.0f;
    float width = 0.0f;
    for (const char* c = text; *c != '\0'; ++c)
        if (const GLGlyph* glyph = font->Glyph(*c))
            width += glyph->advance;
    return width;
}

void GLTextOverlay::DrawImage(unsigned texture, float x, float y, float width, float height)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(x, y);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(x + width, y);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(x + width, y + height);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(x, y + height);
    glEnd();
    // Leaves the texture matrix current and the mode at 0, while blending and texturing stay on
    // until End.
    ResetTextureMatrix();
    State().mode = 0;
}

void GLTextOverlay::FillRect(float x, float y, float width, float height)
{
    glBegin(GL_QUADS);
    glVertex2f(x, y);
    glVertex2f(x + width, y);
    glVertex2f(x + width, y + height);
    glVertex2f(x, y + height);
    glEnd();
}

void GLTextOverlay::SetPerspective()
{
    const OverlayState& s = State();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0.0, 0.0, 5.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // With no height the aspect ratio is 1, which avoids dividing by zero; 800 by 600 gives 1.333.
    gluPerspective(90.0, s.height > 0 ? static_cast<double>(s.width) / s.height : 1.0, 0.1, 1000.0);
}

} // namespace qvx::view3d
