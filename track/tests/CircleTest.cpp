// Circles and helices: records and their repairs, geometry, grid edits, constructions and creation.

#include "document/CDocInfo.h"
#include "track/TrackTies.h"
#include "objects/ByteBuffer.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/tests/RecordBytes.h"
#include "objects/tests/RecordingProgramServices.h"
#include "platform/core/MessageBox.h"
#include "track/circle/WZHelix.h"
#include "track/line/WZLine.h"
#include "track/tests/PlanChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using qvx::test::Bytes;
using qvx::test::ReadBytes;
using qvx::test::WriteBytes;

namespace {

using qvx::test::kNaN;

// The file form of a circle after the base part: radius, angles, centre x and y, elevations and,
// from version 97, the cut-and-fill number.
Bytes CircleFields(double r, double a0, double a1, double cx, double cy, double z0, double z1, bool withNumber)
{
    Bytes b;
    b.Doubles({r, a0, a1, cx, cy, z0, z1});
    if (withNumber)
        b.Put(static_cast<int>(0));
    return b;
}

// A whole circle record: the base part written by a fresh circle, then the given fields.
std::string CircleRecord(qvx::TransferContext& transfer, const Bytes& fields)
{
    // The base part's length is found by subtraction: a fresh record less the seven doubles and
    // the int that end it. This relies on the written record ending with exactly those fields,
    // whatever file version the transfer is set to.
    WZCircle base;
    const std::string whole = WriteBytes(transfer, base);
    const size_t basePart = whole.size() - 7 * sizeof(double) - sizeof(int);
    return whole.substr(0, basePart) + fields.data;
}

// The elevations go straight into the ends, while their x and y are left to RefreshPlanBounds,
// which works them out from centre, radius and angles and also normalises the angles. Tests that
// change a field afterwards must refresh again before they measure.
WZCircle OriginArc(double r, double a0, double a1, double z0 = 0.0, double z1 = 0.0)
{
    WZCircle c;
    c.mArcRadius = r;
    c.mStartAngle = a0;
    c.mEndAngle = a1;
    c.mStart.z = z0;
    c.mEnd.z = z1;
    c.RefreshPlanBounds();
    return c;
}

} // namespace

