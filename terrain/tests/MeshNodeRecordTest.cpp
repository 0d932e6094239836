// The file record of a mesh node with its faces: sizes of each save form, every read layout, and
// damaged records that must fail whole.
#include "objects/TransferContext.h"
#include "objects/tests/RecordBytes.h"
#include "terrain/mesh/MeshNodeRecord.h"
#include "terrain/mesh/MeshPools.h"
#include "terrain/tests/MeshTestNodes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

using qvx::test::Bytes;
using qvx::test::ReadBytes;
using qvx::test::WriteBytes;

namespace {

// A node owning three faces with distinct values in every stored field.
MeshNodePtr NodeWithThreeFaces()
{
    MeshNodePtr node(MeshNodePool::New({1.5, -2.5, 3.25}, RGB(1, 2, 3), nullptr));
    node->mIdentity = 0x1234;
    // The working mark is set on purpose: the read-back test expects perimeter and fascia alone,
    // which shows that the writer leaves this bit out.
    node->mNodeFlags = qvx::kNodePerimeter | qvx::kNodeFascia | qvx::kNodeWorkMark;
    node->normal[0] = 0.6f, node->normal[1] = 0.0f, node->normal[2] = 0.8f;
    for (int i = 0; i < 3; ++i) {
        MeshFace* f = MeshFacePool::NewBlank();
        // Corners are given as identifiers, with no node pointers behind them. The third face (i =
        // 2) gets 0x1234, 12 and 22, and the read-back test relies on those numbers.
        f->cornerIds[0] = 0x1234, f->cornerIds[1] = 10 + i, f->cornerIds[2] = 20 + i;
        f->colour = RGB(i, 40, 50);
        f->textureId = 7;
        f->texCorners[0] = 1, f->texCorners[1] = 2, f->texCorners[2] = 3 + i;
        f->normal[0] = 0.0f, f->normal[1] = 0.6f, f->normal[2] = 0.8f;
        node->mOwnedFaces.push_back(f);
    }
    return node;
}

std::string Write(const WZMeshNode& node, int exportVersion, bool texCorners)
{
    // Version 0 stands for the current form: what it writes is read back below with
    // kCurrentFileVersion.
    qvx::TransferContext transfer;
    transfer.mExportVersion = exportVersion;
    return WriteBytes(transfer, [&](CArchive& ar) { qvx::WriteMeshNodeRecord(ar, node, texCorners); });
}

// Reads one record at the version; the archive's cause (0 when it read) and the node.
int Read(const std::string& bytes, int version, bool texCorners, MeshNodePtr& node, size_t* unread = nullptr)
{
    qvx::TransferContext transfer;
    transfer.mFileVersion = version;
    // When the record fails, the exception leaves the lambda before reset runs, so node keeps what
    // it held before the call. The 12 is the object number that appears in the error text.
    return ReadBytes(
        transfer, bytes,
        [&](CArchive& ar) { node.reset(qvx::ReadMeshNodeRecord(ar, texCorners, nullptr, 12)); }, unread);
}

// A 36-byte node record of the older layouts with the face records given.
Bytes ShortNode(DWORD flags, const std::string& faces = std::string())
{
    Bytes b;
    // The layout is colour 4, position 24, flag word 4 and identity 4, which makes 36 bytes. The
    // flag word also holds the face count in its low bits, so flags must include the number of
    // faces appended.
    b.Put(static_cast<DWORD>(RGB(9, 8, 7))).Doubles({1.0, 2.0, 3.0}).Put(flags).Put(static_cast<DWORD>(99));
    b.data += faces;
    return b;
}

Bytes ShortFace(DWORD a, DWORD b, DWORD c)
{
    Bytes f;
    // Five words make the 20 bytes of an older face: three corner identifiers, a colour and a last
    // word left at zero. No normal is among them.
    f.Put(a).Put(b).Put(c).Put(static_cast<DWORD>(RGB(5, 5, 5))).Put(static_cast<DWORD>(0));
    return f;
}

}  // namespace

TEST(MeshNodeRecord, SizesOfEachSaveForm)
{
    // The node is a fascia node with three faces, so the totals are 144, 180, 96, 132 and 100
    // bytes. The current head is 12 bytes longer than the older 36 because a normal of three
    // floats is stored, and texture corners add 12 bytes to a face in both the current and the
    // older form.
    const MeshNodePtr node = NodeWithThreeFaces();
    EXPECT_EQ(Write(*node, 0, false).size(), 48u + 3 * 32);
    EXPECT_EQ(Write(*node, 0, true).size(), 48u + 3 * (32 + 12));
    EXPECT_EQ(Write(*node, 225, false).size(), 36u + 3 * 20);
    EXPECT_EQ(Write(*node, 191, true).size(), 36u + 3 * 32);
    // The oldest form follows a fascia node with a float.
    EXPECT_EQ(Write(*node, 119, false).size(), 36u + 4 + 3 * 20);
}

