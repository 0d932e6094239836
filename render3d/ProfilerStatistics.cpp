/*
 * Computes the running statistics behind the profiler overlay and trains a small self-organising
 * map on frame vectors. A smoothed series needs its decay factors worked out from the time step
 * first and then takes each value with them. The map goes through two phases: it collects its
 * first ten vectors and lays its cells out from their patterns, and from then on it pulls the
 * winning cell and its neighbours towards each new vector. The mean error of the earlier frames
 * sets how far that pull reaches.
 */
#include "render3d/ProfilerStatistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qvx::view3d {

namespace {

// Seconds each smoothing level takes to fall to a tenth; the display reads levels 0 and 1.
constexpr double kTimeConstants[SmoothedStat::kLevels] = {0.1, 0.8, 2.5, 5.0, 10.0, 20.0, 40.0, 80.0};
// Shortest remainder that still counts as a direction; dividing by a smaller length would mostly
// magnify rounding noise.
constexpr double kPatternFloor = 0.00005;
constexpr int kNeighbourhood = 4;
constexpr double kLearningRate = 0.08;
constexpr double kHitDecay = 0.99;
constexpr double kErrorSmoothing = 0.05;

double Dot(const std::vector<float>& a, const std::vector<float>& b)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        sum += static_cast<double>(a[i]) * b[i];
    return sum;
}

double DistanceSquared(const std::vector<float>& a, const std::vector<float>& b)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const double d = static_cast<double>(a[i]) - b[i];
        sum += d * d;
    }
    return sum;
}

} // namespace

void RunningStat::Add(double x)
{
    minimum = count == 0 ? x : std::min(minimum, x);
    maximum = count == 0 ? x : std::max(maximum, x);
    ++count;
    sum += x;
    sumSquares += x * x;
}

double RunningStat::Spread() const
{
    return count > 0 ? std::fabs(sumSquares - sum * sum) / count : 0.0;
}

double RunningStat::Deviation() const
{
    return std::sqrt(Spread());
}

// Each level is an exponential average, f * old + (1 - f) * x, with the squares averaged alike so
// that Deviation needs no history. With f = 0.9, a mean of 10 and x = 20, the mean becomes 11.
// Priming overwrites all levels, since the slow ones would otherwise climb from zero over many
// updates.
void SmoothedStat::Add(double x, const double (&factors)[kLevels], bool prime)
{
    for (int k = 0; k < kLevels; ++k) {
        if (prime) {
            mean[k] = x;
            meanSquares[k] = x * x;
            continue;
        }
        mean[k] = factors[k] * mean[k] + (1.0 - factors[k]) * x;
        meanSquares[k] = factors[k] * meanSquares[k] + (1.0 - factors[k]) * x * x;
    }
}

double SmoothedStat::Deviation(int level) const
{
    // For a steady series rounding can push the difference just below zero; the clamp keeps the
    // root from giving NaN.
    return std::sqrt(std::max(0.0, meanSquares[level] - mean[level] * mean[level]));
}

void DecayFactors(double step, double (&factors)[SmoothedStat::kLevels])
{
    for (int k = 0; k < SmoothedStat::kLevels; ++k)
        factors[k] = std::pow(0.1, step / kTimeConstants[k]);
    factors[0] = 0.0;
}

double RangeScale(const float (&range)[3], double x)
{
    // The third entry is the reference point: for {0, 10, 4} the distances are 4 and 6, so x = 3
    // gives 0.5.
    const float s = std::max(std::fabs(range[2] - range[0]), std::fabs(range[2] - range[1]));
    return s == 0.0f ? 0.0 : std::fabs(x / s);
}

// The vectors come by value because they are centred and then stripped of each pattern in turn.
// They must all have the same length, as a direction taken from one is indexed by the size of the
// others. Fewer than count patterns come back when nothing notable remains.
std::vector<Pattern> FindPatterns(std::vector<std::vector<float>> vectors, const std::vector<float>& mean, int count)
{
    for (std::vector<float>& v : vectors)
        for (std::size_t i = 0; i < v.size() && i < mean.size(); ++i)
            v[i] -= mean[i];
    std::vector<Pattern> patterns;
    while (static_cast<int>(patterns.size()) < count && !vectors.empty()) {
        const auto farthest = std::max_element(vectors.begin(), vectors.end(), [](const auto& a, const auto& b) {
            return Dot(a, a) < Dot(b, b);
        });
        Pattern p;
        p.direction = *farthest;
        // The vectors have already lost the earlier patterns, so this mainly removes rounding
        // leftovers and keeps the directions at right angles.
        for (const Pattern& earlier : patterns) {
            const double along = Dot(p.direction, earlier.direction);
            for (std::size_t i = 0; i < p.direction.size(); ++i)
                p.direction[i] -= static_cast<float>(along * earlier.direction[i]);
        }
        const double length = std::sqrt(Dot(p.direction, p.direction));
        if (length < kPatternFloor)
            break;
        for (float& w : p.direction)
            w = static_cast<float>(w / length);
        p.minimum = std::numeric_limits<float>::max();
        p.maximum = std::numeric_limits<float>::lowest();
        for (std::vector<float>& v : vectors) {
            const double along = Dot(v, p.direction);
            p.minimum = std::min(p.minimum, static_cast<float>(along));
            p.maximum = std::max(p.maximum, static_cast<float>(along));
            for (std::size_t i = 0; i < v.size(); ++i)
                v[i] -= static_cast<float>(along * p.direction[i]);
        }
        // For (0, 0) and (2, 0) around the mean (1, 0) the direction is (-1, 0), the projections
        // are 1 and -1 and the range is 2; both remainders are then zero, so the next pass stops
        // at the floor.
        p.range = p.maximum - p.minimum;
        patterns.push_back(std::move(p));
    }
    return patterns;
}

