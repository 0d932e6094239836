// Text, rectangles and pictures over the 3D view: the font map, the text layout, loading fonts from
// the font folder and what the overlay leaves on the pixels of a real GL context.

#include "platform/gl/OffscreenGLContext.h"
#include "preferences/CWZPreferences.h"
#include "render3d/GLTextOverlay.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace qvx::view3d;

namespace {

void PutInt(std::vector<std::uint8_t>& out, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i)));
}

void PutFloat(std::vector<std::uint8_t>& out, float value)
{
    std::int32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    PutInt(out, bits);
}

// A map of a font whose every glyph is 8 pixels wide with an advance of 10, cells 12 high; the
// glyph of 'A' takes the left half of the image.
std::vector<std::uint8_t> FontMap(const std::string& header = "hdr")
{
    std::vector<std::uint8_t> map = {static_cast<std::uint8_t>(header.size()), 0};
    map.insert(map.end(), header.begin(), header.end());
    for (int v : {64, 16, 10, 12})
        PutInt(map, v);
    for (int c = GLFont::kFirst; c <= GLFont::kLast; ++c) {
        PutInt(map, 1);
        PutInt(map, 2);
        PutInt(map, 10);
        const bool a = c == 'A';
        PutFloat(map, a ? 0.0f : 0.5f);
        PutFloat(map, 1.0f);
        PutFloat(map, a ? 0.125f : 0.625f);
        PutFloat(map, 0.25f);
    }
    return map;
}

struct TempFolder {
    TempFolder()
    {
        char name[] = "/tmp/qvx-overlay-XXXXXX";
        path = ::mkdtemp(name);
    }
    ~TempFolder() { std::filesystem::remove_all(path); }
    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        std::ofstream(path + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                  static_cast<std::streamsize>(bytes.size()));
    }
    std::string path;
};

// A 24-bit BMP: white on the left half, black on the right, width x height.
std::vector<std::uint8_t> HalfWhiteBitmap(int width, int height)
{
    const int rowBytes = (width * 3 + 3) & ~3;
    std::vector<std::uint8_t> out = {'B', 'M'};
    PutInt(out, 54 + rowBytes * height);
    PutInt(out, 0);
    PutInt(out, 54);
    PutInt(out, 40);
    PutInt(out, width);
    PutInt(out, height);
    out.push_back(1);
    out.push_back(0);
    out.push_back(24);
    out.push_back(0);
    for (int i = 0; i < 6; ++i)
        PutInt(out, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < 3; ++k)
                out.push_back(x < width / 2 ? 255 : 0);
        out.resize(out.size() + static_cast<std::size_t>(rowBytes - width * 3), 0);
    }
    return out;
}

} // namespace

TEST(FontMap, ReadsGlyphsAndRefusesShortBlocks)
{
    GLFont font;
    const std::vector<std::uint8_t> map = FontMap();
    ASSERT_TRUE(ParseFontMap(map.data(), map.size(), font));
    EXPECT_EQ(font.cellHeight, 12);
    const GLGlyph* a = font.Glyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->uLeft, 0.0f);
    EXPECT_FLOAT_EQ(a->uRight, 0.125f);
    EXPECT_FLOAT_EQ(a->tTop, 0.0f);     // 1 - v0
    EXPECT_FLOAT_EQ(a->tBottom, 0.75f); // 1 - v1
    EXPECT_FLOAT_EQ(a->advance, 10.0f);
    EXPECT_EQ(font.Glyph('~'), nullptr); // 126 is past the table
    EXPECT_EQ(font.Glyph('\x1f'), nullptr);

    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{5}, map.size() - 1}) {
        SCOPED_TRACE(cut);
        GLFont shortFont;
        EXPECT_FALSE(ParseFontMap(map.data(), cut, shortFont));
    }
    // A header length that points past the end.
    std::vector<std::uint8_t> lying = map;
    lying[0] = 0xFF;
    lying[1] = 0xFF;
    EXPECT_FALSE(ParseFontMap(lying.data(), lying.size(), font));
}

TEST(FontMap, NamesOfImageAndMap)
{
    EXPECT_EQ(FontImageName("Courier"), "Courier.jpg");
    EXPECT_EQ(FontImageName("Courier New.bmp"), "Courier New.bmp");
    EXPECT_EQ(FontMapName("/fonts/Courier.jpg"), "/fonts/Courier.font_map");
    EXPECT_EQ(FontMapName("/fonts.d/Courier"), "/fonts.d/Courier.font_map");
}

TEST(TextLayout, SkipsCharactersOutsideTheFontAndStopsAtTheWidth)
{
    GLFont font;
    const std::vector<std::uint8_t> map = FontMap();
    ASSERT_TRUE(ParseFontMap(map.data(), map.size(), font));
    font.imageWidth = 64;

    struct Case {
        const char* text;
        float maxWidth;
        std::size_t glyphs;
    } const cases[] = {
        {"AB", 0.0f, 2},
        {"A\xE9\xFC" "B", 0.0f, 2}, // accented letters draw nothing and take no room
        {"ABC", 9.0f, 0},           // narrower than the first advance
        {"ABC", 20.0f, 2},
        {"ABC", 25.0f, 2},
        {"", 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LayoutText(font, 100.0f, 50.0f, c.text, c.maxWidth).size(), c.glyphs);
    }
    const std::vector<GlyphQuad> quads = LayoutText(font, 100.0f, 50.0f, "A\xE9" "B", 0.0f);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0].x, 99.5f);
    EXPECT_FLOAT_EQ(quads[1].x, 109.5f);
    EXPECT_FLOAT_EQ(quads[0].width, 8.0f); // (u right - u left) x image width
    EXPECT_FLOAT_EQ(quads[0].height, 12.0f);
}

