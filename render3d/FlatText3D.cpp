// Text laid flat in the 3D view, as labels show: the shared outline font's letters without
// thickness, on the view's own context.

#include "render3d/OpenGLView.h"

#include "render3d/CFontData.h"
#include "render3d/OutlineFontCache.h"

#include <GL/gl.h>

#include <cmath>
#include <numbers>
#include <string>

void CDrawContext3D::DrawFlatText3D(const CString& text, const CString& face, bool bold, bool italic,
                                    double height, const WZVector3& at, double angle) const
{
    if (text.IsEmpty() || mPicking || !(height > 0.0) || !std::isfinite(height))
        return;
    // No font can be built while a list is compiled: the coarse one, where it is there, will do.
    const CFontData* font = qvx::view3d::SharedOutlineFont(face, bold, italic, true);
    if (font == nullptr)
        font = qvx::view3d::SharedOutlineFont(face, bold, italic, true, true);
    if (font == nullptr)
        return;
    const std::string line(text.GetString(), static_cast<std::size_t>(text.GetLength()));
    const double scale = height * font->mHeightScale;
    double width = 0.0;
    for (unsigned char ch : line)
        width += font->mGlyphs[ch].gmfCellIncX * scale;
    glPushMatrix();
    glTranslated(at.x, at.y, at.z);
    glRotated(angle * 180.0 / std::numbers::pi, 0.0, 0.0, 1.0);
    glTranslated(-width / 2.0, font->mDescentFraction * height - height / 2.0, 0.0);
    glScaled(scale, scale, 1.0);
    glEnable(GL_NORMALIZE);
    if (const GLuint list = qvx::view3d::SharedLineList(*font, line); list != 0) {
        glCallList(list);
    } else {
        glListBase(static_cast<GLuint>(font->mListBase));
        glCallLists(static_cast<GLsizei>(line.size()), GL_UNSIGNED_BYTE, line.data());
        glListBase(0);
    }
    glDisable(GL_NORMALIZE);
    glPopMatrix();
}
