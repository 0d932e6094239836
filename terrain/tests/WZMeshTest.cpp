// The mesh object: its defaults, its file record at the current and the older releases' versions,
// its state record, copies, and damaged records that must fail without keeping anything.
#include "document/CDocInfo.h"
#include "objects/ByteBuffer.h"
#include "objects/DocumentModel.h"
#include "objects/TransferContext.h"
#include "objects/tests/RecordBytes.h"
#include "preferences/CWZPreferences.h"
#include "terrain/mesh/MeshPools.h"
#include "terrain/mesh/WZMesh.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZPolygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using qvx::test::ReadBytes;
using qvx::test::WriteBytes;

namespace {

// A mesh of two faces over a unit square with values unlike the defaults in every stored field.
void FillMesh(WZMesh& m)
{
    // The square spans (0, 0) to (1, 1) and heights 0.25 to 1.0; later tests rely on these exact
    // corners for extents, elevations and nearest vertices.
    const WZVector3 corners[4] = {{0, 0, 0.5}, {1, 0, 0.25}, {1, 1, 1.0}, {0, 1, 0.75}};
    std::vector<WZMeshNode*> nodes;
    for (int i = 0; i < 4; ++i) {
        WZMeshNode* n = MeshNodePool::New(corners[i], RGB(10 * i, 20, 30), &m);
        // Faces name their corners by these identities, 100 to 103, rather than by pointer;
        // ExpectSame checks after a load that they led to the right nodes.
        n->mIdentity = 100 + static_cast<std::uint32_t>(i);
        nodes.push_back(n);
    }
    const std::uint32_t faces[2][3] = {{100, 101, 102}, {100, 102, 103}};
    for (const auto& ids : faces) {
        MeshFace* f = MeshFacePool::NewBlank();
        for (int c = 0; c < 3; ++c)
            f->cornerIds[c] = ids[c];
        f->colour = RGB(1, 2, 3);
        // Node 0 owns both faces, so the face with corners 100, 102, 103 is mOwnedFaces[1] of the
        // first vertex, where ExpectSame looks for it. This must happen before the vector is moved
        // into the surface below.
        nodes[0]->mOwnedFaces.push_back(f);
    }
    m.mSurface.ReplaceVertices(std::move(nodes), &m);
    m.mColouring.SetStops({{RGB(1, 1, 1), -1.0}, {RGB(2, 2, 2), 0.5}});
    m.mColouring.mBaseHeight = 0.4;
    m.mColouring.mColorRange = 1.5;
    m.mName = "Hill";
    m.mEditOrigin = {0.1, 0.2, 0.3};
    m.mSpread = 0.3;
    m.mFasciaHeight = 0.07;
    m.mFasciaMinHeight = 0.03;
    m.mConeColor = RGB(7, 8, 9);
    m.mFasciaColor = RGB(4, 5, 6);
    m.mUndersideColor = RGB(11, 12, 13);
    m.mColor = RGB(21, 22, 23);
    m.mSmoothing = 40;
    m.mOpacity = 128;
    m.mFillStyle = 4;
    m.mShininess = 5;
    m.mPolish = 6;
    m.mAttachedObjects = {5, 9};
    m.mFlagsA = WZMesh::kInnerDetail | WZMesh::kSmoothAfterConform | WZMesh::kConformOthers;
    m.mFlagsB = WZMesh::kLockPerimeter | WZMesh::kLightBothSides | WZMesh::kShowFascia;
    m.mNormalsReady = true;
    m.RefreshExtent();
}

// An exportVersion of 0 writes the current form, which the tests read back as kCurrentFileVersion;
// another value asks for the record of that older version.
std::string Save(WZMesh& m, int exportVersion)
{
    qvx::TransferContext transfer;
    transfer.mExportVersion = exportVersion;
    return WriteBytes(transfer, m);
}

// Gives 0 on success and another value on failure. The version comes from the caller and must
// match the one the bytes were written for, because the layout depends on it.
int Load(const std::string& bytes, int version, WZMesh& m)
{
    qvx::TransferContext transfer;
    transfer.mFileVersion = version;
    return ReadBytes(transfer, bytes, m);
}

// What each form keeps, compared value by value.
struct Kept {
    bool colours;     // object and underside colour
    bool extended;    // smoothing, extended flags, material, name
};

// Several expected values are the literals FillMesh sets, such as 0.5 for the second stop, so a
// has to come from FillMesh. The ASSERT lines leave this helper early and do not stop the calling
// test; they guard the indexing that follows.
void ExpectSame(const WZMesh& a, const WZMesh& b, const Kept& kept)
{
    ASSERT_EQ(b.mSurface.Vertices().size(), a.mSurface.Vertices().size());
    EXPECT_EQ(b.TriangleCount(), a.TriangleCount());
    for (std::size_t i = 0; i < a.mSurface.Vertices().size(); ++i) {
        const WZMeshNode& x = *a.mSurface.Vertices()[i];
        const WZMeshNode& y = *b.mSurface.Vertices()[i];
        EXPECT_EQ(y.pos.x, x.pos.x) << i;
        EXPECT_EQ(y.pos.z, x.pos.z) << i;
        EXPECT_EQ(y.colour, x.colour) << i;
        EXPECT_EQ(y.mOwnedFaces.size(), x.mOwnedFaces.size()) << i;
    }
    // The second face runs 100, 102, 103, so its last corner must be the very node at index 3 of
    // the mesh under test, not one of the source mesh.
    const MeshFace& face = *b.mSurface.Vertices()[0]->mOwnedFaces[1];
    EXPECT_EQ(face.corners[2], b.mSurface.Vertices()[3]) << "references resolved";
    ASSERT_EQ(b.mColouring.Stops().size(), 2u);
    EXPECT_EQ(b.mColouring.Stops()[1].value, 0.5);
    EXPECT_EQ(b.mColouring.mBaseHeight, 0.4);
    EXPECT_EQ(b.mColouring.mColorRange, 1.5);
    EXPECT_EQ(b.mEditOrigin.y, a.mEditOrigin.y);
    EXPECT_EQ(b.mSpread, 0.3);
    EXPECT_EQ(b.mFasciaHeight, 0.07);
    EXPECT_EQ(b.mFasciaColor, a.mFasciaColor);
    EXPECT_EQ(b.mConeColor, a.mConeColor);
    EXPECT_EQ(b.Has(b.mFlagsB, WZMesh::kLockPerimeter), true);
    EXPECT_EQ(b.Has(b.mFlagsB, WZMesh::kShowFascia), true);
    if (kept.colours) {
        EXPECT_EQ(b.mColor, a.mColor);
        EXPECT_EQ(b.mUndersideColor, a.mUndersideColor);
    }
    if (kept.extended) {
        EXPECT_EQ(b.mName, a.mName);
        EXPECT_EQ(b.mSmoothing, a.mSmoothing);
        EXPECT_EQ(b.mOpacity, 128);
        EXPECT_EQ(b.mFillStyle, 4);
        // kFasciaListStale may be set on the mesh that was read or copied while FillMesh leaves it
        // clear, so it is masked out before the words are compared.
        EXPECT_EQ(b.mFlagsA & ~WZMesh::kFasciaListStale, a.mFlagsA);
        EXPECT_EQ(b.Has(b.mFlagsB, WZMesh::kLightBothSides), true);
    }
}

}  // namespace

