/*
 * These tests write drawings as DWG for version indexes 0 to 4, load them again and check both the
 * drawing and the file's bytes. The parameterised suites compare text: table and entity
 * descriptions, or the DXF of the original against the DXF of the reloaded drawing. The fixture
 * tests save to a byte vector, find a place by its offset, often patch it, and load the result
 * from memory. The codec tests run the field readers, writers and CRC on small buffers without a
 * file. DwgKitLastError holds one code at a time, so it is read straight after the call it belongs
 * to.
 */
#include "DwgKitDrawingBuilder.h"
#include "DwgKitTestSupport.h"

#include "dwgkit/core/DwgKitUtil.h"
#include "dwgkit/dwg/DwgKitBitWriter.h"
#include "dwgkit/dwg/DwgR12Entities.h"
#include "dwgkit/dwg/DwgR12Reader.h"

#include <fstream>
#include <iterator>
#include <random>

// The parameter is the version index handed to the save, so each version runs as a test of its own
// with a fresh fixture.
class DwgKitDwgRoundTrip : public DwgKitTest, public ::testing::WithParamInterface<int> {};

TEST_P(DwgKitDwgRoundTrip, SampleDrawingKeepsTablesAndEntities)
{
    int version = GetParam();
    DwgKitDrawing* d = BuildSampleDrawing();
    ASSERT_NE(d, nullptr);
    // The descriptions are taken as strings here because d is freed before the file is loaded;
    // nothing later may point into it.
    std::vector<std::string> tables = DescribeTables(d);
    std::vector<std::string> entities = DescribeEntities(d, d->modelSpace);
    std::string path = Path("roundtrip.dwg");
    ASSERT_EQ(DwgKitSaveDrawing(d, path.c_str(), kDwgKitDwg, version, 0, 6, 1, 1), 1) << DwgKitLastError();
    DwgKitFreeDrawing(d);

    std::vector<uint8_t> bytes = ReadFileBytes(path);
    ASSERT_GT(bytes.size(), 100u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), DwgKitVersionTag(version));
    // Only AC1009 is audited to a result of 0; for version 3 the audit returns -1, as
    // AuditByVersionAndVariant shows.
    if (version == kDwgKitAC1009) {
        EXPECT_EQ(DwgKitAuditDwg(bytes.data(), bytes.size(), kDwgKitAuditFull), 0) << DwgKitLastError();
    }

    DwgKitDrawing* back = DwgKitLoadDrawing(path.c_str(), 1);
    ASSERT_NE(back, nullptr) << DwgKitLastError() << " " << DwgKitErrorText(DwgKitLastError());
    EXPECT_EQ(back->version, version);
    EXPECT_EQ(back->fileKind, kDwgKitDwg);
    EXPECT_EQ(DescribeTables(back), tables);
    // The tables must come back unchanged in each version, while the entity list is first passed
    // through ExpectedForVersion for the version under test.
    EXPECT_EQ(DescribeEntities(back, back->modelSpace), ExpectedForVersion(entities, version));
    DwgKitFreeDrawing(back);
}

// Range leaves out its end, so this gives 0, 1, 2, 3 and 4; a version added at 5 needs the bound
// raised here and in the second suite.
INSTANTIATE_TEST_SUITE_P(R12Versions, DwgKitDwgRoundTrip, ::testing::Range(0, 5),
                         [](const auto& info) { return std::string(DwgKitVersionTag(info.param)); });

namespace {

// An ASCII DXF of the drawing without the handle groups (tables get new handles on loading).
std::vector<std::string> R12DxfLines(DwgKitDrawing* d, const std::string& path, int version)
{
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns one.
    EXPECT_EQ(DwgKitSaveDrawing(d, path.c_str(), kDwgKitAsciiDxf, version, 0, 6, 1, 1), 1) << DwgKitLastError();
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::string code, value;
    bool skipValue = false;
    // A DXF file is pairs of lines, the group code and then its value. Both reads stand in one
    // condition, so a last code without a value ends the loop and is not kept.
    while (std::getline(in, code) && std::getline(in, value)) {
        if (!value.empty() && value.back() == '\r')
            value.pop_back();
        // The code is compared as a number, since atoi skips the blanks that may pad it.
        int group = std::atoi(code.c_str());
        bool handle = group == 5 || group == 105 || group == 330 || group == 360 || group == 340 || group == 350;
        // A pair is dropped when its group holds a handle or when it follows the name $HANDSEED.
        // The name itself stays in the list, and the flag is cleared here so that just one pair is
        // lost.
        if (handle || skipValue) {
            skipValue = false;
            continue;
        }
        skipValue = group == 9 && value == "$HANDSEED";
        // The pair is joined as group, bar and value, for example "0|ARC", which is the form the
        // test searches for.
        lines.push_back(std::to_string(group) + "|" + value);
    }
    return lines;
}

} // namespace

class DwgKitDwgEveryEntity : public DwgKitTest, public ::testing::WithParamInterface<int> {};

