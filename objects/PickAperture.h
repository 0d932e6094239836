#pragma once
// How far from an object the pointer may be and still pick it.

// A few pixels at the zoom (plan units a metre), as a user aims with the mouse, a little more in
// handle mode; widened by the preference PrecisionToSelect. In metres.
double PixelPickTolerance(double zoom, bool handleMode);
