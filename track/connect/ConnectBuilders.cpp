// What the connection tool builds itself at the second pick: the selected path, crossovers and
// polygon joins.

#include "track/connect/WZConnectTool.h"

#include "document/CDocInfo.h"
#include "foundation/Clothoid.h"
#include "objects/DocumentModel.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/tools/WZToolSet.h"
#include "preferences/CWZPreferences.h"
#include "track/TrackDocument.h"
#include "track/TrackJoin.h"
#include "track/circle/WZCircle.h"
#include "track/connect/PathSearch.h"
#include "track/curve/CurveGeometry.h"
#include "track/curve/CurveSettings.h"
#include "track/polygon/WZPolygon.h"
#include "track/spiral/WZSpiral.h"
#include "track/turnout/WZTurnout.h"
#include "track/PlanMath.h"

#include <cmath>
#include <memory>

using namespace qvx::track;

namespace {

constexpr double kParallelTolerance = 0.05;
constexpr double kLadderParallel = 0.001;
constexpr double kShortestCrossing = 1e-9;
constexpr int kStraightTurnout = 0;
constexpr int kSnapTurnout = 1;
constexpr int kWyeTurnout = 4;
constexpr int kThreeWayTurnout = 5;
// A ladder turning this little (radians) gets no easements.
constexpr double kLeastEasedTurn = 0.025;
// Half the length of the scratch line that stands for a first track that is not a line.
constexpr double kScratchReach = 1000.0;
// The document's switch byte: "Long" ladder easements rather than "Standard".
constexpr BYTE kLongTransitionEasements = 0x01;

using qvx::track::PlanDistance;

double WrapAngle(double a)
{
    return std::remainder(a, 2.0 * qvx::kPi);
}

bool ReleasePathPreference()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs != nullptr && prefs->mReleasePath != 0;
}

WZVector3 Rotated(const WZVector3& p, const WZVector3& about, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    const double dx = p.x - about.x, dy = p.y - about.y;
    return WZVector3(about.x + c * dx - s * dy, about.y + s * dx + c * dy, p.z);
}

} // namespace

// ------------------------------------------------------------------------------------------- path

int WZConnectTool::MakePath(IToolView& view)
{
    IDocumentModel& doc = Document();
    IToolHost& host = Tools().Host();
    if (mReplaceSelection)
        host.DeselectAll();
    std::vector<WZObject*> path;
    for (POSITION pos = doc.mSelection.GetHeadPosition(); pos != nullptr;)
        path.push_back(static_cast<WZObject*>(doc.mSelection.GetNext(pos)));
    const bool startedEmpty = path.empty();
    if (startedEmpty)
        path.push_back(mFirstLeaf);
    PathSearch search(*doc.mCurrentList, view.Context().mViewDirection, Method() == kMethodCrookedPath);
    int result = search.Run(path, path.back(), mSecondLeaf);
    if (result != 0 && mReplaceSelection) {
        // The pick may have been at the far end of the first piece: start from its other end.
        const WZVector3 pick = mFirstLeaf->GetThirdPoint();
        const WZVector3 start = mFirstLeaf->GetStartPoint();
        mFirstLeaf->SetMidPoint(PlanDistance(pick, start) < 1e-6 ? mFirstLeaf->GetEndPoint() : start);
        path.assign(1, mFirstLeaf);
        result = search.Run(path, mFirstLeaf, mSecondLeaf);
    }
    if (result != 0 && mReplaceSelection)
        result = SearchThroughLeadLines(search, path);
    if (result == 0) {
        doc.mSelection.RemoveAll();
        doc.mPathLength = 0.0;
        for (WZObject* piece : path) {
            doc.mPathLength += piece->Length2D();
            doc.SelectObject(piece, TRUE, TRUE, FALSE);
        }
        // The pieces found, in travel order, are the document's path for the path commands.
        if (auto* info = dynamic_cast<CDocInfo*>(&doc)) {
            info->mPath.RemoveAll();
            info->mPath.AddTail(&info->mSelection);
        }
        doc.SetCurrentObject(nullptr, Method());
        Services().PostToMainFrame(qvx::kMsgCurrentObjectChanged, 0, 0, 0.0);
        view.PaintNow(false);
        return 0;
    }
    view.PaintNow(false);
    Services().MessageBoxOf(kMsgNoPath, MB_OK);
    if (!startedEmpty || ReleasePathPreference()) {
        host.DeselectAll();
        return PathSearch::kNotFound;
    }
    // Nothing was selected before: keep the first pick so that another end can be clicked.
    Tools().mInput.connectionBusy = true;
    mBusy = true;
    mFirstObject = mFirstLeaf;
    mFirstLeaf->SetSecondarySelected(TRUE, FALSE, FALSE);
    mFirstLeaf->SetSelected(FALSE);
    view.SetCapture();
    mCapturedView = &view;
    mPickState = kFirstPicked;
    return PathSearch::kNotFound;
}