// Written as DWG and read back, the drawing gives the same DXF as the original written as DXF of the
// same version, apart from handles and header values.
TEST_P(DwgKitDwgEveryEntity, RoundTripMatchesTheDxfOfTheSameVersion)
{
    int version = GetParam();
    DrawingPtr d(BuildEveryR12Entity());
    // The original goes out as DXF in the same version, so what that version cannot hold is
    // missing on both sides and does not count as a difference.
    std::vector<std::string> expected = R12DxfLines(d.get(), Path("original.dxf"), version);
    std::string path = Path("every.dwg");
    ASSERT_EQ(DwgKitSaveDrawing(d.get(), path.c_str(), kDwgKitDwg, version, 0, 6, 1, 1), 1) << DwgKitLastError();
    DrawingPtr back(DwgKitLoadDrawing(path.c_str(), 1));
    ASSERT_NE(back, nullptr) << DwgKitLastError() << " " << DwgKitErrorText(DwgKitLastError());
    std::vector<std::string> got = R12DxfLines(back.get(), Path("back.dxf"), version);
    EXPECT_EQ(got, expected);
    auto has = [&](const std::string& line) { return std::find(got.begin(), got.end(), line) != got.end(); };
    // Equal lists would also pass if both had lost the same entity, so a few known values are
    // looked up by name.
    EXPECT_TRUE(has("1|Oberndorf") && has("2|STATION") && has("0|ARC"));
    EXPECT_EQ(has("2|TRACKDIM"), version == kDwgKitAC1009);
    EXPECT_EQ(has("0|VIEWPORT"), version == kDwgKitAC1009);
    EXPECT_EQ(has("1000|Gleis 3"), version == kDwgKitAC1009);
    EXPECT_EQ(has("0|DIMENSION"), version > kDwgKitAC1002);
}

INSTANTIATE_TEST_SUITE_P(R12Versions, DwgKitDwgEveryEntity, ::testing::Range(0, 5),
                         [](const auto& info) { return std::string(DwgKitVersionTag(info.param)); });

namespace {

// The bytes are copied because offsets such as 797 are odd and a cast pointer would be misaligned.
// The caller must keep at + 2 within the vector. Record lengths are cast to uint16_t by the
// callers, as one above 32767 would come out negative here.
int16_t ShortAt(const std::vector<uint8_t>& b, size_t at)
{
    int16_t v;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}

void PutShort(std::vector<uint8_t>& b, size_t at, int16_t v) { std::memcpy(b.data() + at, &v, 2); }

// Stores the header image's CRC again after a change (AC1009).
void RestoreHeaderCrc(std::vector<uint8_t>& b) { DwgKitStoreCrc(b.data(), 1727, 0x6718); }

// Save turns a drawing into the bytes of its file and Load turns bytes into a drawing, so a test
// can patch the vector between the two without writing it to disk. Load gives a null pointer on
// failure.
class DwgKitDwgFile : public DwgKitTest {
protected:
    // Each call writes the same path, so a second Save replaces the file of the first; the vectors
    // returned earlier are copies and stay valid. The drawing remains the caller's.
    std::vector<uint8_t> Save(DwgKitDrawing* d, int version)
    {
        std::string path = Path("file.dwg");
        EXPECT_EQ(DwgKitSaveDrawing(d, path.c_str(), kDwgKitDwg, version, 0, 6, 1, 1), 1) << DwgKitLastError();
        return ReadFileBytes(path);
    }
    std::vector<uint8_t> SaveSample(int version)
    {
        DrawingPtr d(BuildSampleDrawing());
        return Save(d.get(), version);
    }
    DrawingPtr Load(const std::vector<uint8_t>& bytes)
    {
        return DrawingPtr(DwgKitLoadDrawingFromMemory(bytes.data(), bytes.size()));
    }
};

} // namespace

TEST_F(DwgKitDwgFile, HeaderImageLengthsAndVersionBytes)
{
    // The entities begin where the header ends, and version 4 puts 16 more bytes between them:
    // 1310 for version 3, but 1727 + 16 = 1743 for version 4.
    const int lengths[5] = {929, 981, 1007, 1310, 1727};
    const uint8_t variant[5] = {0x72, 0x7A, 0x81, 0xA0, 0xCD};
    for (int v = 0; v < 5; ++v) {
        SCOPED_TRACE(v);
        std::vector<uint8_t> b = SaveSample(v);
        EXPECT_EQ(LongAt(b, 0x14), static_cast<uint32_t>(lengths[v] + (v == 4 ? 16 : 0)));
        EXPECT_EQ(b[0x11], variant[v]);
    }
}

TEST_F(DwgKitDwgFile, MenuIsSplitAcrossTheImage)
{
    DrawingPtr d(BuildSampleDrawing());
    // Twenty letters are more than the first place holds: 14 go to 404 up to 417 with a zero at
    // 418, the other 6 to 508 up to 513 with a zero at 514. The load must join them again.
    DwgKitSetText(d->header->MENU, "ABCDEFGHIJKLMNOPQRST");
    std::vector<uint8_t> b = Save(d.get(), 4);
    EXPECT_EQ(std::string(b.begin() + 404, b.begin() + 418), "ABCDEFGHIJKLMN");
    EXPECT_EQ(b[418], 0);
    EXPECT_EQ(std::string(b.begin() + 508, b.begin() + 514), "OPQRST");
    EXPECT_EQ(b[514], 0);
    DrawingPtr back = Load(b);
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->header->MENU, "ABCDEFGHIJKLMNOPQRST");
}

double DoubleAt(const std::vector<uint8_t>& b, size_t at)
{
    double v;
    std::memcpy(&v, b.data() + at, 8);
    return v;
}

