// WZLine: the connection tool's straight with easements at picked arcs (families 28, 30, 66, 67).
// The straight leaves a copy of each arc through a spiral; between two arcs a solver first lays it
// where both easements fit. While a fit makes a copy sweep round more than three quarters of a turn,
// the pass is repeated with a shorter easement for that arc.

#include "objects/ProgramServices.h"
#include "platform/user/WinMessages.h"
#include "track/circle/WZCircle.h"
#include "track/TrackDocument.h"
#include "track/line/TwoArcEasementSolver.h"
#include "track/line/WZLine.h"
#include "track/spiral/WZSpiral.h"
#include "track/KindChecks.h"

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

using qvx::track::IsArcKind;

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

// The copy of an arc and the spiral that ease the straight onto it.
struct Easement {
    std::unique_ptr<WZCircle> arc;
    std::unique_ptr<WZSpiral> spiral;
};

struct EasedArcs {
    Easement first;
    Easement second;
};

// One picked arc's length factor: shortened while the fit makes the arc's copy sweep round too far.
struct ArcFactor {
    double factor = 1.0;
    int retries = 0;
    // Answers whether the pass must be repeated with the shortened factor.
    bool Shorten(bool pickedIsCopy, double sweepBefore, double sweepAfter)
    {
        const bool tooFarRound = (pickedIsCopy || sweepAfter > 1.5 * sweepBefore) && sweepAfter > kThreeQuarterTurn;
        if (!tooFarRound || !(factor > kSmallestFactor) || retries >= kMaxRetries)
            return false;
        factor *= kFactorStep;
        ++retries;
        return true;
    }
};

Easement NewEasement(const WZObject* picked, IDocumentModel* doc)
{
    Easement e;
    e.arc.reset(static_cast<WZCircle*>(picked->CreateSame()));
    e.spiral = std::make_unique<WZSpiral>(doc);
    if (doc != nullptr)
        e.spiral->mLayer = doc->mCurrentLayer;
    // The easement is track as the arc it leads onto is, drawn with its rails, ties and ballast.
    e.spiral->SetTrack(picked->IsTrack(), FALSE);
    e.spiral->SetStyleIndex(picked->GetStyleIndex());
    e.spiral->SetWidth(picked->GetWidth());
    return e;
}

// Fits the spiral from the straight's end onto the arc's copy; answers whether to shorten and repeat.
bool FitNeedsShorter(Easement& e, WZLine& line, ArcFactor& f, bool pickedIsCopy)
{
    const double before = e.arc->GetSweepAngle();
    e.spiral->FitBetweenLineAndArc(*e.arc, line, 0.0);
    return f.Shorten(pickedIsCopy, before, e.arc->GetSweepAngle());
}

// One pass from the straight as drawn; false when it must be repeated with a shorter easement. The
// straight is left reversed: it runs from the second object to the first arc.
bool RunPass(WZLine& line, const LineConnection& c, EasedArcs& out, ArcFactor& fA, ArcFactor& fB,
             double& rememberedShift)
{
    IDocumentModel* doc = line.GetDocument();
    line.Reverse();
    line.RefreshPlanBounds();
    out = EasedArcs{NewEasement(c.first, doc), {}};
    WZCircle& arcA = *out.first.arc;
    const double maxFactor = qvx::track::ConnectionSettingsOf(doc).maxFactor;
    double length = arcA.LimitEasementLength(arcA.GetRadius() * maxFactor) * fA.factor;
    if (c.second != nullptr && c.second->GetKind() == qvx::kKindLine)
        line.FitSpiralToCircle(&arcA, length);
    line.AimAtObject(&arcA, line.mStart, FALSE);
    line.SetTangentFromStart(&arcA, arcA.GetEasementShift(length));
    const bool twoArcs = IsArcKind(c.second);
    if (twoArcs) {
        out.second = NewEasement(c.second, doc);
        TwoArcEasementSolver(arcA, *out.second.arc, fA.factor, fB.factor).Solve(line, rememberedShift);
    }
    if (FitNeedsShorter(out.first, line, fA, c.firstIsCopy))
        return false;
    if (!twoArcs)
        return true;
    line.Reverse();
    const bool again = FitNeedsShorter(out.second, line, fB, c.secondIsCopy);
    line.Reverse();
    return !again;
}