TEST(CircleRecordTest, LoadRepairsEveryDamagedValue)
{
    CDocInfo doc;
    qvx::TransferContext transfer(&doc);
    // Zero radius becomes 1 and a negative one 0.01, while NaN and infinity become 0 on loading.
    // An end elevation that is NaN or as large as 2e12 also becomes 0.
    struct Case {
        double radius, endElevation, wantRadius, wantEnd;
    } cases[] = {
        {0.0, 1.0, 1.0, 1.0},
        {-5.0, 1.0, 0.01, 1.0},
        {kNaN, kNaN, 0.0, 0.0},
        {std::numeric_limits<double>::infinity(), 2e12, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        const std::string bytes = CircleRecord(transfer, CircleFields(c.radius, 7.0, -7.0, 1.0, 2.0, 0.5, c.endElevation, true));
        WZCircle back;
        // Starts at a value the read must overwrite, so that the 0 expected below can't be a
        // leftover.
        size_t unread = 99;
        ASSERT_EQ(ReadBytes(transfer, bytes, back, &unread), 0);
        EXPECT_EQ(unread, 0u);
        EXPECT_DOUBLE_EQ(back.mArcRadius, c.wantRadius);
        EXPECT_DOUBLE_EQ(back.mEnd.z, c.wantEnd);
        // The centre's elevation is the mean of the repaired ends, not of the stored ones: 0.5 and
        // 1 give 0.75, and 0.5 with an unusable end gives 0.25.
        EXPECT_DOUBLE_EQ(back.mArcCenter.z, (0.5 + c.wantEnd) * 0.5);
        // Loading may leave a radius of 0; the refresh is what lifts it to kMinRadius. The angles
        // 7 and -7 end up one full turn nearer zero, at about 0.717 and -0.717.
        back.RefreshPlanBounds();
        EXPECT_GE(back.mArcRadius, WZCircle::kMinRadius);
        EXPECT_NEAR(back.mStartAngle, 7.0 - 2.0 * M_PI, 1e-12);
        EXPECT_NEAR(back.mEndAngle, -7.0 + 2.0 * M_PI, 1e-12);
    }
}

TEST(CircleRecordTest, FilesBefore97CarryNoCutAndFillNumber)
{
    CDocInfo doc;
    qvx::TransferContext transfer(&doc);
    transfer.mFileVersion = 96;
    // The trailing text is four bytes, just the size of the absent number. A reader that wrongly
    // expected the number would swallow it and report 0 bytes unread instead of 4.
    const std::string bytes = CircleRecord(transfer, CircleFields(2.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, false)) + "next";
    WZCircle back;
    size_t unread = 0;
    ASSERT_EQ(ReadBytes(transfer, bytes, back, &unread), 0);
    EXPECT_EQ(unread, 4u);
    EXPECT_DOUBLE_EQ(back.mArcRadius, 2.0);
}

TEST(CircleRecordTest, FileAndStateRoundTripsAndCutRecordsFail)
{
    CDocInfo doc;
    qvx::TransferContext transfer(&doc);
    WZHelix helix;
    helix.mArcRadius = 1.5;
    helix.mStartAngle = 0.25;
    helix.mEndAngle = 2.0;
    helix.mArcCenter = WZVector3(3.0, 4.0, 0.5);
    helix.mStart.z = 0.25;
    helix.mEnd.z = 0.75;
    helix.mWholeTurns = 3;
    WZHelix fromFile;
    ASSERT_EQ(ReadBytes(transfer, WriteBytes(transfer, helix), fromFile), 0);

    ByteBuffer buffer;
    ASSERT_TRUE(helix.WriteState(buffer, 0, 0));
    const BYTE* begin = buffer.GetData();
    const BYTE* end = begin + buffer.GetLength();
    // The own part of the state record: 100 bytes for an arc, four more for a helix's turns.
    EXPECT_EQ(buffer.GetLength(), static_cast<UINT>(WZObject::kStateHeaderSize + WZObject::kStateImageSize + 104));
    ByteBuffer arcState;
    WZCircle arc;
    ASSERT_TRUE(arc.WriteState(arcState, 0, 0));
    EXPECT_EQ(arcState.GetLength(), static_cast<UINT>(WZObject::kStateHeaderSize + WZObject::kStateImageSize + 100));
    WZHelix fromState;
    // ReadState begins after the header, at the image part, and returns the position behind the
    // last byte it used; equality with end shows that the whole record was consumed.
    EXPECT_EQ(fromState.ReadState(begin + WZObject::kStateHeaderSize, end), end);

    for (const WZHelix* back : {&fromFile, &fromState}) {
        EXPECT_DOUBLE_EQ(back->mArcRadius, 1.5);
        EXPECT_DOUBLE_EQ(back->mStartAngle, 0.25);
        EXPECT_DOUBLE_EQ(back->mEndAngle, 2.0);
        EXPECT_DOUBLE_EQ(back->mArcCenter.x, 3.0);
        EXPECT_DOUBLE_EQ(back->mArcCenter.y, 4.0);
        EXPECT_DOUBLE_EQ(back->mEnd.z, 0.75);
        EXPECT_EQ(back->mWholeTurns, 3);
    }
    // Cuts the record at each length from one byte short down to a single byte of the own part.
    // Each cut must give nullptr, so a partly read helix is never reported as success.
    for (const BYTE* cut = end - 1; cut > begin + WZObject::kStateHeaderSize + WZObject::kStateImageSize; --cut) {
        WZHelix damaged;
        ASSERT_EQ(damaged.ReadState(begin + WZObject::kStateHeaderSize, cut), nullptr);
    }
}

TEST(CircleRecordTest, KindsAreMadeByNameAndByStateRecord)
{
    for (const char* name : {"WZCircle", "WZHelix"}) {
        std::unique_ptr<CObject> made(CRuntimeClass::CreateObject(name));
        ASSERT_NE(made, nullptr) << name;
    }
    WZHelix helix;
    helix.mArcRadius = 2.0;
    helix.mWholeTurns = 4;
    ByteBuffer buffer;
    ASSERT_TRUE(helix.WriteState(buffer, 0, 0));
    WZObject* made = nullptr;
    const BYTE* begin = buffer.GetData();
    // Starts as true so that the check below passes only if the call itself clears it. Unlike
    // ReadState, the call is given the record from its header on.
    bool failed = true;
    CreateObjectOfKind(begin, begin + buffer.GetLength(), WZVector3(), nullptr, &made, nullptr, &failed);
    // Takes ownership before the fatal checks, which would otherwise return from the test and leak
    // the object.
    std::unique_ptr<WZObject> owner(made);
    ASSERT_FALSE(failed);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetKind(), qvx::kKindHelix);
    EXPECT_EQ(static_cast<WZHelix*>(made)->mWholeTurns, 4);
}

TEST(CircleGeometryTest, MeasuresPointsAndAngles)
{
    // A quarter of radius 2 is 2 * pi/2 = pi long in plan. With a rise of 1 the length in space is
    // the hypotenuse of the two, sqrt(pi^2 + 1).
    WZCircle quarter = OriginArc(2.0, 0.0, M_PI_2, 0.0, 1.0);
    EXPECT_NEAR(quarter.Length2D(), M_PI, 1e-12);
    EXPECT_NEAR(quarter.Length3D(), std::sqrt(M_PI * M_PI + 1.0), 1e-12);
    EXPECT_NEAR(quarter.mEnd.y, 2.0, 1e-12);
    EXPECT_TRUE(quarter.IsPointInside(WZVector3(1.0, 1.0, 0.0)));
    // The arc's own start point does not count as inside; the point at 45 degrees above does.
    EXPECT_FALSE(quarter.IsPointInside(quarter.mStart));
    EXPECT_DOUBLE_EQ(quarter.DistanceSquared3D(quarter.mArcCenter, FALSE), 4.0);
    // Equal distance from both ends: the end's outward heading.
    EXPECT_NEAR(quarter.AngleAtPoint(WZVector3(5.0, 5.0, 0.0)), M_PI, 1e-12);
    // Beyond the end of a rising arc the elevation keeps rising.
    WZVector3 beyond;
    // The point lies at 135 degrees, past the arc's end at 90, so the elevation is carried on
    // beyond the end's 1 instead of being held there.
    quarter.ClosestPoint3D(beyond, WZVector3(-1.0, 1.0, 0.0));
    EXPECT_GT(beyond.z, 1.0);

    // A sweep of 1e-13 is too small to be an arc and is taken as a full circle, whose start angle
    // is then reset from 0.5 to 0. Its start point therefore moves to (1,0).
    WZCircle full = OriginArc(1.0, 0.5, 0.5 + 1e-13);
    EXPECT_DOUBLE_EQ(full.mStartAngle, 0.0);
    EXPECT_NEAR(full.GetSweepAngle(), 2.0 * M_PI, 1e-12);
    EXPECT_NEAR(full.mStart.x, 1.0, 1e-12);
    // The point is three units out from a circle of radius 1 and still counts as inside, so the
    // radius is no limit in this test.
    EXPECT_TRUE(full.IsPointInside(WZVector3(-3.0, 0.2, 0.0)));

    // Angles of any size are normalised at once.
    WZCircle far = OriginArc(1.0, 1e300, -1e300);
    EXPECT_LE(std::fabs(far.mStartAngle), M_PI);
    EXPECT_LE(std::fabs(far.mEndAngle), M_PI);
}

