/*
 * Turns a typed length into a scale factor for the object, with the preferences choosing the fixed
 * end and whether the other axes follow.
 */
#include "scenery/SceneryResize.h"

#include "objects/WZObject.h"
#include "preferences/CWZPreferences.h"

#include <cmath>

namespace qvx::scenery {

bool PreferenceOn(int CWZPreferences::*member, bool fallback)
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs != nullptr ? prefs->*member != 0 : fallback;
}

bool ScaleToTypedSide(WZObject& object, const WZVector3& start, const WZVector3& end, bool width, double value,
                      double smallest)
{
    return ScaleToTypedExtent(object, start, end, width ? 0 : 1, value, smallest);
}

bool ScaleToTypedExtent(WZObject& object, const WZVector3& start, const WZVector3& end, int axis, double value,
                        double smallest)
{
    const WZVector3 extent = end - start;
    // The absolute value lets start and end come in either order.
    const double old = std::fabs(axis == 0 ? extent.x : axis == 1 ? extent.y : extent.z);
    if (old < smallest)
        return false;
    // A side of 2 typed as 3 gives 1.5; the check above keeps the divisor away from zero.
    const double factor = value / old;
    // Without preferences the start stays put and scaling is proportional.
    const WZVector3 fixed = PreferenceOn(&CWZPreferences::mFixedStart, true) ? start : end;
    if (!PreferenceOn(&CWZPreferences::mNonproportionalResizing, false))
        object.ScaleAbout(factor, &fixed);
    else if (axis == 0)
        object.ScaleX(factor, &fixed);
    else if (axis == 1)
        object.ScaleY(factor, &fixed);
    else
        object.ScaleZ(factor, &fixed);
    return true;
}

} // namespace qvx::scenery
