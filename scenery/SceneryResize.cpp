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
    const double old = width ? std::fabs(end.x - start.x) : std::fabs(end.y - start.y);
    if (old < smallest)
        return false;
    const double factor = value / old;
    const WZVector3 fixed = PreferenceOn(&CWZPreferences::mFixedStart, true) ? start : end;
    if (!PreferenceOn(&CWZPreferences::mNonproportionalResizing, false))
        object.ScaleAbout(factor, &fixed);
    else if (width)
        object.ScaleX(factor, &fixed);
    else
        object.ScaleY(factor, &fixed);
    return true;
}

} // namespace qvx::scenery
