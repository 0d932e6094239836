/*
 * Runs the trains of one document step by step, each car being a rigid group held by two track
 * contacts. BeginFrame must come before the steps of a frame: it renews the car lists and empties
 * mMoved, which otherwise keeps cars from moving again. StepTrain works out the speed and hands
 * the distance to MoveConsist, which moves one car, looks for new partners and then calls itself
 * for the coupled neighbours. MoveConsist hands back through mShortfall how far a car fell short,
 * and mRuns keeps the contacts between frames.
 */
#include "animation/TrainMotion.h"

#include "animation/CarSpeed.h"
#include "animation/WZRollingStockData.h"
#include "foundation/Angles.h"
#include "document/CDocInfo.h"
#include "objects/ObjectKinds.h"
#include "objects/ProgramServices.h"
#include "objects/TrackWork.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "preferences/CWZPreferences.h"

#include <algorithm>
#include <cmath>

namespace qvx {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxCarry = 0.99;
constexpr double kCaptureFactor = 2.1;
constexpr double kProbeFactor = 1.5;
constexpr double kCandidateFactor = 4.1;

WZRollingStockData* RecordOf(const WZGroup& car)
{
    return dynamic_cast<WZRollingStockData*>(car.GetRollingStockData());
}

// A vector with almost no plan length gives the zero vector, so callers that need a direction must
// test for it.
WZVector3 PlanUnit(const WZVector3& v)
{
    WZVector3 u(v.x, v.y, 0.0);
    const double length = std::sqrt(u.PlanLengthSq());
    if (!(length > 1e-12) || !std::isfinite(length))
        return WZVector3();
    return u * (1.0 / length);
}

double WrapAngle(double a)
{
    // The caller passes a difference of two atan2 results, at most 2 pi either way, so one turn is
    // enough; 3.5 becomes about -2.78.
    while (a > kPi)
        a -= 2.0 * kPi;
    while (a < -kPi)
        a += 2.0 * kPi;
    return a;
}

double PlanDistance(const WZVector3& a, const WZVector3& b)
{
    return std::sqrt(WZVector3::PlanDistanceSq(a, b));
}

// A view of one end of a car: the pointers lead into the record, so writing through them changes
// the car itself, and the view must not outlive it.
struct CouplerSide {
    WZObject* line;
    double length;
    int* neighbour;
    short* coupling;
    WZGroup** car;
};

CouplerSide Side(WZRollingStockData& r, bool front)
{
    if (front)
        return {r.mFrontCoupler, r.mFrontCouplerLength, &r.mFrontNeighbour, &r.mFrontCoupling, &r.mFrontCar};
    return {r.mRearCoupler, r.mRearCouplerLength, &r.mRearNeighbour, &r.mRearCoupling, &r.mRearCar};
}

void ClearSide(CouplerSide side)
{
    *side.neighbour = 0;
    *side.coupling = 0;
    *side.car = nullptr;
}

// The coupler of the car that faces the point (the single one when it has only one).
CouplerSide FacingSide(WZRollingStockData& r, const WZVector3& toward)
{
    CouplerSide front = Side(r, true);
    CouplerSide rear = Side(r, false);
    if (front.line == nullptr)
        return rear;
    if (rear.line == nullptr)
        return front;
    return WZVector3::PlanDistanceSq(front.line->GetStartPoint(), toward) <=
                   WZVector3::PlanDistanceSq(rear.line->GetStartPoint(), toward)
               ? front
               : rear;
}

} // namespace

WZVector3 CarCentre(WZGroup& car)
{
    WZRollingStockData* r = RecordOf(car);
    WZObject* p1 = r != nullptr ? car.FindByNumber(r->mPivotNumber1) : nullptr;
    WZObject* p2 = r != nullptr ? car.FindByNumber(r->mPivotNumber2) : nullptr;
    if (p1 != nullptr && p2 != nullptr && p1 != &car && p2 != &car)
        return (p1->GetStartPoint() + p2->GetStartPoint()) * 0.5;
    WZVector3 centre;
    car.GetCenter(centre);
    return centre;
}

void Trains::Reset()
{
    if (ITrackWork* work = mDoc.TrackWork())
        work->ConnectTrackEnds(false);
    mDoc.CheckRollingStockNumbers();
    mIndex.Build(mDoc.mTrackObjects);
    // The runs go before ListCars, because each list entry keeps a pointer to its car's run; after
    // clearing, the entries start without one. Cars get new contacts when they next move.
    mRuns.clear();
    mTriggers.Forget();
    ListCars();
    mMoved.clear();
    mMovedOrder.clear();
    mGapCheckDisabled = false;
}

