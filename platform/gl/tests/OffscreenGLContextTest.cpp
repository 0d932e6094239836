/*
 * Checks the off-screen context by drawing with fixed-function OpenGL and comparing exact pixels
 * read back. Each test creates its own context, and Create is asserted wherever drawing follows,
 * since the GL calls need a current context. The tests cover row order in both read-back forms,
 * display lists under the depth test, and refused sizes, resizing and destruction.
 */
#include "platform/gl/OffscreenGLContext.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

namespace {

std::uint32_t At(const std::vector<std::uint32_t>& pixels, int width, int x, int y)
{
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

TEST(OffscreenGLContext, ClearsAndReadsBackTopRowFirst)
{
    COffscreenGLContext context;
    ASSERT_TRUE(context.Create(32, 16)) << context.LastError();
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A red band over the upper half (OpenGL's y grows upward).
    glEnable(GL_SCISSOR_TEST);
    // The band covers GL rows 8 to 15, which read back as rows 0 to 7; row 0 must be red and row
    // 15 still blue.
    glScissor(0, 8, 32, 8);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    auto pixels = context.ReadPixels();
    ASSERT_EQ(pixels.size(), 32u * 16u);
    EXPECT_EQ(At(pixels, 32, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(At(pixels, 32, 31, 15), 0xFF0000FFu);

    // The same picture as a bottom-up bitmap keeps it: bottom row first, no alpha.
    std::vector<std::uint32_t> bottomUp;
    ASSERT_TRUE(context.ReadPixelsBottomUp(bottomUp));
    ASSERT_EQ(bottomUp.size(), pixels.size());
    // Row y from the top is row 15 - y from the bottom, so top row 0 is compared with bottom-up
    // row 15.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(At(bottomUp, 32, x, 15 - y), At(pixels, 32, x, y) & 0x00FFFFFFu) << x << "," << y;
}

TEST(OffscreenGLContext, DisplayListsAndDepthTestWork)
{
    COffscreenGLContext context;
    ASSERT_TRUE(context.Create(20, 20)) << context.LastError();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit is one pixel here, so the quad from 5 to 15 covers (10, 10) and leaves (1, 1) in
    // the clear colour.
    gluOrtho2D(0, 20, 0, 20);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The quad at z 0 lands at depth 0.5 and passes against the cleared depth of 1.
    glEnable(GL_DEPTH_TEST);

    GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    glBegin(GL_QUADS);
    glVertex3f(5, 5, 0);
    glVertex3f(15, 5, 0);
    glVertex3f(15, 15, 0);
    glVertex3f(5, 15, 0);
    glEnd();
    glEndList();

    // The list holds vertices but no colour, so it draws in the colour current when it is called.
    glColor3f(0, 1, 0);
    glCallList(list);
    glDeleteLists(list, 1);

    auto pixels = context.ReadPixels();
    EXPECT_EQ(At(pixels, 20, 10, 10), 0xFF00FF00u);
    EXPECT_EQ(At(pixels, 20, 1, 1), 0xFF000000u);
}

TEST(OffscreenGLContext, RefusesBadSizesAndResizes)
{
    COffscreenGLContext context;
    EXPECT_FALSE(context.Create(0, 10));
    EXPECT_FALSE(context.IsValid());
    EXPECT_FALSE(context.Create(100000, 10));
    // The same object must still be usable after two refused calls to Create.
    ASSERT_TRUE(context.Create(8, 8)) << context.LastError();
    ASSERT_TRUE(context.Resize(40, 30));
    EXPECT_EQ(context.ReadPixels().size(), 40u * 30u);
    EXPECT_FALSE(context.Resize(-1, 5));
    context.Destroy();
    EXPECT_FALSE(context.IsValid());
    EXPECT_TRUE(context.ReadPixels().empty());
}

} // namespace
