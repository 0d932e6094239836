#pragma once
// The mesh as the 3D view's editor works on it: vertices found by the identities their pick regions
// carry, height edits, the refresh after them and the whole-mesh operations, all the mesh's own.

#include "render3d/MeshEditing.h"

#include <cstdint>
#include <unordered_map>

class WZMesh;
struct WZMeshNode;

class MeshEditTarget : public qvx::view3d::IMeshEditTarget {
public:
    explicit MeshEditTarget(WZMesh& mesh) : mMesh(mesh) {}

    bool VertexPosition(std::uint32_t name, WZVector3& out) const override;
    void ForEachPickRegion(int attempt, const WZVector3& around, const qvx::view3d::PickFaceTest& mayHold,
                           const qvx::view3d::PickQuadVisitor& visit) const override;
    bool CullsUnderside() const override;
    // A pixel of drag moves the terrain by a tenth of the grid spacing; the pick window and the
    // light follow the spread of an edit.
    double EditSize() const override;
    double BrushSize() const override;
    WZVector3 StartPoint() const override;
    WZVector3 ConeOffset() const override;
    void SetConeOffset(const WZVector3& offset) override;
    bool EditAt(std::uint32_t name, double height, int shape, double spread, double growth, bool shift) override;
    void Refresh() override;
    void SetSmoothing(int value) override;
    bool Smooth() override;
    bool ConformToObjects() override;
    bool ConformToContours() override;

private:
    WZMeshNode* Node(std::uint32_t name) const;

    WZMesh& mMesh;
    mutable std::unordered_map<std::uint32_t, WZMeshNode*> mNodes;
};
