// The base record of the document file, read and written at every version gate.

#include "objects/TransferContext.h"
#include "objects/WZLayer.h"
#include "objects/WZPoint.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A document with two layers. Layer 0 is current and layer 3 makes new objects track, so a test
// can tell whether a layer came from the record or from the document.
struct Doc : IDocumentModel {
    Doc()
    {
        layer0.mNumber = 0;
        layer0.mName = "Base";
        layer3.mNumber = 3;
        layer3.mName = "Third";
        layer3.mNewObjectsAsTrack = 1;
        mLayers.AddTail(&layer0);
        mLayers.AddTail(&layer3);
        mCurrentLayer = &layer0;
    }
    ~Doc() override { mLayers.RemoveAll(); }
    WZLayer layer0;
    WZLayer layer3;
    qvx::TransferContext transfer{this};
};

// Writes the base record alone and answers its bytes.
std::vector<BYTE> Store(WZObject& object, Doc& doc)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.SetContext(&doc.transfer);
        // The qualified call bypasses the override of the object's own class, which would add its
        // own data after the base.
        object.WZObject::Serialize(ar);
        // Closing flushes the archive's buffer into the file; the bytes are copied out afterwards,
        // while the file still owns them.
        ar.Close();
    }
    const BYTE* data = file.GetData();
    return std::vector<BYTE>(data, data + file.GetLength());
}

// Reads the base record from bytes; answers how many bytes it took.
size_t Load(WZObject& object, Doc& doc, std::vector<BYTE> bytes)
{
    // The padding lets a reader that takes too much carry on, so the mistake shows as a wrong
    // count instead of an exception.
    bytes.resize(bytes.size() + 64, 0xEE);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    ar.SetContext(&doc.transfer);
    object.WZObject::Serialize(ar);
    BYTE probe[1];
    size_t rest = 0;
    // What is left is counted byte by byte. A 12-byte record is padded to 76 bytes; with 64 left
    // over the answer is 12, and a reader that stopped after 8 bytes would leave 68 and give 8.
    while (ar.Read(probe, 1) == 1)
        ++rest;
    return bytes.size() - rest;
}

// Takes ints so that the tests can write plain numbers and expressions; each is cut to its low
// byte.
std::vector<BYTE> ByteList(std::initializer_list<int> values)
{
    std::vector<BYTE> out;
    for (int v : values)
        out.push_back(static_cast<BYTE>(v));
    return out;
}

// Copies the value as it lies in memory, so numbers get the byte order of the machine running the
// test.
void Append(std::vector<BYTE>& out, const void* p, size_t n)
{
    const BYTE* b = static_cast<const BYTE*>(p);
    out.insert(out.end(), b, b + n);
}

} // namespace

// The eight bytes are the number, low byte first, then word A with the style in its low byte, and
// word B. Style 12 brings the fill colour, which follows word B as four more bytes.
TEST(BaseRecord, BareRecordIsEightBytesAndFillColourAddsFour)
{
    Doc doc;
    WZPoint point(&doc);
    point.mNumber = 0x01020304;
    point.mStyle = 0;
    EXPECT_EQ(Store(point, doc), ByteList({4, 3, 2, 1, 0, 0, 0, 0}));

    point.mStyle = 12;
    point.mFillColor = 0x00112233;
    const std::vector<BYTE> filled = Store(point, doc);
    ASSERT_EQ(filled.size(), 12u);
    EXPECT_EQ(filled[4], 12);
    EXPECT_EQ(std::vector<BYTE>(filled.begin() + 8, filled.end()), ByteList({0x33, 0x22, 0x11, 0x00}));
}

// The source differs from a plain new point in many fields, and the byte count must match as well,
// so a field read at the wrong width is noticed even if its value looks right.
TEST(BaseRecord, RoundTripKeepsEveryStoredField)
{
    Doc doc;
    WZPoint source(&doc);
    source.mNumber = 77;
    source.mStyle = 11;
    source.mTrackDrawMode = 5;
    source.mWidth = 0.25f;
    source.mColor = 0x123456;
    source.mFillColor = 0x654321;
    source.mStartLink = 9;
    source.mEndLink = 10;
    source.mStartMarker = 3;
    source.mEndMarker = 12;
    source.mStartMarkerZoom = 1.5f;
    source.mEndMarkerZoom = 2.5f;
    source.mLayer = &doc.layer3;
    source.mFlags |= qvx::kFlagTrack | qvx::kFlagCoupler | qvx::kFlagTunnel | qvx::kFlagConverging |
                     qvx::kFlagNoConform | qvx::kFlagSectionLine;
    source.mFlags4 |= qvx::kFlag4ThirdRail | qvx::kFlag4InvisibleLines;

    // Made without a document; loading must give it the one of the transfer context, as checked at
    // the end.
    WZPoint copy;
    const std::vector<BYTE> bytes = Store(source, doc);
    EXPECT_EQ(Load(copy, doc, bytes), bytes.size());
    EXPECT_EQ(copy.mNumber, 77);
    EXPECT_EQ(copy.mStyle, 11);
    EXPECT_EQ(copy.mTrackDrawMode, 5);
    EXPECT_FLOAT_EQ(copy.mWidth, 0.25f);
    EXPECT_EQ(copy.mColor, 0x123456u);
    EXPECT_EQ(copy.mFillColor, 0x654321u);
    EXPECT_EQ(copy.mStartLink, 9);
    EXPECT_EQ(copy.mEndLink, 10);
    EXPECT_EQ(copy.mStartMarker, 3);
    EXPECT_EQ(copy.mEndMarker, 12);
    EXPECT_FLOAT_EQ(copy.mEndMarkerZoom, 2.5f);
    EXPECT_EQ(copy.mLayer, &doc.layer3);
    // The mask keeps bits 4 to 9, so other bits of the flag word may differ without failing the
    // test.
    EXPECT_EQ(copy.mFlags & 0x03F0, source.mFlags & 0x03F0);
    EXPECT_EQ(copy.mFlags4 & 0x42, 0x42);
    EXPECT_EQ(copy.GetDocument(), &doc);
    EXPECT_EQ(doc.transfer.mObjectBeingRead, &copy);
}

