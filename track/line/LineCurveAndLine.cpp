// WZLine: curve and line. The line leaves a picked arc through a spiral easement: the straight is
// the arc's tangent at the press moved out by the easement's shift, and the spiral is slid along it
// until its end lies on the arc. The release trims a copy of the arc where the spiral meets it.

#include "track/PickTarget.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"
#include "track/spiral/WZSpiral.h"
#include "track/KindChecks.h"

#include <cmath>
#include <memory>

namespace {

// The spiral's length as a share of the arc's radius.
constexpr double kSpiralShare = 0.65;
// The line's end is put this share of the radius out along the arc when dragged the other way.
constexpr double kOutwardShare = 0.1;
constexpr double kSameDirection = 0.001;

using qvx::track::IsArcKind;

// The foot of p on the straight's carrier (not clamped to its ends).
WZVector3 FootOn(const WZLine& straight, const WZVector3& p)
{
    WZVector3 foot;
    straight.NearestPointOnObject(foot, p);
    return foot;
}

WZVector3 CentreOf(const WZObject& arc)
{
    WZVector3 centre;
    arc.GetMidPoint(centre);
    return centre;
}

// The direction leaving the arc at the pick: on past its end, or back past its start. Arcs run
// counter-clockwise from their start.
double OutwardAt(const WZObject& arc, const WZVector3& pick, bool atEnd)
{
    const WZVector3 k = CentreOf(arc);
    const double radial = std::atan2(pick.y - k.y, pick.x - k.x);
    return atEnd ? radial + M_PI_2 : radial - M_PI_2;
}

std::unique_ptr<WZSpiral> MakeSpiral(const WZCircle& arc, const WZLine& line)
{
    auto spiral = std::make_unique<WZSpiral>(arc);
    IDocumentModel* doc = line.GetDocument();
    spiral->SetTrack(arc.IsTrack(), FALSE);
    spiral->SetSimpleDrawing((line.mFlags2 & qvx::kLinePreview) != 0);
    spiral->SetRadius(arc.GetRadius());
    if (doc != nullptr) {
        doc->AssignObjectNumber(spiral.get(), FALSE, nullptr);
        spiral->mLayer = doc->mCurrentLayer;
    }
    return spiral;
}

// The spiral ends on the arc short of both its ends: an arc too short for the spiral would be
// trimmed to nothing, and an arc of no sweep reads as a whole circle.
bool EndsWithinArc(const WZObject& arc, const WZVector3& cut)
{
    constexpr double kOnArcSq = 1e-12;
    constexpr double kClearOfEndsSq = 1e-12;
    return arc.DistanceSquared2D(cut, TRUE) < kOnArcSq &&
        WZVector3::PlanDistanceSq(cut, arc.GetStartPoint()) > kClearOfEndsSq &&
        WZVector3::PlanDistanceSq(cut, arc.GetEndPoint()) > kClearOfEndsSq;
}

// Trims the arc where the spiral meets it: its end, or its start.
void TrimAt(WZObject& arc, const WZVector3& cut, bool atEnd)
{
    if (atEnd)
        arc.SetEndPoint(cut);
    else
        arc.SetStartPoint(cut);
    arc.RefreshPlanBounds();
}

} // namespace

