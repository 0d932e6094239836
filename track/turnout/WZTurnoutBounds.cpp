// The turnout's update after its parts change, its grade plane, its ends and its transforms.

#include "objects/DocumentModel.h"
#include "foundation/WZMatrix.h"
#include "objects/DrawContext.h"
#include "objects/ObjectKinds.h"
#include "objects/WZLayer.h"
#include "objects/TrackWork.h"
#include "track/TrackDocument.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"
#include "track/turnout/WZTurnout.h"

#include <algorithm>
#include <cmath>

namespace {

using qvx::kPi;

void Merge(RECT& into, const RECT& r, bool& first)
{
    if (first) {
        into = r;
        first = false;
        return;
    }
    into.left = std::min(into.left, r.left);
    into.top = std::min(into.top, r.top);
    into.right = std::max(into.right, r.right);
    into.bottom = std::max(into.bottom, r.bottom);
}

void GrowBy(RECT& r, LONG x, LONG y)
{
    r.left = std::min(r.left, x);
    r.top = std::min(r.top, y);
    r.right = std::max(r.right, x + 1);
    r.bottom = std::max(r.bottom, y + 1);
}

} // namespace

double WZTurnout::RailGauge() const
{
    return qvx::track::Dimension(mDoc, mLayer, IDocumentModel::kRailGauge);
}

double WZTurnout::TieQuarter() const
{
    return qvx::track::Dimension(mDoc, mLayer, IDocumentModel::kTieLength) / 4.0;
}

void WZTurnout::PlaceStand(WZVector3 (&points)[8], WZVector3 p, const WZVector3& u, double q, double f, double n)
{
    const WZVector3 across(-u.y * q, u.x * q, 0.0);
    p = p + across * f;
    points[0] = p;
    points[1] = p + WZVector3(0.0, 0.0, n);
    points[2] = p + WZVector3(0.0, 0.0, 2.0 * n);
    points[3] = p + WZVector3(0.0, 0.0, 1.5 * n);
    points[4] = points[3] + across * (n / 2.0);
    points[5] = points[3] - across * (n / 2.0);
    points[6] = points[3] + u * (n / 2.0);
    points[7] = points[3] - u * (n / 2.0);
}

void WZTurnout::EndsFromMainLine()
{
    const WZObject* main = Part(kMainLine);
    if (main == nullptr)
        return;
    const bool backwards = (mData.type == WZTurnoutData::Curved || mData.type == WZTurnoutData::Offset) && !mLeftHand;
    mStart = backwards ? main->GetEndPoint() : main->GetStartPoint();
    mEnd = backwards ? main->GetStartPoint() : main->GetEndPoint();
}

