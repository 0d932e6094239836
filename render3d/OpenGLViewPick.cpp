// Clicks in the 3D view: selection-mode picking, throwing turnouts, clearing the selection.

#include "render3d/OpenGLView.h"

#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "objects/ObjectKinds.h"
#include "objects/WZObject.h"
#include "objects/tools/DrawingHooks.h"

#include <GL/gl.h>

#include <array>

namespace {

// The right button hands its click on as a left click with this flag.
constexpr UINT kRightPickFlag = 0x200;

} // namespace

std::vector<qvx::view3d::HitRecord> COpenGLView::PickAt(int x, int y)
{
    if (!mReady || mDoc == nullptr || !mContext.IsValid() || mLayout.width <= 0 || !mContext.MakeCurrent())
        return {};
    std::array<GLuint, qvx::view3d::kPickBufferWords> buffer{};
    glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
    glRenderMode(GL_SELECT);
    glInitNames();
    const int viewport[4] = {mLayout.x, 0, mLayout.width, mLayout.height};
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    SetProjection(mLayout.aspect, viewport, x, mLayout.height - y);
    WZVector3 eye, target;
    WorkingCamera(eye, target);
    SetModelView(eye, target);
    const bool wasPicking = mDraw.mPicking;
    mDraw.mPicking = true;
    DrawVisibleObjects();
    mDraw.mPicking = wasPicking;
    glFlush();
    // -1 says the buffer overflowed: the records that fit are still read.
    const int hits = glRenderMode(GL_RENDER);
    mDraw.mTransparentList.RemoveAll();
    return qvx::view3d::ReadHitRecords(buffer.data(), buffer.size(), hits);
}

int COpenGLView::SwitchTurnoutAt(int part, int number)
{
    if (mDoc == nullptr)
        return 0;
    WZObject* object = mDoc->FindObjectByNumber(number);
    auto* turnout = dynamic_cast<ITurnoutSwitches*>(object);
    if (object == nullptr || turnout == nullptr || object->GetKind() != qvx::kKindTurnout)
        return 0;
    qvx::view3d::SwitchTurnoutByPart(*turnout, part);
    mDoc->MarkModified();
    CameraChanged();
    mDoc->PlaySoundFile("switch.wav", false);
    return 1;
}

const WZObject* COpenGLView::PickedTopLevel(const qvx::view3d::HitRecord& hit) const
{
    WZObject* top = nullptr;
    const WZObject* found =
        mDoc->FindObjectByNumber(qvx::kKindAny, static_cast<int>(hit.first), true, nullptr, nullptr, &top);
    return top != nullptr ? top : found;
}

void COpenGLView::ClickAt(UINT flags, int x, int y, bool rightPick)
{
    if (!mReady || mDoc == nullptr || !mDoc->mWorkingCamera.valid)
        return;
    const bool shift = (flags & MK_SHIFT) != 0;
    const bool pickMode = shift || rightPick || (flags & kRightPickFlag) != 0;
    if (mFlyover && !rightPick && !mMotion)
        StartMotion(true);
    std::vector<qvx::view3d::HitRecord> hits;
    const WZObject* picked = nullptr;
    {
        CInScopeLock lock(&mDoc->mDocumentMutex);
        if (pickMode)
            hits = PickAt(x, y);
        const bool mayThrow = mDoc->mTurnoutRouting3D || mMotion;
        const int nearest = qvx::view3d::NearestRecord(hits);
        if ((pickMode || !mFlyover) && mayThrow && nearest >= 0) {
            const qvx::view3d::HitRecord& hit = hits[static_cast<std::size_t>(nearest)];
            if (SwitchTurnoutAt(static_cast<int>(hit.second), static_cast<int>(hit.first)) == 1)
                return;
        }
        if ((rightPick || (flags & kRightPickFlag) != 0) && nearest >= 0)
            picked = PickedTopLevel(hits[static_cast<std::size_t>(nearest)]);
        if (picked == nullptr) {
            if (mDoc->mSelection.IsEmpty())
                return;
            mDoc->DeselectAll(TRUE, nullptr, nullptr, FALSE);
        }
    }
    if (picked != nullptr) {
        FollowPicked(*picked);
        UpdateCameraModeText();
    }
    CameraChanged();
}
