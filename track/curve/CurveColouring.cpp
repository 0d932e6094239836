/*
 * Picks the colour of a drawn piece in two steps: Base chooses it by curvature or by piece type,
 * then Shown mixes in the end colour inside the end zones. SetZones has to run before Shown,
 * because a zone of 0 switches the highlight off.
 */
#include "track/curve/CurveColouring.h"

#include "track/curve/CurveGeometry.h"

#include <algorithm>
#include <cmath>

namespace qvx::curve {

void CurveColouring::SetZones(double z, double length)
{
    // The negated tests also catch NaN, which clears both zones.
    if (!(z > 0.0) || !(length > 0.0)) {
        zone = first = 0.0;
        return;
    }
    zone = z * 20.0 / length;
    first = 4.0 * z / length;
}

COLORREF CurveColouring::Base(COLORREF normal, double k, double previous) const
{
    k = std::fabs(k);
    if (byCurvature) {
        if (tooTight > 0.0 && k > tooTight)
            return kTooTightColour;
        if (atConnect > 0.0 && k > atConnect)
            return connectColour;
        return normal;
    }
    if (!byType)
        return normal;
    if (k == 0.0)
        return straightColour;
    // A piece whose curvature did not change is an arc: k = 0.5 after 0.5 gives the arc colour,
    // after 0.2 the easement colour.
    if (!(previous > 0.0) || NearlyEqual(k, std::fabs(previous)))
        return arcColour;
    return easementColour;
}

COLORREF CurveColouring::Shown(COLORREF c, double t, bool firstPiece, bool closingPiece) const
{
    if (!endHighlight || firstPiece || closingPiece || !(zone > 0.0))
        return c;
    // The blend never reaches past the orange: its factor stays within 0..1.
    if (markStart && t < 1.01 * zone)
        return t < first ? kEndColour : BlendColor(c, kEndColour, std::min(t - first, zone), zone);
    if (markEnd && t > 1.0 - 1.01 * zone)
        return BlendColor(c, kEndColour, std::clamp(first + 1.0 - t, 0.0, zone), zone);
    return c;
}

} // namespace qvx::curve
