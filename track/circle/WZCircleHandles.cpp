// The two end handles of a selected arc: dragging one slides that end along the circle; with Shift
// the radius follows the cursor while the other end stays; with Alt the end goes to the crossing
// with the object under the cursor.

#include "objects/ProgramServices.h"
#include "track/circle/WZCircle.h"
#include "track/PlanMath.h"
#include "platform/user/WinMessages.h"

#include <cmath>

namespace {


using qvx::track::PlanAngle;

} // namespace

void WZCircle::CreateHandles(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    const double angles[2] = {mStartAngle, mEndAngle};
    for (int i = 0; i < 2; ++i) {
        mHandles[i] = std::make_unique<WZHandle>(mDoc);
        mHandles[i]->mStart = mHandles[i]->mEnd = WZVector3(ArcPoint(angles[i]).x, ArcPoint(angles[i]).y, 0.0);
        mHandles[i]->SetValue(i);
    }
    mHandleOrigin.reset(static_cast<WZCircle*>(CreateSame()));
    if (mDoc != nullptr)
        mDoc->SetCurrentObject(this, 70);
}

void WZCircle::DrawEndFeedback(const CDrawContext& view, WZTool* tool, CDC* dc, const WZVector3& p)
{
    WZHandle* handle = DraggedOwnHandle(tool);
    if (handle == nullptr)
        return;
    DragHandle(view, handle->GetValue(), p, mDoc != nullptr ? mDoc->Services().HeldKeyFlags() : 0);
    GetBounds(view);
    handle->GetBounds(view);
}

WZVector3 WZCircle::AltPickTarget(const CDrawContext& view, const WZVector3& p)
{
    if (mDoc == nullptr || !mDoc->Services().IsAltHeld())
        return p;
    WZObject* hit = mDoc->FindObjectAt(view, p);
    if (hit == nullptr || hit == this)
        return p;
    WZVector3 crossing = p;
    return Intersect(crossing, hit, FALSE) == 0 ? crossing : p;
}

void WZCircle::DragHandle(const CDrawContext& view, int index, const WZVector3& p, UINT flags)
{
    if (index != 0 && index != 1) {
        RefreshPlanBounds();
        return;
    }
    const WZVector3 target = AltPickTarget(view, p);
    double raised = mEndAngle;
    if (raised < mStartAngle)
        raised += 2.0 * M_PI;
    const double sweep = std::fabs(raised - mStartAngle);
    const bool atEnd = index == 1;
    WZVector3& moving = atEnd ? mEnd : mStart;
    const WZVector3 fixed = atEnd ? mStart : mEnd;
    const double fixedAngle = atEnd ? mStartAngle : mEndAngle;

    const double oldZ = moving.z;
    WZVector3 m;
    ClosestPoint3D(m, target);
    // A jump of the elevation by more than half the new rise means the point fell on the far side of
    // the grade's wrap: the arc as it was when the handles were made answers then.
    if (std::fabs(m.z - oldZ) > 0.5 * std::fabs(m.z - fixed.z) && mHandleOrigin)
        mHandleOrigin->ClosestPoint3D(m, target);
    moving = m;
    (atEnd ? mEndAngle : mStartAngle) = PlanAngle(mArcCenter, m);

    if (flags & MK_SHIFT) {
        double d = WZVector3::Distance(target, mArcCenter);
        if (sweep > M_PI_2)
            d = mArcRadius + std::fabs(std::cos(sweep)) * (d - mArcRadius) * 0.5;
        mArcRadius = d;
        mArcCenter.x = fixed.x + d * std::cos(fixedAngle + M_PI);
        mArcCenter.y = fixed.y + d * std::sin(fixedAngle + M_PI);
    }
    RefreshPlanBounds();
    const WZVector3 ends[2] = {mStart, mEnd};
    for (int i = 0; i < 2; ++i) {
        if (mHandles[i])
            mHandles[i]->mStart = mHandles[i]->mEnd = ends[i];
    }
}
