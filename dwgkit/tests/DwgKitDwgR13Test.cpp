/*
 * These tests write drawings as R13 and R14 DWG files (versions 5 and 6), read them back and
 * compare the result with what went in, field by field, as text descriptions or as DXF lines. Some
 * check the raw bytes instead, with a small reader of their own that walks the object map and
 * decodes object sizes and types, so a mistake shared by the library's reader and writer still
 * shows. Others damage a good file on purpose and demand either a drawing or an error code. The
 * usual path is to build or fill a drawing, save it, read the bytes, audit them, load them and
 * compare.
 */
#include "DwgKitDrawingBuilder.h"
#include "DwgKitTestSupport.h"

#include "dwgkit/core/DwgKitUtil.h"
#include "dwgkit/dwg/DwgKitBitReader.h"
#include "dwgkit/dwg/DwgKitBitWriter.h"
#include "dwgkit/dwg/DwgR12Reader.h"
#include "dwgkit/dwg/DwgR13Header.h"
#include "dwgkit/dwg/DwgR13Writer.h"

#include <fstream>
#include <iterator>
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

// The parameter is the version number handed to the save. The suite below supplies it for each
// TEST_P on this fixture, also for the anonymous-block test further down, so a value added there
// runs both.
class DwgKitDwgR13RoundTrip : public DwgKitTest, public ::testing::WithParamInterface<int> {};

TEST_P(DwgKitDwgR13RoundTrip, SampleDrawingKeepsTablesAndEntities)
{
    int version = GetParam();
    DrawingPtr d(BuildSampleDrawing());
    ASSERT_NE(d, nullptr);
    // The descriptions are taken before the save, so the comparison is with the drawing as built,
    // whatever saving does to it.
    std::vector<std::string> tables = DescribeTables(d.get());
    std::vector<std::string> entities = DescribeEntities(d.get(), d->modelSpace);
    std::string path = Path("roundtrip.dwg");
    ASSERT_EQ(DwgKitSaveDrawing(d.get(), path.c_str(), kDwgKitDwg, version, 0, 6, 1, 1), 1) << DwgKitLastError();

    std::vector<uint8_t> bytes = ReadFileBytes(path);
    ASSERT_GT(bytes.size(), 100u);
    // The first six bytes of a DWG file are the version tag as plain text, with no terminator.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), DwgKitVersionTag(version));
    EXPECT_EQ(DwgKitAuditDwg(bytes.data(), bytes.size(), kDwgKitAuditFull), 0) << DwgKitLastError();

    DrawingPtr back(DwgKitLoadDrawing(path.c_str(), 1));
    ASSERT_NE(back, nullptr) << DwgKitLastError() << " " << DwgKitErrorText(DwgKitLastError());
    EXPECT_EQ(back->version, version);
    EXPECT_EQ(DescribeTables(back.get()), tables);
    // Tables must match exactly, but entities are compared with the list as ExpectedForVersion
    // turns it out for this version, so a difference it allows is not a failure.
    EXPECT_EQ(DescribeEntities(back.get(), back->modelSpace), ExpectedForVersion(entities, version));
}

INSTANTIATE_TEST_SUITE_P(R13Versions, DwgKitDwgR13RoundTrip, ::testing::Values(5, 6),
                         [](const auto& info) { return std::string(DwgKitVersionTag(info.param)); });

namespace {

// The copy through memcpy avoids an unaligned read, since these values sit at odd offsets too.
// Bytes are taken in the machine's order, which gives the file's value on a little-endian machine.
// There is no bounds check: at + 2 must not pass the end.
uint16_t UnsignedShortAt(const std::vector<uint8_t>& b, size_t at)
{
    uint16_t v = 0;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}

// An object of a saved file read the plain way: the map pages, then the object's size and type.
struct MapEntry {
    uint64_t handle;
    uint32_t offset;
};

// Walks the pages of the object map, whose file position is the long at 44, that is in the locator
// record 2. A page is a size of two bytes, then pairs of handle step and offset step, then two
// checksum bytes. Entries come out in file order with absolute handles and offsets.
std::vector<MapEntry> ReadMap(const std::vector<uint8_t>& b)
{
    std::vector<MapEntry> map;
    size_t pos = LongAt(b, 44);
    while (pos + 2 <= b.size()) {
        // The page size is high byte first, unlike the other numbers of the file. It counts its
        // own two bytes but not the checksum, so a page of size 2 holds no pairs and ends the map.
        size_t size = (size_t{b[pos]} << 8) | b[pos + 1];
        if (size <= 2)
            break;
        size_t at = pos + 2;
        // Both running sums start from zero in every page. Carrying them over from the page before
        // would give wrong handles and offsets from the second page on.
        uint64_t handle = 0;
        int64_t offset = 0;
        while (at < pos + size) {
            DwgKitHandle delta;
            int32_t step = 0;
            // Each reader returns how many bytes it used, which moves the position on. The handle
            // step is unsigned, as handles rise within a page, while the offset step is signed
            // because objects need not lie in handle order.
            at += static_cast<size_t>(DwgKitReadModularChar(b.data() + at, pos + size - at, &delta));
            at += static_cast<size_t>(DwgKitReadSignedModularChar(b.data() + at, pos + size - at, &step));
            handle += delta.Value();
            offset += step;
            map.push_back({handle, static_cast<uint32_t>(offset)});
        }
        // The size leaves out the page's checksum, so two more bytes are skipped to reach the next
        // page.
        pos += size + 2;
    }
    return map;
}

// size is the length in bytes of the object's data without the size words in front of it, and
// sizeWords says whether that length took one or two 16-bit words.
struct RawObject {
    int type = 0;
    size_t sizeWords = 1;
    size_t size = 0;
};

// The length comes in words of 15 bits, lowest first, and the top bit says that another word
// follows. 40000 bytes are stored as 0x9C40 and 1: 0x1C40 is 7232, and 7232 + 1 * 32768 is 40000.
// At most one further word is followed. The offset must lie in the file, as ReadMap gives it.
RawObject ObjectAt(const std::vector<uint8_t>& b, uint32_t offset)
{
    RawObject o;
    o.size = UnsignedShortAt(b, offset);
    size_t head = 2;
    if (o.size & 0x8000) {
        o.size = (o.size & 0x7FFF) + size_t{UnsignedShortAt(b, offset + 2)} * 0x8000;
        head = 4;
        o.sizeWords = 2;
    }
    DwgKitBitReader r;
    // The reader opens behind the size words, so bit 0 is the first bit of the object's data,
    // where the type stands.
    DwgKitBitReaderOpen(r, b.data() + offset + head, o.size);
    o.type = DwgKitReadBitShort(r);
    return o;
}

// The types come in the order of the map, which is by handle, so callers count them and do not
// rely on their place.
std::vector<int> ObjectTypes(const std::vector<uint8_t>& b)
{
    std::vector<int> types;
    for (const MapEntry& e : ReadMap(b))
        types.push_back(ObjectAt(b, e.offset).type);
    return types;
}

// Shared by the tests that need the bytes of a file or a drawing made by hand. Entities are made
// by Start, then the caller sets the fields that matter, then AddEntity stores them; the tests
// that read them back rely on that order.
class DwgKitDwgR13File : public DwgKitTest {
protected:
    // A failed save is reported but does not stop the test, because a fatal gtest assertion cannot
    // stand in a function that returns a value. Each call in a test writes the same file again, so
    // only the returned bytes last.
    std::vector<uint8_t> Save(DwgKitDrawing* d, int version)
    {
        std::string path = Path("file.dwg");
        EXPECT_EQ(DwgKitSaveDrawing(d, path.c_str(), kDwgKitDwg, version, 0, 6, 1, 1), 1) << DwgKitLastError();
        return ReadFileBytes(path);
    }
    // Loading from memory lets a test change or cut the bytes without writing them out first.
    DrawingPtr Load(const std::vector<uint8_t>& bytes)
    {
        return DrawingPtr(DwgKitLoadDrawingFromMemory(bytes.data(), bytes.size()));
    }
    // Gives the entity a new handle and, if none was chosen, the first layer of the table, then
    // adds it to the model space. Both are written into the caller's record, so a record used
    // again must go through Start or it keeps the old layer.
    DwgKitHandle AddEntity(DwgKitDrawing* d, DwgKitEntityRecord& c, DwgKitEntityData& data)
    {
        DwgKitNextHandle(d, &c.handle);
        if (c.layer.IsNull())
            c.layer = DwgKitNodeRecord<DwgKitLayerRecord>(d->layers->first).handle;
        EXPECT_EQ(DwgKitAddEntity(d, d->modelSpace, &c, &data), 1);
        return c.handle;
    }
    // Clears both halves first, because the tests reuse one record and one data object for
    // entities of different types. The type has to be set before the defaults are asked for, since
    // they are given the record to work from.
    void Start(DwgKitDrawing* d, int16_t type, DwgKitEntityRecord& c, DwgKitEntityData& data)
    {
        c = DwgKitEntityRecord();
        data.Clear();
        c.type = type;
        DwgKitEntityDefaults(d, &c, &data);
    }
};

} // namespace