int WZConnectTool::SearchThroughLeadLines(PathSearch& search, std::vector<WZObject*>& path)
{
    // A turnout's through route may meet the rest of the track only through its lead line. A pick
    // that found the whole turnout stands for its through route.
    WZObject* first = mFirstLeaf;
    WZObject* second = mSecondLeaf;
    const auto isMainLine = [](const WZObject* leaf, const WZTurnout& turnout) {
        return leaf == &turnout || leaf == turnout.GetMainLine();
    };
    const WZTurnout* firstTurnout = TurnoutHolding(*first);
    WZObject* firstLead = firstTurnout != nullptr ? firstTurnout->Part(WZTurnout::kLeadLine) : nullptr;
    bool substituted = false;
    if (firstLead != nullptr && isMainLine(first, *firstTurnout)) {
        first = firstLead;
        first->SetMidPoint(firstLead->FarthestVertex(firstTurnout->GetStartPoint()));
        substituted = true;
    } else {
        WZObject* firstMain = firstTurnout != nullptr ? firstTurnout->GetMainLine() : nullptr;
        if (firstMain != nullptr && first != firstMain) {
            first = firstMain;
            substituted = true;
        }
        const WZTurnout* secondTurnout = TurnoutHolding(*second);
        WZObject* secondLead = secondTurnout != nullptr ? secondTurnout->Part(WZTurnout::kLeadLine) : nullptr;
        if (secondLead != nullptr && isMainLine(second, *secondTurnout)) {
            second = secondLead;
            substituted = true;
        }
    }
    if (!substituted)
        return PathSearch::kNotFound;
    path.assign(1, first);
    return search.Run(path, first, second);
}

const WZTurnout* WZConnectTool::TurnoutHolding(const WZObject& leaf) const
{
    if (const auto* turnout = dynamic_cast<const WZTurnout*>(&leaf))
        return turnout;
    const CObList& objects = *Document().mCurrentList;
    for (POSITION pos = objects.GetHeadPosition(); pos != nullptr;) {
        const auto* turnout = dynamic_cast<const WZTurnout*>(static_cast<const WZObject*>(objects.GetNext(pos)));
        if (turnout == nullptr)
            continue;
        for (int slot = 0; slot < WZTurnout::kSlots; ++slot) {
            if (turnout->Part(static_cast<WZTurnout::Slot>(slot)) == &leaf)
                return turnout;
        }
    }
    return nullptr;
}

bool WZConnectTool::IsSmoothJoin(const WZObject& a, const WZTurnout& b, int index)
{
    const WZVector3 p = b.GetRouteEndPoint(index);
    const WZVector3 q = a.NearestVertex(p);
    const double dx = q.x - p.x, dy = q.y - p.y;
    if (!(dx * dx + dy * dy < 1e-16))
        return true;
    auto wrap = [](double angle) {
        while (angle < -3.141592653489793)
            angle += 2.0 * qvx::kPi;
        while (angle > 3.141592653689793)
            angle -= 2.0 * qvx::kPi;
        return angle;
    };
    return !(std::fabs(wrap(a.AngleAtPoint(q)) - wrap(b.AngleAtPoint(q) + qvx::kPi)) > 0.01);
}

// ------------------------------------------------------------------------------------------- builders

void WZConnectTool::EndBuilder(IToolView& view)
{
    mConnection.reset();
    mPickState = kIdle;
    Tools().mInput.connectionBusy = false;
    mBusy = false;
    view.ReleaseCapture();
    mCapturedView = nullptr;
}

// Where the second turnout and the crossing track of a crossover go. The crossover is symmetric: T2
// is T1 turned half round about the middle of the crossing track.
struct WZConnectTool::CrossoverPlan {
    WZVector3 start2;
    WZVector3 middle;
    double crossingLength = 0.0;
};

// Checks that a crossover from the placed (or planned) turnout t1, heading along, fits onto the
// second line spacing away, its diverging end offset from its through route; 0 and the plan, else
// the message to show.
UINT WZConnectTool::PlanCrossover(const WZTurnout& t1, double along, double spacing, double offset,
                                  const WZLine& secondLine, CrossoverPlan& plan) const
{
    const WZObject* leg = t1.Part(WZTurnout::kDivergingLeg);
    if (leg == nullptr)
        return kMsgCannotConnect;
    if (spacing < 2.0 * offset)
        return kMsgTooClose;
    const WZVector3 d1 = t1.GetRouteEndPoint(2);
    const double heading = secondLine.GetHeading();
    const double frog = t1.GetType() == kSnapTurnout ? t1.GetFrogAngle() : 0.0;
    bool parallel = false;
    for (const double a : {along, along + 2.0 * frog}) {
        parallel = parallel || DirectionsMatch(heading, a, kParallelTolerance) ||
                   DirectionsMatch(heading, a + qvx::kPi, kParallelTolerance);
    }
    if (!parallel)
        return kMsgNotParallel;
    const double divergingHeading = leg->AngleAtPoint(d1);
    const double rise = std::sin(divergingHeading - along);
    // The diverging route must head towards the second track.
    WZVector3 foot;
    secondLine.NearestPointOnObject(foot, d1);
    const double towards = (foot.x - d1.x) * std::cos(divergingHeading) + (foot.y - d1.y) * std::sin(divergingHeading);
    if (!(std::fabs(rise) > 1e-9) || towards < -1e-9)
        return kMsgCannotConnect;
    plan.crossingLength = (spacing - 2.0 * offset) / std::fabs(rise);
    const WZVector3 d2(d1.x + plan.crossingLength * std::cos(divergingHeading),
                       d1.y + plan.crossingLength * std::sin(divergingHeading), d1.z);
    plan.middle = WZVector3((d1.x + d2.x) / 2.0, (d1.y + d2.y) / 2.0, d1.z);
    plan.start2 = Rotated(t1.GetRouteEndPoint(0), plan.middle, qvx::kPi);
    if (!(std::sqrt(secondLine.DistanceSquared2D(plan.start2, FALSE)) < 1e-6) || !secondLine.IsWithinPlanSpan(plan.start2))
        return kMsgCannotConnect;
    return 0;
}

