// Clicks in the 3D view: selection-mode picking, throwing turnouts, clearing the selection.

#include "render3d/OpenGLView.h"

#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/WZObject.h"
#include "objects/tools/DrawingHooks.h"

#include <GL/gl.h>

#include <array>

namespace {

// The right button hands its click on as a left click with this flag.
constexpr UINT kRightPickFlag = 0x200;

} // namespace

// Draws the visible objects in GL selection mode through a projection narrowed to the clicked
// pixel, and returns the names drawn there. ClickAt calls it with the document lock held. A view
// that cannot draw gives an empty list.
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
    // GL counts rows from the bottom: y 50 in a view 600 high becomes 550.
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
    // Entries the picking pass left for later drawing are dropped, so they do not reach the next
    // frame.
    mDraw.mTransparentList.RemoveAll();
    return qvx::view3d::ReadHitRecords(buffer.data(), buffer.size(), hits);
}

// Returns 1 only when a turnout was thrown; ClickAt then ends the click there. An unknown number,
// or an object of another kind, gives 0 and changes nothing.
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

// Gives the outermost object that holds the hit one, or the hit object itself if nothing holds it.
// Null means the number is unknown. The document must exist, as it is not tested here.
const WZObject* COpenGLView::PickedTopLevel(const qvx::view3d::HitRecord& hit) const
{
    WZObject* top = nullptr;
    const WZObject* found =
        mDoc->FindObjectByNumber(qvx::kKindAny, static_cast<int>(hit.first), true, nullptr, nullptr, &top);
    return top != nullptr ? top : found;
}

// Finds the rolling stock group that contains the first name, then chooses the coupled car nearer
// the clicked part. Only the document's top-level objects are searched, and the first match ends
// the loop.
COpenGLView::MovingPick COpenGLView::FindMovingObjectByName(std::uint32_t first, std::uint32_t second) const
{
    MovingPick pick;
    if (mDoc == nullptr || first == 0)
        return pick;
    WZObject* member = nullptr;
    for (POSITION pos = mDoc->mObjects.GetHeadPosition(); pos != nullptr && pick.car == nullptr;) {
        auto* object = static_cast<WZObject*>(mDoc->mObjects.GetNext(pos));
        auto* group = object->GetKind() == qvx::kKindGroup ? dynamic_cast<WZGroup*>(object) : nullptr;
        if (group == nullptr || !group->IsRollingStock() || group->FindByNumber(static_cast<int>(first)) == nullptr)
            continue;
        pick.car = group;
        member = second != 0 ? group->FindByNumber(static_cast<int>(second)) : nullptr;
    }
    if (pick.car == nullptr)
        return pick;
    // The centre of the clicked part stands in for the click itself; without a second name the
    // car's own centre is used.
    WZVector3 point;
    (member != nullptr ? static_cast<const WZObject*>(member) : pick.car)->WorldCenterCopy(point);
    int frontNumber = 0;
    int rearNumber = 0;
    CarNeighbours(*pick.car, frontNumber, rearNumber);
    // Turns a neighbour's number into a car. Zero, an unknown number, an object that is no group
    // and the picked car itself all give null.
    const auto coupled = [&](int number) -> WZGroup* {
        WZObject* object = number != 0 ? mDoc->FindObjectByNumber(number) : nullptr;
        auto* car = object != nullptr && object->GetKind() == qvx::kKindGroup ? dynamic_cast<WZGroup*>(object) : nullptr;
        return car != pick.car ? car : nullptr;
    };
    WZGroup* front = coupled(frontNumber);
    WZGroup* rear = coupled(rearNumber);
    if (front != nullptr && rear != nullptr) {
        WZVector3 frontCentre, rearCentre;
        front->WorldCenterCopy(frontCentre);
        rear->WorldCenterCopy(rearCentre);
        // With the part at x 2, the front car at 10 and the rear at -10, the squares are 64 and
        // 144, so the front car is chosen. A tie goes to the rear.
        const bool rearFarther =
            WZVector3::PlanDistanceSq(point, rearCentre) > WZVector3::PlanDistanceSq(point, frontCentre);
        pick.neighbour = rearFarther ? front : rear;
    } else {
        // With one neighbour there is nothing to compare; with none this stays null.
        pick.neighbour = front != nullptr ? front : rear;
    }
    return pick;
}

// Tries the meanings of a click in order: a car, a turnout, a group or object to follow, and last
// clearing the selection. Each case that acts returns at once or sets what to follow.
void COpenGLView::ClickAt(UINT flags, int x, int y, bool rightPick)
{
    if (!mReady || mDoc == nullptr || !mDoc->mWorkingCamera.valid)
        return;
    const bool shift = (flags & MK_SHIFT) != 0;
    rightPick = rightPick || (flags & kRightPickFlag) != 0;
    const bool pickMode = shift || rightPick;
    if (mFlyover && !rightPick && !mMotion)
        StartMotion(true);
    const WZObject* picked = nullptr;
    {
        CInScopeLock lock(&mDoc->mDocumentMutex);
        std::vector<qvx::view3d::HitRecord> hits;
        // A plain click skips the picking pass, so its list stays empty and no car can be found.
        if (pickMode)
            hits = PickAt(x, y);
        // A car comes before what lies behind it (the turnout it stands on): Shift uncouples it
        // from the car coupled nearer the click, the right button follows it.
        MovingPick moving;
        // Each call overwrites the pick, so the car kept is the one from the last record tried,
        // for which the answer was true.
        qvx::view3d::FindMovingRecord(hits, [&](const qvx::view3d::HitRecord& record) {
            moving = FindMovingObjectByName(record.first, record.second);
            return moving.car != nullptr;
        });
        if (moving.car != nullptr && !rightPick) {
            // The document is marked only if something came apart, but the view is redrawn either
            // way.
            if (UncoupleCar(*moving.car, moving.neighbour))
                mDoc->MarkModified();
            CameraChanged();
            return;
        }
        picked = moving.car;
        const int nearest = qvx::view3d::NearestRecord(hits);
        if (picked == nullptr) {
            const bool mayThrow = mDoc->mTurnoutRouting3D || mMotion;
            // The second name is the turnout's part and the first its number. During a flyover a
            // plain click throws nothing.
            if ((pickMode || !mFlyover) && mayThrow && nearest >= 0) {
                const qvx::view3d::HitRecord& hit = hits[static_cast<std::size_t>(nearest)];
                if (SwitchTurnoutAt(static_cast<int>(hit.second), static_cast<int>(hit.first)) == 1)
                    return;
            }
            const WZObject* object = nearest >= 0 ? PickedTopLevel(hits[static_cast<std::size_t>(nearest)]) : nullptr;
            if (object != nullptr && rightPick) {
                picked = object;
            } else if (object != nullptr && object->GetKind() == qvx::kKindGroup) {
                // PickedTopLevel gives a const object, so the group is fetched again by number to
                // be changed. Only a Shift click gets here, as the right button was handled above.
                auto* group = dynamic_cast<WZGroup*>(mDoc->FindObjectByNumber(object->GetNumber()));
                if (group != nullptr && UncoupleCar(*group, nullptr))
                    mDoc->MarkModified();
                return;
            }
        }
        if (picked == nullptr) {
            // Nothing picked and nothing selected means no change, so the redraw is skipped.
            if (mDoc->mSelection.IsEmpty())
                return;
            mDoc->DeselectAll(TRUE, nullptr, nullptr, FALSE);
        }
    }
    // Reached after the block above has released its document lock.
    if (picked != nullptr) {
        FollowPicked(*picked);
        UpdateCameraModeText();
    }
    CameraChanged();
}