void Trains::BeginFrame(double frameInterval)
{
    if (frameInterval > 0.0 && std::isfinite(frameInterval))
        mFrameInterval = frameInterval;
    // Edits between frames may have removed pieces or cars that the runs point at.
    if (mDoc.mConnectionsDirty || mDoc.mTrackListDirty || mDoc.mConformListDirty) {
        Reset();
        return;
    }
    RefreshCarIndex();
    mTriggers.Forget();
    std::unordered_set<const WZGroup*> present;
    for (const auto& [number, car] : mDoc.mRollingStockIndex)
        present.insert(car);
    // Runs of vanished cars are dropped before ListCars takes pointers into mRuns; a pointer taken
    // earlier could dangle.
    for (auto it = mRuns.begin(); it != mRuns.end();)
        it = present.count(it->first) != 0 ? std::next(it) : mRuns.erase(it);
    ListCars();
}

// The document's index of cars by number, rebuilt without a word: the step may run on the
// calculation thread, and the duplicate numbers were reported when the trains were reset.
void Trains::RefreshCarIndex()
{
    mDoc.mRollingStockIndex.clear();
    if (mDoc.mCurrentList == nullptr)
        return;
    for (POSITION pos = mDoc.mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(mDoc.mCurrentList->GetNext(pos));
        auto* car = object != nullptr && object->GetKind() == kKindGroup ? dynamic_cast<WZGroup*>(object) : nullptr;
        const WZLayer* layer = car != nullptr ? car->GetLayer() : nullptr;
        // A car on a layer hidden in 3D is left out, and so cannot be found as a neighbour or as a
        // new partner; a car without a layer stays in.
        if (car == nullptr || !car->IsRollingStock() || (layer != nullptr && !layer->mVisible && !layer->mAlwaysVisible3D))
            continue;
        mDoc.mRollingStockIndex.emplace(car->GetNumber(), car);
    }
}

// The cars a free coupler may reach, in number order, with their records and runs: looked up once
// per frame rather than once per coupler and car.
void Trains::ListCars()
{
    ListPresentCars();
    mMoved.clear();
    mMovedOrder.clear();
}

void Trains::ListPresentCars()
{
    mCars.clear();
    // The free-car list holds positions in mCars, so refilling mCars makes it worthless.
    mFreeCarsStale = true;
    for (const auto& [number, car] : mDoc.mRollingStockIndex) {
        if (car == nullptr)
            continue;
        WZRollingStockData* record = RecordOf(*car);
        if (record != nullptr)
            mCars.push_back({car, record, RunOf(*car)});
    }
}

// A trigger's chunk may have taken cars out of the document: they are looked up again, and the cars
// moved in this frame stay moved.
void Trains::CarsAfterScript()
{
    ++mScriptsRun;
    RefreshCarIndex();
    // ListCars would empty mMoved here and let cars move a second time in the same frame, hence
    // only the list of present cars is rebuilt.
    ListPresentCars();
    std::unordered_set<const WZGroup*> present;
    for (const CarEntry& entry : mCars)
        present.insert(entry.car);
    std::erase_if(mMovedOrder, [&](const WZGroup* car) { return present.count(car) == 0; });
    std::erase_if(mMoved, [&](const WZGroup* car) { return present.count(car) == 0; });
}

CarRun* Trains::RunOf(const WZGroup& car)
{
    const auto it = mRuns.find(&car);
    return it != mRuns.end() ? &it->second : nullptr;
}

// Number 0 stands for no neighbour. A number missing from the index also gives null, so a coupling
// to a vanished car just ends the train there.
WZGroup* Trains::CarByNumber(int number) const
{
    if (number == 0)
        return nullptr;
    const auto it = mDoc.mRollingStockIndex.find(number);
    return it != mDoc.mRollingStockIndex.end() ? it->second : nullptr;
}

bool Trains::Pivots(WZGroup& car, WZObject*& p1, WZObject*& p2) const
{
    WZRollingStockData* r = RecordOf(car);
    if (r == nullptr || r->mPivotNumber1 == r->mPivotNumber2)
        return false;
    // A pivot must be a member: the group itself or an ancestor would move with its own move.
    p1 = car.FindByNumber(r->mPivotNumber1);
    p2 = car.FindByNumber(r->mPivotNumber2);
    if (p1 == nullptr || p2 == nullptr || p1 == &car || p2 == &car)
        return false;
    return WZVector3::PlanDistanceSq(p1->GetStartPoint(), p2->GetStartPoint()) > 1e-16;
}