void WZLine::PlaceCurveAndLineSpiral(const WZVector3& m)
{
    LineCreation& c = TheLineCreation();
    if (!IsArcKind(c.firstPicked))
        return;
    const auto& arc = static_cast<const WZCircle&>(*c.firstPicked);
    if (c.spirals[0] == nullptr) {
        c.trimsCurveEnd = WZVector3::PlanDistanceSq(arc.GetEndPoint(), c.pickPoint) < qvx::kCoincideSq;
        c.spirals[0] = MakeSpiral(arc, *this);
        if (c.trimsCurveEnd)
            c.spirals[0]->FlipHand();
    }
    WZSpiral& spiral = *c.spirals[0];
    const double r = arc.GetRadius();
    const double length = kSpiralShare * r;

    // The straight: the chord the press laid on the arc, moved out by the easement's shift.
    const WZLine& chord = c.Feedback(0);
    WZLine& straight = c.Feedback(1);
    straight.SetEnds(chord.mStart, chord.mEnd, FALSE);
    const WZVector3 out = WZVector3::PlanUnitDirection(c.pickPoint, CentreOf(arc));
    const double shift = arc.GetEasementShift(length);
    straight.Translate2D(out.x * shift, out.y * shift);
    straight.RefreshPlanBounds();
    const double height = mStart.z;
    mStart = FootOn(straight, mStart);
    mStart.z = height;

    const double outward = OutwardAt(arc, c.pickPoint, c.trimsCurveEnd);
    spiral.SetLength(length);
    spiral.SetRadius(r);
    spiral.SetHeading(outward + M_PI);
    spiral.SetStartPoint(mStart);
    spiral.RefreshPlanBounds();
    // Slide the spiral along the straight until its end lies on the arc.
    const WZVector3 end = spiral.GetEndPoint();
    WZLine guide(end, end + WZVector3(std::cos(spiral.GetHeading()), std::sin(spiral.GetHeading()), 0.0), nullptr);
    WZVector3 meet = end;
    if (guide.Intersect(meet, c.firstPicked, FALSE) == 0) {
        spiral.Translate2D(meet.x - end.x, meet.y - end.y);
        spiral.SetEndZ(meet);
        spiral.RefreshPlanBounds();
    }

    mStart = spiral.GetStartPoint();
    mStart.z = height;
    mEnd = FootOn(straight, m);
    mEnd.z = height;
    const double away = std::atan2(mEnd.y - mStart.y, mEnd.x - mStart.x);
    if (!(std::fabs(std::remainder(away - outward, 2.0 * M_PI)) <= kSameDirection))
        mEnd = mStart + WZVector3(std::cos(outward), std::sin(outward), 0.0) * (kOutwardShare * r);
}

void WZLine::DrawCurveAndLineSpiral(const CDrawContext& view, CDC* dc, COLORREF colour) const
{
    WZSpiral* spiral = TheLineCreation().spirals[0].get();
    if (spiral == nullptr || dc == nullptr)
        return;
    spiral->DrawFeedback(view, colour, dc);
    spiral->SetFeedbackDrawn(TRUE);
}

// The trimmed copy takes the place of the object the document holds: the arc itself, or the group
// around it, copied whole. The spiral joins the document after it.
void WZLine::JoinCurveAndLine()
{
    LineCreation& c = TheLineCreation();
    std::unique_ptr<WZSpiral> spiral = std::move(c.spirals[0]);
    WZObject* arc = c.firstPicked;
    WZObject* leaving = c.pickedRoot;
    if (spiral == nullptr || mDoc == nullptr || !IsArcKind(arc) || leaving == nullptr)
        return;
    const WZVector3 cut = spiral->GetEndPoint();
    if (!EndsWithinArc(*arc, cut)) {
        CancelCreation();
        return;
    }
    std::unique_ptr<WZObject> arriving(leaving->CreateSame());
    WZObject* trimmed = arriving.get();
    if (trimmed != nullptr && leaving != arc) {
        trimmed = qvx::track::CounterpartIn(*arriving, *leaving, *arc);
    } else if (trimmed != nullptr) {
        mDoc->AssignObjectNumber(trimmed, FALSE, nullptr);
        trimmed->mLayer = mDoc->mCurrentLayer;
    }
    if (trimmed == nullptr) {
        CancelCreation();
        return;
    }
    TrimAt(*trimmed, cut, c.trimsCurveEnd);
    arriving->RefreshPlanBounds();
    mDoc->UpdateAllViews(1, leaving);
    if (mDoc->RemoveObject(leaving, TRUE, TRUE) == nullptr) {
        CancelCreation();
        return;
    }
    WZObject* added = arriving.release();
    mDoc->AddObject(added, TRUE, TRUE);
    mDoc->RecordChange(leaving, added, TRUE);
    c.firstPicked = trimmed;

    spiral->SetSimpleDrawing(FALSE);
    spiral->SetFeedbackDrawn(FALSE);
    spiral->RefreshPlanBounds();
    WZSpiral* joined = spiral.release();
    mDoc->AddObject(joined, TRUE, TRUE);
    mDoc->RecordChange(nullptr, joined, TRUE);
    joined->LinkEnds(trimmed);
    mDoc->UpdateAllViews(1, joined);
}
