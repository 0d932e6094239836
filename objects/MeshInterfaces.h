#pragma once
// What terrain meshes and the passes over them ask of objects: the meshes an object holds, their
// element counts and passes, the mesh under a plan point, placing objects on a mesh, contour sheets
// and depths below a level. Groups pass the questions on to their members; an object without the
// interface holds no mesh (no elements, no mesh found, nothing below the level).

#include "foundation/WZVector3.h"
#include "platform/core/Afx.h"

#include <vector>

class WZObject;

namespace qvx {

struct StlTriangle;

class IMeshContents {
public:
    virtual ~IMeshContents() = default;
    virtual void CollectMeshes(CObList& list) {}
    // Appends one triangle per mesh face (corners in metres, unit normal), for triangle exports.
    virtual void CollectTriangles(std::vector<StlTriangle>& out) {}
    // A count meshes work out from their elements.
    virtual int CountElements() const { return 0; }
    virtual void MeshPassA(void* record) {}
    virtual void MeshPassB(void* record) {}
    // The mesh whose plan area covers the point, or null.
    virtual WZObject* FindMeshCovering(const WZVector3& p) { return nullptr; }
    // A mesh puts the object on its surface.
    virtual void PlaceOnSurface(WZObject* object) {}
    // A mesh adds or removes a value under a key in its list.
    virtual void UpdateList(int c, int a, int b) {}
    virtual void SetContourSheet(BOOL on) {}
    // A mesh cuts itself down to the closed plan outline; false when nothing could be cut.
    virtual bool TrimToOutline(WZObject& outline) { return false; }
    // How far the object reaches below the level under the plan point (negative), else 0.
    virtual double DepthBelowLevel(const WZVector3& p, double level) const { return 0.0; }
};

} // namespace qvx
