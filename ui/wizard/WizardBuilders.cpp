// What the wizard draws: room walls (and how a typed wall length moves the others) and the
// outlines and tracks of the three kinds of module.

#include "ui/wizard/LayoutWizardState.h"

#include "document/CDocInfo.h"
#include "objects/WZObject.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"
#include "track/spiral/WZSpiral.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace qvx::wizard {

namespace {

constexpr double kFootInMetres = 0.3048;
// Shifts a module away from the drawing's origin on both axes, so its corner at 0, 0 lands at
// 0.6096 m, 0.6096 m.
constexpr double kModuleOffsetFeet = 2.0;
constexpr double kQuarterTurn = 1.5707963267948966;

// One wall in page units. It runs from its lower coordinate to its higher one, and resizing relies
// on that when it puts the end at start plus length.
struct Wall {
    double x1, y1, x2, y2;
};

// The position of a wall in its list is also its offset from the run's base number and its case in
// ResizeRoomWall, so reordering or reversing walls here breaks resizing. The shape is used as an
// index unchecked; BuildRoom has already limited it to 0 to 3.
const std::vector<Wall>& ShapeWalls(int shape)
{
    static const std::vector<Wall> kShapes[4] = {
        {{2, 2, 22, 2}, {2, 22, 22, 22}, {2, 2, 2, 22}, {22, 2, 22, 22}},
        {{2, 2, 22, 2}, {2, 17, 22, 17}, {2, 2, 2, 17}, {22, 2, 22, 17}},
        {{2, 2, 22, 2}, {2, 22, 12, 22}, {2, 2, 2, 22}, {22, 2, 22, 12}, {12, 12, 22, 12}, {12, 12, 12, 22}},
        {{2, 2, 22, 2}, {2, 12, 8, 12}, {2, 2, 2, 12}, {22, 2, 22, 12}, {18, 12, 22, 12}, {18, 12, 18, 20},
            {8, 20, 18, 20}, {8, 12, 8, 20}},
    };
    return kShapes[shape];
}

// Gives a wizard-made object the next number and puts it in the current list.
void AddNumbered(LayoutWizardState& state, WZObject* object)
{
    CDocInfo& doc = *state.doc;
    doc.AssignObjectNumber(object, FALSE, nullptr);
    doc.AddObject(object, FALSE, FALSE);
    // The layer is whichever one is current at this moment, so builders must switch layers before
    // they add an object, not after.
    object->SetLayer(doc.GetCurrentLayer(), FALSE);
}

// Turns module feet into drawing metres. Only x and y get the offset: the point 1, 0, 0 becomes
// 0.9144, 0.6096, 0.
WZVector3 ModulePoint(double x, double y, double z)
{
    return WZVector3((x + kModuleOffsetFeet) * kFootInMetres, (y + kModuleOffsetFeet) * kFootInMetres,
        z * kFootInMetres);
}

// Draws the four sides of a module that is 2 ft deep and as long as asked. Each call takes the end
// point first and the start point second.
void BuildModuleOutline(LayoutWizardState& state, double length)
{
    WizardAddModuleLine(state, WZVector3(0, 2, 0), WZVector3(0, 0, 0));
    WizardAddModuleLine(state, WZVector3(length, 2, 0), WZVector3(length, 0, 0));
    WizardAddModuleLine(state, WZVector3(length, 0, 0), WZVector3(0, 0, 0));
    WizardAddModuleLine(state, WZVector3(length, 2, 0), WZVector3(0, 2, 0));
}

// Tracks go on the track layer; the outline stays on the room layer.
void UseTrackLayer(LayoutWizardState& state)
{
    // Without a track layer the current layer stays in use and the tracks join the outline on it.
    // The switch is not undone here, so the outline has to be drawn first.
    if (state.trackLayer != nullptr)
        state.doc->SetCurrentLayer(state.trackLayer);
}

// Wall i of this run, or null when the shape has fewer.
WZObject* WallAt(LayoutWizardState& state, int index)
{
    // Works because a run's walls carry consecutive numbers from the base: with base 5, wall 2 is
    // object 7.
    return state.doc->FindObjectByNumber(state.baseObjectNumber + index);
}

// Moves only the end point along x; the start and the end's other coordinates stay as they are.
void SetEndX(WZObject* wall, double x)
{
    WZVector3 end = wall->mEnd;
    end.x = x;
    wall->SetEndPoint(end);
}

void SetEndY(WZObject* wall, double y)
{
    WZVector3 end = wall->mEnd;
    end.y = y;
    wall->SetEndPoint(end);
}

} // namespace