TEST(DwgKitBitCodes, ShortFormsAndReferencesReadAsStated)
{
    struct Case {
        std::vector<uint8_t> bytes;
        int kind; // 0 BS, 1 BL, 2 BD
        double value;
    };
    // The two leading bits choose the form. 10 (0x80) is a zero without further bytes. 11 (0xC0)
    // means 256 for a bit short, but reads as zero for a bit long and a bit double. 01 (0x40) is
    // the double 1.0.
    const Case cases[] = {{{0x80}, 0, 0}, {{0xC0}, 0, 256}, {{0xC0}, 1, 0}, {{0xC0}, 2, 0}, {{0x40, 0x00}, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        DwgKitBitReader r;
        DwgKitBitReaderOpen(r, c.bytes.data(), c.bytes.size());
        double v = c.kind == 0 ? DwgKitReadBitShort(r) : c.kind == 1 ? DwgKitReadBitLong(r) : DwgKitReadBitDouble(r);
        EXPECT_EQ(v, c.value);
    }
    // References on the base 0x10.
    struct Ref {
        std::vector<uint8_t> bytes;
        uint64_t value;
    };
    // The high half of the first byte is the code and the low half the number of bytes that
    // follow. Code 6 is base plus one, 0x11, and code 8 is base minus one, 0x0F. Code C subtracts
    // its bytes, 0x10 - 2 = 0x0E. Code 4 is absolute, so 0x41 0x02 is handle 2, and with no bytes
    // it is the null handle.
    const Ref refs[] = {{{0x60}, 0x11}, {{0x80}, 0x0F}, {{0xC1, 0x02}, 0x0E}, {{0x41, 0x02}, 2}, {{0x40}, 0}};
    for (const Ref& ref : refs) {
        SCOPED_TRACE(ref.value);
        DwgKitBitReader r;
        DwgKitBitReaderOpen(r, ref.bytes.data(), ref.bytes.size());
        EXPECT_EQ(DwgKitReadHandleRef(r, DwgKitHandle::FromValue(0x10)).Value(), ref.value);
    }
    // Seven bits a byte, lowest first, with the top bit set when another byte follows: 1 + 1 * 128
    // = 129.
    const uint8_t mc[] = {0x81, 0x01};
    DwgKitHandle h;
    EXPECT_EQ(DwgKitReadModularChar(mc, 2, &h), 2);
    EXPECT_EQ(h.Value(), 129u);
    struct Signed {
        std::vector<uint8_t> bytes;
        int32_t value;
    };
    // In the last byte bit 0x40 is the sign, so that byte carries only six bits of the number.
    // 0x41 is therefore -1, and 64 needs a second byte: 0xC0 gives 64 with more to come, then 0x00
    // leaves it positive and 0x40 makes it -64.
    for (const Signed& s : {Signed{{0x41}, -1}, Signed{{0xC0, 0x00}, 64}, Signed{{0xC0, 0x40}, -64}}) {
        int32_t v = 0;
        EXPECT_EQ(DwgKitReadSignedModularChar(s.bytes.data(), s.bytes.size(), &v), static_cast<int>(s.bytes.size()));
        EXPECT_EQ(v, s.value);
    }
    // Seven bytes of a signed number fail; so does one cut short.
    const uint8_t seven[] = {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00};
    int32_t v = 0;
    // A result of 0, no bytes used, is the sign of failure. In the shorter call both bytes
    // announce a following one that the length does not allow.
    EXPECT_EQ(DwgKitReadSignedModularChar(seven, 7, &v), 0);
    EXPECT_EQ(DwgKitReadSignedModularChar(seven, 2, &v), 0);
}

TEST(DwgKitBitCodes, RawDoublesThatAreNotNumbersReadAsZero)
{
    // A denormal counts as bad here as well as infinity and NaN. The sound 2.5 behind it shows
    // that the bad value still uses up its 64 bits, so what follows is read from the right place.
    for (double bad : {5e-324, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}) {
        uint8_t bytes[16];
        std::memcpy(bytes, &bad, 8);
        double fine = 2.5;
        std::memcpy(bytes + 8, &fine, 8);
        DwgKitBitReader r;
        DwgKitBitReaderOpen(r, bytes, 16);
        DwgKitPoint2 p = DwgKitReadRawPoint2(r);
        EXPECT_EQ(p.x, 0.0);
        EXPECT_EQ(p.y, 2.5);
    }
}

TEST(DwgKitBitCodes, WriterFormsOfTheEdgeValues)
{
    DwgKitBitWriter w;
    DwgKitBitWriterReset(w);
    // -1 has no short form, so the two bits 00 come before sixteen ones, 18 bits in all. Packed
    // from the top that is 0x3F, 0xFF, 0xC0, with the last six bits left zero.
    DwgKitWriteBitShort(w, -1);
    EXPECT_EQ(w.bits, 18u);
    EXPECT_EQ(w.bytes, (std::vector<uint8_t>{0x3F, 0xFF, 0xC0}));
    DwgKitBitWriterReset(w);
    // -0.0 equals 0.0 in a comparison, so a writer that only compared would choose the two-bit
    // zero and lose the sign. The full form takes 2 + 64 bits. The sign is the first bit of the
    // last data byte, bit 58, which is 0x20 in byte 7.
    DwgKitWriteBitDouble(w, -0.0);
    EXPECT_EQ(w.bits, 66u);
    EXPECT_EQ(w.bytes[7], 0x20);
    DwgKitBitWriterReset(w);
    // A null handle is its code with a byte count of zero and nothing after it.
    DwgKitWriteHandle(w, DwgKitHandle(), 5);
    EXPECT_EQ(w.bytes, (std::vector<uint8_t>{0x50}));
    // These are the bytes of the empty page that closes the object map. With the start value
    // 0xC0C1 their checksum is 0x01D0, the pair the next test finds at the end of the map.
    const uint8_t closing[] = {0x00, 0x02};
    EXPECT_EQ(DwgKitCrc16(0xC0C1, closing, 2), 0x01D0);
}

TEST_F(DwgKitDwgR13File, LocatorsHeaderCrcAndClosingBytes)
{
    for (int version : {5, 6}) {
        SCOPED_TRACE(version);
        DrawingPtr d(BuildSampleDrawing());
        // Set to a value other than zero so that its loss in R13 and its survival in R14 can be
        // told apart below.
        d->header->MEASUREMENT = 1;
        std::vector<uint8_t> b = Save(d.get(), version);
        const size_t locators = version == 5 ? 4 : 5;
        // The locator records begin at 25 and take nine bytes each: a number, a position and a
        // size. Four of them end at 25 + 36 = 61 and five at 25 + 45 = 70, and the checksum stands
        // right behind. Hence record 3 has its position at 53 and its size at 57, and record 4 has
        // them at 62 and 66.
        const size_t crcAt = version == 5 ? 61 : 70;
        ASSERT_GT(b.size(), 200u);
        EXPECT_EQ(b[21], locators);
        // The checksum runs from the first byte of the file with start value 0 and is then
        // combined with a number that depends on how many locators there are.
        EXPECT_EQ(UnsignedShortAt(b, crcAt), DwgKitCrc16(0, b.data(), crcAt) ^ (version == 5 ? 0x8101 : 0x3CC4));
        // The object map ends with the empty page, right before the locator-3 section.
        const uint32_t locator3 = LongAt(b, 53);
        // The page's checksum is stored high byte first, as its size is.
        EXPECT_EQ(std::vector<uint8_t>(b.begin() + locator3 - 4, b.begin() + locator3),
                  (std::vector<uint8_t>{0x00, 0x02, 0x01, 0xd0}));
        EXPECT_EQ(LongAt(b, 57), 53u);
        if (version == 6) {
            const uint32_t at = LongAt(b, 62);
            EXPECT_EQ(LongAt(b, 66), 4u);
            EXPECT_EQ(std::vector<uint8_t>(b.begin() + at, b.begin() + at + 4), (std::vector<uint8_t>{0, 0, 1, 0}));
        }
        // No preview pictures: one entry of code 1 and 80 zero bytes.
        const uint32_t preview = LongAt(b, 13);
        EXPECT_EQ(b[preview + 20], 1);
        EXPECT_EQ(b[preview + 21], 1);
        EXPECT_EQ(LongAt(b, preview + 26), 80u);
        EXPECT_EQ(DwgKitAuditDwg(b.data(), b.size(), kDwgKitAuditFull), 0);
        DrawingPtr back = Load(b);
        ASSERT_NE(back, nullptr) << DwgKitLastError();
        // The zombie classes are added in R13 only.
        EXPECT_EQ(back->zombieEntityClass != 0 && back->zombieObjectClass != 0, version == 5);
        // Only R14 has the fifth locator with its four bytes, so the 1 set above comes back as 0
        // from an R13 file.
        EXPECT_EQ(back->header->MEASUREMENT, version == 6 ? 1 : 0);
    }
}

TEST_F(DwgKitDwgR13File, ControlObjectsAndRecordForms)
{
    DrawingPtr d(DwgKitNewDrawing(nullptr));
    DwgKitLayerRecord layer;
    DwgKitLayerDefaults(d.get(), &layer);
    DwgKitSetText(layer.name, "HIDDEN");
    // A negative colour means that the layer is off, so the sign has to survive along with the
    // number.
    layer.colour = -7;
    DwgKitNextHandle(d.get(), &layer.handle);
    ASSERT_EQ(DwgKitAddLayer(d.get(), &layer), 1);
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    Start(d.get(), kDwgKitInsert, c, data);
    // The model space serves as the inserted block only because a new drawing is sure to have its
    // header, and an insert needs a block to refer to.
    DwgKitFindBlockHeader(d.get(), "*MODEL_SPACE", &data.insert.block);
    AddEntity(d.get(), c, data);
    Start(d.get(), kDwgKitInsert, c, data);
    DwgKitFindBlockHeader(d.get(), "*MODEL_SPACE", &data.insert.block);
    // With more than one row the insert takes another object type in the file, which the counts
    // below depend on.
    data.insert.rowCount = 2;
    data.insert.rowSpacing = 3;
    AddEntity(d.get(), c, data);
    for (int version : {5, 6}) {
        SCOPED_TRACE(version);
        std::vector<uint8_t> b = Save(d.get(), version);
        std::vector<int> types = ObjectTypes(b);
        // Type 7 is the single INSERT and type 8 the one with rows and columns. Each must occur
        // once, though both are the same entity type in memory.
        EXPECT_EQ(std::count(types.begin(), types.end(), 7), 1);
        EXPECT_EQ(std::count(types.begin(), types.end(), 8), 1);
        // The linetype control: CONTINUOUS counted, BYBLOCK and BYLAYER hard-owned after it.
        for (const MapEntry& e : ReadMap(b)) {
            RawObject o = ObjectAt(b, e.offset);
            if (o.type != 56)
                continue;
            DwgKitBitReader r;
            // The control object is small, so its size takes one word and the data begins two
            // bytes on.
            DwgKitBitReaderOpen(r, b.data() + e.offset + 2, o.size);
            // The reads must follow the object's layout without a gap: type, own handle, size of
            // the extended data, bit position of the references, number of reactors, number of
            // entries. The third gives no data to skip in a new drawing.
            DwgKitReadBitShort(r);
            DwgKitHandle h;
            DwgKitReadHandle(r, &h, nullptr);
            DwgKitReadBitShort(r);
            uint32_t handleBits = static_cast<uint32_t>(DwgKitReadRawLong(r));
            DwgKitReadBitLong(r);
            EXPECT_EQ(DwgKitReadBitLong(r), 1);
            // The references stand apart behind the data. Their position is counted in bits from
            // the start of the object's data, which is where this reader was opened.
            r.bit = handleBits;
            std::vector<int> codes;
            int code = 0;
            for (int i = 0; i < 5; ++i) {
                DwgKitReadHandle(r, &h, &code);
                codes.push_back(code);
            }
            // In order: the owner (4), the extension dictionary (3), the one counted linetype (2),
            // then the two uncounted ones, which the control owns hard (3).
            EXPECT_EQ(codes, (std::vector<int>{4, 3, 2, 3, 3}));
        }
        DrawingPtr back = Load(b);
        ASSERT_NE(back, nullptr) << DwgKitLastError();
        DwgKitLayerRecord r;
        ASSERT_EQ(DwgKitFindLayerByHandle(back.get(), layer.handle, &r), 1);
        EXPECT_EQ(r.colour, -7);
        DwgKitEntityRewind(back->modelSpace);
        // Rows and columns go into one number: one by one gives 11, two rows of one column give
        // 21.
        std::vector<int> rows;
        while (DwgKitEntityNext(back->modelSpace, &c, &data))
            rows.push_back(data.insert.rowCount * 10 + data.insert.columnCount);
        EXPECT_EQ(rows, (std::vector<int>{11, 21}));
    }
}

TEST_F(DwgKitDwgR13File, VertexWidthsAndExtrusionsReadBackNormalised)
{
    DrawingPtr d(DwgKitNewDrawing(nullptr));
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    // Neither vector has length one. Only the direction counts, so 5 must come back as 1 and -0.5
    // as -1.
    for (DwgKitPoint3 x : {DwgKitPoint3{0, 0, 5}, DwgKitPoint3{0, 0, -0.5}}) {
        Start(d.get(), kDwgKitCircle, c, data);
        data.circle.radius = 1;
        c.extrusion = x;
        // The flag says that the record carries an extrusion; the vector is set along with it.
        c.flags |= kDwgKitEntityHasExtrusion;
        AddEntity(d.get(), c, data);
    }
    // A 2D polyline that stays one: a vertex with equal widths and one with a negative width.
    Start(d.get(), kDwgKitPolyline, c, data);
    data.polyline.flags = 0;
    data.polyline.curveType = 5;
    AddEntity(d.get(), c, data);
    // In the file a negative start width is the mark for "both widths equal", with no end width
    // after it. The equal pair can use that form, while -0.25 has to lose its sign or it would be
    // read as 0.25 twice.
    const double widths[2][2] = {{0.5, 0.5}, {-0.25, 0.75}};
    for (const auto& w : widths) {
        Start(d.get(), kDwgKitVertex, c, data);
        data.vertex.startWidth = w[0];
        data.vertex.endWidth = w[1];
        data.vertex.startGiven = data.vertex.endGiven = 1;
        data.vertex.tangent = 1;
        AddEntity(d.get(), c, data);
    }
    // The polyline, its vertices and this end marker are separate entities in a row, and their
    // order in the list is what ties them together.
    Start(d.get(), kDwgKitSeqend, c, data);
    AddEntity(d.get(), c, data);
    for (int version : {5, 6}) {
        SCOPED_TRACE(version);
        DrawingPtr back = Load(Save(d.get(), version));
        ASSERT_NE(back, nullptr) << DwgKitLastError();
        DwgKitEntityRewind(back->modelSpace);
        std::vector<double> z, w;
        while (DwgKitEntityNext(back->modelSpace, &c, &data)) {
            if (c.type == kDwgKitCircle)
                z.push_back(c.extrusion.z);
            if (c.type == kDwgKitVertex) {
                w.push_back(data.vertex.startWidth);
                w.push_back(data.vertex.endWidth);
            }
        }
        // Both lists rest on entities coming back in the order they were added.
        EXPECT_EQ(z, (std::vector<double>{1, -1}));
        EXPECT_EQ(w, (std::vector<double>{0.5, 0.5, 0.25, 0.75}));
    }
}

TEST_F(DwgKitDwgR13File, BetaTagReadsAsR14AndBadRootsFail)
{
    DrawingPtr d(BuildSampleDrawing());
    std::vector<uint8_t> b = Save(d.get(), 6);
    // The sixth character turns the tag into AC1013. The header checksum covers the tag and is not
    // renewed here, so the load has to accept the file in spite of it.
    b[5] = '3';
    DrawingPtr back = Load(b);
    ASSERT_NE(back, nullptr) << DwgKitLastError();
    EXPECT_EQ(back->version, 6);
    EXPECT_STREQ(back->header->ACADVER, "AC1014");

    // The header variables re-encoded with a null dimension-style control, padded to their length.
    b[5] = '4';
    // The long at 26 is the position in locator record 0, the header variables. A 16-byte marker
    // and a length of four bytes come before the variables, so they start 20 bytes on and their
    // length is at - 4.
    const uint32_t at = LongAt(b, 26) + 20;
    const uint32_t size = LongAt(b, at - 4);
    DwgKitBitReader r;
    DwgKitBitReaderOpen(r, b.data() + at, size);
    DwgR13In in(r, 6);
    DwgKitHeaderRecord header;
    DwgR13HeaderRefs refs;
    // The same function name reads with a DwgR13In and writes with a DwgR13Out, so what is taken
    // in here can be put back in the same layout after one reference is changed.
    DwgR13HeaderVars(in, header, refs);
    ASSERT_TRUE(in.Good());
    refs.control[8] = DwgKitHandle();
    DwgKitBitWriter w;
    DwgKitBitWriterReset(w);
    DwgR13Out out(w, 6);
    DwgR13HeaderVars(out, header, refs);
    // A null handle takes fewer bytes than the one it replaces, so the new variables fit in the
    // old room. Filling up to the old length keeps each later section at its position, and the
    // locators stay right.
    ASSERT_LE(w.bytes.size(), size);
    w.bytes.resize(size, 0);
    std::copy(w.bytes.begin(), w.bytes.end(), b.begin() + at);
    EXPECT_EQ(Load(b), nullptr);
    EXPECT_EQ(DwgKitLastError(), 299);
}

TEST_F(DwgKitDwgR13File, DuplicateHandleFailsTheSaveAndIsRecorded)
{
    DrawingPtr d(BuildSampleDrawing());
    // Two control objects now claim one handle. The object map can give a handle only one place,
    // so the save has to fail, and the handle in question can be asked for afterwards.
    d->tableControl[kDwgKitTableView] = d->tableControl[kDwgKitTableUcs];
    std::string path = Path("dup.dwg");
    EXPECT_EQ(DwgKitSaveDrawing(d.get(), path.c_str(), kDwgKitDwg, 6, 0, 6, 1, 1), 0);
    EXPECT_EQ(DwgKitLastError(), 202);
    DwgKitHandle last;
    DwgKitLastDuplicateHandle(&last);
    EXPECT_EQ(last, d->tableControl[kDwgKitTableUcs]);
}

TEST_F(DwgKitDwgR13File, ObjectOverOneWordSizeReadsBack)
{
    DrawingPtr d(DwgKitNewDrawing(nullptr));
    DwgKitObjectRecord o;
    // The type code of an xrecord is asked of the drawing, as it is not a fixed number like those
    // of the built-in entities.
    o.kind = DwgKitXrecordTypeCode(d.get());
    DwgKitNextHandle(d.get(), &o.handle);
    DwgKitObjectData x;
    x.data = DwgKitBlobNew();
    // One size word reaches 0x7FFF, or 32767 bytes, so 40000 bytes of data alone force a second
    // one.
    x.data->bytes.resize(40000);
    // As 7 is odd, the pattern repeats only after 256 bytes, so a lost or shifted byte shows in
    // the comparison.
    for (size_t i = 0; i < x.data->bytes.size(); ++i)
        x.data->bytes[i] = static_cast<uint8_t>(i * 7);
    // Copied before the object is handed over, so the comparison does not depend on what becomes
    // of x afterwards.
    std::vector<uint8_t> expected = x.data->bytes;
    ASSERT_EQ(DwgKitAddObject(d.get(), &o, &x), 1);
    std::vector<uint8_t> b = Save(d.get(), 6);
    bool twoWords = false;
    for (const MapEntry& e : ReadMap(b))
        if (e.handle == o.handle.Value())
            twoWords = ObjectAt(b, e.offset).sizeWords == 2;
    EXPECT_TRUE(twoWords);
    EXPECT_EQ(DwgKitAuditDwg(b.data(), b.size(), kDwgKitAuditFull), 0);
    DrawingPtr back = Load(b);
    ASSERT_NE(back, nullptr) << DwgKitLastError();
    DwgKitObjectRecord ob;
    DwgKitObjectData db;
    ASSERT_EQ(DwgKitFindObjectByHandle(back.get(), o.handle, &ob, &db), 1);
    ASSERT_NE(db.data, nullptr);
    EXPECT_EQ(db.data->bytes, expected);
}

namespace {

// Packs eight bytes for each handle with no count inside, so two handles give 16 bytes. The caller
// has to set the matching count in the object itself.
DwgKitBlob* HandlesBlob(std::initializer_list<uint64_t> values)
{
    DwgKitBlob* b = DwgKitBlobNew();
    for (uint64_t v : values) {
        DwgKitHandle h = DwgKitHandle::FromValue(v);
        b->bytes.insert(b->bytes.end(), h.b, h.b + 8);
    }
    return b;
}

// Packs the doubles as they lie in memory, eight bytes each, again with the count kept elsewhere.
DwgKitBlob* DoublesBlob(std::initializer_list<double> values)
{
    DwgKitBlob* b = DwgKitBlobNew();
    for (double v : values) {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        b->bytes.insert(b->bytes.end(), p, p + 8);
    }
    return b;
}

// A null blob gives an empty vector, so an object without a blob and one with an empty blob
// compare as equal.
std::vector<uint8_t> Bytes(const DwgKitBlob* b) { return b ? b->bytes : std::vector<uint8_t>(); }

} // namespace

// Class objects built in memory keep their fields through an R13 and an R14 file.
TEST_F(DwgKitDwgR13File, ClassObjectsKeepTheirFields)
{
    for (int version : {5, 6}) {
        SCOPED_TRACE(version);
        DrawingPtr d(DwgKitNewDrawing(nullptr));
        std::vector<std::pair<DwgKitObjectRecord, DwgKitObjectData>> made;
        // Each object is noted in made before it is added, so the later comparison uses the fields
        // as built here. The kind is looked up by class in this drawing. The ASSERT inside leaves
        // only the lambda, and the test goes on after it.
        auto add = [&](int cls, DwgKitObjectData x) {
            DwgKitObjectRecord o;
            o.kind = d->classCodes[cls];
            DwgKitNextHandle(d.get(), &o.handle);
            made.emplace_back(o, x);
            ASSERT_EQ(DwgKitAddObject(d.get(), &o, &x), 1);
        };
        DwgKitObjectData ids;
        ids.idCount = 2;
        ids.data = HandlesBlob({0x21, 0x4F2});
        add(kDwgKitClassIdBuffer, ids);
        DwgKitObjectData var;
        var.schema = 0;
        DwgKitSetText(var.value, "12.5");
        add(kDwgKitClassDictionaryVar, var);
        DwgKitObjectData layers;
        layers.stampDays = 2451545;
        layers.stampMs = 43200000;
        layers.entryCount = 2;
        layers.data = DwgKitBlobNew();
        {
            // Each entry is a count of four bytes followed by a counted string. There are two
            // entries here and two handles below, in step with entryCount.
            DwgKitBlobCursor* c = DwgKitBlobOpenWrite(layers.data);
            for (auto [count, name] : {std::pair<int32_t, const char*>{3, "0"}, {7, "TRACK"}}) {
                DwgKitBlobWrite(c, &count, 4);
                DwgKitBlobWriteCountedString(c, name);
            }
            DwgKitBlobClose(c);
        }
        layers.handles = HandlesBlob({0x10, 0x11});
        add(kDwgKitClassLayerIndex, layers);
        DwgKitObjectData sort;
        sort.block = d->modelSpaceBlock;
        sort.entryCount = 2;
        sort.data = HandlesBlob({0x90, 0x91});
        // The second list is not in rising order, so a reader or writer that sorted it would be
        // caught.
        sort.handles = HandlesBlob({0x31, 0x30});
        add(kDwgKitClassSortentsTable, sort);
        // Front clipping on and back clipping off: only the front distance is in the file.
        DwgKitObjectData filter;
        filter.pointCount = 3;
        // Three points of two coordinates each, hence six doubles for a pointCount of 3.
        filter.data = DoublesBlob({0, 0, 10, 0, 5, 8.5});
        filter.normal = {0, 0, 1};
        filter.origin = {1, 2, 3};
        filter.displayBoundary = 1;
        filter.frontClip = 1;
        filter.frontDistance = 2.5;
        // The values 0 to 11 and 100 to 111 all differ, so a transposed matrix or two exchanged
        // ones cannot pass.
        for (int i = 0; i < 12; ++i) {
            filter.inverseBlockTransform[i] = i;
            filter.clipTransform[i] = 100 + i;
        }
        add(kDwgKitClassSpatialFilter, filter);
        // 13 data bits: one whole byte and five single bits.
        DwgKitObjectData index;
        index.stampDays = 2450000;
        index.stampMs = 5;
        index.dataBits = 13;
        index.data = DwgKitBlobNew();
        // 0xC8 is 11001 followed by three zero bits. The bits past the thirteenth must be zero
        // here, because they are not part of the data and the whole bytes are compared below.
        index.data->bytes = {0xA5, 0xC8};
        add(kDwgKitClassSpatialIndex, index);
        DwgKitObjectData pointer;
        pointer.dataBits = 13;
        pointer.data = DwgKitBlobNew();
        pointer.data->bytes = {0x3C, 0x50};
        add(kDwgKitClassObjectPtr, pointer);

        std::vector<uint8_t> b = Save(d.get(), version);
        EXPECT_EQ(DwgKitAuditDwg(b.data(), b.size(), kDwgKitAuditFull), 0);
        DrawingPtr back = Load(b);
        ASSERT_NE(back, nullptr) << DwgKitLastError();
        // Every field is compared for every class. Fields that a class does not use stay at their
        // defaults on both sides, so a value read into the wrong field shows as well.
        for (auto& [o, x] : made) {
            SCOPED_TRACE(o.kind);
            DwgKitObjectRecord ob;
            DwgKitObjectData y;
            ASSERT_EQ(DwgKitFindObjectByHandle(back.get(), o.handle, &ob, &y), 1);
            EXPECT_EQ(ob.kind, o.kind);
            EXPECT_EQ(y.idCount, x.idCount);
            EXPECT_EQ(y.schema, x.schema);
            EXPECT_STREQ(y.value, x.value);
            EXPECT_EQ(y.stampDays, x.stampDays);
            EXPECT_EQ(y.stampMs, x.stampMs);
            EXPECT_EQ(y.entryCount, x.entryCount);
            EXPECT_EQ(y.block, x.block);
            EXPECT_EQ(Bytes(y.data), Bytes(x.data));
            EXPECT_EQ(Bytes(y.handles), Bytes(x.handles));
            EXPECT_EQ(y.dataBits, x.dataBits);
            EXPECT_EQ(y.pointCount, x.pointCount);
            EXPECT_EQ(y.origin.x, x.origin.x);
            EXPECT_EQ(y.origin.z, x.origin.z);
            EXPECT_EQ(y.displayBoundary, x.displayBoundary);
            EXPECT_EQ(y.frontClip, x.frontClip);
            EXPECT_EQ(y.frontDistance, x.frontDistance);
            EXPECT_EQ(y.backClip, x.backClip);
            // The back distance is not written while back clipping is off, so this holds only as
            // long as both sides have the same default.
            EXPECT_EQ(y.backDistance, x.backDistance);
            EXPECT_TRUE(std::equal(x.inverseBlockTransform, x.inverseBlockTransform + 12, y.inverseBlockTransform));
            EXPECT_TRUE(std::equal(x.clipTransform, x.clipTransform + 12, y.clipTransform));
        }
    }
}

// Preview pictures follow the 80 bytes of header data as items 2 (BMP) and 3 (WMF) and come back
// from the file; a picture whose range leaves the file is dropped, the drawing still loads.
TEST_F(DwgKitDwgR13File, PreviewPicturesTravelThroughTheFile)
{
    for (int version : {5, 6}) {
        SCOPED_TRACE(version);
        DrawingPtr d(BuildSampleDrawing());
        // The BMP is only seven bytes long and the WMF is 300, which is more than one byte can
        // count, so a size cut to eight bits would show.
        d->previewBmp.assign({'B', 'M', 1, 2, 3, 4, 5});
        for (int i = 0; i < 300; ++i)
            d->previewWmf.push_back(static_cast<uint8_t>(i));
        std::vector<uint8_t> b = Save(d.get(), version);
        const uint32_t at = LongAt(b, 13);
        // 21 is the marker, the length and the entry count (16 + 4 + 1), and 27 is three entries
        // of nine bytes.
        ASSERT_LT(at + 21u + 27u, b.size());
        EXPECT_TRUE(std::equal(kR13PreviewBegin, kR13PreviewBegin + 16, b.begin() + at));
        // The length counts from the entry count to the end of the last picture: 1 + 27 + 80 + 7 +
        // 300 = 415.
        EXPECT_EQ(LongAt(b, at + 16), 1u + 27u + 80u + 7u + 300u);
        EXPECT_EQ(b[at + 20], 3);
        const size_t items = at + 21;
        const uint8_t codes[3] = {1, 2, 3};
        const uint32_t sizes[3] = {80, 7, 300};
        uint32_t start = at + 21 + 27;
        // The items lie one behind the other without gaps. They start at 48, 128 and 135 from the
        // beginning of the section, and the end marker is at 435, which is also 20 + 415. Starts
        // are positions in the whole file, so the section's own position is part of them.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(b[items + 9 * i], codes[i]);
            EXPECT_EQ(LongAt(b, items + 9 * i + 1), start);
            EXPECT_EQ(LongAt(b, items + 9 * i + 5), sizes[i]);
            start += sizes[i];
        }
        // Entry 2 begins nine bytes on and its start is one byte further, so items + 10 leads to
        // the first byte of the BMP.
        EXPECT_EQ(b[LongAt(b, items + 10)], 'B');
        EXPECT_TRUE(std::equal(kR13PreviewEnd, kR13PreviewEnd + 16, b.begin() + start));
        EXPECT_EQ(DwgKitAuditDwg(b.data(), b.size(), kDwgKitAuditFull), 0);
        DrawingPtr back = Load(b);
        ASSERT_NE(back, nullptr) << DwgKitLastError();
        EXPECT_EQ(back->previewBmp, d->previewBmp);
        EXPECT_EQ(back->previewWmf, d->previewWmf);

        // The WMF said to be longer than the file.
        std::vector<uint8_t> broken = b;
        const uint32_t huge = 0x7FFFFFF0;
        // The third entry begins at 18 and its size is five bytes into it. The number stays
        // positive as a signed 32-bit value, so it is refused for its range and not for its sign.
        std::memcpy(broken.data() + items + 18 + 5, &huge, 4);
        DrawingPtr partly = Load(broken);
        ASSERT_NE(partly, nullptr) << DwgKitLastError();
        EXPECT_EQ(partly->previewBmp, d->previewBmp);
        EXPECT_TRUE(partly->previewWmf.empty());
    }
}