TEST(WZMesh, NewMeshDefaultsFollowTheDocumentSpacing)
{
    const WZMesh mesh(nullptr, 0.2);
    EXPECT_EQ(mesh.GetKind(), qvx::kKindMesh);
    EXPECT_EQ(mesh.mColor, RGB(49, 204, 45));
    ASSERT_EQ(mesh.mColouring.Stops().size(), 3u);
    EXPECT_EQ(mesh.mColouring.Stops()[0].colour, RGB(29, 88, 22));
    EXPECT_EQ(mesh.mColouring.Stops()[2].colour, RGB(241, 219, 170));
    EXPECT_EQ(mesh.mFasciaMinHeight, 0.1016);
    EXPECT_EQ(mesh.mFasciaHeight, 0.2032);
    EXPECT_EQ(mesh.mSmoothing, 225);
    EXPECT_TRUE(mesh.Has(mesh.mFlagsB, WZMesh::kShowFascia));
    EXPECT_TRUE(mesh.Has(mesh.mFlagsA, WZMesh::kHideUnderside));

    // Drawn in a document: the colour range spans six of its spacings; metric defaults take round values.
    IDocumentModel doc;
    const WZMesh drawn(&doc, 0.2);
    EXPECT_DOUBLE_EQ(drawn.mColouring.mColorRange, 1.2);
    EXPECT_EQ(drawn.mSpacing, 0.2);
    EXPECT_EQ(drawn.mFasciaHeight, 0.2032);
    // The preferences are not handed to the mesh: a mesh built while this object exists has to
    // pick them up by itself. The order matters, since drawn was built before it and shows the
    // other defaults.
    auto prefs = std::make_unique<CWZPreferences>();
    prefs->mMetricDefaults = 1;
    const WZMesh metric(&doc, 0.2);
    EXPECT_EQ(metric.mFasciaMinHeight, 0.1);
    EXPECT_EQ(metric.mFasciaHeight, 0.02);
}

