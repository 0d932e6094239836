// The speed ramp and an older record's move, recomputed from their formulas by the system python;
// the clearance check's pairs against shapely's distances between the centre lines.

#include "animation/CarSpeed.h"
#include "animation/ClearanceCheck.h"
#include "animation/WZAnimationData.h"
#include "animation/WZRollingStockData.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "objects/WZPoint.h"
#include "testsupport/TempFolder.h"
#include "track/line/WZLine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const kSystemPython = "/usr/bin/python3";

// Runs the script with the data file as its argument; true when it exits with 0.
bool PythonAgrees(const qvx::test::TempFolder& folder, const std::string& script, const std::string& data)
{
    // The unnamed stream is closed at the end of this statement, so the script is completely
    // written before Python starts.
    std::ofstream(folder.File("check.py")) << script;
    const std::string command = std::string(kSystemPython) + " " + folder.File("check.py") + " " + data;
    // A missing interpreter, an exception in the script and a failed comparison all give a
    // non-zero status, and so count as disagreement.
    return std::system(command.c_str()) == 0;
}

TEST(OutsideRecomputationTest, SpeedRampFromTheFormula)
{
    qvx::test::TempFolder folder;
    WZRollingStockData car;
    // With momentum 12 this makes the script's T = 12 * (100 * 0.5) + 1 = 601. These inputs are
    // repeated as literals in the script, so a change here has to be made there too.
    car.mAccelerationFactor = 100.0;
    // The car starts from rest with nothing carried over from an earlier step, matching v = r = 0
    // in the script.
    car.mSpeed = car.mSpeedWork2 = 0.0;
    car.mTargetSpeed = 0.005;
    qvx::SpeedStepSettings settings;
    settings.momentum = 12.0;
    settings.frameInterval = 1000.0 / 60.0;
    {
        // The inner block closes the file before Python reads it. Seventeen digits bring each
        // double back exactly, so the tolerance covers only differences in the calculation.
        std::ofstream out(folder.File("speeds.txt"));
        out.precision(17);
        for (int step = 0; step < 300; ++step) {
            qvx::StepCarSpeed(car, settings);
            out << car.mSpeed << "\n";
        }
    }
    // The script eases v toward t like a critically damped spring, with r as the carried rate and
    // f standing in for exp(-k). In the first step k is about 0.0555 and f about 0.946, which
    // takes v from 0 to about 7.2e-6. Within 1e-8 of the target v is set to t and r to 0, so the
    // ramp ends instead of creeping on.
    const std::string script = R"(import sys
v = r = 0.0
t = 0.005
T = 12.0 * (100.0 * 0.5) + 1.0
dt = 1000.0 / 60.0
w = 2.0 / T
ok = True
for line in open(sys.argv[1]):
    k = w * dt
    f = 1.0 / (1.0 + k + 0.48 * k * k + 0.235 * k ** 3)
    c = v - t
    tmp = (r + w * c) * dt
    r = (r - w * tmp) * f
    v = t + (c + tmp) * f
    if v != 0.0 and abs(v - t) < 1e-8:
        v, r = t, 0.0
    ok = ok and abs(float(line) - v) <= 1e-9
sys.exit(0 if ok else 1)
)";
    EXPECT_TRUE(PythonAgrees(folder, script, folder.File("speeds.txt")));
}

TEST(OutsideRecomputationTest, OlderRecordMoveFromTheFormula)
{
    qvx::test::TempFolder folder;
    WZGroup group;
    auto* point = new WZPoint();
    point->SetNumber(3);
    group.AddMember(point);
    WZAnimationData record;
    record.mKind = WZAnimationData::kMove;
    record.mPeriod = 10;
    // The record finds the point by this number among the group's members.
    record.mMotionNumber = 3;
    record.mInitialVelocity = WZVector3(0.01, 0.002, 0);
    record.mInitialAcceleration = WZVector3(0.001, 0, 0);
    record.Reset(&group);
    qvx::AnimationTick tick;
    {
        std::ofstream out(folder.File("moves.txt"));
        out.precision(17);
        // The times fall on both sides of the 10 ms period. 7 moves nothing; 13 more makes 20, a
        // factor of 2, so vx becomes 0.012 and x 0.024. The whole elapsed time is used up at each
        // move, fractions of a period included, and the count starts again from 0.
        for (double ms : {7.0, 13.0, 25.0, 4.0, 16.0, 9.5, 30.0}) {
            record.Advance(group, ms, group, tick);
            out << ms << " " << point->GetStartPoint().x << " " << point->GetStartPoint().y << "\n";
        }
    }
    const std::string script = R"(import sys
period = 10.0
vx, vy = 0.01, 0.002
ax = 0.001
x = y = e = 0.0
ok = True
for line in open(sys.argv[1]):
    ms, px, py = map(float, line.split())
    e += ms
    if e >= period:
        f = e / period
        e = 0.0
        vx += ax * f
        x += vx * f
        y += vy * f
    ok = ok and abs(px - x) <= 1e-9 and abs(py - y) <= 1e-9
sys.exit(0 if ok else 1)
)";
    EXPECT_TRUE(PythonAgrees(folder, script, folder.File("moves.txt")));
}