TEST_F(DwgKitDwgR13File, CutAndMutatedFilesFailCleanly)
{
    for (int v : {5, 6}) {
        DrawingPtr d(BuildSampleDrawing());
        std::vector<uint8_t> b = Save(d.get(), v);
        // Every length up to 3000 is tried, starting with no bytes at all, because the header and
        // locators are there. After that every fifth is enough and keeps the test short.
        for (size_t n = 0; n < b.size(); n += (n < 3000 ? 1 : 5)) {
            DrawingPtr back(DwgKitLoadDrawingFromMemory(b.data(), n));
            // Either outcome passes, as a cut may leave a file that still loads. What may not
            // happen is a null drawing without an error code.
            if (!back) {
                EXPECT_NE(DwgKitLastError(), 0) << n;
            }
        }
        // The seed is fixed for each version, and std::mt19937 gives the same sequence everywhere,
        // so a failing round can be repeated by its number.
        std::mt19937 random(4321 + static_cast<unsigned>(v));
        for (int i = 0; i < 1500; ++i) {
            std::vector<uint8_t> m = b;
            for (int k = 0; k < 4; ++k)
                m[random() % m.size()] = static_cast<uint8_t>(random());
            DrawingPtr back(DwgKitLoadDrawingFromMemory(m.data(), m.size()));
            if (!back) {
                EXPECT_NE(DwgKitLastError(), 0) << i;
            }
            // The result is not looked at, since damage may or may not be found. The call is there
            // to run the audit over the same bad bytes.
            DwgKitAuditDwg(m.data(), m.size(), kDwgKitAuditFull);
        }
    }
}