TEST(MeshNodeRecord, CurrentFormReadsBackEveryStoredField)
{
    const MeshNodePtr node = NodeWithThreeFaces();
    // The reader is told whether texture corners are present, so the same value must go to Write
    // and Read. With different values the 12 bytes per face would shift what follows.
    for (const bool texCorners : {false, true}) {
        SCOPED_TRACE(texCorners);
        MeshNodePtr back;
        // Starting at 99 makes the later check for 0 prove that the count was really set and that
        // the record was consumed to its last byte.
        size_t unread = 99;
        ASSERT_EQ(Read(Write(*node, 0, texCorners), qvx::kCurrentFileVersion, texCorners, back, &unread), 0);
        EXPECT_EQ(unread, 0u);
        EXPECT_EQ(back->mIdentity, 0x1234u);
        EXPECT_EQ(back->mNodeFlags, qvx::kNodePerimeter | qvx::kNodeFascia) << "working marks are not stored";
        EXPECT_EQ(back->colour, RGB(1, 2, 3));
        EXPECT_EQ(back->pos.y, -2.5);
        EXPECT_EQ(back->normal[0], 0.6f);
        ASSERT_EQ(back->mOwnedFaces.size(), 3u);
        // The last face is checked because a wrong face size would add up by then. Its values come
        // from i = 2: corner 10 + 2 = 12, red 2 and third texture corner 3 + 2 = 5, or 0 when
        // texture corners were not stored.
        const MeshFace& f = *back->mOwnedFaces[2];
        EXPECT_EQ(f.cornerIds[1], 12u);
        EXPECT_EQ(f.colour, RGB(2, 40, 50));
        EXPECT_EQ(f.textureId, 7u);
        EXPECT_EQ(f.texCorners[2], texCorners ? 5 : 0);
        EXPECT_EQ(f.normal[1], 0.6f);
        EXPECT_EQ(f.corners[0], nullptr) << "corners stay identifiers until the mesh resolves them";
    }
}

TEST(MeshNodeRecord, OlderLayouts)
{
    struct Case {
        int version;
        std::string bytes;
        WZVector3 expectedNormal;
        DWORD firstCorner;
    };
    Bytes padded;  // 180 to 189: 8 leading bytes, a normal, and two floats after the node
    // The filler has a recognisable pattern and has to be skipped. If it were taken as data, the
    // normal and the fields after it would come out wrong.
    padded.Put(static_cast<DWORD>(0xAAAAAAAA)).Put(static_cast<DWORD>(0xAAAAAAAA));
    padded.Put(0.0f).Put(1.0f).Put(0.0f);
    padded.data += ShortNode(1).data;
    padded.Put(5.0f).Put(6.0f);
    padded.data += ShortFace(1, 2, 3).data;
    // The 1 beside the fascia flag is the face count, so one face record must follow the float.
    Bytes fascia = ShortNode(qvx::kNodeFascia | 1);  // before 144 a fascia node carries a float
    fascia.Put(0.25f);
    Bytes oldFace;
    // This face has four words, 16 bytes, where ShortFace has five. The check for no unread bytes
    // confirms that version 120 takes just these.
    oldFace.Put(static_cast<DWORD>(1)).Put(static_cast<DWORD>(2)).Put(static_cast<DWORD>(3)).Put(
        static_cast<DWORD>(0));
    fascia.data += oldFace.data;
    const Case cases[] = {
        {185, padded.data, {0, 1, 0}, 1},
        {200, ShortNode(1, ShortFace(1, 2, 3).data).data, {0, 0, 1}, 1},
        {120, fascia.data, {0, 0, 1}, 3},  // before 135 corners 1 and 3 are exchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        MeshNodePtr back;
        size_t unread = 99;
        ASSERT_EQ(Read(c.bytes, c.version, false, back, &unread), 0);
        EXPECT_EQ(unread, 0u);
        EXPECT_EQ(back->mIdentity, 99u);
        EXPECT_EQ(back->pos.z, 3.0);
        // The y component tells the cases apart: the stored normal (0, 1, 0) gives 1, while a
        // layout without a normal falls back to (0, 0, 1) and gives 0.
        EXPECT_EQ(WZVector3::FromFloat3(back->normal).y, c.expectedNormal.y);
        ASSERT_EQ(back->mOwnedFaces.size(), 1u);
        EXPECT_EQ(back->mOwnedFaces[0]->cornerIds[0], c.firstCorner);
        // None of these face records carries a normal, so the reader has to supply one that points
        // up.
        EXPECT_EQ(back->mOwnedFaces[0]->normal[2], 1.0f);
    }
}

