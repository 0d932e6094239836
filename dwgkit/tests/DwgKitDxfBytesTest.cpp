// The DXF writer's bytes against files kept under reference/: any change in what is written shows here.
// Run with DWGKIT_WRITE_REFERENCE=1 to write the files anew after an intended change of output.
#include "DwgKitDrawingBuilder.h"
#include "DwgKitTestSupport.h"

#include "dwgkit/core/DwgKitUtil.h"

#include <cmath>
#include <fstream>
#include <iterator>

namespace {

// The name may carry a subdirectory, as "reread/" + name does in the second test.
std::string ReferencePath(const std::string& name) { return std::string(DWGKIT_TEST_DIR) + "/reference/" + name; }

// The sample drawing with the simple entities it lacks, each with values away from their defaults.
DwgKitDrawing* BuildReferenceDrawing()
{
    DwgKitDrawing* d = BuildSampleDrawing();
    d->header->USERI[2] = 7;
    d->header->USERR[4] = 2.5;
    DwgKitEntityRecord c;
    DwgKitEntityData data;
    // Each call appends one entity to model space and takes its handle as it goes, so the order of
    // the calls below is part of the expected bytes: a new entity put among them can change what
    // follows it. The type is set before DwgKitEntityDefaults, which is given the record, and fill
    // runs after it so that its values win.
    auto add = [&](int16_t type, auto fill) {
        c = DwgKitEntityRecord();
        c.type = type;
        DwgKitEntityDefaults(d, &c, &data);
        fill();
        DwgKitNextHandle(d, &c.handle);
        DwgKitAddEntity(d, d->modelSpace, &c, &data);
    };
    add(kDwgKitPoint, [&] {
        data.point.position = {1, 2, 3};
        data.point.xAngle = M_PI / 4;
        c.thickness = 0.5;
    });
    add(kDwgKitCircle, [&] {
        data.circle.centre = {2, 2, 0};
        data.circle.radius = 0.75;
        c.thickness = 1.5;
        // Unit length, 0.36 + 0.64 = 1, and off every axis, so the direction has to be written out
        // in full. The flag goes with the vector here and in the arc.
        c.extrusion = {0, 0.6, 0.8};
        c.flags |= kDwgKitEntityHasExtrusion;
    });
    add(kDwgKitArc, [&] {
        data.arc.centre = {1, 1, 1};
        data.arc.radius = 3;
        data.arc.startAngle = 0.5;
        data.arc.endAngle = 2;
        c.extrusion = {0, 0, -1};
        c.flags |= kDwgKitEntityHasExtrusion;
    });
    add(kDwgKitTrace, [&] {
        for (int i = 0; i < 4; ++i)
            data.corners.corner[i] = {double(i), double(i * i), 2};
    });
    add(kDwgKit3dFace, [&] {
        data.face.corner[1] = {1, 0, 0};
        data.face.corner[2] = {1, 1, 0};
        // Binary 101: two bits that are not neighbours. Corners 0 and 3 keep their defaults.
        data.face.invisible = 5;
    });
    add(kDwgKitText, [&] {
        data.text.insertion = {3, 4, 1};
        data.text.height = 0.25;
        data.text.widthFactor = 0.8;
        data.text.oblique = 0.2;
        data.text.generation = 2;
        data.text.hJustify = 1;
        data.text.vJustify = 2;
        // In DXF the second alignment point counts only when a justification is not zero, hence
        // the two values set above.
        data.text.alignment = {5, 6};
        DwgKitSetText(data.textValue, "Junction");
    });
    add(kDwgKitEllipse, [&] {
        data.ellipse.centre = {1, 2, 0};
        data.ellipse.majorEnd = {3, 0, 0};
        data.ellipse.ratio = 0.25;
        data.ellipse.startParam = 0.5;
        data.ellipse.endParam = 4;
    });
    add(kDwgKitRay, [&] {
        data.ray.base = {1, 1, 0};
        data.ray.direction = {0.6, 0.8, 0};
    });
    add(kDwgKitXline, [&] {
        data.ray.base = {2, 0, 1};
        data.ray.direction = {0, 0, 1};
    });
    add(kDwgKitViewport, [&] {
        data.viewport.centre = {5, 4, 0};
        data.viewport.width = 10;
        data.viewport.height = 8;
        data.viewport.status = 2;
        data.viewport.id = 3;
    });
    add(kDwgKitInsert, [&] {
        // The block comes from the sample drawing, which has to go on defining SIGNAL.
        DwgKitFindBlockHeader(d, "SIGNAL", &data.insert.block);
        data.insert.insertion = {4, 4, 0};
        data.insert.yScale = 3;
        data.insert.zScale = 0.5;
        data.insert.rotation = 0.1;
        // 2 columns by 3 rows with unequal spacings, so swapped rows and columns change the bytes.
        data.insert.columnCount = 2;
        data.insert.rowCount = 3;
        data.insert.columnSpacing = 1.5;
        data.insert.rowSpacing = 2.5;
    });
    return d;
}

// One way of saving the drawing. The first three fields become arguments of DwgKitSaveDrawing,
// while contentMode is passed through the context.
struct Output {
    int version;
    int form;
    int r12Extras;
    int contentMode;
};

// The name is the key to a reference file, so each combination in Outputs needs its own: {6,
// ascii, 1, 2} ends in "_ascii_mode2.dxf" and {4, ascii, 0, 0} in "_ascii_plain.dxf". Without the
// suffixes these would overwrite the ordinary file of their version.
std::string NameOf(const Output& o)
{
    std::string name = DwgKitVersionTag(o.version);
    name += o.form == kDwgKitBinaryDxf ? "_binary" : "_ascii";
    if (!o.r12Extras)
        name += "_plain";
    if (o.contentMode)
        name += "_mode" + std::to_string(o.contentMode);
    return name + ".dxf";
}

// 7 versions in 2 forms make 14 outputs, and the three special ones bring them to 17.
std::vector<Output> Outputs()
{
    std::vector<Output> all;
    for (int version = 0; version < 7; ++version)
        for (int form : {kDwgKitAsciiDxf, kDwgKitBinaryDxf})
            all.push_back({version, form, 1, 0});
    all.push_back({4, kDwgKitAsciiDxf, 0, 0});
    all.push_back({6, kDwgKitAsciiDxf, 1, 1});
    all.push_back({6, kDwgKitAsciiDxf, 1, 2});
    return all;
}

} // namespace

