#pragma once
// What the drawing, zoom and select tools share: their settings, read so that a tool still works
// with its own defaults before any preferences are loaded, and the codes they hand the data bar.

#include "preferences/CWZPreferences.h"

namespace qvx {

// The view direction of the plan, looking down.
constexpr int kPlanFromAbove = 2;
// Kind codes the data bar takes with a new current object, and with a refresh it must not skip.
constexpr int kDataBarObject = 70;
constexpr int kReasonForcedRefresh = 72;

inline int Pref(int CWZPreferences::*member, int fallback)
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs != nullptr ? prefs->*member : fallback;
}

} // namespace qvx