// The kept files with OLE frames, class objects and previews, cut and mutated, fail with an error
// or load; never a crash or a leak.
TEST_F(DwgKitDwgR13File, DamagedObjectsAndPreviewsFailCleanly)
{
    for (const char* name : {"objects_AC1012.dwg", "objects_AC1014.dwg"}) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> b = ReadFileBytes(std::string(DWGKIT_TEST_DIR) + "/regressions/dwg_fuzz/" + name);
        ASSERT_GT(b.size(), 1000u);
        DrawingPtr whole = Load(b);
        ASSERT_NE(whole, nullptr) << DwgKitLastError();
        // Makes sure that the file has a picture, or the loops below would not reach the preview
        // code at all.
        EXPECT_FALSE(whole->previewBmp.empty());
        for (size_t n = 0; n < b.size(); n += 3) {
            DrawingPtr back(DwgKitLoadDrawingFromMemory(b.data(), n));
            if (!back) {
                EXPECT_NE(DwgKitLastError(), 0) << n;
            }
        }
        std::mt19937 random(977);
        for (int i = 0; i < 1500; ++i) {
            std::vector<uint8_t> m = b;
            for (int k = 0; k < 4; ++k)
                m[random() % m.size()] = static_cast<uint8_t>(random());
            DrawingPtr back(DwgKitLoadDrawingFromMemory(m.data(), m.size()));
            if (!back) {
                EXPECT_NE(DwgKitLastError(), 0) << i;
            }
        }
    }
}