TEST(CircleGeometryTest, ScaleZMovesElevationsOnly)
{
    WZCircle c = OriginArc(2.0, 0.0, 1.0, 1.0, 3.0);
    const WZVector3 pivot;
    c.ScaleZ(2.0, &pivot);
    EXPECT_DOUBLE_EQ(c.mArcRadius, 2.0);
    EXPECT_DOUBLE_EQ(c.mStart.z, 2.0);
    EXPECT_DOUBLE_EQ(c.mEnd.z, 6.0);
    // Scaling along x changes the radius, because a circle has only one radius to scale; scaling
    // along z above left it alone.
    c.ScaleX(2.0, &pivot);
    EXPECT_DOUBLE_EQ(c.mArcRadius, 4.0);
}

TEST(CircleConstructionTest, IntersectionsAndEasements)
{
    // Equal angles stand for a full circle. With radii 3 and 4 and centres 5 apart, the crossings
    // lie at x = (9 - 16 + 25) / 10 = 1.8 and y = +-sqrt(9 - 3.24) = +-2.4.
    WZCircle a = OriginArc(3.0, 0.0, 0.0);
    WZCircle b = OriginArc(4.0, 0.0, 0.0);
    b.Translate2D(5.0, 0.0);
    // The point is both input and output: it goes in as the wanted position and comes back as the
    // crossing on that side, here the upper one.
    WZVector3 p(0.0, 10.0, 0.0);
    ASSERT_EQ(a.Intersect(p, &b, FALSE), 0);
    EXPECT_NEAR(p.x, 1.8, 1e-12);
    EXPECT_NEAR(p.y, 2.4, 1e-12);
    p = WZVector3(0.0, -10.0, 0.0);
    ASSERT_EQ(a.Intersect(p, &b, FALSE), 0);
    EXPECT_NEAR(p.y, -2.4, 1e-12);
    // The centres are now 15 apart, more than the radii's sum of 7, so there is no crossing.
    b.Translate2D(10.0, 0.0);
    EXPECT_EQ(a.Intersect(p, &b, FALSE), qvx::kErrNotFound);

    qvx::track::ConnectionSettings fixed;
    fixed.spiralMode = qvx::track::kSpiralLengthFixed;
    // The fixed length of 2 replaces the 10 passed in, and is then cut to 1.5, the maximum factor
    // applied to radius 1.
    fixed.fixedLength = 2.0;
    fixed.maxFactor = 1.5;
    const WZCircle unit = OriginArc(1.0, 0.0, 1.0);
    EXPECT_DOUBLE_EQ(unit.LimitEasementLength(10.0, fixed), 1.5);
    qvx::track::ConnectionSettings share;
    // Here the length is a share of the one passed in: 50 per cent of 4 is 2, which stays below
    // the limit of pi.
    share.percentage = 50.0;
    share.maxFactor = M_PI;
    EXPECT_DOUBLE_EQ(unit.LimitEasementLength(4.0, share), 2.0);
    // The shift of a clothoid: about L^2 / (24 R) for a short easement.
    const WZCircle wide = OriginArc(10.0, 0.0, 1.0);
    EXPECT_NEAR(wide.GetEasementShift(1.0), 1.0 / 240.0, 1e-5);
    EXPECT_DOUBLE_EQ(wide.GetEasementShift(0.0), 0.0);
}

TEST(CircleConstructionTest, ContinuationPieceNeedsAPieceUnderThePoint)
{
    // Overriding HitTest settles the outcome of the pick, so the test covers only what
    // StartContinuationPiece does with a hit or a miss.
    struct Whole : WZCircle {
        WZObject* HitTest(const WZVector3&, WZVector3*, BOOL) override { return this; }
    } arc;
    arc.mArcRadius = 1.0;
    arc.mEndAngle = 1.0;
    arc.RefreshPlanBounds();
    WZObject* object = &arc;
    struct Nothing : WZCircle {
        WZObject* HitTest(const WZVector3&, WZVector3*, BOOL) override { return nullptr; }
    } empty;
    WZObject* none = &empty;
    // The pointer is passed by reference and replaced only on success. After a miss it must still
    // point to the caller's object.
    EXPECT_FALSE(WZCircle::StartContinuationPiece(none, WZVector3()));
    EXPECT_EQ(none, &empty);
    ASSERT_TRUE(WZCircle::StartContinuationPiece(object, arc.mStart));
    // On success the pointer holds a newly made piece, which the caller has to delete. The picked
    // arc is a local object and must not be what comes back.
    std::unique_ptr<WZObject> piece(object);
    EXPECT_NE(object, &arc);
}

