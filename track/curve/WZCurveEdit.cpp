// Mouse editing of the connection curve: picking and dragging an end, attaching it to another
// object, flipping the sweep, laying the curve out between two picked lines, committing it, and
// splitting it into a reverse pair.

#include "track/curve/WZCurve.h"

#include "objects/WZLayer.h"
#include "track/TrackDocument.h"
#include "track/curve/CurveGeometry.h"
#include "track/curve/CurveSettings.h"
#include "track/PlanMath.h"

#include <algorithm>
#include <cmath>

namespace {

using qvx::curve::Segment;

// With this bit set in the flags, OnPlanDrag skips the XOR redraw that would rub out the previous
// feedback.
constexpr UINT kKeepFeedback = 0x8000;
// Measured on screen: BeginEdit divides it by the zoom, so at zoom 2 the reach is 12 model units.
constexpr int kGrabPixels = 24;
constexpr double kGolden = 1.618033988749895;
// Connection methods that lay the curve out with a fixed radius, and those without easements.
constexpr int kSCurveFixed = 46;
constexpr int kFlexFixed = 59;
constexpr int kFlexEasementFixed = 63;
constexpr int kFlex = 58;
constexpr int kNoObjectCode = 70;

using qvx::track::Lerp;
using qvx::track::Flat;

// The model point under a device point, in plan.
WZVector3 PlanPoint(const CDrawContext& view, CDC* dc, int x, int y)
{
    return Flat(qvx::track::DeviceToModel(view, dc, x, y, WZVector3()));
}

// 1 when p is at least as near in plan to the object's end as to its start.
int NearerEndIndex(const WZObject& o, const WZVector3& p)
{
    return WZVector3::PlanDistanceSq(p, o.GetEndPoint()) <= WZVector3::PlanDistanceSq(p, o.GetStartPoint()) ? 1 : 0;
}

bool IsLine(const WZObject* o)
{
    return o != nullptr && o->GetKind() == qvx::kKindLine;
}

} // namespace

// The direction a dragged end takes: it leans from the fixed end's direction toward the chord,
// the more the sharper the turn, so that an end dragged round the fixed one keeps a sensible curve.
WZVector3 WZCurve::DraggedEndDirection(const WZVector3& v, const WZVector3& r, const WZVector3& q, bool start) const
{
    // Coincident ends have no chord, so the x axis stands in and the division by zero is avoided.
    const double l = WZVector3::Distance(Flat(q), Flat(v));
    const WZVector3 u = l > 0.0 ? Flat(q - v) * (1.0 / l) : WZVector3(1.0, 0.0, 0.0);
    // For a unit r this is the cosine between chord and fixed direction, so 1 + c and 1 - c below
    // stay between 0 and 2.
    const double c = WZVector3::Dot(u, r);
    const double rr = r.PlanLengthSq();
    // f is the foot of q on the line through v along r. With v = (0,0), r = (1,0) and q = (3,4),
    // the dot product is 3, so f = (3,0), mid = (1.5,0) and c = 0.6.
    const WZVector3 f = rr > 0.0 ? Flat(v) + Flat(r) * (WZVector3::Dot(Flat(q - v), r) / rr) : Flat(v);
    const WZVector3 mid = (f + Flat(v)) * 0.5;
    const double sigma = qvx::curve::PlanCross(r, u) >= 0.0 ? 1.0 : -1.0;
    // The document's minimum radius, not the connection radius, bounds the dragged end's bend.
    const double rho = 1.0005 * qvx::track::SettingsOf(mDoc).favoriteMinimumRadius;
    WZVector3 x;
    if (start) {
        const WZVector3 n = WZVector3(-r.y, r.x, 0.0) * sigma;
        const double lp = c > 0.0 ? l * (1.0 + c) : l;
        const WZVector3 p = Flat(v) - (Flat(r) + n) * (kGolden * rho * lp);
        const double t = (1.0 + c) / 2.0;
        x = c <= -0.8 ? Lerp(f, mid, t) : Lerp(p, Lerp(f, mid, t), 1.0 + c);
        // The curve travels from start to end, so a dragged start looks from q toward x; the end's
        // case below looks from x toward q.
        return qvx::curve::Normalise(x - Flat(q));
    }
    // Mirror of the start's case: the normal, the offset of p and the sign of c are all reversed.
    const WZVector3 n = WZVector3(r.y, -r.x, 0.0) * sigma;
    const double lp = c < 0.0 ? l * (1.0 - c) : l;
    const WZVector3 p = Flat(v) + (Flat(r) + n) * (kGolden * rho * lp);
    const double t = (1.0 - c) / 2.0;
    x = c >= 0.8 ? Lerp(f, mid, t) : Lerp(p, Lerp(f, mid, t), 1.0 - c);
    return qvx::curve::Normalise(Flat(q) - x);
}

