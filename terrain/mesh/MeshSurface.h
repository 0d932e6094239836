#pragma once
// The surface a terrain mesh holds: its nodes (each owning the faces stored with it), the faces taken
// out of the surface, and the outline list of its boundary loops. It keeps the lists consistent after
// reading, copying and editing, and answers the plan queries on the surface.

#include "foundation/Progress.h"
#include "terrain/mesh/MeshRecords.h"

#include <functional>
#include <unordered_set>
#include <vector>

class MeshSurface {
public:
    MeshSurface() = default;
    ~MeshSurface();
    MeshSurface(const MeshSurface&) = delete;
    MeshSurface& operator=(const MeshSurface&) = delete;

    // Releases every node and removed face to the pools.
    void Clear();
    void AddVertex(WZMeshNode* node, WZMesh* mesh);
    void AddRemovedFace(MeshFace* face) { mRemovedFaces.push_back(face); }
    // Every removed face goes back to the surface, owned by its first corner; the list empties.
    void RestoreRemovedFaces();
    // Only the removed faces the test picks go back.
    void RestoreRemovedFaces(const std::function<bool(const MeshFace&)>& which);
    // Removed faces with the node as a corner go back to the pool.
    void ReleaseRemovedFacesOf(const WZMeshNode* node);
    // Takes a node out of the vertex and outline lists and returns it to its pool.
    void ReleaseVertex(WZMeshNode* node);
    // Releases every node that neither owns nor shares a face nor is a corner of a removed face, in
    // one pass.
    void ReleaseUnusedVertices();
    // Empties this surface, then copies the other's nodes with their faces and its removed faces, each
    // copy keeping the identifier it copies until the references are resolved. False without memory.
    bool CopyFrom(const MeshSurface& other, WZMesh* mesh);

    // Releases the nodes and takes these (faces with corner identifiers) in their place; removed faces
    // keep only corners the new nodes name. References are resolved as after reading.
    void ReplaceVertices(std::vector<WZMeshNode*> nodes, WZMesh* mesh);
    // Turns corner identifiers into nodes (a face naming no node of the surface is dropped), gives every
    // node an identifier of its own, rebuilds the shared faces, links and the outline list.
    void LinkAfterLoad();
    // Drops faces with coinciding corners and nodes without faces, then finds the boundary loops and
    // orders them with the surface on their right.
    void RebuildOutline();
    void MarkEdgeVertices();
    // The mean plan length of the face edges; without faces, the value given (the spacing stays).
    double MeanEdgeLength(double withoutFaces) const;
    // The vertex nearest in plan, the first on equal distance; null when there is none.
    WZMeshNode* NearestVertexRecord(const WZVector3& p) const;
    // The surface's z above the plan point: the first face containing it, searched around the hint
    // first (which then names the node the face was found at); outside, the value given.
    double ElevationAtPoint(const WZVector3& p, WZMeshNode** hint, double outside) const;
    int FaceCount() const;
    // The summed 3D area of the faces.
    double Area() const;
    // Moves inner vertices up or down by their curvature until twenty passes in a row bring no real
    // decrease of the area, at most 10,000 passes, or until the progress is cancelled; heightSpan scales
    // each step. Returns the last area.
    double MinimizeArea(double heightSpan, bool colouredByHeight, qvx::IProgress* progress);
    double SmoothingPass(double heightSpan, bool colouredByHeight);

    const std::vector<WZMeshNode*>& Vertices() const { return mVertices; }
    const std::vector<WZMeshNode*>& Outline() const { return mOutline; }
    const std::vector<MeshFace*>& RemovedFaces() const { return mRemovedFaces; }

private:
    void RemoveDegenerateFaces();
    // The nodes that removed faces keep as corners: they stay while the faces are out.
    std::unordered_set<const WZMeshNode*> RemovedFaceCorners() const;
    void RemoveOrphanNodes();
    void OrderOutlineLoops();
    bool OnSurfaceNear(const WZVector3& p, const WZMeshNode* a, const WZMeshNode* b) const;

    std::vector<WZMeshNode*> mVertices;     // owned
    std::vector<MeshFace*> mRemovedFaces;   // owned
    std::vector<WZMeshNode*> mOutline;      // refers
};