TEST(WZMesh, FileRecordRoundTripsAtEveryWrittenVersion)
{
    WZMesh mesh(nullptr, 0.2);
    FillMesh(mesh);
    // The older the version, the less is compared: at 191 the object and underside colours are not
    // kept, and at 119 the smoothing, flags, material and name are not either.
    const struct {
        int exportVersion;
        int readAs;
        Kept kept;
    } cases[] = {
        {0, qvx::kCurrentFileVersion, {true, true}},
        {225, 225, {true, true}},
        {191, 191, {false, true}},
        {119, 119, {false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exportVersion);
        const std::string bytes = Save(mesh, c.exportVersion);
        WZMesh back;
        ASSERT_EQ(Load(bytes, c.readAs, back), 0);
        ExpectSame(mesh, back, c.kept);
        EXPECT_EQ(back.mAttachedObjects, mesh.mAttachedObjects);
        EXPECT_EQ(back.mNormalsReady, c.readAs >= 227);
    }
}

// A mesh without nodes as an older release wrote it: the bare object part, then the mesh's own.
struct OldMeshRecord {
    int version;
    BYTE flagByte = 0x08;  // fascia shown; smoothing after conforming asked for
    BYTE smoothing = 7;
    int material = 128 << 24;  // opacity 128
    // Appends the fields in the order the reader consumes them, so a version test stands at the
    // place where that release's record differs. Moving a line shifts everything after it.
    std::string Bytes() const
    {
        qvx::test::Bytes b;
        b.Put(12).Put(std::uint16_t{0}).Put(std::uint16_t{0});
        b.Doubles({0, 0, 0.5, 1, 1, 0.5}).Put(0);
        if (version >= 190)
            b.Put(std::uint32_t{0});
        b.Put(2).Put(static_cast<int>(RGB(1, 1, 1))).Put(-1.0).Put(static_cast<int>(RGB(2, 2, 2))).Put(1.0);
        b.Put(0.25).Put(static_cast<int>(RGB(3, 3, 3))).Put(1.5).Doubles({0, 0, 0}).Put(0.7);
        b.Put(0.5).Put(std::int16_t{0});
        // Versions 138 to 142 hold two separate bytes; from 143 they share a word, flags high and
        // smoothing low, so 0x08 and 7 become 0x0807. Before 138 the word carries the flag byte
        // alone and no smoothing.
        if (version >= 138 && version < 143)
            b.Put(flagByte).Put(smoothing);
        else if (version >= 143)
            b.Put(static_cast<std::uint16_t>(flagByte << 8 | smoothing));
        else
            b.Put(static_cast<std::uint16_t>(flagByte));
        if (version >= 156)
            b.Put(std::uint16_t{0}).Put(material);
        if (version >= 161)
            b.Put(0).Put(0).Put(0).Put(static_cast<int>(RGB(4, 4, 4)));
        if (version >= 162)
            b.Text("Old");
        b.Put(1).Put(77);
        // A reader that does not step over exactly 52 bytes here takes filler or later bytes for
        // the fascia colour and height that follow.
        if (version >= 92 && version <= 95)
            b.data.append(52, '\xEE');
        if (version >= 216)
            b.Put(static_cast<int>(RGB(5, 5, 5))).Put(static_cast<int>(RGB(4, 4, 4)));
        b.Put(static_cast<int>(RGB(6, 6, 6))).Put(0.3);
        if (version >= 96)
            b.Put(0.15).Put(0);
        return b.data;
    }
};

TEST(WZMesh, OlderReleasesRecordsReadTheirFlagsAndSkipWhatTheyHeld)
{
    // The 0x80 bit in the flag byte decides the v231 rows: with 0x88 a smoothing of 0 stands, with
    // 0x08 it becomes the default 225. The v183 record also carries 128 in the top byte of its
    // material, yet must read as 255. The opacity of 0 for v140 and v95 is a filler, because the
    // check below leaves those versions out.
    const struct {
        const char* name;
        OldMeshRecord record;
        bool smoothAfterConform;
        BYTE smoothing, opacity;
    } cases[] = {
        {"v140: one-byte flags and smoothing, no smoothing after conforming yet", {140}, false, 7, 0},
        {"v231 asking for smoothing of 0 gets the default", {231, 0x08, 0}, true, 225, 128},
        {"v231 told not to smooth keeps 0", {231, 0x88, 0}, false, 0, 128},
        {"v183: opacity not yet stored", {183}, true, 7, 255},
        {"v95: 52 bytes skipped", {95}, false, 225, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WZMesh back;
        // Starts at a value other than 0, so the 0 expected below shows that the count was set and
        // that the record was consumed to its last byte.
        std::size_t unread = 99;
        qvx::TransferContext transfer;
        transfer.mFileVersion = c.record.version;
        ASSERT_EQ(ReadBytes(transfer, c.record.Bytes(), back, &unread), 0);
        EXPECT_EQ(unread, 0u);
        EXPECT_EQ(back.Has(back.mFlagsA, WZMesh::kSmoothAfterConform), c.smoothAfterConform);
        EXPECT_EQ(back.mSmoothing, c.smoothing);
        if (c.record.version >= 156) {
            EXPECT_EQ(back.mOpacity, c.opacity);
        }
        EXPECT_TRUE(back.Has(back.mFlagsB, WZMesh::kShowFascia));
        EXPECT_EQ(back.mAttachedObjects, std::vector<int>{77});
        EXPECT_EQ(back.mFasciaColor, RGB(6, 6, 6)) << "what follows the skipped bytes";
        EXPECT_EQ(back.mFasciaHeight, 0.3);
    }
}

TEST(WZMesh, ReadingIntoAMeshThatHoldsNodesReplacesThem)
{
    WZMesh mesh(nullptr, 0.2);
    FillMesh(mesh);
    const std::string bytes = Save(mesh, 0);
    WZMesh back;
    // Both meshes hold four vertices and two stops. Were the record appended to what back already
    // holds, the counts would be 8 and 4.
    FillMesh(back);
    ASSERT_EQ(Load(bytes, qvx::kCurrentFileVersion, back), 0);
    EXPECT_EQ(back.mSurface.Vertices().size(), 4u);
    EXPECT_EQ(back.mColouring.Stops().size(), 2u);
}

TEST(WZMesh, CutFileRecordsFailAtEveryLength)
{
    WZMesh mesh(nullptr, 0.2);
    FillMesh(mesh);
    const std::string bytes = Save(mesh, 0);
    // Tries every proper prefix, from the empty record to one lacking its last byte; the full
    // length is left to the round trip test.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        WZMesh back;
        EXPECT_NE(Load(bytes.substr(0, n), qvx::kCurrentFileVersion, back), 0) << n;
    }
}

TEST(WZMesh, StateRecordRoundTripsAndCopiesAgree)
{
    WZMesh mesh(nullptr, 0.2);
    FillMesh(mesh);
    ByteBuffer buffer;
    ASSERT_TRUE(mesh.WriteState(buffer, 0, 0));
    // ReadState takes the record without the header that WriteState put in front, so the start is
    // moved past it. Both pointers reach into the buffer, which must stay alive and unchanged
    // while they are used.
    const BYTE* begin = buffer.GetData() + WZObject::kStateHeaderSize;
    const BYTE* end = buffer.GetData() + buffer.GetLength();
    WZMesh back;
    FillMesh(back);
    ASSERT_EQ(back.ReadState(begin, end), end);
    ExpectSame(mesh, back, {true, false});
    EXPECT_EQ(back.mName, mesh.mName);
    EXPECT_TRUE(back.Has(back.mFlagsB, WZMesh::kGeometryChanged));

    std::unique_ptr<WZObject> copy(mesh.CreateSame());
    ExpectSame(mesh, static_cast<WZMesh&>(*copy), {true, true});
    EXPECT_EQ(static_cast<WZMesh&>(*copy).mAttachedObjects, mesh.mAttachedObjects);
}

TEST(WZMesh, CutStateRecordsChangeNothing)
{
    WZMesh mesh(nullptr, 0.2);
    FillMesh(mesh);
    ByteBuffer buffer;
    ASSERT_TRUE(mesh.WriteState(buffer, 0, 0));
    const BYTE* begin = buffer.GetData() + WZObject::kStateHeaderSize;
    const std::size_t size = buffer.GetLength() - WZObject::kStateHeaderSize;
    for (std::size_t n = 0; n < size; ++n) {
        // A new mesh has no vertices and three stops, the record four and two. Anything applied
        // before the cut was noticed would therefore show in the counts.
        WZMesh back(nullptr, 0.2);
        EXPECT_EQ(back.ReadState(begin, begin + n), nullptr) << n;
        EXPECT_EQ(back.mSurface.Vertices().size(), 0u) << n;
        EXPECT_EQ(back.mColouring.Stops().size(), 3u) << n;
    }
}

TEST(WZMesh, TransformsMoveEveryVertexAndTheExtent)
{
    // The filled mesh reaches from (0, 0, 0.25) to (1, 1, 1). The quarter turn sends (x, y) to
    // (-y, x), so the low corner becomes (-1, 0) and the high one (0, 1). Scaling acts on heights
    // too: 0.25 becomes 0.5 and 1 becomes 2.
    const struct {
        const char* name;
        void (*apply)(WZMesh&);
        WZVector3 second;  // where the vertex at (1, 0, 0.25) goes
        WZVector3 low, high;
    } cases[] = {
        {"translate", [](WZMesh& m) { m.Translate({2, 3, 1}); }, {3, 3, 1.25}, {2, 3, 1.25}, {3, 4, 2}},
        {"rotate a quarter turn about the origin",
         [](WZMesh& m) { m.RotateZ(WZRotation::FromAngle(M_PI / 2, WZVector3())); }, {0, 1, 0.25}, {-1, 0, 0.25},
         {0, 1, 1}},
        {"scale twice about the origin",
         [](WZMesh& m) {
             const WZVector3 origin;
             m.ScaleAbout(2.0, &origin);
         },
         {2, 0, 0.5}, {0, 0, 0.5}, {2, 2, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WZMesh mesh(nullptr, 0.2);
        FillMesh(mesh);
        c.apply(mesh);
        const WZVector3 p = mesh.mSurface.Vertices()[1]->pos;
        EXPECT_NEAR(p.x, c.second.x, 1e-12);
        EXPECT_NEAR(p.y, c.second.y, 1e-12);
        EXPECT_NEAR(p.z, c.second.z, 1e-12);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR((&mesh.mStart.x)[i], (&c.low.x)[i], 1e-12) << i;
            EXPECT_NEAR((&mesh.mEnd.x)[i], (&c.high.x)[i], 1e-12) << i;
        }
        EXPECT_TRUE(mesh.Has(mesh.mFlagsB, WZMesh::kGeometryChanged));
    }
}

// A mesh keeps the numbers of its outlines as they change: both parts of a split outline, both
// objects of a number found twice, and, pasted with its outline, the pasted outline's number (in one
// pass, whatever the numbers).
TEST(WZMesh, AttachedNumbersFollowRenumberedOutlines)
{
    CDocInfo doc;
    auto* mesh = new WZMesh(&doc, 0.2);
    FillMesh(*mesh);
    mesh->MarkEdgeVertices();
    doc.AssignObjectNumber(mesh, FALSE, nullptr);
    doc.mObjects.AddTail(mesh);
    mesh->mAttachedObjects.clear();
    auto* outline = new WZPolygon(&doc);
    mesh->MakeOutlineObject(*outline);
    doc.mObjects.AddTail(outline);
    auto* part = static_cast<WZPolygon*>(outline->SplitAt(outline->mVertices[2].pos));
    ASSERT_NE(part, nullptr);
    doc.mObjects.AddTail(part);
    EXPECT_EQ(mesh->mAttachedObjects, (std::vector<int>{outline->GetNumber(), part->GetNumber()}));

    const int shared = part->GetNumber();
    auto* twin = new WZPolygon(&doc);
    // Gives two polygons one number on purpose. Which of the two is renumbered is left open: moved
    // is whichever number is no longer the shared one, and the mesh must keep the shared number
    // and gain the moved one at the end.
    twin->SetNumber(shared);
    doc.mObjects.AddTail(twin);
    doc.FixDuplicateObjectNumbers();
    ASSERT_NE(twin->GetNumber(), part->GetNumber());
    const int moved = part->GetNumber() == shared ? twin->GetNumber() : part->GetNumber();
    EXPECT_EQ(mesh->mAttachedObjects, (std::vector<int>{outline->GetNumber(), shared, moved}));

    mesh->mAttachedObjects = {5, 9};
    // 5 becomes 9 and the old 9 becomes 12. Applying the pairs one after another would turn the
    // new 9 into 12 as well and give {12, 12}; 7 is not attached and has no effect.
    mesh->RemapReferences({{5, 9}, {9, 12}, {7, 8}});
    EXPECT_EQ(mesh->mAttachedObjects, (std::vector<int>{9, 12}));
}

TEST(WZMesh, OutlineObjectAttachedNumbersAndCrossingOutlines)
{
    WZMesh mesh(nullptr, 0.2);
    FillMesh(mesh);
    mesh.MarkEdgeVertices();
    ASSERT_EQ(mesh.mSurface.Outline().size(), 4u);
    mesh.mAttachedObjects.clear();
    WZPolygon outline;
    mesh.MakeOutlineObject(outline);
    ASSERT_EQ(outline.GetVertexCount(), 5);
    EXPECT_LT(WZVector3::DistanceSq(outline.mVertices.front().pos, outline.mVertices.back().pos), 1e-24);
    EXPECT_TRUE(outline.IsOpen()) << "a contour line";
    EXPECT_EQ(mesh.mAttachedObjects, std::vector<int>{outline.GetNumber()});

    // In row order: 9 is already attached, so replacing 5 with it removes 5 without a duplicate;
    // adding 12 keeps 9; an unknown old number changes nothing; of two equal entries the first
    // alone is replaced.
    const struct {
        std::vector<int> before;
        int oldNumber, newNumber;
        bool add;
        std::vector<int> after;
    } updates[] = {
        {{5, 9}, 5, 9, false, {9}},
        {{5, 9}, 9, 12, true, {5, 9, 12}},
        {{5, 9}, 4, 1, false, {5, 9}},
        {{5, 9, 5}, 5, 7, false, {7, 9, 5}},
    };
    for (const auto& u : updates) {
        mesh.mAttachedObjects = u.before;
        mesh.UpdateAttachedObject(u.oldNumber, u.newNumber, u.add);
        EXPECT_EQ(mesh.mAttachedObjects, u.after) << u.oldNumber << " -> " << u.newNumber;
    }

    // The crossing mesh covers 0.5 to 1.5 both ways, so the outlines meet at (1, 0.5) and (0.5,
    // 1). Either point may be reported, and both satisfy x + y = 1.5 below. Contact at a corner or
    // along a side counts as no crossing and gives 5032.
    const struct {
        const char* name;
        WZVector3 shift;
        int result;
    } others[] = {
        {"crossing", {0.5, 0.5, 0}, 0},
        {"touching at a corner", {1, 1, 0}, 5032},
        {"sharing a side", {1, 0, 0}, 5032},
        {"apart", {3, 0, 0}, 5032},
    };
    for (const auto& o : others) {
        SCOPED_TRACE(o.name);
        WZMesh other(nullptr, 0.2);
        FillMesh(other);
        other.MarkEdgeVertices();
        other.Translate(o.shift);
        WZVector3 at;
        EXPECT_EQ(mesh.Intersect(at, &other, FALSE), o.result);
        if (o.result == 0) {
            EXPECT_NEAR(std::fabs(at.x - 1.0) * std::fabs(at.y - 1.0), 0.0, 1e-12) << "on this mesh's far sides";
            EXPECT_NEAR(at.x + at.y, 1.5, 1e-12);
        }
    }

    // A line has to pass through a side to count: one that ends on the outline, or meets it at the
    // corners (0, 0) and (1, 1) alone, gives 5032.
    const struct {
        const char* name;
        WZVector3 start, end;
        int result;
    } lines[] = {
        {"crossing the near side", {0.5, -1, 0}, {0.5, 0.5, 0}, 0},
        {"ending on the outline", {0.5, -1, 0}, {0.5, 0, 0}, 5032},
        {"through two corners only", {-1, -1, 0}, {2, 2, 0}, 5032},
        {"apart", {2, 0, 0}, {3, 1, 0}, 5032},
    };
    for (const auto& l : lines) {
        SCOPED_TRACE(l.name);
        WZLine line(l.start, l.end, nullptr);
        WZVector3 at(9, 9, 9);
        EXPECT_EQ(mesh.Intersect(at, &line, FALSE), l.result);
        if (l.result == 0) {
            EXPECT_LT(WZVector3::PlanDistanceSq(at, {0.5, 0, 0}), 1e-20);
        }
    }
    WZVector3 unused;
    EXPECT_NE(mesh.Intersect(unused, nullptr, FALSE), 0);
}

TEST(WZMesh, SurfaceHooksFindTheMeshAndPlaceObjectsOnIt)
{
    WZMesh mesh(nullptr, 0.2);
    FillMesh(mesh);
    EXPECT_EQ(mesh.FindMeshCovering({0.9, 0.1, 0}), &mesh);
    EXPECT_EQ(mesh.FindMeshCovering({1.5, 0.1, 0}), nullptr);
    CObList meshes;
    mesh.CollectMeshes(meshes);
    EXPECT_EQ(meshes.GetCount(), 1);

    // A line whose mid point lies over the mesh stands with its lower end on the surface there.
    WZLine line({0.8, 0.1, 5}, {1.0, 0.1, 6}, nullptr);
    mesh.PlaceOnSurface(&line);
    // The mid point (0.9, 0.1) lies on the first face, whose plane is 0.5 - 0.25x + 0.75y, so the
    // ground is 0.35 and the line must end up between heights 0.35 and 1.35. The -99 marks a miss,
    // which the ASSERT rules out.
    const double ground = mesh.mSurface.ElevationAtPoint({0.9, 0.1, 0}, nullptr, -99.0);
    ASSERT_NE(ground, -99.0);
    EXPECT_NEAR(line.GetStartPoint().z, ground, 1e-12);
    EXPECT_NEAR(line.GetEndPoint().z, ground + 1.0, 1e-12);
    // Off the mesh the lower corner's height serves.
    WZLine away({3, 3, 5}, {4, 3, 5}, nullptr);
    mesh.PlaceOnSurface(&away);
    EXPECT_EQ(away.GetStartPoint().z, 0.25);
}

TEST(WZMesh, NearestVertexPrefersTheHigherOfEqualDistances)
{
    WZMesh mesh(nullptr, 0.2);
    FillMesh(mesh);
    // (0.5, 0.5) is as far from every corner; (1, 1) stands highest.
    const WZVector3 p = mesh.NearestVertex({0.5, 0.5, 0});
    // Distance is taken in plan. Measured with height from z = 0, the vertex (1, 0, 0.25) would be
    // nearest instead.
    EXPECT_EQ(p.x, 1.0);
    EXPECT_EQ(p.z, 1.0);
    EXPECT_EQ(mesh.NearestVertex({0.1, -0.2, 0}).z, 0.5);
    const WZMesh empty(nullptr, 0.2);
    // Without vertices the given point comes back.
    EXPECT_EQ(empty.NearestVertex({4, 5, 6}).y, 5.0);
}