WZLine* AddRoomWall(LayoutWizardState& state, double x1, double y1, double x2, double y2)
{
    CDocInfo& doc = *state.doc;
    // Unit modes below 6 count as imperial, so page values are feet and get converted; from 6 up
    // they are already metres.
    const double unit = doc.mUnitMode < 6 ? kFootInMetres : 1.0;
    auto* wall = new WZLine(WZVector3(x1 * unit, y1 * unit, 0), WZVector3(x2 * unit, y2 * unit, 0), &doc);
    // The count before the increment is the wall's index, so the first wall gets the base number
    // itself. The document's own counter is not touched here; BuildRoom moves it once all walls
    // exist.
    wall->SetNumber(state.baseObjectNumber + state.wallCount);
    ++state.wallCount;
    doc.AddObject(wall, FALSE, FALSE);
    if (state.wallCount == 1)
        doc.SelectObject(wall, FALSE, TRUE, FALSE);
    return wall;
}

// Does nothing for an unknown shape or while walls exist, so changing the shape means calling
// ClearRoomWalls first.
void BuildRoom(LayoutWizardState& state, int shape)
{
    if (shape < kSquareRoom || shape > kAlcoveRoom || state.wallCount != 0)
        return;
    state.roomShape = shape;
    for (const Wall& w : ShapeWalls(shape))
        AddRoomWall(state, w.x1, w.y1, w.x2, w.y2);
    // The walls were numbered by hand, so the counter must be moved past them or the next object
    // would reuse a wall's number. An alcove's eight walls from base 1 leave it at 9.
    state.doc->mNextObjectNumber = state.baseObjectNumber + state.wallCount;
}

void ClearRoomWalls(LayoutWizardState& state)
{
    state.RemoveWizardObjects();
    // The zero count lets BuildRoom run again and makes the next wall take the base number.
    state.wallCount = 0;
}

