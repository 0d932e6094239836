#include "render3d/CFontData.h"

#include "platform/gl/OffscreenGLContext.h"
#include "render3d/OutlineFontCache.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <unistd.h>

namespace {

constexpr int kSide = 64;

class FontOnGL : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mContext.Create(kSide, kSide)) << mContext.LastError(); }

    // Pixels covered by the given lists drawn white on black; the view shows x from -0.25 to 1.75
    // and y from -0.5 to 1.5 em, looking at the front, or along the extrusion from the right.
    int CoveredPixels(const std::string& text, int listBase, bool edgeOn)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-0.25, 1.75, -0.5, 1.5, -10.0, 10.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        if (edgeOn)
            glRotated(-90.0, 0.0, 1.0, 0.0);
        glColor3ub(255, 255, 255);
        glListBase(static_cast<GLuint>(listBase));
        glCallLists(static_cast<GLsizei>(text.size()), GL_UNSIGNED_BYTE, text.data());
        int covered = 0;
        for (std::uint32_t pixel : mContext.ReadPixels())
            covered += (pixel & 0xFF) > 128 ? 1 : 0;
        return covered;
    }

    COffscreenGLContext mContext;
};

} // namespace

TEST_F(FontOnGL, ArialOutlinesMeasureAsArialDoes)
{
    CFontData font("Arial", 0, 0);
    const int base = BuildFontLists(0.1f, font);
    ASSERT_NE(base, 0);
    EXPECT_EQ(font.mListBase, base);
    EXPECT_EQ(glIsList(static_cast<GLuint>(base + 255)), GL_TRUE);
    // Arial's published metrics (2048 units to the em): ascent 1854, descent 434, 'A' advances
    // 1366, the space 569.
    EXPECT_NEAR(font.mHeightScale, (1854.0 + 434.0) / 2048.0, 1e-4);
    EXPECT_NEAR(font.mDescentFraction, 434.0 / 2288.0, 1e-4);
    EXPECT_NEAR(font.mGlyphs['A'].gmfCellIncX, 1366.0 / 2048.0, 1e-4);
    EXPECT_GT(font.mGlyphs['A'].gmfBlackBoxY, 0.6f);
    EXPECT_NEAR(font.mGlyphs[' '].gmfCellIncX, 569.0 / 2048.0, 1e-4);
    EXPECT_EQ(font.mGlyphs[' '].gmfBlackBoxX, 0.0f);
    EXPECT_GT(font.mGlyphs[0x80].gmfBlackBoxX, 0.0f) << "0x80 is the euro sign of the ANSI code page";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    FreeFontLists(font);
    EXPECT_EQ(font.mListBase, 0);
    EXPECT_EQ(glIsList(static_cast<GLuint>(base)), GL_FALSE);
}

TEST_F(FontOnGL, GlyphsFillAdvanceAndExtrude)
{
    CFontData flat("Arial", 0, 0), deep("Arial", 0, 0);
    ASSERT_NE(BuildFontLists(0.0f, flat), 0);
    ASSERT_NE(BuildFontLists(0.5f, deep), 0);
    const int one = CoveredPixels("H", flat.mListBase, false);
    EXPECT_GT(one, 100);
    // The second H lands on other pixel fractions: about as many pixels again.
    EXPECT_NEAR(CoveredPixels("HH", flat.mListBase, false), 2 * one, one / 5) << "each list moves on by its advance";
    EXPECT_EQ(CoveredPixels(" ", flat.mListBase, false), 0);
    EXPECT_EQ(CoveredPixels("H", deep.mListBase, false), one) << "the front face is the same";
    EXPECT_GT(CoveredPixels("H", deep.mListBase, true), 100) << "the sides show edge-on";
    EXPECT_LT(CoveredPixels("H", flat.mListBase, true), 40) << "without depth there are no sides";
    FreeFontLists(flat);
    FreeFontLists(deep);
}