void WZTurnout::GetBounds(const CDrawContext& view)
{
    if (mDoc != nullptr && mDoc->mIn3DMode && mDoc->m3DBoundsFrozen)
        return;
    const bool marks = view.mOutputOrigin.x == 0 && view.mOutputOrigin.y == 0;
    if (mData.type > 5)
        mLeftHand = true;
    if (mData.type == WZTurnoutData::SingleSlip)
        mStandReversedB = false;
    double zMin = 9999999.0;
    double zMax = -9999999.0;
    bool first = true;
    bool firstPaint = true;
    mScreenRect = mPaintRect = RECT{0, 0, 0, 0};
    for (Slot slot : kVisitOrder) {
        WZObject* part = Part(slot);
        if (part == nullptr)
            continue;
        part->GetBounds(view);
        WZVector3 c;
        part->GetCenter(c);
        if (slot != kLeadLine2 && slot != kSlipPiece && slot != kSlipPiece2) {
            zMin = std::min(zMin, c.z);
            zMax = std::max(zMax, c.z);
        }
        Merge(mScreenRect, part->mScreenRect, first);
        Merge(mPaintRect, part->mPaintRect, firstPaint);
    }
    const bool plan = view.mViewDirection == 2 || view.mViewDirection == 5;
    const double n = TieQuarter();
    const double zoom = view.Zoom();
    const auto addMark = [&](const WZVector3 (&points)[8]) {
        if (!plan)
            return;
        for (int i : {4, 5}) {
            const LONG x = ToLogical(points[i].x * zoom);
            const LONG y = ToLogical(points[i].y * zoom);
            GrowBy(mScreenRect, x, y);
            GrowBy(mPaintRect, x, y);
        }
    };
    const int type = mData.type;
    if (marks && mLayer != nullptr && type != WZTurnoutData::Crossing) {
        const double d = type == WZTurnoutData::Snap || type == WZTurnoutData::Offset ? mData.entryLength / 17.5
                                                                                       : mData.entryLength / 1.75;
        const double rise = mData.normalLength != 0.0 ? d / mData.normalLength * (mEnd.z - mStart.z) : 0.0;
        const WZVector3 p(mStart.x + d * std::cos(mRotation), mStart.y + d * std::sin(mRotation), mStart.z + rise);
        WZVector3 u(std::cos(mRotation), std::sin(mRotation), 0.0);
        double q = mLeftHand || type > 6 ? 1.0 : -1.0;
        if (mStandSideN)
            q = -q;
        double f = 2.75 * n;
        if (type > 6 && mStandSideN)
            f *= 1.4545454545454;
        PlaceStand(mStandPointsA, p, u, q, f, n);
        addMark(mStandPointsA);
        if (type == WZTurnoutData::DoubleSlip || type == WZTurnoutData::ThreeWay) {
            const bool slip = type == WZTurnoutData::DoubleSlip;
            const double db = slip ? (mData.normalLength - mData.entryLength) / 3.0 : mData.entryLength;
            const WZVector3 base = slip ? mEnd : mStart;
            const double heading = slip ? mRotation + kPi : mRotation;
            const WZVector3 pb(base.x + db * std::cos(heading), base.y + db * std::sin(heading), base.z);
            WZVector3 ub = pb - mEnd;
            const double len = std::hypot(ub.x, ub.y);
            ub = len > 0.0 ? WZVector3(ub.x / len, ub.y / len, 0.0) : WZVector3(1.0, 0.0, 0.0);
            const double qb = slip ? (mStandSideN ? 1.0 : -1.0) : (mStandSideN ? -1.0 : 1.0);
            const double fb = mStandSideN ? 3.0 * n : (slip ? 4.5 * n : 3.75 * n);
            PlaceStand(mStandPointsB, pb, ub, qb, fb, n);
            addMark(mStandPointsB);
        }
    }
    // The label's corners reach beyond the parts.
    const WZSymbol* label = mLeftHand ? mSymbol.get() : mSymbol2.get();
    if (plan && label->HasLabelText()) {
        const double side = label->LabelSideOffset();
        const double d = std::fabs(side);
        const double ex = side * std::cos(mRotation + kPi / 2.0);
        const double ey = side * std::sin(mRotation + kPi / 2.0);
        const WZVector3 a(2.0 * ex + d * std::cos(mRotation), 2.0 * ey + d * std::sin(mRotation), 0.0);
        for (const WZVector3& p : {mStart + a, mEnd + a})
            GrowBy(mPaintRect, ToLogical(p.x * zoom), ToLogical(p.y * zoom));
    }
    if (mDoc == nullptr || !mDoc->mIn3DMode) {
        const double l = mPaintRect.left / zoom;
        const double r = mPaintRect.right / zoom;
        const double t = mPaintRect.top / zoom;
        const double b = mPaintRect.bottom / zoom;
        const double cx = (l + r) / 2.0;
        const double cy = (t + b) / 2.0;
        mRadiusSq = ((t - b) * (t - b) + (l - r) * (l - r)) / 4.0;
        mRadius = std::sqrt(mRadiusSq);
        switch (view.mViewDirection) {
        case 0:
        case 3: WZObject::mCenter = WZVector3(0.0, cx, cy); break;
        case 2:
        case 5: WZObject::mCenter = WZVector3(cx, cy, 0.0); break;
        default: WZObject::mCenter = WZVector3(cx, 0.0, cy); break;
        }
    }
    mCenter = WZVector3(((mScreenRect.left + mScreenRect.right) / 2) / zoom,
                        ((mScreenRect.top + mScreenRect.bottom) / 2) / zoom, (zMin + zMax) / 2.0);
    const WZVector3 end = mEnd;
    EndsFromMainLine();
    if (Part(kMainLine) == nullptr)
        mEnd = end;
    mRotation = MainHeading();
    if ((mFlags & qvx::kFlagMidPending) != 0) {
        mFlags &= static_cast<unsigned short>(~qvx::kFlagMidPending);
        mMid = mCenter;
    }
    LinkPartEnds();
}