TEST(Coverage, TakesAlphaFromTheFirstByteRowsFromTheTop)
{
    // Two rows, bottom first: the bottom pixel's first byte is 10, the top one's 200.
    const std::uint8_t bgr[] = {10, 0, 0, 200, 1, 1};
    const std::vector<std::uint8_t> pixels = CoverageFromBgr(bgr, 1, 2);
    ASSERT_EQ(pixels.size(), 8u);
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[3], 200);
    EXPECT_EQ(pixels[7], 10);
}

struct OverlayGL : ::testing::Test {
    OverlayGL()
    {
        setenv("QVX_REGISTRY", (folder.path + "/registry").c_str(), 1);
        prefs = std::make_unique<CWZPreferences>();
        prefs->mFontPath = (folder.path + "/").c_str();
    }
    ~OverlayGL() override { GLTextOverlay::FreeFonts(); }
    TempFolder folder;
    std::unique_ptr<CWZPreferences> prefs;
    COffscreenGLContext context;
};

TEST_F(OverlayGL, FallsBackToTheOtherFontAndDrawsWhiteGlyphsOverTheScene)
{
    if (!context.Create(64, 32))
        GTEST_SKIP() << context.LastError();
    // Only Century is there: both fonts come from it.
    folder.Write("Century.bmp", HalfWhiteBitmap(64, 16));
    folder.Write("Century.font_map", FontMap());
    GLTextOverlay::LoadDefaultFonts(64, 32);
    ASSERT_NE(GLTextOverlay::Font(0), nullptr);
    ASSERT_NE(GLTextOverlay::Font(1), nullptr);
    ASSERT_NE(GLTextOverlay::Profiler(), nullptr);
    EXPECT_FLOAT_EQ(GLTextOverlay::TextWidth("A\xE9" "B"), 20.0f);

    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const GLFont* font = GLTextOverlay::Font(0);
    ASSERT_TRUE(GLTextOverlay::BeginText(font));
    EXPECT_EQ(GLTextOverlay::State().mode, 1);
    // 'A' samples the white left half of the image, 'B' the black right half (clear there).
    GLTextOverlay::DrawText(font, 10.0f, 4.0f, "AB", 1.0f, 1.0f, 1.0f, 1.0f, 0.0f);
    GLTextOverlay::End();
    EXPECT_EQ(GLTextOverlay::State().mode, 0);
    // A translucent red rectangle over the right-hand side.
    GLTextOverlay::Begin();
    glColor4f(1.0f, 0.0f, 0.0f, 0.5f);
    GLTextOverlay::FillRect(40.0f, 0.0f, 24.0f, 32.0f);
    GLTextOverlay::End();

    const std::vector<std::uint32_t> pixels = context.ReadPixels(); // top row first, 0xAARRGGBB
    auto at = [&](int x, int yFromBottom) { return pixels[static_cast<std::size_t>(31 - yFromBottom) * 64 + x] & 0xFFFFFF; };
    EXPECT_EQ(at(13, 8), 0xFFFFFFu) << "inside the glyph of A";
    EXPECT_EQ(at(24, 8), 0x0000FFu) << "the glyph of B is empty";
    EXPECT_EQ(at(13, 20), 0x0000FFu) << "above the text";
    const std::uint32_t blended = at(50, 16);
    EXPECT_NEAR(static_cast<int>(blended >> 16), 128, 2);
    EXPECT_NEAR(static_cast<int>(blended & 0xFF), 127, 2);
}

TEST_F(OverlayGL, WithoutFontFilesNothingLoadsAndASecondCallKeepsTheState)
{
    if (!context.Create(16, 16))
        GTEST_SKIP() << context.LastError();
    GLTextOverlay::LoadDefaultFonts(300, 200);
    EXPECT_EQ(GLTextOverlay::Font(0), nullptr);
    EXPECT_EQ(GLTextOverlay::Font(1), nullptr);
    EXPECT_EQ(GLTextOverlay::TextWidth("abc"), 0.0f);
    EXPECT_FALSE(GLTextOverlay::BeginText(nullptr));
    GLTextOverlay::State().topOffset = 7;
    GLTextOverlay::LoadDefaultFonts(10, 10); // the profiler overlay exists: nothing changes
    EXPECT_EQ(GLTextOverlay::State().width, 300);
    EXPECT_EQ(GLTextOverlay::State().topOffset, 7);
    // A map without its picture, and a picture with a short map.
    folder.Write("Courier New.font_map", FontMap());
    EXPECT_EQ(GLTextOverlay::LoadFont("Courier New.bmp"), nullptr);
    folder.Write("Century.bmp", HalfWhiteBitmap(8, 8));
    std::vector<std::uint8_t> shortMap = FontMap();
    shortMap.resize(shortMap.size() - 1);
    folder.Write("Century.font_map", shortMap);
    EXPECT_EQ(GLTextOverlay::LoadFont("Century.bmp"), nullptr);
}

TEST_F(OverlayGL, TheTextureTableRefusesThe129th)
{
    if (!context.Create(16, 16))
        GTEST_SKIP() << context.LastError();
    folder.Write("p.bmp", HalfWhiteBitmap(2, 2));
    GLTextOverlay::State() = OverlayState{};
    for (int i = 0; i < GLTextOverlay::kMaxTextures; ++i)
        ASSERT_TRUE(GLTextOverlay::LoadTexture(folder.path + "/p.bmp").has_value()) << i;
    EXPECT_FALSE(GLTextOverlay::LoadTexture(folder.path + "/p.bmp").has_value());
    GLTextOverlay::State() = OverlayState{};
    EXPECT_FALSE(GLTextOverlay::LoadTexture(folder.path + "/missing.bmp").has_value());
}