// The typed wall keeps its start and moves its end, then the case for its shape and index shifts
// or rejoins the neighbours. Every wall of the shape must still be in the document under its
// number.
bool ResizeRoomWall(LayoutWizardState& state, int index, double length)
{
    // Written as a negated comparison so that a NaN length is refused as well.
    if (!(length >= 0.01))
        return false;
    WZObject* wall = WallAt(state, index);
    // The count is checked too, because the number after the last wall could belong to an object
    // that is not a wall.
    if (wall == nullptr || index >= state.wallCount)
        return false;
    const auto w = [&](int i) { return WallAt(state, i); };
    const auto move = [&](std::initializer_list<int> walls, double dx, double dy) {
        for (int i : walls)
            w(i)->Translate2D(dx, dy);
    };
    const bool alongX = std::fabs(wall->mEnd.x - wall->mStart.x) >= std::fabs(wall->mEnd.y - wall->mStart.y);
    // Must be taken before the end moves, since it is the growth the other walls follow; it is
    // negative when the wall gets shorter.
    const double delta = length - wall->Length3D();
    if (alongX)
        SetEndX(wall, wall->mStart.x + length);
    else
        SetEndY(wall, wall->mStart.y + length);

    // Opposite walls stay equal, and the two walls between them are rejoined at the moved corners.
    // On a metric square, setting wall 0 from 20 to 25 puts its end at x 27, gives wall 1 the same
    // end and carries wall 3 to x 27.
    if (state.roomShape == kSquareRoom || state.roomShape == kRectangleRoom) {
        switch (index) {
        case 0:
            w(3)->SetStartPoint(w(0)->mEnd);
            SetEndX(w(1), w(1)->mStart.x + length);
            w(3)->SetEndPoint(w(1)->mEnd);
            break;
        case 1:
            w(3)->SetEndPoint(w(1)->mEnd);
            SetEndX(w(0), w(0)->mStart.x + length);
            w(3)->SetStartPoint(w(0)->mEnd);
            break;
        case 2:
            w(1)->SetStartPoint(w(2)->mEnd);
            SetEndY(w(3), w(3)->mStart.y + length);
            w(1)->SetEndPoint(w(3)->mEnd);
            break;
        case 3:
            w(1)->SetEndPoint(w(3)->mEnd);
            SetEndY(w(2), w(2)->mStart.y + length);
            w(1)->SetStartPoint(w(2)->mEnd);
            break;
        default: break;
        }
    } else if (state.roomShape == kLShapedRoom) {
        switch (index) {
        case 0:
            w(3)->SetStartPoint(w(0)->mEnd);
            // The far wall is shorter than wall 0 by the length of the step, wall 4. In metric
            // units, growing wall 0 from 20 to 24 ends wall 1 at 2 + 24 - 10 = 16, and walls 4 and
            // 5 shift by 4 to meet it there.
            SetEndX(w(1), w(1)->mStart.x + length - w(4)->Length3D());
            move({4, 5}, delta, 0);
            w(3)->SetEndPoint(w(4)->mEnd);
            break;
        case 1:
            SetEndX(w(0), w(0)->mEnd.x + delta);
            w(3)->SetStartPoint(w(0)->mEnd);
            move({4, 5}, delta, 0);
            w(3)->SetEndPoint(w(4)->mEnd);
            break;
        case 2:
            w(1)->SetStartPoint(w(2)->mEnd);
            // Wall 3 grows by the same delta, so the step moves along y with its own size
            // unchanged, and wall 1 is then rejoined to the far end of wall 5.
            SetEndY(w(3), w(3)->mEnd.y + delta);
            move({4, 5}, 0, delta);
            w(1)->SetEndPoint(w(5)->mEnd);
            break;
        case 3:
            SetEndY(w(2), w(2)->mEnd.y + delta);
            w(1)->SetStartPoint(w(2)->mEnd);
            move({4, 5}, 0, delta);
            w(1)->SetEndPoint(w(5)->mEnd);
            break;
        case 4:
            // Only the step's width changes: wall 0 grows with it and wall 3 moves across, while
            // walls 1 and 5 stay put.
            w(3)->SetEndPoint(w(4)->mEnd);
            SetEndX(w(0), w(0)->mEnd.x + delta);
            w(3)->SetStartPoint(w(0)->mEnd);
            break;
        case 5:
            w(1)->SetEndPoint(w(5)->mEnd);
            SetEndY(w(2), w(2)->mEnd.y + delta);
            w(1)->SetStartPoint(w(2)->mEnd);
            break;
        default: break;
        }
    } else if (state.roomShape == kAlcoveRoom) {
        switch (index) {
        case 0:
            w(3)->SetStartPoint(w(0)->mEnd);
            // All of the growth goes into wall 1; the alcove, walls 5 to 7, and the short wall 4
            // shift sideways with their sizes unchanged.
            SetEndX(w(1), w(1)->mEnd.x + delta);
            move({4, 5, 6, 7}, delta, 0);
            w(3)->SetEndPoint(w(4)->mEnd);
            break;
        case 1:
            SetEndX(w(0), w(0)->mEnd.x + delta);
            w(3)->SetStartPoint(w(0)->mEnd);
            move({4, 5, 6, 7}, delta, 0);
            w(3)->SetEndPoint(w(4)->mEnd);
            break;
        case 2:
            w(1)->SetStartPoint(w(2)->mEnd);
            SetEndY(w(3), w(3)->mEnd.y + delta);
            move({4, 5, 6, 7}, 0, delta);
            w(1)->SetEndPoint(w(7)->mStart);
            break;
        case 3:
            // Only this side of the opening moves, so wall 5 absorbs the change. In metric units,
            // wall 3 going from 10 to 13 lifts wall 4 to y 15 and leaves wall 5 running from 15 to
            // 20.
            w(4)->Translate2D(0, delta);
            w(5)->SetStartPoint(w(4)->mStart);
            break;
        case 4:
            w(3)->SetEndPoint(w(4)->mEnd);
            SetEndX(w(0), w(0)->mEnd.x + delta);
            w(3)->SetStartPoint(w(0)->mEnd);
            break;
        case 5:
            // The alcove's right side: its back wall and left side follow so the outline stays closed.
            w(6)->Translate2D(0, delta);
            w(7)->SetEndPoint(w(6)->mStart);
            break;
        case 6:
            // A wider alcove back pushes everything beyond it sideways, and wall 0 is stretched to
            // meet wall 3 again.
            move({3, 4, 5}, delta, 0);
            w(0)->SetEndPoint(w(3)->mStart);
            break;
        case 7:
            w(6)->Translate2D(0, delta);
            w(5)->SetEndPoint(w(6)->mEnd);
            break;
        default: break;
        }
    }
    return true;
}

