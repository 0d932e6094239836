// A mesh's smooth-shading preparation: each face on the mesh's edge asks the document to reset the
// terrain sheets that may touch it.
#include "objects/DocumentModel.h"
#include "objects/ShadingInterfaces.h"
#include "objects/tests/RecordingProgramServices.h"
#include "terrain/mesh/WZMesh.h"
#include "track/polygon/WZPolygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

class ShadingDocument : public IDocumentModel, public qvx::IShadingNeighbours {
public:
    void ShareShadingWithNeighbours(WZObject*, bool) override {}
    void CountShadingProgress(int) override {}
    void ResetNeighbourShading(WZObject* object, int value, bool anyLayer) override
    {
        ++resets;
        EXPECT_EQ(object, expected);
        EXPECT_EQ(value, 2);
        EXPECT_FALSE(anyLayer);
    }
    int resets = 0;
    const WZObject* expected = nullptr;
};

// Whether a point lies on the border of the square from (0, 0) to (side, side), by its coordinates.
bool OnBorder(const WZVector3& p, double side)
{
    const auto near = [](double a, double b) { return std::fabs(a - b) < 1e-9; };
    return near(p.x, 0) || near(p.y, 0) || near(p.x, side) || near(p.y, side);
}

TEST(MeshShadingTest, EveryFaceOnTheEdgeResetsItsNeighboursOnce)
{
    qvx::test::RecordingProgramServices services;
    ShadingDocument doc;
    doc.SetServices(&services);
    WZPolygon outline(&doc);
    for (const WZVector3& p : {WZVector3(0, 0, 0), WZVector3(4, 0, 0), WZVector3(4, 4, 0), WZVector3(0, 4, 0)})
        outline.AppendPoint(p);
    WZMesh mesh(&doc);
    mesh.mSpacing = 1.0;
    const WZPolygon* polygons[] = {&outline};
    ASSERT_EQ(mesh.BuildFromPolygons(polygons, 1), 0);

    int edgeFaces = 0, innerFaces = 0;
    for (const WZMeshNode* n : mesh.mSurface.Vertices()) {
        for (const MeshFace* f : n->mOwnedFaces) {
            const bool edge = OnBorder(f->Corner(0), 4) || OnBorder(f->Corner(1), 4) || OnBorder(f->Corner(2), 4);
            (edge ? edgeFaces : innerFaces)++;
        }
    }
    ASSERT_GT(innerFaces, 0) << "the fixture needs faces away from the edge";

    doc.expected = &mesh;
    mesh.PrepareSmoothShading(2);
    EXPECT_EQ(doc.resets, edgeFaces);

    // Without a document that answers, nothing is asked.
    IDocumentModel plain;
    mesh.SetDocument(&plain, FALSE);
    mesh.PrepareSmoothShading(2);
    EXPECT_EQ(doc.resets, edgeFaces);
    mesh.SetDocument(&doc, FALSE);
}

} // namespace
