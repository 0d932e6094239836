// Method 50: a transition spiral from the picked object and a projecting arc continuing it; on the
// toggle, from a picked arc, a second spiral eases the arc out to straight first. The spirals live
// in the creation's third and fourth scratch slots until the release hands them to the document.

#include "track/circle/CircleTransition.h"

#include "objects/WZLayer.h"
#include "track/TrackDocument.h"
#include "track/circle/WZCircle.h"
#include "track/spiral/WZSpiral.h"
#include "track/KindChecks.h"
#include "track/TrackCodes.h"

#include <algorithm>
#include <cmath>

namespace qvx::track {

namespace {

constexpr double kStraightRadius = 9999999999999.9;
constexpr double kStraightLimit = 999999999999.9;
constexpr int kSpiralSlot = 2;
constexpr int kSecondSpiralSlot = 3;
constexpr unsigned short kToggleRequest = WZCircle::kToggleRequest;

// What one transition keeps between its press and release.
struct TransitionState {
    double startRadius = 0.0;
    // The spiral was laid for a wider arc (case A) by the last drag.
    bool spiralMade = false;
    // A second spiral eases a picked arc out to straight before the first eases in to the new arc.
    bool secondSpiral = false;
    // The first spiral's hand was flipped when it was made.
    bool handFlipped = false;
};

TransitionState& TheTransition()
{
    static TransitionState state;
    return state;
}

using qvx::track::IsArcKind;

WZSpiral* Spiral()
{
    return static_cast<WZSpiral*>(TheCircleCreation().scratch[kSpiralSlot]);
}

void SetSpiral(WZSpiral* spiral)
{
    TheCircleCreation().scratch[kSpiralSlot] = spiral;
}

WZSpiral* SecondSpiral()
{
    return static_cast<WZSpiral*>(TheCircleCreation().scratch[kSecondSpiralSlot]);
}

void EraseFeedback(WZSpiral* spiral, const CDrawContext& view, CDC* dc)
{
    if (spiral == nullptr || dc == nullptr || !spiral->IsFeedbackDrawn())
        return;
    spiral->DrawFeedback(view, TheCircleCreation().lastFeedback, dc);
    spiral->SetFeedbackDrawn(FALSE);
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

// Moves the first spiral's start onto the second's start, turned so that the two run on from
// each other there.
void JoinStarts(WZSpiral& first, const WZSpiral& second)
{
    const WZVector3 at = second.GetStartPoint();
    first.Translate2D(at.x - first.GetStartPoint().x, at.y - first.GetStartPoint().y);
    first.RefreshPlanBounds();
    const WZVector3 on = first.GetStartPoint();
    first.RotateZByAngle(-(first.AngleAtPoint(on) - second.AngleAtPoint(at) + M_PI), on);
    first.RefreshPlanBounds();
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
    TransitionState& t = TheTransition();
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
    if (IsArcKind(&object)) {
        spiral->SetStartRadius(object.GetRadius());
        t.startRadius = object.GetRadius();
    }
    CircleCreation& c = TheCircleCreation();
    c.leadIn = false;
    const bool atEnd = WZVector3::PlanDistanceSq(object.NearestVertex(anchor), object.GetEndPoint()) < 1e-16;
    const auto* asSpiral = object.GetKind() == qvx::kKindSpiral ? static_cast<const WZSpiral*>(&object) : nullptr;
    const bool negative = asSpiral != nullptr && asSpiral->IsHandNegative();
    t.handFlipped = atEnd != negative;
    if (t.handFlipped) {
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
    } else if (IsArcKind(&picked)) {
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
    TheTransition() = TransitionState{};
    return true;
}

namespace {

// The toggle request flips the lead-in and the second spiral; without a second spiral the first is
// laid out afresh as it was made.
void ApplyToggle(WZSpiral& spiral, const WZObject& object, const WZVector3& anchor, double target, const CDrawContext& view,
                 CDC* dc)
{
    CircleCreation& c = TheCircleCreation();
    TransitionState& t = TheTransition();
    const double r0 = t.startRadius;
    c.leadIn = !c.leadIn;
    t.secondSpiral = !t.secondSpiral;
    if (!IsArcKind(&object))
        spiral.FlipHand();
    else if (t.secondSpiral && target < r0 && SecondSpiral() != nullptr)
        spiral.FlipHand();
    if (!t.secondSpiral) {
        spiral.SetRadius(r0);
        spiral.SetLength(0.7 * r0);
        spiral.SetStartPoint(anchor);
        spiral.ResetHand();
        if (t.handFlipped)
            spiral.FlipHand();
        spiral.RefreshPlanBounds();
        t.spiralMade = true;
    }
    EraseFeedback(SecondSpiral(), view, dc);
}

// The second spiral, made once per creation: from straight to the picked arc's radius, ending on
// the anchor. In the tighter case it turns the other way and the first spiral follows it.
WZSpiral* PlaceSecondSpiral(WZCircle& arc, WZSpiral& first, const WZObject& object, const WZVector3& anchor,
                            double easement, bool tighter, const CDrawContext& view, CDC* dc)
{
    if (WZSpiral* existing = SecondSpiral()) {
        EraseFeedback(existing, view, dc);
        return existing;
    }
    const double r0 = TheTransition().startRadius;
    auto* second = static_cast<WZSpiral*>(first.CreateSame());
    if (second == nullptr)
        return nullptr;
    IDocumentModel* doc = arc.GetDocument();
    second->SetToolFeedback(arc.IsToolFeedback());
    second->SetFeedbackDrawn(FALSE);
    if (doc != nullptr) {
        doc->AssignObjectNumber(second, FALSE, nullptr);
        second->mLayer = doc->mCurrentLayer;
    }
    TheCircleCreation().scratch[kSecondSpiralSlot] = second;
    if (tighter)
        second->FlipHand();
    second->SetRadius(r0);
    second->SetLength(easement);
    second->SetStartPoint(anchor);
    second->RefreshPlanBounds();
    JoinToObject(*second, object, anchor, true);
    if (tighter)
        first.FlipHand();
    return second;
}

// Two spirals: the picked arc eases out to straight along the second and in to the target radius
// along the first; the new arc runs on from the first's end. False when the second spiral could not
// be made.
bool LayTwoSpirals(WZCircle& arc, WZSpiral& spiral, const WZObject& object, const WZVector3& anchor, double target,
                   double easement, bool tighter, const CDrawContext& view, CDC* dc)
{
    const WZSpiral* second = PlaceSecondSpiral(arc, spiral, object, anchor, easement, tighter, view, dc);
    if (second == nullptr)
        return false;
    spiral.SetRadius(target);
    spiral.SetLength(easement);
    spiral.RefreshPlanBounds();
    JoinStarts(spiral, *second);
    arc.mArcCenter = spiral.GetStartPoint();
    arc.mArcRadius = spiral.GetRadius();
    arc.mStartAngle = spiral.GetHeading();
    arc.mEndAngle = arc.mStartAngle + M_PI;
    arc.RefreshPlanBounds();
    JoinArcTo(arc, spiral, spiral.GetEndPoint());
    return true;
}

// A wider arc: the spiral opens from the object's radius out to the arc's.
void LayWider(WZCircle& arc, WZSpiral& spiral, const WZObject& object, const WZVector3& anchor, double target,
              double easement, const CDrawContext& view, CDC* dc)
{
    TransitionState& t = TheTransition();
    const double r0 = t.startRadius;
    if (!t.spiralMade) {
        if (!t.secondSpiral)
            spiral.FlipHand();
        spiral.SetLength(0.7 * r0);
        spiral.SetRadius(r0);
        spiral.RefreshPlanBounds();
        JoinToObject(spiral, object, anchor, true);
    }
    if (!(t.secondSpiral && IsArcKind(&object) &&
          LayTwoSpirals(arc, spiral, object, anchor, target, easement, false, view, dc))) {
        if (arc.GetPropertyFlag(2))
            spiral.SetStartRadius(target);
        else
            spiral.SetStartLength(std::max(0.7 * r0 - (target - r0) * 0.5, spiral.Length3D() / 1000.0));
        spiral.RefreshPlanBounds();
        JoinToObject(spiral, object, anchor, true);
        arc.mArcCenter = spiral.GetEndPoint();
        arc.mArcRadius = spiral.GetStartRadius();
        arc.mStartAngle = spiral.AngleAtPoint(arc.mArcCenter) + M_PI / 2.0;
        arc.mEndAngle = arc.mStartAngle + M_PI;
        arc.RefreshPlanBounds();
        JoinArcTo(arc, spiral, spiral.GetStartPoint());
    }
    t.spiralMade = true;
}

// A tighter arc: the spiral closes from the object's radius in to the arc's.
void LayTighter(WZCircle& arc, WZSpiral& spiral, const WZObject& object, const WZVector3& anchor, double target,
                double easement, const CDrawContext& view, CDC* dc)
{
    TransitionState& t = TheTransition();
    const double r0 = t.startRadius;
    if (t.spiralMade) {
        if (!t.secondSpiral)
            spiral.FlipHand();
        spiral.SetRadius(target);
        spiral.SetStartRadius(r0);
        spiral.RefreshPlanBounds();
        JoinToObject(spiral, object, anchor, false);
    }
    if (!(t.secondSpiral && IsArcKind(&object) &&
          LayTwoSpirals(arc, spiral, object, anchor, target, easement, true, view, dc))) {
        spiral.SetLength(easement);
        spiral.SetRadius(target);
        if (r0 < kStraightLimit)
            spiral.SetStartRadius(r0);
        spiral.RefreshPlanBounds();
        JoinToObject(spiral, object, anchor, false);
        arc.mArcCenter = spiral.GetStartPoint();
        arc.mArcRadius = target;
        arc.mEndAngle = spiral.AngleAtPoint(arc.mArcCenter) + M_PI / 2.0;
        arc.mStartAngle = arc.mEndAngle + M_PI;
        arc.RefreshPlanBounds();
        WZVector3 end = spiral.GetEndPoint();
        end.z = TheCircleCreation().leadIn ? arc.mStart.z : arc.mEnd.z;
        spiral.SetElevationAtEnd(end);
        JoinArcTo(arc, spiral, spiral.GetEndPoint());
    }
    t.spiralMade = false;
}

void DrawSpiralFeedback(WZSpiral* spiral, const CDrawContext& view, CDC* dc, COLORREF colour)
{
    if (spiral == nullptr || dc == nullptr)
        return;
    spiral->DrawFeedback(view, colour, dc);
    spiral->SetFeedbackDrawn(TRUE);
}

// The release keeps the arc (the drawing tool adds it) unless it came out degenerate.
bool KeepsArc(const WZCircle& arc)
{
    return arc.Length3D() >= 1e-10 && arc.mArcRadius >= 1e-7;
}

// The scratch spiral joins the document as a piece of the creation's undo step (the drawing tool
// records the arc last).
void HandOver(IDocumentModel& doc, WZSpiral* spiral, BOOL moreFollows)
{
    spiral->SetToolFeedback(FALSE);
    spiral->SetFeedbackDrawn(FALSE);
    spiral->RefreshPlanBounds();
    doc.AddObject(spiral, TRUE, TRUE);
    doc.RecordChange(nullptr, spiral, moreFollows);
    doc.UpdateAllViews(1, spiral);
}

} // namespace

void TransitionDrag(WZCircle& arc, const CDrawContext& view, CDC* dc, const WZVector3& mouse, COLORREF& colour)
{
    CircleCreation& c = TheCircleCreation();
    TransitionState& t = TheTransition();
    const WZObject* object = c.firstPicked;
    if (object == nullptr)
        return;
    IDocumentModel* doc = arc.GetDocument();
    c.anchor.z = object->NearestVertex(c.anchor).z;
    arc.mStart.z = arc.mEnd.z = c.anchor.z;
    c.pressPoint = c.anchor;
    if (Spiral() == nullptr)
        MakeSpiral(arc, *object, c.anchor);
    else
        EraseFeedback(Spiral(), view, dc);
    WZSpiral& spiral = *Spiral();
    const double r0 = t.startRadius;
    const double target = arc.GetPropertyFlag(2) ? arc.GetKindPropertyValue(2) : 2.0 * std::sqrt(WZVector3::PlanDistanceSq(c.anchor, mouse));
    if (arc.mFlags2 & kToggleRequest) {
        arc.mFlags2 &= static_cast<unsigned short>(~kToggleRequest);
        ApplyToggle(spiral, *object, c.anchor, target, view, dc);
    }
    const double easement = EasementLength(ConnectionSettingsOf(doc), r0);
    if (target > r0)
        LayWider(arc, spiral, *object, c.anchor, target, easement, view, dc);
    else
        LayTighter(arc, spiral, *object, c.anchor, target, easement, view, dc);
    const WZLayer* layer = doc != nullptr ? doc->mCurrentLayer : nullptr;
    if (layer != nullptr && layer->mMinRadius > arc.mArcRadius)
        colour = kWarningColour;
    DrawSpiralFeedback(&spiral, view, dc, colour);
    if (t.secondSpiral && IsArcKind(object))
        DrawSpiralFeedback(SecondSpiral(), view, dc, colour);
}

void TransitionRelease(WZCircle& arc)
{
    IDocumentModel* doc = arc.GetDocument();
    WZSpiral* spiral = Spiral();
    WZSpiral* second = SecondSpiral();
    CircleCreation& c = TheCircleCreation();
    c.scratch[kSpiralSlot] = c.scratch[kSecondSpiralSlot] = nullptr;
    if (!TheTransition().secondSpiral) {
        delete second;
        second = nullptr;
    }
    if (doc == nullptr) {
        delete spiral;
        delete second;
        return;
    }
    // The drawing tool records a kept arc as the end of the step; without one the last spiral ends it.
    const BOOL arcFollows = KeepsArc(arc) ? TRUE : FALSE;
    if (spiral != nullptr)
        HandOver(*doc, spiral, second != nullptr ? TRUE : arcFollows);
    if (second != nullptr)
        HandOver(*doc, second, arcFollows);
}

} // namespace qvx::track