// The spiral runs back over the straight instead of leaving it.
bool RunsBack(const WZSpiral& spiral, const WZLine& line)
{
    const WZVector3 s = spiral.GetStartPoint();
    return WZLine::DirectionsAgree(spiral.AngleAtPoint(s), line.AngleAtPoint(line.NearestVertex(s)), kAgreeWithin);
}

// The passes, each from the straight as drawn. Answers the refusal when an easement runs back over
// the straight.
UINT EaseOntoArcs(WZLine& line, const LineConnection& c, EasedArcs& out, int& retries)
{
    const WZLine drawn(line);
    ArcFactor fA, fB;
    // The second arc's shift, carried from pass to pass and from one search step to the next.
    double rememberedShift = 0.01;
    while (!RunPass(line, c, out, fA, fB, rememberedShift))
        line.CopyFrom(&drawn);
    retries = fA.retries + fB.retries;
    const bool refused = RunsBack(*out.first.spiral, line) || (out.second.spiral && RunsBack(*out.second.spiral, line));
    return refused ? RefusalFor(c) : 0;
}

// The views redraw where the refused pieces were drawn, the spirals while they still exist.
void ShowRefusal(WZLine& line, const LineConnection& c, EasedArcs& eased, UINT refused)
{
    IDocumentModel* doc = line.GetDocument();
    for (WZSpiral* spiral : {eased.first.spiral.get(), eased.second.spiral.get()}) {
        if (spiral != nullptr)
            doc->UpdateAllViews(1, spiral);
    }
    doc->UpdateAllViews(1, &line);
    for (WZObject* picked : {c.first, c.second}) {
        if (picked != nullptr)
            doc->UpdateAllViews(1, picked);
    }
    IDocWindows* windows = doc->Services().WindowsOf(*doc);
    if (windows != nullptr && windows->IsOpen(DocWindow::PlanView))
        windows->Send(DocWindow::PlanView, WM_PAINT, 0, 0);
    doc->Services().MessageBox(RefusalText(refused), MB_OK, refused);
}

// The arc's copy takes the picked arc's place in the document and the spiral joins it, both recorded
// as steps of the connection's one undo action.
void PlaceEasement(WZLine& line, WZObject* picked, bool pickedIsCopy, Easement& eased)
{
    IDocumentModel* doc = line.GetDocument();
    WZCircle* copy = eased.arc.release();
    WZSpiral* spiral = eased.spiral.release();
    copy->RefreshPlanBounds();
    spiral->RefreshPlanBounds();
    if (pickedIsCopy) {
        // The picked piece never was in the document: the copy comes in as a new object.
        doc->AssignObjectNumber(copy, FALSE, nullptr);
        doc->AddObject(copy, FALSE, TRUE);
        doc->RecordChange(nullptr, copy, TRUE);
    } else {
        doc->UpdateAllViews(1, picked);
        doc->RemoveObject(picked, TRUE, TRUE);
        doc->AddObject(copy, FALSE, TRUE);
        doc->RecordChange(picked, copy, TRUE);
    }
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
    EasedArcs eased;
    int passes = 0;
    const WZLine drawn(*this);
    const UINT refused = EaseOntoArcs(*this, c, eased, passes);
    if (retries != nullptr)
        *retries = passes;
    if (refused != 0) {
        // The straight goes back to where it was drawn; the tool drops it.
        CopyFrom(&drawn);
        mFlags4 |= qvx::kFlag4Degenerate;
        if (mDoc != nullptr && !c.quiet)
            ShowRefusal(*this, c, eased, refused);
        return static_cast<int>(refused);
    }
    // Quintic families keep their spirals until splines can take their place.
    if (mDoc == nullptr)
        return 0;
    PlaceEasement(*this, c.first, c.firstIsCopy, eased.first);
    if (eased.second.spiral != nullptr)
        PlaceEasement(*this, c.second, c.secondIsCopy, eased.second);
    return 0;
}
