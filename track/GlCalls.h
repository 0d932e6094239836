#pragma once
// The GL calls the pieces' 3D drawing makes, taking the model's points and colours as they are.

#include "foundation/WZVector3.h"
#include "platform/core/Types.h"

#include <GL/gl.h>

namespace qvx::track {

inline void GlColour(COLORREF c)
{
    glColor3ub(GetRValue(c), GetGValue(c), GetBValue(c));
}

inline void GlVertex(const WZVector3& p)
{
    glVertex3d(p.x, p.y, p.z);
}

inline void GlNormal(const WZVector3& n)
{
    glNormal3d(n.x, n.y, n.z);
}

} // namespace qvx::track
