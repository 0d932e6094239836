#pragma once
// The cross-section that conforming terrain cuts into a mesh along a line: a level roadbed, then a
// cut slope above the line and a fill slope below it, each as wide as its record allows.

#include "foundation/WZVector3.h"
#include "platform/core/Afx.h"

#include <vector>

class WZCutAndFill;

namespace qvx {

struct ConformSection {
    double halfWidth = 0.0;  // half the level roadbed
    double cutSlope = 0.0;   // rise per metre beside the roadbed
    double cutWidth = 0.0;
    double fillSlope = 0.0;
    double fillWidth = 0.0;
    bool useLevelColour = false;
    COLORREF levelColour = 0;
    // Tunnel track never cuts, and a roadbed below the terrain leaves it.
    bool tunnel = false;

    static ConformSection FromRecord(const WZCutAndFill& record);
    bool IsFinite() const;
    // How far a contour line reaches to either side.
    double Reach() const;
};

enum class SectionChange {
    None,
    Roadbed,  // z is the target
    Slope,    // z was limited by the cut or the fill slope
};

// Limits z, a vertex at the plan distance from a line whose elevation there is target.
SectionChange ApplySection(const ConformSection& section, double distance, double target, double& z);
// Within a tunnel track's roadbed no later object changes the vertex.
inline bool EndsCandidates(const ConformSection& section, double distance)
{
    return section.tunnel && distance < section.halfWidth;
}

// The plan distance from p to the segment s-e and the segment's elevation there (the nearer end's
// when p projects beyond it); false when the distance is reach or more.
bool SegmentTarget(const WZVector3& p, const WZVector3& s, const WZVector3& e, double reach, double& distance,
                   double& target);

// A contour line (or any polyline) with its cross-section.
struct ConformPath {
    std::vector<WZVector3> points;
    ConformSection section;
};

}  // namespace qvx

class WZObject;

namespace qvx {

// An object that terrain conforms to: its cross-section, how far below its own elevation the
// roadbed lies, and whether a vertex inside its plan area counts as on it.
struct ConformTarget {
    const WZObject* object = nullptr;
    ConformSection section;
    double structure = 0.0;
    bool areaCounts = false;
    // A quarter of the roadbed and half the wider slope, as the object rule reaches.
    double Reach() const;
};

}  // namespace qvx