TEST(CircleGeometryTest, TieSpacingIsEvenedOverTheLength)
{
    // 10 / 0.3 is 33.3, so 33 gaps share the length and each becomes 10/33, about 0.303. A length
    // of 0.4 has room for a single gap and keeps the nominal 0.3.
    EXPECT_NEAR(qvx::EvenTieSpacing(10.0, 0.3), 10.0 / 33.0, 1e-12);
    EXPECT_DOUBLE_EQ(qvx::EvenTieSpacing(0.4, 0.3), 0.3);
}

TEST(HelixTest, TurnsLengthsAndRise)
{
    WZHelix h;
    h.mArcRadius = 1.0;
    h.RefreshPlanBounds();
    // The total is the whole turns plus the sweep between the angles, where equal angles count as
    // one more complete turn. A fresh helix therefore has 2 turns, is 2 * 2 pi long at radius 1,
    // and rises 0.2 / 2 = 0.1 per turn.
    EXPECT_DOUBLE_EQ(h.GetTurns(), 2.0);
    EXPECT_NEAR(h.Length2D(), 4.0 * M_PI, 1e-12);
    h.mEnd.z = 0.2;
    EXPECT_NEAR(h.GetRisePerTurn(), 0.1, 1e-12);

    // A point above the middle coil of three takes that coil's elevation.
    WZHelix three;
    three.mArcRadius = 1.0;
    // Two whole turns plus the full sweep make three coils. With a rise of 3, the coils pass over
    // the point (1,0) at heights 0, 1, 2 and 3, and 1.2 is nearest to 1.
    three.mWholeTurns = 2;
    three.mEnd.z = 3.0;
    three.RefreshPlanBounds();
    WZVector3 p;
    three.ClosestPoint3D(p, WZVector3(1.0, 0.0, 1.2));
    EXPECT_NEAR(p.z, 1.0, 1e-12);
}

TEST(HelixTest, NoTurnsAndHugeTurnsStayFiniteAndBounded)
{
    WZHelix h;
    h.mArcRadius = 1.0;
    h.mStartAngle = 1.0;
    h.mEndAngle = 2.0;
    h.mEnd.z = 1.0;
    // The sweep of 1 radian adds only about 0.16 of a turn, so each of these totals is negative.
    // There is then no path to draw, yet the point queries must still return finite values instead
    // of dividing by an unusable turn count.
    for (int turns : {-1, -1000, std::numeric_limits<int>::min() / 2}) {
        SCOPED_TRACE(turns);
        h.mWholeTurns = turns;
        h.RefreshPlanBounds();
        WZVector3 p, t(1.0, 0.0, 0.0);
        double k = 0.0;
        h.ClosestPoint3D(p, WZVector3(2.0, 2.0, 0.5));
        EXPECT_TRUE(std::isfinite(p.z));
        h.NearestPointWithSegment(p, WZVector3(2.0, 2.0, 0.5), &t, &k);
        EXPECT_TRUE(std::isfinite(p.z));
        EXPECT_TRUE(std::isfinite(h.ParameterOfPoint(WZVector3(0.0, 2.0, 0.0))));
        EXPECT_TRUE(h.PathPoints().empty());
    }
    h.mWholeTurns = std::numeric_limits<int>::max();
    h.RefreshPlanBounds();
    // The number of points is bounded by kMaxSegments, not by the turns, so a huge count can't
    // exhaust memory. The extra one is the closing point of the last segment.
    EXPECT_LE(h.PathPoints().size(), static_cast<size_t>(WZCircle::kMaxSegments) + 1);
    WZVector3 p;
    h.ClosestPoint3D(p, WZVector3(2.0, 2.0, 0.5));
    EXPECT_TRUE(std::isfinite(p.z));

    // A flat helix of that many turns: every coil lies at its start's height, found without
    // walking the turns (a pick near one once took seconds).
    h.mEnd.z = 0.0;
    h.RefreshPlanBounds();
    // Heights above, below and exactly on the coils: with no rise there is no coil spacing to
    // divide by, and each must give exactly 0.
    for (double wanted : {0.5, -3.0, 0.0}) {
        SCOPED_TRACE(wanted);
        h.ClosestPoint3D(p, WZVector3(2.0, 2.0, wanted));
        EXPECT_EQ(p.z, 0.0);
    }
}