namespace {

// An ASCII DXF of the drawing without the handle groups and the handle seed.
std::vector<std::string> R13DxfLines(DwgKitDrawing* d, const std::string& path, int version)
{
    EXPECT_EQ(DwgKitSaveDrawing(d, path.c_str(), kDwgKitAsciiDxf, version, 0, 6, 1, 1), 1) << DwgKitLastError();
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::string code, value;
    bool skipValue = false;
    // A DXF file is a row of pairs, a group code on one line and its value on the next, so both
    // are read together and an odd last line is dropped.
    while (std::getline(in, code) && std::getline(in, value)) {
        if (!value.empty() && value.back() == '\r')
            value.pop_back();
        const int group = std::atoi(code.c_str());
        // The flag is set by the pair that names $HANDSEED and drops the pair after it, which
        // holds the seed. The name itself stays in the list on both sides.
        if (skipValue) {
            skipValue = false;
            continue;
        }
        skipValue = group == 9 && value == "$HANDSEED";
        // Code and value are joined, so "  0" and "SPLINE" become "0|SPLINE". Going through a
        // number removes the padding of the code.
        lines.push_back(std::to_string(group) + "|" + value);
    }
    return lines;
}

} // namespace

class DwgKitDwgR13EveryEntity : public DwgKitTest, public ::testing::WithParamInterface<int> {};