// The second turnout (a copy of t1 with numbers of its own) and the crossing track.
void WZConnectTool::PlaceCrossoverSecondHalf(const WZTurnout& t1, WZLine& secondLine, const CrossoverPlan& plan)
{
    IDocumentModel& doc = Document();
    auto t2 = std::unique_ptr<WZTurnout>(static_cast<WZTurnout*>(t1.CreateSame()));
    t2->RotateZByAngle(qvx::kPi, plan.middle);
    t2->Rebuild();
    secondLine.InsertTurnout(*t2, plan.start2, TRUE);
    t2->TakeNewNumbers(doc);
    WZTurnout* placed2 = t2.release();
    doc.AddObject(placed2, TRUE, TRUE);
    const bool crossing = plan.crossingLength > kShortestCrossing;
    doc.RecordChange(nullptr, placed2, crossing);
    doc.UpdateAllViews(1, placed2);
    if (!crossing)
        return;
    auto* line = new WZLine(t1.GetRouteEndPoint(2), placed2->GetRouteEndPoint(2), &doc);
    line->RefreshPlanBounds();
    doc.AssignObjectNumber(line, FALSE, nullptr);
    doc.AddObject(line, TRUE, TRUE);
    doc.RecordChange(nullptr, line, FALSE);
    doc.UpdateAllViews(1, line);
}

// A new turnout of the connect tool's record (on layer, when given), or none when it cannot be built.
std::unique_ptr<WZTurnout> WZConnectTool::NewConnectTurnout(WZLayer* layer)
{
    auto t = std::make_unique<WZTurnout>(&Document());
    WZTurnoutData record = t->GetData();
    if (const auto* remembered = dynamic_cast<const WZTurnoutData*>(Tools().Host().RememberedTurnoutData(mConnectTurnout)))
        record = *remembered;
    record.type = mConnectTurnout;
    if (layer != nullptr)
        t->SetLayer(layer, TRUE);
    if (t->Rebuild(&record) != 0)
        return nullptr;
    return t;
}

// Lays t at the pick on the first track, heading along it the way the rubber band points, and turns
// its hand over when that brings its diverging end nearer the point towards. Returns the heading.
double WZConnectTool::LayAtPick(WZTurnout& t, const WZLine& first, const WZVector3& pick, const WZVector3& bandEnd,
                                const WZVector3& towards)
{
    const double heading = first.GetHeading();
    const double bandHeading = std::atan2(bandEnd.y - pick.y, bandEnd.x - pick.x);
    const double along = std::cos(bandHeading - heading) >= 0.0 ? heading : heading + qvx::kPi;
    t.SetStartPoint(pick);
    t.RotateAboutStart(WrapAngle(along - t.GetRotation()));
    t.Rebuild();
    const WZVector3 d = t.GetRouteEndPoint(2);
    WZVector3 mirrored;
    first.NearestPointOnObject(mirrored, d);
    mirrored = WZVector3(2.0 * mirrored.x - d.x, 2.0 * mirrored.y - d.y, d.z);
    if (PlanDistance(mirrored, towards) < PlanDistance(d, towards)) {
        t.SetLeftHand(!t.IsLeftRoute());
        t.Rebuild();
    }
    return along;
}

