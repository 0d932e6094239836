/*
 * Collects free functions for vector arithmetic, random scaling, numbered messages, marker scaling
 * and depth sorting. They keep no state here, though RandomFraction advances the shared generator
 * and ScaleMarkerToViewPlane changes the current GL matrix. The two view functions share one
 * numbering, in which directions 0 and 3 lie along x, 1 and 4 along y, 2 and 5 along z.
 */
#include "objects/ObjectHelpers.h"

#include "foundation/RandomMT.h"
#include "objects/DocumentModel.h"
#include "objects/ObjectKinds.h"
#include "objects/WZObject.h"

#include <GL/gl.h>

#include <cmath>

namespace qvx {

WZVector3f CrossF(const WZVector3f& a, const WZVector3f& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

bool IsNearZeroF(const WZVector3f& v)
{
    // Compares the squared length, so the limit is a length of 1e-8. The products are formed in
    // double to keep small components from underflowing.
    return static_cast<double>(v.x) * v.x + static_cast<double>(v.y) * v.y + static_cast<double>(v.z) * v.z < 1e-16;
}

WZVector3f NormalizeF(const WZVector3f& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length == 0.0f)
        return v;
    return {v.x / length, v.y / length, v.z / length};
}

WZVector3f PlaneNormalF(const WZVector3f& p0, const WZVector3f& p1, const WZVector3f& p2)
{
    const WZVector3f n = CrossF(p1 - p0, p2 - p0);
    // Tests the cross product before dividing by its length. Perpendicular edges of 1e-5 give a
    // length of 1e-10, which counts as degenerate.
    if (IsNearZeroF(n))
        return {};
    return NormalizeF(n);
}

float DotF(const WZVector3f& a, const WZVector3f& b)
{
    return static_cast<float>(static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y +
                              static_cast<double>(a.z) * b.z);
}

double RandomFraction(double x)
{
    CRandomMT::EnsureSeeded();
    // Dividing by 2^32 - 1 rather than 2^32 lets the largest draw return exactly x.
    return x * (static_cast<double>(CRandomMT::Next()) / 4294967295.0);
}

WZVector3 SegmentDirection(const WZVector3* segment)
{
    WZVector3 d = segment[1] - segment[0];
    const double length = d.Length();
    if (length == 0.0)
        return WZVector3(1.0, 0.0, 0.0);
    return d * (1.0 / length);
}

void ShowLineError(IProgramServices& services, UINT stringId, int number)
{
    EnsureObjectStrings();
    CString text;
    text.LoadString(stringId);
    CString digits;
    digits.Format("%d", number);
    text.Replace("%1", digits.GetString());
    services.MessageBox(text, MB_OK, 0);
}

bool ScaleMarkerToViewPlane(const CDrawContext& view)
{
    // The two scales go to the plane's axes in x, y, z order; the axis along the view keeps 1.0.
    const double a = view.mMarkerScale[0];
    const double b = view.mMarkerScale[1];
    switch (view.mViewDirection) {
    case 0:
    case 3: glScaled(1.0, a, b); return true;
    case 1:
    case 4: glScaled(a, 1.0, b); return true;
    case 2:
    case 5: glScaled(a, b, 1.0); return true;
    default: return false;
    }
}

double ViewAxisSortKey(const WZObject& object, int direction)
{
    WZVector3 lower, upper;
    object.GetMinCorner(lower);
    object.GetMaxCorner(upper);
    // A box from 0 to 10 becomes 0.1 to 9.9. Objects of different size whose faces share a plane
    // therefore get different keys.
    const WZVector3 e = (upper - lower) * 0.01;
    lower += e;
    upper -= e;
    switch (direction) {
    case 0: return upper.x;
    case 1: return lower.y;
    case 2: return upper.z;
    case 3: return lower.x;
    case 4: return upper.y;
    default: return lower.z;
    }
}

} // namespace qvx