// Works out both contacts in a local run and stores it only when both trucks have found track, so
// a failed search does not move the car.
bool Trains::PlaceOnTrack(WZGroup& car, WZObject* hint)
{
    WZRollingStockData* r = RecordOf(car);
    WZObject* p1 = nullptr;
    WZObject* p2 = nullptr;
    if (r == nullptr || !Pivots(car, p1, p2))
        return false;
    if (mIndex.Empty())
        Reset();
    CarRun run;
    const WZVector3 a = p1->GetStartPoint();
    const WZVector3 b = p2->GetStartPoint();
    const double span = PlanDistance(a, b);
    const double heights[2] = {std::isfinite(r->mPivot1.mHeight) ? r->mPivot1.mHeight : 0.0,
                               std::isfinite(r->mPivot2.mHeight) ? r->mPivot2.mHeight : 0.0};
    run.contact[0].mHeight = heights[0];
    run.contact[0].mPosition = a;
    run.contact[0].mDirection = PlanUnit(b - a);
    if (mFollower.Snap(run.contact[0], hint) != 0)
        return false;
    // The second truck: along the track from the first by the pivot distance, corrected for the
    // chord on curves.
    double along = span;
    for (int i = 0; i < 5; ++i) {
        TrackContact second = run.contact[0];
        second.mHeight = heights[1];
        second.mPosition = second.mPosition - WZVector3(0, 0, heights[0]) + WZVector3(0, 0, heights[1]);
        if (mFollower.Follow(second, along) != 0)
            return false;
        run.contact[1] = second;
        // With a span of 0.12 on a radius of 0.4 the first chord is 0.11955, so the path is
        // stretched to 0.12045 for the next try.
        const double chord = PlanDistance(second.mPosition, run.contact[0].mPosition);
        if (std::fabs(chord - span) < 1e-9 || !(chord > 0.0))
            break;
        along *= span / chord;
    }
    // Pivot 2 travels away from pivot 1: both contacts face from pivot 2 toward pivot 1.
    TrackFollower::Reverse(run.contact[0]);
    TrackFollower::Reverse(run.contact[1]);
    run.placed = true;
    PlaceCar(car, run, *p1, *p2);
    // Stored before AlignTrucks, which looks the run up in mRuns.
    mRuns[&car] = run;
    AlignTrucks(car, false);
    return true;
}

void Trains::AlignTrucks(WZGroup& car, bool force)
{
    qvx::AlignTrucks(car, RunOf(car), force);
}

// Turns up to two truck groups of the car, each about its own pivot. Normally a truck takes the
// direction of the nearer contact; with force the target is angle 0 and no run is needed.
void AlignTrucks(WZGroup& car, const CarRun* run, bool force)
{
    constexpr int kTrucksAligned = 2;
    constexpr double kLeastCorrection = 1e-8;
    if (!force && (run == nullptr || !run->placed))
        return;
    int trucks = 0;
    for (POSITION pos = car.Members().GetHeadPosition(); pos != nullptr && trucks < kTrucksAligned;) {
        auto* object = static_cast<WZObject*>(car.Members().GetNext(pos));
        auto* truck = object->GetKind() == kKindGroup ? static_cast<WZGroup*>(object) : nullptr;
        if (truck == nullptr || !truck->IsTruck())
            continue;
        ++trucks;
        const WZRollingStockData* r = RecordOf(*truck);
        WZObject* pivot = r != nullptr ? truck->FindByNumber(r->mPivotNumber1) : nullptr;
        WZObject* aligner = r != nullptr ? truck->FindByNumber(r->mPivotNumber2) : nullptr;
        if (pivot == nullptr || aligner == nullptr || pivot == aligner || pivot == truck || aligner == truck)
            continue;
        const WZVector3 at = pivot->GetStartPoint();
        const WZVector3 way = aligner->GetKind() == kKindPoint ? aligner->GetStartPoint() - at
                                                                : aligner->GetEndPoint() - aligner->GetStartPoint();
        if (!(way.PlanLengthSq() > 1e-24))
            continue;
        double target = 0.0;
        if (!force) {
            const TrackContact& near =
                WZVector3::PlanDistanceSq(run->contact[0].mPosition, at) <= WZVector3::PlanDistanceSq(run->contact[1].mPosition, at)
                    ? run->contact[0]
                    : run->contact[1];
            if (near.mTrack == nullptr)
                continue;
            target = std::atan2(near.mDirection.y, near.mDirection.x);
        }
        const double correction = LineAngleDifference(std::atan2(way.y, way.x), target);
        if (std::fabs(correction) > kLeastCorrection && std::isfinite(correction))
            truck->RotateZ(WZRotation::FromAngle(-correction, at));
    }
}

// Moves the car as one rigid body: pivot 1 goes onto contact 0, then a turn about it points pivot
// 2 at contact 1. The pivots keep their own spacing, so pivot 2 may sit slightly off its contact
// when the chord differs.
void Trains::PlaceCar(WZGroup& car, const CarRun& run, WZObject& p1, WZObject& p2) const
{
    const WZVector3 a = p1.GetStartPoint();
    const WZVector3 b = p2.GetStartPoint();
    const WZVector3 target = run.contact[0].mPosition;
    const WZVector3 shift = target - a;
    if (shift.LengthSq() > 0.0)
        car.Translate(shift);
    const WZVector3 now = run.contact[0].mPosition - run.contact[1].mPosition;
    const double turn = WrapAngle(std::atan2(now.y, now.x) - std::atan2(a.y - b.y, a.x - b.x));
    if (std::fabs(turn) > 1e-12 && std::isfinite(turn))
        car.RotateZ(WZRotation::FromAngle(turn, target));
}