// A crossover: a turnout on each track and the straight between their diverging ends. Every check
// runs before the document changes, so a refused crossover leaves nothing behind.
int WZConnectTool::BuildCrossover(IToolView& view)
{
    IDocumentModel& doc = Document();
    WZObject* first = mFirstObject;
    WZObject* second = mSecondLeaf;
    const WZVector3 firstPick = mFirstLeaf->GetThirdPoint();
    const WZVector3 secondPick = second != nullptr ? second->GetThirdPoint() : WZVector3();
    const WZVector3 bandEnd = Band().mEnd;
    const bool secondIsFree = mSecondObject == mSecondLeaf;
    ReleasePicks(&view);
    EndBuilder(view);
    auto* secondLine = dynamic_cast<WZLine*>(second);
    if (secondLine == nullptr || !secondIsFree) {
        doc.SetCurrentObject(nullptr, 72);
        Services().PostToMainFrame(qvx::kMsgCurrentObjectChanged, 0, 0, 0.0);
        Services().MessageBoxOf(kMsgSecondInGroup, MB_OK);
        return 0;
    }
    if (auto* turnout = dynamic_cast<WZTurnout*>(first))
        return CrossoverFromTurnout(*turnout, *secondLine, firstPick);
    auto* firstLine = dynamic_cast<WZLine*>(first);
    if (firstLine == nullptr) {
        doc.SetCurrentObject(nullptr, 72);
        return 0;
    }
    std::unique_ptr<WZTurnout> t1 = NewConnectTurnout(nullptr);
    if (t1 == nullptr) {
        Services().MessageBoxOf(kMsgCannotConnect, MB_OK);
        return 0;
    }
    const double along = LayAtPick(*t1, *firstLine, firstPick, bandEnd, secondPick);
    WZVector3 secondMid;
    secondLine->GetMidPoint(secondMid);
    const double spacing = std::sqrt(firstLine->DistanceSquared2D(secondMid, FALSE));
    const double offset = std::sqrt(firstLine->DistanceSquared2D(t1->GetRouteEndPoint(2), FALSE));
    CrossoverPlan plan;
    UINT refusal = PlanCrossover(*t1, along, spacing, offset, *secondLine, plan);
    if (refusal == 0 && !firstLine->IsWithinPlanSpan(t1->GetStartPoint()))
        refusal = kMsgCannotConnect;
    if (refusal != 0) {
        Services().MessageBoxOf(refusal, MB_OK);
        return 0;
    }
    firstLine->InsertTurnout(*t1, t1->GetStartPoint(), TRUE);
    t1->TakeNewNumbers(doc);
    WZTurnout* placed1 = t1.release();
    doc.AddObject(placed1, TRUE, TRUE);
    doc.RecordChange(nullptr, placed1, TRUE);
    doc.UpdateAllViews(1, placed1);
    PlaceCrossoverSecondHalf(*placed1, *secondLine, plan);
    return 0;
}

// A crossover from a turnout already in the track: only the second turnout and the crossing track
// are new. Its type also becomes the turnout that crossovers from lines use.
int WZConnectTool::CrossoverFromTurnout(WZTurnout& t1, WZLine& secondLine, const WZVector3& pick)
{
    mConnectTurnout = t1.GetType() == kSnapTurnout ? kSnapTurnout : kStraightTurnout;
    if (t1.GetType() == kWyeTurnout || t1.GetType() == kThreeWayTurnout)
        return CrossoverFromBranchingTurnout(t1, secondLine, pick);
    if (t1.GetType() > kSnapTurnout) {
        Services().MessageBoxOf(kMsgCannotConnect, MB_OK);
        return 0;
    }
    const WZObject* main = t1.GetMainLine();
    if (main == nullptr) {
        Services().MessageBoxOf(kMsgCannotConnect, MB_OK);
        return 0;
    }
    WZVector3 centre;
    main->GetMidPoint(centre);
    const double spacing = std::sqrt(secondLine.DistanceSquared2D(centre, FALSE));
    CrossoverPlan plan;
    const UINT refusal = PlanCrossover(t1, t1.GetRotation(), spacing, t1.GetRouteOffset(), secondLine, plan);
    if (refusal != 0) {
        Services().MessageBoxOf(refusal, MB_OK);
        return 0;
    }
    PlaceCrossoverSecondHalf(t1, secondLine, plan);
    return 0;
}