namespace {

// The tight fillet of the setup track sits close to the module's edges, and an easement as long
// as the document's settings ask for would start beyond the edge, turning the stub round. Half of
// an easement lies before the point beside the arc's centre, so the arc is moved back towards the
// corner until the longest easement that fits starts on the stub.
void KeepFilletEasementsOnStubs(WZCircle& arc, const WZLine& entry, const WZLine& exit, double easement)
{
    // The corner is asked of the class and not of this arc, so call this straight after the
    // MakeFillet it belongs to.
    const WZVector3 corner = WZCircle::GetFilletCorner();
    const auto reach = [&](const WZLine& stub) { return std::sqrt(WZVector3::PlanDistanceSq(stub.mStart, corner)); };
    const double radius = arc.GetRadius();
    // What the shorter stub has left beyond the radius. Half the easement plus its shift must fit
    // in it: with a reach of 1.0 and a radius of 0.7, an easement of 0.5 with a shift of 0.02
    // needs 0.27 of the 0.3.
    const double room = std::min(reach(entry), reach(exit)) - radius;
    const auto fits = [&](double e) { return e / 2.0 + arc.GetEasementShift(e) <= room; };
    if (!(easement > 0.0) || fits(easement))
        return;
    // Bisection: shorter stays on the fitting side and longer on the other, so shorter is the one
    // to use afterwards. If no length fits, it remains 0.
    double shorter = 0.0;
    double longer = easement;
    for (int i = 0; i < 60; ++i) {
        const double e = (shorter + longer) / 2.0;
        (fits(e) ? shorter : longer) = e;
    }
    // The centre lies on the corner's bisector, radius plus shift away from each stub.
    const double scale = (radius + arc.GetEasementShift(shorter)) / (radius + arc.GetEasementShift(easement));
    WZVector3 centre = corner + (arc.GetCentre() - corner) * scale;
    // Scaling about the corner would also scale the height, so the arc's own z is put back.
    centre.z = arc.GetCentre().z;
    arc.SetCentre(centre);
    arc.RefreshPlanBounds();
}

} // namespace

// Note the order, end before start. The line gets its number and layer first and its points
// afterwards; the returned pointer lets corner tracks fit curves to it.
WZLine* WizardAddModuleLine(LayoutWizardState& state, const WZVector3& endFeet, const WZVector3& startFeet)
{
    auto* line = new WZLine(state.doc);
    AddNumbered(state, line);
    line->SetStartPoint(ModulePoint(startFeet.x, startFeet.y, startFeet.z));
    line->SetEndPoint(ModulePoint(endFeet.x, endFeet.y, endFeet.z));
    return line;
}

void BuildStandardModule(LayoutWizardState& state)
{
    const double length = state.moduleLength;
    BuildModuleOutline(state, length);
    UseTrackLayer(state);
    for (int i = 0; i < kModuleTracks; ++i) {
        if (!state.tracks[i])
            continue;
        const ModuleTrackPlace& place = TrackPlace(i);
        WizardAddModuleLine(state, WZVector3(length, place.standardY, place.standardZ),
            WZVector3(0, place.standardY, place.standardZ));
    }
}