// Returns 0 when both trucks moved, else 1 or 2 for the truck that found no track. The walks run
// on copies that are written back only when both succeed, so after a failure the contacts keep
// their places, though they may have been turned to face dir.
int Trains::AdvanceContacts(CarRun& run, const WZVector3& dir, double distance)
{
    for (TrackContact& c : run.contact) {
        if (WZVector3::Dot(c.mDirection, dir) < 0.0)
            TrackFollower::Reverse(c);
    }
    // The leading truck first: when it finds no track, the trailing one is not moved either.
    const bool firstLeads = WZVector3::Dot(run.contact[0].mPosition - run.contact[1].mPosition, dir) >= 0.0;
    TrackContact lead = run.contact[firstLeads ? 0 : 1];
    TrackContact trail = run.contact[firstLeads ? 1 : 0];
    if (mFollower.Follow(lead, distance) != 0)
        return firstLeads ? 1 : 2;
    if (mFollower.Follow(trail, distance) != 0)
        return firstLeads ? 2 : 1;
    run.contact[firstLeads ? 0 : 1] = lead;
    run.contact[firstLeads ? 1 : 0] = trail;
    return 0;
}

void Trains::MarkDerailment(WZGroup& car, const TrackContact& contact, int truck)
{
    CString text;
    text.Format("Derail car %d\nTruck %d  rsd->data%d", car.GetNumber(), truck, truck);
    // The contact still holds the last good place, since AdvanceContacts does not write back a
    // failed move, so mTrack names the piece the truck stood on.
    if (contact.mTrack != nullptr) {
        CString name;
        contact.mTrack->GetDisplayName(name);
        text += "\noldTrackObject: " + name;
    }
    if (WZObject* label = mDoc.AddLabelText(contact.mPosition, text.GetString()))
        label->SetLineColor(truck == 1 ? RGB(0, 255, 0) : RGB(255, 0, 0));
}

void Trains::Report(const WZRollingStockData& record, int kind, double a, double b)
{
    if (record.mThrottleLink == nullptr)
        return;
    ThrottleReport report;
    report.kind = kind;
    report.throttle = record.mThrottleLink;
    report.a = a;
    report.b = b;
    mReports.Write(report);
}

void Trains::EmergencyStop(WZGroup& car, WZGroup* other)
{
    WZRollingStockData* r = RecordOf(car);
    if (r == nullptr || r->mHold)
        return;
    // The mark makes MoveConsist refuse the car until it is lifted, as StepTrain does once the
    // car's speed is practically 0.
    if (CarRun* run = RunOf(car))
        run->blocked = true;
    const bool running = r->mSpeed != 0.0 || r->mTargetSpeed != 0.0;
    qvx::StopMotion(*r);
    // A running train stopped keeps its throttle at 0 until the driver reverses: pushing on would only
    // run it into the same end of track or coupler gap again. A standing car not yet on its track is
    // tried again at the next step.
    if (running)
        r->mThrottleLocked = true;
    Report(*r, ThrottleReport::kStopped, 0.0, 0.0);
    if (other != nullptr)
        Uncouple(car, other);
}

// Every throttle of the train the car now belongs to shows the train's new length.
void Trains::ReportTrainChanged(WZGroup& car)
{
    std::vector<WZGroup*> train{&car};
    // The list grows while it is walked, so an index is used; the search before each push ends the
    // walk when couplings form a ring.
    for (std::size_t i = 0; i < train.size(); ++i) {
        const WZRollingStockData* r = RecordOf(*train[i]);
        if (r == nullptr)
            continue;
        Report(*r, ThrottleReport::kCoupled, 0.0, 0.0);
        for (int number : {r->mFrontNeighbour, r->mRearNeighbour}) {
            WZGroup* next = CarByNumber(number);
            if (next != nullptr && std::find(train.begin(), train.end(), next) == train.end())
                train.push_back(next);
        }
    }
}

// How far the coupler bases stand apart beyond both coupler lengths: with 0.02 each and bases
// 0.045 apart the slack is 0.005. For a pushed car the sign turns, since a gap means it has to
// move less.
double Trains::SlackTo(WZGroup& car, WZGroup& from, bool pushed) const
{
    WZRollingStockData* r = RecordOf(car);
    WZRollingStockData* q = RecordOf(from);
    if (r == nullptr || q == nullptr)
        return 0.0;
    const CouplerSide mine = FacingSide(*r, CarCentre(from));
    const CouplerSide theirs = FacingSide(*q, CarCentre(car));
    if (mine.line == nullptr || theirs.line == nullptr)
        return 0.0;
    const double slack =
        PlanDistance(mine.line->GetStartPoint(), theirs.line->GetStartPoint()) - (mine.length + theirs.length);
    return std::isfinite(slack) ? (pushed ? -slack : slack) : 0.0;
}

