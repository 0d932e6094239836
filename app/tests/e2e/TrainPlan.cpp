// Writes a plan holding a straight of track 3 m long along x and, standing on it near its west end,
// a group named "Engine": a red plate 0.3 m long and two points on the track's centre line that can
// are its pivots, a locomotive of rolling stock, with a line along its length and a phase "First
// phase" that moves the whole group along that line.
// A chunk given after the file becomes a script trigger on the middle of the track.
// With --coupled it writes instead a straight turnout and, coupled on it, a blue car standing on the
// turnout and a yellow car behind it.
// With --lost-camera it writes the same plan with a 3D camera that looks at itself far off the plan.
// With --oval it writes an oval of track and, south of its south straight, three plain groups end to
// end, "Engine" (red) east, "Blue" and "Yellow" west of it, for a user to make cars of.
// With --list it reads a plan instead and prints one line per top-level group: its name, whether it
// is rolling stock and a locomotive, the middle of its point members in plan, and its animation steps
// as "<phase>=<kind>@<delta>", separated by ";", then its braking factor and the plan's momentum;
// whether the Animations bar shows its hierarchy; a car's coupled neighbours; each turnout's
// switches; then the group editor's two display boxes.
#include <cmath>
#include <cstdio>

#include "animation/WZAnimation.h"
#include "animation/WZRollingStockData.h"
#include "app/tests/TrainFixtures.h"
#include <string>

#include "document/QvxDoc.h"
#include "objects/ObjectKinds.h"
#include "objects/ProgramServices.h"
#include "objects/WZGroup.h"
#include "objects/WZPoint.h"
#include "scenery/text/WZText.h"
#include "terrain/testsupport/TerrainProgramKinds.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"
#include "objects/tools/DrawingHooks.h"
#include "track/polygon/WZPolygon.h"
#include "track/turnout/WZTurnout.h"