// Returns 1 when the start is grabbed, 2 for the end and 0 for neither. The start is tested first
// and wins when both are in reach. A miss still clears the document's selection but leaves the
// edit state and the edited object alone.
int WZCurve::BeginEdit(const CDrawContext& view, CDC* dc, UINT flags, int x, int y)
{
    if (dc != nullptr) {
        const int old = dc->SetROP2(R2_XORPEN);
        Draw2D(view, nullptr, dc);
        dc->SetROP2(old);
    }
    if (mDoc != nullptr) {
        // The loop reads the head afresh each time and relies on SetSelected(FALSE) taking that
        // object out of the list.
        while (!mDoc->mSelection.IsEmpty())
            static_cast<WZObject*>(mDoc->mSelection.GetHead())->SetSelected(FALSE);
    }
    const WZVector3 m = PlanPoint(view, dc, x, y);
    const double grab = kGrabPixels / view.Zoom();
    const double grabSq = grab * grab;
    if (WZVector3::PlanDistanceSq(m, mStart) < grabSq)
        mEditEnd = 1;
    else if (WZVector3::PlanDistanceSq(m, GetEndPoint()) < grabSq)
        mEditEnd = 2;
    else
        mEditEnd = 0;
    if (mEditEnd == 0)
        return 0;
    // A non-zero state makes DragEnd hold the end still and count down, so after a grab the first
    // call just solves and draws, and the second one moves the end.
    mEditState = 1;
    SetFeedbackDrawn(FALSE);
    SetEditedObject(this);
    SetHoverObject(nullptr);
    Invalidate(view, dc, -1);
    return mEditEnd;
}

// Moves the grabbed end to the mouse and gives it a direction from DraggedEndDirection, then
// solves and draws. Returns 0 when no end is held or the mouse sits on the opposite end, else 1.
int WZCurve::DragEnd(const CDrawContext& view, CDC* dc, UINT flags, int x, int y)
{
    if (mEditEnd == 0) {
        RefreshPlanBounds();
        return 0;
    }
    if (!IsFeedbackDrawn())
        DrawFeedback(view, mColor, dc);
    SetFeedbackDrawn(TRUE);
    if (mEditState == 0 && mPartner != nullptr) {
        // The chain folds back into one curve while an end is dragged.
        if (mEditEnd == 2) {
            // The partner's end point is not copied here because the mouse supplies x and y below;
            // its direction is, turned if needed to agree with the start's.
            muvEnd = mPartner->muvEnd;
            if (WZVector3::Dot(muvStart, muvEnd) < 0.0)
                muvEnd = muvEnd * -1.0;
        } else {
            // Here the far end of the chain is the fixed one, so its point and direction must both
            // be taken before the partner is deleted.
            mEnd = mPartner->mEnd;
            muvEnd = mPartner->muvEnd;
            if (WZVector3::Dot(muvEnd, muvStart) < 0.0)
                muvStart = muvStart * -1.0;
        }
        DeletePartner();
    }
    mAxis = WZVector3::Cross(muvStart, muvEnd);
    // The limit is on a squared length, so it matches the 1e-8 below. Near-parallel directions
    // give no usable cross product; the axis then comes from the arc's middle point, or from the
    // start direction if that fails too.
    if (mAxis.LengthSq() >= 1e-16) {
        qvx::curve::ClosestApproachOfLines(Segment{mStart, mStart + muvStart}, Segment{mEnd, mEnd + muvEnd}, mVertex);
    } else {
        mAxis = WZVector3::Cross(mStart - mArcMiddle, mEnd - mArcMiddle);
        if (mAxis.Length() < 1e-8)
            mAxis = muvStart;
    }
    mAxis = qvx::curve::Normalise(mAxis);
    const WZVector3 m = PlanPoint(view, dc, x, y);
    if (mEditState == 0) {
        if (mEditEnd == 1) {
            if (WZVector3::CoincidePlan(m, mEnd))
                return 0;
            // The mouse gives a plan position, so x and y follow it and the height stays.
            mStart.x = m.x;
            mStart.y = m.y;
            muvStart = DraggedEndDirection(mEnd, muvEnd, mStart, true);
        } else if (mEditEnd == 2) {
            if (WZVector3::CoincidePlan(m, mStart))
                return 0;
            mEnd.x = m.x;
            mEnd.y = m.y;
            muvEnd = DraggedEndDirection(mStart, muvStart, mEnd, false);
        }
    }
    Solve(true);
    RefreshPlanBounds();
    DrawFeedback(view, mColor, dc);
    // Counts down the hold set by BeginEdit (1) or AttachEndTo (2). When it runs out the attach
    // point is forgotten, and the next call moves the end freely.
    if (mEditState != 0 && --mEditState == 0)
        mAttachPoint = kNoPoint;
    if (mEditState == 0)
        mSweep = 1.0;
    return 1;
}

