// The survey-point grid answers exactly as looking at every point: random clouds, points on cell
// corners with equal distances (ties go to the point listed first), a line of points, duplicates,
// and queries inside, on the edge of and far outside the points.
#include "terrain/mesh/SurveyPoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using qvx::terrain::NearestSurveyPoints;
using qvx::terrain::SurveyPointGrid;

// z carries the point's index, so an answer can be traced to one entry of the list. x is centred
// on 0 while y starts at 10, which leaves the origin outside the cloud.
std::vector<WZVector3> RandomCloud(std::mt19937& random, int count, double width, double height)
{
    std::uniform_real_distribution<double> x(-width / 2.0, width / 2.0);
    std::uniform_real_distribution<double> y(10.0, 10.0 + height);
    std::vector<WZVector3> points;
    for (int i = 0; i < count; ++i)
        points.emplace_back(x(random), y(random), static_cast<double>(i));
    return points;
}

// z is the size of the list before the point goes in, so point (i, j) gets z = i * side + j and
// the numbering follows list order.
std::vector<WZVector3> Lattice(int side, double spacing)
{
    std::vector<WZVector3> points;
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j)
            points.emplace_back(i * spacing, j * spacing, static_cast<double>(points.size()));
    }
    return points;
}

// The scan over the plain list is the reference, and answers are compared in order, so a tie
// broken differently fails. Comparing z tells points at the same place apart and still works when
// a coordinate is not a number.
void ExpectSameAnswers(const std::vector<WZVector3>& points, const std::vector<WZVector3>& queries)
{
    const SurveyPointGrid grid(points);
    for (const WZVector3& q : queries) {
        SCOPED_TRACE(testing::Message() << "query " << q.x << ", " << q.y);
        const std::vector<WZVector3> expected = NearestSurveyPoints(q, points);
        const std::vector<WZVector3> got = grid.Nearest(q);
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i].z, expected[i].z) << "candidate " << i;  // z numbers the points
    }
}

TEST(SurveyPoints, TheGridAnswersAsLookingAtEveryPoint)
{
    // The fixed seed makes a failure repeatable. Clouds and queries share this generator, so a
    // case added in between changes the random numbers of those after it.
    std::mt19937 random(7);
    struct Case {
        const char* name;
        std::vector<WZVector3> points;
    };
    std::vector<Case> cases;
    cases.push_back({"cloud", RandomCloud(random, 2000, 100.0, 60.0)});
    cases.push_back({"thin strip", RandomCloud(random, 500, 1000.0, 0.001)});
    cases.push_back({"lattice with equal distances", Lattice(20, 1.0)});
    std::vector<WZVector3> line;
    for (int i = 0; i < 300; ++i)
        line.emplace_back(0.0, i * 0.5, static_cast<double>(i));
    cases.push_back({"vertical line", line});
    std::vector<WZVector3> twice = Lattice(9, 2.0);
    const std::size_t once = twice.size();
    // The bound is the size before the loop, as the list grows inside it. With 81 lattice points,
    // the copy of point i is numbered 81 + i.
    for (std::size_t i = 0; i < once; ++i)
        twice.emplace_back(twice[i].x, twice[i].y, static_cast<double>(once + i));
    cases.push_back({"every point twice", twice});
    cases.push_back({"few points", RandomCloud(random, 20, 10.0, 10.0)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<WZVector3> queries = RandomCloud(random, 300, 400.0, 200.0);
        for (const WZVector3& p : c.points)
            queries.push_back(p);
        // The middle of a unit lattice cell, equally far from its four corners.
        queries.emplace_back(0.5, 0.5, 0.0);
        queries.emplace_back(1e9, -1e9, 0.0);
        queries.emplace_back(-5.0, 5.0, 0.0);
        ExpectSameAnswers(c.points, queries);
    }
}

TEST(SurveyPoints, PointsAGridCannotHoldAreLookedAtOneByOne)
{
    std::mt19937 random(11);
    std::vector<WZVector3> points = RandomCloud(random, 200, 50.0, 50.0);
    points[17].x = std::numeric_limits<double>::quiet_NaN();
    points[30].y = std::numeric_limits<double>::infinity();
    ExpectSameAnswers(points, {WZVector3(0.0, 30.0, 0.0), WZVector3(std::nan(""), 1.0, 0.0)});
    // No extent in either direction and equal distances throughout, so list order alone decides
    // the answer.
    std::vector<WZVector3> same(100, WZVector3(3.0, 4.0, 0.0));
    for (std::size_t i = 0; i < same.size(); ++i)
        same[i].z = static_cast<double>(i);
    ExpectSameAnswers(same, {WZVector3(3.0, 4.0, 0.0), WZVector3(0.0, 0.0, 0.0)});
}

} // namespace