TEST(HelixTest, GridEditsOfTurnsRiseAndRadius)
{
    CDocInfo doc;
    WZHelix h(&doc);
    h.mArcRadius = 1.0;
    h.mEnd.z = 0.2;
    h.mWholeTurns = 1;
    h.RefreshPlanBounds();
    // The turns row shows a plain number, which typed back changes nothing.
    CString text, value;
    int kind = 0;
    BOOL readOnly = FALSE;
    ASSERT_EQ(h.FillPropertyGrid(8, text, value, kind, readOnly), 0);
    EXPECT_STREQ(value.GetString(), "2.000");
    // Rise per turn with a fixed start: over two turns.
    ASSERT_EQ(h.ApplyPropertyEdit(9, doc.FormatLength(0.15)), 1);
    EXPECT_NEAR(h.mEnd.z, 0.3, 1e-4);

    struct Case {
        const char* turns;
        int whole;
        double sweep;
    } cases[] = {{"2.25", 2, M_PI_2}, {"-1.5", -1, -M_PI}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turns);
        // Equal angles put the helix back to a full sweep, so that one case's result doesn't carry
        // over into the next.
        h.mStartAngle = h.mEndAngle = 0.0;
        ASSERT_EQ(h.ApplyPropertyEdit(8, c.turns), 1);
        EXPECT_EQ(h.mWholeTurns, c.whole);
        // Angles are compared modulo a full turn, since normalising may store -pi as pi. The text
        // 2.25 splits into 2 whole turns and a quarter, -1.5 into -1 and a negative half.
        EXPECT_NEAR(std::remainder(h.mEndAngle - h.mStartAngle - c.sweep, 2.0 * M_PI), 0.0, 1e-9);
    }
    // Whole turns typed as turns or as an arc angle: the path turns through just that many.
    struct Whole {
        int row;
        const char* text;
        double turns;
    } wholes[] = {{8, "2", 2.0}, {8, "3", 3.0}, {4, "720", 2.0}, {4, "1080", 3.0}, {4, "90", 0.25}};
    for (const Whole& w : wholes) {
        SCOPED_TRACE(w.text);
        h.mStartAngle = h.mEndAngle = 0.0;
        // Starting from one whole turn shows that the typed value replaces the count: 90 degrees
        // must give 0.25 turns, not 1.25. Likewise a typed 2 can't be stored as two whole turns
        // beside a full sweep, which would read back as 3.
        h.mWholeTurns = 1;
        ASSERT_EQ(h.ApplyPropertyEdit(w.row, w.text), 1);
        EXPECT_NEAR(h.GetTurns(), w.turns, 1e-9);
        ASSERT_EQ(h.FillPropertyGrid(4, text, value, kind, readOnly), 0);
        EXPECT_EQ(value, doc.FormatAngle(w.turns * 360.0));
    }
    // Zero, negative and vanishingly small radii are refused, and the previous radius stays in
    // place. The circle below follows the same rule.
    for (const char* radius : {"0", "-5", "0.000000001"}) {
        SCOPED_TRACE(radius);
        h.ApplyPropertyEdit(2, radius);
        EXPECT_DOUBLE_EQ(h.mArcRadius, 1.0);
    }
    WZCircle c(&doc);
    c.mArcRadius = 2.0;
    c.ApplyPropertyEdit(2, "-5");
    EXPECT_DOUBLE_EQ(c.mArcRadius, 2.0);
}

TEST(HelixTest, DestroyingAHelixLeavesTheCreationScratchObjects)
{
    // The creation state is shared by all circles, not held by one object. Destroying some
    // unrelated helix must not free scratch objects that a drag may still be using.
    CircleCreation& creation = TheCircleCreation();
    creation.scratch[0] = new WZCircle();
    creation.scratch[2] = new WZCircle();
    { WZHelix doomed; }
    ASSERT_NE(creation.scratch[0], nullptr);
    EXPECT_EQ(creation.scratch[0]->GetKind(), qvx::kKindCircle);
    // Deletes the scratch objects and clears their pointers, so the shared state is empty again
    // for the tests that follow.
    WZCircle::FreeDragScratchObjects();
    for (WZObject* scratch : creation.scratch)
        EXPECT_EQ(scratch, nullptr);
}

// ------------------------------------------------------------------------------------------- creation

namespace {

// Presses at a, drags and releases at b (device units at zoom 100 through the plan mapping).
template <class T>
void Drag(T& object, CDocInfo& doc, POINT a, POINT b)
{
    CDrawContext view;
    // At this zoom 100 device units are one plan unit, so a press at (100,100) lands on (1,1).
    view.mZoom = 100.0;
    object.OnPlanButton(view, 0, nullptr, 0, a.x, a.y);
    object.OnPlanDrag(view, 0, nullptr, 0, b.x, b.y);
    object.OnPlanRelease(view, 0, nullptr, 0, b.x, b.y);
}

// Fixes creation values for one test and clears the flags when it goes out of scope. The values
// are stored by kind, outside the object, so a flag left set could shape objects made later.
// Declare it after the object it refers to: it is then destroyed first, while the reference is
// still valid.
struct PresetScope {
    explicit PresetScope(WZObject& object) : object(object) {}
    ~PresetScope()
    {
        for (int row = 0; row < qvx::track::kPresetRows; ++row)
            object.WZObject::SetPropertyFlag(row, 0);
    }
    void Fix(int row, double value)
    {
        // The qualified call runs the base class version and bypasses an override in the circle
        // classes.
        object.WZObject::SetPropertyFlag(row, 1);
        qvx::track::SetPresetValue(object.GetKind(), row, value);
    }
    WZObject& object;
};

} // namespace

TEST(CircleCreationTest, FromTheCentreOutward)
{
    CDocInfo doc;
    qvx::test::RecordingProgramServices services;
    services.drawMethod = 7;
    doc.SetServices(&services);
    WZCircle c(&doc);
    // From (1,1) to (4,5) is 3 across and 4 up, so the radius is 5. The centre stays where the
    // mouse was pressed.
    Drag(c, doc, POINT{100, 100}, POINT{400, 500});
    EXPECT_NEAR(c.mArcCenter.x, 1.0, 1e-12);
    EXPECT_NEAR(c.mArcRadius, 5.0, 1e-12);
    EXPECT_FALSE(c.IsDegenerate());

    // Released where it was pressed: radius 0, the tool drops it.
    WZCircle nothing(&doc);
    Drag(nothing, doc, POINT{100, 100}, POINT{100, 100});
    EXPECT_TRUE(nothing.IsDegenerate());
}

