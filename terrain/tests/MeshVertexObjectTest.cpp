// The vertex and triangle objects of older files: their records, and the way to and from nodes.
#include "objects/TransferContext.h"
#include "objects/tests/RecordBytes.h"
#include "terrain/mesh/WZMeshVertex.h"
#include "terrain/tests/MeshTestNodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// The faces name their corners by identifier and have no node pointers, so no other nodes are
// needed. The first identifier, 77, is the node's own.
MeshNodePtr FourFaceFasciaNode()
{
    MeshNodePtr node(MeshNodePool::New({1.0, 2.0, 3.0}, RGB(4, 5, 6), nullptr));
    node->mIdentity = 77;
    node->mNodeFlags = qvx::kNodeFascia | qvx::kNodeFixedFace;
    for (int i = 0; i < 4; ++i) {
        MeshFace* f = MeshFacePool::NewBlank();
        f->cornerIds[0] = 77, f->cornerIds[1] = 100 + i, f->cornerIds[2] = 200 + i;
        f->colour = RGB(i, 0, 0);
        // A unit normal, since 0.36 + 0.64 = 1, so z can be recovered from x and y.
        f->normal[0] = 0.6f, f->normal[1] = 0.0f, f->normal[2] = 0.8f;
        node->mOwnedFaces.push_back(f);
    }
    return node;
}

std::string Store(WZMeshVertex& v)
{
    qvx::TransferContext transfer;
    return qvx::test::WriteBytes(transfer, [&](CArchive& ar) { v.Serialize(ar); });
}

// Returns the archive's error cause, or 0 when the whole record was read.
int Load(const std::string& bytes, WZMeshVertex& v)
{
    qvx::TransferContext transfer;
    return qvx::test::ReadBytes(transfer, bytes, [&](CArchive& ar) { v.Serialize(ar); });
}

}  // namespace

TEST(MeshVertexObject, RecordSizeAndRoundTripThroughNodes)
{
    const MeshNodePtr node = FourFaceFasciaNode();
    WZMeshVertex vertex(*node, 0.25);
    // The parts add up to 28 + 4 + 4 + 160 + 8 = 204 bytes.
    const std::string bytes = Store(vertex);
    // The vertex part, then identifier, packed word, four 40-byte triangles and the fascia height.
    EXPECT_EQ(bytes.size(), 28u + 4 + 4 + 4 * 40 + 8);
    WZMeshVertex back;
    ASSERT_EQ(Load(bytes, back), 0);
    EXPECT_EQ(back.mFlags, qvx::kNodeFascia | qvx::kNodeFixedFace);
    EXPECT_EQ(back.mFasciaHeight, 0.25);
    // The new node belongs to the caller, and the pointer returns it to the pool with its faces.
    const MeshNodePtr again(qvx::NodeFromMeshVertex(back));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->mIdentity, 77u);
    EXPECT_EQ(again->pos.z, 3.0);
    EXPECT_EQ(again->colour, RGB(4, 5, 6));
    ASSERT_EQ(again->mOwnedFaces.size(), 4u);
    // The last face was made with i = 3, hence identifier 103 and red 3; a mix-up in the order of
    // faces would show here.
    const MeshFace& f = *again->mOwnedFaces[3];
    EXPECT_EQ(f.cornerIds[1], 103u);
    EXPECT_EQ(f.colour, RGB(3, 0, 0));
    EXPECT_NEAR(f.normal[0], 0.6f, 1e-7f);
    EXPECT_NEAR(f.normal[2], 0.8f, 1e-6f) << "z rebuilt from x and y";
    EXPECT_EQ(f.texCorners[0], 0);
}

TEST(MeshVertexObject, DamagedRecordsEndWithTheArchivesError)
{
    const MeshNodePtr node = FourFaceFasciaNode();
    WZMeshVertex vertex(*node, 0.25);
    const std::string bytes = Store(vertex);
    // Tries every shorter length from 0 to 203 bytes, so the record breaks off inside each of its
    // fields in turn.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        WZMeshVertex back;
        EXPECT_EQ(Load(bytes.substr(0, cut), back), CArchiveException::endOfFile) << cut;
    }
    std::string huge = bytes;
    const DWORD packed = 0x0FFFFFFF;
    // The packed word follows the 28-byte vertex part and the 4-byte identifier. The expected
    // error is a bad index and not an early end, so the value must be refused before faces are
    // read by it.
    std::memcpy(&huge[28 + 4], &packed, 4);
    WZMeshVertex back;
    EXPECT_EQ(Load(huge, back), CArchiveException::badIndex);
}
