#include "objects/DrawContext.h"
#include "objects/WZTextureBase.h"
#include "objects/WZTextureRef.h"

#include <GL/gl.h>
#include <cmath>

namespace {

unsigned int GLNameOf(const WZTextureBase* texture)
{
    return texture != nullptr ? texture->GetGLName() : 0;
}

// The plane's constant so that it passes through the origin.
void ThroughOrigin(double plane[4], const double origin[3])
{
    plane[3] = -(plane[0] * origin[0] + plane[1] * origin[1] + plane[2] * origin[2]);
}

double PlaneScale(const double plane[4])
{
    return std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
}

} // namespace

void WZTextureRef::LayOnFace(const WZVector3& normal) const
{
    double s[4] = {mPlaneS[0], mPlaneS[1], mPlaneS[2], 0.0};
    double t[4] = {mPlaneT[0], mPlaneT[1], mPlaneT[2], 0.0};
    const double across = std::hypot(normal.x, normal.y);
    if (across > std::fabs(normal.z)) {
        // Along the wall: the normal turned a quarter to the left in plan.
        const double scaleS = PlaneScale(mPlaneS);
        s[0] = -normal.y / across * scaleS;
        s[1] = normal.x / across * scaleS;
        s[2] = 0.0;
        t[0] = 0.0;
        t[1] = 0.0;
        t[2] = PlaneScale(mPlaneT);
    }
    ThroughOrigin(s, mOrigin);
    ThroughOrigin(t, mOrigin);
    glTexGendv(GL_S, GL_OBJECT_PLANE, s);
    glTexGendv(GL_T, GL_OBJECT_PLANE, t);
}

BYTE WZTextureRef::Bind(CDrawContext& view, bool generate)
{
    const unsigned int name = GLNameOf(mTexture);
    if (name == 0)
        return mReplaceColor;
    if (mUseAlpha != 0 && !view.mDeferredSwitch)
        view.mAlphaTexture = this;
    glBindTexture(GL_TEXTURE_2D, name);
    mGenerated = generate ? 1 : 0;
    if (generate) {
        // The generation mode (object linear) is part of the frame's render state.
        ThroughOrigin(mPlaneS, mOrigin);
        ThroughOrigin(mPlaneT, mOrigin);
        glTexGendv(GL_S, GL_OBJECT_PLANE, mPlaneS);
        glTexGendv(GL_T, GL_OBJECT_PLANE, mPlaneT);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
    }
    if (mRepeat != 0) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    if (mReplaceColor != 0)
        glColor3ub(255, 255, 255);
    glEnable(GL_TEXTURE_2D);
    return mReplaceColor;
}

void WZTextureRef::Unbind(CDrawContext& view)
{
    if (GLNameOf(mTexture) == 0)
        return;
    // An object drawn inside a queued textured one hands the outer texture back. The top entry
    // unbinding itself switches texturing off, or the pass would leave it on for the next object.
    if (!view.mTextureStack.empty() && view.mTextureStack.back() != this) {
        view.mTextureStack.back()->Bind(view, true);
        return;
    }
    if (mRepeat != 0) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    }
    if (mGenerated != 0) {
        glDisable(GL_TEXTURE_GEN_S);
        glDisable(GL_TEXTURE_GEN_T);
    }
    glDisable(GL_TEXTURE_2D);
    view.mAlphaTexture = nullptr;
}
