// Polygons: the file record at every version that changed it, the older save forms, the state
// record, and damaged records.

#include "document/CDocInfo.h"
#include "objects/ByteBuffer.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/tests/RecordBytes.h"
#include "track/polygon/WZPolygon.h"
#include "track/polygon/WZVertex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using qvx::test::Bytes;
using qvx::test::ReadBytes;
using qvx::test::WriteBytes;

namespace {

// Checks the two binary forms of a polygon: the file record that passes through an archive and the
// state record kept in a byte buffer. Most tests write a polygon or put its bytes together by
// hand, read them into another polygon and compare the fields. In the transfer context
// mExportVersion picks the form written and mFileVersion the layout read, so they are set before
// the transfer. The damage tests overwrite a count or cut the bytes short and expect the read to
// be refused. The constant is a header bit that, with the version, decides the vertex layout.
constexpr DWORD kExtraBytes = 1u << 23;

// Corner 2 is (size, size), so its x tells which square a polygon holds after a read.
WZPolygon ColouredSquare(double size = 1.0)
{
    WZPolygon p;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {size, 0.0}, {size, size}, {0.0, size}})
        p.AppendPoint(WZVector3(x, y, 0.5), RGB(10, 20, 30));
    return p;
}

// The base part of a polygon record as the transfer writes it.
std::string BasePart(qvx::TransferContext& transfer)
{
    WZPolygon base;
    // The qualified name bypasses the virtual call, so the base class's bytes are written without
    // the polygon's own.
    return WriteBytes(transfer, [&](CArchive& ar) { base.WZObject::Serialize(ar); });
}

// The polygon's own part of a record: box, header, the vertex bytes given, colour, style word,
// hatch and alpha, then the cut-and-fill number.
Bytes PolygonPart(DWORD header, const Bytes& vertices, WORD style)
{
    Bytes b;
    b.Doubles(6, 0.0);
    b.Put(header);
    b.data += vertices.data;
    // Put writes as many bytes as its argument's type has, so the casts fix the field widths: four
    // bytes for the colour, two for the style word, one each for hatch and alpha.
    b.Put(static_cast<int>(0xFFFFFF)).Put(style).Put(static_cast<BYTE>(0)).Put(static_cast<BYTE>(255));
    b.Put(static_cast<int>(0));
    return b;
}

// Takes 28 bytes: 4 for the colour and 3 * 8 for the position.
Bytes ShortVertex(double x, double y, COLORREF c = 0)
{
    Bytes b;
    b.Put(static_cast<int>(c)).Doubles({x, y, 0.0});
    return b;
}

} // namespace

TEST(PolygonRecordTest, CurrentFormRoundTripsAndKeepsNoTransientState)
{
    CDocInfo doc;
    qvx::TransferContext transfer(&doc);
    WZPolygon p = ColouredSquare(2.0);
    p.SetOpen(TRUE);
    p.SetPlain(TRUE);
    p.SetColorBlending(TRUE);
    p.mColor = RGB(1, 2, 3);
    p.mBackColor = RGB(4, 5, 6);
    p.mFillStyle = 4;
    p.mHatchIndex = 3;
    p.mAlpha = 99;
    p.SetPrimitiveMode(5);
    p.mAttachedGroups = {7, 8};
    // Segment colours and the triangle cache are working state. They are set here so that the
    // checks at the end can show that the record leaves them out.
    p.SetSegmentColors(TRUE);
    p.BuildTriangleCache(3);
    // The flat square's own normal would point along z. This one points along y, so finding it
    // after the read proves that it came from the record.
    p.SetNormal(WZVector3(0.0, 1.0, 0.0));
    WZPolygon back;
    ASSERT_EQ(ReadBytes(transfer, WriteBytes(transfer, p), back), 0);
    ASSERT_EQ(back.GetVertexCount(), 4);
    EXPECT_DOUBLE_EQ(back.mVertices[2].pos.x, 2.0);
    EXPECT_DOUBLE_EQ(back.mVertices[2].pos.z, 0.5);
    EXPECT_EQ(back.mVertices[1].colour, RGB(10, 20, 30));
    EXPECT_TRUE(back.IsOpen() && back.IsPlain() && back.IsColorBlending());
    EXPECT_FALSE(back.IsContourPlane());
    EXPECT_EQ(back.mColor, RGB(1, 2, 3));
    EXPECT_EQ(back.mBackColor, RGB(4, 5, 6));
    EXPECT_EQ(back.mFillStyle, 4);
    EXPECT_EQ(back.mHatchIndex, 3);
    EXPECT_EQ(back.mAlpha, 99);
    EXPECT_EQ(back.GetPrimitiveMode(), 5);
    EXPECT_FLOAT_EQ(back.GetNormal()[1], 1.0f);
    EXPECT_EQ(back.mAttachedGroups, (std::vector<int>{7, 8}));
    EXPECT_FALSE(back.GetSegmentColors());
    EXPECT_TRUE(back.GetTriangles().empty());
}

