#pragma once
// Wavefront OBJ models with their MTL material libraries and raw PPM pictures, read into memory and
// prepared for lighting: centring and scaling, winding, facet and vertex normals. Diagnostics go to
// the program log; a failure leaves no model or a model without the failing piece.

#include "codecs/LoadedModel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qvx {

// Indices are 1-based into the model's arrays; 0 means none.
struct ObjTriangle {
    std::uint32_t vindices[3] = {0, 0, 0};
    std::uint32_t nindices[3] = {0, 0, 0};
    std::uint32_t tindices[3] = {0, 0, 0};
    std::uint32_t findex = 0;
};

struct ObjGroup {
    std::string name;
    std::vector<std::uint32_t> triangles; // 0-based into the model's triangles
    std::uint32_t material = 0;
};

struct ObjMaterial {
    std::string name;
    float diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    float specular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float emissive[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float shininess = 65.0f; // on the 0..128 scale of lighting
    int textureWidth = 0;
    int textureHeight = 0;
    std::vector<std::uint8_t> texturePixels; // red, green, blue; bottom row first
    std::string texturePath;
    bool hasTexture = false;
};

struct ObjModel {
    std::string path;
    std::string materialLibrary;
    // Three floats per entry (texture coordinates: two); entry 0 stays empty.
    std::vector<float> vertices{0.0f, 0.0f, 0.0f};
    std::vector<float> normals{0.0f, 0.0f, 0.0f};
    std::vector<float> texcoords{0.0f, 0.0f};
    std::vector<float> facetNormals{0.0f, 0.0f, 0.0f};
    std::vector<ObjTriangle> triangles;
    std::vector<ObjMaterial> materials;
    std::vector<ObjGroup> groups; // in the order they first appear
    // A material of the model is see-through: drawing takes two passes.
    bool translucent = false;
    // The largest sum of a triangle's edge lengths: a distance bound for searches near a point.
    float largestPerimeter = 0.0f;

    std::uint32_t VertexCount() const { return static_cast<std::uint32_t>(vertices.size() / 3 - 1); }
    std::uint32_t NormalCount() const { return static_cast<std::uint32_t>(normals.size() / 3 - 1); }
    std::uint32_t TexcoordCount() const { return static_cast<std::uint32_t>(texcoords.size() / 2 - 1); }
    std::uint32_t FacetNormalCount() const { return static_cast<std::uint32_t>(facetNormals.size() / 3 - 1); }
};

// Reads an OBJ file (and the MTL library and pictures it names, from its own folder only). Null with
// error set when the file cannot be read or holds a number that is not finite.
std::unique_ptr<ObjModel> glmReadOBJ(const std::string& path, std::string* error = nullptr);
// The same from bytes already in memory; path gives the folder of the library.
std::unique_ptr<ObjModel> glmReadOBJText(const std::string& path, const std::string& text,
                                         std::string* error = nullptr);
// Reads a material library into the model (material 0 is "default").
void glmReadMTL(ObjModel& model, const std::string& name);
// A raw (P6) PPM picture: pixels top row first, red-green-blue, scaled from its maximum value to 255.
bool glmReadPPM(const std::string& path, std::vector<std::uint8_t>& pixels, int& width, int& height);
bool glmParsePPM(const std::string& bytes, std::vector<std::uint8_t>& pixels, int& width, int& height);

// Index of the material of exactly that name; 0 (logged) when none matches.
std::uint32_t glmFindMaterial(const ObjModel& model, const std::string& name);
// Moves and scales the vertices into the unit cube; returns the factor. An axis's extent is
// |largest| + |smallest| (stored model sizes rely on it).
float glmCenterAndScale(ObjModel& model);
void glmFlipWinding(ObjModel& model);
void glmComputeFaceNormals(ObjModel& model);
// Corner normals: the facet normals of the triangles around a vertex within angle degrees of the
// first are averaged; the others keep their own.
void glmVertexNormals(ObjModel& model, float angle);

// The groups with triangles as objects of a loaded model, vertices in the file's axes (x, y, z).
LoadedModel ToLoadedModel(const ObjModel& model);

} // namespace qvx
