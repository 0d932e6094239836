/*
 * Builds drawings in memory, saves them, loads the file into a second drawing and compares the
 * two. What a comparison needs from the first drawing is kept as strings, handles or bytes,
 * because that drawing is usually freed before the load. The entity and data records are reused
 * from one entity to the next, so the type and its defaults must be set before the entity's own
 * fields, and a handle taken before the entity is added. Where entities are read one by one, the
 * list is rewound first and must give them in the order they were added.
 */
#include "DwgKitDrawingBuilder.h"
#include "DwgKitTestSupport.h"

#include "dwgkit/core/DwgKitUtil.h"

// The parameters are the version and the file form, 1 for ASCII and 2 for binary, as the function
// naming the cases spells them out.
class DwgKitRoundTrip : public DwgKitTest, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(DwgKitRoundTrip, SaveAndLoadKeepTablesAndEntities)
{
    auto [version, form] = GetParam();
    DwgKitDrawing* d = BuildSampleDrawing();
    ASSERT_NE(d, nullptr);
    // The descriptions are taken now because the drawing is freed before the file is loaded; what
    // they are compared with can then only have come from the file.
    std::vector<std::string> tables = DescribeTables(d);
    std::vector<std::string> entities = DescribeEntities(d, d->modelSpace);
    ASSERT_EQ(entities.size(), 12u);
    std::string path = Path("roundtrip.dxf");
    ASSERT_EQ(DwgKitSaveDrawing(d, path.c_str(), form, version, 0, 6, 1, 1), 1) << DwgKitLastError();
    DwgKitFreeDrawing(d);

    DwgKitDrawing* back = DwgKitLoadDrawing(path.c_str(), 1);
    ASSERT_NE(back, nullptr) << DwgKitLastError() << " " << DwgKitErrorText(DwgKitLastError());
    EXPECT_EQ(back->version, version);
    EXPECT_EQ(back->fileKind, form);
    EXPECT_EQ(DescribeTables(back), tables);
    // The expected entities are adjusted to the version first, while the tables must match as they
    // stand in every version.
    EXPECT_EQ(DescribeEntities(back, back->modelSpace), ExpectedForVersion(entities, version));
    DwgKitFreeDrawing(back);
}

// Range leaves out its upper end, so versions 0 to 6 are each run in both forms, 14 cases in all.
INSTANTIATE_TEST_SUITE_P(AllVersions, DwgKitRoundTrip,
                         ::testing::Combine(::testing::Range(0, 7), ::testing::Values(1, 2)),
                         [](const auto& info) {
                             return std::string(DwgKitVersionTag(std::get<0>(info.param))) +
                                    (std::get<1>(info.param) == 1 ? "_ascii" : "_binary");
                         });

namespace {

// Appends one item whose value is the n raw bytes given, so a caller passes a string with its
// closing zero and a handle as its 8 bytes. n must fit the item's value buffer. Only 1004 sets a
// length, since binary data has neither a terminator nor a fixed size to show where it ends.
void AddItem(DwgKitBlobCursor* c, int16_t code, const void* value, size_t n)
{
    DwgKitEedItem item;
    item.code = code;
    std::memcpy(item.value, value, n);
    if (code == 1004)
        item.length = static_cast<int16_t>(n);
    DwgKitBlobWriteEedItem(c, &item);
}

} // namespace