PatternMap::PatternMap(int dimensions)
    : mDimensions(std::max(1, dimensions)), mCells(kCells, std::vector<float>(static_cast<std::size_t>(mDimensions)))
{
}

std::uint32_t PatternMap::NextRandom()
{
    // The 64-bit state holds the whole product before the modulo; in 32 bits it would wrap and
    // change the sequence.
    mRandom = mRandom * 16807u % 2147483647u;
    return static_cast<std::uint32_t>(mRandom);
}

double PatternMap::LargestHits() const
{
    return *std::max_element(std::begin(mHits), std::end(mHits));
}

double PatternMap::CellDistance(int a, int b) const
{
    return DistanceSquared(mCells[static_cast<std::size_t>(a)], mCells[static_cast<std::size_t>(b)]);
}

void PatternMap::Train(const std::vector<float>& frame)
{
    std::vector<float> v(frame);
    // Resizing also cuts a longer frame, so that each stored vector matches the cells' length.
    v.resize(static_cast<std::size_t>(mDimensions), 0.0f);
    if (!mBuilt) {
        mTraining.push_back(std::move(v));
        // The tenth vector triggers the build and is used up by it; the eleventh is the first to
        // reach Learn.
        if (static_cast<int>(mTraining.size()) == kTrainingVectors)
            Build();
        return;
    }
    Learn(v);
}

void PatternMap::Build()
{
    std::vector<float> mean(static_cast<std::size_t>(mDimensions), 0.0f);
    for (const std::vector<float>& v : mTraining)
        for (std::size_t i = 0; i < mean.size(); ++i)
            mean[i] += v[i] / static_cast<float>(mTraining.size());
    mPatterns = FindPatterns(mTraining, mean, 2);
    for (int row = 0; row < kSide; ++row) {
        for (int column = 0; column < kSide; ++column) {
            std::vector<float>& cell = mCells[static_cast<std::size_t>(Index(column, row))];
            // Without two directions there is no plane to spread the cells over, so they get small
            // random weights from 0 to 0.0989 that still tell them apart.
            if (mPatterns.size() < 2) {
                for (float& w : cell)
                    w = static_cast<float>(NextRandom() % 990) / 10000.0f;
                continue;
            }
            const Pattern& p1 = mPatterns[0];
            const Pattern& p2 = mPatterns[1];
            // Projections are measured from the mean, which is why it is added back below; columns
            // run along the first pattern and rows along the second.
            const double a = p1.minimum + (column + 0.5) * p1.range / 7.0;
            const double b = p2.minimum + (row + 0.5) * p2.range / 7.0;
            for (std::size_t i = 0; i < cell.size(); ++i)
                cell[i] = static_cast<float>(mean[i] + a * p1.direction[i] + b * p2.direction[i]);
        }
    }
    mTraining.clear();
    mBuilt = true;
}

void PatternMap::Learn(const std::vector<float>& v)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < kCells; ++i) {
        const double d = DistanceSquared(mCells[static_cast<std::size_t>(i)], v);
        // The strict comparison gives a tie to the lowest cell index.
        if (d < best) {
            best = d;
            mWinner = i;
        }
    }
    mRate = 1.0;
    // The mean error stays between 0 and 1, so the radius runs from 4 down to no less than 1 and
    // the division by it below cannot hit zero.
    mRadius = (1.0 - 0.75 * mMeanError) * kNeighbourhood;
    const int winColumn = WinnerColumn();
    const int winRow = WinnerRow();
    for (int row = std::max(0, winRow - kNeighbourhood); row <= std::min(kSide - 1, winRow + kNeighbourhood); ++row) {
        for (int column = std::max(0, winColumn - kNeighbourhood);
             column <= std::min(kSide - 1, winColumn + kNeighbourhood); ++column) {
            const double grid = std::hypot(column - winColumn, row - winRow);
            // The pull fades linearly with grid distance: at radius 4 the winner moves 8% of the
            // way to the vector, a cell two columns off 4%, and cells at or beyond the radius stay
            // put.
            const double h = std::max(0.0, (1.0 - grid / mRadius) * mRate);
            std::vector<float>& cell = mCells[static_cast<std::size_t>(Index(column, row))];
            for (std::size_t i = 0; i < cell.size(); ++i)
                cell[i] += static_cast<float>(kLearningRate * h * (v[i] - cell[i]));
        }
    }
    // All cells fade before the winner is credited, so hits favour recent frames and level off
    // near 100 for a cell that keeps winning, while the win counts never fade.
    for (double& hits : mHits)
        hits *= kHitDecay;
    mHits[mWinner] += 1.0;
    ++mWins[mWinner];
    mTrained += 1.0;
    // Uses the winner's distance from before it was moved; the cap at 1 keeps the mean error in
    // the range the radius relies on.
    const double error = std::min(1.0, std::sqrt(best));
    mMeanError += kErrorSmoothing * (error - mMeanError);
}

} // namespace qvx::view3d