// The unnamed values of the R11/R12 image sit at fixed offsets, come back from a file read and are
// written again unchanged by the next save; AC1006 has no room for the last two.
TEST_F(DwgKitDwgFile, UnnamedHeaderValuesTravelThroughReadAndSave)
{
    for (int version : {3, 4}) {
        SCOPED_TRACE(version);
        DrawingPtr d(BuildSampleDrawing());
        DwgKitHeaderRecord& h = *d->header;
        // All the values differ, so two swapped fields would show, and the reals are exact in
        // binary, so plain equality holds after the round trip.
        h.dwgR12Point = {1.5, -2.25, 3};
        h.dwgR12Reals[0] = 50;
        h.dwgR12Reals[1] = -7.5;
        h.dwgR12Reals[2] = 1e6;
        for (int i = 0; i < 4; ++i)
            h.dwgR12Shorts[i] = static_cast<int16_t>(-100 * (i + 1));
        h.VIEWTWIST = 0.25;
        std::vector<uint8_t> b = Save(d.get(), version);
        EXPECT_EQ(DoubleAt(b, 1091), 1.5);
        EXPECT_EQ(DoubleAt(b, 1099), -2.25);
        EXPECT_EQ(DoubleAt(b, 1107), 3.0);
        EXPECT_EQ(DoubleAt(b, 1115), 50.0);
        // VIEWTWIST lies between the first and second of the unnamed reals, so the three are not
        // one run of 24 bytes.
        EXPECT_EQ(DoubleAt(b, 1123), 0.25);
        EXPECT_EQ(DoubleAt(b, 1131), -7.5);
        EXPECT_EQ(DoubleAt(b, 1139), 1e6);
        EXPECT_EQ(ShortAt(b, 1147), -100);
        EXPECT_EQ(ShortAt(b, 1294), -200);
        if (version == 4) {
            // The AC1006 header is 1310 bytes long and ends at offset 1309, just before these two
            // values.
            EXPECT_EQ(ShortAt(b, 1310), -300);
            EXPECT_EQ(ShortAt(b, 1312), -400);
        }

        DrawingPtr back = Load(b);
        ASSERT_NE(back, nullptr) << DwgKitLastError();
        const DwgKitHeaderRecord& r = *back->header;
        EXPECT_EQ(r.dwgR12Point.x, 1.5);
        EXPECT_EQ(r.dwgR12Point.y, -2.25);
        EXPECT_EQ(r.dwgR12Point.z, 3.0);
        EXPECT_EQ(r.dwgR12Reals[0], 50.0);
        EXPECT_EQ(r.dwgR12Reals[1], -7.5);
        EXPECT_EQ(r.dwgR12Reals[2], 1e6);
        EXPECT_EQ(r.VIEWTWIST, 0.25);
        EXPECT_EQ(r.dwgR12Shorts[0], -100);
        EXPECT_EQ(r.dwgR12Shorts[1], -200);
        // Values the file did not hold come back as 0, not as what the saved drawing had.
        EXPECT_EQ(r.dwgR12Shorts[2], version == 4 ? -300 : 0);
        EXPECT_EQ(r.dwgR12Shorts[3], version == 4 ? -400 : 0);

        std::vector<uint8_t> again = Save(back.get(), version);
        // The range 1091 up to 1148 covers seven doubles and the short after them.
        EXPECT_TRUE(std::equal(b.begin() + 1091, b.begin() + 1149, again.begin() + 1091));
        EXPECT_TRUE(std::equal(b.begin() + 1294, b.begin() + 1296, again.begin() + 1294));
        // In version 3 these four bytes are no header values but the start of the entities
        // section, which must be the same in both saves as well.
        EXPECT_TRUE(std::equal(b.begin() + 1310, b.begin() + 1314, again.begin() + 1310));
        if (version == 4) {
            EXPECT_EQ(DwgKitAuditDwg(again.data(), again.size(), kDwgKitAuditFull), 0);
        }
    }
}

TEST_F(DwgKitDwgFile, CurrentLinetypeByLayerCodePerVersion)
{
    // The same setting has a code of its own in each version: 256 in version 3 and 0x7FFF in
    // version 4.
    for (auto [version, code] : {std::pair{3, 256}, std::pair{4, 0x7FFF}}) {
        DrawingPtr d(BuildSampleDrawing());
        d->header->CELTYPE = d->bylayerLinetype;
        std::vector<uint8_t> b = Save(d.get(), version);
        EXPECT_EQ(ShortAt(b, 797), code);
        DrawingPtr back = Load(b);
        ASSERT_NE(back, nullptr);
        // The comparison is with the bylayer linetype of the loaded drawing, as tables get new
        // handles on loading.
        EXPECT_EQ(back->header->CELTYPE, back->bylayerLinetype);
    }
}