// A gap between coupled couplers wider than the layer allows stops the car and its locomotive; the
// message comes once per stay in 3D, after which the check is off.
bool Trains::CheckGap(WZGroup& car, WZGroup& from, WZGroup& loco)
{
    const WZLayer* layer = car.GetLayer();
    WZRollingStockData* r = RecordOf(car);
    WZRollingStockData* q = RecordOf(from);
    if (mGapCheckDisabled || layer == nullptr || !layer->mStopTrainsOnCouplerGap || !(layer->mCouplerTolerance > 0.0) ||
        r == nullptr || q == nullptr)
        return false;
    const CouplerSide mine = FacingSide(*r, CarCentre(from));
    const CouplerSide theirs = FacingSide(*q, CarCentre(car));
    if (mine.line == nullptr || theirs.line == nullptr || !(mine.length > 0.0001) || !(theirs.length > 0.0001))
        return false;
    const double allowed = std::min(mine.length, theirs.length) * layer->mCouplerTolerance;
    if (!(PlanDistance(mine.line->GetEndPoint(), theirs.line->GetEndPoint()) > allowed))
        return false;
    mGapCheckDisabled = true;
    EmergencyStop(car, nullptr);
    EmergencyStop(loco, nullptr);
    mDoc.Services().PostToMainFrame(kMsgQueuedMessageBox, kCouplerGapText, static_cast<LPARAM>(car.GetNumber()), 0.001);
    return true;
}

// Moves one car by about distance, then the cars coupled to it, each called with this car as from
// so that the walk does not turn back. The result passes on what SeekPartners reports, while
// mShortfall tells the caller how much of the wanted move was not made.
bool Trains::MoveConsist(WZGroup& car, WZGroup* from, const WZVector3& dir, double distance, WZGroup& loco)
{
    WZRollingStockData* r = RecordOf(car);
    WZObject* p1 = nullptr;
    WZObject* p2 = nullptr;
    // A car moved once in this step is not moved again: couplings closing a ring end here.
    if (r == nullptr || mMoved.count(&car) != 0 || !Pivots(car, p1, p2) || !std::isfinite(distance))
        return false;
    // This pointer is held while the calls below may add runs for other cars, so mRuns has to keep
    // its elements in place when it grows.
    CarRun* run = RunOf(car);
    if (run == nullptr || !run->placed) {
        if (!PlaceOnTrack(car, nullptr)) {
            mRuns[&car].blocked = true;
            EmergencyStop(car, nullptr);
            mShortfall = distance;
            return false;
        }
        run = RunOf(car);
    }
    if (run->blocked) {
        mShortfall = distance;
        return false;
    }
    // Marked before the calls for the neighbours, so a ring of couplings finds the mark when it
    // comes round.
    mMoved.insert(&car);
    mMovedOrder.push_back(&car);
    WZVector3 way = PlanUnit(dir);
    double out = distance;
    if (from != nullptr && from != &car) {
        // The neighbour has already moved, so its centre and couplers show the new place. A car
        // lying ahead of it in the direction of travel is pushed; otherwise it is pulled.
        const WZVector3 fromCentre = RunningCentre(*from);
        const WZVector3 centre = RunningCentre(car);
        const bool pushed = WZVector3::Dot(dir, centre - fromCentre) > 0.0;
        way = PlanUnit(pushed ? centre - fromCentre : fromCentre - centre);
        // The slack after the neighbour's move is the whole distance this car should go; the asked
        // distance is taken off here and added back through out. With a slack of 0.005 and a
        // distance of 0.004, carry is 0.001 and out 0.005.
        run->carry = SlackTo(car, *from, pushed) - distance;
    }
    // Kept within 99 percent of the distance, so out lies between 1 and 199 percent of it: the car
    // neither runs backward nor jumps to close a large gap in one step.
    run->carry = std::clamp(run->carry, -kMaxCarry * distance, kMaxCarry * distance);
    out += run->carry;
    run->carry = 0.0;
    if (way.IsZero())
        return false;
    // Pushed against the end of the track: ever shorter tries, then the train stops.
    int lostTruck = out <= 0.0 ? 0 : 1;
    double made = 0.0;
    for (int failures = 0; lostTruck != 0 && failures < kEndOfTrackTries; ++failures) {
        // The first try is the full move; each failure takes off an equal share, down to out
        // divided by the number of tries.
        made = out * (kEndOfTrackTries - failures) / kEndOfTrackTries;
        lostTruck = AdvanceContacts(*run, way, made);
    }
    if (lostTruck != 0) {
        const CWZPreferences* prefs = CWZPreferences::Instance();
        if (prefs != nullptr && prefs->mDiagFlag4 != 0)
            MarkDerailment(car, run->contact[lostTruck - 1], lostTruck);
        EmergencyStop(car, nullptr);
        mShortfall = std::max(out, 0.0);
        return false;
    }
    run->lastMove = made;
    if (made > 0.0) {
        PlaceCar(car, *run, *p1, *p2);
        AlignTrucks(car, false);
        r->mOdometer += made;
        if (&car == &loco)
            run->carry = distance - made;
    }
    if (from != nullptr && from != &car && CheckGap(car, *from, loco))
        return false;
    // Partners are sought before the neighbour numbers are read below, so a car just coupled ahead
    // is pushed in this same step.
    bool coupled = SeekPartners(car, way, made);
    double shortfall = out > made ? out - made : 0.0;
    // The cars pushed ahead first: as far as one of them falls short of its move, this car goes back
    // rather than into it, before the cars it pulls follow; a locomotive that cannot move stops.
    WZGroup* ahead[2] = {};
    WZGroup* behind[2] = {};
    for (int number : {r->mFrontNeighbour, r->mRearNeighbour}) {
        WZGroup* next = CarByNumber(number);
        if (next == nullptr || next == from || next == &car)
            continue;
        // Ahead or behind is judged by where the neighbour stands along the travel, not by its
        // coupler; each list has room for both neighbours.
        WZGroup* (&side)[2] = WZVector3::Dot(way, RunningCentre(*next) - RunningCentre(car)) > 0.0 ? ahead : behind;
        side[side[0] == nullptr ? 0 : 1] = next;
    }
    for (WZGroup* next : ahead) {
        if (next == nullptr)
            continue;
        // Set to 0 first, because MoveConsist can return without writing it.
        mShortfall = 0.0;
        coupled = MoveConsist(*next, &car, way, made, loco) || coupled;
        // If this car made 0.004 and the one ahead falls 0.001 short, it goes back 0.001, and the
        // cars behind are then asked for 0.003.
        const double back = std::min(mShortfall, made);
        if (back > 0.0) {
            StepBack(car, *run, *p1, *p2, way, back);
            made -= back;
            shortfall += back;
        }
    }
    if (&car == &loco && shortfall > 0.0 && !(made > 0.0))
        EmergencyStop(loco, nullptr);
    for (WZGroup* next : behind) {
        if (next != nullptr)
            coupled = MoveConsist(*next, &car, way, made, loco) || coupled;
    }
    // Written last, because the calls for the neighbours have used the same member.
    mShortfall = shortfall;
    return coupled;
}

