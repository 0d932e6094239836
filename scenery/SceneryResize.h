#pragma once
// A width, length or height typed in the data bar for a scenery object that spans a box.

#include "foundation/WZVector3.h"

class CWZPreferences;
class WZObject;

namespace qvx::scenery {

// A switch of the preferences, or the fallback while there are none.
bool PreferenceOn(int CWZPreferences::*member, bool fallback);

// Scales the object spanning start..end to the typed width (x) or length (y), about its start or end as
// the preferences fix it, in proportion unless they ask otherwise. False when the object is thinner
// than `smallest` along that side: nothing is scaled.
bool ScaleToTypedSide(WZObject& object, const WZVector3& start, const WZVector3& end, bool width, double value,
                      double smallest);
// The same along any axis: 0 x, 1 y, 2 z (the height).
bool ScaleToTypedExtent(WZObject& object, const WZVector3& start, const WZVector3& end, int axis, double value,
                        double smallest);

} // namespace qvx::scenery
