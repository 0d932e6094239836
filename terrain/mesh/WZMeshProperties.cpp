// WZMesh: the rows of the properties grid (sizes and corners of the extent) and their typed edits,
// with the per-axis scaling and raising they need.

#include "terrain/mesh/WZMesh.h"

#include "foundation/ErrorCodes.h"
#include "objects/ProgramServices.h"
#include "objects/WZLayer.h"
#include "preferences/CWZPreferences.h"

#include <cmath>
#include <cstdlib>

namespace {

// The sizes, low corners and high corners each run X, Y, Z, because the code gets the axis by
// subtracting the first row of the group: row 9 (kMeshRowHighY) less row 8 gives axis 1. The order
// must also match kMeshRowInfo, which is indexed by row.
enum MeshRow : int {
    kMeshRowName = 0, kMeshRowLayer, kMeshRowSizeX, kMeshRowSizeY, kMeshRowSizeZ, kMeshRowLowX, kMeshRowLowY,
    kMeshRowLowZ, kMeshRowHighX, kMeshRowHighY, kMeshRowHighZ, kMeshRows
};

struct MeshRowInfo {
    const char* caption;
    int icon;
};

constexpr MeshRowInfo kMeshRowInfo[kMeshRows] = {
    {"Name", 0},   {"Layer", 24}, {"Width", 4},  {"Depth", 5},  {"Height", 19}, {"Start X", 8},
    {"Start Y", 9}, {"Start Z", 10}, {"End X", 11}, {"End Y", 12}, {"End Z", 13},
};

// An extent below this is not resized, since the factor is the new size divided by the old one and
// would become huge or infinite.
constexpr double kSmallestExtent = 1e-6;
constexpr UINT kInvalidValueText = 5364;

// The fallback stands in when there is no preferences object.
bool PrefOn(int CWZPreferences::*member, bool fallback)
{
    const CWZPreferences* prefs = CWZPreferences::Instance();
    return prefs != nullptr ? prefs->*member != 0 : fallback;
}

// Moves one coordinate in proportion to its distance from c: with c at 2, p at 5 and factor 2 it
// becomes 8. Indexing from the address of x relies on x, y and z lying next to each other in that
// order.
WZVector3 ScaledOnAxis(const WZVector3& p, int axis, double factor, const WZVector3& c)
{
    WZVector3 q = p;
    (&q.x)[axis] = (&c.x)[axis] + ((&p.x)[axis] - (&c.x)[axis]) * factor;
    return q;
}

}  // namespace

void WZMesh::ScaleOnAxis(int axis, double factor, const WZVector3* center)
{
    if (!std::isfinite(factor))
        return;
    const WZVector3 c = center != nullptr ? *center : mStart;
    for (WZMeshNode* n : mSurface.Vertices())
        n->pos = ScaledOnAxis(n->pos, axis, factor, c);
    for (WZMeshNode* n : mOutlinePath)
        n->pos = ScaledOnAxis(n->pos, axis, factor, c);
    // A separate pass, because a face's corners belong to several nodes and its normal is right
    // only once all of them have moved.
    for (WZMeshNode* n : mSurface.Vertices())
        n->ComputeFaceNormals();
    mNormalsReady = false;
    RefreshExtent();
    MarkGeometryChanged();
}

void WZMesh::RaiseBy(double dz)
{
    if (std::isfinite(dz))
        Translate(WZVector3(0.0, 0.0, dz));
}

// Levels the surface's nodes to one height; a value that is not finite leaves the mesh untouched.
void WZMesh::SetAllElevations(double z)
{
    if (!std::isfinite(z))
        return;
    for (WZMeshNode* node : mSurface.Vertices())
        node->pos.z = z;
    FinishElevationChange();
}

