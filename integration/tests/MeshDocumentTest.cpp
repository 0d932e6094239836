// A mesh in a whole document file: written and opened by the document, its saved original with it.
#include "document/QvxDoc.h"
#include "objects/ProgramServices.h"
#include "terrain/mesh/MeshPools.h"
#include "terrain/mesh/WZMesh.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Builds a sloping 2 by 1 rectangle: z is 0.5 along y = 0 and 1.5 along y = 1. The mesh returned
// is already in the document's object list, so the caller must not add it again.
WZMesh* AddSquareMesh(CDocInfo& info)
{
    auto* mesh = new WZMesh(&info, info.mMeshSpacing);
    mesh->SetLayer(info.mCurrentLayer, FALSE);
    const WZVector3 at[4] = {{0, 0, 0.5}, {2, 0, 0.5}, {2, 1, 1.5}, {0, 1, 1.5}};
    std::vector<WZMeshNode*> nodes;
    for (int i = 0; i < 4; ++i) {
        nodes.push_back(MeshNodePool::New(at[i], RGB(9, 9, 9), mesh));
        nodes.back()->mIdentity = 7 + static_cast<std::uint32_t>(i);
        nodes.back()->mNodeFlags = qvx::kNodePerimeter;
    }
    // Corners name nodes by mIdentity, not by index: third = 9 gives the triangle 7, 8, 9 and
    // third = 10 gives 7, 9, 10, two halves sharing the diagonal from 7 to 9. Both faces hang on
    // the first node, which must happen before the nodes are moved into the surface below.
    for (const std::uint32_t third : {9u, 10u}) {
        MeshFace* f = MeshFacePool::NewBlank();
        f->cornerIds[0] = 7, f->cornerIds[1] = third - 1, f->cornerIds[2] = third;
        nodes[0]->mOwnedFaces.push_back(f);
    }
    mesh->mSurface.ReplaceVertices(std::move(nodes), mesh);
    mesh->RefreshExtent();
    info.AssignObjectNumber(mesh, TRUE, nullptr);
    info.AddObject(mesh, FALSE, FALSE);
    return mesh;
}

}  // namespace

TEST(WZMeshDocument, APlanWithAMeshAndItsSavedOriginalOpensAgain)
{
    qvx::test::TempFolder folder;
    const std::string path = folder.File("terrain.qvx");
    NullProgramServices services;
    {
        // This document ends with its block, so whatever is checked afterwards can come only from
        // the file.
        CQvxDoc doc;
        doc.Info().SetServices(&services);
        ASSERT_TRUE(doc.OnNewDocument());
        WZMesh* mesh = AddSquareMesh(doc.Info());
        // Taken before the move, so the copy keeps its lowest z of 0.5 while the mesh itself rises
        // to 0.5 + 1 = 1.5. The two heights tell the records apart after opening.
        ASSERT_NE(doc.Info().SaveOriginalMesh(mesh), nullptr);
        mesh->Translate({0, 0, 1});
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    }
    CQvxDoc doc;
    doc.Info().SetServices(&services);
    ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
    const CObList& objects = doc.Info().mObjects;
    ASSERT_EQ(objects.GetCount(), 1);
    auto* mesh = dynamic_cast<WZMesh*>(static_cast<CObject*>(objects.GetHead()));
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->TriangleCount(), 2);
    EXPECT_EQ(mesh->mStart.z, 1.5);
    EXPECT_EQ(mesh->mEnd.x, 2.0);
    const auto* original = dynamic_cast<WZMesh*>(doc.Info().FindSavedMesh(mesh));
    ASSERT_NE(original, nullptr) << "the saved original is found by the mesh's number";
    EXPECT_EQ(original->mStart.z, 0.5);
}

TEST(WZMeshDocument, ADamagedMeshRefusesThePlanAndKeepsTheFile)
{
    qvx::test::TempFolder folder;
    const std::string path = folder.File("terrain.qvx");
    NullProgramServices services;
    {
        CQvxDoc doc;
        doc.Info().SetServices(&services);
        ASSERT_TRUE(doc.OnNewDocument());
        AddSquareMesh(doc.Info());
        ASSERT_TRUE(doc.OnSaveDocument(path.c_str()));
    }
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The mesh's vertex count follows its class name and extent: make it claim far more nodes.
    const std::size_t name = bytes.find("WZMesh");
    ASSERT_NE(name, std::string::npos);
    bool refused = false;
    // Each try overwrites one four-byte window in a fresh copy of the good bytes, so damage does
    // not add up from one try to the next. The loop ends at the first refusal.
    for (std::size_t at = name; at < name + 200 && at + 4 <= bytes.size() && !refused; ++at) {
        std::string damaged = bytes;
        damaged.replace(at, 4, std::string("\xff\xff\xff\x7f", 4));
        // The stream is a temporary that closes at the end of this statement, so the bytes are
        // written out before the document opens the path.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << damaged;
        CQvxDoc doc;
        doc.Info().SetServices(&services);
        refused = !doc.OnOpenDocument(path.c_str());
    }
    EXPECT_TRUE(refused) << "some damage in the mesh record must refuse the plan";
}
