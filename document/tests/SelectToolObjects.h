/*
 * Gives tool tests a line object whose answers can be worked out by hand. Projection, inside test,
 * crossing and split go through one parameter t, 0 at the start and 1 at the end, which At turns
 * back into a point. Tools work on copies made by CreateSame, so a derived class that adds state
 * or a kind of its own has to override it or its copies lose that. AddLine numbers and bounds a
 * line before the document lists it.
 */
#pragma once
// A straight line for the select and zoom tool tests: the test piece with the geometry the tools ask
// for (projection onto its line, span test, crossing, splitting, plan moves), drawn as one pixel
// line, and with a lumber body.

#include "document/tests/EditServiceObjects.h"
#include "platform/gdi/CDC.h"

#include <cmath>

class SelectLine : public TestPiece, public qvx::ILumberLine {
public:
    SelectLine(IDocumentModel* doc, const WZVector3& a, const WZVector3& b, bool track)
        : TestPiece(doc, a, b, qvx::kKindLine)
    {
        SetTrack(track ? TRUE : FALSE, FALSE);
    }
    WZObject* CreateSame() const override
    {
        auto* copy = new SelectLine(mDoc, mStart, mEnd, IsTrack());
        copy->mNumber = mNumber;
        copy->mLayer = mLayer;
        copy->mFlags = mFlags;
        copy->mStyle = mStyle;
        copy->mMid = mMid;
        copy->mColor = mColor;
        copy->angleA = angleA;
        copy->width = width;
        copy->height = height;
        return copy;
    }
    double Length3D() const override { return std::sqrt(WZVector3::DistanceSq(mStart, mEnd)); }
    // The foot on the unbounded line; its parameter along the segment.
    double Parameter(const WZVector3& p) const
    {
        const double ux = mEnd.x - mStart.x, uy = mEnd.y - mStart.y;
        const double uu = ux * ux + uy * uy;
        // Plan distances only: on a line from (0, 0) to (100, 0) the point (30, 5) gives 3000 /
        // 10000 = 0.3. Points beyond the ends give values below 0 or above 1, and a line with no
        // plan length gives 0 instead of a division by zero.
        return uu > 0.0 ? ((p.x - mStart.x) * ux + (p.y - mStart.y) * uy) / uu : 0.0;
    }
    WZVector3 At(double t) const { return mStart + (mEnd - mStart) * t; }
    void NearestPointOnObject(WZVector3& out, const WZVector3& p) const override
    {
        // A vertical line has one plan point for all its heights, so Parameter cannot tell them
        // apart; the height comes from p, held between the two ends.
        out = IsVertical() ? WZVector3(mStart.x, mStart.y, std::clamp(p.z, GetMinElevation(), GetMaxElevation()))
                           : At(Parameter(p));
    }
    void ProjectOntoLine(WZVector3& out, const WZVector3& p) const override { NearestPointOnObject(out, p); }
    void ClosestPoint3D(WZVector3& out, const WZVector3& p) const override { NearestPointOnObject(out, p); }
    BOOL IsPointInside(const WZVector3& p) const override
    {
        const double t = Parameter(p);
        // The ends themselves do not count as inside. The distance is squared, so 1e-12 allows
        // 1e-6 off the line.
        return t > 1e-9 && t < 1.0 - 1e-9 && DistanceSquared2D(p, TRUE) < 1e-12;
    }
    BOOL IsVertical() const override { return WZVector3::PlanDistanceSq(mStart, mEnd) < 1e-16; }
    // The third point (where the tool holds the line) moves along.
    void Translate(const WZVector3& v) override
    {
        TestPiece::Translate(v);
        mMid += v;
    }
    void Translate2D(double dx, double dy) override { Translate(WZVector3(dx, dy, 0.0)); }
    void GetAxisVector(WZVector3& out) const override
    {
        double length = 0.0;
        out = (mEnd - mStart).NormalizeWithLength(length);
    }
    int Intersect(WZVector3& out, WZObject* other, BOOL) override
    {
        const WZVector3 a = mStart, b = mEnd, c = other->GetStartPoint(), d = other->GetEndPoint();
        // Both lines count as unbounded, and a determinant near zero means they are parallel. (0,
        // 0) to (100, 0) against (50, -50) to (50, 50) gives det = 100 * 100 = 10000 and t = 5000
        // / 10000 = 0.5, the point (50, 0). The height of the result is this line's own.
        const double det = (b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x);
        if (std::fabs(det) < 1e-12)
            return qvx::kErrInvalidArgument;
        const double t = ((c.x - a.x) * (d.y - c.y) - (c.y - a.y) * (d.x - c.x)) / det;
        out = At(t);
        return 0;
    }
    WZObject* SplitAt(const WZVector3& p) override
    {
        const double t = Parameter(p);
        // A cut at or beyond an end would leave a piece without length, so nothing is split and
        // the line stays whole.
        if (t <= 1e-9 || t >= 1.0 - 1e-9)
            return nullptr;
        auto* rest = static_cast<SelectLine*>(CreateSame());
        // The order matters: At reads mEnd, so the rest must take its start before this line is
        // shortened. This object keeps the first part and the caller gets the second, which is not
        // yet in the document's list.
        rest->mStart = At(t);
        mEnd = At(t);
        // CreateSame copied the number, and two listed pieces must not share one.
        rest->mNumber = 0;
        mDoc->AssignObjectNumber(rest, FALSE, nullptr);
        return rest;
    }
    int Draw2D(const CDrawContext& view, CPen* pen, CDC* dc) override
    {
        if (dc == nullptr)
            return 0;
        CPen* old = dc->SelectObject(pen);
        const POINT a = view.WorldToPlan(mStart), b = view.WorldToPlan(mEnd);
        dc->MoveTo(a.x - view.mScrollOrigin.x, a.y - view.mScrollOrigin.y);
        dc->LineTo(b.x - view.mScrollOrigin.x, b.y - view.mScrollOrigin.y);
        // The old pen goes back in, since a pen must not be deleted while a device context still
        // has it selected.
        dc->SelectObject(old);
        return 1;
    }
    void SetColor(COLORREF colour) override { mColor = colour; }

    double GetHeading() const override { return std::atan2(mEnd.y - mStart.y, mEnd.x - mStart.x); }
    double GetLineFloatA() const override { return angleA; }
    void SetLineFloatA(double a) override { angleA = a; }
    double GetBodyWidth() const override { return width; }
    double GetBodyHeight() const override { return height; }

    double angleA = 0.0;
    double width = 0.04;
    double height = 0.02;
};

// The returned pointer stays usable for comparison and reading while the document or its undo list
// holds the line.
inline SelectLine* AddLine(CDocInfo& doc, const WZVector3& a, const WZVector3& b, bool track = false)
{
    auto* line = new SelectLine(&doc, a, b, track);
    doc.AssignObjectNumber(line, FALSE, nullptr);
    line->RefreshPlanBounds();
    doc.AddObject(line, FALSE, FALSE);
    return line;
}