// Word 0x25 is 37, binary 100101. Its low five bits give 5, while the wider field of version 66
// gives 37, which falls back to 0. With the old numbering 3 becomes 2, but 5 lies above the
// shifted values and stays.
TEST(BaseRecord, StyleBitsByVersion)
{
    struct Case {
        int version;
        int wordA;
        bool numbering;
        int style;
    } cases[] = {
        {65, 0x25, true, 5},  // five style bits before version 66
        {66, 0x25, true, 0},  // 37 is out of range
        {231, 0x03, false, 2}, // old numbering: 1..4 become 0..3
        {231, 0x05, false, 5},
        {231, 0x03, true, 3},
    };
    for (const Case& c : cases) {
        Doc doc;
        doc.transfer.mFileVersion = c.version;
        doc.transfer.mStyleNumbering = c.numbering;
        WZPoint point;
        // Number 1, then word A split low byte first, then an empty word B, so the style is all
        // that varies between the cases.
        Load(point, doc, ByteList({1, 0, 0, 0, c.wordA & 0xFF, c.wordA >> 8, 0, 0}));
        EXPECT_EQ(point.mStyle, c.style) << "version " << c.version << " word " << c.wordA;
    }
}

// Word A is zero and announces nothing, yet the width as a double and the colour must be read: 4 +
// 2 + 8 + 2 + 4 = 20 bytes.
TEST(BaseRecord, VersionNineteenAlwaysCarriesWidthAndColour)
{
    Doc doc;
    doc.transfer.mFileVersion = 19;
    std::vector<BYTE> bytes = ByteList({5, 0, 0, 0, 0, 0});
    const double width = 0.5;
    Append(bytes, &width, 8);
    bytes.push_back(0);
    bytes.push_back(0);
    const unsigned int colour = 0xABCDEF;
    Append(bytes, &colour, 4);
    WZPoint point;
    EXPECT_EQ(Load(point, doc, bytes), bytes.size());
    EXPECT_FLOAT_EQ(point.mWidth, 0.5f);
    EXPECT_EQ(point.mColor, 0xABCDEFu);
}

// The same fields are laid out on both sides of the change. Version 137 takes 4 + 2 + 8 + 2 + 2 +
// 16 = 34 bytes and version 138 takes 4 + 2 + 4 + 2 + 2 + 8 = 22, so the byte count alone tells a
// wrong width.
TEST(BaseRecord, FloatsAreDoublesBeforeVersion138)
{
    for (int version : {137, 138}) {
        Doc doc;
        doc.transfer.mFileVersion = version;
        std::vector<BYTE> bytes;
        const bool doubles = version < 138;
        auto put = [&](double v) {
            if (doubles) {
                Append(bytes, &v, 8);
            } else {
                const float f = static_cast<float>(v);
                Append(bytes, &f, 4);
            }
        };
        // Word A with width and markers, the width, word B, then the markers and their zooms.
        bytes = ByteList({1, 0, 0, 0, 0x00, 0x30});
        put(0.75);
        bytes.push_back(0);
        bytes.push_back(0);
        bytes.push_back(2);
        bytes.push_back(4);
        put(3.0);
        put(4.0);
        WZPoint point;
        EXPECT_EQ(Load(point, doc, bytes), bytes.size()) << version;
        EXPECT_FLOAT_EQ(point.mWidth, 0.75f);
        EXPECT_EQ(point.mStartMarker, 2);
        EXPECT_EQ(point.mEndMarker, 4);
        EXPECT_FLOAT_EQ(point.mStartMarkerZoom, 3.0f);
        EXPECT_FLOAT_EQ(point.mEndMarkerZoom, 4.0f);
    }
}