namespace {

constexpr double kTrackLength = 3.0;
constexpr double kOpeningScale = 1500.0;

void AddToPlan(CDocInfo& info, WZObject* object)
{
    object->SetLayer(info.mCurrentLayer, FALSE);
    info.AssignObjectNumber(object, TRUE, nullptr);
    info.AddObject(object, FALSE, FALSE);
}

WZGroup* MakeEngine(CDocInfo& info)
{
    auto* group = new WZGroup(&info);
    group->SetName("Engine");
    group->SetLayer(info.mCurrentLayer, FALSE);
    auto* plate = new WZPolygon(&info);
    plate->SetPlain(TRUE);
    constexpr double z = 0.03;
    for (const WZVector3& p : {WZVector3(0.2, -0.04, z), WZVector3(0.5, -0.04, z), WZVector3(0.5, 0.04, z),
                               WZVector3(0.2, 0.04, z), WZVector3(0.2, -0.04, z)})
        plate->AddPoint(p, FALSE);
    plate->SetColor(RGB(230, 20, 20));
    plate->SetLayer(info.mCurrentLayer, FALSE);
    group->AddMember(plate);
    auto* axis = new WZLine(&info);
    axis->mStart = WZVector3(0.2, 0.0, z);
    axis->mEnd = WZVector3(0.5, 0.0, z);
    axis->SetLayer(info.mCurrentLayer, FALSE);
    group->AddMember(axis);
    for (double x : {0.45, 0.25}) {
        auto* pivot = new WZPoint(&info);
        pivot->mStart = pivot->mEnd = WZVector3(x, 0.0, 0.0);
        pivot->SetLayer(info.mCurrentLayer, FALSE);
        group->AddMember(pivot);
    }
    group->RefreshPlanBounds();
    return group;
}

// Its points, front first, become the pivots. A third of the usual top speed keeps a full-throttle run
// along the track long enough (about 20 s) for a busy machine to watch the throttle while it runs.
void MakeLocomotive(WZGroup& group)
{
    auto* record = new WZRollingStockData();
    record->mMaxSpeed = WZRollingStockData::kDefaultMaxSpeed / 3.0;
    group.mRollingStock = record;
    group.SetRollingStock(TRUE);
    group.SetLocomotive(TRUE);
    int pivot = 0;
    for (POSITION pos = group.GetFirstMemberPosition(); pos != nullptr;) {
        auto* member = static_cast<WZObject*>(group.mMembers.GetNext(pos));
        if (member->GetKind() == qvx::kKindPoint)
            record->SetPivot(pivot++, member);
    }
}

// A script trigger text attached to the middle of the track: the engine runs its chunk passing it.
void AddTrigger(CDocInfo& info, WZObject& track, const char* chunk)
{
    auto* text = new WZText(&info);
    text->mText = chunk;
    text->SetStartPoint(WZVector3(kTrackLength / 2.0, -0.1, 0.0));
    text->SetEndPoint(WZVector3(kTrackLength / 2.0 + 0.6, -0.2, 0.0));
    AddToPlan(info, text);
    text->AttachTo(track, WZText::kPositionScale / 2, WZText::kTrigger);
}

// Moves the group itself east along its line, 0.1 m a second, without limits.
void AddMovePhase(WZGroup& group)
{
    int axis = 0;
    for (POSITION pos = group.GetFirstMemberPosition(); pos != nullptr;) {
        auto* member = static_cast<WZObject*>(group.mMembers.GetNext(pos));
        if (member->GetKind() == qvx::kKindLine)
            axis = member->GetNumber();
    }
    auto* move = new WZAnimation();
    move->mKind = 1;
    move->mPhase = "First phase";
    move->mPeriod = 10;
    move->mDelta = 0.001;
    move->mVirtualMove = false;
    // A minute to come to rest once asked to stop: long enough to be seen coming to rest on a machine
    // that draws hundreds of frames a second.
    move->mDeceleration = 60000.0;
    move->mMotionNumber = -1;
    move->mAxisNumber = axis;
    move->mReferenceNumber = 0;
    move->mAlignmentNumber = 0;
    if (group.mAnimations == nullptr)
        group.mAnimations = new CObList;
    group.mAnimations->AddTail(move);
}

int Write(const char* path, const char* trigger, bool lostCamera = false)
{
    NullProgramServices services;
    CQvxDoc doc;
    doc.Info().SetServices(&services);
    if (!doc.OnNewDocument())
        return 1;
    CDocInfo& info = doc.Info();
    auto* track = new WZLine(&info);
    track->mStart = WZVector3(0.0, 0.0, 0.0);
    track->mEnd = WZVector3(kTrackLength, 0.0, 0.0);
    track->SetTrack(TRUE, FALSE);
    AddToPlan(info, track);
    if (trigger != nullptr)
        AddTrigger(info, *track, trigger);
    WZGroup* engine = MakeEngine(info);
    AddToPlan(info, engine);
    MakeLocomotive(*engine);
    AddMovePhase(*engine);
    // The 3D camera looks north at the track from above its south side, the engine in view.
    info.mCameraEye = WZVector3(0.9, -0.9, 2.5);
    info.mCameraTarget = WZVector3(0.9, 0.0, 0.0);
    // A camera that looks at itself, far off the plan, as a plan may carry it.
    if (lostCamera)
        info.mCameraEye = info.mCameraTarget = WZVector3(40.0, 40.0, 3.0);
    constexpr int kTopView = 2;
    info.mPlanScale[kTopView] = kOpeningScale;
    info.mViewCentre[kTopView] = WZVector3(-0.1, 0.35, 0.0);
    if (!doc.OnSaveDocument(path)) {
        std::fprintf(stderr, "%s could not be written\n", path);
        return 1;
    }
    return 0;
}

// A car of rolling stock: a plate in colour from x0 to x1 across the track.
WZGroup* AddCar(CDocInfo& info, const char* name, double x0, double x1, COLORREF colour)
{
    WZGroup* car = MakeRollingStockCar(info, x0, x1, 0.03, 0.03);
    car->SetName(name);
    static_cast<WZObject*>(car->Members().GetHead())->SetColor(colour);
    AddToPlan(info, car);
    return car;
}

int WriteCoupled(const char* path)
{
    NullProgramServices services;
    CQvxDoc doc;
    doc.Info().SetServices(&services);
    if (!doc.OnNewDocument())
        return 1;
    CDocInfo& info = doc.Info();
    WZTurnout* turnout = MakeStraightTurnout(info);
    if (turnout == nullptr) {
        std::fprintf(stderr, "the turnout could not be made\n");
        return 1;
    }
    info.AddObject(turnout, FALSE, FALSE);
    WZVector3 middle;
    turnout->GetCenter(middle);
    WZGroup* blue = AddCar(info, "Blue", middle.x - 0.08, middle.x + 0.08, RGB(20, 20, 230));
    WZGroup* yellow = AddCar(info, "Yellow", middle.x + 0.1, middle.x + 0.26, RGB(230, 230, 20));
    static_cast<WZRollingStockData*>(blue->mRollingStock)->mRearNeighbour = yellow->GetNumber();
    static_cast<WZRollingStockData*>(yellow->mRollingStock)->mFrontNeighbour = blue->GetNumber();
    // The 3D camera looks down on the turnout from a little south of it.
    info.mCameraTarget = middle;
    info.mCameraEye = middle + WZVector3(0.0, -0.3, 1.0);
    if (!doc.OnSaveDocument(path)) {
        std::fprintf(stderr, "%s could not be written\n", path);
        return 1;
    }
    return 0;
}

// A track piece: a straight, or an arc counter-clockwise from angle a0 to a1 about the centre.
void AddStraight(CDocInfo& info, const WZVector3& a, const WZVector3& b)
{
    auto* line = new WZLine(&info);
    line->mStart = a;
    line->mEnd = b;
    line->SetTrack(TRUE, FALSE);
    AddToPlan(info, line);
}

void AddArc(CDocInfo& info, const WZVector3& centre, double radius, double a0, double a1)
{
    auto* arc = new WZCircle(&info);
    arc->mArcCenter = centre;
    arc->mArcRadius = radius;
    arc->mStartAngle = a0;
    arc->mEndAngle = a1;
    arc->mStart = centre + WZVector3(radius * std::cos(a0), radius * std::sin(a0), 0.0);
    arc->mEnd = centre + WZVector3(radius * std::cos(a1), radius * std::sin(a1), 0.0);
    arc->SetTrack(TRUE, FALSE);
    AddToPlan(info, arc);
}

// A plain group: a plate of the colour from x0 to x1, 5 cm wide, about the line y.
void AddPlainGroup(CDocInfo& info, const char* name, double x0, double x1, double y, COLORREF colour)
{
    auto* group = new WZGroup(&info);
    group->SetName(name);
    group->SetLayer(info.mCurrentLayer, FALSE);
    auto* plate = new WZPolygon(&info);
    plate->SetPlain(TRUE);
    constexpr double z = 0.03;
    for (const WZVector3& p : {WZVector3(x0, y - 0.025, z), WZVector3(x1, y - 0.025, z), WZVector3(x1, y + 0.025, z),
                               WZVector3(x0, y + 0.025, z), WZVector3(x0, y - 0.025, z)})
        plate->AddPoint(p, FALSE);
    plate->SetColor(colour);
    plate->SetLayer(info.mCurrentLayer, FALSE);
    group->AddMember(plate);
    group->RefreshPlanBounds();
    AddToPlan(info, group);
}

int WriteOval(const char* path)
{
    NullProgramServices services;
    CQvxDoc doc;
    doc.Info().SetServices(&services);
    if (!doc.OnNewDocument())
        return 1;
    CDocInfo& info = doc.Info();
    constexpr double length = 1.2;
    constexpr double radius = 0.4;
    constexpr double pi = 3.14159265358979323846;
    AddStraight(info, WZVector3(0.0, 0.0, 0.0), WZVector3(length, 0.0, 0.0));
    AddArc(info, WZVector3(length, radius, 0.0), radius, -pi / 2.0, pi / 2.0);
    AddStraight(info, WZVector3(length, 2.0 * radius, 0.0), WZVector3(0.0, 2.0 * radius, 0.0));
    AddArc(info, WZVector3(0.0, radius, 0.0), radius, pi / 2.0, 3.0 * pi / 2.0);
    AddPlainGroup(info, "Engine", 0.68, 0.84, -0.2, RGB(230, 20, 20));
    AddPlainGroup(info, "Blue", 0.52, 0.68, -0.2, RGB(20, 20, 230));
    AddPlainGroup(info, "Yellow", 0.36, 0.52, -0.2, RGB(230, 230, 20));
    // The 3D camera looks north over the oval from above its south side.
    info.mCameraEye = WZVector3(0.6, -1.2, 1.2);
    info.mCameraTarget = WZVector3(0.6, 0.3, 0.0);
    constexpr int kTopView = 2;
    info.mPlanScale[kTopView] = kOpeningScale;
    info.mViewCentre[kTopView] = WZVector3(-0.5, 0.9, 0.0);
    if (!doc.OnSaveDocument(path)) {
        std::fprintf(stderr, "%s could not be written\n", path);
        return 1;
    }
    return 0;
}

int List(const char* path)
{
    NullProgramServices services;
    CQvxDoc doc;
    doc.Info().SetServices(&services);
    if (!doc.OnOpenDocument(path)) {
        std::fprintf(stderr, "%s could not be read\n", path);
        return 1;
    }
    const CObList& objects = doc.Info().mObjects;
    for (POSITION pos = objects.GetHeadPosition(); pos != nullptr;) {
        auto* group = dynamic_cast<WZGroup*>(static_cast<CObject*>(objects.GetNext(pos)));
        if (group == nullptr)
            continue;
        WZVector3 sum;
        int points = 0;
        for (POSITION m = group->GetFirstMemberPosition(); m != nullptr;) {
            const auto* member = static_cast<const WZObject*>(group->mMembers.GetNext(m));
            if (member->GetKind() == qvx::kKindPoint) {
                sum = sum + member->GetStartPoint();
                ++points;
            }
        }
        const WZVector3 middle = points > 0 ? sum * (1.0 / points) : WZVector3();
        std::printf("group %s rolling %d loco %d at %.4f %.4f steps ", group->GetNameRef().GetString(),
                    group->IsRollingStock() ? 1 : 0, group->IsLocomotive() ? 1 : 0, middle.x, middle.y);
        for (POSITION a = group->GetAnimationList1Head(); a != nullptr;) {
            const auto* step = static_cast<const WZAnimation*>(group->NextInAnimationList1(a));
            std::printf("%s=%d@%.6f;", step->mPhase.GetString(), step->mKind, step->mDelta);
        }
        const auto* car = dynamic_cast<const WZRollingStockData*>(group->GetRollingStockData());
        std::printf(" braking %g momentum %g\n", car != nullptr ? car->mBrakingFactor : 0.0,
                    doc.Info().mThrottleMomentum);
        // The members' line colours as RRGGBB, in member order.
        std::printf("colours %s", group->GetNameRef().GetString());
        for (POSITION m = group->GetFirstMemberPosition(); m != nullptr;) {
            const COLORREF c = static_cast<const WZObject*>(group->mMembers.GetNext(m))->GetLineColor();
            std::printf(" %02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
        }
        std::printf("\n");
        // Whether the Animations bar shows the group's member groups as branches of their own.
        std::printf("hierarchy %s %d\n", group->GetNameRef().GetString(), group->GetFlag1Bit0400() ? 1 : 0);
        if (car != nullptr) {
            std::printf("couplings %s %d %d\n", group->GetNameRef().GetString(), car->mFrontNeighbour,
                        car->mRearNeighbour);
            std::printf("car %d front %d rear %d\n", group->GetNumber(), car->mFrontNeighbour, car->mRearNeighbour);
        }
    }
    for (POSITION pos = objects.GetHeadPosition(); pos != nullptr;) {
        const auto* object = static_cast<const WZObject*>(objects.GetNext(pos));
        if (const auto* turnout = dynamic_cast<const ITurnoutSwitches*>(object))
            std::printf("turnout %d %d\n", turnout->IsThrown(1) ? 1 : 0, turnout->IsThrown(2) ? 1 : 0);
    }
    // The group editor's display boxes: "Only show object", "Show complete object".
    std::printf("editor boxes %d %d\n", doc.Info().Switch(3, 2) ? 1 : 0, doc.Info().Switch(3, 3) ? 1 : 0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qvx::test::RegisterTerrainKindsForTests();
    if (argc == 3 && std::string(argv[1]) == "--list")
        return List(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--coupled")
        return WriteCoupled(argv[2]);
    if (argc == 3 && std::string(argv[1]) == "--lost-camera")
        return Write(argv[2], nullptr, true);
    if (argc == 3 && std::string(argv[1]) == "--oval")
        return WriteOval(argv[2]);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s [--list | --coupled | --lost-camera | --oval] <plan file> [trigger chunk]\n", argv[0]);
        return 2;
    }
    return Write(argv[1], argc == 3 ? argv[2] : nullptr);
}