TEST_F(DwgKitDwgFile, AnonymousAndErasedBlocks)
{
    DrawingPtr d(BuildSampleDrawing());
    DwgKitBlockHeaderRecord u;
    DwgKitSetText(u.name, "*U5");
    DwgKitNextHandle(d.get(), &u.handle);
    ASSERT_EQ(DwgKitAddBlockHeader(d.get(), &u), 1);
    DwgKitBlockHeaderRecord gone;
    DwgKitSetText(gone.name, "GONE");
    gone.erased = 1;
    DwgKitNextHandle(d.get(), &gone.handle);
    ASSERT_EQ(DwgKitAddBlockHeader(d.get(), &gone), 1);
    std::vector<uint8_t> b = Save(d.get(), 4);
    // A table's directory entry holds the record size at 0, the record count at 2 and the file
    // offset of the first record at 6. The block table's entry is at 44, so these lie at 44, 46
    // and 50.
    uint32_t start = LongAt(b, 44 + 6);
    int16_t size = ShortAt(b, 44);
    int16_t count = ShortAt(b, 46);
    ASSERT_EQ(count, 3);
    // Records: SIGNAL, *U (flag 0x01), GONE; the erased one's blocks section entry is a fake block.
    EXPECT_EQ(b[start + size] & 0x01, 0x01);
    // The name follows the one flag byte of the record. The number of an anonymous block is not
    // stored: "*U5" becomes "*U".
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + start + size + 1)), "*U");
    // Built from iterators, so the zero bytes in the file do not end the string before the search
    // gets to the name.
    std::string all(b.begin(), b.end());
    EXPECT_NE(all.find("FAKE2"), std::string::npos);
    // The erased block still takes a record, which is why the count is 3; the bit 0x80 marks it,
    // and the load then leaves it out.
    EXPECT_EQ(b[start + 2 * size] & 0x80, 0x80);
    EXPECT_EQ(DwgKitAuditDwg(b.data(), b.size(), kDwgKitAuditFull), 0);
    DrawingPtr back = Load(b);
    ASSERT_NE(back, nullptr) << DwgKitLastError();
    DwgKitHandle h;
    EXPECT_EQ(DwgKitFindBlockHeader(back.get(), "SIGNAL", &h), 1);
    EXPECT_EQ(DwgKitFindBlockHeader(back.get(), "GONE", &h), 0);
}

TEST_F(DwgKitDwgFile, EntityOnAnUnknownLayerStopsTheSave)
{
    DrawingPtr d(BuildSampleDrawing());
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    c.type = kDwgKitLine;
    DwgKitEntityDefaults(d.get(), &c, &data);
    // The layer is set after the defaults, which would otherwise overwrite it. Adding the entity
    // accepts the handle; it is the save that must resolve it and stops.
    c.layer = DwgKitHandle::FromValue(0xABCDEF);
    DwgKitNextHandle(d.get(), &c.handle);
    ASSERT_EQ(DwgKitAddEntity(d.get(), d->modelSpace, &c, &data), 1);
    // Called directly, because the fixture's Save expects success.
    EXPECT_EQ(DwgKitSaveDrawing(d.get(), Path("bad.dwg").c_str(), kDwgKitDwg, 4, 0, 6, 1, 1), 0);
    EXPECT_EQ(DwgKitLastError(), 66);
}

TEST_F(DwgKitDwgFile, FlatLineAndSeqendBackPointer)
{
    DrawingPtr d(DwgKitNewDrawing(nullptr));
    DwgKitHandle layer0;
    DwgKitFindLayerByName(d.get(), "0", &layer0);
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    // The type is set before the defaults and the special values after them, as the defaults
    // depend on the type and fill the data. An ASSERT in here leaves only the lambda, not the
    // test.
    auto add = [&](int16_t type) {
        c.type = type;
        DwgKitEntityDefaults(d.get(), &c, &data);
        c.layer = layer0;
        if (type == kDwgKitLine)
            data.line.end = {3, 4, 0};
        if (type == kDwgKitPolyline)
            data.polyline.flags = 8;
        DwgKitNextHandle(d.get(), &c.handle);
        ASSERT_EQ(DwgKitAddEntity(d.get(), d->modelSpace, &c, &data), 1);
    };
    add(kDwgKitLine);
    add(kDwgKitPolyline);
    add(kDwgKitVertex);
    add(kDwgKitSeqend);
    std::vector<uint8_t> b = Save(d.get(), 4);
    size_t at = LongAt(b, 0x14);
    ASSERT_EQ(b[at], kDwgKitLine);
    EXPECT_EQ(b[at + 1] & 0x04, 0x04);
    size_t handleBytes = b[at + 8];
    uint16_t length = static_cast<uint16_t>(ShortAt(b, at + 2));
    // A line without z stores four doubles instead of six. With a handle of one byte the record
    // has 8 + 1 + 1 + 32 + 2 = 44 bytes, the last two being its CRC.
    EXPECT_EQ(length, 8 + 1 + handleBytes + 4 * 8 + 2);
    size_t polyline = at + length;
    ASSERT_EQ(b[polyline], kDwgKitPolyline);
    // Records follow one another without gaps, so adding a record's length, the short at offset 2,
    // gives the start of the next.
    size_t vertex = polyline + static_cast<uint16_t>(ShortAt(b, polyline + 2));
    size_t seqend = vertex + static_cast<uint16_t>(ShortAt(b, vertex + 2));
    ASSERT_EQ(b[seqend], kDwgKitSeqend);
    size_t seqLength = static_cast<uint16_t>(ShortAt(b, seqend + 2));
    // The last six bytes are a file offset of four bytes and the CRC of two; the offset leads back
    // to the polyline that the sequence belongs to.
    EXPECT_EQ(LongAt(b, seqend + seqLength - 6), polyline);
}