// Puts the grabbed end on p and aligns it with the other object's nearer end; with no end grabbed
// and Alt not held, turns the whole curve instead. Null, this curve itself and objects of almost
// no length are ignored, since they offer no useful direction.
void WZCurve::AttachEndTo(WZObject* other, const WZVector3& p, int flag)
{
    if (other == nullptr || other == this || other->LengthSquared3D() < 1e-11)
        return;
    const bool samePoint = WZVector3::PlanDistanceSq(p, mAttachPoint) < 1e-14;
    // Already attached at this very point: the hold is renewed without solving again.
    if (mEditState != 0 && samePoint && other == mStartLinked && other == mEndLinked && mPartner == nullptr) {
        mEditState = 2;
        return;
    }
    if (mPartner != nullptr && mPartner->mEndLinked == other) {
        mEditState = 2;
        return;
    }
    mEditState = 2;
    WZVector3 direction;
    if (mEditEnd == 1) {
        mStart = mAttachPoint = p;
        other->TangentAtEnd(direction, NearerEndIndex(*other, p));
        muvStart = direction;
    } else if (mEditEnd == 2) {
        mEnd = mAttachPoint = p;
        other->TangentAtEnd(direction, NearerEndIndex(*other, p));
        // Both end directions point along travel, so the tangent that serves the start as it is
        // must be reversed where the curve runs into the object.
        muvEnd = direction * -1.0;
    } else if (mDoc == nullptr || !mDoc->Services().IsAltHeld()) {
        mAttachPoint = p;
        const WZVector3 offset = mDoc != nullptr ? mDoc->mDisplayOffset : WZVector3();
        const double a1 = other->AngleAtPoint(p);
        // The display offset is taken off p here and added to the curve's ends below, so that
        // curve and point are compared in the same frame.
        const double a2 = AngleAtPoint(p - offset);
        const bool endFarther = WZVector3::PlanDistanceSq(GetEndPoint() + offset, p) >
                                WZVector3::PlanDistanceSq(mStart + offset, p);
        // The angle is a1 - a2 - pi, which sets the two directions opposite: 0.5 and 0.2 give 0.3
        // - pi, and added to a2 that leaves a1 - pi. The pivot is the curve's end nearer p.
        RotateZByAngle(-(a2 - a1 + qvx::kPi), endFarther ? mStart : GetEndPoint());
    }
    // Solving and refreshing run with no end marked as grabbed; the mark is then restored so the
    // drag can go on.
    const BYTE end = mEditEnd;
    mEditEnd = 0;
    Solve(true);
    RefreshPlanBounds();
    mEditEnd = end;
}

// Attaches a chosen end, 0 for the start and 1 for the end, by posing as a grab of it. Other
// values use the end currently grabbed.
void WZCurve::AttachEnd(WZObject* other, const WZVector3& p, int whichEnd, int flag)
{
    const BYTE end = mEditEnd;
    if (whichEnd == 0 || whichEnd == 1)
        mEditEnd = static_cast<BYTE>(whichEnd + 1);
    AttachEndTo(other, p, flag);
    mEditEnd = end;
}

void WZCurve::OnHandleAlternate(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    if (mStartAttached || mEndAttached)
        return;
    if (dc != nullptr) {
        const int old = dc->SetROP2(R2_XORPEN);
        DrawFeedback(view, mColor, dc);
        dc->SetROP2(old);
    }
    // The old shape has just been rubbed out, so OnPlanDrag must not XOR it again after the flip.
    SetFeedbackDrawn(FALSE);
    // Sweep and directions change sign together across the chain. DragConnection tests their
    // product, which stays the same, so the flip survives the next drag.
    for (WZCurve* c = this; c != nullptr; c = c->mPartner) {
        c->mSweep = -c->mSweep;
        c->muvStart = c->muvStart * -1.0;
        c->muvEnd = c->muvEnd * -1.0;
        c->mBisector = c->mBisector * -1.0;
    }
    OnPlanDrag(view, code, dc, flags, x, y);
    MarkDisplayListStale();
}

