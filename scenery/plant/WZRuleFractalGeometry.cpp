// A plant's geometry is its skeleton: distances, picks and moves act on the segment ends. Turning it
// turns only its branching pattern; scaling scales segments and widths.

#include "scenery/plant/WZRuleFractal.h"

#include "objects/DocumentModel.h"
#include "scenery/SceneryGeometry.h"
#include "objects/DrawContext.h"
#include "objects/ObjectKinds.h"
#include "objects/CreateObjectOfKind.h"
#include "track/line/WZLine.h"

#include <cmath>

using qvx::scenery::PlanDistanceSq;
using qvx::scenery::ScaledAbout;

namespace {

// Start value of the searches, used squared. A plant without segments therefore answers a distance
// of 1e17 and is not picked.
constexpr double kNoSegmentDistance = 1e17;

// Squared distance from p to the segment a-b, in plan (z ignored) or in 3D.
double SegmentDistanceSq(const WZVector3& p, const WZVector3& a, const WZVector3& b, bool plan)
{
    // Projects p onto the line and holds the foot between the ends. For a segment from (0,0,0) to
    // (10,0,0) and p at (12,3,4), t is 1.2, cut to 1, and the result is 4 + 9 + 16 = 29 in 3D or
    // 13 in plan.
    WZVector3 d = b - a;
    WZVector3 v = p - a;
    if (plan)
        d.z = v.z = 0.0;
    const double length = d.LengthSq();
    // A segment without length, such as an upright branch seen in plan, is measured from its start
    // point.
    double t = length > 0.0 ? (v.x * d.x + v.y * d.y + v.z * d.z) / length : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const WZVector3 foot = d * t;
    return (v - foot).LengthSq();
}

} // namespace

// The clamp argument has no effect: the distance is to the segments as they end, not to their
// extended lines.
double WZRuleFractal::DistanceSquared3D(const WZVector3& p, BOOL) const
{
    double best = kNoSegmentDistance * kNoSegmentDistance;
    for (const Segment& s : mSegments)
        best = std::min(best, SegmentDistanceSq(p, s.start, s.end, false));
    return best;
}

double WZRuleFractal::Distance3D(const WZVector3& p, BOOL clamp) const
{
    return std::sqrt(DistanceSquared3D(p, clamp));
}

double WZRuleFractal::DistanceSquared2D(const WZVector3& p, BOOL) const
{
    double best = kNoSegmentDistance * kNoSegmentDistance;
    for (const Segment& s : mSegments)
        best = std::min(best, SegmentDistanceSq(p, s.start, s.end, true));
    return best;
}

double WZRuleFractal::Distance2D(const WZVector3& p, BOOL clamp) const
{
    return std::sqrt(DistanceSquared2D(p, clamp));
}

double WZRuleFractal::LengthSquared2D() const
{
    // The lengths describe the diagonal from mStart to mEnd, not the branches.
    return PlanDistanceSq(mStart, mEnd);
}

double WZRuleFractal::Length3D() const
{
    return std::sqrt(LengthSquared3D());
}

double WZRuleFractal::Length2D() const
{
    return std::sqrt(LengthSquared2D());
}

BOOL WZRuleFractal::IsPointInside(const WZVector3& p) const
{
    // Inside means within 0.001 of a branch in plan; the gaps between branches count as outside.
    return Distance2D(p, FALSE) < 0.001;
}

BOOL WZRuleFractal::Coincides2D(const WZVector3& p) const
{
    // Squared tolerance: points closer than 1e-8 count as equal.
    return PlanDistanceSq(mStart, p) < 1e-16;
}

