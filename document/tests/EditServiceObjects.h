/*
 * Gives the tests a real object whose whole geometry is two points, so expected results can be
 * worked out by hand. Length, distance, bounds and corners are computed from the two ends at each
 * call, and the moves simply change the ends. The screen rectangle, centre and radius are the
 * exception: GetBounds stores them, so they go stale after a move until it runs again. AddPiece
 * takes a new piece through numbering, bounds and insertion in that order. The link and flag
 * fields only record what callers set, for a test to read back.
 */
#pragma once
// A piece of track for the editing-service tests and benchmarks: a straight segment (or, as kind 2,
// a closed loop) with linkable ends, plan bounds and the moves groups forward.

#include "document/CDocInfo.h"
#include "objects/EditInterfaces.h"
#include "objects/ObjectKinds.h"
#include "objects/WZObject.h"

#include <cmath>
#include <numbers>

class TestPiece : public WZObject, public qvx::ITrackEnds {
public:
    TestPiece(IDocumentModel* doc, const WZVector3& a, const WZVector3& b, int kind = qvx::kKindLine)
        : WZObject(doc)
    {
        // The kind is kept in one byte, so a value above 255 would be cut off here.
        mKind = static_cast<BYTE>(kind);
        mStart = a;
        mEnd = b;
        // A piece may be made without a document; it then has no layer.
        mLayer = doc != nullptr ? doc->GetCurrentLayer() : nullptr;
        SetTrack(TRUE, FALSE);
    }
    BOOL CanBeTrack() const override { return TRUE; }
    double Length2D() const override
    {
        // A closed loop stands for a full circle of radius 1.
        return mKind == qvx::kKindCircle ? 2.0 * std::numbers::pi : std::sqrt(WZVector3::PlanDistanceSq(mStart, mEnd));
    }
    // The caller gets a new object with the same number as the source. The layer has to be copied
    // because the constructor put in the current one. Links, anyAngle and capped start afresh, so
    // a copy is joined to nothing.
    WZObject* CreateSame() const override
    {
        auto* copy = new TestPiece(mDoc, mStart, mEnd, mKind);
        copy->mNumber = mNumber;
        copy->mLayer = mLayer;
        copy->mFlags = mFlags;
        copy->mStyle = mStyle;
        return copy;
    }
    // Distance to the segment in plan.
    double DistanceSquared2D(const WZVector3& p, BOOL) const override
    {
        const double ux = mEnd.x - mStart.x, uy = mEnd.y - mStart.y;
        const double uu = ux * ux + uy * uy;
        // t is the foot of the perpendicular as a fraction of the segment. From (0,0) to (10,0)
        // with p at (5,0.1), t is 50/100 = 0.5 and the result 0.01. A piece of no length takes t =
        // 0, which avoids dividing by zero and measures to the start.
        double t = uu > 0.0 ? ((p.x - mStart.x) * ux + (p.y - mStart.y) * uy) / uu : 0.0;
        t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
        const double dx = mStart.x + t * ux - p.x, dy = mStart.y + t * uy - p.y;
        return dx * dx + dy * dy;
    }
    void GetBounds(const CDrawContext& view) override
    {
        const POINT a = view.WorldToPlan(mStart);
        const POINT b = view.WorldToPlan(mEnd);
        mScreenRect = RECT{std::min(a.x, b.x) - 2, std::min(a.y, b.y) - 2, std::max(a.x, b.x) + 2,
                           std::max(a.y, b.y) + 2};
        mCenter = (mStart + mEnd) * 0.5;
        // The small addition keeps the radius above zero for a piece whose ends coincide.
        mRadius = std::sqrt(WZVector3::DistanceSq(mStart, mEnd)) * 0.5 + 1e-6;
        mRadiusSq = mRadius * mRadius;
    }
    // The direction leaving the piece at the end nearer p.
    double AngleAtPoint(const WZVector3& p) const override
    {
        const double heading = std::atan2(mEnd.y - mStart.y, mEnd.x - mStart.x);
        // The start's direction points backwards, hence the half turn; equal distances count as
        // the start. The sum is not brought back into one turn's range, so it can reach 2 pi.
        return WZVector3::DistanceSq(p, mEnd) < WZVector3::DistanceSq(p, mStart) ? heading
                                                                                 : heading + std::numbers::pi;
    }
    void GetMinCorner(WZVector3& out) const override
    {
        out = WZVector3(std::min(mStart.x, mEnd.x), std::min(mStart.y, mEnd.y), std::min(mStart.z, mEnd.z));
    }
    void GetMaxCorner(WZVector3& out) const override
    {
        out = WZVector3(std::max(mStart.x, mEnd.x), std::max(mStart.y, mEnd.y), std::max(mStart.z, mEnd.z));
    }
    void Translate(const WZVector3& v) override
    {
        mStart += v;
        mEnd += v;
    }
    void RotateZ(const WZRotation& r) override
    {
        mStart = TurnZ(mStart, r);
        mEnd = TurnZ(mEnd, r);
    }
    void RotateX(const WZRotation& r) override
    {
        mStart = RotatePointX(mStart, r.center, r.cosine, r.sine);
        mEnd = RotatePointX(mEnd, r.center, r.cosine, r.sine);
    }
    void RotateY(const WZRotation& r) override
    {
        mStart = RotatePointY(mStart, r.center, r.cosine, r.sine);
        mEnd = RotatePointY(mEnd, r.center, r.cosine, r.sine);
    }
    void ScaleAbout(double factor, const WZVector3* center) override
    {
        const WZVector3 c = center != nullptr ? *center : WZVector3();
        mStart = c + (mStart - c) * factor;
        mEnd = c + (mEnd - c) * factor;
    }

    // Track ends.
    WZVector3 GetEndPointAt(int index) const override { return index == 1 ? mEnd : mStart; }
    // Index 1 means the end, and whatever else is passed means the start, so no index reaches
    // outside the array.
    WZObject* GetLinkAt(int index) const override { return links[index == 1 ? 1 : 0]; }
    void SetLinkAt(int index, WZObject* object) override { links[index == 1 ? 1 : 0] = object; }
    bool LinksAtAnyAngle() const override { return anyAngle; }
    void SetConnectedFlag(bool on) override { capped = on; }

    // Plain pointers to the neighbours: the piece does not own them and does not delete them.
    WZObject* links[2] = {nullptr, nullptr};
    bool anyAngle = false;
    bool capped = false;

private:
    // A positive sine turns counterclockwise: about (0,0) with cosine 0 and sine 1, (1,0) goes to
    // (0,1). The height is kept.
    static WZVector3 TurnZ(const WZVector3& p, const WZRotation& r)
    {
        const double dx = p.x - r.center.x, dy = p.y - r.center.y;
        return WZVector3(r.center.x + dx * r.cosine - dy * r.sine, r.center.y + dx * r.sine + dy * r.cosine, p.z);
    }
};

// Adds a piece with its number and plan bounds to the document.
inline TestPiece* AddPiece(CDocInfo& doc, const WZVector3& a, const WZVector3& b, int kind = qvx::kKindLine)
{
    auto* piece = new TestPiece(&doc, a, b, kind);
    doc.AssignObjectNumber(piece, FALSE, nullptr);
    piece->RefreshPlanBounds();
    doc.AddObject(piece, FALSE, FALSE);
    return piece;
}