// The reading of values that depend on the version and the header variant.
TEST_F(DwgKitDwgFile, VariantGatedHeaderValues)
{
    DrawingPtr d(BuildSampleDrawing());
    // A header without this value loads as 1, so only a 0 proves that it was read from the file.
    d->header->WORLDVIEW = 0;
    std::vector<uint8_t> b = Save(d.get(), 3);
    PutShort(b, 0x11, 140);
    DrawingPtr back = Load(b);
    ASSERT_NE(back, nullptr) << DwgKitLastError();
    EXPECT_EQ(back->header->WORLDVIEW, 0);

    b = SaveSample(2);
    // MIRRTEXT takes the last two bytes of the 1007-byte header. A stored 7 loads as 0 and a 1 as
    // 1, while with variant 80 even the stored 1 is ignored.
    PutShort(b, 1005, 7);
    back = Load(b);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->header->MIRRTEXT, 0);
    PutShort(b, 1005, 1);
    back = Load(b);
    EXPECT_EQ(back->header->MIRRTEXT, 1);
    PutShort(b, 0x11, 80);
    back = Load(b);
    EXPECT_EQ(back->header->MIRRTEXT, 0);

    // AC1002 counts keep their low 16 bits.
    b = SaveSample(0);
    // The layer table's entry is at 54, so its count is at 56. Setting bit 16 makes a count of 3
    // into 65539, and the load must still see 3.
    uint32_t layers = LongAt(b, 54 + 2);
    uint32_t wide = layers | 0x00010000;
    std::memcpy(b.data() + 56, &wide, 4);
    back = Load(b);
    ASSERT_NE(back, nullptr) << DwgKitLastError();
    EXPECT_EQ(DwgKitLayerCount(back.get()), layers);
}

// Other programs write AC1006 headers of variant 158 that end at 0x512, before WORLDVIEW. Made here
// from ours: the header's last 12 bytes cut out and every file offset of the directory moved.
TEST_F(DwgKitDwgFile, ShortAc1006HeaderOfOtherProgramsOpens)
{
    DrawingPtr d(BuildEveryR12Entity());
    // Set to 0 so that the header that keeps the value and the one that lacks it give different
    // results at the end.
    d->header->WORLDVIEW = 0;
    const std::vector<uint8_t> ours = Save(d.get(), 3);
    ASSERT_EQ(LongAt(ours, 0x14), 0x51Eu);
    std::vector<uint8_t> b = ours;
    b.erase(b.begin() + 0x512, b.begin() + 0x51E);
    PutShort(b, 0x11, 158);
    // Only offsets at or behind the cut move, for example 0x51E to 0x512; a smaller value, such as
    // 0, is left as it is.
    auto move = [&](size_t at) {
        uint32_t v = LongAt(b, at);
        if (v >= 0x51E)
            v -= 12;
        std::memcpy(b.data() + at, &v, 4);
    };
    for (size_t at : {0x14, 0x18, 0x1C, 0x24})
        move(at);
    // The last of these entries starts at 1280 and the cut at 0x512, which is 1298, so the entries
    // themselves stay in place and only the offsets in them change.
    for (size_t entry : {44, 54, 64, 74, 84, 1007, 1280})
        move(entry + 6);
    ASSERT_EQ(LongAt(b, 0x14), 0x512u);

    DrawingPtr theirs = Load(b);
    ASSERT_NE(theirs, nullptr) << DwgKitLastError();
    DrawingPtr mine = Load(ours);
    ASSERT_NE(mine, nullptr) << DwgKitLastError();
    std::vector<std::string> entities = DescribeEntities(theirs.get(), theirs->modelSpace);
    // Two empty lists would also be equal, so the count is checked first.
    EXPECT_GT(entities.size(), 10u);
    EXPECT_EQ(entities, DescribeEntities(mine.get(), mine->modelSpace));
    EXPECT_EQ(DescribeTables(theirs.get()), DescribeTables(mine.get()));
    // That header has no WORLDVIEW: it is 1; ours keeps the value written.
    EXPECT_EQ(theirs->header->WORLDVIEW, 1);
    EXPECT_EQ(mine->header->WORLDVIEW, 0);

    // A variant 158 header cut short elsewhere still fails.
    std::vector<uint8_t> cut = b;
    // The bytes are 0x500 with the low byte first, so the header would end at 1280, not at the one
    // short length that is accepted.
    std::memcpy(cut.data() + 0x14, "\x00\x05\x00\x00", 4);
    EXPECT_EQ(Load(cut), nullptr);
    EXPECT_EQ(DwgKitLastError(), 22);
}

// A record of an unknown kind ends the entities: the load keeps those before it and warns.
TEST_F(DwgKitDwgFile, UnknownEntityKindEndsTheRunWithAWarning)
{
    std::vector<uint8_t> b = SaveSample(3);
    size_t at = LongAt(b, 0x14);
    // This steps over the first record by its length, so the second one gets the unknown kind and
    // exactly one entity is left.
    at += static_cast<uint16_t>(ShortAt(b, at + 2));
    b[at] = 5;
    DrawingPtr back = Load(b);
    ASSERT_NE(back, nullptr) << DwgKitLastError();
    EXPECT_EQ(DwgKitListCount(back->modelSpace), 1u);
    EXPECT_EQ(DwgKitWarningCount(kDwgKitWarnEntitiesDropped), 1u);
}