void WZCurve::CreateHandles(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    if (!(flags & 4))
        return;
    if (dc != nullptr)
        dc->SetROP2(R2_XORPEN);
    // XOR rubs out only an identical shape, so this draw must come before the easements change.
    DrawFeedback(view, mColor, dc);
    const double factor = 0.01 * Settings().easementPercent;
    SetEntryEasementFactor(factor);
    SetExitEasementFactor(factor);
    Solve(true);
    DrawFeedback(view, mColor, dc);
    if (dc != nullptr)
        dc->SetROP2(R2_COPYPEN);
}

void WZCurve::EndEdit(const CDrawContext& view, CDC* dc)
{
    MarkDisplayListStale();
    Invalidate(view, dc, -1);
    mEditEnd = 0;
    // An edit that belongs to another object is left alone.
    if (GetEditedObject() == this)
        SetEditedObject(nullptr);
    SetSelected(FALSE);
    SetFeedbackDrawn(FALSE);
}

// Prepares a connection between two picked objects. Unless both are lines it stops after storing
// them and the flags, and OnPlanDrag then drags a free end.
void WZCurve::SetupConnection(WZObject* source, WZObject* target, int method)
{
    DeletePartner();
    SetFeedbackDrawn(FALSE);
    mConnectSource = source;
    mConnectTarget = target;
    const bool fixed = method == kSCurveFixed || method == kFlexEasementFixed || method == kFlexFixed;
    mFixedRadiusOn = mEndAttached = mStartAttached = fixed ? 1 : 0;
    mParallel = mEndAttached2 = mStartAttached2 = 0;
    if (!IsLine(source) || !IsLine(target))
        return;
    const qvx::curve::CurveSettings settings = Settings();
    // A radius of zero or less in the settings keeps the curve's current fixed radius.
    if (settings.connectRadius > 0.0)
        mFixedRadius = settings.connectRadius;
    const auto ends = [](const WZObject& line, WZVector3& near, WZVector3& far) {
        near = line.NearestVertex(line.GetThirdPoint());
        far = line.FarthestVertex(line.GetThirdPoint());
    };
    WZVector3 near1, far1, near2, far2;
    ends(*source, near1, far1);
    ends(*target, near2, far2);
    // d1 runs along the source toward its nearer vertex and d2 along the target away from its
    // nearer vertex, so both follow travel.
    const WZVector3 d1 = qvx::curve::Normalise(near1 - far1);
    WZVector3 d2 = qvx::curve::Normalise(near2 - far2) * -1.0;
    const double dot = WZVector3::Dot(d1, d2);
    // Parallel lines whose directions agree get the second one reversed, so parallel lines start
    // out with opposed directions, as for a half turn.
    if (std::fabs(dot) > 0.999999999 && dot >= 0.0)
        d2 = d2 * -1.0;
    mNoEasements = method == kFlex || method == kFlexFixed ? 1 : 0;
    SetEntryEasementFactor(0.01 * settings.easementPercent);
    SetExitEasementFactor(0.01 * settings.easementPercent);
    Define(source->GetThirdPoint(), target->GetThirdPoint(), d1, d2, mFixedRadiusOn ? mFixedRadius : 0.0);
    mConnectSource = source;
    mConnectTarget = target;
}

int WZCurve::OnPlanButton(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    return OnPlanDrag(view, code, dc, flags, x, y);
}