// Written as DWG and read back, the drawing gives the same DXF as the original, handles aside.
TEST_P(DwgKitDwgR13EveryEntity, RoundTripMatchesTheDxfOfTheOriginal)
{
    int version = GetParam();
    DrawingPtr d(BuildEveryR13Entity());
    // Written in the same version as the DWG, so what DXF leaves out or changes for that version
    // is the same on both sides.
    std::vector<std::string> expected = R13DxfLines(d.get(), Path("original.dxf"), version);
    std::string path = Path("every.dwg");
    ASSERT_EQ(DwgKitSaveDrawing(d.get(), path.c_str(), kDwgKitDwg, version, 0, 6, 1, 1), 1) << DwgKitLastError();
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    EXPECT_EQ(DwgKitAuditDwg(bytes.data(), bytes.size(), kDwgKitAuditFull), 0) << DwgKitLastError();
    DrawingPtr back(DwgKitLoadDrawing(path.c_str(), 1));
    ASSERT_NE(back, nullptr) << DwgKitLastError() << " " << DwgKitErrorText(DwgKitLastError());
    std::vector<std::string> got = R13DxfLines(back.get(), Path("back.dxf"), version);
    if (version == kDwgKitAC1012) {
        // R13 files carry the zombie classes besides the drawing's own.
        auto classes = [](const std::vector<std::string>& lines) {
            auto at = std::find(lines.begin(), lines.end(), "2|CLASSES");
            return std::vector<std::string>(at, std::find(at, lines.end(), "0|ENDSEC"));
        };
        auto withoutClasses = [&](std::vector<std::string>& lines) {
            auto at = std::find(lines.begin(), lines.end(), "2|CLASSES");
            lines.erase(at, std::find(at, lines.end(), "0|ENDSEC"));
        };
        // Taken before the lines are erased below, because withoutClasses changes the list itself.
        // After that the classes are out of the comparison for R13, while for R14 they take part
        // in it.
        const auto added = classes(got);
        EXPECT_NE(std::find(added.begin(), added.end(), "1|DxfZombieEntity"), added.end());
        EXPECT_NE(std::find(added.begin(), added.end(), "1|DxfZombieObject"), added.end());
        withoutClasses(got);
        withoutClasses(expected);
    }
    // The form with four iterators stops at the shorter list, so the two are equal only if both
    // ends are reached. The message checks for the end before it reads a line, as one list may be
    // the beginning of the other.
    auto differ = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
    EXPECT_TRUE(differ.first == got.end() && differ.second == expected.end())
        << "line " << (differ.first - got.begin()) << ": "
        << (differ.first == got.end() ? std::string("end") : *differ.first) << " expected "
        << (differ.second == expected.end() ? std::string("end") : *differ.second);
    // Two equal lists would also pass if both lacked an entity. This makes sure that each kind was
    // really in the drawing and came through.
    for (const char* type : {"0|SPLINE", "0|MLINE", "0|LEADER", "0|TOLERANCE", "0|MTEXT", "0|ELLIPSE", "0|RAY",
                             "0|XLINE", "0|DIMENSION", "0|VIEWPORT", "0|OLE2FRAME", "1|Oberndorf", "1000|Gleis 3"})
        EXPECT_NE(std::find(got.begin(), got.end(), type), got.end()) << type;
    // Hatches and images exist from R14 on.
    for (const char* type : {"0|HATCH", "0|IMAGE", "0|IMAGEDEF"})
        EXPECT_EQ(std::find(got.begin(), got.end(), type) != got.end(), version == kDwgKitAC1014) << type;
}