TEST(DwgKitDwgCodec, InsertCountsAndScalesReadSanely)
{
    std::vector<uint8_t> bytes;
    DwgR12Out out(bytes, 4);
    int16_t block = 0;
    // The body is laid out by hand: block index, point, then just the fields whose bits are set in
    // opt below, 0x01 for the scale and 0x10 for the column count.
    DwgKitPoint3 p{1, 2, 0};
    out.RS(block);
    out.P2(p);
    double tiny = 1e-15;
    out.RD(tiny);
    int16_t columns = 0;
    out.RS(columns);
    DwgR12In in(bytes.data(), bytes.size(), 4);
    in.opt = 0x01 | 0x10;
    DwgKitEntityRecord e;
    DwgKitEntityData d;
    DwgR12EntityRefs refs;
    DwgR12Insert(in, e, d.insert, refs, 0.0);
    ASSERT_TRUE(in.ok);
    // A scale as small as 1e-15 and a count of 0 are both read as 1; the row count, absent from
    // the record, is 1 too.
    EXPECT_EQ(d.insert.xScale, 1);
    EXPECT_EQ(d.insert.columnCount, 1);
    EXPECT_EQ(d.insert.rowCount, 1);
}

TEST_F(DwgKitDwgFile, AuditByVersionAndVariant)
{
    std::vector<uint8_t> b = SaveSample(3);
    // A result of -1 with error 0 means that the version has nothing to audit, which differs from
    // 0 faults found and from a failure.
    EXPECT_EQ(DwgKitAuditDwg(b.data(), b.size(), kDwgKitAuditFull), -1);
    EXPECT_EQ(DwgKitLastError(), 0);
    b = SaveSample(4);
    ASSERT_EQ(DwgKitAuditDwg(b.data(), b.size(), kDwgKitAuditFull), 0);
    // A flipped byte of the last table record's CRC is found; with another variant nothing is checked.
    uint32_t vports = LongAt(b, 1280 + 6);
    b[vports + 100] ^= 0x10;
    EXPECT_EQ(DwgKitAuditDwg(b.data(), b.size(), kDwgKitAuditFull), 1);
    EXPECT_EQ(DwgKitLastError(), 193);
    // The writer puts 205 here. With 204 the audit checks nothing, so the byte flipped above is no
    // longer reported.
    PutShort(b, 0x11, 204);
    EXPECT_EQ(DwgKitAuditDwg(b.data(), b.size(), kDwgKitAuditFull), 0);
}

// Files that would loop, run off their end or overflow a field fail the load with an error.
TEST_F(DwgKitDwgFile, MendedFaultsFailWithAnError)
{
    std::vector<uint8_t> b = SaveSample(0);
    uint32_t start = LongAt(b, 0x14);
    std::vector<uint8_t> loop = b;
    // A record of kind 18 sends the reader to the file offset in its bytes 4 to 7. Pointing it at
    // itself would never end, and pointing it 10 bytes past the end would leave the file; both
    // must give error 282.
    const uint8_t jump[8] = {18, 0, 8, 0, 0, 0, 0, 0};
    std::memcpy(loop.data() + start, jump, 8);
    std::memcpy(loop.data() + start + 4, &start, 4);
    EXPECT_EQ(Load(loop), nullptr);
    EXPECT_EQ(DwgKitLastError(), 282);

    std::vector<uint8_t> far = b;
    std::memcpy(far.data() + start, jump, 8);
    uint32_t beyond = static_cast<uint32_t>(b.size() + 10);
    std::memcpy(far.data() + start + 4, &beyond, 4);
    EXPECT_EQ(Load(far), nullptr);
    EXPECT_EQ(DwgKitLastError(), 282);

    // The file ends five bytes into its first entity. The test asks for an error but does not fix
    // which one.
    std::vector<uint8_t> cut(b.begin(), b.begin() + start + 5);
    EXPECT_EQ(Load(cut), nullptr);
    EXPECT_NE(DwgKitLastError(), 0);

    EXPECT_EQ(DwgKitLoadDrawingFromMemory(reinterpret_cast<const uint8_t*>("AC1015\0\0\0\0\0\0\0\0"), 14), nullptr);
    EXPECT_EQ(DwgKitLastError(), 8);
}

TEST_F(DwgKitDwgFile, ViewportChainIndexAndBrokenChain)
{
    DrawingPtr d(BuildEveryR12Entity());
    std::vector<uint8_t> b = Save(d.get(), 4);
    ASSERT_NE(ShortAt(b, 1589), 0);
    // A first index of -1 is accepted and the file still loads.
    PutShort(b, 1589, -1);
    RestoreHeaderCrc(b);
    EXPECT_NE(Load(b), nullptr) << DwgKitLastError();
    uint32_t table = LongAt(b, 1695 + 6);
    int16_t size = ShortAt(b, 1695);
    // Offset 39 of the record at index 1 holds the index of the next viewport. With 3000 there and
    // the chain starting at 1, the walk leaves the table and the load fails with 300.
    PutShort(b, table + size + 39, 3000);
    PutShort(b, 1589, 1);
    // The start index lies in the bytes the header's CRC covers, so the CRC must be stored again
    // or the load could fail for that reason instead.
    RestoreHeaderCrc(b);
    EXPECT_EQ(Load(b), nullptr);
    EXPECT_EQ(DwgKitLastError(), 300);
}