class DwgKitXdataRoundTrip : public DwgKitTest, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(DwgKitXdataRoundTrip, ExtendedDataKeepsItsApplicationAndValues)
{
    auto [version, form] = GetParam();
    DwgKitDrawing* d = DwgKitNewDrawing(nullptr);
    DwgKitRegAppRecord app;
    // The application is registered in the drawing before the extended data is written, because
    // the data refers to it by handle.
    DwgKitSetText(app.name, "QUORVANTIS");
    DwgKitNextHandle(d, &app.handle);
    ASSERT_EQ(DwgKitAddRegApp(d, &app), 1);
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    c.type = kDwgKitCircle;
    DwgKitEntityDefaults(d, &c, &data);
    data.circle.radius = 2;
    DwgKitNextHandle(d, &c.handle);
    c.xdata = DwgKitBlobNew();
    DwgKitBlobCursor* cur = DwgKitBlobOpenWrite(c.xdata);
    // The application comes first and the items after it belong to it. Its value is the 8-byte
    // handle, not the name.
    AddItem(cur, 1001, app.handle.b, 8);
    // Twelve bytes are the eleven characters and the closing zero, which the string comparison
    // after the load relies on.
    AddItem(cur, 1000, "track id 17", 12);
    int16_t i16 = 42;
    AddItem(cur, 1070, &i16, 2);
    double real = 3.25;
    AddItem(cur, 1040, &real, 8);
    const uint8_t bin[3] = {0xDE, 0xAD, 0x01};
    AddItem(cur, 1004, bin, 3);
    DwgKitBlobClose(cur);
    ASSERT_EQ(DwgKitAddEntity(d, d->modelSpace, &c, &data), 1);
    std::string path = Path("xdata.dxf");
    ASSERT_EQ(DwgKitSaveDrawing(d, path.c_str(), form, version, 0, 6, 1, 1), 1) << DwgKitLastError();
    DwgKitFreeDrawing(d);

    DwgKitDrawing* back = DwgKitLoadDrawing(path.c_str(), 1);
    ASSERT_NE(back, nullptr) << DwgKitLastError();
    DwgKitHandle appBack;
    // The handle is looked up by name in the loaded drawing and the 1001 item is compared with it,
    // so the test does not require the handle itself to stay the same.
    ASSERT_EQ(DwgKitFindRegAppByName(back, "QUORVANTIS", &appBack), 1);
    DwgKitEntityRewind(back->modelSpace);
    ASSERT_EQ(DwgKitEntityNext(back->modelSpace, &c, &data), 1);
    ASSERT_NE(c.xdata, nullptr);
    cur = DwgKitBlobOpenRead(c.xdata);
    DwgKitEedItem item;
    std::vector<int> codes;
    // The checks inside run only for codes that turn up, so it is the list of codes compared after
    // the loop that proves no item was lost, added or moved.
    while (DwgKitBlobReadEedItem(cur, &item)) {
        codes.push_back(item.code);
        if (item.code == 1001) {
            EXPECT_EQ(item.Handle(), appBack);
        } else if (item.code == 1000) {
            EXPECT_STREQ(item.Text(), "track id 17");
        } else if (item.code == 1070) {
            // 42 fits in the low byte, which comes first in a little-endian value, so only that
            // byte is compared.
            EXPECT_EQ(item.value[0], 42);
        } else if (item.code == 1040) {
            EXPECT_EQ(item.Real(), 3.25);
        }
        if (item.code == 1004) {
            EXPECT_EQ(item.length, 3);
            EXPECT_EQ(item.value[1], 0xAD);
        }
    }
    DwgKitBlobClose(cur);
    EXPECT_EQ(codes, (std::vector<int>{1001, 1000, 1070, 1040, 1004}));
    DwgKitFreeDrawing(back);
}

INSTANTIATE_TEST_SUITE_P(Versions, DwgKitXdataRoundTrip,
                         ::testing::Combine(::testing::Values(4, 5, 6), ::testing::Values(1, 2)),
                         [](const auto& info) {
                             return std::string(DwgKitVersionTag(std::get<0>(info.param))) +
                                    (std::get<1>(info.param) == 1 ? "_ascii" : "_binary");
                         });

// The parameter is the file form alone, with 0 for DWG besides the two DXF forms.
class DwgKitObjectRoundTrip : public DwgKitTest, public ::testing::WithParamInterface<int> {};

