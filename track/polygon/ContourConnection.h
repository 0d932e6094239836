#pragma once
// Skins of faces between two contour polygons: the proportional connection, and the careful
// two-front walk of the terrain connection with its look-ahead and retries.

#include "track/polygon/WZPolygon.h"

#include <memory>
#include <vector>

class WZGroup;

namespace qvx::poly {

using Faces = std::vector<std::unique_ptr<WZPolygon>>;

// The faces the proportional connection makes from the driving contour (the one with more
// vertices) to the other; with fixedPairing the other contour is walked forwards.
Faces ProportionalFaces(const WZPolygon& driving, const WZPolygon& other, bool fixedPairing, const WZPolygon& model);

// How many faces a careful connection of the two contours should make (without the closing face).
int ExpectedFaceCount(const WZPolygon& a, const WZPolygon& b);

// The look-ahead limit of attempt 0, 1 and 2 (the last depends on whether the first attempt made
// any face).
int LookAheadLimit(int attempt, bool firstAttemptMadeFaces);

// One construction of the careful connection: the faces and the smallest step value met.
struct WalkResult {
    Faces faces;
    double smallestStep = 99999999.9;
};

// The two-front walk with the given look-ahead limit; oppositeSense walks the other list the other
// way round; closing adds the closing face.
WalkResult WalkContours(WZPolygon& self, const WZPolygon& other, int limit, bool oppositeSense, bool closing,
                        const WZPolygon& model, COLORREF faceColour);

// The better of two constructions (the first on a tie) against the expected count with the
// closing face: exact counts win, then the smaller plan perimeter, then more faces.
bool FirstWalkWins(const Faces& first, const Faces& second, int expected);

} // namespace qvx::poly