double WZTurnout::MainHeading() const
{
    const WZObject* main = Part(kMainLine);
    if (main == nullptr)
        return mRotation;
    if (const auto* arc = dynamic_cast<const WZCircle*>(main)) {
        const bool backwards = (mData.type == WZTurnoutData::Curved || mData.type == WZTurnoutData::Offset) && !mLeftHand;
        const double a = backwards ? arc->GetArcEndAngle() - kPi / 2.0 : arc->GetArcStartAngle() + kPi / 2.0;
        return std::remainder(a, 2.0 * kPi);
    }
    const WZVector3& s = main->GetStartPoint();
    const WZVector3& e = main->GetEndPoint();
    return std::atan2(e.y - s.y, e.x - s.x);
}

namespace {

// The height where the vertical line through o meets the plane through p with normal n.
double HeightOnPlane(const WZVector3& p, const WZVector3& n, const WZVector3& o)
{
    if (std::fabs(n.z) < 1e-11)
        return 9999999999.9;
    return p.z - (n.x * (o.x - p.x) + n.y * (o.y - p.y)) / n.z;
}

} // namespace

int WZTurnout::SnapEndTo(const WZVector3& p)
{
    bool changed = false;
    for (Slot slot : kVisitOrder) {
        WZObject* part = Part(slot);
        if (part == nullptr)
            continue;
        WZVector3 s = part->GetStartPoint();
        WZVector3 e = part->GetEndPoint();
        if (WZVector3::PlanDistanceSq(s, p) < 1e-14 && s.z != p.z) {
            s.z = p.z;
            part->SetStartPoint(s);
            changed = true;
        }
        if (WZVector3::PlanDistanceSq(e, p) < 1e-14 && e.z != p.z) {
            e.z = p.z;
            part->SetEndPoint(e);
            changed = true;
        }
    }
    if (!changed)
        return 0;
    WZObject* main = Part(kMainLine);
    WZObject* leg = Part(kDivergingLeg);
    WZObject* reference = main;
    if (main != nullptr && leg != nullptr && leg->Distance2D(p, TRUE) <= main->Distance2D(p, TRUE)) {
        // The leg takes the grade that runs from p to the far end of the through route.
        const WZVector3 u = main->FarthestVertex(p) - p;
        WZVector3 n(u.y, -u.x, 0.0);
        const double nl = std::hypot(n.x, n.y);
        n = nl > 0.0 ? WZVector3(n.x / nl, n.y / nl, 0.0) : WZVector3();
        WZVector3 normal(u.y * n.z - u.z * n.y, u.z * n.x - u.x * n.z, u.x * n.y - u.y * n.x);
        const double len2 = normal.x * normal.x + normal.y * normal.y + normal.z * normal.z;
        normal = len2 < 1e-32 ? WZVector3(0.0, 0.0, 1.0) : normal * (1.0 / std::sqrt(len2));
        const WZVector3 s = leg->GetStartPoint();
        leg->SetStartPoint(WZVector3(s.x, s.y, HeightOnPlane(p, normal, s)));
        const WZVector3 e = leg->GetEndPoint();
        leg->SetEndPoint(WZVector3(e.x, e.y, HeightOnPlane(p, normal, e)));
        reference = leg;
    }
    ConformToPlaneOf(reference, false);
    return 1;
}

