#pragma once
// The object layout of a mesh that files before version 123, and saves in the oldest form, hold:
// vertex objects that own triangle objects. The mesh turns them into pooled nodes and faces on reading
// and builds them from nodes when writing that form.

#include "platform/core/Afx.h"
#include "terrain/mesh/MeshRecords.h"
#include "track/polygon/WZVertex.h"

#include <cstdint>

class WZMeshVertex;

class WZTriangle : public CObject {
    DECLARE_SERIAL(WZTriangle)
public:
    WZTriangle() = default;
    explicit WZTriangle(const MeshFace& face);
    // The 40-byte record: three corner identifiers, colour, four unused bytes, normal x and y, and
    // only the low half of normal z, so a triangle read back takes an upward z of unit length.
    void Serialize(CArchive& ar) override;

    std::uint32_t mCornerIds[3] = {0, 0, 0};
    COLORREF mColor = 0;
    WZVector3 mNormal;
};

class WZMeshVertex : public WZVertex {
    DECLARE_SERIAL(WZMeshVertex)
public:
    WZMeshVertex();
    // The node's place, normal, colour, identifier and stored flags; a triangle per owned face.
    WZMeshVertex(const WZMeshNode& node, double fasciaHeight);
    ~WZMeshVertex() override;
    WZMeshVertex(const WZMeshVertex&) = delete;
    WZMeshVertex& operator=(const WZMeshVertex&) = delete;
    void Serialize(CArchive& ar) override;

    WZMesh* mMesh = nullptr;
    bool mMark = false;
    std::uint32_t mFlags = 0;  // the node flags that files keep (bits 31 to 28)
    std::uint32_t mIdentity = 0;
    double mFasciaHeight = 0.3048;
    CObList mTriangles;  // owned
};

namespace qvx {

// A pooled node with a face per triangle (corners as identifiers, normals narrowed); null without memory.
WZMeshNode* NodeFromMeshVertex(const WZMeshVertex& vertex);

}  // namespace qvx
