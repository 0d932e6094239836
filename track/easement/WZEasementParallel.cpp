// WZEasement::MakeParallel: the parallel copy of an easement together with copies of the straight
// before it and the arc after it, the easement fitted between the two copies.

#include "track/easement/WZEasement.h"

#include "objects/ParallelCopy.h"

#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"

#include <cmath>
#include <memory>

namespace {

constexpr int kTooFarFromCurve = 5100;
constexpr int kTooNearCentre = 5101;

// The document's piece of the given kind one of whose ends lies on p in plan.
WZObject* PieceEndingAt(IDocumentModel* doc, const WZVector3& p, int kind, const WZObject* except)
{
    if (doc == nullptr)
        return nullptr;
    for (POSITION pos = doc->mObjects.GetHeadPosition(); pos != nullptr;) {
        auto* o = static_cast<WZObject*>(doc->mObjects.GetNext(pos));
        if (o == except || o->GetKind() != kind)
            continue;
        if (WZVector3::PlanDistanceSq(o->GetStartPoint(), p) < 1e-16 ||
            WZVector3::PlanDistanceSq(o->GetEndPoint(), p) < 1e-16)
            return o;
    }
    return nullptr;
}

// A neighbour's partner starts as an unnumbered, unlinked copy of it.
void CopyPiece(WZObject& partner, const WZObject& neighbour)
{
    partner.CopyFrom(&neighbour);
    partner.mNumber = 0;
    partner.SetStartLink(0);
    partner.SetEndLink(0);
}

void ShowFitMessage(IDocumentModel* doc, int code)
{
    if (doc == nullptr)
        return;
    doc->Services().MessageBox(WZLine::FitRefusalText(code), MB_OK, static_cast<UINT>(code));
}

// Plan distance from p to the circle about centre with radius r.
double ToCircle(const WZVector3& p, const WZVector3& centre, double r)
{
    return std::fabs(std::sqrt(WZVector3::PlanDistanceSq(p, centre)) - r);
}

} // namespace

int WZEasement::MakeParallel(WZObject* source, double d, const WZObject* neighbour, const WZVector3* reference)
{
    if (source == nullptr || source->GetKind() != GetKind())
        return qvx::kErrInvalidArgument;
    source->RefreshPlanBounds();
    const WZVector3 s = source->GetStartPoint();
    const WZVector3 e = source->GetEndPoint();
    const double a = AngleAtPoint(s);
    const WZVector3 along(std::cos(a), std::sin(a), 0.0);
    WZVector3 ref = reference != nullptr ? *reference : mStart;
    // A reference given at the arc's end (the copy came along from the arc) is carried back to the
    // start, where the straight's side is chosen.
    const bool fromArc = neighbour != nullptr &&
                         (neighbour->GetKind() == qvx::kKindCircle || neighbour->GetKind() == qvx::kKindHelix);
    if (reference != nullptr && (fromArc || WZVector3::PlanDistanceSq(ref, e) < WZVector3::PlanDistanceSq(ref, s)))
        ref = ref + (s - e);

    // Partners of the arc after the source and the straight before it; a partner this parallel
    // copy made already is taken as it is, and where there is none a stand-in is used. Nothing
    // new joins the document until the fit has succeeded.
    ParallelCopyScope scope(mDoc);
    WZObject* arcNeighbour = PieceEndingAt(mDoc, e, qvx::kKindCircle, source);
    WZObject* lineNeighbour = PieceEndingAt(mDoc, s, qvx::kKindLine, source);
    auto* arcMade = arcNeighbour != nullptr ? dynamic_cast<WZCircle*>(scope.CopyOf(*arcNeighbour)) : nullptr;
    auto* lineMade = lineNeighbour != nullptr ? dynamic_cast<WZLine*>(scope.CopyOf(*lineNeighbour)) : nullptr;

    // The side nearer the reference (moved along with the source) wins; on a tie the first. An arc
    // partner made already has chosen it.
    const WZVector3 sideRef = ref + (e - s);
    WZVector3 centre;
    source->GetMidPoint(centre);
    const double r0 = source->GetRadius();
    const double r = arcMade != nullptr ? arcMade->GetRadius()
                                        : r0 + (ToCircle(sideRef, centre, r0 - d) < ToCircle(sideRef, centre, r0 + d) ? -d : d);
    if (!(r >= 0.0))
        return qvx::kErrInvalidArgument;

    std::unique_ptr<WZCircle> newArc;
    if (arcMade == nullptr) {
        newArc = std::make_unique<WZCircle>(mDoc);
        if (arcNeighbour != nullptr)
            CopyPiece(*newArc, *arcNeighbour);
        newArc->SetCentre(WZVector3(centre.x, centre.y, newArc->GetCentre().z));
        newArc->SetRadius(r);
        newArc->RefreshPlanBounds();
    }
    std::unique_ptr<WZLine> newStraight;
    if (lineMade == nullptr) {
        int answer = 0;
        if (lineNeighbour != nullptr) {
            newStraight = std::make_unique<WZLine>(mDoc);
            CopyPiece(*newStraight, *lineNeighbour);
            answer = newStraight->MakeParallel(lineNeighbour, d, &ref);
        } else {
            WZLine guide(s, s + along, mDoc);
            newStraight = std::make_unique<WZLine>(ref + along, ref, mDoc);
            answer = newStraight->MakeParallel(&guide, d, &ref);
        }
        if (answer != 0)
            return answer;
    }
    WZCircle* arc = arcMade != nullptr ? arcMade : newArc.get();
    WZLine* straight = lineMade != nullptr ? lineMade : newStraight.get();
    SetEndRadiusTo(r);
    double length = 0.0;
    const int fit = straight->FitSpiralToCircle(arc, length);
    if (fit == kTooFarFromCurve || fit == kTooNearCentre) {
        ShowFitMessage(mDoc, fit);
        return qvx::kErrNotFound;
    }
    straight->AimAtObject(arc, mStart + along * 10000.0, FALSE);
    FitToStraight(*arc, *straight, length);
    RefreshPlanBounds();
    // The copy joins its own partners, not the source's neighbours, and the copy goes on along the
    // track beyond them.
    if (arcNeighbour != nullptr && newArc != nullptr) {
        AddPartner(*newArc);
        scope.Note(*arcNeighbour, *newArc.release());
    }
    if (lineNeighbour != nullptr && newStraight != nullptr) {
        AddPartner(*newStraight);
        scope.Note(*lineNeighbour, *newStraight.release());
    }
    scope.Note(*source, *this);
    return scope.Walk(d);
}

void WZEasement::AddPartner(WZObject& partner)
{
    partner.RefreshPlanBounds();
    if (mDoc != nullptr) {
        mDoc->AssignObjectNumber(&partner, FALSE, nullptr);
        mDoc->AddObject(&partner, FALSE, TRUE);
        mDoc->RecordChange(nullptr, &partner, TRUE);
    }
    LinkEnds(&partner);
}
