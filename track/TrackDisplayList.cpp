/*
 * Replays a piece's OpenGL list while it is current, or opens a new recording that also draws.
 */
#include "track/TrackDisplayList.h"

#include "objects/DrawContext.h"
#include "objects/WZObject.h"

#include <GL/gl.h>

namespace qvx::track {

bool CallDisplayList(WZObject& piece, const CDrawContext& view)
{
    if (piece.mDisplayList == 0 || piece.IsDisplayListStale() || view.mNoListState || view.mCompiling)
        return false;
    // Lists are not recorded while picking, so the pick name has to be put round the replay.
    if (view.mPicking)
        glPushName(static_cast<GLuint>(piece.GetNumber()));
    glCallList(piece.mDisplayList);
    if (view.mPicking)
        glPopName();
    return true;
}

bool BeginDisplayList(WZObject& piece, const CDrawContext& view)
{
    if (view.mPicking || view.mPrinting || view.mNoListState || view.mCompiling)
        return false;
    if (piece.mDisplayList == 0)
        piece.mDisplayList = glGenLists(1);
    // glGenLists answers 0 on failure; the piece is then drawn directly.
    if (piece.mDisplayList == 0)
        return false;
    glNewList(piece.mDisplayList, GL_COMPILE_AND_EXECUTE);
    piece.mFlags3 &= static_cast<BYTE>(~qvx::kFlag3ListStale);
    return true;
}

} // namespace qvx::track