// The line nearer the mouse leads: its end follows k, and the other end is placed to match unless
// it is attached or belongs to a partner.
void WZCurve::DragConnection(const WZVector3& k)
{
    // Kept because attached ends are reset to their lines' start points below, while distances and
    // projections must use the lines through the old ends.
    const WZVector3 s0 = mStart, e0 = mEnd;
    const bool parallel = qvx::curve::ClosestApproachOfLines(Segment{mStart, mStart + muvStart},
                                                             Segment{mEnd, mEnd + muvEnd}, mVertex) < 0.0;
    if (mStartAttached)
        mStart = mConnectSource->GetStartPoint();
    if (mEndAttached)
        mEnd = mConnectTarget->GetStartPoint();
    const Segment startLine{s0, s0 + muvStart}, endLine{e0, e0 + muvEnd};
    const double dS = qvx::curve::PointSegmentDistance(startLine, k, false);
    const double dE = qvx::curve::PointSegmentDistance(endLine, k, false);
    const auto onStart = [&] { return qvx::curve::PlanProjectOnSegment(startLine, k); };
    const auto onEnd = [&] { return qvx::curve::PlanProjectOnSegment(endLine, k); };
    if (parallel) {
        if (dE > dS) {
            const WZVector3 p = onStart();
            if (!mStartAttached || mConnectSource->TouchesPoint(p))
                mStart = p;
            if (WZVector3::PlanDistanceSq(mStart, mEnd) < 1e-10)
                return;
            if (mPartner == nullptr && (!mEndAttached || mConnectTarget->TouchesPoint(onEnd())))
                mEnd = onEnd();
        } else {
            const WZVector3 p = onEnd();
            if (!mEndAttached || mConnectTarget->TouchesPoint(p))
                mEnd = p;
            if (WZVector3::PlanDistanceSq(mStart, mEnd) < 1e-10)
                return;
            if (mPartner == nullptr && (!mStartAttached || mConnectSource->TouchesPoint(onStart())))
                mStart = onStart();
        }
        Solve(true);
        return;
    }
    if (!mStartAttached2) {
        if (WZVector3::Dot(muvStart, qvx::curve::Normalise(mVertex - mStart)) * mSweep < 0.0)
            muvStart = muvStart * -1.0;
        if (WZVector3::Dot(muvEnd, qvx::curve::Normalise(mEnd - mVertex)) * mSweep < 0.0)
            muvEnd = muvEnd * -1.0;
    }
    if (dE > dS) {
        if (!mStartAttached)
            mStart = onStart();
        // Tangents from the vertex to an arc are equally long, so a start 10 from the vertex puts
        // the end 10 from it too, on the side the sweep selects. The minimum keeps the ends off
        // the vertex.
        const double r = std::max(WZVector3::Distance(mVertex, mStart), 0.001);
        if (mPartner == nullptr && !mEndAttached)
            mEnd = mVertex + muvEnd * (r * mSweep);
    } else {
        if (!mEndAttached)
            mEnd = onEnd();
        const double r = std::max(WZVector3::Distance(mVertex, mEnd), 0.001);
        if (mPartner == nullptr && !mStartAttached)
            mStart = mVertex - muvStart * (r * mSweep);
    }
    Solve(true);
    if (mPartner != nullptr)
        return;
    // Leads reach back onto the picked lines.
    const double total = Length3D();
    // Lies farther back than the line can reach, so the nearest vertex is the rear one: a 100 line
    // and a 40 curve give 140.
    const WZVector3 behind = mStart - muvStart * (mConnectSource->Length3D() + total);
    const WZVector3 beyond = mEnd + muvEnd * (mConnectTarget->Length3D() + total);
    const WZVector3 a1 = mConnectSource->NearestVertex(behind);
    const WZVector3 a2 = mConnectTarget->NearestVertex(beyond);
    if (WZVector3::Distance(a1, mStart) > 1e-8 && WZVector3::Dot(a1 - mStart, muvStart) < 0.0) {
        const double d = WZVector3::Distance(a1, mStart);
        mStart = a1;
        // Length and lead grow by the same amount, so the easements and arc keep their own
        // lengths.
        mLength += d;
        mLeadInLength += d;
    }
    if (WZVector3::Distance(a2, mEnd) > 1e-8 && WZVector3::Dot(a2 - mEnd, muvEnd) >= 0.0) {
        const double d = WZVector3::Distance(a2, mEnd);
        mEnd = a2;
        mLength += d;
        mLeadOutLength += d;
    }
}

int WZCurve::OnPlanDrag(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    const int old = dc != nullptr ? dc->SetROP2(R2_XORPEN) : 0;
    // Rubs out the last shape while the curve still has it; any change to the ends must come after
    // this.
    if (IsFeedbackDrawn() && !(flags & kKeepFeedback))
        DrawFeedback(view, mColor, dc);
    SetFeedbackDrawn(TRUE);
    const WZVector3 k = PlanPoint(view, dc, x, y);
    if (IsLine(mConnectSource) && IsLine(mConnectTarget)) {
        DragConnection(k);
    } else {
        WZVector3 end = qvx::track::DeviceToModel(view, dc, x, y, mStart);
        mEnd = qvx::track::SnappedToGrid(mDoc, end);
        Solve(true);
    }
    RefreshPlanBounds();
    DrawFeedback(view, mColor, dc);
    if (dc != nullptr)
        dc->SetROP2(old);
    if (mDoc != nullptr) {
        mDoc->SetMovedPoint(mEnd);
        mDoc->SetCurrentObject(this, kNoObjectCode);
    }
    MarkDisplayListStale();
    return 1;
}