// The end within a segment is chosen by 3D distance even when plan is set; the flag decides only
// how the chosen ends compare with each other. On equal distances the earlier segment wins, and an
// empty skeleton answers the base.
WZVector3 WZRuleFractal::NearestEnd(const WZVector3& p, bool plan) const
{
    if (mSegments.empty())
        return mBase;
    WZVector3 best = mBase;
    double bestDistance = -1.0;
    for (const Segment& s : mSegments) {
        const WZVector3& nearer = (s.start - p).LengthSq() <= (s.end - p).LengthSq() ? s.start : s.end;
        const double d = plan ? PlanDistanceSq(nearer, p) : (nearer - p).LengthSq();
        if (bestDistance < 0.0 || d < bestDistance) {
            bestDistance = d;
            best = nearer;
        }
    }
    return best;
}

WZVector3 WZRuleFractal::NearestVertex(const WZVector3& p) const
{
    return NearestEnd(p, true);
}

void WZRuleFractal::ClosestPoint3D(WZVector3& out, const WZVector3& p) const
{
    out = NearestEnd(p, false);
}

WZVector3 WZRuleFractal::FarthestVertex(const WZVector3& p) const
{
    if (mSegments.empty())
        return mBase;
    WZVector3 best = mBase;
    // Below any squared distance, so the first segment is taken even when p lies on its ends.
    double bestDistance = -1.0;
    for (const Segment& s : mSegments) {
        const WZVector3& farther = (s.start - p).LengthSq() >= (s.end - p).LengthSq() ? s.start : s.end;
        const double d = (farther - p).LengthSq();
        if (d > bestDistance) {
            bestDistance = d;
            best = farther;
        }
    }
    return best;
}

// Finds the segment end nearest to p and answers the plan direction in which the segment runs out
// through that end. For a segment from (0,0) to (1,1), a point near the start gives -135 degrees,
// in radians, and one near the end 45. Without segments the angle is 0.
double WZRuleFractal::AngleAtPoint(const WZVector3& p) const
{
    const Segment* best = nullptr;
    bool towardsEnd = true;
    double bestDistance = 0.0;
    for (const Segment& s : mSegments) {
        const double toStart = (s.start - p).LengthSq();
        const double toEnd = (s.end - p).LengthSq();
        const double d = std::min(toStart, toEnd);
        if (best == nullptr || d < bestDistance) {
            best = &s;
            bestDistance = d;
            towardsEnd = toEnd <= toStart;
        }
    }
    if (best == nullptr)
        return 0.0;
    const WZVector3 d = towardsEnd ? best->end - best->start : best->start - best->end;
    return std::atan2(d.y, d.x);
}

// Moves the finished skeleton together with the placement it grew from. Leaving one of them behind
// would make the plant jump at the next growth. The screen rectangles are not touched, so the drag
// calls GetBounds afterwards.
void WZRuleFractal::Translate(const WZVector3& v)
{
    mStart = mStart + v;
    mEnd = mEnd + v;
    mMid = mMid + v;
    mCenter = mCenter + v;
    mBase = mBase + v;
    mBoxMin = mBoxMin + v;
    mBoxMax = mBoxMax + v;
    for (Segment& s : mSegments) {
        s.start = s.start + v;
        s.end = s.end + v;
    }
}

void WZRuleFractal::Translate2D(double dx, double dy)
{
    Translate(WZVector3(dx, dy, 0.0));
}

void WZRuleFractal::TranslatePixels(const CDrawContext& view, double dx, double dy)
{
    const double zoom = view.Zoom();
    // At zoom 20, a move of 40 pixels is 2 units; a zoom of zero or less moves nothing.
    if (zoom > 0.0)
        Translate2D(dx / zoom, dy / zoom);
}

void WZRuleFractal::RaiseBy(double dz)
{
    Translate(WZVector3(0.0, 0.0, dz));
}

void WZRuleFractal::ScaleAbout(double factor, const WZVector3* center)
{
    // Copied first, because the pointer may be to mBase itself, as from KeepFixedSizes, and mBase
    // changes below.
    const WZVector3 c = center != nullptr ? *center : mBase;
    for (Segment& s : mSegments) {
        s.start = ScaledAbout(s.start, c, factor);
        s.end = ScaledAbout(s.end, c, factor);
    }
    // Widths scale with the lengths, so the branches keep their proportions.
    for (double& w : mStartWidths)
        w *= factor;
    for (double& w : mEndWidths)
        w *= factor;
    mStart = ScaledAbout(mStart, c, factor);
    mEnd = ScaledAbout(mEnd, c, factor);
    mBase = ScaledAbout(mBase, c, factor);
    // The plant grows again (on reading, on a turn) from its size factor times its footprint: the
    // footprint carries the scale, or the next growth would take it twice.
    RefreshBox();
}

