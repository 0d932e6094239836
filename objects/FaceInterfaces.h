#pragma once
// What group operations on faces ask of a polygon: its plane, vertices, facing normal, perimeter,
// orientation and tessellation. Polygons answer; groups turn and collect their members' faces. An
// object without the interface has no face (height 0, no vertices, a zero normal).

#include "foundation/WZVector3.h"

class WZObject;

namespace qvx {

class IPolygonFace {
public:
    virtual ~IPolygonFace() = default;
    // Height of the polygon's plane over the plan point.
    virtual double GetPlaneHeightAt(const WZVector3& p) const { return 0.0; }
    // A vertex by index (0 .. GetVertexCount() - 1); null outside.
    virtual WZVector3* GetVertexAt(int index) { return nullptr; }
    // The normal of the face the polygon shows (three floats).
    virtual void GetFacingNormal(float normal[3]) const { normal[0] = normal[1] = normal[2] = 0.0f; }
    // Copies vertex data from the given polygon where vertices coincide.
    virtual void CopyVertexData(WZObject* polygon) {}
    virtual double GetPlanPerimeter() const { return 0.0; }
    virtual void FlipFace() {}
    virtual void Retessellate(int value) {}
    virtual void CollectPoints(void* points) {}
};

// The normal of the face an object shows; zero for an object without a face.
template <class Object>
void FacingNormalOf(const Object& object, float normal[3])
{
    if (const auto* face = dynamic_cast<const IPolygonFace*>(&object)) {
        face->GetFacingNormal(normal);
        return;
    }
    normal[0] = normal[1] = normal[2] = 0.0f;
}

} // namespace qvx
