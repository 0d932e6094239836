#pragma once
// Preferences that several kinds of track piece read alike, with their defaults when there are none.

#include "preferences/CWZPreferences.h"

#include <algorithm>

namespace qvx::track {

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
