// Connection curves: the solver's known answers, evaluation against an integrated curvature
// profile, records, chains, transforms, crossings, drawing steps and data-bar rows.

#include "document/CDocInfo.h"
#include "foundation/TableValue.h"
#include "foundation/WZMatrix.h"
#include "objects/ByteBuffer.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/WZLayer.h"
#include "objects/tests/RecordBytes.h"
#include "platform/core/CObList.h"
#include "track/curve/CurveGeometry.h"
#include "track/curve/CurveSettings.h"
#include "track/curve/CurveWalk.h"
#include "track/curve/WZCurve.h"
#include "track/line/WZLine.h"
#include "track/path/WZTrackPath.h"
#include "track/polygon/WZPolygon.h"
#include "track/spiral/WZSpiral.h"
#include "track/tests/PlanChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using qvx::test::WriteBytes;

namespace {

using qvx::kPi;
const WZVector3 kX{1.0, 0.0, 0.0};
const WZVector3 kY{0.0, 1.0, 0.0};

// A unit direction in the plan, with the angle in radians counted from x towards y.
WZVector3 Unit(double angle)
{
    return {std::cos(angle), std::sin(angle), 0.0};
}

// A curve without a document, bounds or easements unless asked for, defined and solved.
std::unique_ptr<WZCurve> Solved(const WZVector3& p0, const WZVector3& u0, const WZVector3& p1, const WZVector3& u1,
                                double easement = 0.0, double maxRadius = 0.0, double fixedRadius = 0.0)
{
    auto c = std::make_unique<WZCurve>();
    // An easement of zero turns easements off altogether instead of asking for easements of no
    // length. A maximum radius of zero likewise means no upper bound, and a fixed radius of zero
    // means that none is asked for.
    c->mNoEasements = easement > 0.0 ? 0 : 1;
    c->mEntryEasementFactor = c->mExitEasementFactor = easement;
    c->mMaxRadius = maxRadius;
    c->Define(p0, p1, u0, u1, fixedRadius);
    c->Solve(true);
    return c;
}

// Right angle: from (0, 0) along x to the vertex (1, 0), then along y to (1, 1).
std::unique_ptr<WZCurve> RightAngle(double easement = 0.0, double fixedRadius = 0.0)
{
    return Solved({0, 0, 0}, kX, {1, 1, 0}, kY, easement, 0.0, fixedRadius);
}

// A 45-degree turn with both ends 3 from the vertex at the origin.
std::unique_ptr<WZCurve> FortyFive()
{
    // The end is the end direction times 3, so both tangents meet at the origin and the solver
    // sees equal legs. The radius is held at 2, which leaves a straight on each side.
    return Solved({-3, 0, 0}, kX, Unit(kPi / 4) * 3.0, Unit(kPi / 4), 0.2, 2.0);
}

// An S: both ends heading along x, the end 2 to the side.
std::unique_ptr<WZCurve> SCurve()
{
    return Solved({0, 0, 0}, kX, {4, 2, 0}, kX, 0.1, 3.0);
}

// The fraction runs over the whole chain, so for a reverse curve 1.0 is the partner's end and not
// the joint.
WZVector3 At(const WZCurve& c, double f)
{
    WZVector3 p;
    c.Evaluate(f, nullptr, nullptr, nullptr, p);
    return p;
}

using qvx::test::PlanGap;

// ------------------------------------------------------------------------------------------- solver

TEST(CurveSolver, EndsCloserThanTheShortestLengthMakeATinyStraight)
{
    // The ends are only 5e-8 apart. The start stays, and the end is put 0.0001 away along the
    // start direction; the given end direction x plays no part, as the cosine and sine of 0.3
    // show.
    auto c = Solved({0, 0, 0}, Unit(0.3), {5e-8, 0, 0}, kX);
    EXPECT_TRUE(c->IsStraight());
    EXPECT_NEAR(c->mEnd.x, 0.0001 * std::cos(0.3), 1e-15);
    EXPECT_NEAR(c->mEnd.y, 0.0001 * std::sin(0.3), 1e-15);
    EXPECT_NEAR(c->Length3D(), 0.0001, 1e-15);
}

TEST(CurveSolver, DegenerateInputsGiveTheStraight)
{
    struct Case {
        const char* name;
        WZVector3 p1, u0, u1;
    };
    const Case cases[] = {
        {"on one line, same way", {5, 0, 0}, kX, kX},
        {"almost opposite, end on the start tangent", {0, 5e-7, 0}, kX, Unit(kPi - 0.3)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto c = Solved({0, 0, 0}, k.u0, k.p1, k.u1);
        EXPECT_TRUE(c->IsStraight());
        // Measured between the curve's own ends and not the given ones, so the check holds even
        // where the solver has moved an end.
        EXPECT_NEAR(c->Length3D(), WZVector3::Distance(c->mStart, c->mEnd), 1e-12);
    }
}

TEST(CurveSolver, RightAngleWithoutBoundsIsAQuarterCircle)
{
    auto c = RightAngle();
    ASSERT_FALSE(c->IsStraight());
    // The legs to the vertex (1, 0) are both 1 long, and for a right angle the tangent length
    // equals the radius. So the radius is 1, the centre is (0, 1) and the arc takes up everything:
    // pi / 2 long with no straights.
    EXPECT_NEAR(c->GetRadius(), 1.0, 1e-8);
    EXPECT_NEAR(c->mCentre.x, 0.0, 1e-7);
    EXPECT_NEAR(c->mCentre.y, 1.0, 1e-7);
    EXPECT_LT(c->mLeadInLength, 1e-7);
    EXPECT_LT(c->mLeadOutLength, 1e-7);
    EXPECT_NEAR(c->Length3D(), kPi / 2, 1e-7);
    // A turn of -1 is to the left and +1 to the right; Profile and the mirror test rely on this
    // sign.
    EXPECT_DOUBLE_EQ(c->GetTurn(), -1.0);
}

TEST(CurveSolver, RoomToSpareStopsAtTheMaximumRadius)
{
    auto c = FortyFive();
    ASSERT_FALSE(c->IsStraight());
    EXPECT_NEAR(c->GetRadius(), 2.0, 1e-10);
    EXPECT_NEAR(c->mLeadInLength, c->mLeadOutLength, 1e-9);
    // The leg is 3. The arc takes 2 * tan(22.5 degrees) = 0.83 of it and half of the 0.6 easement
    // another 0.3, which leaves about 1.87.
    EXPECT_NEAR(c->mLeadInLength, 1.87, 0.01);
    // An easement's full length is radius times factor times 1.5, here 2.0 * 0.2 * 1.5 = 0.6.
    EXPECT_NEAR(c->mEntrySpiralLength, 2.0 * 0.2 * 1.5, 1e-9);
}

TEST(CurveSolver, FixedRadiusBelowTheFitIsKeptExactly)
{
    auto c = RightAngle(0.0, 0.4);
    // Compared exactly, because a fixed radius that fits must come through untouched by the
    // search. The straight is what remains of the leg: 1 - 0.4 = 0.6.
    EXPECT_EQ(c->GetRadius(), 0.4);
    EXPECT_NEAR(c->mLeadInLength, 0.6, 1e-9);
}

TEST(CurveSolver, PreferredRadiiPickTheLargestAtOrBelow)
{
    // The table is unsorted and holds a negative entry on purpose, so neither its order nor a
    // nonsense value may affect the answer.
    const double table[] = {0.5, 1.2, 0.9, -3.0};
    EXPECT_DOUBLE_EQ(RoundDownToTableValue(1.0, table), 0.9);
    // 1.199995 is a hair under 1.2 and still takes it, so rounding noise does not drop a radius to
    // the next entry, 0.9.
    EXPECT_DOUBLE_EQ(RoundDownToTableValue(1.199995, table), 1.2);
    // No positive entry is at or below 0.3, so the value comes back unchanged; -3.0 is below it
    // but is not taken.
    EXPECT_DOUBLE_EQ(RoundDownToTableValue(0.3, table), 0.3);
}

// A radius far above its bound used to turn the search's scale negative and the curve straight.
TEST(CurveSolver, RadiusFarAboveTheBoundReachesIt)
{
    WZLayer layer;
    layer.mMinRadius = 0.5;
    WZCurve c;
    c.mLayer = &layer;
    c.mNoEasements = 1;
    c.mMaxRadius = 0.0;
    // Legs of 100 would allow a radius of 100, two hundred times the layer's bound of 0.5, which
    // gives the search a very long way to come down.
    c.Define({0, 0, 0}, {100, 100, 0}, kX, kY, 0.0);
    c.mSweep = -1.0;
    c.Solve(false);
    c.mLayer = nullptr;
    EXPECT_FALSE(c.IsStraight());
    // Strictly greater, since the search's floor lies slightly above the layer's minimum; the test
    // of the long way round puts that margin at 0.00001.
    EXPECT_GT(c.GetRadius(), 0.5);
    EXPECT_TRUE(std::isfinite(c.Length3D()));
}

// The ends of connections whose radius search runs long, solved on a layer with a minimum radius
// and easements as the connection tool's defaults make them.
struct SearchCase {
    // The order is start, end, start direction, end direction, unlike the arguments of Solved,
    // which pair each point with its direction. The tables below fill this by position, so a
    // change of order would swap values without an error.
    WZVector3 start, end, u0, u1;
};

std::unique_ptr<WZCurve> SolvedOnLayer(const SearchCase& k, WZLayer& layer)
{
    auto c = std::make_unique<WZCurve>();
    c->mLayer = &layer;
    c->mEntryEasementFactor = c->mExitEasementFactor = 0.3;
    c->Define(k.start, k.end, k.u0, k.u1, 0.0);
    c->Solve(true);
    // The layer belongs to the caller, so the curve is returned without a pointer to it. Radius
    // and lengths are already worked out by then and stay as they are.
    c->mLayer = nullptr;
    return c;
}

// The search takes runs of like passes (a slow approach to zero, the easements shortened a
// thousandth at a time at the bound, an easement balance met again at another radius) in one
// step; it must land where the passes taken one at a time land. The values are theirs.
TEST(CurveSolver, LongSearchesEndWhereTheirSinglePassesEnd)
{
    struct Case {
        const char* name;
        SearchCase ends;
        double radius, length, easement;
    };
    // All the expected easements are shorter than the full length. In the first case that would be
    // 1.0115 * 0.3 * 1.5 = 0.455, but 0.068 is expected. In "all three" the radius 0.156 lies
    // under the layer's minimum of 0.6096, so that minimum is no guarantee for every pair of ends.
    const Case cases[] = {
        {"slow approach and cycles at the bound",
         {{1.7593652246890974, 0.30328831921873806, 0}, {1.6996108949416342, 1.8923018234531166, 0},
          {0.72937541163566411, 0.68411366665292217, 0}, {-0.69330654520656609, 0.72064279249412866, 0}},
         1.0114602840275382, 1.8111620341341865, 0.068273569171858478},
        {"cycles at the bound only",
         {{2.1443198290989547, 3.1995117112993059, 0}, {0.27051194018463415, 0.65424582284275579, 0},
          {-0.86044783642791134, -0.50953853709658348, 0}, {-0.24663240884192095, -0.96910910371785874, 0}},
         3.048, 3.2829660909558371, 0.81747359999999947},
        {"easements cut to the arc",
         {{0.88734264133669027, 0.17157244220645457, 0}, {1.46157015335317, 2.8390936140993364, 0},
          {0.1823592531904403, 0.98323196793830137, 0}, {0.22113866839899735, 0.97524237466320052, 0}},
         3.048000000074957, 2.7290332709108238, 0.11968977672619549},
        {"all three",
         {{2.2563210498207065, 0.69190508888380253, 0}, {1.2314030670634013, 1.0421301594567789, 0},
          {-0.82999691101697082, 0.55776798734087152, 0}, {-0.94821014712897611, 0.3176436948558013, 0}},
         0.15622343450702358, 1.0837088620070885, 0.0070300545528160048},
        {"cut easements cycling at the bound",
         {{3.7211261158159763, 2.7231860837720303, 0}, {2.3019150072480352, 0.69636072327763787, 0},
          {-0.6628010406418875, -0.74879555322132552, 0}, {-0.38147070288020551, -0.92438092951124973, 0}},
         3.048, 2.4941423989216434, 0.68854319999999947},
    };
    WZLayer layer;
    layer.mMinRadius = 0.6096;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto c = SolvedOnLayer(k.ends, layer);
        // The tolerance is tight so that a shortcut which stops one pass early or late is noticed;
        // the easement is checked too, because it is what the passes at the bound change.
        EXPECT_NEAR(c->GetRadius(), k.radius, 1e-9);
        EXPECT_NEAR(c->mLength, k.length, 1e-9);
        EXPECT_NEAR(c->mEntrySpiralLength, k.easement, 1e-9);
    }
}

// The search sets the radius to its floor by scaling the seed; a radius a rounding error below it
// counted as below, and the search went on shortening the easements down to a radius far under the
// layer's minimum.
TEST(CurveSolver, LongWayRoundStopsAtTheLayersMinimumRadius)
{
    const SearchCase cases[] = {
        {{0.99000534065766388, 0.49555199511711301, 0}, {1.9067063401235982, 1.4417334248874647, 0},
         {-0.94042280446033877, -0.34000727764409894, 0}, {0.99355307470638798, 0.11336793083355881, 0}},
        {{1.9571831845578698, 3.5798886091401543, 0}, {2.092744335088121, 2.4960097657740139, 0},
         {-0.014596490302340588, -0.99989346556063341, 0}, {-0.05397549871236558, 0.99854226026681081, 0}},
        {{1.0764934767681391, 1.8170443274586099, 0}, {1.4099336232547495, 0.53803311207751581, 0},
         {-0.15083314695552624, -0.98855923534176371, 0}, {-0.25628300185605252, 0.96660179130790491, 0}},
    };
    WZLayer layer;
    layer.mMinRadius = 0.6096;
    for (const SearchCase& k : cases) {
        auto c = SolvedOnLayer(k, layer);
        ASSERT_FALSE(c->IsStraight());
        // The floor is the layer's minimum plus 0.00001, and the radius must end on it, neither
        // under it nor well above it.
        EXPECT_NEAR(c->GetRadius(), 0.6096 + 0.00001, 1e-9);
        // The easements may not start before the curve's start or finish beyond its end. A
        // negative projection on the end direction would mean a straight running backwards; -1e-8
        // only allows for rounding.
        EXPECT_GT(WZVector3::Dot(c->mEntrySpiralStart - c->mStart, c->muvStart), -1e-8);
        EXPECT_GT(WZVector3::Dot(c->mEnd - c->mExitSpiralEnd, c->muvEnd), -1e-8);
    }
}

TEST(CurveSolver, VertexBehindTheStartSplitsIntoAReverseCurve)
{
    auto c = SCurve();
    // One arc cannot leave and arrive along x while moving 2 to the side, so the solver adds a
    // partner that turns back.
    ASSERT_NE(c->GetPartner(), nullptr);
    EXPECT_EQ(c->GetPartner()->GetOwner(), c.get());
    // GetEndPoint answers for the whole chain, whereas mEnd of the first curve is only the joint
    // with its partner.
    EXPECT_NEAR(PlanGap(c->GetEndPoint(), {4, 2, 0}), 0.0, 1e-12);
    EXPECT_NEAR(PlanGap(At(*c, 0.0), {0, 0, 0}), 0.0, 1e-12);
    EXPECT_NEAR(PlanGap(At(*c, 1.0), {4, 2, 0}), 0.0, 1e-6);
    // The two halves of an S bend opposite ways, so one turn is -1 and the other +1.
    EXPECT_DOUBLE_EQ(c->GetTurn(), -c->GetPartner()->GetTurn());
}

// ------------------------------------------------------------------------------------------- outside check

// The curvature profile of each piece of the chain: (length, start curvature, end curvature), signed
// positive to the left.
std::vector<double> Profile(const WZCurve& chain)
{
    std::vector<double> pieces;
    for (const WZCurve* c = &chain; c != nullptr; c = c->GetPartner()) {
        // The turn is -1 to the left, so the minus sign makes a left bend positive, as the
        // integration expects. A left arc of radius 2 gives 0.5.
        const double k = c->IsStraight() ? 0.0 : -c->GetTurn() / c->GetRadius();
        // The arc's length is not taken from a field: it is what remains of the whole once both
        // straights and both easements are taken off.
        const double arc = c->mLength - c->mLeadInLength - c->mEntrySpiralLength - c->mExitSpiralLength -
                           c->mLeadOutLength;
        // Five stretches in the order they are travelled. The easements run linearly between 0 and
        // the arc's curvature. A straight puts its whole length into the middle row with zero
        // curvature, which counts it once only as long as its other four lengths are zero.
        const double part[5][3] = {{c->mLeadInLength, 0, 0},
                                   {c->mEntrySpiralLength, 0, k},
                                   {c->IsStraight() ? c->mLength : arc, k, k},
                                   {c->mExitSpiralLength, k, 0},
                                   {c->mLeadOutLength, 0, 0}};
        for (const auto& p : part)
            pieces.insert(pieces.end(), {p[0], p[1], p[2]});
    }
    return pieces;
}

// Has a separate script integrate the curvature profile and returns one plan point for each
// fraction. The input is plain text: start point and heading, the number of pieces, three numbers
// for each piece, the number of fractions, then the fractions.
std::vector<WZVector3> Integrated(const WZCurve& c, const std::vector<double>& fractions)
{
    std::ostringstream in;
    // Seventeen significant digits carry a double through text without loss, so any difference
    // found comes from the geometry and not from the printing.
    in.precision(17);
    in << c.mStart.x << ' ' << c.mStart.y << ' ' << std::atan2(c.muvStart.y, c.muvStart.x) << '\n';
    const std::vector<double> pieces = Profile(c);
    in << pieces.size() / 3 << '\n';
    for (double v : pieces)
        in << v << ' ';
    in << '\n' << fractions.size() << '\n';
    for (double f : fractions)
        in << f << ' ';
    const std::string input = testing::TempDir() + "curve_profile.txt";
    {
        FILE* f = std::fopen(input.c_str(), "w");
        std::fputs(in.str().c_str(), f);
        std::fclose(f);
    }
    const std::string command = std::string("/usr/bin/python3 ") + CURVE_ORACLE_SCRIPT + " < " + input;
    // If the pipe cannot be opened or the script prints nothing, the result is empty, and the
    // caller's size check fails instead of comparing nothing.
    FILE* pipe = popen(command.c_str(), "r");
    std::vector<WZVector3> points;
    double x = 0.0, y = 0.0;
    // Reading stops at the first thing that is not a pair of numbers, so an error in mid-output
    // also shows as too few points.
    while (pipe != nullptr && std::fscanf(pipe, "%lf %lf", &x, &y) == 2)
        points.emplace_back(x, y, 0.0);
    if (pipe != nullptr)
        pclose(pipe);
    return points;
}

TEST(CurveOracle, EvaluateFollowsTheIntegratedCurvatureProfile)
{
    struct Case {
        const char* name;
        std::unique_ptr<WZCurve> curve;
    };
    // Together these cover a left turn, a right turn, a curve with a partner and a vertex behind
    // the start, so both curvature signs and the passage from one chain member to the next are
    // tested.
    Case cases[] = {
        {"45 degrees with easements", FortyFive()},
        {"right angle with easements", RightAngle(0.3)},
        {"right turn with easements", Solved({0, 0, 0}, kX, {2, -2, 0}, kY * -1.0, 0.25, 0.0, 0.0)},
        {"S-curve chain", SCurve()},
        {"loop: the vertex behind the start", Solved({0, 0, 0}, kY, {2, -1, 0}, kX * -1.0, 0.25, 0.0, 0.0)},
    };
    std::vector<double> fractions;
    // Dividing by 199 makes the first fraction 0 and the last exactly 1, so both ends of the chain
    // are compared.
    for (int i = 0; i < 200; ++i)
        fractions.push_back(i / 199.0);
    for (Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A curve that fell back to a straight would match its own zero curvature and prove
        // nothing.
        ASSERT_FALSE(k.curve->IsStraight());
        const std::vector<WZVector3> expected = Integrated(*k.curve, fractions);
        ASSERT_EQ(expected.size(), fractions.size());
        double worst = 0.0;
        for (size_t i = 0; i < fractions.size(); ++i)
            worst = std::max(worst, PlanGap(At(*k.curve, fractions[i]), expected[i]));
        EXPECT_LT(worst, 1e-6);
        // The script knows only the start and the profile, so arriving at the chain's end shows
        // that the lengths and radii fit together, independently of Evaluate.
        EXPECT_LT(PlanGap(expected.back(), k.curve->GetEndPoint()), 1e-6);
    }
}

// ------------------------------------------------------------------------------------------- object and records

TEST(CurveObject, DefineFlattensDirectionsAndSolvesParallelTangentsAtOnce)
{
    WZCurve c;
    // The start direction points straight up and has no part in the plan, so the x axis replaces
    // it. The end direction has length 2 and is brought to 1.
    c.Define({0, 0, 0}, {3, 1, 0}, WZVector3(0, 0, 2), kY * 2.0, 0.0);
    EXPECT_EQ(c.muvStart.x, 1.0);
    EXPECT_EQ(c.muvStart.z, 0.0);
    EXPECT_EQ(c.muvEnd.y, 1.0);
    EXPECT_EQ(c.mParallel, 0);

    WZCurve parallel;
    // Opposite directions along x are parallel and have no vertex. Define solves this case itself,
    // so there is a length without a call of Solve.
    parallel.Define({0, 0, 0}, {0, 2, 0}, kX, kX * -1.0, 0.0);
    EXPECT_EQ(parallel.mParallel, 1);
    EXPECT_GT(parallel.Length3D(), 0.0);
}

TEST(CurveRecords, StateRecordIs512BytesAndHoldsTheChainsEnd)
{
    auto c = SCurve();
    ByteBuffer base, whole;
    // Only the part common to all objects is written here, so that the difference between the two
    // lengths is the curve's own record.
    ASSERT_TRUE(c->WZObject::WriteState(base, 0, 0));
    ASSERT_TRUE(c->WriteState(whole, 0, 0));
    ASSERT_EQ(whole.GetLength() - base.GetLength(), 512u);

    // The record's second vector is the partner's end.
    WZVector3 end;
    // The offset 24 skips the start point, three doubles of 8 bytes. What follows must be the
    // partner's end (4, 2), not the joint held by the first curve.
    ReadVector3(whole.GetData() + base.GetLength() + 24, whole.GetData() + whole.GetLength(), end);
    EXPECT_EQ(end.x, 4.0);
    EXPECT_EQ(end.y, 2.0);

    // Read back into a curve that owns a partner: the partner goes (the leak check sees it).
    auto target = SCurve();
    const BYTE* data = whole.GetData();
    int kind = 0, first = 0, second = 0;
    // Takes the header off the front, so that p stands where ReadState expects to begin.
    const BYTE* p = ReadStateHeader(data, data + whole.GetLength(), kind, first, second);
    ASSERT_EQ(kind, qvx::kKindCurve);
    // Returning the very end of the data shows that the record was read whole, with no bytes left
    // and none read beyond.
    EXPECT_EQ(target->ReadState(p, data + whole.GetLength()), data + whole.GetLength());
    EXPECT_NEAR(PlanGap(target->GetEndPoint(), {4, 2, 0}), 0.0, 1e-12);

    // Cut short: refused.
    for (UINT cut : {whole.GetLength() - 1, base.GetLength() + 100})
        EXPECT_EQ(WZCurve().ReadState(p, data + cut), nullptr);
}

TEST(CurveRecords, FileRoundTripWritesTheChainAsOneCurve)
{
    CDocInfo doc;
    qvx::TransferContext transfer(&doc);
    auto c = SCurve();
    // These are set after solving, so they only travel through the file as settings and do not
    // alter the solved chain being written.
    c->mNoEasements = 1;
    c->mFixedRadiusOn = 1;
    c->mFixedRadius = 0.75;
    const std::string bytes = WriteBytes(transfer, [&](CArchive& ar) { c->Serialize(ar); });
    WZCurve loaded;
    qvx::test::ReadArchive(transfer, bytes, [&](CArchive& ar) { loaded.Serialize(ar); }, nullptr);
    EXPECT_EQ(loaded.mNoEasements, 1);
    EXPECT_EQ(loaded.mFixedRadiusOn, 1);
    EXPECT_EQ(loaded.GetFixedRadius(), 0.75);
    EXPECT_EQ(loaded.mStart.x, 0.0);
    EXPECT_EQ(loaded.GetEndPoint().x, 4.0);
    EXPECT_EQ(loaded.GetEndPoint().y, 2.0);
    // The final direction belongs to the last curve of the chain, so it is read through Last,
    // which works whether or not the loaded curve has a partner.
    EXPECT_NEAR(loaded.Last().muvEnd.x, 1.0, 1e-15);
}

TEST(CurveRecords, DamagedFileValuesAreRepaired)
{
    CDocInfo doc;
    qvx::TransferContext transfer(&doc);
    WZCurve c;
    c.Define({0, 0, 0}, {1, 1, 0}, kX, kY, 0.0);
    // One component is not a number and the other is finite but absurdly large. The direction is
    // not patched by component but comes back as the plain x axis.
    c.muvStart = WZVector3(std::numeric_limits<double>::quiet_NaN(), 2e10, 0.0);
    c.mFixedRadius = std::numeric_limits<double>::infinity();
    c.mFixedRadiusOn = 1;
    // Writing does not clean the values; the repair happens on loading, so the damaged numbers do
    // reach the file.
    const std::string bytes = WriteBytes(transfer, [&](CArchive& ar) { c.Serialize(ar); });
    WZCurve loaded;
    qvx::test::ReadArchive(transfer, bytes, [&](CArchive& ar) { loaded.Serialize(ar); }, nullptr);
    EXPECT_EQ(loaded.muvStart.x, 1.0);
    EXPECT_EQ(loaded.muvStart.y, 0.0);
    EXPECT_TRUE(std::isfinite(loaded.GetFixedRadius()));
    EXPECT_TRUE(std::isfinite(loaded.Length3D()));
}

TEST(CurveObject, CopiesOwnIndependentChains)
{
    auto original = SCurve();
    ASSERT_NE(original->GetPartner(), nullptr);
    std::unique_ptr<WZObject> copy(original->CreateSame());
    auto* curve = dynamic_cast<WZCurve*>(copy.get());
    ASSERT_NE(curve, nullptr);
    ASSERT_NE(curve->GetPartner(), nullptr);
    EXPECT_NE(curve->GetPartner(), original->GetPartner());
    EXPECT_EQ(curve->GetPartner()->GetOwner(), curve);
    // The original goes before the last check, so a copy that still leaned on the original's
    // partner would be reading freed memory.
    original.reset();
    EXPECT_NEAR(PlanGap(curve->GetEndPoint(), {4, 2, 0}), 0.0, 1e-12);
}

// ------------------------------------------------------------------------------------------- queries and transforms

TEST(CurveQueries, EndAnglesPointOutOfTheCurve)
{
    auto straight = Solved({0, 0, 0}, kX, {1, 0, 0}, kX);
    ASSERT_TRUE(straight->IsStraight());
    EXPECT_DOUBLE_EQ(straight->GetEndAngle(TRUE), 0.0);
    // At the start, outwards means against the direction of travel: a curve that sets off along x
    // has its start angle at pi. TRUE asks for the end, where outwards and onwards agree.
    EXPECT_DOUBLE_EQ(straight->GetEndAngle(FALSE), kPi);
    auto quarter = RightAngle();
    EXPECT_NEAR(quarter->GetEndAngle(TRUE), kPi / 2, 1e-12);
    EXPECT_NEAR(quarter->GetEndAngle(FALSE), kPi, 1e-12);
}

TEST(CurveQueries, NearestPointsLieOnTheArc)
{
    auto c = RightAngle();
    WZVector3 p;
    // The point lies beyond the centre (0, 1), on the side away from the quarter arc. The nearest
    // point is therefore one of the arc's ends, still at distance 1 from the centre.
    c->NearestPointOnObject(p, {-1, 2, 0});
    EXPECT_NEAR(WZVector3::Distance(p, c->mCentre), 1.0, 1e-7);
    // The point is half a unit from the centre, straight towards the end (1, 1), so 0.5 remains to
    // the arc.
    EXPECT_NEAR(c->Distance2D({0.5, 1.0, 0}, FALSE), 0.5, 1e-7);
    EXPECT_NEAR(c->ParameterOfPoint(At(*c, 0.3)), 0.3, 1e-8);
}

// The tangent inside a rising reverse curve against a central difference of the evaluated chain.
TEST(CurveQueries, TangentAtPointFollowsTheChainAndItsGrade)
{
    auto c = Solved({0, 0, 0}, kX, {4, 2, 1}, kX, 0.1, 3.0);
    ASSERT_NE(c->GetPartner(), nullptr);
    // The fractions lie in both halves of the S, and all are far enough from 0 and 1 for f - h and
    // f + h to stay on the curve.
    for (double f : {0.05, 0.2, 0.35, 0.45, 0.55, 0.65, 0.8, 0.95}) {
        SCOPED_TRACE(f);
        const double h = 1e-6;
        const WZVector3 expected = qvx::curve::Normalise(At(*c, f + h) - At(*c, f - h));
        WZVector3 t;
        c->TangentAtPoint(t, At(*c, f));
        EXPECT_NEAR(WZVector3::Distance(t, expected), 0.0, 1e-6);
    }
}

// Grading a path sets the chain's ends; the joint between a curve and its partner stays put, and the
// path's direction inside a curve is the curve's own.
TEST(CurveQueries, GradedPathKeepsTheJointAndFollowsTheCurve)
{
    auto s = SCurve();
    ASSERT_NE(s->GetPartner(), nullptr);
    auto quarter = Solved({4, 2, 0}, kX, {5, 3, 1}, kY);
    // Copied before the path is built, because grading changes the heights held in the curves
    // themselves.
    const WZVector3 joint = s->mEnd;
    CObList list;
    // The list only borrows the curves, which stay owned by their unique_ptrs and outlive its use
    // here.
    list.AddTail(s.get());
    list.AddTail(quarter.get());
    WZTrackPath path;
    ASSERT_EQ(path.Build(list), 0);
    EXPECT_NEAR(PlanGap(s->mEnd, joint), 0.0, 1e-12);
    EXPECT_NEAR(PlanGap(s->GetEndPoint(), {4, 2, 0}), 0.0, 1e-12);
    // Only the last curve's end was given a height, so a positive height at the S's end shows that
    // the grade was spread over the whole path.
    EXPECT_GT(s->GetEndPoint().z, 0.0);
    EXPECT_NEAR(s->GetEndPoint().z, quarter->mStart.z, 1e-12);
    // The joint is stored twice, as the first curve's end and the partner's start; both must
    // receive the same height or the chain would have a step in it.
    EXPECT_NEAR(s->GetPartner()->mStart.z, s->mEnd.z, 1e-12);
    const WZVector3 inside = At(*quarter, 0.5);
    const WZVector3 d = path.PlanDirectionAtPoint(inside);
    // Half way round a quarter turn from x to y the heading is 45 degrees, so both components are
    // the square root of 0.5.
    EXPECT_NEAR(d.x, std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(d.y, std::sqrt(0.5), 1e-6);
}

TEST(CurveTransforms, MirroringTurnsTheOtherWayWithTheSameRadius)
{
    auto c = FortyFive();
    const double radius = c->GetRadius();
    c->MirrorX(WZVector3());
    // FortyFive turns left, which is -1, so its mirror image must give +1.
    EXPECT_DOUBLE_EQ(c->GetTurn(), 1.0);
    EXPECT_NEAR(c->GetRadius(), radius, 1e-9);
}

TEST(CurveTransforms, MatrixTurnsTheDirectionsWithThePoints)
{
    auto byMatrix = FortyFive();
    auto byRotation = FortyFive();
    WZMatrix m;
    // The entries 0, 1, 4 and 5 are a left quarter turn and entry 3 is the shift in x. The matrix
    // turns first and shifts after, so the comparison curve is rotated before it is translated.
    m.m[0] = 0.0, m.m[1] = -1.0, m.m[4] = 1.0, m.m[5] = 0.0;
    m.m[3] = 2.0;
    byMatrix->TransformByMatrix(m);
    byRotation->RotateZ(WZRotation::FromAngle(kPi / 2, WZVector3()));
    byRotation->Translate({2, 0, 0});
    for (double f : {0.0, 0.37, 1.0})
        EXPECT_LT(PlanGap(At(*byMatrix, f), At(*byRotation, f)), 1e-9) << f;

    auto translated = FortyFive();
    WZMatrix shift;
    shift.m[3] = 1.5, shift.m[7] = -0.5;
    translated->TransformByMatrix(shift);
    auto moved = FortyFive();
    moved->Translate({1.5, -0.5, 0});
    // The moved curve is solved once more while the transformed one is not, so the matrix route
    // must by itself leave a curve in its solved state.
    moved->Solve(true);
    EXPECT_LT(PlanGap(At(*translated, 0.6), At(*moved, 0.6)), 1e-12);
}

TEST(CurveTransforms, ParallelCopyInsideHasASmallerFixedRadius)
{
    auto source = FortyFive();
    // Set without solving again: the offset works from this stored value and gives 1.5 - 0.1 =
    // 1.4.
    source->mFixedRadius = 1.5;
    std::unique_ptr<WZObject> copyObject(source->CreateSame());
    auto* copy = static_cast<WZCurve*>(copyObject.get());
    const WZVector3 inside = source->mCentre;
    // The point tells which side the copy goes to. The centre is on the inside of the bend, so the
    // radius shrinks by the distance instead of growing.
    EXPECT_EQ(copy->OffsetFrom(source.get(), 0.1, 0, &inside), 0);
    EXPECT_NEAR(copy->GetFixedRadius(), 1.4, 1e-12);
    EXPECT_LT(copy->Length3D(), source->Length3D());

    EXPECT_EQ(copy->OffsetFrom(nullptr, 0.1, 0, nullptr), qvx::kErrInvalidArgument);
}

// The crossing used to be answered at the end of the chord that held it, up to 0.01 off the curve.
TEST(CurveTransforms, IntersectAnswersThePointOnTheCurve)
{
    auto c = RightAngle();
    WZLine across({0, 1, 0}, {2, -1, 0}, nullptr);
    WZVector3 x;
    ASSERT_EQ(c->Intersect(x, &across, FALSE), 0);
    EXPECT_LT(c->Distance2D(x, FALSE), 1e-9);
    // The line runs from (0, 1) to (2, -1), where x + y is 1 throughout. With the distance check
    // before it, this puts the answer on both the curve and the line.
    EXPECT_LT(std::fabs(x.x + x.y - 1.0), 1e-9);

    // A line starting on the curve: with the ends excluded, that start is no crossing.
    const WZVector3 on = At(*c, 0.5);
    // Runs from the arc straight away from the centre, so its start is the only point the two
    // share; leaving the ends out leaves no crossing.
    WZLine outward(on, on + (on - c->mCentre), nullptr);
    EXPECT_EQ(c->Intersect(x, &outward, TRUE), qvx::kErrNotFound);

    WZLine away({5, 5, 0}, {6, 6, 0}, nullptr);
    EXPECT_EQ(c->Intersect(x, &away, FALSE), qvx::kErrNotFound);
}

// ------------------------------------------------------------------------------------------- utilities and drawing

TEST(CurveGeometry, ClosestApproachAndSegmentDistance)
{
    using qvx::curve::Segment;
    WZVector3 mid;
    // Parallel lines, and in the next check a line of no length, have no single closest approach;
    // -1 says so, since a real distance cannot be negative.
    EXPECT_EQ(qvx::curve::ClosestApproachOfLines({{0, 0, 0}, {1, 0, 0}}, {{0, 1, 0}, {2, 1, 0}}, mid), -1.0);
    EXPECT_EQ(qvx::curve::ClosestApproachOfLines({{0, 0, 0}, {0, 0, 0}}, {{0, 1, 0}, {2, 3, 0}}, mid), -1.0);
    // The first line is the x axis; the second crosses above it at x = 2 and height 1. The gap is
    // 1 and its middle (2, 0, 0.5). As x = 2 lies beyond the first pair's end, the pairs stand for
    // endless lines and not segments.
    EXPECT_NEAR(qvx::curve::ClosestApproachOfLines({{0, 0, 0}, {1, 0, 0}}, {{2, -1, 1}, {2, 1, 1}}, mid), 1.0, 1e-15);
    EXPECT_NEAR(mid.x, 2.0, 1e-15);
    EXPECT_NEAR(mid.z, 0.5, 1e-15);
    const Segment s{{0, 0, 0}, {1, 0, 0}};
    // With true the distance stops at the segment's end (1, 0): 2 along and 1 across give the
    // square root of 5. With false the line goes on and only the 1 across remains.
    EXPECT_DOUBLE_EQ(qvx::curve::PointSegmentDistance(s, {3, 1, 0}, true), std::sqrt(5.0));
    EXPECT_DOUBLE_EQ(qvx::curve::PointSegmentDistance(s, {3, 1, 0}, false), 1.0);
}

TEST(CurveDrawing, StepLimitsFollowTheLength)
{
    const CurveDrawingStep three = qvx::curve::DrawingStep(3.0, 16.0);
    EXPECT_NEAR(three.curvatureConstant, 0.0011052, 1e-7);
    EXPECT_DOUBLE_EQ(three.smallest, 1e-4);
    EXPECT_NEAR(three.largest, 0.035368, 1e-6);
    // The short curve gets the larger limit, 0.25 against 0.035 for the length of 3.
    EXPECT_DOUBLE_EQ(qvx::curve::DrawingStep(0.5, 16.0).largest, 0.25);
}

TEST(CurveDrawing, WalkCoversTheChainAndStepsOverLeads)
{
    auto c = FortyFive();
    const auto walk = qvx::curve::WalkCurve(*c, 16.0, true);
    // At least three points are needed before walk[1] can be read as something between the two
    // ends.
    ASSERT_GE(walk.size(), 3u);
    EXPECT_NEAR(PlanGap(walk.front().point, c->mStart), 0.0, 1e-12);
    EXPECT_NEAR(PlanGap(walk.back().point, c->GetEndPoint()), 0.0, 1e-9);
    // The lead-in is crossed in one step.
    EXPECT_NEAR(PlanGap(walk[1].point, c->mStart), c->mLeadInLength, 0.01);
}

// ------------------------------------------------------------------------------------------- data-bar rows

TEST(CurveProperties, MaximumModeWithoutALimitShowsUnlimited)
{
    CDocInfo doc;
    auto c = FortyFive();
    c->mDoc = &doc;
    CString text, value;
    int kind = 0;
    BOOL readOnly = FALSE;
    // A maximum this small counts as no limit, so the row shows a word and not a number, and the
    // row after it does not exist.
    c->mMaxRadius = 5e-7;
    ASSERT_EQ(c->FillPropertyGrid(19, text, value, kind, readOnly), 0);
    EXPECT_STREQ(value.GetString(), "Unlimited");
    EXPECT_EQ(c->FillPropertyGrid(20, text, value, kind, readOnly), qvx::kErrNotFound);
    // Text that is not a number is turned down with 0; the template test below gets 1 for a value
    // that was accepted.
    EXPECT_EQ(c->ApplyPropertyEdit(19, "no number"), 0);
    // The document was only lent for the rows and the curve was never added to it, so the pointer
    // is taken back before either is destroyed.
    c->mDoc = nullptr;
}

TEST(CurveProperties, TemplateStoresSharedValuesAndKeepsItsPoints)
{
    CDocInfo doc;
    WZCurve c;
    c.mDoc = &doc;
    c.Define({0, 0, 0}, {1, 1, 0}, kX, kY, 0.0);
    c.SetTemplate(TRUE);
    const WZVector3 start = c.mStart;
    // On a template the edit goes into the stored value and sets the row's flag, instead of
    // reshaping this curve; its start therefore has to stay where it was.
    EXPECT_EQ(c.ApplyPropertyEdit(8, "2.5m"), 1);
    EXPECT_EQ(c.mStart.x, start.x);
    EXPECT_NE(c.GetPropertyFlag(8), 0);
    EXPECT_DOUBLE_EQ(c.GetKindPropertyValue(8), 2.5);
    // Clears the flag raised by the edit, so the stored value does not stay marked as given once
    // this test is over.
    c.SetPropertyFlag(8, 0);
    c.mDoc = nullptr;
}

// ------------------------------------------------------------------------------------------- pieces

struct OwnedList {
    CObList list;
    ~OwnedList()
    {
        // GetNext moves pos on before the object is deleted, so the walk never returns to a freed
        // piece.
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
            delete list.GetNext(pos);
    }
    std::vector<WZObject*> Items() const
    {
        std::vector<WZObject*> out;
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
            out.push_back(static_cast<WZObject*>(list.GetNext(pos)));
        return out;
    }
};

// The gap between the nearer ends of two pieces (pieces may run either way along the curve).
double EndGap(const WZObject& a, const WZObject& b)
{
    double best = 1e300;
    for (const WZVector3* p : {&a.GetStartPoint(), &a.GetEndPoint()}) {
        for (const WZVector3* q : {&b.GetStartPoint(), &b.GetEndPoint()})
            best = std::min(best, WZVector3::Distance(*p, *q));
    }
    return best;
}

TEST(CurvePieces, ExplodedPiecesJoinEndToEndAlongTheCurve)
{
    struct Case {
        const char* name;
        std::unique_ptr<WZCurve> curve;
        std::vector<int> kinds;
    };
    auto rising = FortyFive();
    // Giving the end a height and solving again makes a climbing curve, so the height check at the
    // bottom of the loop has something to test.
    rising->mEnd.z = 0.3;
    rising->Solve(true);
    // The kinds are 1 for a line, 2 for an arc and 3 for an easement. The right angle's straights
    // are shorter than 1e-7 and must not become pieces. An empty list marks the reverse pair, for
    // which only the partner and a count above two are checked.
    Case cases[] = {
        {"lead-in, easement, arc, easement, lead-out", std::move(rising), {1, 3, 2, 3, 1}},
        {"arc without easements or straights", RightAngle(), {2}},
        {"straight", Solved({0, 0, 0}, kX, {5, 0, 0}, kX), {1}},
        {"reverse pair: the partner follows", SCurve(), {}},
    };
    for (Case& k : cases) {
        SCOPED_TRACE(k.name);
        const WZCurve& c = *k.curve;
        OwnedList pieces;
        k.curve->ExplodeIntoPieces(pieces.list);
        const std::vector<WZObject*> items = pieces.Items();
        ASSERT_FALSE(items.empty());
        if (!k.kinds.empty()) {
            ASSERT_EQ(items.size(), k.kinds.size());
            for (size_t i = 0; i < items.size(); ++i)
                EXPECT_EQ(items[i]->GetKind(), k.kinds[i]) << i;
        } else {
            ASSERT_NE(c.GetPartner(), nullptr);
            EXPECT_GT(items.size(), 2u);
        }
        // A line with both ends at one point stands in for that point, so EndGap can measure from
        // the curve's start and, below, from the chain's end.
        EXPECT_LT(EndGap(*items.front(), WZLine(c.mStart, c.mStart, nullptr)), 1e-6);
        EXPECT_LT(EndGap(*items.back(), WZLine(c.GetEndPoint(), c.GetEndPoint(), nullptr)), 1e-6);
        double length = 0.0;
        for (size_t i = 0; i < items.size(); ++i) {
            length += items[i]->Length2D();
            if (i > 0) {
                EXPECT_LT(EndGap(*items[i - 1], *items[i]), 1e-6) << i;
            }
            // Lines are left out because they have no radius to compare.
            if (items[i]->GetKind() != 1) {
                EXPECT_NEAR(items[i]->GetRadius(), c.GetRadius(), 1e-9) << i;
            }
            // Every end lies on the curve at the curve's height there.
            for (const WZVector3* p : {&items[i]->GetStartPoint(), &items[i]->GetEndPoint()}) {
                // The nearest point is taken in space and not in the plan, so a piece laid at the
                // wrong height fails even where it covers the curve exactly.
                WZVector3 on;
                c.ClosestPoint3D(on, *p);
                EXPECT_LT(WZVector3::Distance(on, *p), 1e-6) << i;
            }
        }
        // Touching ends alone would not reveal a piece that doubles back or takes another route;
        // the plan lengths must also add up to the curve's.
        EXPECT_NEAR(length, c.Length2D(), 1e-6);
    }
}

TEST(CurvePieces, SideOutlineRunsAwayFromTheEndNearestThePick)
{
    auto c = FortyFive();
    const WZVector3 end = c->GetEndPoint();
    for (bool pickAtStart : {false, true}) {
        SCOPED_TRACE(pickAtStart ? "picked at the start" : "picked at the end");
        // The outline takes the pick from mMid, so setting it to one end stands for a click there.
        c->mMid = pickAtStart ? c->mStart : end;
        WZPolygon outline;
        c->AppendSideOutline(outline);
        const int n = outline.GetVertexCount();
        ASSERT_GT(n, 10);
        const WZVector3 first = outline.GetVertices().front().pos;
        const WZVector3 last = outline.GetVertices().back().pos;
        // The far end comes first; the picked end is the neighbour's.
        EXPECT_LT(PlanGap(first, pickAtStart ? end : c->mStart), 1e-12);
        // The last vertex stops short of the picked end: more than 1e-4 away, so that the
        // neighbour's vertex does not double it, but within 0.1, so that no visible piece is
        // missing.
        EXPECT_GT(PlanGap(last, pickAtStart ? c->mStart : end), 1e-4);
        EXPECT_LT(PlanGap(last, pickAtStart ? c->mStart : end), 0.1);
        for (const WZColorVertex& v : outline.GetVertices())
            EXPECT_LT(c->Distance2D(v.pos, FALSE), 1e-7);
    }
}

TEST(CurvePieces, SpiralOriginMovesToThePoint)
{
    WZSpiral spiral;
    spiral.SetLength(1.0);
    spiral.SetRadius(2.0);
    // Taken while the origin is still at its default. Afterwards the far end must have shifted by
    // exactly the new origin, which shows that the spiral was moved without being turned or bent.
    const WZVector3 before = spiral.PlacedPoint(1.0);
    qvx::curve::MoveSpiralOriginTo(spiral, {3, -1, 0.5});
    EXPECT_TRUE(WZVector3::Coincide(spiral.GetOrigin(), WZVector3(3, -1, 0.5)));
    EXPECT_LT(WZVector3::Distance(spiral.PlacedPoint(1.0), before + WZVector3(3, -1, 0.5)), 1e-12);
}

// ------------------------------------------------------------------------------------------- document settings

TEST(CurveSettings, CurvesTakeTheDocumentsConnectRadiiAndPreferredRadii)
{
    CDocInfo doc;
    doc.mMinimumRadius = 0.6;
    doc.mMaxVindralRadius = 4.5;
    doc.mPreferredRadii = {0.5, 2.0};
    // The constructor copies both radii from the document, so they must be set before the curve is
    // made. The preferred radii are used later, when the curve is solved.
    WZCurve c(&doc);
    EXPECT_DOUBLE_EQ(c.GetFixedRadius(), 0.6);
    EXPECT_DOUBLE_EQ(c.GetMaxRadius(), 4.5);
    // Without easements the seed rounds down to a preferred radius, leaving straights on both sides.
    c.mNoEasements = 1;
    c.mMaxRadius = 0.0;
    c.Define({0, 0, 0}, {1, 1, 0}, kX, kY, 0.0);
    c.Solve(true);
    // The fit alone would give 1.0. Of the preferred 0.5 and 2.0 only 0.5 is not above it, and the
    // leg of 1 then keeps a straight of 0.5.
    EXPECT_NEAR(c.GetRadius(), 0.5, 1e-12);
    EXPECT_NEAR(c.mLeadInLength, 0.5, 1e-9);
    c.mDoc = nullptr;
}

TEST(CurveSettings, ConnectToolSettingsAreStoredWholeOrNotAtAll)
{
    struct Case {
        const char* name;
        qvx::curve::ConnectToolSettings values;
        int refused;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The refused number is the position of the offending radius: 0 connect, 1 vertical, 2
    // maximum, and -1 when all were stored. The connect radius of 5e-6 is positive, so the test is
    // against a smallest size and not merely against zero.
    const Case cases[] = {
        {"all radii given", {0.9, 12.0, 3.0, true}, -1},
        {"connect radius too small", {5e-6, 12.0, 3.0, true}, 0},
        {"vertical radius zero", {0.9, 0.0, 3.0, true}, 1},
        {"maximum radius not a number", {0.9, 12.0, nan, true}, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CDocInfo doc;
        const qvx::curve::ConnectToolSettings before = qvx::curve::ConnectToolSettingsOf(doc);
        EXPECT_EQ(qvx::curve::StoreConnectToolSettings(doc, k.values), k.refused);
        const qvx::curve::ConnectToolSettings after = qvx::curve::ConnectToolSettingsOf(doc);
        // After a refusal all four settings must equal those read before the call, including the
        // ones that were valid in themselves; a half-stored set would fail here.
        const qvx::curve::ConnectToolSettings& expected = k.refused < 0 ? k.values : before;
        EXPECT_EQ(after.connectRadius, expected.connectRadius);
        EXPECT_EQ(after.verticalRadius, expected.verticalRadius);
        EXPECT_EQ(after.maxConnectRadius, expected.maxConnectRadius);
        EXPECT_EQ(after.extend, expected.extend);
    }
}

} // namespace