// A crossover from a wye or three-way turnout: the leg whose end is nearer the pick leads a crossing
// track onto the second line, where a new turnout of the connect tool's record takes it in on its
// diverging route. That turnout stands where its diverging end meets the crossing track, so the track
// runs straight on from the first turnout's leg; the two legs' angles may differ.
int WZConnectTool::CrossoverFromBranchingTurnout(WZTurnout& t1, WZLine& secondLine, const WZVector3& pick)
{
    IDocumentModel& doc = Document();
    const bool secondLeg = PlanDistance(pick, t1.GetRouteEndPoint(3)) <
                           std::min(PlanDistance(pick, t1.GetRouteEndPoint(1)), PlanDistance(pick, t1.GetRouteEndPoint(2)));
    const WZObject* leg = t1.Part(secondLeg ? WZTurnout::kDivergingLeg2 : WZTurnout::kDivergingLeg);
    const WZVector3 d1 = t1.GetRouteEndPoint(secondLeg ? 3 : 2);
    const double heading = secondLine.GetHeading();
    const double a = t1.GetRotation();
    if (!DirectionsMatch(heading, a, kParallelTolerance) && !DirectionsMatch(heading, a + qvx::kPi, kParallelTolerance)) {
        Services().MessageBoxOf(kMsgNotParallel, MB_OK);
        return 0;
    }
    // n: the second line's normal towards the first turnout; the crossing must run towards the line.
    const WZVector3 q = secondLine.GetStartPoint();
    WZVector3 along(std::cos(heading), std::sin(heading), 0.0);
    WZVector3 n(-along.y, along.x, 0.0);
    if (WZVector3::Dot(d1 - q, n) < 0.0)
        n = n * -1.0;
    const double h1 = leg != nullptr ? leg->AngleAtPoint(d1) : 0.0;
    const WZVector3 w1(std::cos(h1), std::sin(h1), 0.0);
    if (leg == nullptr || !(WZVector3::Dot(w1, n) < -1e-9)) {
        Services().MessageBoxOf(kMsgCannotConnect, MB_OK);
        return 0;
    }
    if (WZVector3::Dot(w1, along) < 0.0)
        along = along * -1.0;
    std::unique_ptr<WZTurnout> t2 = NewConnectTurnout(nullptr);
    if (t2 == nullptr) {
        Services().MessageBoxOf(kMsgCannotConnect, MB_OK);
        return 0;
    }
    // Faced back towards the first turnout, diverging towards it.
    t2->SetStartPoint(q);
    t2->RotateAboutStart(WrapAngle(std::atan2(-along.y, -along.x) - t2->GetRotation()));
    t2->Rebuild();
    if (WZVector3::Dot(t2->GetRouteEndPoint(2) - t2->GetRouteEndPoint(0), n) < 0.0) {
        t2->SetLeftHand(!t2->IsLeftRoute());
        t2->Rebuild();
    }
    const WZVector3 reach = t2->GetRouteEndPoint(2) - t2->GetRouteEndPoint(0);
    const double ahead = -WZVector3::Dot(reach, along);
    const double aside = WZVector3::Dot(reach, n);
    const double crossing = (WZVector3::Dot(d1 - q, n) - aside) / -WZVector3::Dot(w1, n);
    if (crossing < -kShortestCrossing) {
        Services().MessageBoxOf(kMsgTooClose, MB_OK);
        return 0;
    }
    const WZVector3 d2 = d1 + w1 * std::max(crossing, 0.0);
    const WZVector3 start2 = d2 + along * ahead - n * aside;
    if (!secondLine.IsWithinPlanSpan(start2)) {
        Services().MessageBoxOf(kMsgCannotConnect, MB_OK);
        return 0;
    }
    const WZVector3 shift = start2 - t2->GetRouteEndPoint(0);
    t2->Translate(WZVector3(shift.x, shift.y, 0.0));
    t2->Rebuild();
    secondLine.InsertTurnout(*t2, start2, TRUE);
    t2->TakeNewNumbers(doc);
    WZTurnout* placed2 = t2.release();
    doc.AddObject(placed2, TRUE, TRUE);
    const bool hasCrossing = crossing > kShortestCrossing;
    doc.RecordChange(nullptr, placed2, hasCrossing);
    doc.UpdateAllViews(1, placed2);
    if (!hasCrossing)
        return 0;
    auto* line = new WZLine(d1, placed2->GetRouteEndPoint(2), &doc);
    line->RefreshPlanBounds();
    doc.AssignObjectNumber(line, FALSE, nullptr);
    doc.AddObject(line, TRUE, TRUE);
    doc.RecordChange(nullptr, line, FALSE);
    doc.UpdateAllViews(1, line);
    return 0;
}

// The radius of a ladder's connecting curve by the document's turnout-transition setting.
double WZConnectTool::LadderRadius(const WZTurnout& t) const
{
    const auto* arc = dynamic_cast<const WZCircle*>(t.Part(WZTurnout::kDivergingLeg));
    const bool snap = t.GetType() == kSnapTurnout && arc != nullptr;
    const qvx::TrackSettings stored = SettingsOf(&Document());
    switch (stored.transitionRadiusChoice) {
    case 1: return snap ? arc->GetRadius() : t.GetBuiltClosureRadius();
    case 2: {
        const double fixed = qvx::curve::CurveSettingsOf(&Document(), nullptr).connectRadius;
        return fixed > 0.0 ? fixed : t.GetData().closureRadius;
    }
    case 3: return stored.transitionRadius;
    default: return snap ? arc->GetRadius() : t.GetData().closureRadius;
    }
}

// The length of a ladder's easements for an arc of radius r turning by turn: none without "With
// easement" or for a slight turn, else the arc's easement length of its own length ("Standard")
// or of the radius times the sine of the turn ("Long"), at most a third of the radius and a quarter
// of the arc.
double WZConnectTool::LadderEasementLength(double r, double turn) const
{
    const qvx::TrackSettings stored = SettingsOf(&Document());
    if (!stored.transitionEasement || !(turn > kLeastEasedTurn))
        return 0.0;
    WZCircle arc(&Document());
    arc.SetRadius(r);
    const bool longer = (stored.blockBits & kLongTransitionEasements) != 0;
    const double e = arc.LimitEasementLength(longer ? std::fabs(std::sin(turn)) * r : turn * r);
    return std::max(0.0, std::min({e, r / 3.0, 0.25 * turn * r}));
}