TEST_F(DwgKitTest, WrittenBytesMatchTheReferenceFiles)
{
    // Only the variable's presence counts, so setting it to 0 also turns writing on.
    const bool write = std::getenv("DWGKIT_WRITE_REFERENCE") != nullptr;
    DwgKitDrawing* d = BuildReferenceDrawing();
    ASSERT_NE(d, nullptr);
    for (const Output& o : Outputs()) {
        const std::string name = NameOf(o);
        const std::string path = write ? ReferencePath(name) : Path(name);
        // The mode is shared state, not an argument of the save. It is put back to 0 before the
        // assertion below, which may leave the test, so that later saves don't inherit it.
        DwgKitCtx()->dxfContentMode = static_cast<int16_t>(o.contentMode);
        int saved = DwgKitSaveDrawing(d, path.c_str(), o.form, o.version, 0, 6, 1, o.r12Extras);
        DwgKitCtx()->dxfContentMode = 0;
        ASSERT_EQ(saved, 1) << name << " " << DwgKitLastError();
        if (write)
            continue;
        const std::string expected = ReadFileText(ReferencePath(name));
        ASSERT_FALSE(expected.empty()) << name;
        // Comparing inside EXPECT_TRUE keeps whole files out of the failure message, and the loop
        // goes on to the other outputs.
        EXPECT_TRUE(ReadFileText(path) == expected) << name << " differs from its reference file";
    }
    DwgKitFreeDrawing(d);
}

// What the reader takes from the reference files, written again, against reference/reread/.
TEST_F(DwgKitTest, ReadReferenceFilesWriteTheSameBytes)
{
    const bool write = std::getenv("DWGKIT_WRITE_REFERENCE") != nullptr;
    for (const Output& o : Outputs()) {
        // This test leaves the content mode alone, so these outputs have no reread file.
        if (o.contentMode != 0)
            continue;
        const std::string name = NameOf(o);
        // Even when writing, the input is the file under reference/, so the first test must have
        // renewed those files before this one runs.
        DwgKitDrawing* d = DwgKitLoadDrawing(ReferencePath(name).c_str(), 1);
        ASSERT_NE(d, nullptr) << name << " " << DwgKitLastError();
        const std::string path = write ? ReferencePath("reread/" + name) : Path(name);
        int saved = DwgKitSaveDrawing(d, path.c_str(), o.form, o.version, 0, 6, 1, o.r12Extras);
        DwgKitFreeDrawing(d);
        ASSERT_EQ(saved, 1) << name << " " << DwgKitLastError();
        if (write)
            continue;
        const std::string expected = ReadFileText(ReferencePath("reread/" + name));
        ASSERT_FALSE(expected.empty()) << name;
        EXPECT_TRUE(ReadFileText(path) == expected) << name << " differs from its reference file";
    }
}
