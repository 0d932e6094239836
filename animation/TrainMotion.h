#pragma once
// Trains on the track of one document: cars placed on the track, the locomotive's step turning its
// speed into a move, the move passed along the consist through the couplings, coupling when a free
// coupler reaches another car, uncoupling, and the stop at the end of the track.

#include "animation/ThrottleReportRing.h"
#include "animation/TrackFollow.h"
#include "animation/TriggerTexts.h"

#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class CDocInfo;
class WZGroup;
class WZObject;
class WZRollingStockData;

namespace qvx {

// What a car keeps while it runs (not stored in the file: the car's place is).
struct CarRun {
    TrackContact contact[2]; // at pivot 1 and pivot 2
    bool placed = false;
    bool blocked = false;
    double carry = 0.0;    // part of the move owed from the coupler slack
    double lastMove = 0.0; // distance of the last move made
    int lastTrigger = 0;   // number of the trigger text the car fired last, 0 before any
};

class Trains {
public:
    static constexpr int kEndOfTrackTries = 30;
    // Messages the trains post (the text ids and the main frame's queued-message numbers).
    static constexpr int kCouplerGapText = 5653;
    static constexpr int kUncoupledText = 5567;
    static constexpr unsigned kMsgQueuedMessageBox = 0x8868;

    explicit Trains(CDocInfo& doc) : mDoc(doc), mFollower(doc, mIndex), mTriggers(doc) {}

    // Takes the document's track and cars afresh; every car is placed again on its next move.
    void Reset();
    const TrackIndex& Index() const { return mIndex; }
    TrackFollower& Follower() { return mFollower; }
    ThrottleReportRing& Reports() { return mReports; }
    CarRun* RunOf(const WZGroup& car);
    // A new frame of the given nominal length (ms): every car may move once again.
    void BeginFrame(double frameInterval = 1000.0 / 60.0);

    // Puts the car's trucks on the track nearest its pivots (the hint piece first) and the car on
    // them, keeping the pivot distance. False when either truck finds no track.
    bool PlaceOnTrack(WZGroup& car, WZObject* hint);
    // Turns each of the car's first two trucks (member groups flagged as trucks, pivot 1 their
    // point, pivot 2 their aligning point or line) about its point: to the track under the nearer
    // contact, or with force to angle 0. A truck off the track or without both is left as it is.
    void AlignTrucks(WZGroup& car, bool force);
    // The locomotive's step: its speed toward the target, the move of its consist by speed x steps.
    // Nothing for a car already moved in this frame. True while it is still moving.
    bool StepTrain(WZGroup& car, double steps);
    // Moves the car by distance >= 0 along the track toward dir (plan), then the cars coupled to it
    // (never back to from, never a car already moved in this step). True when a coupling happened.
    bool MoveConsist(WZGroup& car, WZGroup* from, const WZVector3& dir, double distance, WZGroup& loco);
    // The car reached by a moving car couples with it when a free coupler of each meets within the
    // capture distance (moved distance x 2.1; without a direction, the longest coupler). True when
    // a pair was found.
    bool Couple(WZGroup& car, WZGroup& moving, const WZVector3* dir, double moved);
    // Uncouples the car from other, or from both neighbours when other is null.
    void Uncouple(WZGroup& car, WZGroup* other);
    // A coloured label (truck 1 green, truck 2 red) where the truck ran off the track.
    void MarkDerailment(WZGroup& car, const TrackContact& contact, int truck);
    // Stops the car where it is, reports to its throttle and uncouples it from other (when given).
    void EmergencyStop(WZGroup& car, WZGroup* other);
    // Couplings made new (each plays the coupling sound once).
    int NewCouplings() const { return mNewCouplings; }
    // Cars moved in the current frame, in order.
    const std::vector<WZGroup*>& Moved() const { return mMovedOrder; }
    // Trigger chunks run since the trains were made: each may have changed the document.
    int ScriptsRun() const { return mScriptsRun; }

private:
    WZGroup* CarByNumber(int number) const;
    bool Pivots(WZGroup& car, WZObject*& p1, WZObject*& p2) const;
    void PlaceCar(WZGroup& car, const CarRun& run, WZObject& p1, WZObject& p2) const;
    // 0 when both trucks moved, else the truck (1, 2) that found no track; nothing moved then.
    int AdvanceContacts(CarRun& run, const WZVector3& dir, double distance);
    // Takes the car back by that much of its move of this step along way.
    void StepBack(WZGroup& car, CarRun& run, WZObject& p1, WZObject& p2, const WZVector3& way, double back);
    double SlackTo(WZGroup& car, WZGroup& from, bool pushed) const;
    bool CheckGap(WZGroup& car, WZGroup& from, WZGroup& loco);
    bool SeekPartners(WZGroup& car, const WZVector3& dir, double moved);
    WZVector3 RunningCentre(WZGroup& car);
    // Where the car is after its move toward dir, for the trigger texts.
    CarPoints PointsOf(WZGroup& car, const CarRun& run, const WZObject& p1, const WZObject& p2,
                       const WZVector3& dir) const;
    void Report(const WZRollingStockData& record, int kind, double a, double b);
    void ReportTrainChanged(WZGroup& car);

    CDocInfo& mDoc;
    TrackIndex mIndex;
    TrackFollower mFollower;
    ThrottleReportRing mReports;
    TriggerTexts mTriggers;
    struct CarEntry {
        WZGroup* car;
        WZRollingStockData* record;
        CarRun* run; // null until the car is placed; elements of mRuns stay where they are
    };
    void ListCars();
    void ListPresentCars();
    void CarsAfterScript();
    void RefreshCarIndex();
    const std::vector<std::size_t>& FreeCars();

    std::unordered_map<const WZGroup*, CarRun> mRuns;
    std::vector<CarEntry> mCars;
    // The places in mCars of the cars with a free coupler side, in mCars' order. Coupling only takes
    // sides, so the list holds until the cars are listed again or a car is uncoupled.
    std::vector<std::size_t> mFreeCars;
    bool mFreeCarsStale = true;
    std::unordered_set<const WZGroup*> mMoved;
    std::vector<WZGroup*> mMovedOrder;
    bool mGapCheckDisabled = false;
    // How far the last car moved fell short of its move (blocked, off its track or at its end).
    double mShortfall = 0.0;
    double mFrameInterval = 1000.0 / 60.0;
    int mNewCouplings = 0;
    int mScriptsRun = 0;
};

// Turns each of the car's first two trucks about its point: to the track under the run's nearer
// contact, or with force to angle 0 (no run needed then).
void AlignTrucks(WZGroup& car, const CarRun* run, bool force);

// Plan point of a car between its pivots (else its group centre).
WZVector3 CarCentre(WZGroup& car);

} // namespace qvx