// The pieces of a ladder: from the turnout's diverging end a straight lead, the curve (an arc of
// the ladder radius tangent to the diverging route and to the second track, eased at both ends
// when asked), then the second track from the curve's end on. The curve starts at curveStart and
// ends at curveEnd; with easements the arc's centre moves in by the easements' shift and the
// straights end short of the corner by their tangent offset. 0 and the plan, else the message.
struct WZConnectTool::LadderPlan {
    WZVector3 curveStart;
    WZVector3 curveEnd;
    WZVector3 centre;
    WZVector3 keptEnd;
    WZVector3 corner;      // where the diverging route and the second track meet
    double tangent = 0.0;  // from the corner to the unshifted arc's ends
    double radius = 0.0;
    double easement = 0.0; // the length of each easement, 0 for none
    bool left = false;
    bool curved = true;
};

UINT WZConnectTool::PlanLadder(const WZTurnout& t, const WZLine& second, double radius, LadderPlan& plan) const
{
    const WZObject* leg = t.Part(WZTurnout::kDivergingLeg);
    if (leg == nullptr || !(radius > 0.0) || !std::isfinite(radius))
        return kMsgCannotConnect;
    const WZVector3 d = t.GetRouteEndPoint(2);
    const double heading = leg->AngleAtPoint(d);
    const WZVector3 u(std::cos(heading), std::sin(heading), 0.0);
    double lineHeading = second.GetHeading();
    if (std::cos(lineHeading - heading) < 0.0)
        lineHeading += qvx::kPi;
    const WZVector3 v(std::cos(lineHeading), std::sin(lineHeading), 0.0);
    const WZVector3 s0 = second.GetStartPoint();
    const WZVector3 s1 = second.GetEndPoint();
    // The far end of the second track along v is the end it keeps.
    plan.keptEnd = (s1.x - s0.x) * v.x + (s1.y - s0.y) * v.y > 0.0 ? s1 : s0;
    const double turn = std::remainder(lineHeading - heading, 2.0 * qvx::kPi);
    const double cross = u.x * v.y - u.y * v.x;
    if (std::fabs(turn) < kLadderParallel) {
        // The diverging route runs on along the second track: it must meet it.
        if (std::sqrt(second.DistanceSquared2D(d, FALSE)) > 1e-6 || !second.IsWithinPlanSpan(d))
            return kMsgCannotConnect;
        plan.curved = false;
        plan.curveStart = plan.curveEnd = d;
        return 0;
    }
    // Where the diverging route, carried on, crosses the second track's carrier.
    const double along = ((s0.x - d.x) * v.y - (s0.y - d.y) * v.x) / cross;
    if (!(along > 0.0))
        return kMsgCannotConnect;
    const WZVector3 x(d.x + along * u.x, d.y + along * u.y, d.z);
    plan.easement = LadderEasementLength(radius, std::fabs(turn));
    double shift = 0.0, offset = 0.0;
    if (plan.easement > 0.0) {
        const CClothoid easement(plan.easement, radius);
        shift = easement.GetShift();
        offset = easement.GetCentreX();
    }
    plan.tangent = (radius + shift) * std::tan(std::fabs(turn) / 2.0);
    const double reach = plan.tangent + offset;
    if (!(reach <= along + 1e-9))
        return kMsgNoRoom;
    plan.radius = radius;
    plan.left = turn > 0.0;
    plan.corner = x;
    plan.curveStart = WZVector3(x.x - reach * u.x, x.y - reach * u.y, d.z);
    plan.curveEnd = WZVector3(x.x + reach * v.x, x.y + reach * v.y, d.z);
    const WZVector3 inward = qvx::curve::NormalisePlan(v - u);
    const double centreDistance = (radius + shift) / std::cos(std::fabs(turn) / 2.0);
    plan.centre = WZVector3(x.x + centreDistance * inward.x, x.y + centreDistance * inward.y, d.z);
    const double remaining = (plan.keptEnd.x - plan.curveEnd.x) * v.x + (plan.keptEnd.y - plan.curveEnd.y) * v.y;
    if (!second.IsWithinPlanSpan(plan.curveEnd) || remaining <= 1e-9)
        return kMsgCannotConnect;
    return 0;
}

// Enters one new piece of the ladder into the document with its undo record.
void WZConnectTool::AddLadderPiece(WZObject* piece, bool continued)
{
    IDocumentModel& doc = Document();
    piece->SetLayer(doc.mCurrentLayer, TRUE);
    piece->RefreshPlanBounds();
    // A piece numbered already is linked by that number.
    if (piece->GetNumber() == 0)
        doc.AssignObjectNumber(piece, FALSE, nullptr);
    doc.AddObject(piece, TRUE, TRUE);
    doc.RecordChange(nullptr, piece, continued);
    doc.UpdateAllViews(1, piece);
}