TEST(CircleCreationTest, FixedValuesShapeTheNewObject)
{
    CDocInfo doc;
    qvx::test::RecordingProgramServices services;
    services.drawMethod = 7;
    doc.SetServices(&services);
    {
        WZCircle c(&doc);
        PresetScope presets(c);
        // Row 3 fixes the length and row 4 the sweep, so the radius follows from them: 3 / (pi/2)
        // = 1.909859. The one-unit drag would have given 1.
        presets.Fix(3, 3.0);
        presets.Fix(4, 90.0);
        Drag(c, doc, POINT{0, 0}, POINT{100, 0});
        EXPECT_NEAR(c.mArcRadius, 1.909859, 1e-6);
        EXPECT_NEAR(c.Length2D(), 3.0, 1e-9);
    }
    {
        WZHelix h(&doc);
        PresetScope presets(h);
        presets.Fix(2, 1.0);
        // A length of 20 at radius 1 is 20 / (2 pi) = 3.18 turns, which leaves 3 whole ones and a
        // remaining sweep.
        presets.Fix(3, 20.0);
        Drag(h, doc, POINT{0, 0}, POINT{100, 0});
        EXPECT_EQ(h.GetWholeTurns(), 3);
    }
    {
        WZCircle c(&doc);
        PresetScope presets(c);
        presets.Fix(2, 10.0 / M_PI);
        presets.Fix(4, 180.0);
        // Half a circle of radius 10/pi is 10 long. Row 7 is a gradient in per cent, so the end
        // lies 2 per cent of 10, or 0.2, above the 1.0 fixed in row 10.
        presets.Fix(7, 2.0);
        presets.Fix(10, 1.0);
        Drag(c, doc, POINT{0, 0}, POINT{100, 0});
        EXPECT_NEAR(c.Length2D(), 10.0, 1e-9);
        EXPECT_NEAR(c.mEnd.z, 1.2, 1e-9);
    }
    // The limit itself is still a valid radius: 1e-7 is kept and only the smaller one is
    // degenerate. The fixed radius counts, not the drag's length of 1.
    for (double radius : {1e-7, 0.9e-7}) {
        SCOPED_TRACE(radius);
        WZCircle c(&doc);
        PresetScope presets(c);
        presets.Fix(2, radius);
        Drag(c, doc, POINT{0, 0}, POINT{100, 0});
        EXPECT_EQ(c.IsDegenerate() != FALSE, radius < 1e-7);
    }
}

// Drawn from outside, an arc starts at the press: with the radius and sweep fixed (the drag then only
// confirms), and with neither fixed (the centre follows the mouse).
TEST(CircleCreationTest, FromOutsideTheArcStartsAtThePress)
{
    CDocInfo doc;
    qvx::test::RecordingProgramServices services;
    services.drawMethod = 8;
    doc.SetServices(&services);
    const struct {
        bool fixRadius;
        double radius;
    } cases[] = {{true, 0.6}, {false, 5.0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.fixRadius);
        WZCircle c(&doc);
        // The circle begins with a start point far from the press and a full sweep, so values left
        // from before would show up in the checks below.
        c.mStart = WZVector3(-40.0, 25.0, 0.0);
        c.mStartAngle = 0.5;
        c.mEndAngle = 0.5 + 2.0 * M_PI;
        PresetScope presets(c);
        presets.Fix(4, 45.0);
        if (k.fixRadius)
            presets.Fix(2, 0.6);
        // From (3,2) to (6,6) is a distance of 5, the radius expected when none is fixed. With 0.6
        // fixed, the same drag must not change it.
        Drag(c, doc, POINT{300, 200}, POINT{600, 600});
        EXPECT_NEAR(c.mArcRadius, k.radius, 1e-9);
        EXPECT_NEAR(c.mStart.x, 3.0, 1e-9);
        EXPECT_NEAR(c.mStart.y, 2.0, 1e-9);
        EXPECT_NEAR(std::remainder(c.mEndAngle - c.mStartAngle - M_PI / 4.0, 2.0 * M_PI), 0.0, 1e-9);
    }
}