TEST_F(DwgKitDwgFile, CutAndMutatedFilesFailCleanly)
{
    for (int v : {0, 4}) {
        DrawingPtr d(BuildEveryR12Entity());
        std::vector<uint8_t> b = Save(d.get(), v);
        // Each length below 2000 is tried, which takes in the whole header of both versions; after
        // that every seventh keeps the run short. A cut file may still load, but a null result
        // must come with an error code.
        for (size_t n = 0; n < b.size(); n += (n < 2000 ? 1 : 7)) {
            DrawingPtr back(DwgKitLoadDrawingFromMemory(b.data(), n));
            if (!back) {
                EXPECT_NE(DwgKitLastError(), 0) << n;
            }
        }
        // The seed is fixed per version, so a failing round i comes up again on the next run.
        std::mt19937 random(1234 + static_cast<unsigned>(v));
        for (int i = 0; i < 1500; ++i) {
            std::vector<uint8_t> m = b;
            for (int k = 0; k < 4; ++k)
                m[random() % m.size()] = static_cast<uint8_t>(random());
            DrawingPtr back(DwgKitLoadDrawingFromMemory(m.data(), m.size()));
            if (!back) {
                EXPECT_NE(DwgKitLastError(), 0) << i;
            }
            // The count is ignored, as the call only has to return. It comes after the check of
            // the load's error because it may set an error of its own.
            DwgKitAuditDwg(m.data(), m.size(), kDwgKitAuditFull);
        }
    }
}

