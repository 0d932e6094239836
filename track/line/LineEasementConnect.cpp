// WZLine: the connection tool's straight with an easement at a picked arc (families 28, 30, 66, 67).
// The straight leaves a copy of the arc through a spiral; while the fit makes the copy sweep round
// more than three quarters of a turn, the pass is repeated with a shorter easement.

#include "objects/ProgramServices.h"
#include "track/circle/WZCircle.h"
#include "track/TrackDocument.h"
#include "track/line/WZLine.h"
#include "track/spiral/WZSpiral.h"

#include <cmath>
#include <memory>

namespace {

constexpr double kThreeQuarterTurn = 4.71238898038469;
constexpr double kFactorStep = 0.95;
constexpr double kSmallestFactor = 0.0001;
// 0.95 to the 180th lies below the smallest factor: no arc is retried more often.
constexpr int kMaxRetries = 180;
constexpr double kAgreeWithin = 0.05;

constexpr UINT kBeyondTrack = 5338;
constexpr UINT kInTurnoutFromCurve = 5546;
constexpr UINT kInTurnout = 5337;
constexpr UINT kBeyondTrackRadius = 5545;

bool IsArcKind(const WZObject* o)
{
    return o != nullptr && (o->GetKind() == qvx::kKindCircle || o->GetKind() == qvx::kKindHelix);
}

// Two directions agree when they differ by less than the tolerance as they are, or after both are
// brought into (-pi, pi], or into [0, 2 pi).
bool Agree(double a, double b, double tolerance)
{
    const auto signedWrap = [](double v) { return std::remainder(v, 2.0 * M_PI); };
    const auto positiveWrap = [](double v) {
        const double r = std::fmod(v, 2.0 * M_PI);
        return r < 0.0 ? r + 2.0 * M_PI : r;
    };
    return std::fabs(a - b) < tolerance || std::fabs(signedWrap(a) - signedWrap(b)) < tolerance ||
           std::fabs(positiveWrap(a) - positiveWrap(b)) < tolerance;
}

const char* RefusalText(UINT id)
{
    switch (id) {
    case kInTurnout:
    case kInTurnoutFromCurve:
        return "The connection cannot be made because an endpoint would be located within the turnout.\n\n"
               "Perhaps the radius of the curve needs to be increased.";
    case kBeyondTrackRadius:
        return "The connection cannot be made because an endpoint would fall beyond existing track.\n\n"
               "Perhaps the radius of the curve needs to be increased.";
    default: return "The connection cannot be made because an endpoint would fall beyond existing track.";
    }
}

UINT RefusalFor(const LineConnection& c)
{
    if (c.second == nullptr)
        return kBeyondTrack;
    if (c.second->GetKind() == qvx::kKindTurnout)
        return c.first != nullptr && c.first->GetKind() == qvx::kKindCircle ? kInTurnoutFromCurve : kInTurnout;
    const auto isLine = [](const WZObject* o) { return o != nullptr && o->GetKind() == qvx::kKindLine; };
    const auto isCircle = [](const WZObject* o) { return o != nullptr && o->GetKind() == qvx::kKindCircle; };
    if ((isCircle(c.first) && isLine(c.second)) || (isLine(c.first) && isCircle(c.second)))
        return kBeyondTrackRadius;
    return kBeyondTrack;
}

// The copy of the arc and the spiral that ease a straight onto it.
struct Easement {
    std::unique_ptr<WZCircle> arc;
    std::unique_ptr<WZSpiral> spiral;
};

// The passes: each starts from the straight as drawn; the easement is shortened while the fit makes
// the arc's copy sweep round too far. Answers the refusal when the easement runs back over the line.
UINT EaseOntoArc(WZLine& line, const LineConnection& c, Easement& out, int& retries)
{
    const auto* arc = static_cast<const WZCircle*>(c.first);
    IDocumentModel* doc = line.GetDocument();
    const WZLine drawn(line);
    double factor = 1.0;
    for (retries = 0;; ++retries) {
        line.CopyFrom(&drawn);
        line.Reverse();
        line.RefreshPlanBounds();
        out.arc.reset(static_cast<WZCircle*>(arc->CreateSame()));
        out.spiral = std::make_unique<WZSpiral>(doc);
        if (doc != nullptr)
            out.spiral->mLayer = doc->mCurrentLayer;
        double length = out.arc->LimitEasementLength(out.arc->GetRadius() * qvx::track::ConnectionSettingsOf(doc).maxFactor) * factor;
        if (c.second != nullptr && c.second->GetKind() == qvx::kKindLine)
            line.FitSpiralToCircle(out.arc.get(), length);
        line.AimAtObject(out.arc.get(), line.mStart, FALSE);
        line.SetTangentFromStart(out.arc.get(), out.arc->GetEasementShift(length));
        const double before = out.arc->GetSweepAngle();
        out.spiral->FitBetweenLineAndArc(*out.arc, line, 0.0);
        const double after = out.arc->GetSweepAngle();
        const bool tooFarRound = (c.firstIsCopy || after > 1.5 * before) && after > kThreeQuarterTurn;
        if (!tooFarRound || !(factor > kSmallestFactor) || retries >= kMaxRetries)
            break;
        factor *= kFactorStep;
    }
    const WZVector3 s = out.spiral->GetStartPoint();
    if (!Agree(out.spiral->AngleAtPoint(s), line.AngleAtPoint(line.NearestVertex(s)), kAgreeWithin))
        return 0;
    out.arc.reset();
    out.spiral.reset();
    line.CopyFrom(&drawn);
    return RefusalFor(c);
}

// The arc's copy takes the arc's place in the document and the spiral joins it, recorded for undo.
void PlaceEasement(WZLine& line, WZCircle* picked, Easement& eased)
{
    IDocumentModel* doc = line.GetDocument();
    WZCircle* copy = eased.arc.release();
    WZSpiral* spiral = eased.spiral.release();
    copy->RefreshPlanBounds();
    spiral->RefreshPlanBounds();
    doc->UpdateAllViews(1, picked);
    doc->RemoveObject(picked, TRUE, TRUE);
    doc->AddObject(copy, FALSE, TRUE);
    doc->RecordChange(picked, copy, TRUE);
    doc->AssignObjectNumber(spiral, FALSE, nullptr);
    doc->AddObject(spiral, FALSE, TRUE);
    doc->RecordChange(nullptr, spiral, TRUE);
    spiral->LinkEnds(copy);
    spiral->LinkEnds(&line);
}

} // namespace

bool LineConnection::IsEasementFamily(int family)
{
    return family == kConnectEasements || family == kConnectFixedEasements || family == kConnectQuintic ||
           family == kConnectQuinticFixed;
}

int WZLine::ConnectWithEasement(const LineConnection& c, int* retries)
{
    if (!IsArcKind(c.first))
        return qvx::kErrInvalidArgument;
    Easement eased;
    int passes = 0;
    const UINT refused = EaseOntoArc(*this, c, eased, passes);
    if (retries != nullptr)
        *retries = passes;
    if (refused != 0) {
        mFlags4 |= qvx::kFlag4Degenerate;
        if (mDoc != nullptr && !c.quiet)
            mDoc->Services().MessageBox(RefusalText(refused), MB_OK, refused);
        return static_cast<int>(refused);
    }
    // Quintic families keep their spirals until splines can take their place.
    if (mDoc != nullptr)
        PlaceEasement(*this, static_cast<WZCircle*>(c.first), eased);
    return 0;
}