void WZTurnout::ConformToPlaneOf(WZObject* part, bool snap)
{
    if (part == nullptr)
        return;
    if (snap) {
        SnapEndTo(part->GetStartPoint());
        SnapEndTo(part->GetEndPoint());
    }
    ConformToPlane(part);
    qvx::ITrackWork* work = mDoc != nullptr ? mDoc->TrackWork() : nullptr;
    if (!snap || work == nullptr)
        return;
    for (Slot slot : {kMainLine, kDivergingLeg, kDivergingLeg2}) {
        if (WZObject* route = Part(slot))
            work->SnapNeighbourEnds(route, this);
    }
}

void WZTurnout::ConformToPlane(WZObject* part)
{
    const bool chordPart = part == Part(kMainLine) || part == Part(kDivergingLeg) || part == Part(kLeadLine) ||
                           part == Part(kLeadLine2);
    if (!chordPart && mData.type != WZTurnoutData::Offset)
        return;
    const WZVector3 p = part->GetStartPoint();
    const WZVector3 v = part->GetEndPoint() - p;
    const WZVector3 n(v.y, -v.x, 0.0);
    const double nn = n.x * n.x + n.y * n.y;
    if (nn < 1e-24)
        return;
    const double nl = std::sqrt(nn);
    const WZVector3 h(n.x / nl, n.y / nl, 0.0);
    // The plane holds the chord and is level across it: its normal is v x h.
    WZVector3 a(v.y * h.z - v.z * h.y, v.z * h.x - v.x * h.z, v.x * h.y - v.y * h.x);
    const double al = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    a = al * al < 1e-32 ? WZVector3(0.0, 0.0, 1.0) : WZVector3(a.x / al, a.y / al, a.z / al);
    const auto height = [&](const WZVector3& o) {
        if (std::fabs(a.z) < 1e-11)
            return 9999999999.9;
        return p.z - (a.x * (o.x - p.x) + a.y * (o.y - p.y)) / a.z;
    };
    for (Slot slot : {kMainLine, kDivergingLeg, kClosureCurve, kLeadLine, kSlipPiece, kDivergingLeg2, kClosureCurve2,
                      kLeadLine2, kSlipPiece2}) {
        WZObject* other = Part(slot);
        if (other == nullptr || other == part)
            continue;
        const WZVector3 s = other->GetStartPoint();
        const WZVector3 e = other->GetEndPoint();
        other->SetStartPoint(WZVector3(s.x, s.y, height(s)));
        other->SetEndPoint(WZVector3(e.x, e.y, height(e)));
    }
}

// ------------------------------------------------------------------------------------------- ends

WZVector3 WZTurnout::GetRouteEndPoint(int index) const
{
    const WZObject* main = Part(kMainLine);
    if (main == nullptr)
        return mStart;
    const WZObject* leg = Part(kDivergingLeg);
    const WZObject* leg2 = Part(kDivergingLeg2);
    const WZVector3 ms = main->GetStartPoint();
    const WZVector3 me = main->GetEndPoint();
    const int type = mData.type;
    if (type == WZTurnoutData::Curved || type == WZTurnoutData::Offset) {
        switch (index) {
        case 0: return mLeftHand ? ms : me;
        case 1: return mLeftHand ? me : ms;
        case 2: return leg == nullptr ? ms : mLeftHand ? leg->GetEndPoint() : leg->GetStartPoint();
        default: return ms;
        }
    }
    if (type >= WZTurnoutData::Crossing && type <= WZTurnoutData::DoubleSlip) {
        const auto even = [&] {
            return std::fabs(std::sqrt(WZVector3::PlanDistanceSq(leg->GetStartPoint(), ms)) -
                             std::sqrt(WZVector3::PlanDistanceSq(leg->GetEndPoint(), ms))) < 1e-6;
        };
        switch (index) {
        case 0: return ms;
        case 1: return me;
        case 2: return leg == nullptr ? ms : even() ? leg->GetStartPoint() : leg->NearestVertex(me);
        case 3: return leg2 == nullptr ? ms : leg2->NearestVertex(me);
        default: return leg == nullptr ? ms : even() ? leg->GetEndPoint() : leg->NearestVertex(ms);
        }
    }
    switch (index) {
    case 0: return ms;
    case 1: return me;
    case 2: return leg == nullptr ? ms : leg->FarthestVertex(ms);
    case 3: return leg2 == nullptr ? ms : leg2->FarthestVertex(ms);
    default: return leg == nullptr ? ms : leg->NearestVertex(ms);
    }
}

