// The 3D drawing tests look straight down on the unit square through a small offscreen surface.

#pragma once

#include <GL/gl.h>

#include "platform/gl/OffscreenGLContext.h"

namespace qvx::test {

// Makes the context current on a size x size surface with the unit square filling it; false (the
// context holds the reason) where no GL context can be made.
inline bool LookAtUnitSquare(COffscreenGLContext& context, int size)
{
    if (!context.Create(size, size))
        return false;
    context.MakeCurrent();
    glViewport(0, 0, size, size);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 1, 0, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    return true;
}

} // namespace qvx::test