TEST_F(DwgKitDwgFile, LinetypeKeepsTheDashesItsRecordHolds)
{
    DrawingPtr d(BuildSampleDrawing());
    DwgKitLinetypeRecord many;
    DwgKitSetText(many.name, "MANY");
    // The record has room for 12 dashes, so the last three of these 15 are lost and the loaded
    // count is 12. The signs alternate, 0.1, -0.2, 0.3 and so on, which would show a dash out of
    // place.
    many.dashCount = 15;
    for (int i = 0; i < 15; ++i)
        many.dashes[i].length = i % 2 ? -0.1 * (i + 1) : 0.1 * (i + 1);
    DwgKitNextHandle(d.get(), &many.handle);
    ASSERT_EQ(DwgKitAddLinetype(d.get(), &many), 1);
    DrawingPtr back = Load(Save(d.get(), 4));
    ASSERT_NE(back, nullptr) << DwgKitLastError();
    DwgKitHandle h;
    ASSERT_EQ(DwgKitFindLinetypeByName(back.get(), "MANY", &h), 1);
    DwgKitLinetypeRecord r;
    ASSERT_EQ(DwgKitFindLinetypeByHandle(back.get(), h, &r), 1);
    ASSERT_EQ(r.dashCount, 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_DOUBLE_EQ(r.dashes[i].length, many.dashes[i].length) << i;
}

TEST(DwgKitDwgCodec, CountedTextLongerThanItsFieldFailsTheRecord)
{
    std::vector<uint8_t> bytes;
    DwgR12Out out(bytes, 4);
    // The field takes 512 characters and a zero, so 600 do not fit. The reader must not cut the
    // text: it clears ok, sets textTooLong to give the reason and leaves the field empty.
    std::string text(600, 'x');
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back(0);
    out.TV(buffer.data(), buffer.size());
    DwgR12In in(bytes.data(), bytes.size(), 4);
    char field[513];
    in.TV(field, sizeof field);
    EXPECT_FALSE(in.ok);
    EXPECT_TRUE(in.textTooLong);
    EXPECT_EQ(field[0], 0);
}

namespace {

// The CRC-16 of the DWG layout bit by bit (reflected polynomial 0xA001), as an independent oracle.
uint16_t BitwiseCrc16(uint16_t crc, const uint8_t* data, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    return crc;
}

} // namespace

TEST(DwgKitDwgCodec, CrcMatchesTheBitwiseDefinition)
{
    std::mt19937 random(7);
    std::vector<uint8_t> bytes(1031);
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>(random());
    // The lengths lie around 4 and 8 and at both an even and an odd large size, where a routine
    // that takes several bytes at once could go wrong in its last few.
    for (size_t n : {0, 1, 2, 3, 4, 5, 7, 8, 9, 1030, 1031})
        for (uint16_t seed : {0x0000, 0xC0C1, 0xFFFF}) {
            SCOPED_TRACE(n);
            EXPECT_EQ(DwgKitCrc16(seed, bytes.data(), n), BitwiseCrc16(seed, bytes.data(), n));
        }
}

// Every record our writer makes carries the CRC that the bitwise definition gives.
TEST_F(DwgKitDwgFile, EveryCrcOfAnAc1009FileChecksBitwise)
{
    DrawingPtr d(BuildEveryR12Entity());
    std::vector<uint8_t> b = Save(d.get(), 4);
    // The argument is the offset just past a record; the CRC is the two bytes before it, low byte
    // first.
    auto stored = [&](size_t end) { return static_cast<uint16_t>(b[end - 2] | (b[end - 1] << 8)); };
    EXPECT_EQ(BitwiseCrc16(0, b.data(), 1725) ^ 0x6718, stored(1727));
    size_t at = LongAt(b, 0x14);
    const size_t end = LongAt(b, 0x18);
    int entities = 0;
    for (; at < end; ++entities) {
        // Entities start from 0xC0C1 and use the result as it is, whereas the header and table
        // records start from 0 and have a constant of their own XORed in.
        size_t n = static_cast<uint16_t>(ShortAt(b, at + 2));
        // A length of 0 would keep the loop in place, and one below 2 would make n - 2 wrap to a
        // huge count.
        ASSERT_GE(n, 10u);
        EXPECT_EQ(BitwiseCrc16(0xC0C1, b.data() + at, n - 2), stored(at + n)) << entities;
        at += n;
    }
    EXPECT_GT(entities, 20);
    const uint16_t xors[10] = {0x91C0, 0xC6AD, 0x79D4, 0xF4D1, 0xAAAD, 0xB4E0, 0x83FF, 0xDDC1, 0x33F8, 0xC2FC};
    // The two arrays go together by index: the table whose directory entry is at entries[t] uses
    // xors[t].
    const size_t entries[10] = {44, 54, 64, 74, 84, 1007, 1280, 1298, 1314, 1695};
    for (int t = 0; t < 10; ++t) {
        size_t size = static_cast<uint16_t>(ShortAt(b, entries[t]));
        size_t count = LongAt(b, entries[t] + 2);
        size_t start = LongAt(b, entries[t] + 6);
        for (size_t i = 0; i < count; ++i) {
            size_t r = start + i * size;
            EXPECT_EQ(BitwiseCrc16(0, b.data() + r, size - 2) ^ xors[t], stored(r + size)) << t << " " << i;
        }
    }
    // The file closes with 154 bytes: 136 that the CRC covers, the CRC itself, and 16 more, so the
    // CRC ends 16 bytes before the end.
    EXPECT_EQ(BitwiseCrc16(0, b.data() + b.size() - 154, 136) ^ 0xA904, stored(b.size() - 16));
}

// DWG files keep their handles within the readers' reach: a seed beyond it starts again above the
// handles in use, and lines numbered beyond it are numbered anew after the highest one below, in the
// file only. Handles that leave no room for that fail the save with their own error and no file;
// DXF, which holds any handle, saves them all as they are.
TEST_F(DwgKitTest, DwgSavesKeepHandlesWithinReach)
{
    constexpr uint64_t kKeep = kDwgKitHandleLimit - kDwgKitHandleRoom;
    struct Case {
        std::vector<uint64_t> lines;
        // The handles the lines have in the file, in order; none: the save fails.
        std::vector<uint64_t> written;
    };
    // New numbers go by the old value, not by the place in the list: in the third case 0x20000000
    // becomes 0x41 and 0x30000001, though listed before it, becomes 0x42. In the last case kKeep
    // is already in use, so no number above it is left to give.
    const Case cases[] = {
        {{0x40}, {0x40}},
        {{0x40, 0x20000000}, {0x40, 0x41}},
        {{0x40, 0x30000001, 0x20000000}, {0x40, 0x42, 0x41}},
        {{kKeep, 0x20000000}, {}},
    };
    int index = 0;
    for (const Case& t : cases) {
        SCOPED_TRACE(::testing::PrintToString(t.lines));
        ++index;
        DrawingPtr d(DwgKitNewDrawing(nullptr));
        DwgKitEntityRecord c;
        DwgKitEntityData data;
        for (const uint64_t h : t.lines) {
            c.type = kDwgKitLine;
            DwgKitEntityDefaults(d.get(), &c, &data);
            data.line.end = {3, 4, 0};
            c.handle = DwgKitHandle::FromValue(h);
            ASSERT_EQ(DwgKitAddEntity(d.get(), d->modelSpace, &c, &data), 1);
        }
        DwgKitSetHandleSeed(d.get(), DwgKitHandle::FromValue(0x1234567890ABCE11));
        for (const int version : {kDwgKitAC1009, kDwgKitAC1014}) {
            // The case and version are in the name, so a file from an earlier pass cannot upset
            // the check that a failed save leaves none.
            const std::string dwg = Path("far_" + std::to_string(index) + "_" + std::to_string(version) + ".dwg");
            const int saved = DwgKitSaveDrawing(d.get(), dwg.c_str(), kDwgKitDwg, version, 0, 6, 1, 1);
            if (t.written.empty()) {
                EXPECT_EQ(saved, 0);
                EXPECT_EQ(DwgKitLastError(), kDwgKitErrorHandlesTooLarge);
                EXPECT_FALSE(std::filesystem::exists(dwg));
                continue;
            }
            ASSERT_EQ(saved, 1) << DwgKitLastError();
            DrawingPtr back(DwgKitLoadDrawing(dwg.c_str(), 1));
            ASSERT_NE(back, nullptr);
            std::vector<uint64_t> written;
            for (DwgKitListNode* n = back->modelSpace->first; n; n = n->next)
                if (DwgKitUnpackEntity(n, &c, &data) && c.type == kDwgKitLine)
                    written.push_back(c.handle.Value());
            EXPECT_EQ(written, t.written);
            // The seed in the file must be below the limit and above each line's handle, or the
            // next new entity could get a handle already in use.
            EXPECT_LT(back->header->HANDSEED.Value(), kDwgKitHandleLimit);
            EXPECT_GT(back->header->HANDSEED.Value(), *std::max_element(written.begin(), written.end()));
        }
        // The drawing keeps its own numbers.
        std::vector<uint64_t> kept;
        // The list is read again from the drawing that was saved, after successful and failed
        // saves alike, to show that renumbering touched only the file.
        for (DwgKitListNode* n = d->modelSpace->first; n; n = n->next)
            if (DwgKitUnpackEntity(n, &c, &data) && c.type == kDwgKitLine)
                kept.push_back(c.handle.Value());
        EXPECT_EQ(kept, t.lines);
        const std::string dxf = Path("far.dxf");
        // This runs for the last case too, whose DWG saves have just failed.
        EXPECT_EQ(DwgKitSaveDrawing(d.get(), dxf.c_str(), kDwgKitAsciiDxf, kDwgKitAC1014, 0, 6, 1, 1), 1);
    }
}
