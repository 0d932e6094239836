#include "DwgKitDrawingBuilder.h"
#include "DwgKitTestSupport.h"

#include "dwgkit/core/DwgKitUtil.h"
#include "dwgkit/dwg/DwgR12Reader.h"

#include <fstream>
#include <iterator>

namespace {

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

} // namespace

class DwgKitDwgRoundTrip : public DwgKitTest, public ::testing::WithParamInterface<int> {};

TEST_P(DwgKitDwgRoundTrip, SampleDrawingKeepsTablesAndEntities)
{
    int version = GetParam();
    DwgKitDrawing* d = BuildSampleDrawing();
    ASSERT_NE(d, nullptr);
    std::vector<std::string> tables = DescribeTables(d);
    std::vector<std::string> entities = DescribeEntities(d, d->modelSpace);
    std::string path = Path("roundtrip.dwg");
    ASSERT_EQ(DwgKitSaveDrawing(d, path.c_str(), kDwgKitDwg, version, 0, 6, 1, 1), 1) << DwgKitLastError();
    DwgKitFreeDrawing(d);

    std::vector<uint8_t> bytes = ReadFile(path);
    ASSERT_GT(bytes.size(), 100u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), DwgKitVersionTag(version));
    if (version == kDwgKitAC1009) {
        EXPECT_EQ(DwgKitAuditDwg(bytes.data(), bytes.size(), kDwgKitAuditFull), 0) << DwgKitLastError();
    }

    DwgKitDrawing* back = DwgKitLoadDrawing(path.c_str(), 1);
    ASSERT_NE(back, nullptr) << DwgKitLastError() << " " << DwgKitErrorText(DwgKitLastError());
    EXPECT_EQ(back->version, version);
    EXPECT_EQ(back->fileKind, kDwgKitDwg);
    EXPECT_EQ(DescribeTables(back), tables);
    EXPECT_EQ(DescribeEntities(back, back->modelSpace), ExpectedForVersion(entities, version));
    DwgKitFreeDrawing(back);
}

INSTANTIATE_TEST_SUITE_P(R12Versions, DwgKitDwgRoundTrip, ::testing::Range(0, 5),
                         [](const auto& info) { return std::string(DwgKitVersionTag(info.param)); });

