/*
 * Converts profile pieces into pixel lines inside a frame, and an x back into piece, station and
 * elevation. The constructor does the scaling in two passes: the first finds the total length and
 * height range, the second places both ends of each piece with the scales derived from them.
 * PointAt only reads those stored results, so a changed path or frame needs a new object.
 */
#include "ui/dialogs/TrackProfileGraph.h"

#include <algorithm>
#include <cmath>

namespace qvx::ui {

namespace {

// A path of one height is shown half a metre above and below it.
constexpr double kFlatHalfRange = 0.5;

int ProfilePixel(double value)
{
    // The clamp comes before the cast because converting a double outside int's range is
    // undefined. Halves round upward: 2.5 gives 3, -2.5 gives -2.
    return static_cast<int>(std::floor(std::clamp(value, -1.0e9, 1.0e9) + 0.5));
}

double Finite(double value) { return std::isfinite(value) ? value : 0.0; }

} // namespace

TrackProfileGraph::TrackProfileGraph(const std::vector<ProfilePiece>& pieces, const RECT& frame)
{
    mLowest = 99999999.0;
    mHighest = -99999999.0;
    for (const ProfilePiece& p : pieces) {
        mLength += std::max(0.0, Finite(p.length));
        for (double z : {Finite(p.nearZ), Finite(p.farZ)}) {
            mLowest = std::min(mLowest, z);
            mHighest = std::max(mHighest, z);
        }
    }
    if (pieces.empty())
        mLowest = mHighest = 0.0;
    // A path wholly at 12 m becomes 11.5 to 12.5, which keeps the vertical scale's divisor above
    // zero.
    if (!(mHighest > mLowest)) {
        mLowest -= kFlatHalfRange;
        mHighest += kFlatHalfRange;
    }
    mPlot = RECT{frame.left + 10, frame.top + 6, std::max(frame.left + 10, frame.right - 10),
                 std::max(frame.top + 6, frame.bottom - 6)};
    if (mLength > 0.0)
        mHorizontalScale = (mPlot.right - mPlot.left) / mLength;
    mVerticalScale = (mPlot.bottom - mPlot.top) / (mHighest - mLowest);
    double station = 0.0;
    for (const ProfilePiece& p : pieces) {
        const double length = std::max(0.0, Finite(p.length));
        mStarts.push_back(POINT{mPlot.left + ProfilePixel(station * mHorizontalScale),
                                mPlot.bottom - ProfilePixel((Finite(p.nearZ) - mLowest) * mVerticalScale)});
        station += length;
        mEnds.push_back(POINT{mPlot.left + ProfilePixel(station * mHorizontalScale),
                              mPlot.bottom - ProfilePixel((Finite(p.farZ) - mLowest) * mVerticalScale)});
    }
}

ProfilePointing TrackProfileGraph::PointAt(int x) const
{
    ProfilePointing at;
    for (int i = 0; i < PieceCount(); ++i) {
        const POINT s = mStarts[static_cast<size_t>(i)], e = mEnds[static_cast<size_t>(i)];
        // Half-open, so a joint's x belongs to the later piece, and a piece zero pixels wide is
        // skipped before the division by its width.
        if (!(s.x <= x && x < e.x))
            continue;
        at.piece = i;
        at.t = static_cast<double>(x - s.x) / (e.x - s.x);
        at.lineY = static_cast<int>(std::lround(s.y + at.t * (e.y - s.y)));
        at.station = mHorizontalScale > 0.0 ? (x - mPlot.left) / mHorizontalScale : 0.0;
        at.elevation = mVerticalScale > 0.0 ? (mPlot.bottom - at.lineY) / mVerticalScale + mLowest : mLowest;
        return at;
    }
    return at;
}

} // namespace qvx::ui
