#pragma once
// STL files of triangles: binary (80-byte header, count, 50 bytes a triangle) or text. Corners are
// gathered in metres and written in millimetres; normals are written as gathered.

#include "foundation/WZVector3.h"

#include <functional>
#include <string>
#include <string_view>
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

// The same bytes handed out in order, in pieces of about kStlPieceBytes: a whole file is never held
// (1M triangles are 50 MB binary, 250 MB text). A false from put stops the writing, answered false.
constexpr std::size_t kStlPieceBytes = 64 * 1024;
using StlSink = std::function<bool(std::string_view)>;
bool PutStlBinary(const std::string& name, const std::vector<StlTriangle>& triangles, const StlSink& put);
bool PutStlText(const std::string& name, const std::vector<StlTriangle>& triangles, const StlSink& put);

// Writes the file in one step (the old file stays when it fails); false with error set.
bool WriteStlFile(const std::string& path, const std::string& name, const std::vector<StlTriangle>& triangles,
                  bool binary, std::string& error);

} // namespace qvx
