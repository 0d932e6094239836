#pragma once
// STL files of triangles: binary (80-byte header, count, 50 bytes a triangle) or text. Corners are
// gathered in metres and written in millimetres; normals are written as gathered.

#include "foundation/WZVector3.h"

#include <string>
#include <vector>

namespace qvx {

struct StlTriangle {
    WZVector3f normal;
    WZVector3f corners[3];
};

// The 80-byte header of a binary file naming the solid.
std::string StlHeader(const std::string& name);
std::string StlBinary(const std::string& name, const std::vector<StlTriangle>& triangles);
std::string StlText(const std::string& name, const std::vector<StlTriangle>& triangles);

// Writes the file in one step (the old file stays when it fails); false with error set.
bool WriteStlFile(const std::string& path, const std::string& name, const std::vector<StlTriangle>& triangles,
                  bool binary, std::string& error);

} // namespace qvx
