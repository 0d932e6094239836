// WZEasement::MakeParallel: the parallel copy of an easement together with copies of the straight
// before it and the arc after it, the easement fitted between the two copies.

#include "track/easement/WZEasement.h"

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
    const char* text = code == kTooFarFromCurve ? "Line is too far from curve to connect with spiral."
                                                : "Line is too near the center of the curve.";
    doc->Services().MessageBox(text, MB_OK, static_cast<UINT>(code));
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
    if (reference != nullptr && neighbour != nullptr &&
        (neighbour->GetKind() == qvx::kKindCircle || neighbour->GetKind() == qvx::kKindHelix))
        ref = ref + (s - e);

    // The side nearer the reference (moved along with the source) wins; on a tie the first.
    const WZVector3 sideRef = ref + (e - s);
    WZVector3 centre;
    source->GetMidPoint(centre);
    const double r0 = source->GetRadius();
    const double r = r0 + (ToCircle(sideRef, centre, r0 - d) < ToCircle(sideRef, centre, r0 + d) ? -d : d);
    if (!(r >= 0.0))
        return qvx::kErrInvalidArgument;

    // Partners of the arc after the source and the straight before it; stand-ins where there is
    // none. Nothing joins the document until the fit has succeeded.
    WZObject* arcNeighbour = PieceEndingAt(mDoc, e, qvx::kKindCircle, source);
    WZObject* lineNeighbour = PieceEndingAt(mDoc, s, qvx::kKindLine, source);
    auto arc = std::make_unique<WZCircle>(mDoc);
    if (arcNeighbour != nullptr)
        CopyPiece(*arc, *arcNeighbour);
    std::unique_ptr<WZLine> straight;
    int answer = 0;
    if (lineNeighbour != nullptr) {
        straight = std::make_unique<WZLine>(mDoc);
        CopyPiece(*straight, *lineNeighbour);
        answer = straight->MakeParallel(lineNeighbour, d, &ref);
    } else {
        WZLine guide(s, s + along, mDoc);
        straight = std::make_unique<WZLine>(ref + along, ref, mDoc);
        answer = straight->MakeParallel(&guide, d, &ref);
    }
    if (answer != 0)
        return answer;
    SetEndRadiusTo(r);
    arc->SetCentre(WZVector3(centre.x, centre.y, arc->GetCentre().z));
    arc->SetRadius(r);
    arc->RefreshPlanBounds();
    double length = 0.0;
    const int fit = straight->FitSpiralToCircle(arc.get(), length);
    if (fit == kTooFarFromCurve || fit == kTooNearCentre) {
        ShowFitMessage(mDoc, fit);
        return qvx::kErrNotFound;
    }
    straight->AimAtObject(arc.get(), mStart + along * 10000.0, FALSE);
    FitToStraight(*arc, *straight, length);
    RefreshPlanBounds();
    // The copy joins its own partners, not the source's neighbours.
    if (arcNeighbour != nullptr)
        AddPartner(*arc.release());
    if (lineNeighbour != nullptr)
        AddPartner(*straight.release());
    return 0;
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
