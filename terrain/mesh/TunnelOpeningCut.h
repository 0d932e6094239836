#pragma once
// What the terrain needs of a tunnel opening to cut the mesh in front of it: the base line across the
// track, the side the track leaves the tunnel on, and how the faces of the cut are coloured. The
// opening's own object lies above the terrain and answers through this.

#include "foundation/WZVector3.h"
#include "platform/core/Afx.h"

#include <vector>

namespace qvx {

class ITunnelOpening {
public:
    virtual ~ITunnelOpening() = default;
    // The base line's ends: the portal's lower corners, at the track's elevation.
    virtual WZVector3 OpeningStart() const = 0;
    virtual WZVector3 OpeningEnd() const = 0;
    // The open side lies left of the base line seen from its start, or right when flipped.
    virtual bool IsFlipped() const = 0;
    // The cut's nodes keep their own colour (the face over the opening).
    virtual bool IsCovered() const = 0;
    virtual bool UsesTerrainColor() const = 0;
    virtual COLORREF GetFaceColor() const = 0;
    // The elevation of the portal's top edge above the point's nearest point on the base line: a
    // covering face stands on it, so that trains still pass below.
    virtual double TopHeightAt(const WZVector3& p) const = 0;
};

// The plan area a tunnel opening cuts out of the terrain: the base line and the ticks drawn from its
// ends on the open side, a sixth of its length long.
class TunnelNotch {
public:
    explicit TunnelNotch(const ITunnelOpening& opening);
    // A base too short in plan, or not finite, cuts nothing.
    bool IsUsable() const { return mUsable; }
    // Base start, base end, end tick, start tick.
    const std::vector<WZVector3>& Corners() const { return mCorners; }
    // The opening's elevation at the point's nearest point on the base line.
    double ElevationAt(const WZVector3& p) const;
    // Within a hair of one of the four sides in plan.
    bool OnBoundary(const WZVector3& p) const;
    // Within a hair of the base line in plan.
    bool OnBase(const WZVector3& p) const;
    // The plan direction the open side lies in: along the ticks.
    WZVector3 OpenSide() const { return mCorners[3] - mCorners[0]; }
    // The point lies inside the notch or on its sides, in plan.
    bool Covers(const WZVector3& p) const;
    // The point lies inside the plan triangle or on its sides.
    static bool TriangleCovers(const WZVector3& p, const WZVector3& a, const WZVector3& b, const WZVector3& c);
    // The plan triangle and the notch overlap or touch.
    bool Touches(const WZVector3& a, const WZVector3& b, const WZVector3& c) const;

private:
    std::vector<WZVector3> mCorners;
    bool mUsable = false;
};

}  // namespace qvx