// Curves are cut as finely as one design unit asks and no finer: Arial's 'a' (27 curves in its 2048
// units to the em) takes about 140 triangles, where eight pieces a curve made 224 and one piece a curve
// would leave its bowl a polygon.
TEST_F(FontOnGL, CurvesAreCutToOneDesignUnit)
{
    CFontData flat("Arial", 0, 0);
    ASSERT_NE(BuildFontLists(0.0f, flat), 0);
    const std::size_t triangles = flat.mMeshes['a'].triangles.size() / 18;
    EXPECT_GT(triangles, 100u);
    EXPECT_LT(triangles, 180u);
    EXPECT_EQ(flat.mMeshes['l'].triangles.size() / 18, 2u) << "a straight-sided letter has no curve to cut";

    // Coarse lists, for letters small on screen: far fewer corners, the same measures.
    CFontData coarse("Arial", 0, 0);
    ASSERT_NE(BuildFontLists(0.0f, coarse, qvx::view3d::kCoarseDeviation), 0);
    EXPECT_LT(coarse.mMeshes['a'].triangles.size() / 18, triangles / 2);
    EXPECT_EQ(coarse.mMeshes['l'].triangles.size() / 18, 2u);
    EXPECT_EQ(coarse.mGlyphs['a'].gmfCellIncX, flat.mGlyphs['a'].gmfCellIncX);
    EXPECT_EQ(coarse.mGlyphs['a'].gmfBlackBoxY, flat.mGlyphs['a'].gmfBlackBoxY);
    FreeFontLists(coarse);
    FreeFontLists(flat);
}

// Letters without thickness draw through the flat lists: from any side, the same pixels as the deep
// lists squashed to no depth.
TEST_F(FontOnGL, FlatListsDrawWhatSquashedDeepOnesDraw)
{
    CFontData flat("Arial", 0, 0), deep("Arial", 0, 0);
    ASSERT_NE(BuildFontLists(0.0f, flat), 0);
    ASSERT_NE(BuildFontLists(1.0f, deep), 0);
    const auto seen = [&](int listBase, double depthScale, double tilt) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-0.25, 1.75, -0.5, 1.5, -10.0, 10.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotated(tilt, 1.0, 0.3, 0.0);
        glScaled(1.0, 1.0, depthScale);
        glColor3ub(255, 255, 255);
        glListBase(static_cast<GLuint>(listBase));
        glCallLists(2, GL_UNSIGNED_BYTE, "Ag");
        glDisable(GL_DEPTH_TEST);
        return mContext.ReadPixels();
    };
    for (double tilt : {0.0, 35.0, 150.0}) {
        const auto pixels = seen(flat.mListBase, 0.0, tilt);
        EXPECT_EQ(pixels, seen(deep.mListBase, 0.0, tilt)) << "tilted " << tilt;
        if (tilt != 0.0) {
            EXPECT_NE(pixels, seen(deep.mListBase, 1.0, tilt)) << "the sides show, tilted " << tilt;
        }
    }
    FreeFontLists(flat);
    FreeFontLists(deep);
}

TEST_F(FontOnGL, NamesAreFamiliesNeverPaths)
{
    CFontData none("", 0, 0);
    EXPECT_EQ(BuildFontLists(0.1f, none), 0);
    EXPECT_EQ(none.mListBase, 0);

    const std::string monoFile = "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf";
    if (::access(monoFile.c_str(), R_OK) != 0)
        GTEST_SKIP() << "no Liberation Mono file";
    CFontData byPath(monoFile.c_str(), 0, 0), unknown("No Such Family At All", 0, 0), mono("Courier New", 0, 0);
    ASSERT_NE(BuildFontLists(0.1f, byPath), 0);
    ASSERT_NE(BuildFontLists(0.1f, unknown), 0) << "an unknown family gets the nearest installed face";
    ASSERT_NE(BuildFontLists(0.1f, mono), 0);
    EXPECT_NEAR(mono.mGlyphs['i'].gmfCellIncX, 0.6f, 1e-3) << "Courier New resolves to the monospaced face";
    EXPECT_EQ(byPath.mGlyphs['i'].gmfCellIncX, unknown.mGlyphs['i'].gmfCellIncX)
        << "a path is only a family name fontconfig does not know";
    EXPECT_NE(byPath.mGlyphs['i'].gmfCellIncX, mono.mGlyphs['i'].gmfCellIncX);
    CFontData endless("Arial", 0, 0);
    EXPECT_EQ(BuildFontLists(std::numeric_limits<float>::infinity(), endless), 0);
    FreeFontLists(byPath);
    FreeFontLists(unknown);
    FreeFontLists(mono);
}
