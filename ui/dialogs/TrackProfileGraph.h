#pragma once
// The arithmetic of the track path's height profile: station across, height up. Each piece is drawn
// from its end met first along the path to its other end; pointing at an x finds the piece under it,
// the station and the elevation there. A path of no length or of one height still gives finite scales.

#include "platform/gdi/Geometry.h"

#include <vector>

namespace qvx::ui {

struct ProfilePiece {
    double length = 0.0; // plan length, metres
    double nearZ = 0.0;  // height of the end met first along the path
    double farZ = 0.0;
};

struct ProfilePointing {
    int piece = -1;       // -1: no piece spans the x
    double t = 0.0;       // 0 at the piece's near end, 1 at its far end
    int lineY = 0;        // the profile line's y at the x
    double station = 0.0; // metres from the path's start
    double elevation = 0.0;
};

class TrackProfileGraph {
public:
    TrackProfileGraph() = default;
    TrackProfileGraph(const std::vector<ProfilePiece>& pieces, const RECT& frame);

    double Lowest() const { return mLowest; }
    double Highest() const { return mHighest; }
    double Length() const { return mLength; }
    const RECT& Plot() const { return mPlot; }
    // The drawn line of piece i: its start and end pixel.
    POINT LineStart(int i) const { return mStarts[static_cast<size_t>(i)]; }
    POINT LineEnd(int i) const { return mEnds[static_cast<size_t>(i)]; }
    int PieceCount() const { return static_cast<int>(mStarts.size()); }
    ProfilePointing PointAt(int x) const;

private:
    double mLowest = 0.0;
    double mHighest = 0.0;
    double mLength = 0.0;
    double mHorizontalScale = 0.0;
    double mVerticalScale = 0.0;
    RECT mPlot{0, 0, 0, 0};
    std::vector<POINT> mStarts;
    std::vector<POINT> mEnds;
};

} // namespace qvx::ui