TEST(PolygonRecordTest, DefaultBackColourIsNotWritten)
{
    CDocInfo doc;
    qvx::TransferContext transfer(&doc);
    WZPolygon plain = ColouredSquare();
    WZPolygon coloured = ColouredSquare();
    coloured.mBackColor = 0xE3E3E4;
    // The 4 extra bytes are the back colour itself, written when it differs from the default.
    EXPECT_EQ(WriteBytes(transfer, coloured).size(), WriteBytes(transfer, plain).size() + 4);
    WZPolygon back;
    // A wrong value beforehand shows that reading a record without the colour restores the default
    // and does not leave the old one.
    back.mBackColor = 1;
    ASSERT_EQ(ReadBytes(transfer, WriteBytes(transfer, plain), back), 0);
    EXPECT_EQ(back.mBackColor, qvx::kPolyDefaultBackColor);
}

TEST(PolygonRecordTest, VertexLayoutsOfOlderVersions)
{
    CDocInfo doc;
    // With the header bit set, version 190 has 8 bytes before each vertex, 168 and 179 have 8
    // after it, and 166 and 170 have none. Version 184 without the bit has 12 before and 8 after,
    // making 12 + 28 + 8 = 48 bytes a vertex.
    struct Case {
        int version;
        DWORD header;
        int before, after; // ignored bytes around each 28-byte vertex
    } cases[] = {
        {190, kExtraBytes, 8, 0}, {170, kExtraBytes, 0, 0}, {168, kExtraBytes, 0, 8},
        {179, kExtraBytes, 0, 8}, {166, kExtraBytes, 0, 0}, {184, 0, 12, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        qvx::TransferContext transfer(&doc);
        transfer.mFileVersion = c.version;
        Bytes vertices;
        for (const double x : {1.0, 2.0}) {
            // The filler is not zero, so a reader that is off by some bytes gets wrong
            // coordinates, not harmless zeros.
            vertices.data.append(static_cast<size_t>(c.before), '\x55');
            vertices.data += ShortVertex(x, 3.0, RGB(9, 9, 9)).data;
            vertices.data.append(static_cast<size_t>(c.after), '\x55');
        }
        // The low part of the header holds the vertex count, here 2, joined with the layout bit.
        const std::string bytes = BasePart(transfer) + PolygonPart(c.header | 2u, vertices, 1).data;
        WZPolygon back;
        size_t unread = 99;
        ASSERT_EQ(ReadBytes(transfer, bytes, back, &unread), 0);
        // Nothing may be left over: a wrong vertex size could still give a good first vertex but
        // would end at the wrong place.
        EXPECT_EQ(unread, 0u);
        ASSERT_EQ(back.GetVertexCount(), 2);
        EXPECT_DOUBLE_EQ(back.mVertices[0].pos.x, 1.0);
        EXPECT_DOUBLE_EQ(back.mVertices[1].pos.y, 3.0);
        EXPECT_EQ(back.mVertices[1].colour, RGB(9, 9, 9));
    }
}

TEST(PolygonRecordTest, FillStyleRepairOrderAndLegacyGates)
{
    CDocInfo doc;
    // Each record has style word 0 and vertices at x = 1 and x = 2. Version 224 turns style 0 into
    // 1, while 225 keeps it. Versions 193 and 129 also get the legacy flag, and 129 has its
    // vertices reversed, so x = 2 comes first and the normal points down.
    struct Case {
        int version;
        int fill;
        double firstX;
        float normalZ;
        bool legacy;
    } cases[] = {
        {224, 1, 1.0, 1.0f, false}, {225, 0, 1.0, 1.0f, false}, {193, 1, 1.0, 1.0f, true}, {129, 1, 2.0, -1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        qvx::TransferContext transfer(&doc);
        transfer.mFileVersion = c.version;
        Bytes vertices;
        vertices.data = ShortVertex(1.0, 0.0).data + ShortVertex(2.0, 0.0).data;
        WZPolygon back;
        ASSERT_EQ(ReadBytes(transfer, BasePart(transfer) + PolygonPart(2u, vertices, 0).data, back), 0);
        EXPECT_EQ(back.mFillStyle, c.fill);
        EXPECT_DOUBLE_EQ(back.mVertices[0].pos.x, c.firstX);
        EXPECT_FLOAT_EQ(back.GetNormal()[2], c.normalZ);
        EXPECT_EQ((back.mStorageFlags & qvx::kPolyLegacy) != 0, c.legacy);
    }
}

TEST(PolygonRecordTest, OlderSaveForms)
{
    CDocInfo doc;
    WZPolygon p = ColouredSquare();
    p.SetOpen(TRUE);
    // The closing vertex makes five, the number the sizes and counts below start from.
    p.AppendClosingVertex();
    p.SetClosedOutline(TRUE);
    p.mFillStyle = 4;
    p.mAlpha = 80;

    qvx::TransferContext current(&doc);
    qvx::TransferContext form8(&doc);
    form8.mExportVersion = 191;
    // One vertex record more than the polygon holds, and no normal.
    EXPECT_EQ(WriteBytes(form8, p).size(), WriteBytes(current, p).size() + 28 - 12);
    qvx::TransferContext read8(&doc);
    read8.mFileVersion = 191;
    WZPolygon back8;
    ASSERT_EQ(ReadBytes(read8, WriteBytes(form8, p), back8), 0);
    // Reading keeps the extra record as a vertex, so a polygon of five comes back with six.
    EXPECT_EQ(back8.GetVertexCount(), 6);
    EXPECT_DOUBLE_EQ(back8.mVertices[5].pos.x, 0.0);

    qvx::TransferContext form7(&doc);
    form7.mExportVersion = 119;
    const std::string bytes7 = WriteBytes(form7, p);
    qvx::TransferContext read7(&doc);
    read7.mFileVersion = 119;
    WZPolygon back7;
    ASSERT_EQ(ReadBytes(read7, bytes7, back7), 0);
    ASSERT_EQ(back7.GetVertexCount(), 5);
    // Written newest first and read back in the old order: the order survives.
    EXPECT_DOUBLE_EQ(back7.mVertices[1].pos.x, 1.0);
    EXPECT_DOUBLE_EQ(back7.mVertices[2].pos.y, 1.0);
    // Style 4 and alpha 80 do not survive this form; they come back as 1 and 0.
    EXPECT_EQ(back7.mFillStyle, 1);
    EXPECT_EQ(back7.mAlpha, 0);
}

TEST(PolygonRecordTest, DamagedGroupCountsAreRefused)
{
    CDocInfo doc;
    qvx::TransferContext transfer(&doc);
    WZPolygon p = ColouredSquare();
    p.mAttachedGroups = {5};
    std::string bytes = WriteBytes(transfer, p);
    // The count follows the colour, which follows the four vertex records.
    const std::string base = BasePart(transfer);
    // Past the base part come the box (48 bytes), the header (4), four vertices (112) and the
    // colour (4), so the count lies 168 bytes in.
    const size_t countAt = base.size() + 6 * 8 + 4 + 4 * 28 + 4;
    // One count is negative and the other far larger than the record could hold; both must fail,
    // not lead to a huge list.
    for (const int count : {-1, 1 << 30}) {
        std::memcpy(bytes.data() + countAt, &count, 4);
        WZPolygon back;
        EXPECT_NE(ReadBytes(transfer, bytes, back), 0) << count;
    }
}

TEST(PolygonRecordTest, StateRecordRoundTripsAndFreesTheOldTriangles)
{
    WZPolygon p = ColouredSquare(3.0);
    p.SetContourPlane(TRUE);
    p.mBackColor = 0x123456;
    p.mFillStyle = 2;
    p.SetNormalLocked(TRUE);
    p.SetHasNormal(TRUE);
    p.SetPrimitiveMode(3);
    ByteBuffer buffer;
    ASSERT_TRUE(p.WriteState(buffer, 0, 0));
    // ReadState expects the bytes after the header, so the header is skipped here.
    const BYTE* begin = buffer.GetData() + WZObject::kStateHeaderSize;
    const BYTE* end = buffer.GetData() + buffer.GetLength();

    WZPolygon target = ColouredSquare(9.0);
    target.AppendPoint(WZVector3(4.0, 4.0, 0.0));
    // Five corners give three triangles. They belong to the old outline and must be gone once the
    // new one is read.
    ASSERT_EQ(target.BuildTriangleCache(3), 3);
    // Success is reported by returning the position after the last byte used, here the end of the
    // buffer.
    ASSERT_EQ(target.ReadState(begin, end), end);
    EXPECT_EQ(target.GetVertexCount(), 4);
    EXPECT_DOUBLE_EQ(target.mVertices[2].pos.x, 3.0);
    EXPECT_TRUE(target.GetTriangles().empty());
    EXPECT_TRUE(target.IsContourPlane());
    EXPECT_TRUE(target.IsNormalLocked());
    EXPECT_EQ(target.mBackColor, 0x123456u);
    EXPECT_EQ(target.mFillStyle, 2);
    EXPECT_EQ(target.GetPrimitiveMode(), 3);

    // Tries each shorter length down to just past the base image. A cut record must give null and
    // leave the polygon's vertices as they were, so a failed read cannot leave it half changed.
    for (const BYTE* cut = end - 1; cut > begin + WZObject::kStateImageSize; --cut) {
        WZPolygon damaged = ColouredSquare(5.0);
        ASSERT_EQ(damaged.ReadState(begin, cut), nullptr);
        EXPECT_DOUBLE_EQ(damaged.mVertices[2].pos.x, 5.0);
    }
}

TEST(PolygonRecordTest, StateRecordCountsAreChecked)
{
    WZPolygon p = ColouredSquare();
    ByteBuffer buffer;
    ASSERT_TRUE(p.WriteState(buffer, 0, 0));
    std::vector<BYTE> bytes(buffer.GetData(), buffer.GetData() + buffer.GetLength());
    // The count stands before the four vertices, the normal and the cut-and-fill number.
    const size_t countAt = bytes.size() - 4 * 40 - 12 - 4 - 4;
    // A count of 5 is just one too many, so it checks the comparison with the bytes left and not
    // merely a rough upper limit.
    for (const int count : {-1, 5, 70000}) {
        std::memcpy(bytes.data() + countAt, &count, 4);
        WZPolygon target = ColouredSquare(7.0);
        EXPECT_EQ(target.ReadState(bytes.data() + WZObject::kStateHeaderSize, bytes.data() + bytes.size()), nullptr)
            << count;
        EXPECT_EQ(target.GetVertexCount(), 4);
    }
}

TEST(PolygonRecordTest, KindElevenIsMadeByNameAndByStateRecord)
{
    std::unique_ptr<CObject> made(CRuntimeClass::CreateObject("WZPolygon"));
    ASSERT_NE(made, nullptr);
    std::unique_ptr<CObject> vertex(CRuntimeClass::CreateObject("WZVertex"));
    ASSERT_NE(vertex, nullptr);
    WZPolygon p = ColouredSquare();
    ByteBuffer buffer;
    ASSERT_TRUE(p.WriteState(buffer, 0, 0));
    WZObject* object = nullptr;
    // Starts as true so that the check below passes only if the call clears it.
    bool failed = true;
    // Takes the buffer from its very start, header included, because the kind of object has to be
    // found first; ReadState above starts after the header.
    CreateObjectOfKind(buffer.GetData(), buffer.GetData() + buffer.GetLength(), WZVector3(), nullptr, &object, nullptr,
                       &failed);
    // Ownership is taken before the checks, so a failing one does not leak the object.
    std::unique_ptr<WZObject> owner(object);
    ASSERT_FALSE(failed);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetKind(), qvx::kKindPolygon);
    EXPECT_EQ(object->GetVertexCount(), 4);
}