INSTANTIATE_TEST_SUITE_P(R13Versions, DwgKitDwgR13EveryEntity, ::testing::Values(5, 6),
                         [](const auto& info) { return std::string(DwgKitVersionTag(info.param)); });

namespace {

// Kept outside the test because the hook is a lambda without captures and has no other place to
// leave the code.
int gLastWarning = 0;

} // namespace

TEST_F(DwgKitDwgR13File, ModelerDataKeptFromDwgAndPointsOtherwise)
{
    DrawingPtr d(DwgKitNewDrawing(nullptr));
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    const std::string text = "400 0 1 0\r\nbody $-1 $1 $-1 $-1 #\r\n";
    // One as a DWG file gives it (modeler text and the rest of its data), one as DXF does.
    for (int fromDwg : {1, 0}) {
        Start(d.get(), kDwgKit3dSolid, c, data);
        data.modeler.point = {1, 2, 3};
        data.modeler.data = DwgKitBlobNew();
        data.modeler.data->bytes.assign(text.begin(), text.end());
        if (fromDwg) {
            data.modeler.second = DwgKitBlobNew();
            data.modeler.second->bytes = {1, 11, 0, 0, 0, 0xA5, 0x40};
            data.modeler.fromDwg = 1;
        }
        AddEntity(d.get(), c, data);
    }
    DwgKitContext* ctx = DwgKitCtx();
    // The hook is set for the save alone and taken away right after, so no later call in this
    // context can change the recorded code.
    ctx->warningHook = [](int code, long) { gLastWarning = code; };
    std::vector<uint8_t> b = Save(d.get(), 6);
    ctx->warningHook = nullptr;
    EXPECT_EQ(gLastWarning, 153);
    DrawingPtr back = Load(b);
    ASSERT_NE(back, nullptr) << DwgKitLastError();
    DwgKitEntityRewind(back->modelSpace);
    ASSERT_EQ(DwgKitEntityNext(back->modelSpace, &c, &data), 1);
    EXPECT_EQ(c.type, kDwgKit3dSolid);
    ASSERT_NE(data.modeler.data, nullptr);
    EXPECT_EQ(std::string(data.modeler.data->bytes.begin(), data.modeler.data->bytes.end()), text);
    ASSERT_NE(data.modeler.second, nullptr);
    EXPECT_EQ(data.modeler.second->bytes, (std::vector<uint8_t>{1, 11, 0, 0, 0, 0xA5, 0x40}));
    ASSERT_EQ(DwgKitEntityNext(back->modelSpace, &c, &data), 1);
    // Without the data from a DWG file the second solid cannot be written as one. The warning 153
    // reports it, and a point at modeler.point stands in its place, hence z is 3.
    EXPECT_EQ(c.type, kDwgKitPoint);
    EXPECT_EQ(data.point.position.z, 3);
}

namespace {

// The blocks that the model space's inserts and dimensions show, by name.
std::vector<std::string> ShownBlocks(DwgKitDrawing* d)
{
    std::vector<std::string> out;
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    for (DwgKitListNode* n = d->modelSpace->first; n; n = n->next) {
        if (!DwgKitUnpackEntity(n, &c, &data) || (c.type != kDwgKitInsert && c.type != kDwgKitDimension))
            continue;
        const DwgKitHandle& h = c.type == kDwgKitInsert ? data.insert.block : data.dimension.block;
        DwgKitListNode* b = DwgKitIndexLookup(d, h);
        // The lookup finds a node of whatever kind has the handle. The owner is checked before the
        // node is taken for a block header; a handle that leads nowhere or elsewhere gives "?".
        out.push_back(b && b->owner == d->blockHeaders ? DwgKitNodeRecord<DwgKitBlockHeaderRecord>(b).name : "?");
    }
    return out;
}

} // namespace

// Headers that hold only the kind of an anonymous block ("*D") take the whole name from the BLOCK
// entity: seven blocks stay seven, with their own entities, through load, save and load again.
TEST_P(DwgKitDwgR13RoundTrip, AnonymousBlocksKeepTheirWholeNames)
{
    const int version = GetParam();
    DrawingPtr d(BuildAnonymousBlocks());
    const std::string first = Path("anonymous.dwg"), second = Path("again.dwg");
    ASSERT_EQ(DwgKitSaveDrawing(d.get(), first.c_str(), kDwgKitDwg, version, 0, 6, 1, 1), 1) << DwgKitLastError();
    DrawingPtr back(DwgKitLoadDrawing(first.c_str(), 1));
    ASSERT_NE(back, nullptr) << DwgKitLastError() << " " << DwgKitErrorText(DwgKitLastError());
    EXPECT_EQ(DwgKitWarningCount(kDwgKitWarnEntitiesDropped), 0u);

    // In the description a block's own line starts with "BLOCK " and its entities are indented, so
    // testing the start of the line picks out the names alone.
    const std::vector<std::string> blocks = DescribeBlocks(back.get());
    std::vector<std::string> names;
    for (const std::string& line : blocks)
        if (line.rfind("BLOCK ", 0) == 0)
            names.push_back(line.substr(6));
    EXPECT_EQ(names, (std::vector<std::string>{"*D4", "*D5", "*T14", "*X15", "*X16", "*U18", "*U19"}));
    // Each block's own BLOCK entity, line and points.
    EXPECT_NE(std::find(blocks.begin(), blocks.end(), "  TRACK BLOCK *U19"), blocks.end());
    EXPECT_NE(std::find(blocks.begin(), blocks.end(), "  TRACK POINT (19,4,0)"), blocks.end());
    // Four lines for each of the seven blocks and 13 more that differ from block to block, 41 in
    // all. A lost entity or one put into another block's place twice changes the sum.
    EXPECT_EQ(blocks.size(), 7u * 4 + 1 + 2 + 3 + 1 + 2 + 1 + 3);
    EXPECT_EQ(ShownBlocks(back.get()), (std::vector<std::string>{"*D4", "*D5", "*U19", "*U18", "*X16"}));

    // The second round starts from a drawing that was itself loaded, so it shows that the names
    // taken from the BLOCK entities are kept in the drawing and written again.
    ASSERT_EQ(DwgKitSaveDrawing(back.get(), second.c_str(), kDwgKitDwg, version, 0, 6, 1, 1), 1) << DwgKitLastError();
    DrawingPtr again(DwgKitLoadDrawing(second.c_str(), 1));
    ASSERT_NE(again, nullptr) << DwgKitLastError();
    EXPECT_EQ(DescribeBlocks(again.get()), blocks);
    EXPECT_EQ(ShownBlocks(again.get()), ShownBlocks(back.get()));
}