// Undoes part of a move already made, with odometer and lastMove reduced to match. If the way back
// finds no track, neither the car nor these values change. The contacts are left facing backward;
// the next AdvanceContacts turns them as it needs.
void Trains::StepBack(WZGroup& car, CarRun& run, WZObject& p1, WZObject& p2, const WZVector3& way, double back)
{
    if (!(back > 0.0) || AdvanceContacts(run, way * -1.0, back) != 0)
        return;
    PlaceCar(car, run, p1, p2);
    AlignTrucks(car, false);
    if (WZRollingStockData* r = RecordOf(car))
        r->mOdometer -= back;
    run.lastMove -= back;
    run.carry = 0.0;
}

// One step for a car under its own speed: it sets the speed, moves the train, then checks the
// triggers. It returns true while the car is still running; a car already moved by another in this
// frame is passed over, speed included.
bool Trains::StepTrain(WZGroup& car, double steps)
{
    WZRollingStockData* r = RecordOf(car);
    if (r == nullptr || mMoved.count(&car) != 0)
        return false;
    SpeedStepSettings settings;
    settings.momentum = mDoc.mThrottleMomentum;
    settings.frameInterval = mFrameInterval;
    settings.braking = IsBraking(car);
    // A blocked car that has come to rest gets another try here, before the new speed is worked
    // out.
    if (CarRun* run = RunOf(car); run != nullptr && run->blocked && std::fabs(r->mSpeed) < 1e-11)
        run->blocked = false;
    StepCarSpeed(*r, settings);
    // A car without its pivots keeps its speed for the throttle but does not move.
    WZObject* p1 = nullptr;
    WZObject* p2 = nullptr;
    if (!Pivots(car, p1, p2))
        return false;
    const double distance = r->mSpeed * steps;
    if (!std::isfinite(distance) || std::fabs(distance) < 1e-15)
        return false;
    // Forward runs from pivot 2 toward pivot 1. A reversed car and a negative distance each turn
    // it, so both together cancel, and the move itself takes the absolute distance.
    WZVector3 dir = PlanUnit(p1->GetStartPoint() - p2->GetStartPoint());
    if (car.IsReversed())
        dir = dir * -1.0;
    if (distance < 0.0)
        dir = dir * -1.0;
    if (mMoved.count(&car) != 0)
        return false;
    mShortfall = 0.0;
    // Passing the car as its own from and as loco makes it the head of the move, so no slack to a
    // neighbour is taken up.
    MoveConsist(car, &car, dir, std::fabs(distance), car);
    CarRun* run = RunOf(car);
    if (run == nullptr || run->blocked)
        return false;
    if (mTriggers.Check(car, PointsOf(car, *run, *p1, *p2, dir), std::fabs(distance), run->lastTrigger)) {
        CarsAfterScript();
        // Tested before the record is read again, as the record of a removed car must not be used.
        if (!mDoc.ContainsObject(&car))
            return false; // the chunk took the car out of the document
    }
    return std::fabs(r->mSpeed) > 0.0;
}