namespace {

// A drawing with every R12 entity type, all ten tables, a block with attributes and extended data.
DwgKitDrawing* BuildEveryR12Entity()
{
    DwgKitDrawing* d = DwgKitNewDrawing(nullptr);
    auto next = [&] {
        DwgKitHandle h;
        DwgKitNextHandle(d, &h);
        return h;
    };
    DwgKitLayerRecord layer;
    DwgKitLayerDefaults(d, &layer);
    DwgKitSetText(layer.name, "RAILS");
    layer.colour = 5;
    layer.handle = next();
    DwgKitAddLayer(d, &layer);
    DwgKitUcsRecord ucs;
    DwgKitSetText(ucs.name, "TILTED");
    ucs.origin = {1, 2, 3};
    ucs.handle = next();
    DwgKitAddUcs(d, &ucs);
    DwgKitViewRecord view;
    DwgKitSetText(view.name, "OVERVIEW");
    view.height = 40;
    view.width = 60;
    view.centre = {10, 20};
    view.handle = next();
    DwgKitAddView(d, &view);
    DwgKitRegAppRecord app;
    DwgKitSetText(app.name, "QUORVANTIS");
    app.handle = next();
    DwgKitAddRegApp(d, &app);
    DwgKitDimStyleRecord dim;
    DwgKitDimStyleDefaults(d, &dim);
    DwgKitSetText(dim.name, "TRACKDIM");
    dim.DIMASZ = 0.5;
    dim.handle = next();
    DwgKitAddDimStyle(d, &dim);
    DwgKitHandle style;
    DwgKitFindShapeFileByName(d, "STANDARD", &style);

    DwgKitBlockHeaderRecord block;
    DwgKitSetText(block.name, "STATION");
    block.handle = next();
    DwgKitAddBlockHeader(d, &block);
    DwgKitRecordList* blockList = DwgKitBlockEntityList(d, block.handle);
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    auto start = [&](int16_t type) {
        c = DwgKitEntityRecord();
        c.type = type;
        DwgKitEntityDefaults(d, &c, &data);
        c.layer = layer.handle;
    };
    auto add = [&](DwgKitRecordList* list) {
        c.handle = next();
        EXPECT_EQ(DwgKitAddEntity(d, list, &c, &data), 1) << c.type << " " << DwgKitLastError();
    };
    start(kDwgKitBlock);
    DwgKitSetText(data.block.name, "STATION");
    add(blockList);
    start(kDwgKitAttdef);
    data.attrib.height = 0.3;
    data.attrib.style = style;
    DwgKitSetText(data.tag, "NAME");
    DwgKitSetText(data.prompt, "Station name");
    DwgKitSetText(data.textValue, "Halt");
    add(blockList);
    start(kDwgKitCircle);
    data.circle.radius = 2;
    add(blockList);
    start(kDwgKitEndblk);
    add(blockList);

    DwgKitRecordList* m = d->modelSpace;
    start(kDwgKitLine);
    data.line.start = {1, 2, 0};
    data.line.end = {3, 4, 0};
    c.colour = 3;
    add(m);
    start(kDwgKitLine);
    data.line.start = {1, 2, 5};
    data.line.end = {3, 4, 5};
    c.thickness = 0.5;
    add(m);
    start(kDwgKitPoint);
    data.point.position = {7, 8, 0};
    add(m);
    start(kDwgKitCircle);
    data.circle.centre = {5, 5, 0};
    data.circle.radius = 1.5;
    c.flags |= kDwgKitEntityHasExtrusion;
    c.extrusion = {0, 0, -1};
    add(m);
    start(kDwgKitShape);
    data.shape.insertion = {2, 2, 0};
    data.shape.size = 1;
    data.shape.shapeNumber = 3;
    data.shape.style = style;
    data.shape.rotation = 0.25;
    add(m);
    start(kDwgKitText);
    data.text.insertion = {0, 10, 0};
    data.text.height = 0.5;
    data.text.rotation = 0.5;
    data.text.hJustify = 1;
    data.text.alignment = {2, 10};
    data.text.style = style;
    DwgKitSetText(data.textValue, "Hauptbahnhof");
    add(m);
    start(kDwgKitArc);
    data.arc.centre = {4, 4, 0};
    data.arc.radius = 3;
    data.arc.startAngle = 0.1;
    data.arc.endAngle = 2.5;
    add(m);
    for (int16_t type : {kDwgKitTrace, kDwgKitSolid}) {
        start(type);
        data.corners.corner[0] = {0, 0, 0};
        data.corners.corner[1] = {1, 0, 0};
        data.corners.corner[2] = {0, 1, 0};
        data.corners.corner[3] = {1, 1, 0};
        add(m);
    }
    start(kDwgKitInsert);
    data.insert.block = block.handle;
    data.insert.insertion = {20, 30, 0};
    data.insert.xScale = 2;
    data.insert.rotation = 0.75;
    data.insert.attributesFollow = 1;
    add(m);
    start(kDwgKitAttrib);
    data.attrib.insertion = {20, 31, 0};
    data.attrib.height = 0.3;
    data.attrib.style = style;
    DwgKitSetText(data.tag, "NAME");
    DwgKitSetText(data.textValue, "Oberndorf");
    add(m);
    start(kDwgKitSeqend);
    add(m);
    start(kDwgKitPolyline);
    data.polyline.flags = 8;
    add(m);
    for (int i = 0; i < 3; ++i) {
        start(kDwgKitVertex);
        data.vertex.location = {1.0 * i, 2.0 * i, 1.0 * i};
        data.vertex.flags = 32;
        add(m);
    }
    start(kDwgKitSeqend);
    add(m);
    start(kDwgKit3dFace);
    data.face.corner[0] = {0, 0, 1};
    data.face.corner[1] = {1, 0, 1};
    data.face.corner[2] = {1, 1, 2};
    data.face.corner[3] = {0, 1, 2};
    data.face.invisible = 5;
    add(m);
    start(kDwgKitDimension);
    data.dimension.block = block.handle;
    data.dimension.dimStyle = dim.handle;
    data.dimension.dimType = 1;
    data.dimension.def10 = {0, 0, 0};
    data.dimension.def13 = {1, 1, 0};
    data.dimension.def14 = {5, 1, 0};
    data.dimension.textMiddle = {3, 2, 0};
    DwgKitSetText(data.textValue, "4 m");
    add(m);
    // Extended data on a line.
    start(kDwgKitLine);
    data.line.end = {9, 9, 0};
    c.xdata = DwgKitBlobNew();
    DwgKitBlobCursor* x = DwgKitBlobOpenWrite(c.xdata);
    DwgKitEedItem item;
    item.code = 1001;
    item.SetHandle(app.handle);
    DwgKitBlobWriteEedItem(x, &item);
    item = DwgKitEedItem();
    item.code = 1000;
    DwgKitSetText(reinterpret_cast<char(&)[256]>(item.value), "Gleis 3");
    DwgKitBlobWriteEedItem(x, &item);
    item = DwgKitEedItem();
    item.code = 1070;
    int16_t number = 42;
    std::memcpy(item.value, &number, 2);
    DwgKitBlobWriteEedItem(x, &item);
    item = DwgKitEedItem();
    item.code = 1003;
    item.SetHandle(layer.handle);
    DwgKitBlobWriteEedItem(x, &item);
    item = DwgKitEedItem();
    item.code = 1040;
    item.SetReal(2.5);
    DwgKitBlobWriteEedItem(x, &item);
    DwgKitBlobClose(x);
    add(m);
    // A paper-space viewport with the extended data that describes it.
    start(kDwgKitViewport);
    c.flags |= kDwgKitEntityPaperSpace;
    data.viewport.centre = {6, 4, 0};
    data.viewport.width = 12;
    data.viewport.height = 8;
    data.viewport.onFlag = 1;
    c.xdata = DwgKitBlobNew();
    x = DwgKitBlobOpenWrite(c.xdata);
    item = DwgKitEedItem();
    item.code = 1001;
    DwgKitFindRegAppByName(d, "ACAD", &app.handle);
    item.SetHandle(app.handle);
    DwgKitBlobWriteEedItem(x, &item);
    item = DwgKitEedItem();
    item.code = 1000;
    DwgKitSetText(reinterpret_cast<char(&)[256]>(item.value), "MVIEW");
    DwgKitBlobWriteEedItem(x, &item);
    DwgKitBlobClose(x);
    add(d->paperSpace);
    return d;
}

// An ASCII DXF of the drawing without the handle groups (tables get new handles on loading).
std::vector<std::string> DxfLines(DwgKitDrawing* d, const std::string& path, int version)
{
    EXPECT_EQ(DwgKitSaveDrawing(d, path.c_str(), kDwgKitAsciiDxf, version, 0, 6, 1, 1), 1) << DwgKitLastError();
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::string code, value;
    bool skipValue = false;
    while (std::getline(in, code) && std::getline(in, value)) {
        if (!value.empty() && value.back() == '\r')
            value.pop_back();
        int group = std::atoi(code.c_str());
        bool handle = group == 5 || group == 105 || group == 330 || group == 360 || group == 340 || group == 350;
        if (handle || skipValue) {
            skipValue = false;
            continue;
        }
        skipValue = group == 9 && value == "$HANDSEED";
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
    std::vector<std::string> expected = DxfLines(d.get(), Path("original.dxf"), version);
    std::string path = Path("every.dwg");
    ASSERT_EQ(DwgKitSaveDrawing(d.get(), path.c_str(), kDwgKitDwg, version, 0, 6, 1, 1), 1) << DwgKitLastError();
    DrawingPtr back(DwgKitLoadDrawing(path.c_str(), 1));
    ASSERT_NE(back, nullptr) << DwgKitLastError() << " " << DwgKitErrorText(DwgKitLastError());
    std::vector<std::string> got = DxfLines(back.get(), Path("back.dxf"), version);
    EXPECT_EQ(got, expected);
    auto has = [&](const std::string& line) { return std::find(got.begin(), got.end(), line) != got.end(); };
    EXPECT_TRUE(has("1|Oberndorf") && has("2|STATION") && has("0|ARC"));
    EXPECT_EQ(has("2|TRACKDIM"), version == kDwgKitAC1009);
    EXPECT_EQ(has("0|VIEWPORT"), version == kDwgKitAC1009);
    EXPECT_EQ(has("1000|Gleis 3"), version == kDwgKitAC1009);
    EXPECT_EQ(has("0|DIMENSION"), version > kDwgKitAC1002);
}

INSTANTIATE_TEST_SUITE_P(R12Versions, DwgKitDwgEveryEntity, ::testing::Range(0, 5),
                         [](const auto& info) { return std::string(DwgKitVersionTag(info.param)); });