TEST_P(DwgKitObjectRoundTrip, GroupsAndExtendedRecordsSurvive)
{
    int form = GetParam();
    DwgKitDrawing* d = DwgKitNewDrawing(nullptr);
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    DwgKitBlob* members = DwgKitBlobNew();
    for (int i = 0; i < 3; ++i) {
        c.type = kDwgKitLine;
        DwgKitEntityDefaults(d, &c, &data);
        data.line.end = {double(i + 1), 0, 0};
        DwgKitNextHandle(d, &c.handle);
        ASSERT_EQ(DwgKitAddEntity(d, d->modelSpace, &c, &data), 1);
        // The blob is the handles packed end to end, 8 bytes each, so three lines give 24 bytes to
        // match the count of 3 passed to the group.
        members->bytes.insert(members->bytes.end(), c.handle.b, c.handle.b + 8);
    }
    DwgKitHandle group;
    DwgKitNextHandle(d, &group);
    ASSERT_EQ(DwgKitAddGroup(d, "SIDING", "Goods siding", group, 3, members, d->modelSpace, 0, 1), 1)
        << DwgKitLastError();
    DwgKitBlobFree(members);

    DwgKitObjectRecord o;
    // The type code of extended records is asked of the drawing and is not a constant, so the
    // loaded drawing is asked for its own code when the record is compared.
    o.kind = DwgKitXrecordTypeCode(d);
    DwgKitNextHandle(d, &o.handle);
    DwgKitObjectData x;
    x.data = DwgKitBlobNew();
    DwgKitBlobCursor* cur = DwgKitBlobOpenWrite(x.data);
    auto item = std::make_unique<DwgKitGroupItem>();
    // One item serves all three writes. The code decides which field carries the value: 1 the
    // text, 40 the real, 70 the 16-bit integer.
    item->code = 1;
    DwgKitSetText(item->text, "gauge");
    DwgKitBlobWriteGroupItem(cur, *item);
    item->code = 40;
    item->real = 16.5;
    DwgKitBlobWriteGroupItem(cur, *item);
    item->code = 70;
    item->i16 = 3;
    DwgKitBlobWriteGroupItem(cur, *item);
    DwgKitBlobClose(cur);
    ASSERT_EQ(DwgKitAddObject(d, &o, &x), 1);

    std::string path = Path("objects.dxf");
    ASSERT_EQ(DwgKitSaveDrawing(d, path.c_str(), form, 6, 0, 6, 1, 1), 1) << DwgKitLastError();
    DwgKitFreeDrawing(d);
    DwgKitDrawing* back = DwgKitLoadDrawing(path.c_str(), 1);
    ASSERT_NE(back, nullptr) << DwgKitLastError();
    DwgKitObjectRecord ob;
    DwgKitObjectData db;
    // Group and record are looked up by the handles they got in the first drawing, so this also
    // requires handles to survive the file unchanged.
    ASSERT_EQ(DwgKitFindObjectByHandle(back, group, &ob, &db), 1);
    EXPECT_EQ(ob.kind, kDwgKitObjGroup);
    EXPECT_STREQ(db.groupDescription, "Goods siding");
    EXPECT_EQ(db.memberCount, 3);
    ASSERT_EQ(DwgKitFindObjectByHandle(back, o.handle, &ob, &db), 1);
    EXPECT_EQ(ob.kind, DwgKitXrecordTypeCode(back));
    cur = DwgKitBlobOpenRead(db.data);
    std::vector<int> codes;
    while (DwgKitBlobReadGroupItem(cur, item.get())) {
        codes.push_back(item->code);
        if (item->code == 40) {
            EXPECT_EQ(item->real, 16.5);
        }
    }
    DwgKitBlobClose(cur);
    EXPECT_EQ(codes, (std::vector<int>{1, 40, 70}));
    // Each member line carries the group as its reactor.
    DwgKitEntityRewind(back->modelSpace);
    int withReactor = 0;
    // A line counts only with exactly one reactor, so a lost link and a doubled one both bring the
    // sum below 3.
    while (DwgKitEntityNext(back->modelSpace, &c, &data))
        withReactor += c.reactorCount == 1 ? 1 : 0;
    EXPECT_EQ(withReactor, 3);
    DwgKitFreeDrawing(back);
}

