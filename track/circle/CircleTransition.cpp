// Method 50: a transition spiral from the picked object and a projecting arc continuing it. The
// spiral lives in the creation's third scratch slot until the release hands it to the document.

#include "track/circle/CircleTransition.h"

#include "objects/WZLayer.h"
#include "track/TrackDocument.h"
#include "track/circle/WZCircle.h"
#include "track/spiral/WZSpiral.h"

#include <algorithm>
#include <cmath>

namespace qvx::track {

namespace {

constexpr double kStraightRadius = 9999999999999.9;
constexpr double kStraightLimit = 999999999999.9;
constexpr COLORREF kWarningColour = RGB(0, 210, 255);
constexpr int kSpiralSlot = 2;
constexpr unsigned short kToggleRequest = WZCircle::kToggleRequest;

// What one transition keeps between its press and release.
struct TransitionState {
    double startRadius = 0.0;
    // The spiral was laid for a wider arc (case A) by the last drag.
    bool spiralMade = false;
};

TransitionState& State()
{
    static TransitionState state;
    return state;
}

bool IsCircleLike(const WZObject* o)
{
    return o != nullptr && (o->GetKind() == qvx::kKindCircle || o->GetKind() == qvx::kKindHelix);
}

WZSpiral* Spiral()
{
    return static_cast<WZSpiral*>(TheCircleCreation().scratch[kSpiralSlot]);
}

void SetSpiral(WZSpiral* spiral)
{
    TheCircleCreation().scratch[kSpiralSlot] = spiral;
}

// Moves the spiral's end (or start) onto the anchor and turns it there so that it leaves the picked
// object the way the object arrives.
void JoinToObject(WZSpiral& spiral, const WZObject& object, const WZVector3& anchor, bool byEnd)
{
    const WZVector3 at = byEnd ? spiral.GetEndPoint() : spiral.GetStartPoint();
    spiral.Translate2D(anchor.x - at.x, anchor.y - at.y);
    spiral.RefreshPlanBounds();
    const WZVector3 on = byEnd ? spiral.GetEndPoint() : spiral.GetStartPoint();
    spiral.RotateZByAngle(-(spiral.AngleAtPoint(on) - object.AngleAtPoint(anchor) + M_PI), on);
    spiral.RefreshPlanBounds();
}

// Moves the arc's joining end (its start with the lead-in toggle on, else its end) onto q of the
// spiral and turns it there to run on from the spiral.
void JoinArcTo(WZCircle& arc, const WZSpiral& spiral, const WZVector3& q)
{
    const bool byStart = TheCircleCreation().leadIn;
    const WZVector3 o = byStart ? arc.GetStartPoint() : arc.GetEndPoint();
    arc.Translate2D(q.x - o.x, q.y - o.y);
    arc.RefreshPlanBounds();
    arc.RotateZByAngle(-(arc.AngleAtPoint(q) - spiral.AngleAtPoint(q) + M_PI), q);
    arc.RefreshPlanBounds();
}

double EasementLength(const ConnectionSettings& s, double r0)
{
    if (s.spiralMode == kSpiralLengthFixed)
        return std::min(s.fixedLength, s.maxFactor * r0);
    return s.maxFactor * r0 * s.percentage / 100.0;
}

void MakeSpiral(WZCircle& arc, const WZObject& object, const WZVector3& anchor)
{
    TransitionState& t = State();
    IDocumentModel* doc = arc.GetDocument();
    auto* spiral = new WZSpiral(doc);
    spiral->SetToolFeedback(arc.IsToolFeedback());
    if (doc != nullptr) {
        doc->AssignObjectNumber(spiral, FALSE, nullptr);
        spiral->mLayer = doc->mCurrentLayer;
    }
    t.startRadius = arc.mArcRadius;
    spiral->SetRadius(t.startRadius);
    spiral->SetLength(t.startRadius * M_PI * ConnectionSettingsOf(doc).percentage / 100.0);
    spiral->SetStartPoint(anchor);
    spiral->RefreshPlanBounds();
    if (IsCircleLike(&object)) {
        spiral->SetStartRadius(object.GetRadius());
        t.startRadius = object.GetRadius();
    }
    CircleCreation& c = TheCircleCreation();
    c.leadIn = false;
    const bool atEnd = WZVector3::PlanDistanceSq(object.NearestVertex(anchor), object.GetEndPoint()) < 1e-16;
    const auto* asSpiral = object.GetKind() == qvx::kKindSpiral ? static_cast<const WZSpiral*>(&object) : nullptr;
    const bool negative = asSpiral != nullptr && asSpiral->IsHandNegative();
    if (atEnd != negative) {
        spiral->FlipHand();
        c.leadIn = true;
    }
    spiral->RefreshPlanBounds();
    t.spiralMade = true;
    SetSpiral(spiral);
}

} // namespace

bool TransitionPress(WZCircle& arc, WZObject& picked, const WZVector3& press)
{
    switch (picked.GetKind()) {
    case qvx::kKindLine:
    case qvx::kKindSpiral:
    case qvx::kKindPolygon:
    case qvx::kKindHelix:
    case qvx::kKindCircle: break;
    default: return false;
    }
    CircleCreation& c = TheCircleCreation();
    const ConnectionSettings settings = ConnectionSettingsOf(arc.GetDocument());
    const WZVector3 q = picked.SnapEnd(press);
    arc.mArcCenter = arc.mStart = q;
    arc.CopyStyleFrom(&picked);
    if (picked.GetKind() == qvx::kKindLine) {
        arc.mArcRadius = kStraightRadius;
    } else if (IsCircleLike(&picked)) {
        arc.mArcRadius = picked.GetRadius();
    } else if (picked.GetKind() == qvx::kKindSpiral) {
        const auto& spiral = static_cast<const WZSpiral&>(picked);
        const bool nearerEnd = WZVector3::PlanDistanceSq(q, spiral.GetEndPoint()) < WZVector3::PlanDistanceSq(q, spiral.GetStartPoint());
        const double r = nearerEnd ? spiral.GetRadius() : spiral.GetStartRadius();
        arc.mArcRadius = r < 0.0001 ? settings.fixedRadius : r;
    }
    c.firstPicked = &picked;
    c.anchor = q;
    c.pressPoint = q;
    State() = TransitionState{};
    return true;
}

void TransitionDrag(WZCircle& arc, const CDrawContext& view, CDC* dc, const WZVector3& mouse, COLORREF& colour)
{
    CircleCreation& c = TheCircleCreation();
    TransitionState& t = State();
    const WZObject* object = c.firstPicked;
    if (object == nullptr)
        return;
    IDocumentModel* doc = arc.GetDocument();
    c.anchor.z = object->NearestVertex(c.anchor).z;
    arc.mStart.z = arc.mEnd.z = c.anchor.z;
    c.pressPoint = c.anchor;
    if (Spiral() == nullptr)
        MakeSpiral(arc, *object, c.anchor);
    else if (dc != nullptr && Spiral()->IsFeedbackDrawn())
        Spiral()->DrawFeedback(view, c.lastFeedback, dc);
    WZSpiral& spiral = *Spiral();
    const double r0 = t.startRadius;
    const double target = arc.GetPropertyFlag(2) ? arc.GetKindPropertyValue(2) : 2.0 * std::sqrt(WZVector3::PlanDistanceSq(c.anchor, mouse));
    if (arc.mFlags2 & kToggleRequest) {
        arc.mFlags2 &= static_cast<unsigned short>(~kToggleRequest);
        c.leadIn = !c.leadIn;
        if (!IsCircleLike(object))
            spiral.FlipHand();
    }
    const double easement = EasementLength(ConnectionSettingsOf(doc), r0);
    if (target > r0) {
        // A wider arc: the spiral opens from the object's radius out to the arc's.
        if (!t.spiralMade) {
            spiral.FlipHand();
            spiral.SetLength(0.7 * r0);
            spiral.SetRadius(r0);
            spiral.RefreshPlanBounds();
            JoinToObject(spiral, *object, c.anchor, true);
        }
        if (arc.GetPropertyFlag(2))
            spiral.SetStartRadius(target);
        else
            spiral.SetStartLength(std::max(0.7 * r0 - (target - r0) * 0.5, spiral.Length3D() / 1000.0));
        spiral.RefreshPlanBounds();
        JoinToObject(spiral, *object, c.anchor, true);
        arc.mArcCenter = spiral.GetEndPoint();
        arc.mArcRadius = spiral.GetStartRadius();
        arc.mStartAngle = spiral.AngleAtPoint(arc.mArcCenter) + M_PI / 2.0;
        arc.mEndAngle = arc.mStartAngle + M_PI;
        arc.RefreshPlanBounds();
        JoinArcTo(arc, spiral, spiral.GetStartPoint());
        t.spiralMade = true;
    } else {
        // A tighter arc: the spiral closes from the object's radius in to the arc's.
        if (t.spiralMade) {
            spiral.FlipHand();
            spiral.SetRadius(target);
            spiral.SetStartRadius(r0);
            spiral.RefreshPlanBounds();
            JoinToObject(spiral, *object, c.anchor, false);
        }
        spiral.SetLength(easement);
        spiral.SetRadius(target);
        if (r0 < kStraightLimit)
            spiral.SetStartRadius(r0);
        spiral.RefreshPlanBounds();
        JoinToObject(spiral, *object, c.anchor, false);
        arc.mArcCenter = spiral.GetStartPoint();
        arc.mArcRadius = target;
        arc.mEndAngle = spiral.AngleAtPoint(arc.mArcCenter) + M_PI / 2.0;
        arc.mStartAngle = arc.mEndAngle + M_PI;
        arc.RefreshPlanBounds();
        WZVector3 end = spiral.GetEndPoint();
        end.z = c.leadIn ? arc.mStart.z : arc.mEnd.z;
        spiral.SetElevationAtEnd(end);
        JoinArcTo(arc, spiral, spiral.GetEndPoint());
        t.spiralMade = false;
    }
    const WZLayer* layer = doc != nullptr ? doc->mCurrentLayer : nullptr;
    if (layer != nullptr && layer->mMinRadius > arc.mArcRadius)
        colour = kWarningColour;
    if (dc != nullptr) {
        spiral.DrawFeedback(view, colour, dc);
        spiral.SetFeedbackDrawn(TRUE);
    }
}

void TransitionRelease(WZCircle& arc)
{
    IDocumentModel* doc = arc.GetDocument();
    WZSpiral* spiral = Spiral();
    if (spiral == nullptr || doc == nullptr)
        return;
    SetSpiral(nullptr);
    spiral->SetToolFeedback(FALSE);
    spiral->SetFeedbackDrawn(FALSE);
    spiral->RefreshPlanBounds();
    doc->AddObject(spiral, TRUE, TRUE);
    doc->RecordChange(nullptr, spiral, TRUE);
    doc->UpdateAllViews(1, spiral);
}

} // namespace qvx::track