// A header of the kind alone whose BLOCK entity names nothing more, and a second block of a name
// already taken, are numbered by their place in the block table; a block that calls itself a space
// but is not the drawing's space is numbered too, and keeps its entities.
TEST_F(DwgKitDwgR13File, BlocksWithoutAWholeNameAreNumbered)
{
    DrawingPtr d(BuildAnonymousBlocks());
    for (DwgKitListNode* n = d->blockHeaders->first; n; n = n->next) {
        auto& r = DwgKitNodeRecord<DwgKitBlockHeaderRecord>(n);
        DwgKitEntityRecord c;
        DwgKitEntityData data;
        // The two spaces keep their names. For the others the first entity is taken as the BLOCK
        // entity, whose name is needed next.
        if (r.entities == d->modelSpace || r.entities == d->paperSpace || !DwgKitUnpackEntity(r.entities->first, &c, &data))
            continue;
        // *D4 and *D5 lose their numbers, *T14 says it is the paper space, *X16 takes the name *X15.
        const std::string whole = data.block.name;
        const char* name = whole == "*D4" || whole == "*D5" ? "*D"
                           : whole == "*T14"                ? "*PAPER_SPACE"
                           : whole == "*X16"                ? "*X15"
                                                            : nullptr;
        if (!name)
            continue;
        // The name has to change in both places, or the load could take the whole name from the
        // one left alone. r is the header in the table itself, but data is an unpacked copy and
        // counts only once DwgKitReplaceEntity has stored it.
        DwgKitSetText(data.block.name, name);
        DwgKitSetText(r.name, name);
        ASSERT_EQ(DwgKitReplaceEntity(d.get(), r.entities, c.handle, &c, &data), 1);
    }
    const std::string path = Path("numbered.dwg");
    ASSERT_EQ(DwgKitSaveDrawing(d.get(), path.c_str(), kDwgKitDwg, kDwgKitAC1014, 0, 6, 1, 1), 1) << DwgKitLastError();
    DrawingPtr back(DwgKitLoadDrawing(path.c_str(), 1));
    ASSERT_NE(back, nullptr) << DwgKitLastError() << " " << DwgKitErrorText(DwgKitLastError());
    EXPECT_EQ(DwgKitWarningCount(kDwgKitWarnEntitiesDropped), 0u);
    std::vector<std::string> names;
    for (const std::string& line : DescribeBlocks(back.get()))
        if (line.rfind("BLOCK ", 0) == 0)
            names.push_back(line.substr(6));
    // The number is the block's place in this list, counted from 0, and the letter comes from the
    // name it had. The third block, which said *PAPER_SPACE, becomes *P2, and the fifth, a second
    // *X15, becomes *X4. Names that are whole and not yet taken stay as they are.
    EXPECT_EQ(names, (std::vector<std::string>{"*D0", "*D1", "*P2", "*X15", "*X4", "*U18", "*U19"}));
    // The inserts and dimensions refer to blocks by handle, so they must show the same blocks
    // under the new names.
    EXPECT_EQ(ShownBlocks(back.get()), (std::vector<std::string>{"*D0", "*D1", "*U19", "*U18", "*X4"}));
}

namespace {

std::vector<std::pair<int, long>> gR13Warnings;

} // namespace

// A second block of a name already taken is left out with its entities: the load succeeds and says
// how many entities it could not place, to the hook and to the caller.
TEST_F(DwgKitDwgR13File, EntitiesLeftOutAreCountedInAWarning)
{
    DrawingPtr d(BuildSampleDrawing());
    DwgKitHandle layer;
    DwgKitFindLayerByName(d.get(), "TRACK", &layer);
    DwgKitBlockHeaderRecord r;
    DwgKitSetText(r.name, "SIGNAL");
    DwgKitNextHandle(d.get(), &r.handle);
    // The drawing in memory takes a second header of the same name. The header must be in the
    // table before its entity list can be asked for by handle.
    ASSERT_EQ(DwgKitAddBlockHeader(d.get(), &r), 1);
    DwgKitRecordList* list = DwgKitBlockEntityList(d.get(), r.handle);
    for (int16_t type : {kDwgKitBlock, kDwgKitLine, kDwgKitPoint, kDwgKitPoint, kDwgKitEndblk}) {
        DwgKitEntityRecord c;
        DwgKitEntityData data;
        c.type = type;
        DwgKitEntityDefaults(d.get(), &c, &data);
        if (type == kDwgKitBlock)
            DwgKitSetText(data.block.name, "SIGNAL");
        c.layer = layer;
        DwgKitNextHandle(d.get(), &c.handle);
        ASSERT_EQ(DwgKitAddEntity(d.get(), list, &c, &data), 1);
    }
    const std::string path = Path("twice.dwg");
    ASSERT_EQ(DwgKitSaveDrawing(d.get(), path.c_str(), kDwgKitDwg, kDwgKitAC1014, 0, 6, 1, 1), 1) << DwgKitLastError();

    DwgKitContext* ctx = DwgKitCtx();
    gR13Warnings.clear();
    // Set after the save, so that only warnings from the load are gathered.
    ctx->warningHook = [](int code, long value) { gR13Warnings.emplace_back(code, value); };
    DrawingPtr back(DwgKitLoadDrawing(path.c_str(), 1));
    ctx->warningHook = nullptr;
    ASSERT_NE(back, nullptr) << DwgKitLastError();
    // One warning is given for the whole load and not one for each entity. Its value is 3, the
    // line and the two points; the BLOCK and ENDBLK that frame them are not counted.
    EXPECT_EQ(gR13Warnings, (std::vector<std::pair<int, long>>{{kDwgKitWarnEntitiesDropped, 3}}));
    EXPECT_EQ(DwgKitWarningCount(kDwgKitWarnEntitiesDropped), 3u);
    EXPECT_EQ(DwgKitListCount(back->blockHeaders), DwgKitListCount(d->blockHeaders) - 1);

    // The next load starts its count again.
    DrawingPtr plain(BuildSampleDrawing());
    ASSERT_EQ(DwgKitSaveDrawing(plain.get(), path.c_str(), kDwgKitDwg, kDwgKitAC1014, 0, 6, 1, 1), 1);
    back.reset(DwgKitLoadDrawing(path.c_str(), 1));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(DwgKitWarningCount(kDwgKitWarnEntitiesDropped), 0u);
}