// Sorts pivots and couplers by the way of travel: running toward pivot 1 makes pivot 1 and the
// front coupler lead, otherwise pivot 2 and the rear coupler.
CarPoints Trains::PointsOf(WZGroup& car, const CarRun& run, const WZObject& p1, const WZObject& p2,
                           const WZVector3& dir) const
{
    const WZVector3 pivot1 = p1.GetStartPoint();
    const WZVector3 pivot2 = p2.GetStartPoint();
    const bool forward = WZVector3::Dot(dir, pivot1 - pivot2) >= 0.0;
    // A coupler's end is the one farther from the car's middle; a missing coupler stands at its pivot.
    const WZVector3 middle = (pivot1 + pivot2) * 0.5;
    WZRollingStockData* r = RecordOf(car);
    const auto couplerEnd = [&](WZObject* line, const WZVector3& pivot) {
        if (line == nullptr)
            return pivot;
        const WZVector3 a = line->GetStartPoint();
        const WZVector3 b = line->GetEndPoint();
        return WZVector3::PlanDistanceSq(a, middle) > WZVector3::PlanDistanceSq(b, middle) ? a : b;
    };
    const WZVector3 front = couplerEnd(r != nullptr ? r->mFrontCoupler : nullptr, pivot1);
    const WZVector3 rear = couplerEnd(r != nullptr ? r->mRearCoupler : nullptr, pivot2);
    CarPoints points;
    points.leadPivot = forward ? pivot1 : pivot2;
    points.rearPivot = forward ? pivot2 : pivot1;
    points.leadCoupler = forward ? front : rear;
    points.rearCoupler = forward ? rear : front;
    const TrackContact& lead = run.contact[forward ? 0 : 1];
    const WZLayer* layer = lead.mTrack != nullptr ? lead.mTrack->GetLayer() : nullptr;
    // The pivots ride above the track's point: a text on the track is reached within that height.
    constexpr double kHeightSlack = 1e-6;
    points.heightTolerance =
        mDoc.TrackDimension(layer, IDocumentModel::kRailHeight) + std::fabs(lead.mHeight) + kHeightSlack;
    return points;
}

// Between the trucks of a placed car (no search of its members), else its pivots' middle.
WZVector3 Trains::RunningCentre(WZGroup& car)
{
    const CarRun* run = RunOf(car);
    if (run == nullptr || !run->placed)
        return CarCentre(car);
    return (run->contact[0].mPosition + run->contact[1].mPosition) * 0.5;
}

bool Trains::SeekPartners(WZGroup& car, const WZVector3& dir, double moved)
{
    WZRollingStockData* r = RecordOf(car);
    bool coupled = false;
    for (bool front : {true, false}) {
        const CouplerSide side = Side(*r, front);
        if (side.line == nullptr || *side.neighbour != 0)
            continue;
        const WZVector3 base = side.line->GetStartPoint();
        // The probe lies one and a half coupler lengths outward from the coupler's base, away from
        // the car's middle.
        const WZVector3 probe = base + PlanUnit(base - RunningCentre(car)) * (kProbeFactor * side.length);
        for (std::size_t index : FreeCars()) {
            const CarEntry& entry = mCars[index];
            WZGroup* other = entry.car;
            WZRollingStockData* q = other != &car ? entry.record : nullptr;
            // Couple does not mark the free list as stale, so a listed car may have lost its last
            // free coupler since; this test sorts it out.
            if (q == nullptr || (q->mFrontNeighbour != 0 && q->mRearNeighbour != 0))
                continue;
            const WZVector3 centre = entry.run != nullptr && entry.run->placed
                                         ? (entry.run->contact[0].mPosition + entry.run->contact[1].mPosition) * 0.5
                                         : CarCentre(*other);
            double reach = 0.0;
            for (WZObject* line : {q->mFrontCoupler, q->mRearCoupler})
                if (line != nullptr)
                    reach = std::max(reach, PlanDistance(line->GetStartPoint(), centre) + side.length);
            // A rough test that spares the full comparison: for a coupler length of 0.02, the
            // probe must come within 0.082 plus reach of the other car's centre.
            if (PlanDistance(centre, probe) < kCandidateFactor * side.length + reach)
                coupled = Couple(*other, car, &dir, moved) || coupled;
        }
    }
    return coupled;
}

const std::vector<std::size_t>& Trains::FreeCars()
{
    if (!mFreeCarsStale)
        return mFreeCars;
    mFreeCars.clear();
    for (std::size_t i = 0; i < mCars.size(); ++i) {
        const WZRollingStockData* r = mCars[i].record;
        if (r->mFrontNeighbour == 0 || r->mRearNeighbour == 0)
            mFreeCars.push_back(i);
    }
    mFreeCarsStale = false;
    return mFreeCars;
}