void WZRuleFractal::ScaleByRectRatio(const RECT& newRect, const RECT& oldRect, const WZVector3* center)
{
    const LONG oldWidth = oldRect.right - oldRect.left;
    if (oldWidth == 0)
        return;
    // The width ratio alone sets the scale for all three axes: from 100 to 150 wide, the plant
    // grows by 1.5. The heights of the rectangles are ignored.
    ScaleAbout(static_cast<double>(newRect.right - newRect.left) / oldWidth, center);
}

void WZRuleFractal::ScaleX(double factor, const WZVector3* center)
{
    // Without a centre the start corner stays put: start 2, end 6 and factor 2 move the end to 10.
    // ScaleY and ScaleZ work the same way on their axes.
    const double c = center != nullptr ? center->x : mStart.x;
    mStart.x = c + (mStart.x - c) * factor;
    mEnd.x = c + (mEnd.x - c) * factor;
}

void WZRuleFractal::ScaleY(double factor, const WZVector3* center)
{
    const double c = center != nullptr ? center->y : mStart.y;
    mStart.y = c + (mStart.y - c) * factor;
    mEnd.y = c + (mEnd.y - c) * factor;
}

void WZRuleFractal::ScaleZ(double factor, const WZVector3* center)
{
    const double c = center != nullptr ? center->z : mStart.z;
    mStart.z = c + (mStart.z - c) * factor;
    mEnd.z = c + (mEnd.z - c) * factor;
}

// Adds the angle to the stored heading and grows again, so turns accumulate and survive a later
// regrowth. The centre of the rotation is not used. The new branches reach elsewhere, so the box
// has to be refreshed after the growth.
void WZRuleFractal::RotateZ(const WZRotation& rotation)
{
    mHeadingOffset += rotation.angle;
    Grow(mDepth);
    RefreshBox();
}

void WZRuleFractal::RotateZByAngle(double angle, const WZVector3& center)
{
    RotateZ(WZRotation::FromAngle(angle, center));
    RefreshPlanBounds();
}

// The new lines are handed over through the list, which does not own them: whoever receives it
// must see to their deletion. The plant itself is unchanged. Without a line factory the list stays
// as it was, and a line that cannot be made is skipped.
void WZRuleFractal::CollectPieces(CObList& list)
{
    const ObjectFactory makeLine = FindObjectFactory(qvx::kKindLine);
    if (makeLine == nullptr)
        return;
    for (const Segment& s : mSegments) {
        WZObject* line = makeLine(mDoc);
        if (line == nullptr)
            continue;
        if (mDoc != nullptr)
            mDoc->AssignObjectNumber(line, FALSE, nullptr);
        line->SetStartPoint(s.start);
        line->SetEndPoint(s.end);
        line->SetColor(mColor);
        line->RefreshPlanBounds();
        list.AddTail(line);
    }
}

// Drawing exchange knows no plants: each segment goes out as a line of the plant's colour and layer.
int WZRuleFractal::ExportToDwg(void* drawing, void* record, void* entity, void* common, double scale)
{
    // One local line serves all segments, taking new ends each time. The result counts the
    // segments whose export answered nonzero, so a failed one does not stop the rest.
    WZLine line(mDoc);
    line.SetColor(mColor);
    line.mLayer = mLayer;
    int written = 0;
    for (const Segment& s : mSegments) {
        line.SetEnds(s.start, s.end, FALSE);
        written += line.ExportToDwg(drawing, record, entity, common, scale) != 0;
    }
    return written;
}
