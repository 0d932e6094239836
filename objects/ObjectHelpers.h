#pragma once
// Small helpers the object classes share: single-precision vector helpers of groups, the numbered
// error box of the turnout-library reader, and the record of a group with its list.

#include "foundation/WZVector3.h"
#include "platform/core/Afx.h"

class CDrawContext;
class WZObject;
class IDocumentModel;
class IProgramServices;

namespace qvx {

WZVector3f CrossF(const WZVector3f& a, const WZVector3f& b);
bool IsNearZeroF(const WZVector3f& v);
// Divides by the length; a zero vector stays zero.
WZVector3f NormalizeF(const WZVector3f& v);
// Unit normal of (p1 - p0) x (p2 - p0); the zero vector for a degenerate triangle.
WZVector3f PlaneNormalF(const WZVector3f& p0, const WZVector3f& p1, const WZVector3f& p2);
float DotF(const WZVector3f& a, const WZVector3f& b);
// x times a 32-bit random fraction of 0..1.
double RandomFraction(double x);
// Unit vector from the first to the second point of a segment; the x axis for a point.
WZVector3 SegmentDirection(const WZVector3* segment);

// The back-to-front sort key of an object for view direction 0-5: a face of its box shrunk by 1 % per axis.
double ViewAxisSortKey(const WZObject& object, int direction);

// Shows a string-table text with its "%1" replaced by the number (turnout-library reader).
void ShowLineError(IProgramServices& services, UINT stringId, int number);

// Scales a 3D marker by the view's marker scale along the two axes of its plane; false, scaling
// nothing, for a view direction that is none of the six.
bool ScaleMarkerToViewPlane(const CDrawContext& view);

} // namespace qvx

class WZGroup;

// A group with a list of objects that belong to it.
struct GroupListRecord {
    int value = 0;
    CObList objects{10};
    WZGroup* group = nullptr;
};