void BuildTransitionModule(LayoutWizardState& state)
{
    const double length = state.moduleLength;
    BuildModuleOutline(state, length);
    UseTrackLayer(state);
    for (int i = 0; i < kModuleTracks; ++i) {
        if (!state.tracks[i])
            continue;
        const ModuleTrackPlace& place = TrackPlace(i);
        // The setup track runs the full length at one y. Other tracks get a 1 ft stub at each end,
        // at their left and right y; on a 4 ft module these cover x 0 to 1 and 3 to 4, and the
        // middle stays open.
        if (i == kSetupTrack) {
            WizardAddModuleLine(state, WZVector3(length, place.transitionLeftY, 0),
                WZVector3(0, place.transitionLeftY, 0));
            continue;
        }
        WizardAddModuleLine(state, WZVector3(1, place.transitionLeftY, place.transitionZ),
            WZVector3(0, place.transitionLeftY, place.transitionZ));
        WizardAddModuleLine(state, WZVector3(length, place.transitionRightY, 0),
            WZVector3(length - 1, place.transitionRightY, 0));
    }
}

void BuildCornerModule(LayoutWizardState& state)
{
    const double length = state.moduleLength;
    const bool threeFoot = state.IsThreeFootCorner();
    // The slanted front edge runs from b on the x axis to d on the far side: from 2, 0 to 4, 2 on
    // a 4 ft module.
    const double b = threeFoot ? 1.4166667 : 2.0;
    const double d = threeFoot ? 1.5833333 : 2.0;
    const WZVector3 corners[] = {{0, 0, 0}, {b, 0, 0}, {length, d, 0}, {length, length, 0}, {length - 2, length, 0},
        {length - 2, 2, 0}, {0, 0, 0}};
    for (int i = 0; i + 1 < 7; ++i)
        WizardAddModuleLine(state, corners[i + 1], corners[i]);
    UseTrackLayer(state);
    for (int i = 0; i < kModuleTracks; ++i) {
        if (state.tracks[i])
            AddCornerTrack(state, i);
    }
}

// Makes five numbered objects: a 1 ft stub at each end, an arc and a spiral per stub. With length
// 4 and y 0.5, the stubs run from 0, 0.5 to 1, 0.5 and from 3.5, 4 to 3.5, 3.
void AddCornerTrack(LayoutWizardState& state, int track)
{
    const double length = state.moduleLength;
    const bool threeFoot = state.IsThreeFootCorner();
    const ModuleTrackPlace& place = TrackPlace(track);
    const double y = place.cornerY;
    const double z = place.cornerZ;
    WZLine* entry = WizardAddModuleLine(state, WZVector3(1, y, z), WZVector3(0, y, z));
    WZLine* exit = WizardAddModuleLine(state, WZVector3(length - y, length - 1, z), WZVector3(length - y, length, z));

    auto* arc = new WZCircle(state.doc);
    AddNumbered(state, arc);
    // Already in metres with the 2 ft offset included, so it must not go through ModulePoint. The
    // centre does not depend on the track; the tracks differ by radius.
    arc->SetCentre(threeFoot ? WZVector3(0.770866142, 1.362712725, 0) : WZVector3(0.8996952, 1.53868428, 0));
    arc->SetRadius((threeFoot ? place.cornerRadius3 : place.cornerRadius4) * kFootInMetres);
    arc->SetArcStartAngle(0.0);
    arc->SetArcEndAngle(kQuarterTurn);
    const WZVector3 centre = arc->GetCentre();
    arc->mStart = WZVector3(centre.x + arc->GetRadius(), centre.y, z * kFootInMetres);
    arc->mEnd = WZVector3(centre.x, centre.y + arc->GetRadius(), z * kFootInMetres);
    if (threeFoot && track == kSetupTrack) {
        // This may move the arc, so it has to happen before the spirals are fitted to it.
        const double easement = arc->MakeFillet(arc->GetRadius(), entry, exit, WZVector3(0, 16, 0), nullptr);
        KeepFilletEasementsOnStubs(*arc, *entry, *exit, easement);
    }

    for (WZLine* stub : {entry, exit}) {
        auto* spiral = new WZSpiral(state.doc);
        AddNumbered(state, spiral);
        spiral->FitBetweenLineAndArc(*arc, *stub, 0.0);
    }
}

} // namespace qvx::wizard
