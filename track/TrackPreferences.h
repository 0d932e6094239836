#pragma once
// Preferences that several kinds of track piece read alike, with their defaults when there are none.

#include "foundation/Angles.h"
#include "preferences/CWZPreferences.h"
#include "track/easement/EasementText.h"

#include <algorithm>

namespace qvx::track {

inline const CWZPreferences* Prefs()
{
    return CWZPreferences::Instance();
}

// A heading in degrees as shown to the user, in radians in the sense of the preference.
inline double HeadingToRadians(double degrees)
{
    return HeadingToAngle(degrees, RotationSense());
}

// Whether an edited piece keeps its start point (the default without preferences).
inline bool FixedStart()
{
    return Prefs() == nullptr || Prefs()->mFixedStart != 0;
}

// Whether an edited end height carries over to the track ends touching it.
inline bool AutoElevation()
{
    return Prefs() != nullptr && Prefs()->mAutoElevation != 0;
}

inline bool MetricDefaults()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs != nullptr && prefs->mMetricDefaults != 0;
}

// How finely arcs turn into straight pieces: 0, 1 or 2.
inline int LineConversion()
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs != nullptr ? std::clamp(prefs->mLineConversion, 0, 2) : 1;
}

} // namespace qvx::track
