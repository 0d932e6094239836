#pragma once
// The numbers behind the profiler overlay: running and smoothed statistics of the measured series
// and the 8 x 8 self-organising map that learns which points take time together in a frame.

#include <cstdint>
#include <vector>

namespace qvx::view3d {

// Count, sum, sum of squares, minimum and maximum of the values added.
struct RunningStat {
    int count = 0;
    double sum = 0.0;
    double sumSquares = 0.0;
    double minimum = 0.0;
    double maximum = 0.0;

    void Add(double x);
    bool Valid() const { return count > 0; }
    double Mean() const { return count > 0 ? sum / count : 0.0; }
    // |sum of squares - sum²| / count, as the overlay has always computed it.
    double Spread() const;
    double Deviation() const;
};

// Eight running means of one value and of its square, level 0 without delay.
struct SmoothedStat {
    static constexpr int kLevels = 8;
    double mean[kLevels] = {};
    double meanSquares[kLevels] = {};

    // prime sets every level to x (the first updates of the overlay).
    void Add(double x, const double (&factors)[kLevels], bool prime);
    double Deviation(int level) const;
};

// Decay factor of every level for a time step in seconds; level 0 follows at once.
void DecayFactors(double step, double (&factors)[SmoothedStat::kLevels]);

// |x / s| with s the larger distance of c from a and b (single precision); 0 when s is 0.
double RangeScale(const float (&range)[3], double x);

// A principal pattern of a set of vectors: a unit direction and the projections' span on it.
struct Pattern {
    std::vector<float> direction;
    float minimum = 0.0f;
    float maximum = 0.0f;
    float range = 0.0f;
};

// Up to `count` patterns of the vectors around their mean: each starts from the vector farthest from
// the mean, loses its parts along the earlier patterns, and is removed from the vectors once found.
std::vector<Pattern> FindPatterns(std::vector<std::vector<float>> vectors, const std::vector<float>& mean, int count);

class PatternMap {
public:
    static constexpr int kSide = 8;
    static constexpr int kCells = kSide * kSide;
    static constexpr int kTrainingVectors = 10;

    explicit PatternMap(int dimensions);

    // Learns one frame vector (one weight per profile point); shorter vectors are padded with 0.
    void Train(const std::vector<float>& frame);
    bool Built() const { return mBuilt; }
    int Dimensions() const { return mDimensions; }
    const std::vector<float>& Cell(int column, int row) const { return mCells[Index(column, row)]; }
    double Hits(int column, int row) const { return mHits[Index(column, row)]; }
    double LargestHits() const;
    // Frames this cell won since the map was built.
    int Wins(int column, int row) const { return mWins[Index(column, row)]; }
    double TotalTrained() const { return mTrained; }
    int WinnerColumn() const { return mWinner % kSide; }
    int WinnerRow() const { return mWinner / kSide; }
    int Winner() const { return mWinner; }
    double MeanError() const { return mMeanError; }
    double Radius() const { return mRadius; }
    // Squared distance between two cells' weights.
    double CellDistance(int a, int b) const;
    const std::vector<Pattern>& Patterns() const { return mPatterns; }

    // The minimal standard generator: state := state x 16807 mod 2^31 - 1.
    std::uint32_t NextRandom();

private:
    static int Index(int column, int row) { return row * kSide + column; }
    void Build();
    void Learn(const std::vector<float>& v);

    int mDimensions;
    bool mBuilt = false;
    std::vector<std::vector<float>> mCells;
    double mHits[kCells] = {};
    int mWins[kCells] = {};
    std::vector<std::vector<float>> mTraining;
    std::vector<Pattern> mPatterns;
    double mRadius = 4.0;
    double mRate = 1.0;
    double mMeanError = 0.0;
    double mTrained = 0.0;
    int mWinner = -1;
    std::uint64_t mRandom = 0xBEEFFACEu;
};

} // namespace qvx::view3d
