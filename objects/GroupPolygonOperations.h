#pragma once
// The group operations that make and read polygons (subgroups of connected faces, face orientation,
// lumber solids, tessellation, loaded models). Polygons live in a folder above this one, so the
// group reaches them through this interface, which that folder registers when it is linked; without
// it the operations do nothing.

#include "foundation/WZVector3.h"
#include "platform/core/Afx.h"

#include <string>
#include <vector>

class WZGroup;
class WZObject;

namespace qvx {

// Where a long group operation reports its progress; operations run without one as well.
class IProgress {
public:
    virtual ~IProgress() = default;
    virtual void SetMessage(const CString& text) = 0;
    virtual void SetSubMessage(const CString& text) = 0;
    virtual void SetTotal(int steps) = 0;
    virtual void Update(int steps) = 0;
    virtual bool IsCancelled() const = 0;
};

// A 3D model as a model reader delivers it.
struct LoadedModel {
    struct Face {
        int corners[3] = {0, 0, 0};
    };
    struct Object {
        std::string name;
        int material = -1;
        bool perFaceMaterials = false;
        std::vector<WZVector3f> vertices;
        std::vector<Face> faces;
    };
    struct Material {
        BYTE red = 0, green = 0, blue = 0;
    };
    std::vector<Object> objects;
    bool hasMaterials = false;
    std::vector<Material> materials;
};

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
};

// The registered implementation, or null.
IGroupPolygonOperations* GroupPolygonOperations();
void RegisterGroupPolygonOperations(IGroupPolygonOperations* operations);

} // namespace qvx