// The lead from the turnout's diverging end d and the plain arc; returns where the second track
// goes on.
WZVector3 WZConnectTool::AddLadderCurve(const LadderPlan& plan, const WZVector3& d)
{
    IDocumentModel& doc = Document();
    if (PlanDistance(d, plan.curveStart) > kShortestCrossing)
        AddLadderPiece(new WZLine(d, plan.curveStart, &doc), true);
    if (plan.curved)
        AddLadderPiece(LadderArc(plan, plan.curveStart, plan.curveEnd).release(), true);
    return plan.curveEnd;
}

// The arc of the ladder's curve, running counter-clockwise between the points a and b taken in the
// order of travel.
std::unique_ptr<WZCircle> WZConnectTool::LadderArc(const LadderPlan& plan, const WZVector3& a, const WZVector3& b)
{
    auto arc = std::make_unique<WZCircle>(&Document());
    const WZVector3& from = plan.left ? a : b;
    const WZVector3& to = plan.left ? b : a;
    arc->SetCentre(plan.centre);
    arc->SetRadius(plan.radius);
    arc->SetStartPoint(from);
    arc->SetEndPoint(to);
    arc->SetArcStartAngle(std::atan2(from.y - plan.centre.y, from.x - plan.centre.x));
    arc->SetArcEndAngle(std::atan2(to.y - plan.centre.y, to.x - plan.centre.x));
    arc->RefreshPlanBounds();
    return arc;
}

// The lead, the entry easement, the arc and the exit easement. The easements are fitted between
// the arc and the two straights, which they shorten to their own starts; returns where the second
// track goes on.
WZVector3 WZConnectTool::AddEasedLadderCurve(const LadderPlan& plan, const WZVector3& d)
{
    IDocumentModel& doc = Document();
    const WZVector3 u = qvx::curve::NormalisePlan(plan.corner - plan.curveStart);
    const WZVector3 v = qvx::curve::NormalisePlan(plan.curveEnd - plan.corner);
    const WZVector3 t1 = plan.corner - u * plan.tangent;
    const WZVector3 t2 = plan.corner + v * plan.tangent;
    std::unique_ptr<WZCircle> arc = LadderArc(plan, t1, t2);
    auto lead = std::make_unique<WZLine>(d, t1, &doc);
    auto entry = std::make_unique<WZSpiral>(&doc);
    entry->FitBetweenLineAndArc(*arc, *lead, plan.easement);
    WZLine tail(plan.keptEnd, t2, &doc);
    auto exit = std::make_unique<WZSpiral>(&doc);
    exit->FitBetweenLineAndArc(*arc, tail, plan.easement);
    if (lead->Length2D() > kShortestCrossing)
        AddLadderPiece(lead.release(), true);
    AddLadderPiece(entry.release(), true);
    AddLadderPiece(arc.release(), true);
    AddLadderPiece(exit.release(), true);
    return tail.GetEndPoint();
}