TEST(MeshNodeRecord, FlagWordKeepsItsTopBitsAndCount)
{
    std::string faces;
    for (int i = 0; i < 4660; ++i)
        faces += ShortFace(1, 2, 3).data;
    MeshNodePtr back;
    // One word holds both flags and count. 4660 is 0x1234, which sets bits across the low part,
    // and the flags must come back as the perimeter bit with none of the count left in them.
    ASSERT_EQ(Read(ShortNode(qvx::kNodePerimeter | 4660, faces).data, 200, false, back), 0);
    EXPECT_EQ(back->mOwnedFaces.size(), 4660u);
    EXPECT_EQ(back->mNodeFlags, qvx::kNodePerimeter);
    // With bits 24 to 27 set and a count of 1, the reader must find one face. Letting those bits
    // into the count would ask for more than 251 million.
    ASSERT_EQ(Read(ShortNode(0x0F000000 | 1, ShortFace(1, 2, 3).data).data, 200, false, back), 0);
    EXPECT_EQ(back->mOwnedFaces.size(), 1u);
    EXPECT_EQ(back->mNodeFlags, 0u) << "bits 27 to 24 are dropped";
}

TEST(MeshNodeRecord, DamagedRecordsFailWholeAndKeepNothing)
{
    // The pools are shared by the whole process, so the later checks compare against these
    // starting numbers and not against zero.
    const std::size_t nodesInUse = MeshNodePool::Pool().InUse();
    const std::size_t facesInUse = MeshFacePool::Pool().InUse();
    MeshNodePtr back;
    std::string message;
    {
        qvx::TransferContext transfer;
        transfer.mFileVersion = 200;
        try {
            // The archive is read directly here, without Read, because the text of the exception
            // is needed as well as its cause. One million faces is refused as a bad index, while
            // 999999 further down gets past that check and runs into the end of the data, so the
            // limit lies between the two.
            qvx::test::ReadArchive(
                transfer, ShortNode(1000000).data,
                [&](CArchive& ar) { back.reset(qvx::ReadMeshNodeRecord(ar, false, nullptr, 12)); }, nullptr);
        } catch (CArchiveException* e) {
            EXPECT_EQ(e->m_cause, CArchiveException::badIndex);
            // The text is copied out first, since Delete may free the exception that holds it.
            message = static_cast<const char*>(e->m_strFileName);
            e->Delete();
        }
    }
    EXPECT_EQ(message, "Too many triangles in object number 12");
    EXPECT_EQ(back, nullptr);
    // Cut at every byte: the archive's end of file, no node or face left behind.
    const MeshNodePtr node = NodeWithThreeFaces();
    // The record is 48 + 3 * 32 = 144 bytes, so the loop makes 144 failing reads. They end in the
    // node's head, between faces and inside a face.
    const std::string whole = Write(*node, 0, false);
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        EXPECT_EQ(Read(whole.substr(0, cut), qvx::kCurrentFileVersion, false, back), CArchiveException::endOfFile)
            << cut;
    }
    EXPECT_EQ(MeshNodePool::Pool().InUse(), nodesInUse + 1);  // the one written
    EXPECT_EQ(MeshFacePool::Pool().InUse(), facesInUse + 3);
    // A count the bytes cannot hold ends at the end of the data, not in a huge allocation.
    EXPECT_EQ(Read(ShortNode(999999).data, 200, false, back), CArchiveException::endOfFile);
    EXPECT_EQ(MeshFacePool::Pool().InUse(), facesInUse + 3);
}

TEST(MeshNodeRecord, NonFiniteValuesReadAsZero)
{
    Bytes b;
    // The fields follow the current layout: normal, colour, position, flag word with no faces, and
    // identity 5. Bad components are replaced one at a time, so the 1.0 and 2.0 beside them
    // survive and the read still succeeds.
    b.Put(0.0f).Put(std::numeric_limits<float>::quiet_NaN()).Put(1.0f);
    b.Put(static_cast<DWORD>(0)).Doubles({std::numeric_limits<double>::infinity(), 2.0, std::nan("")});
    b.Put(static_cast<DWORD>(0)).Put(static_cast<DWORD>(5));
    MeshNodePtr back;
    ASSERT_EQ(Read(b.data, qvx::kCurrentFileVersion, false, back), 0);
    EXPECT_EQ(back->pos.x, 0.0);
    EXPECT_EQ(back->pos.y, 2.0);
    EXPECT_EQ(back->pos.z, 0.0);
    EXPECT_EQ(back->normal[1], 0.0f);
    EXPECT_EQ(back->normal[2], 1.0f);
}