// A fixed radius and sweep shape a projecting curve from either end of an arc without moving its end
// off the anchor: from the end it runs on counterclockwise, from the start clockwise.
TEST(CircleCreationTest, ProjectingCurveWithFixedSweepKeepsItsEndOnTheAnchor)
{
    CDocInfo doc;
    doc.mZoom = 100.0;
    qvx::test::RecordingProgramServices services;
    services.drawMethod = 49;
    services.altHeld = true;
    doc.SetServices(&services);
    auto* picked = new WZCircle(&doc);
    picked->mArcRadius = 2.0;
    picked->mStartAngle = 0.0;
    picked->mEndAngle = M_PI_2;
    doc.AssignObjectNumber(picked, FALSE, nullptr);
    doc.AddObject(picked, FALSE, FALSE);
    picked->RefreshPlanBounds();

    struct Case {
        const char* name;
        POINT press;
        POINT mouse;
        double start;
        double end;
    };
    // The picked quarter arc runs from (2,0) to (0,2). From its end the new 45 degrees cover 90 to
    // 135. From its start they run back to -45, but the angles are still stored counterclockwise,
    // so there the anchor is the new arc's end, at angle 0.
    const Case cases[] = {
        {"from the end, on round", {0, 200}, {-100, 160}, M_PI_2, 3.0 * M_PI_4},
        {"from the start, back round", {200, 0}, {160, -100}, -M_PI_4, 0.0},
    };
    CDrawContext view;
    view.mZoom = 100.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto arc = std::make_unique<WZCircle>(&doc);
        PresetScope presets(*arc);
        presets.Fix(2, 2.0);
        presets.Fix(4, 45.0);
        arc->OnPlanButton(view, 0, nullptr, 0, c.press.x, c.press.y);
        arc->OnPlanDrag(view, 0, nullptr, 0, c.mouse.x, c.mouse.y);
        arc->OnPlanRelease(view, 0, nullptr, 0, c.mouse.x, c.mouse.y);
        // The fixed radius equals the picked arc's, and a smooth continuation with the same radius
        // and bend has the same centre, so both cases must give the origin.
        EXPECT_NEAR(arc->mArcCenter.x, 0.0, 1e-9);
        EXPECT_NEAR(arc->mArcCenter.y, 0.0, 1e-9);
        EXPECT_NEAR(arc->mArcRadius, 2.0, 1e-9);
        EXPECT_NEAR(std::remainder(arc->mStartAngle - c.start, 2.0 * M_PI), 0.0, 1e-9);
        EXPECT_NEAR(std::remainder(arc->mEndAngle - c.end, 2.0 * M_PI), 0.0, 1e-9);
    }
}

TEST(CircleCreationTest, ProjectingCurveLeavesAnArcThroughAStraightLead)
{
    CDocInfo doc;
    doc.mZoom = 100.0;
    qvx::test::RecordingProgramServices services;
    services.drawMethod = 49;
    services.altHeld = true;
    doc.SetServices(&services);
    auto* picked = new WZCircle(&doc);
    picked->mArcRadius = 2.0;
    picked->mStartAngle = 0.0;
    picked->mEndAngle = M_PI_2;
    doc.AssignObjectNumber(picked, FALSE, nullptr);
    doc.AddObject(picked, FALSE, FALSE);
    picked->RefreshPlanBounds();
    // Only the lead is expected to add to this count. The new arc is not put into the document by
    // its release and stays with the test's own pointer.
    const int before = doc.mObjects.GetCount();

    CDrawContext view;
    view.mZoom = 100.0;
    auto arc = std::make_unique<WZCircle>(&doc);
    arc->OnPlanButton(view, 0, nullptr, 0, 0, 200);
    ASSERT_EQ(TheCircleCreation().firstPicked, picked);
    // The toggle comes between press and release: it needs the arc picked by the press, and the
    // release reads the flag it sets to decide whether to make a lead.
    arc->OnPlanToggle(view, 0, nullptr, 0, -100, 300);
    ASSERT_TRUE(TheCircleCreation().leadIn);
    arc->OnPlanRelease(view, 0, nullptr, 0, -100, 300);

    ASSERT_EQ(doc.mObjects.GetCount(), before + 1) << "the lead joined the document";
    auto* lead = dynamic_cast<WZLine*>(doc.mObjects.GetTail());
    ASSERT_NE(lead, nullptr);
    EXPECT_NEAR(lead->mStart.x, 0.0, 1e-9);
    EXPECT_NEAR(lead->mStart.y, 2.0, 1e-9);
    EXPECT_NEAR(lead->Length2D(), doc.mCurveSetting, 1e-9);
    // The picked arc ends at (0,2), where its tangent is horizontal, so the lead's whole length
    // shows in x. The absolute value leaves open which way it runs.
    EXPECT_NEAR(std::fabs(lead->mEnd.x), doc.mCurveSetting, 1e-9) << "the lead runs on along the arc's tangent";
    // The new arc leaves the lead's far end.
    EXPECT_NEAR(std::sqrt(WZVector3::PlanDistanceSq(arc->mArcCenter, lead->mEnd)), arc->mArcRadius, 1e-9);
    for (WZObject* scratch : TheCircleCreation().scratch)
        EXPECT_EQ(scratch, nullptr);

    // Without the toggle there is no lead.
    auto plain = std::make_unique<WZCircle>(&doc);
    // A second creation without the toggle also shows that the first left no lead setting behind
    // in the shared state.
    plain->OnPlanButton(view, 0, nullptr, 0, 0, 200);
    plain->OnPlanRelease(view, 0, nullptr, 0, -100, 300);
    EXPECT_EQ(doc.mObjects.GetCount(), before + 1);
}


