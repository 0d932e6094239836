#pragma once
// The footprint of a group floating on a water. A resting group masks the waves under its hull; a
// moving one pushes water down ahead of it and lifts it, at half strength, behind. The footprint is
// sampled from the hull faces below the water level at a quarter of the grid's cell size, and stamped
// each step where the group stands, turned with it.

#include "foundation/WZVector3.h"
#include "platform/core/CObject.h"
#include "scenery/water/FluidObject.h"

#include <memory>
#include <vector>

class WZGroup;
class WZPolygon;
class WZWater;

class CFluidObject : public FluidObject<double>, public CObject {
public:
    // A footprint is at most this many grid cells across.
    static constexpr int kMaxCells = 256;

    explicit CFluidObject(int n);
    // Leaves the water's lists first.
    ~CFluidObject() override;

    // The cells a group's hull needs on a water of that cell size and level (0: nothing below it).
    static int CellsFor(WZGroup& group, double cellSize, double level);
    // Frames drawn per recorded frame while a video is recorded (1 otherwise): a moving hull then
    // pushes by its cube, as each step moves it that much less.
    static void SetVideoFrameMultiple(int multiple);
    static int VideoFrameMultiple();
    // The owner is the group, or for a car body following its car the car, which moves the two.
    void AttachSurface(WZGroup& group);
    // Finds the water (the recorded one while it is in the document, else the one found for the
    // group), takes its grid and samples the footprint. False without a water or grid.
    bool Setup();
    // Joins the grid's list of pushing or masking bodies unless it is in one.
    void Link();
    void Detach() override;
    // dt in milliseconds. Allocates nothing.
    void Step(double dt) override;
    // Rolling stock and animated groups move; others rest.
    bool Moving() const;

    WZWater* mWater = nullptr;  // refers; only used while mSurface is set
    WZGroup* mOwner = nullptr;  // refers
    int mWaterNumber = 0;
    // (4 rows) x (4 cols) cells of a quarter cell each.
    std::unique_ptr<SmoothArray<double>> mMask;
    // Per mask cell the plane normal of the hull face found there; (0, 0, 0) where none.
    std::vector<WZVector3> mFaceNormals;
    const WZPolygon* mHeadingMember = nullptr;  // refers
    WZVector3 mLastPosition{54545454.54, -54545454.54, 99999999.99};
    WZVector3 mHeading;
    WZVector3 mTravel;

private:
    // The hull faces below the level, lowest first.
    std::vector<WZPolygon*> HullBelow(double level) const;
    void SampleMask(const std::vector<WZPolygon*>& hull, const WZVector3& centre, double level, bool heavy);
    // The heading face's turn since the set-up (radians, counter-clockwise).
    double Turn() const;
    bool Heavy() const;

    SmoothArray<double> mShifted;  // the step's working copy, made with the footprint
};

namespace qvx {
// Lets groups reach their footprints; done once at start-up with the scenery kinds.
void RegisterFloatingWater();
} // namespace qvx