// Returns 0 when the row was filled, even with a blank value, and kErrNotFound for a row outside
// the table.
int WZMesh::FillPropertyGrid(int row, CString& text, CString& value, int& rowKind, BOOL& readOnly)
{
    if (row < 0 || row >= kMeshRows)
        return qvx::kErrNotFound;
    text = kMeshRowInfo[row].caption;
    rowKind = kMeshRowInfo[row].icon;
    readOnly = !IsPropertyEditable(row, 0);
    const auto length = [this](double metres) { return mDoc != nullptr ? mDoc->FormatLength(metres) : CString(); };
    // Added to the corner rows only; a size is a difference, so the offset would cancel out of it.
    const WZVector3 offset = mDoc != nullptr ? mDoc->mDisplayOffset : WZVector3();
    const bool empty = IsTemplate() || (mSurface.Vertices().empty() && mOutlinePath.empty());
    switch (row) {
    case kMeshRowName: GetDisplayName(value); return 0;
    case kMeshRowLayer: {
        // A template shows the document's current layer instead of its own.
        const WZLayer* layer = IsTemplate() && mDoc != nullptr ? mDoc->mCurrentLayer : mLayer;
        value = layer != nullptr ? layer->mName : CString();
        return 0;
    }
    default: break;
    }
    if (empty) {
        value = CString();
        return 0;
    }
    if (row <= kMeshRowSizeZ) {
        const int axis = row - kMeshRowSizeX;
        value = length((&mEnd.x)[axis] - (&mStart.x)[axis]);
        return 0;
    }
    const bool high = row >= kMeshRowHighX;
    const int axis = row - (high ? kMeshRowHighX : kMeshRowLowX);
    const WZVector3& corner = high ? mEnd : mStart;
    value = length((&corner.x)[axis] + (&offset.x)[axis]);
    return 0;
}

BOOL WZMesh::IsPropertyEditable(int row, int) const
{
    return row != kMeshRowName && row != kMeshRowLayer;
}

// Returns 1 only if the edit was carried out. Empty text, a fixed row, a value that fails to parse
// and an extent too thin to scale all return 0, and of these only the bad value shows a message.
int WZMesh::ApplyPropertyEdit(int row, const CString& text)
{
    if (text.IsEmpty() || row < kMeshRowSizeX || row >= kMeshRows)
        return 0;
    double v = 0.0;
    const bool parsed = mDoc != nullptr && mDoc->ParseLength(text, v) && std::isfinite(v);
    // A size of 0 or less would collapse or mirror the mesh.
    const bool size = row <= kMeshRowSizeZ;
    if (!parsed || (size && !(v > 0.0))) {
        (mDoc != nullptr ? mDoc->Services() : NullServices()).MessageBoxOf(kInvalidValueText, MB_OK);
        return 0;
    }
    // The factor and the shift below are both worked out from the extent, so it must match the
    // nodes first.
    RefreshExtent();
    // mDoc needs no test here, since parsed can be true only with a document.
    const WZVector3 offset = mDoc->mDisplayOffset;
    if (size) {
        const int axis = row - kMeshRowSizeX;
        const double extent = (&mEnd.x)[axis] - (&mStart.x)[axis];
        if (extent < kSmallestExtent)
            return 0;
        // The anchor is a copy of the corner that stays put, so it holds still while scaling
        // changes the extent. A width of 20 edited to 30 gives a factor of 1.5, applied to this
        // axis alone or through ScaleAbout, depending on the second preference.
        const WZVector3 anchor = PrefOn(&CWZPreferences::mFixedStart, true) ? mStart : mEnd;
        if (PrefOn(&CWZPreferences::mNonproportionalResizing, false))
            ScaleOnAxis(axis, v / extent, &anchor);
        else
            ScaleAbout(v / extent, &anchor);
    } else {
        const bool high = row >= kMeshRowHighX;
        const int axis = row - (high ? kMeshRowHighX : kMeshRowLowX);
        const WZVector3& corner = high ? mEnd : mStart;
        // The typed value includes the display offset, so that comes off first. With an offset of
        // 100 and a corner at 5 the grid shows 105; typing 110 gives a shift of 5. The whole mesh
        // moves, so its size stays the same.
        const double shift = v - (&offset.x)[axis] - (&corner.x)[axis];
        if (axis == 2)
            RaiseBy(shift);
        else
            Translate2D(axis == 0 ? shift : 0.0, axis == 1 ? shift : 0.0);
    }
    RefreshPlanBounds();
    return 1;
}