const WZVector3& WZTurnout::GetEndByIndex(int index) const
{
    mEndCache = GetRouteEndPoint(index);
    return mEndCache;
}

int WZTurnout::NextEnd(const WZVector3& p) const
{
    const auto at = [&](int i) { return WZVector3::CoincidePlan(p, GetRouteEndPoint(i)); };
    const int type = mData.type;
    if (type >= 0 && type <= 3)
        return at(0) ? 2 : at(2) ? 1 : 0;
    if (type == WZTurnoutData::Wye)
        return at(0) ? 2 : at(2) ? 3 : 0;
    if (type == WZTurnoutData::ThreeWay)
        return at(0) ? 2 : at(2) ? 1 : at(1) ? 3 : 0;
    if (type >= 6 && type <= 8)
        return at(4) ? 2 : at(2) ? 1 : at(1) ? 3 : 4;
    return 0;
}

WZObject* WZTurnout::GetConnection(int index) const
{
    return mConnections[static_cast<size_t>(std::clamp(index, 0, kConnections - 1))];
}

void WZTurnout::SetNeighbour(int index, WZObject* object)
{
    index = std::clamp(index, 0, GetEndCount() - 1);
    mConnections[static_cast<size_t>(index)] = object;
    const WZVector3 end = GetRouteEndPoint(index);
    for (Slot slot : {kMainLine, kLeadLine, kLeadLine2, kDivergingLeg, kDivergingLeg2, kClosureCurve, kClosureCurve2,
                      kSlipPiece, kSlipPiece2}) {
        WZObject* part = Part(slot);
        if (part == nullptr)
            continue;
        const bool startAt = object == nullptr || WZVector3::PlanDistanceSq(part->GetStartPoint(), end) < 1e-14;
        const bool endAt = object == nullptr || WZVector3::PlanDistanceSq(part->GetEndPoint(), end) < 1e-14;
        if (auto* line = dynamic_cast<WZLine*>(part)) {
            if (startAt)
                line->SetJoined(0, object);
            if (endAt)
                line->SetJoined(1, object);
        } else if (auto* arc = dynamic_cast<WZCircle*>(part)) {
            if (startAt)
                arc->SetNeighbour(0, object);
            if (endAt)
                arc->SetNeighbour(1, object);
        }
    }
}

// ------------------------------------------------------------------------------------------- transforms

void WZTurnout::Translate(const WZVector3& v)
{
    for (const auto& part : mParts) {
        if (part != nullptr)
            part->Translate(v);
    }
    mStart = mStart + v;
    mEnd = mEnd + v;
    mMid = mMid + v;
    WZObject::mCenter = WZObject::mCenter + v;
    RefreshPlanBounds();
}

void WZTurnout::SetStartPoint(const WZVector3& p)
{
    const double endHeight = mEnd.z;
    Translate(p - mStart);
    mEnd.z = endHeight;
    Rebuild();
    ConformToPlaneOf(Part(kMainLine), true);
}

void WZTurnout::SetEndPoint(const WZVector3& p)
{
    const double startHeight = mStart.z;
    Translate(p - mEnd);
    mStart.z = startHeight;
    Rebuild();
    ConformToPlaneOf(Part(kMainLine), true);
}

void WZTurnout::Translate2D(double dx, double dy)
{
    Translate(WZVector3(dx, dy, 0.0));
}

