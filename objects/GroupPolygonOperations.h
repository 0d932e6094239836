#pragma once
// The group operations that make and read polygons (subgroups of connected faces, face orientation,
// lumber solids, tessellation, loaded models). Polygons live in a folder above this one, so the
// group reaches them through this interface, which that folder registers when it is linked; without
// it the operations do nothing.

#include "foundation/Progress.h"
#include "objects/SurfaceTriangleRecord.h"

#include <vector>

class WZGroup;
class WZObject;

namespace qvx {

struct LoadedModel;

class IGroupPolygonOperations {
public:
    virtual ~IGroupPolygonOperations() = default;
    virtual int BuildSubgroups(WZGroup& group, double angle, IProgress* progress, bool topLevel) = 0;
    virtual void HarmonizeFaces(WZGroup& group, IProgress* progress, int* changed, int* steps, bool flatten,
                                bool copy) = 0;
    virtual void OrientFacesFromCentre(WZGroup& group, WZGroup& reference, IProgress* progress, int* changed,
                                       int* steps) = 0;
    // Turns faces outward by counting where rays from them cross the other faces: rays toward random
    // triangles, or along the face normal from points near its corners.
    virtual void OrientFacesByRays(WZGroup& group, WZGroup& reference, IProgress* progress, int* changed,
                                   int* steps, bool alongNormals) = 0;
    virtual void BuildLumberSolid(WZGroup& group, WZObject& line, bool flange, int sides, double endSize) = 0;
    virtual void Tessellate(WZGroup& group, int flag) = 0;
    virtual void FillFromModel(WZGroup& group, const LoadedModel& model) = 0;
    // Appends the triangles of the closed polygons among the group's own members (not those of
    // member groups).
    virtual void AppendTriangles(WZGroup& group, std::vector<SurfaceTriangleRecord>& out) = 0;
};

// The registered implementation, or null.
IGroupPolygonOperations* GroupPolygonOperations();
void RegisterGroupPolygonOperations(IGroupPolygonOperations* operations);

} // namespace qvx