TEST(OutsideRecomputationTest, ClearancePairsAreTheCentreLinesShapelyFindsTooClose)
{
    // The check needs shapely, so a machine without it skips the test instead of failing it.
    if (std::system("/usr/bin/python3 -c 'import shapely' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3-shapely is not installed";
    qvx::test::TempFolder folder;
    WZLayer layer;
    // The script's limit repeats this 0.05; the two must change together.
    layer.mHorizontalClearance = 0.05;
    layer.mVerticalClearance = 0.06;
    // Short straights at one height, scattered so that many come closer than the clearance.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> at(0.0, 2.0);
    std::uniform_real_distribution<double> turn(0.0, 6.283185307179586);
    std::vector<std::unique_ptr<WZLine>> lines;
    std::map<const WZObject*, int> index;
    CObList list;
    std::ofstream segments(folder.File("segments.txt"));
    segments.precision(17);
    for (int i = 0; i < 200; ++i) {
        auto line = std::make_unique<WZLine>();
        const double a = turn(random);
        line->mStart = WZVector3(at(random), at(random), 0.0);
        // Each line is 0.2 long and starts inside a square of side 2, crowded enough for 200 lines
        // to come close often.
        line->mEnd = line->mStart + WZVector3(std::cos(a), std::sin(a), 0.0) * 0.2;
        line->SetLayer(&layer, FALSE);
        segments << line->mStart.x << ' ' << line->mStart.y << ' ' << line->mEnd.x << ' ' << line->mEnd.y << '\n';
        // The check reports object pointers; this map turns them back into the line numbers that
        // Python uses.
        index[line.get()] = i;
        list.AddTail(line.get());
        lines.push_back(std::move(line));
    }
    // Closed here so that the last buffered lines are in the file when Python reads it.
    segments.close();
    const qvx::ClearanceResult result = qvx::CheckClearances(list, nullptr);
    // The list only borrowed the lines, which belong to the vector above.
    list.RemoveAll();
    // Conflicts come as a flat list in which entries 0 and 1 form one pair, 2 and 3 the next.
    ASSERT_EQ(result.conflicts.size() % 2, 0u);
    std::set<std::pair<int, int>> pairs;
    for (std::size_t k = 0; k < result.conflicts.size(); k += 2) {
        const int a = index.at(result.conflicts[k]);
        const int b = index.at(result.conflicts[k + 1]);
        // The smaller number goes first, so (7, 3) and (3, 7) count as one pair, as in the
        // script's i < j.
        pairs.insert({std::min(a, b), std::max(a, b)});
    }
    // Guards against an agreement that means little because hardly any pairs were found.
    EXPECT_GT(pairs.size(), 10u);
    {
        // The script gets only the segments path and replaces "segments" by "pairs" in it, so both
        // files need these names and the same folder.
        std::ofstream out(folder.File("pairs.txt"));
        for (const auto& [a, b] : pairs)
            out << a << ' ' << b << '\n';
    }
    // Crossing centre lines are a matter of the vertical clearance, not of this one.
    const std::string script = R"(import sys
from shapely.geometry import LineString
lines = [LineString([(a, b), (c, d)]) for a, b, c, d in (map(float, l.split()) for l in open(sys.argv[1]))]
limit = 0.05 * (1 - 1e-9)
expected = {(i, j) for i in range(len(lines)) for j in range(i + 1, len(lines))
            if lines[i].distance(lines[j]) < limit and not lines[i].intersects(lines[j])}
found = {tuple(map(int, l.split())) for l in open(sys.argv[1].replace('segments', 'pairs'))}
if found != expected:
    print('missing', sorted(expected - found), 'extra', sorted(found - expected))
sys.exit(0 if found == expected else 1)
)";
    // On a mismatch the script prints the missing and the extra pairs before it fails.
    EXPECT_TRUE(PythonAgrees(folder, script, folder.File("segments.txt")));
}

} // namespace
