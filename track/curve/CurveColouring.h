#pragma once
// How a drawing of a connection curve colours its pieces: too tight for the layer (red) or for the
// document's connection radius, by piece type, and the highlighted end zones that fade from orange
// into the piece's own colour.

#include "platform/core/Afx.h"

namespace qvx::curve {

constexpr COLORREF kTooTightColour = 255;
constexpr COLORREF kConnectColourPlan = 16727808;
constexpr COLORREF kConnectColour3D = 49407;
constexpr COLORREF kEndColour = 49407;

struct CurveColouring {
    // Curvatures above these are red and the connect colour (0: no test).
    double tooTight = 0.0;
    double atConnect = 0.0;
    COLORREF connectColour = kConnectColourPlan;
    bool byCurvature = false;
    // Colour by piece type: straight, arc, easement.
    bool byType = false;
    COLORREF straightColour = 0, arcColour = 0, easementColour = 0;
    // End zones as fractions of the drawn length: the zone (20 end-zone lengths) and the first
    // fraction drawn (4 of them); a highlighted end only where asked for.
    bool endHighlight = false;
    bool markStart = false, markEnd = false;
    double zone = 0.0, first = 0.0;

    // The zones for an end-zone length z on a drawn length.
    void SetZones(double z, double length);
    // The colour of a piece ending where the curvature is k, after a point of curvature previous.
    COLORREF Base(COLORREF normal, double k, double previous) const;
    // c with the end highlight at fraction t; the first and the closing piece keep c.
    COLORREF Shown(COLORREF c, double t, bool firstPiece, bool closingPiece) const;
};

} // namespace qvx::curve
