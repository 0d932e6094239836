/*
 * Checks what WZTexture hands to OpenGL, using a real 16 x 16 offscreen context. The tests build a
 * texture of one colour, upload it, and then either ask GL about the texture object or draw it and
 * read a pixel back. The fixture creates the context before each test, since GL calls need a
 * current one. The drawing helper binds nothing itself and relies on the upload just before it
 * having left its texture bound.
 */
#include "render3d/WZTexture.h"

#include "platform/gl/OffscreenGLContext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A texture of width x height pixels of one colour (red, green, blue, alpha from the low byte up).
WZTexture SolidTexture(int width, int height, DWORD rgba)
{
    WZTexture t;
    t.mWidth = t.mImageWidth = width;
    t.mHeight = t.mImageHeight = height;
    // Four bytes a pixel; the cast makes the product std::size_t instead of int.
    t.mPixels.resize(static_cast<std::size_t>(width) * height * 4);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            t.SetPixel(r, c, rgba);
    return t;
}

class TextureGL : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a context.
    void SetUp() override { ASSERT_TRUE(mContext.Create(16, 16)) << mContext.LastError(); }

    // Draws the bound texture over the whole target and reads the middle pixel (0xAARRGGBB).
    std::uint32_t DrawTexturedSquare()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // With both matrices at identity the corners at -1 and 1 are the edges of the target, so
        // the square covers all of it.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_TEXTURE_2D);
        // GL by default multiplies the texture by the current colour; white leaves the texel
        // unchanged.
        glColor3ub(255, 255, 255);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex2f(-1, -1);
        glTexCoord2f(1, 0);
        glVertex2f(1, -1);
        glTexCoord2f(1, 1);
        glVertex2f(1, 1);
        glTexCoord2f(0, 1);
        glVertex2f(-1, 1);
        glEnd();
        glDisable(GL_TEXTURE_2D);
        // Row 8, column 8 of rows 16 wide, far from any edge.
        return mContext.ReadPixels()[8 * 16 + 8];
    }

    COffscreenGLContext mContext;
};

int Channel(std::uint32_t argb, int shift)
{
    return static_cast<int>((argb >> shift) & 0xFF);
}

} // namespace

TEST_F(TextureGL, UploadsThePaddedPictureOnceAndFreesIt)
{
    WZTexture t = SolidTexture(300, 200, 0xFF0000FF);
    t.PadToPowerOfTwo();
    // The sides grow to the next powers of two, 300 to 512 and 200 to 256, and the scales keep the
    // share the picture fills.
    EXPECT_FLOAT_EQ(t.mScaleX, 300.0f / 512.0f);
    EXPECT_FLOAT_EQ(t.mScaleY, 200.0f / 256.0f);
    const unsigned int name = t.Upload(false);
    ASSERT_NE(name, 0u);
    EXPECT_EQ(t.GetGLName(), name);
    GLint width = 0, height = 0, minFilter = 0;
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(width, 512);
    EXPECT_EQ(height, 256);
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);

    // With the pixels gone, the same name can come back only if Upload does not need them again.
    t.mPixels.clear();
    EXPECT_EQ(t.Upload(false), name) << "an uploaded texture is not given again";
    t.FreeGLTexture();
    EXPECT_EQ(t.GetGLName(), 0u);
    EXPECT_EQ(t.mUploaded, 0);
    EXPECT_EQ(glIsTexture(name), GL_FALSE);
    EXPECT_EQ(t.Upload(false), 0u) << "without pixels nothing is made";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureGL, DisplayStyleZeroUploadsGrey)
{
    const struct {
        DWORD rgba;
        bool grey;
        int red, green, blue;
    } cases[] = {
        {0xFF0000FF, false, 255, 0, 0},
        {0xFF0000FF, true, 77, 77, 77},
        {0xFF00FF00, true, 150, 150, 150},
        {0xFFFF0000, true, 28, 28, 28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.rgba << (c.grey ? " grey" : " colour"));
        WZTexture t = SolidTexture(4, 4, c.rgba);
        ASSERT_NE(t.Upload(c.grey), 0u);
        const std::uint32_t pixel = DrawTexturedSquare();
        // One step of difference is allowed for rounding on the way through GL.
        EXPECT_LE(std::abs(Channel(pixel, 16) - c.red), 1);
        EXPECT_LE(std::abs(Channel(pixel, 8) - c.green), 1);
        EXPECT_LE(std::abs(Channel(pixel, 0) - c.blue), 1);
        // The grey version must not be written back into mPixels, or a later upload in colour
        // would be grey too.
        EXPECT_EQ(t.GetPixel(0, 0), c.rgba) << "the pixels keep their colour";
        t.FreeGLTexture();
    }
}

TEST_F(TextureGL, SizesThePixelsDoNotFillAreNotUploaded)
{
    WZTexture t = SolidTexture(4, 4, 0xFFFFFFFF);
    // 64 x 4 pixels need 1024 bytes and only 64 are there; GL would read past the end of the
    // buffer.
    t.mWidth = 64;
    EXPECT_EQ(t.Upload(false), 0u);
    EXPECT_EQ(t.mUploaded, 0);
}