INSTANTIATE_TEST_SUITE_P(Forms, DwgKitObjectRoundTrip, ::testing::Values(0, 1, 2), [](const auto& info) {
    return std::string(info.param == 0 ? "dwg" : info.param == 1 ? "ascii" : "binary");
});

TEST_F(DwgKitTest, SplinesAndEllipsesFromR13On)
{
    DwgKitDrawing* d = DwgKitNewDrawing(nullptr);
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    c.type = kDwgKitSpline;
    DwgKitEntityDefaults(d, &c, &data);
    data.spline.flags = 4;
    // The knots 0 0 0 0 1 1 1 1 are those of a cubic curve: 4 control points + degree 3 + 1 = 8.
    // The counts must agree with what is written to the blob.
    data.spline.knotCount = 8;
    data.spline.controlCount = 4;
    data.spline.data = DwgKitBlobNew();
    DwgKitBlobCursor* cur = DwgKitBlobOpenWrite(data.spline.data);
    // The blob holds all the knots first, then each control point followed by its weight. The
    // second weight is 0.5, so weights lost and replaced by 1 would show.
    for (double k : {0, 0, 0, 0, 1, 1, 1, 1})
        DwgKitBlobWriteDouble(cur, k);
    for (int i = 0; i < 4; ++i) {
        DwgKitBlobWritePoint3(cur, {double(i), double(i % 2), 0});
        DwgKitBlobWriteDouble(cur, i == 1 ? 0.5 : 1.0);
    }
    DwgKitBlobClose(cur);
    DwgKitNextHandle(d, &c.handle);
    ASSERT_EQ(DwgKitAddEntity(d, d->modelSpace, &c, &data), 1);
    // A copy is kept because data is set up anew for the ellipse, and the bytes are needed after
    // the load.
    std::vector<uint8_t> splineBytes = data.spline.data->bytes;
    c.type = kDwgKitEllipse;
    DwgKitEntityDefaults(d, &c, &data);
    data.ellipse.majorEnd = {2, 0, 0};
    data.ellipse.ratio = 0.5;
    DwgKitNextHandle(d, &c.handle);
    ASSERT_EQ(DwgKitAddEntity(d, d->modelSpace, &c, &data), 1);

    // Both files are saved from the same drawing, the one without these entities first, so leaving
    // them out of a file must not remove them from the drawing.
    for (int version : {4, 6}) {
        std::string path = Path("spline.dxf");
        ASSERT_EQ(DwgKitSaveDrawing(d, path.c_str(), 1, version, 0, 6, 1, 1), 1);
        DwgKitDrawing* back = DwgKitLoadDrawing(path.c_str(), 1);
        ASSERT_NE(back, nullptr);
        if (version == 4) {
            // R12 has neither: both are left out without error.
            EXPECT_EQ(DwgKitListCount(back->modelSpace), 0u);
        } else {
            ASSERT_EQ(DwgKitListCount(back->modelSpace), 2u);
            DwgKitEntityRewind(back->modelSpace);
            ASSERT_EQ(DwgKitEntityNext(back->modelSpace, &c, &data), 1);
            EXPECT_EQ(c.type, kDwgKitSpline);
            EXPECT_EQ(data.spline.knotCount, 8);
            EXPECT_EQ(data.spline.controlCount, 4);
            EXPECT_EQ(data.spline.data->bytes, splineBytes);
            ASSERT_EQ(DwgKitEntityNext(back->modelSpace, &c, &data), 1);
            EXPECT_EQ(c.type, kDwgKitEllipse);
            EXPECT_EQ(data.ellipse.ratio, 0.5);
        }
        DwgKitFreeDrawing(back);
    }
    DwgKitFreeDrawing(d);
}