// A ladder: a turnout on the first track whose diverging route curves onto the second. Every check
// runs before the document changes, so a refused ladder leaves nothing behind.
int WZConnectTool::BuildLadder(IToolView& view, UINT flags)
{
    IDocumentModel& doc = Document();
    WZObject* firstLeaf = mFirstLeaf;
    auto* firstLine = mFirstObject == mFirstLeaf ? dynamic_cast<WZLine*>(mFirstLeaf) : nullptr;
    auto* secondLine = dynamic_cast<WZLine*>(mSecondLeaf);
    const bool freeSecond = mSecondObject == mSecondLeaf;
    const bool turnoutFirst = dynamic_cast<WZTurnout*>(mFirstObject) != nullptr;
    const WZVector3 firstPick = mFirstLeaf != nullptr ? mFirstLeaf->GetThirdPoint() : WZVector3();
    const WZVector3 secondPick = mSecondLeaf != nullptr ? mSecondLeaf->GetThirdPoint() : WZVector3();
    const WZVector3 bandEnd = Band().mEnd;
    Tools().Host().ClearHighlight();
    ReleasePicks(&view);
    EndBuilder(view);
    view.PaintNow(false);
    const bool firstUsable = firstLine != nullptr || (turnoutFirst && firstLeaf != nullptr);
    if (!firstUsable || secondLine == nullptr || !freeSecond || firstLeaf == secondLine) {
        Services().MessageBoxOf(kMsgCannotConnect, MB_OK);
        return 0;
    }
    if (FreeEndPick siding; firstLine != nullptr && SidingEndToJoin(*firstLine, *secondLine, firstPick, siding))
        return BranchToSiding(*secondLine, siding);
    // From a turnout's route a scratch line along the route at the pick stands for the first track;
    // the new turnout is laid there without cutting anything.
    std::unique_ptr<WZLine> scratch;
    if (firstLine == nullptr) {
        const double a = firstLeaf->AngleAtPoint(firstPick);
        const WZVector3 reach(std::cos(a) * kScratchReach, std::sin(a) * kScratchReach, 0.0);
        scratch = std::make_unique<WZLine>(firstPick - reach, firstPick + reach, &doc);
        firstLine = scratch.get();
    }
    std::unique_ptr<WZTurnout> t = NewConnectTurnout(doc.mCurrentLayer);
    if (t == nullptr) {
        Services().MessageBoxOf(kMsgCannotConnect, MB_OK);
        return 0;
    }
    t->SetLeftHand(false);
    LayAtPick(*t, *firstLine, firstPick, bandEnd, secondPick);
    const double spacing = std::sqrt(secondLine->DistanceSquared2D(t->GetStartPoint(), FALSE));
    if (spacing + 1e-5 < t->GetRouteOffset()) {
        Services().MessageBoxOf(kMsgNoSpace, MB_OK);
        return 0;
    }
    LadderPlan plan;
    UINT refusal = PlanLadder(*t, *secondLine, LadderRadius(*t), plan);
    if (refusal == 0 && !firstLine->IsWithinPlanSpan(t->GetStartPoint()))
        refusal = kMsgCannotConnect;
    if (refusal != 0) {
        Services().MessageBoxOf(refusal, MB_OK);
        return 0;
    }

    if (scratch == nullptr)
        firstLine->InsertTurnout(*t, t->GetStartPoint(), TRUE);
    t->TakeNewNumbers(doc);
    WZTurnout* placed = t.release();
    doc.AddObject(placed, TRUE, TRUE);
    doc.RecordChange(nullptr, placed, TRUE);
    doc.UpdateAllViews(1, placed);
    const WZVector3 d2 = placed->GetRouteEndPoint(2);
    const WZVector3 keptFrom = plan.easement > 0.0 ? AddEasedLadderCurve(plan, d2) : AddLadderCurve(plan, d2);
    // The second track now starts where the curve joins it.
    auto* kept = static_cast<WZLine*>(secondLine->CreateSame());
    kept->SetEnds(keptFrom, plan.keptEnd, FALSE);
    kept->RefreshPlanBounds();
    doc.RemoveObject(secondLine, TRUE, TRUE);
    doc.AddObject(kept, TRUE, TRUE);
    doc.RecordChange(secondLine, kept, FALSE);
    doc.UpdateAllViews(1, kept);
    return 0;
}

int WZConnectTool::JoinPolygons(IToolView& view)
{
    IDocumentModel& doc = Document();
    auto* first = dynamic_cast<WZPolygon*>(mFirstObject);
    auto* second = dynamic_cast<WZPolygon*>(mSecondObject);
    const WZVector3 at = second != nullptr ? second->GetThirdPoint() : WZVector3();
    ReleasePicks(&view);
    EndBuilder(view);
    if (first == nullptr || second == nullptr || first == second)
        return 0;
    std::unique_ptr<WZPolygon> firstCopy(static_cast<WZPolygon*>(first->CreateSame()));
    std::unique_ptr<WZPolygon> secondCopy(static_cast<WZPolygon*>(second->CreateSame()));
    Tools().Host().DeselectAll();
    doc.RemoveObject(first, TRUE, TRUE);
    doc.RemoveObject(second, TRUE, TRUE);
    WZPolygon* joined = firstCopy.release();
    WZPolygon* other = secondCopy.release();
    doc.AddObject(joined, TRUE, TRUE);
    doc.AddObject(other, TRUE, TRUE);
    doc.RecordChange(first, joined, TRUE);
    doc.RecordChange(second, other, FALSE);
    joined->Join(*other, at);
    doc.UpdateAllViews(1, joined);
    doc.UpdateAllViews(1, other);
    return 0;
}

int WZConnectTool::CloseJoint(IToolView& view)
{
    const JointEnd first{mFirstObject, mFirstLeaf, mFirstLeaf->GetThirdPoint()};
    const JointEnd second{mSecondObject, mSecondLeaf, mSecondLeaf->GetThirdPoint()};
    ReleasePicks(&view);
    EndBuilder(view);
    Tools().Host().DeselectAll();
    switch (CloseOpenJoint(Document(), first, second)) {
    case JointClosing::kTooSharp: Services().MessageBox(kJointTooSharp, MB_OK, 0); break;
    case JointClosing::kHeld: Services().MessageBox(kJointHeld, MB_OK, 0); break;
    default: break;
    }
    view.PaintNow(true);
    return 1;
}

int WZConnectTool::ConnectTerrainPolygons(IToolView& view)
{
    auto* first = dynamic_cast<WZPolygon*>(mFirstObject);
    const auto* second = dynamic_cast<const WZPolygon*>(mSecondObject);
    ReleasePicks(&view);
    EndBuilder(view);
    const bool contours = first != nullptr && second != nullptr && first->GetVertexCount() > 1 &&
                          second->GetVertexCount() > 1;
    WZGroup* terrain = contours ? first->BuildTerrainWith(*second) : nullptr;
    if (terrain == nullptr) {
        Services().Beep();
        return 0;
    }
    Document().UpdateAllViews(1, terrain);
    return 0;
}