void WZTurnout::RotateZ(const WZRotation& r)
{
    for (Slot slot : kVisitOrder) {
        if (WZObject* part = Part(slot)) {
            part->RotateZ(r);
            part->RefreshPlanBounds();
        }
    }
    EndsFromMainLine();
    RefreshPlanBounds();
}

void WZTurnout::ScaleAbout(double factor, const WZVector3* center)
{
    WZVector3 c;
    if (center != nullptr) {
        c = *center;
    } else {
        c = WZVector3(9999999.0, 99999999.0, 9999999.0);
        for (const auto& part : mParts) {
            if (part == nullptr)
                continue;
            for (const WZVector3& p : {part->GetStartPoint(), part->GetEndPoint()}) {
                c.x = std::min(c.x, p.x);
                c.y = std::min(c.y, p.y);
                c.z = std::min(c.z, p.z);
            }
        }
    }
    for (const auto& part : mParts) {
        if (part != nullptr)
            part->ScaleAbout(factor, &c);
    }
    // Arc angles of Snap and Offset are not lengths.
    mData.ScaleLengths(factor);
    mStart = c + (mStart - c) * factor;
    mEnd = c + (mEnd - c) * factor;
    RefreshPlanBounds();
}

void WZTurnout::MirrorX(const WZVector3& p)
{
    mLeftHand = !mLeftHand;
    for (const auto& part : mParts) {
        if (part != nullptr)
            part->MirrorX(p);
    }
    AfterMirror();
}

void WZTurnout::MirrorY(const WZVector3& p)
{
    mLeftHand = !mLeftHand;
    for (const auto& part : mParts) {
        if (part != nullptr)
            part->MirrorY(p);
    }
    AfterMirror();
}

void WZTurnout::AfterMirror()
{
    // The heading follows from the mirrored main line in the update.
    EndsFromMainLine();
    RefreshPlanBounds();
}

void WZTurnout::MirrorZ(const WZVector3& p)
{
    mLeftHand = !mLeftHand;
    for (const auto& part : mParts) {
        if (part != nullptr)
            part->MirrorZ(p);
    }
    AfterMirror();
}

void WZTurnout::TranslatePixels(const CDrawContext& view, double dx, double dy)
{
    Translate2D(dx / view.Zoom(), dy / view.Zoom());
}

void WZTurnout::ScaleByRectRatio(const RECT& newRect, const RECT& oldRect, const WZVector3* center)
{
    if (oldRect.right - oldRect.left != 0)
        ScaleAbout(static_cast<double>(newRect.right - newRect.left) / (oldRect.right - oldRect.left), center);
}

void WZTurnout::TransformByMatrix(const WZMatrix& m)
{
    WZMatrix::TransformPoint(mStart, m);
    WZMatrix::TransformPoint(mEnd, m);
    WZMatrix::TransformPoint(mCenter, m);
    WZObject::mCenter = mCenter;
    for (const auto& part : mParts) {
        if (part != nullptr)
            part->TransformByMatrix(m);
    }
}

void WZTurnout::RaiseBy(double dz)
{
    WZObject* main = Part(kMainLine);
    if (main == nullptr)
        return;
    const WZVector3 s = main->GetStartPoint();
    const WZVector3 e = main->GetEndPoint();
    main->SetStartPoint(WZVector3(s.x, s.y, s.z + dz));
    main->SetEndPoint(WZVector3(e.x, e.y, e.z + dz));
    main->RefreshPlanBounds();
    EndsFromMainLine();
    ConformToPlaneOf(main, false);
}

void WZTurnout::SetElevation(double z)
{
    for (const auto& part : mParts) {
        if (part != nullptr)
            part->SetElevation(z);
    }
    mStart.z = mEnd.z = z;
}

double WZTurnout::GetMinElevation() const
{
    double z = 999999999999999.0;
    for (Slot slot : {kMainLine, kDivergingLeg, kClosureCurve, kDivergingLeg2, kLeadLine2, kClosureCurve2, kSlipPiece,
                      kSlipPiece2}) {
        if (const WZObject* part = Part(slot))
            z = std::min(z, part->GetMinElevation());
    }
    return z;
}

