#pragma once
// The frame every object drawn through its own display list shares: its pick name while picking, the
// list called when it is fresh, else compiled (and executed) when the pass allows it, else the drawing
// sent straight to OpenGL.

#include "objects/DrawContext.h"
#include "objects/WZObject.h"

#include <GL/gl.h>

namespace qvx {

template <class Draw>
void DrawThroughOwnList(WZObject& object, CDrawContext& view, Draw&& draw)
{
    if (view.mPicking)
        glPushName(static_cast<GLuint>(object.mNumber));
    const bool callList =
        object.mDisplayList != 0 && !object.IsDisplayListStale() && !view.mCompiling && !view.mNoListState;
    // Lists are not made while picking, printing or inside an enclosing list.
    const bool compile = !callList && !view.mPicking && !view.mPrinting && !view.mCompiling && !view.mNoListState;
    if (callList) {
        glCallList(object.mDisplayList);
    } else {
        if (compile && object.mDisplayList == 0)
            object.mDisplayList = glGenLists(1);
        const bool compiling = compile && object.mDisplayList != 0;
        if (compiling) {
            glNewList(object.mDisplayList, GL_COMPILE_AND_EXECUTE);
            object.mFlags3 &= static_cast<BYTE>(~kFlag3ListStale);
        }
        draw();
        if (compiling)
            glEndList();
    }
    if (view.mPicking)
        glPopName();
}

} // namespace qvx