// Replaces a picked line by a copy running from..to (a temporary stand-in is added instead).
void WZCurve::ReplaceLine(WZObject* line, const WZVector3& from, const WZVector3& to, bool temporary)
{
    WZObject* copy = line->CreateSame();
    if (copy == nullptr)
        return;
    copy->SetStartPoint(from);
    copy->SetEndPoint(to);
    copy->RefreshPlanBounds();
    if (mDoc == nullptr) {
        delete copy;
        return;
    }
    // A temporary copy leaves the original in the document and is recorded as an addition with no
    // predecessor.
    if (!temporary)
        mDoc->RemoveObject(line, TRUE, TRUE);
    mDoc->AssignObjectNumber(copy, TRUE, nullptr);
    mDoc->AddObject(copy, TRUE, TRUE);
    mDoc->RecordChange(temporary ? nullptr : line, copy, FALSE);
}

void WZCurve::RemoveLine(WZObject* line, bool temporary)
{
    if (temporary || mDoc == nullptr)
        return;
    mDoc->RemoveObject(line, TRUE, TRUE);
    // The line is still passed on after its removal, so removing it from the document must not
    // destroy it.
    mDoc->RecordChange(line, nullptr, FALSE);
}

// Commits the connection. A single curve hands its leads to shortened copies of the picked lines,
// or with mExtend keeps the leads and removes the lines. A chain without mExtend trims each line
// to meet the curve.
void WZCurve::OnPlanRelease(const CDrawContext& view, int code, CDC* dc, UINT flags, int x, int y)
{
    EndEdit(view, dc);
    if (IsLine(mConnectSource) && IsLine(mConnectTarget)) {
        // The solved radius is frozen when an extended curve has leads on both sides.
        if (mExtend && !mFixedRadiusOn && mLeadInLength > 1e-7 && mLeadOutLength > 1e-7) {
            mFixedRadiusOn = 1;
            mFixedRadius = mArcRadius;
        }
        if (mPartner == nullptr) {
            if (!mExtend && mLeadInLength > 0.0) {
                mLength -= mLeadInLength;
                WZVector3 from = mStart;
                // A lead shorter than 0.001 would make a degenerate line, so the copy is given a
                // length of 0.1 instead.
                if (WZVector3::Distance(from, mEntrySpiralStart) < 0.001)
                    from = mEntrySpiralStart - muvStart * 0.1;
                ReplaceLine(mConnectSource, from, mEntrySpiralStart, mStartAttached2 != 0);
                mStart.x = mEntrySpiralStart.x;
                mStart.y = mEntrySpiralStart.y;
                mLeadInLength = 0.0;
            } else {
                RemoveLine(mConnectSource, mStartAttached2 != 0);
            }
            if (!mExtend && mLeadOutLength > 0.0) {
                mLength -= mLeadOutLength;
                WZVector3 to = mEnd;
                if (WZVector3::Distance(to, mExitSpiralEnd) < 0.001)
                    to = mExitSpiralEnd + muvEnd * 0.1;
                ReplaceLine(mConnectTarget, mExitSpiralEnd, to, mEndAttached2 != 0);
                mEnd.x = mExitSpiralEnd.x;
                mEnd.y = mExitSpiralEnd.y;
                mLeadOutLength = 0.0;
            } else {
                RemoveLine(mConnectTarget, mEndAttached2 != 0);
            }
        } else if (mExtend) {
            RemoveLine(mConnectSource, mStartAttached2 != 0);
            RemoveLine(mConnectTarget, mEndAttached2 != 0);
        } else {
            ReplaceLine(mConnectSource, mConnectSource->FarthestVertex(mStart), mStart, mStartAttached2 != 0);
            ReplaceLine(mConnectTarget, GetEndPoint(), mConnectTarget->FarthestVertex(GetEndPoint()),
                        mEndAttached2 != 0);
        }
    }
    SetToolFeedback(FALSE);
    RefreshPlanBounds();
    // The lines may have left the document by now, so a later drag must not reach them.
    mConnectSource = mConnectTarget = nullptr;
    mStartAttached = mEndAttached = mStartAttached2 = mEndAttached2 = 0;
}
