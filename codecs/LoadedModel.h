#pragma once
// A 3D model as a model reader delivers it: named objects of triangles over their own vertices, and
// the colours of the materials they name.

#include "foundation/WZVector3.h"
#include "platform/core/Types.h"

#include <string>
#include <vector>

namespace qvx {

struct LoadedModel {
    struct Face {
        int corners[3] = {0, 0, 0};
    };
    struct Object {
        std::string name;
        int material = -1;
        bool perFaceMaterials = false;
        std::vector<WZVector3f> vertices;
        // One per vertex where the reader gives them (empty otherwise).
        std::vector<WZVector3f> normals;
        std::vector<Face> faces;
    };
    struct Material {
        BYTE red = 0, green = 0, blue = 0;
    };
    std::vector<Object> objects;
    bool hasMaterials = false;
    std::vector<Material> materials;
};

} // namespace qvx