double WZTurnout::GetMaxElevation() const
{
    double z = -999999999999999.0;
    for (Slot slot : {kMainLine, kDivergingLeg, kClosureCurve, kDivergingLeg2, kLeadLine2, kClosureCurve2, kSlipPiece,
                      kSlipPiece2}) {
        if (const WZObject* part = Part(slot))
            z = std::max(z, part->GetMaxElevation());
    }
    return z;
}

void WZTurnout::MoveToLayer(const CString* name)
{
    WZObject::MoveToLayer(name);
    for (Slot slot : kVisitOrder) {
        if (WZObject* part = Part(slot))
            part->MoveToLayer(name);
    }
}

void WZTurnout::SetSecondarySelected(BOOL on, BOOL parts, BOOL updateList)
{
    WZObject::SetSecondarySelected(on, FALSE, updateList);
    if (!parts)
        return;
    for (Slot slot : kVisitOrder) {
        if (WZObject* part = Part(slot))
            part->SetSecondarySelected(on, FALSE, FALSE);
    }
}

void WZTurnout::CollectNumbers(WZObject**& objects, int*& numbers)
{
    for (Slot slot : kVisitOrder) {
        if (WZObject* part = Part(slot))
            part->CollectNumbers(objects, numbers);
    }
    WZObject::CollectNumbers(objects, numbers);
}

void WZTurnout::TakeNewNumbers(IDocumentModel& doc)
{
    for (const auto& part : mParts) {
        if (part != nullptr)
            doc.AssignObjectNumber(part.get(), TRUE, nullptr);
    }
    doc.AssignObjectNumber(this, TRUE, nullptr);
}

// A turnout conforms whatever its parts' lengths; only its layer and the no-conform mark keep it out.
void WZTurnout::CollectForConform(BOOL flag, BOOL force, const WZObject* object)
{
    if (mDoc == nullptr)
        return;
    const bool layerShown = mLayer == nullptr || mLayer->mVisible || mLayer->mAlwaysVisible3D;
    if (!layerShown && !force)
        return;
    if (mLayer != nullptr && mLayer->mDoNotFollowTrack)
        return;
    if (mDoc->mHonourNoConform && IsNoConform())
        return;
    mDoc->mConformList.AddTail(this);
}

void WZTurnout::SetFlagBit6(BOOL on)
{
    WZObject::SetFlagBit6(on);
    for (const std::unique_ptr<WZObject>& part : mParts)
        if (part != nullptr)
            part->SetFlagBit6(on);
}

void WZTurnout::SetSelected(BOOL on)
{
    WZObject::SetSelected(on);
    // The parts draw as selected with the turnout but are no members of the document's selection:
    // a command on the selection would otherwise change them apart from the turnout that owns them.
    for (const auto& part : mParts) {
        if (part != nullptr)
            part->SetSelectionMark(on, FALSE, FALSE);
    }
}

void WZTurnout::SetStyleIndex(int style)
{
    WZObject::SetStyleIndex(style);
    for (Slot slot : kVisitOrder) {
        if (WZObject* part = Part(slot))
            part->SetStyleIndex(style);
    }
}

void WZTurnout::SetColor(COLORREF colour)
{
    WZObject::SetColor(colour);
    for (Slot slot : kVisitOrder) {
        if (WZObject* part = Part(slot))
            part->SetColor(colour);
    }
}

void WZTurnout::SetWidth(double width)
{
    WZObject::SetWidth(width);
    for (Slot slot : kVisitOrder) {
        if (WZObject* part = Part(slot))
            part->SetWidth(width);
    }
}

void WZTurnout::ForgetCutAndFill(WZCutAndFill* record)
{
    if (mCutAndFill == record)
        mCutAndFill = qvx::track::CurrentCutAndFill(mDoc);
}