// No radius keeps two joints: the user is asked first, and No leaves the arc as it was.
TEST(CircleTest, ATypedRadiusForAnArcJoinedAtBothEndsAsksFirst)
{
    for (const int answer : {IDYES, IDNO}) {
        SCOPED_TRACE(answer == IDYES ? "yes" : "no");
        CDocInfo doc;
        auto* arc = new WZCircle(&doc);
        arc->mArcCenter = WZVector3(0, 1, 0);
        arc->mArcRadius = 1.0;
        arc->mStartAngle = -M_PI_2;
        arc->mEndAngle = 0.0;
        arc->RefreshPlanBounds();
        doc.AssignObjectNumber(arc, FALSE, nullptr);
        doc.AddObject(arc, FALSE, FALSE);
        const WZVector3 start = arc->GetStartPoint();
        const WZVector3 end = arc->GetEndPoint();
        // The arc runs from (0,0) to (1,1), heading along x at its start and along y at its end.
        // Each line follows the tangent there, so both joints are smooth before the edit.
        for (auto* line : {new WZLine(start - WZVector3(1, 0, 0), start, &doc), new WZLine(end, end + WZVector3(0, 1, 0), &doc)}) {
            doc.AssignObjectNumber(line, FALSE, nullptr);
            doc.AddObject(line, FALSE, FALSE);
        }
        std::vector<std::string> asked;
        const auto previous = qvx::SetMessageBoxHook([&](const qvx::MessageBoxRequest& r) {
            asked.push_back(r.text);
            return answer;
        });
        // The data bar edits a copy while the arc itself stays in the plan.
        std::unique_ptr<WZCircle> copy(static_cast<WZCircle*>(arc->CreateSame()));
        copy->SetDocument(&doc, TRUE);
        const int result = copy->ApplyPropertyEdit(2, doc.FormatLength(2.5));
        // The hook refers to locals of this loop, so it is taken out before the first ASSERT,
        // which could leave the test and let it outlive them.
        qvx::SetMessageBoxHook(previous);

        ASSERT_EQ(asked.size(), 1u);
        EXPECT_NE(asked[0].find("joined at both ends"), std::string::npos) << asked[0];
        EXPECT_EQ(result, answer == IDYES ? 1 : 0);
        EXPECT_NEAR(copy->mArcRadius, answer == IDYES ? 2.5 : 1.0, 1e-3);
        // The start stays put for either answer. After Yes it is the end that gives way: a circle
        // of radius 2.5 touching the x axis at (0,0) doesn't pass through (1,1).
        EXPECT_NEAR(copy->GetStartPoint().x, start.x, 1e-9);
        EXPECT_NEAR(copy->GetStartPoint().y, start.y, 1e-9);
        const WZVector3 moved = copy->GetEndPoint() - end;
        // The squared distance is compared, so 1e-16 means a move of 1e-8. The end must have moved
        // after Yes and stayed after No.
        EXPECT_EQ(moved.x * moved.x + moved.y * moved.y < 1e-16, answer == IDNO);
    }
}

// A radius typed for an arc another piece meets keeps that joint: the joined end stays, heading as
// before, and the centre moves; a free arc keeps its centre.
TEST(CircleTest, ATypedRadiusKeepsTheJoinedEnd)
{
    struct Case {
        const char* name;
        bool atStart;
        bool joined;
    };
    for (const Case c : {Case{"joined at its start", true, true}, Case{"joined at its end", false, true},
                         Case{"free", true, false}}) {
        SCOPED_TRACE(c.name);
        CDocInfo doc;
        auto* arc = new WZCircle(&doc);
        arc->mArcCenter = WZVector3(0, 1, 0);
        arc->mArcRadius = 1.0;
        arc->mStartAngle = -M_PI_2;
        arc->mEndAngle = 0.0;
        arc->RefreshPlanBounds();
        doc.AssignObjectNumber(arc, FALSE, nullptr);
        doc.AddObject(arc, FALSE, FALSE);
        const WZVector3 joint = c.atStart ? arc->GetStartPoint() : arc->GetEndPoint();
        if (c.joined) {
            // The line meets the arc along its tangent: from (-1,0) to the start at (0,0), or from
            // (1,2) down to the end at (1,1).
            auto* line = new WZLine(joint - WZVector3(c.atStart ? 1 : 0, c.atStart ? 0 : -1, 0), joint, &doc);
            doc.AssignObjectNumber(line, FALSE, nullptr);
            doc.AddObject(line, FALSE, FALSE);
        }
        // Taken before the edit as the reference for the kink check below.
        const double heading = arc->AngleAtPoint(joint);

        // The data bar edits a copy while the arc itself stays in the plan: the arc joins nothing.
        std::unique_ptr<WZCircle> copy(static_cast<WZCircle*>(arc->CreateSame()));
        copy->SetDocument(&doc, TRUE);
        ASSERT_EQ(copy->ApplyPropertyEdit(2, doc.FormatLength(2.5)), 1);
        EXPECT_NEAR(copy->mArcRadius, 2.5, 1e-3);
        if (!c.joined) {
            EXPECT_NEAR(copy->mArcCenter.x, 0.0, 1e-12);
            EXPECT_NEAR(copy->mArcCenter.y, 1.0, 1e-12);
            continue;
        }
        // Keeping the joint and its heading at radius 2.5 puts the centre at (0,2.5) when the
        // start is joined, and at (-1.5,1) when the end is.
        const WZVector3 kept = c.atStart ? copy->GetStartPoint() : copy->GetEndPoint();
        EXPECT_NEAR(kept.x, joint.x, 1e-9);
        EXPECT_NEAR(kept.y, joint.y, 1e-9);
        // Compared modulo half a turn, so the same tangent line passes whichever way along it the
        // angle points.
        EXPECT_NEAR(std::remainder(copy->AngleAtPoint(kept) - heading, M_PI), 0.0, 1e-9) << "no kink at the joint";
    }
}