TEST_F(DwgKitTest, TolerancesAndSolidsFromR13On)
{
    DwgKitDrawing* d = DwgKitNewDrawing(nullptr);
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    c.type = kDwgKitTolerance;
    DwgKitEntityDefaults(d, &c, &data);
    data.tolerance.insertion = {1, 2, 0};
    // Backslashes, braces, a %% code and a line break all have to come back as written.
    DwgKitSetText(data.textValue, "{\\Fgdt;j}%%v0.1\n{\\Fgdt;n}");
    DwgKitNextHandle(d, &c.handle);
    ASSERT_EQ(DwgKitAddEntity(d, d->modelSpace, &c, &data), 1);
    c.type = kDwgKit3dSolid;
    DwgKitEntityDefaults(d, &c, &data);
    // The middle line has 300 characters, more than the 255 a string group of older DXF versions
    // holds, so it must come back in one piece however it is stored. The line ends are part of the
    // comparison too.
    std::string acis = "400 0 1 0\r\n" + std::string(300, 'q') + "\r\nbody $-1 -1 $-1 $1 #\r\n";
    data.modeler.data = DwgKitBlobNew();
    data.modeler.data->bytes.assign(acis.begin(), acis.end());
    DwgKitNextHandle(d, &c.handle);
    ASSERT_EQ(DwgKitAddEntity(d, d->modelSpace, &c, &data), 1);

    std::string path = Path("solids.dxf");
    ASSERT_EQ(DwgKitSaveDrawing(d, path.c_str(), 1, 6, 0, 6, 1, 1), 1) << DwgKitLastError();
    DwgKitFreeDrawing(d);
    DwgKitDrawing* back = DwgKitLoadDrawing(path.c_str(), 1);
    ASSERT_NE(back, nullptr) << DwgKitLastError();
    DwgKitEntityRewind(back->modelSpace);
    ASSERT_EQ(DwgKitEntityNext(back->modelSpace, &c, &data), 1);
    EXPECT_EQ(c.type, kDwgKitTolerance);
    EXPECT_STREQ(data.textValue, "{\\Fgdt;j}%%v0.1\n{\\Fgdt;n}");
    EXPECT_EQ(data.tolerance.insertion.y, 2);
    // The test sets no dimension style itself, so the handle has to come from the defaults or from
    // the save and load.
    EXPECT_FALSE(data.tolerance.dimStyle.IsNull());
    ASSERT_EQ(DwgKitEntityNext(back->modelSpace, &c, &data), 1);
    EXPECT_EQ(c.type, kDwgKit3dSolid);
    EXPECT_EQ(std::string(data.modeler.data->bytes.begin(), data.modeler.data->bytes.end()), acis);
    DwgKitFreeDrawing(back);
}

class DwgKitAttributeRoundTrip : public DwgKitTest, public ::testing::WithParamInterface<int> {};