// Looks for the closest pair of coupler ends of two cars within reach and writes the link into
// both records, so that either car leads to the other.
bool Trains::Couple(WZGroup& car, WZGroup& moving, const WZVector3* dir, double moved)
{
    WZRollingStockData* r = RecordOf(car);
    WZRollingStockData* q = RecordOf(moving);
    if (r == nullptr || q == nullptr || r == q)
        return false;
    double capture = 0.0;
    if (dir == nullptr || !(std::fabs(moved) > 0.0)) {
        for (const WZObject* line : {r->mFrontCoupler, r->mRearCoupler, q->mFrontCoupler, q->mRearCoupler})
            if (line != nullptr)
                capture = std::max(capture, line->Length2D());
    } else {
        // The reach is just over two steps, so after a move of 0.004 ends nearer than 0.0084
        // catch; this keeps couplers from slipping past each other between two steps.
        capture = std::fabs(moved) * kCaptureFactor;
    }
    const double gauge = mDoc.TrackDimension(car.GetLayer(), IDocumentModel::kRailGauge);
    const double vertical = gauge > 0.0 ? 2.0 * gauge : 0.01;
    struct Pair {
        bool mineFront;
        bool theirsFront;
        double gap;
    };
    Pair best{true, true, 1e300};
    for (const auto& [mineFront, theirsFront] : {std::pair{true, true}, {false, true}, {true, false}, {false, false}}) {
        const CouplerSide mine = Side(*r, mineFront);
        const CouplerSide theirs = Side(*q, theirsFront);
        if (mine.line == nullptr || theirs.line == nullptr)
            continue;
        const WZVector3 a = mine.line->GetEndPoint();
        const WZVector3 b = theirs.line->GetEndPoint();
        // Ends on tracks at different levels can be close in plan, so the heights must agree
        // within twice the gauge, or within 0.01 when there is no positive gauge.
        if (!(std::fabs(a.z - b.z) < vertical))
            continue;
        const double gap = PlanDistance(a, b);
        if (gap < capture && gap < best.gap)
            best = {mineFront, theirsFront, gap};
    }
    if (!(best.gap < 1e299))
        return false;
    const CouplerSide mine = Side(*r, best.mineFront);
    const CouplerSide theirs = Side(*q, best.theirsFront);
    // A moving car that has already passed this one is going away from it.
    if (dir != nullptr && moved != 0.0) {
        const WZVector3 mineBase = mine.line->GetStartPoint();
        const WZVector3 theirBase = theirs.line->GetStartPoint();
        // Shifting the partner's base back by the step has the same effect as undoing the move; if
        // the bases were closer then, the cars are parting.
        const WZVector3 before = theirBase - PlanUnit(*dir) * moved;
        if (PlanDistance(mineBase, theirBase) > PlanDistance(mineBase, before))
            return false;
    }
    if ((*mine.neighbour != 0 && *mine.neighbour != moving.GetNumber()) || (*theirs.neighbour != 0 && *theirs.neighbour != car.GetNumber()))
        return true;
    const bool isNew = *mine.neighbour == 0;
    *mine.neighbour = moving.GetNumber();
    *mine.car = &moving;
    *theirs.neighbour = car.GetNumber();
    *theirs.car = &car;
    if (isNew) {
        ReportTrainChanged(car);
        ++mNewCouplings;
        mDoc.PlaySoundFile("couple.wav", false);
    }
    return true;
}

void Trains::Uncouple(WZGroup& car, WZGroup* other)
{
    WZRollingStockData* r = RecordOf(car);
    if (r == nullptr)
        return;
    if (other == nullptr) {
        // The loop runs over copies of both numbers, so clearing the first coupling does not
        // disturb the second round.
        for (int number : {r->mFrontNeighbour, r->mRearNeighbour})
            if (WZGroup* next = CarByNumber(number); next != nullptr && next != &car)
                Uncouple(car, next);
        return;
    }
    WZRollingStockData* q = RecordOf(*other);
    if (q == nullptr || q == r)
        return;
    bool cleared = false;
    // Both records are searched on both sides by number, so a link kept in only one of them is
    // removed too.
    for (bool front : {true, false}) {
        if (*Side(*r, front).neighbour == other->GetNumber()) {
            ClearSide(Side(*r, front));
            cleared = true;
        }
        if (*Side(*q, front).neighbour == car.GetNumber()) {
            ClearSide(Side(*q, front));
            cleared = true;
        }
    }
    if (!cleared)
        return;
    // A car with both couplers taken may be missing from the free list and has to come back in.
    mFreeCarsStale = true;
    ReportTrainChanged(car);
    ReportTrainChanged(*other);
    if (mDoc.mIn3DMode)
        mDoc.PlaySoundFile("uncouple.wav", false);
    else
        mDoc.Services().ShowStatusText("Uncoupled", -3000);
}

} // namespace qvx