TEST(BaseRecord, TrackBitBeforeVersion40ComesFromTheLayer)
{
    Doc doc;
    doc.transfer.mFileVersion = 39;
    WZPoint point;
    // Word B names layer 3, whose new objects are track; word A's track bit is clear.
    Load(point, doc, ByteList({1, 0, 0, 0, 0, 0, 3, 0}));
    EXPECT_TRUE(point.IsTrack());

    // The same bytes at version 40: now the clear bit in the record counts and the layer no longer
    // decides.
    Doc later;
    later.transfer.mFileVersion = 40;
    WZPoint second;
    Load(second, later, ByteList({1, 0, 0, 0, 0, 0, 3, 0}));
    EXPECT_FALSE(second.IsTrack());
}

// An export to these formats must write style 2 as 3, while 0 and 5 keep their numbers. Export
// version 0 writes the current format, where 2 stays 2.
TEST(BaseRecord, OlderFormatsShiftStylesAnd119WritesDoubles)
{
    Doc doc;
    WZPoint point(&doc);
    for (const int version : {225, 191, 119}) {
        doc.transfer.mExportVersion = version;
        point.mStyle = 2;
        EXPECT_EQ(Store(point, doc)[4], 3) << version;
        point.mStyle = 0;
        EXPECT_EQ(Store(point, doc)[4], 0) << version;
        point.mStyle = 5;
        EXPECT_EQ(Store(point, doc)[4], 5) << version;
    }
    doc.transfer.mExportVersion = 0;
    point.mStyle = 2;
    EXPECT_EQ(Store(point, doc)[4], 2);

    // Style 1 brings no fill colour, so only the width changes the size: 12 bytes with a float, 16
    // with the double of version 119.
    point.mStyle = 1;
    point.mWidth = 1.0f;
    EXPECT_EQ(Store(point, doc).size(), 4u + 2u + 4u + 2u);
    doc.transfer.mExportVersion = 191;
    EXPECT_EQ(Store(point, doc).size(), 4u + 2u + 4u + 2u);
    doc.transfer.mExportVersion = 119;
    EXPECT_EQ(Store(point, doc).size(), 4u + 2u + 8u + 2u);
}

// Checks that writer and reader agree on both differences, the style shift and the doubles. Style
// 3 has to go out as 4, since the old numbering turns 4 back into 3.
TEST(BaseRecord, A119ExportReadsBackAsAVersion119File)
{
    Doc doc;
    WZPoint point(&doc);
    point.mStyle = 3;
    point.mWidth = 2.5f;
    point.mStartMarker = 1;
    point.mStartMarkerZoom = 1.5f;
    doc.transfer.mExportVersion = 119;
    const auto bytes = Store(point, doc);

    Doc old;
    old.transfer.mFileVersion = 119;
    old.transfer.mStyleNumbering = false;
    WZPoint read;
    EXPECT_EQ(Load(read, old, bytes), bytes.size());
    EXPECT_EQ(read.mStyle, 3);
    EXPECT_FLOAT_EQ(read.mWidth, 2.5f);
    EXPECT_EQ(read.mStartMarker, 1);
    EXPECT_FLOAT_EQ(read.mStartMarkerZoom, 1.5f);
}

TEST(BaseRecord, UnknownLayerGivesTheCurrentLayer)
{
    Doc doc;
    // Layer 3 is made current so that the fallback cannot be mistaken for simply taking the first
    // layer of the list.
    doc.mCurrentLayer = &doc.layer3;
    WZPoint point;
    Load(point, doc, ByteList({1, 0, 0, 0, 0, 0, 9, 0}));
    EXPECT_EQ(point.mLayer, &doc.layer3);
}

// Builds its archive by hand because Load pads the bytes, and the padding would be read as the
// missing width.
TEST(BaseRecord, ShortRecordThrowsAnArchiveException)
{
    Doc doc;
    std::vector<BYTE> bytes = ByteList({1, 0, 0, 0, 0x00, 0x10}); // width promised but missing
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    ar.SetContext(&doc.transfer);
    WZPoint point;
    bool thrown = false;
    try {
        point.WZObject::Serialize(ar);
    } catch (CException* e) {
        // The archive throws a pointer to its exception, which the catcher has to release with
        // Delete.
        thrown = true;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

TEST(BaseRecord, PointStoresItsPositionAfterTheBase)
{
    Doc doc;
    WZReferencePoint point(&doc);
    point.mStart = WZVector3(1.5, -2.0, 3.25);
    point.SetName("A1");
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.SetContext(&doc.transfer);
        // Here the class's own Serialize runs, so the position and the name follow the base
        // record.
        point.Serialize(ar);
        ar.Close();
    }
    // Eight bytes of base record, three doubles for one position, and three bytes for the
    // two-character name, 35 in all.
    ASSERT_EQ(file.GetLength(), 8u + 24u + 1u + 2u);
    // Storing left the file position at the end; reading has to start from the front.
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    ar.SetContext(&doc.transfer);
    WZReferencePoint back;
    back.Serialize(ar);
    EXPECT_EQ(back.mStart.y, -2.0);
    // The record has room for a single position, so loading must set the end point from it as
    // well.
    EXPECT_EQ(back.mEnd.z, 3.25);
    EXPECT_EQ(back.GetPointName(), "A1");
}
