/*
 * Keeps a camera glyph on the plan at one world point, which is also handed to the document as the
 * eye position. GetBounds is the hub: it repairs the position, publishes it as mCameraEye and
 * records the zoom, direction and glyph rectangle. Distance2D picks against those recorded values,
 * so a pick reflects the last GetBounds that ran through, and Draw2D calls GetBounds before it
 * draws. Position and label are saved in two separate ways, through the archive and through state
 * buffers.
 */
#include "animation/WZCamera.h"

#include "document/CDocInfo.h"
#include "foundation/PlanProjection.h"
#include "objects/ByteBuffer.h"
#include "objects/ObjectKinds.h"
#include "objects/PlanRect.h"

#include <cmath>

IMPLEMENT_SERIAL(WZCamera, WZPoint, 1)

namespace {

constexpr double kFarCoordinate = 1e10;
// The glyph in logical units where no window maps device pixels: body, lens, pen.
constexpr int kBodyWidth = 300;
constexpr int kBodyHeight = 180;
constexpr int kLensHeight = 50;
constexpr int kPen = 10;

bool IsFar(double v)
{
    // The negated comparison makes NaN count as far too, since NaN fails every ordered comparison.
    return !(std::fabs(v) <= kFarCoordinate);
}

} // namespace

WZCamera::WZCamera(IDocumentModel* doc) : WZPoint(doc)
{
    InitCamera();
}

WZCamera::WZCamera() : WZPoint()
{
    InitCamera();
}

WZCamera::WZCamera(const WZCamera& source) : WZPoint()
{
    InitCamera();
    CopyFrom(&source);
}

void WZCamera::InitCamera()
{
    mKind = qvx::kKindCamera;
    mFlags &= static_cast<unsigned short>(~qvx::kFlagTrack);
}

void WZCamera::CopyFrom(const WZObject* source)
{
    WZPoint::CopyFrom(source);
    if (const auto* camera = dynamic_cast<const WZCamera*>(source))
        mLabel = camera->mLabel;
}

void WZCamera::Serialize(CArchive& ar)
{
    // Goes past WZPoint::Serialize and stores a single point itself. mEnd is not written, so
    // loading must set it from mStart.
    WZObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << mStart.x << mStart.y << mStart.z << mLabel;
        return;
    }
    ar >> mStart.x >> mStart.y >> mStart.z >> mLabel;
    mEnd = mStart;
}

int WZCamera::WriteState(ByteBuffer& buffer, int firstMarker, int secondMarker) const
{
    const UINT before = buffer.GetLength();
    if (!WZPoint::WriteState(buffer, firstMarker, secondMarker))
        return 0;
    if (buffer.PushString(mLabel))
        return 1;
    // Takes back the base part already written, so a label that fails leaves no half record in the
    // buffer.
    buffer.Truncate(before);
    return 0;
}

const BYTE* WZCamera::ReadState(const BYTE* pos, const BYTE* end)
{
    const BYTE* p = WZPoint::ReadState(pos, end);
    if (p == nullptr)
        return nullptr;
    // Read into a local first, so a failed read leaves mLabel as it was, although the base part
    // has been read by then.
    CString label;
    p = ReadCountedString(p, end, label);
    if (p != nullptr)
        mLabel = label;
    return p;
}

void WZCamera::RepairPosition()
{
    if (!IsFar(mStart.x) && !IsFar(mStart.y) && !IsFar(mStart.z))
        return;
    auto* doc = dynamic_cast<CDocInfo*>(mDoc);
    WZVector3 low;
    WZVector3 high;
    if (doc != nullptr) {
        low = doc->GetLowerCorner();
        high = doc->GetUpperCorner();
    }
    const double midY = (low.y + high.y) * 0.5;
    // With y from 0 to 1000, midY is 500 and the new y is 1000 - 250 = 750; x and z take the plain
    // midpoints.
    mStart = WZVector3((low.x + high.x) * 0.5, high.y - std::fabs(midY) * 0.5, (low.z + high.z) * 0.5);
    // Extents of an empty or damaged drawing are no place either.
    if (IsFar(mStart.x) || IsFar(mStart.y) || IsFar(mStart.z))
        mStart = WZVector3();
}

void WZCamera::GetBounds(const CDrawContext& view)
{
    // While the bounds are frozen, the earlier rectangle, zoom and direction stay in force for
    // picking.
    if (mDoc != nullptr && mDoc->mIn3DMode && mDoc->m3DBoundsFrozen)
        return;
    RepairPosition();
    if (auto* doc = dynamic_cast<CDocInfo*>(mDoc))
        doc->mCameraEye = mStart;
    mBoundsZoom = view.Zoom();
    mBoundsDirection = view.mViewDirection;
    mStartPlan = view.WorldToPlan(mStart);
    const POINT p = mStartPlan;
    const RECT r{p.x - kBodyWidth / 2, p.y + kBodyHeight / 2 + 2 * kPen + kLensHeight,
                 p.x + kBodyWidth / 2 + kPen + 12, p.y - 4 * kPen - kBodyHeight / 2};
    mScreenRect = Normalised(r);
    mPaintRect = mScreenRect;
    mEnd = mStart;
    PlanPointAndSphere(view, !view.mPrinting);
}

double WZCamera::Distance2D(const WZVector3& p, BOOL clamp) const
{
    PlanPair plan;
    ModelToDevice(mBoundsZoom, mBoundsDirection, plan, p);
    const long x = WZObject::ToLogical(plan.x);
    const long y = WZObject::ToLogical(plan.y);
    const RECT r = Normalised(mScreenRect);
    // The rectangle built in GetBounds is 322 wide and 290 high, so third is 107 and serves both
    // directions. A hit needs x between p.x - 43 and p.x + 65 and y between p.y - 23 and p.y + 53,
    // edges excluded.
    const long third = (r.right - r.left) / 3;
    const bool inside = x > r.left + third && x < r.right - third && y > r.top + third && y < r.bottom - third;
    return inside ? 0.0 : kMissDistance;
}

int WZCamera::Draw2D(const CDrawContext& view, CPen* pen, CDC* dc)
{
    if (dc == nullptr || view.mDrawingPass > 1 || view.mViewMode == 5)
        return 0;
    // Runs before the distance test, so a glyph too far off to be drawn still has current bounds.
    GetBounds(view);
    const POINT p = view.WorldToPlan(mStart);
    if (std::labs(p.x - view.mScrollOrigin.x) > 20000 || std::labs(p.y - view.mScrollOrigin.y) > 20000)
        return 0;
    CPen own;
    GetPen(view, nullptr, &own);
    CPen* previous = dc->SelectObject(pen != nullptr ? pen : &own);
    const int x = p.x - view.mScrollOrigin.x;
    const int y = p.y - view.mScrollOrigin.y + 2 * kPen;
    dc->Rectangle(x - kBodyWidth / 2, y - kBodyHeight / 2, x + kBodyWidth / 2, y + kBodyHeight / 2);
    const POINT finder[5] = {{x - 40, y + kBodyHeight / 2}, {x - 60, y + kBodyHeight / 2 + kLensHeight},
                             {x + 60, y + kBodyHeight / 2 + kLensHeight}, {x + 40, y + kBodyHeight / 2},
                             {x - 40, y + kBodyHeight / 2}};
    dc->Polyline(finder, 5);
    dc->Ellipse(x - 60, y - 60, x + 60, y + 60);
    // The pen must be deselected before own is destroyed at the end of the function.
    dc->SelectObject(previous);
    return 1;
}