// Covers both halves of an attribute: the definition inside a block and the value that follows an
// insert in model space. The tag NAME is the same in both while the texts differ, Halt and
// Oberndorf, so a mix-up would show.
TEST_P(DwgKitAttributeRoundTrip, AttributesOfBlocksAndInserts)
{
    int version = GetParam();
    DwgKitDrawing* d = DwgKitNewDrawing(nullptr);
    DwgKitBlockHeaderRecord block;
    DwgKitSetText(block.name, "STATION");
    DwgKitNextHandle(d, &block.handle);
    ASSERT_EQ(DwgKitAddBlockHeader(d, &block), 1);
    DwgKitRecordList* list = DwgKitBlockEntityList(d, block.handle);
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    // Takes a fresh handle and adds whatever c and data hold at the moment of the call. A failed
    // assertion in here leaves only the lambda, and the test itself goes on.
    auto add = [&](DwgKitRecordList* to) {
        DwgKitNextHandle(d, &c.handle);
        ASSERT_EQ(DwgKitAddEntity(d, to, &c, &data), 1) << DwgKitLastError();
    };
    c.type = kDwgKitBlock;
    DwgKitEntityDefaults(d, &c, &data);
    DwgKitSetText(data.block.name, "STATION");
    add(list);
    c.type = kDwgKitAttdef;
    DwgKitEntityDefaults(d, &c, &data);
    data.attrib.height = 0.3;
    DwgKitSetText(data.tag, "NAME");
    DwgKitSetText(data.prompt, "Station name");
    DwgKitSetText(data.textValue, "Halt");
    add(list);
    c.type = kDwgKitEndblk;
    DwgKitEntityDefaults(d, &c, &data);
    add(list);
    c.type = kDwgKitInsert;
    DwgKitEntityDefaults(d, &c, &data);
    data.insert.block = block.handle;
    // The flag announces that attributes come next in the same list, up to the seqend, so insert,
    // attribute and seqend must be added in this order.
    data.insert.attributesFollow = 1;
    add(d->modelSpace);
    c.type = kDwgKitAttrib;
    DwgKitEntityDefaults(d, &c, &data);
    data.attrib.height = 0.3;
    DwgKitSetText(data.tag, "NAME");
    DwgKitSetText(data.textValue, "Oberndorf");
    add(d->modelSpace);
    c.type = kDwgKitSeqend;
    DwgKitEntityDefaults(d, &c, &data);
    add(d->modelSpace);

    std::string path = Path("attributes.dxf");
    ASSERT_EQ(DwgKitSaveDrawing(d, path.c_str(), 1, version, 0, 6, 1, 1), 1) << DwgKitLastError();
    DwgKitFreeDrawing(d);
    DwgKitDrawing* back = DwgKitLoadDrawing(path.c_str(), 1);
    ASSERT_NE(back, nullptr) << DwgKitLastError();
    DwgKitHandle station;
    // The insert is compared with the handle the name has in the loaded drawing, not with the one
    // given before the save.
    ASSERT_EQ(DwgKitFindBlockHeader(back, "STATION", &station), 1);
    DwgKitRecordList* blockList = DwgKitBlockEntityList(back, station);
    DwgKitEntityRewind(blockList);
    std::vector<int> types;
    while (DwgKitEntityNext(blockList, &c, &data)) {
        types.push_back(c.type);
        if (c.type == kDwgKitAttdef) {
            EXPECT_STREQ(data.tag, "NAME");
            EXPECT_STREQ(data.prompt, "Station name");
            EXPECT_STREQ(data.textValue, "Halt");
        }
    }
    EXPECT_EQ(types, (std::vector<int>{kDwgKitBlock, kDwgKitAttdef, kDwgKitEndblk}));
    types.clear();
    DwgKitEntityRewind(back->modelSpace);
    while (DwgKitEntityNext(back->modelSpace, &c, &data)) {
        types.push_back(c.type);
        if (c.type == kDwgKitInsert) {
            EXPECT_EQ(data.insert.block, station);
            EXPECT_EQ(data.insert.attributesFollow, 1);
        }
        if (c.type == kDwgKitAttrib) {
            EXPECT_STREQ(data.tag, "NAME");
            EXPECT_STREQ(data.textValue, "Oberndorf");
        }
    }
    EXPECT_EQ(types, (std::vector<int>{kDwgKitInsert, kDwgKitAttrib, kDwgKitSeqend}));
    DwgKitFreeDrawing(back);
}

INSTANTIATE_TEST_SUITE_P(Versions, DwgKitAttributeRoundTrip, ::testing::Values(1, 4, 6),
                         [](const auto& info) { return std::string(DwgKitVersionTag(info.param)); });
