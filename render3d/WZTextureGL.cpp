#include "render3d/WZTexture.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <vector>

namespace {

// Mesa has no colour matrix, so display style 0 gets its grey on the CPU.
std::vector<BYTE> GreyCopyOf(const std::vector<BYTE>& pixels)
{
    std::vector<BYTE> grey(pixels);
    for (std::size_t i = 0; i + 3 < grey.size(); i += 4)
        grey[i] = grey[i + 1] = grey[i + 2] = WZTexture::GreyOf(grey[i], grey[i + 1], grey[i + 2]);
    return grey;
}

} // namespace

BYTE WZTexture::GreyOf(BYTE red, BYTE green, BYTE blue)
{
    return static_cast<BYTE>((300 * red + 590 * green + 110 * blue + 500) / 1000);
}

unsigned int WZTexture::Upload(bool grey)
{
    if (mUploaded != 0 || !HasPixels())
        return mGLName;
    // Sizes from a damaged record must not make OpenGL read past the pixels.
    if (mWidth <= 0 || mHeight <= 0 || mPixels.size() < static_cast<std::size_t>(mWidth) * mHeight * 4)
        return 0;
    if (mGLName == 0)
        glGenTextures(1, &mGLName);
    if (mGLName == 0)
        return 0;
    mUploaded = 1;
    const std::vector<BYTE> greyPixels = grey ? GreyCopyOf(mPixels) : std::vector<BYTE>();
    const BYTE* data = grey ? greyPixels.data() : mPixels.data();
    glBindTexture(GL_TEXTURE_2D, mGLName);
    glTexImage2D(GL_TEXTURE_2D, 0, 4, mWidth, mHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 4, mWidth, mHeight, GL_RGBA, GL_UNSIGNED_BYTE, data);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    return mGLName;
}

void WZTexture::FreeGLTexture()
{
    if (mGLName != 0)
        glDeleteTextures(1, &mGLName);
    mGLName = 0;
    mUploaded = 0;
}
