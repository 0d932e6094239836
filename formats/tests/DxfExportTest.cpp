// DWG/DXF export: layer names and visibility, scale, the current list, linetypes, the header, the
// written files, and ezdxf reading them back.

#include "DxfTestSupport.h"

#include "formats/dwg/DxfChoices.h"
#include "formats/dwg/DxfExport.h"
#include "foundation/LogFile.h"
#include "objects/WZMath.h"
#include "scenery/text/WZText.h"
#include "scenery/plant/WZRuleFractal.h"
#include "track/line/WZLine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using qvx::test::DxfDocTest;
using qvx::test::kMillimetres;
using qvx::test::SketchPtr;


// Returns an empty string if the file cannot be opened, so a missing file shows up as a failed
// search in the caller.
std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Adds lines to the fixture's document and turns a finished drawing's entities and layers into
// short strings, so that a test can compare a whole drawing with one list.
class DxfExportTest : public DxfDocTest {
protected:
    WZLine* AddLine(WZLayer* layer, WZVector3 a, WZVector3 b)
    {
        auto* line = new WZLine(a, b, doc.get());
        line->SetLayer(layer, FALSE);
        // The line gets its layer's colour as its own, so its colour index in the drawing matches
        // the layer's.
        line->mColor = layer->mColor;
        doc->AssignObjectNumber(line, TRUE, nullptr);
        doc->AddObject(line, TRUE, FALSE);
        return line;
    }

    // One line per model-space entity: type, layer name and points.
    static std::vector<std::string> Entities(DwgKitDrawing* d)
    {
        std::vector<std::string> lines;
        DwgKitEntityRecord common;
        DwgKitEntityData data;
        // The position is kept in the drawing itself, so each pass must rewind first or it would
        // go on where the last one stopped.
        DwgKitEntityRewind(d->modelSpace);
        while (DwgKitEntityNext(d->modelSpace, &common, &data)) {
            DwgKitLayerRecord layer;
            DwgKitFindLayerByHandle(d, common.layer, &layer);
            char text[400];
            // The points are taken from data.line whatever the type is, so the numbers mean
            // something only for lines, type 1.
            std::snprintf(text, sizeof text, "%d %s %g %g %g %g", common.type, layer.name, data.line.start.x,
                          data.line.start.y, data.line.end.x, data.line.end.y);
            lines.push_back(text);
        }
        return lines;
    }

    static std::vector<std::string> Layers(DwgKitDrawing* d)
    {
        std::vector<std::string> names;
        DwgKitLayerRecord layer;
        DwgKitLayerRewind(d);
        while (DwgKitLayerNext(d, &layer))
            names.push_back(std::string(layer.name) + " " + std::to_string(layer.colour));
        return names;
    }
};

TEST(DxfLayerName, KeepsLettersDigitsAndThreeSigns)
{
    // Each character that is not kept becomes one underscore, with no merging: ") & " gives four.
    // The name is then cut at 31 characters.
    const std::pair<const char*, const char*> cases[] = {
        {"Track (main) & yard", "Track__main____yard"},
        {"A-b_$9", "A-b_$9"},
        {"1234567890123456789012345678901234567890", "1234567890123456789012345678901"},
        {"", ""},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(qvx::DxfLayerName(name), expected) << name;
}

TEST_F(DxfExportTest, VisibleObjectsWriteScaledOnTheirLayers)
{
    WZLayer* main = AddLayer("Track (main) & yard", RGB(255, 0, 0));
    WZLayer* hidden = AddLayer("Hidden", RGB(0, 0, 255));
    // A hidden layer is still listed in the drawing; only the objects on it are left out, so one
    // object is counted, not two.
    hidden->mVisible = 0;
    AddLine(main, {0, 0, 0}, {1, 0, 0});
    AddLine(hidden, {0, 1, 0}, {1, 1, 0});
    doc->mDrawingSize = WZVector3(4, 3, 4);
    doc->mOwnerFlags |= 0x04;

    int objects = 0;
    SketchPtr d(qvx::BuildDxfDrawing(*doc, 1000.0, &objects));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(objects, 1);
    // The number is the standard colour index: 1 is red, 5 is blue, 7 is black or white.
    EXPECT_EQ(Layers(d.get()), (std::vector<std::string>{"0 7", "Track__main____yard 1", "Hidden 5"}));
    EXPECT_EQ(Entities(d.get()), (std::vector<std::string>{"1 Track__main____yard 0 0 1000 0"}));
    const DwgKitHeaderRecord* header = DwgKitDrawingHeader(d.get());
    // The drawing size counts from the origin to each side: 4 at scale 1000 gives -4000 to 4000.
    EXPECT_EQ(header->EXTMIN.x, -4000.0);
    EXPECT_EQ(header->EXTMIN.y, -3000.0);
    EXPECT_EQ(header->EXTMAX.x, 4000.0);
    EXPECT_EQ(header->TILEMODE, 0);
}

TEST_F(DxfExportTest, APlantWritesOneLineOfItsColourPerSegment)
{
    WZLayer* trees = AddLayer("Trees", RGB(0, 0, 255));
    auto* oak = new WZRuleFractal(doc.get());
    oak->SetLayer(trees, FALSE);
    oak->PlaceAt(WZVector3(1.0, 2.0, 0.0), 36, 87.1);
    // Red on a blue layer, so the colour index below shows whether the plant's own colour or its
    // layer's was used.
    oak->SetColor(RGB(255, 0, 0));
    doc->AssignObjectNumber(oak, TRUE, nullptr);
    doc->AddObject(oak, TRUE, FALSE);
    const auto& segments = oak->Segments();
    ASSERT_GT(segments.size(), 10u);

    int objects = 0;
    SketchPtr d(qvx::BuildDxfDrawing(*doc, 1000.0, &objects));
    ASSERT_NE(d, nullptr);
    // The count is of plan objects, not of entities: the plant is one, however many lines it
    // gives.
    EXPECT_EQ(objects, 1);
    DwgKitEntityRecord common;
    DwgKitEntityData data;
    DwgKitEntityRewind(d->modelSpace);
    size_t i = 0;
    for (; DwgKitEntityNext(d->modelSpace, &common, &data); ++i) {
        // Stops before segments is read past its end if the drawing holds too many lines; the
        // comparison after the loop catches too few.
        ASSERT_LT(i, segments.size());
        DwgKitLayerRecord layer;
        DwgKitFindLayerByHandle(d.get(), common.layer, &layer);
        EXPECT_EQ(common.type, 1);
        EXPECT_STREQ(layer.name, "Trees");
        EXPECT_EQ(common.colour, 1);
        EXPECT_NEAR(data.line.start.x, segments[i].start.x * 1000.0, 1e-6);
        EXPECT_NEAR(data.line.start.z, segments[i].start.z * 1000.0, 1e-6);
        EXPECT_NEAR(data.line.end.y, segments[i].end.y * 1000.0, 1e-6);
        EXPECT_NEAR(data.line.end.z, segments[i].end.z * 1000.0, 1e-6);
    }
    EXPECT_EQ(i, segments.size());

    // The skip stands after the checks on the drawing in memory, so those run on machines without
    // ezdxf too.
    if (!qvx::test::HasEzdxf())
        GTEST_SKIP() << "no ezdxf";
    qvx::FixedDxfChoices millimetres(kMillimetres);
    const std::string dxf = folder.File("oak.dxf");
    ASSERT_TRUE(qvx::WriteDxfDwgFile(dxf.c_str(), *doc, true, millimetres).saved);
    // The first printed line has the number of LINE entities and of all entities. Equal numbers
    // mean that nothing but lines was written.
    const std::vector<std::string> seen = qvx::test::RunEzdxf(
        "import sys, ezdxf\n"
        "doc = ezdxf.readfile(sys.argv[1])\n"
        "lines = doc.modelspace().query(\"LINE\")\n"
        "points = [p for e in lines for p in (e.dxf.start, e.dxf.end)]\n"
        "print(len(lines), len(doc.modelspace()))\n"
        "for axis in range(3):\n"
        "    print(\"%.0f %.0f\" % (min(p[axis] for p in points), max(p[axis] for p in points)))\n",
        dxf);
    // The box starts from a real point, not from zero: the plant stands near (1, 2), and a zero
    // start would give a wrong minimum.
    WZVector3 low = segments[0].start, high = segments[0].start;
    for (const auto& s : segments) {
        for (const WZVector3& p : {s.start, s.end}) {
            low = WZVector3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = WZVector3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
    }
    std::vector<std::string> expected = {std::to_string(segments.size()) + " " + std::to_string(segments.size())};
    for (int axis = 0; axis < 3; ++axis) {
        char text[80];
        // Indexing from x reaches y and z, which relies on the three doubles lying next to each
        // other in WZVector3. Both sides print whole millimetres, so small differences from the
        // text form of the numbers vanish.
        std::snprintf(text, sizeof text, "%.0f %.0f", (&low.x)[axis] * 1000.0, (&high.x)[axis] * 1000.0);
        expected.push_back(text);
    }
    EXPECT_EQ(seen, expected);
}

TEST_F(DxfExportTest, AnOpenGroupWritesItsMembersOnly)
{
    WZLayer* layer = AddLayer("Base");
    AddLine(layer, {0, 0, 0}, {1, 0, 0});
    CObList members;
    WZLine member(WZVector3(0, 0, 0), WZVector3(0, 2, 0), doc.get());
    member.SetLayer(layer, FALSE);
    members.AddTail(&member);
    // The current list stands for an open group. The export must follow it and not mObjects, where
    // the other line is.
    doc->mCurrentList = &members;
    SketchPtr d(qvx::BuildDxfDrawing(*doc, 1.0, nullptr));
    // Put back before the test ends, as the local list and its member are gone afterwards while
    // the document still exists. CObList does not delete what it holds, so the member may live on
    // the stack.
    doc->mCurrentList = &doc->mObjects;
    EXPECT_EQ(Entities(d.get()), (std::vector<std::string>{"1 Base 0 0 0 2"}));
}

TEST_F(DxfExportTest, EmptyDocumentGivesLayersAndLinetypesOnly)
{
    AddLayer("Base");
    AddLayer("0", RGB(255, 0, 0));
    SketchPtr d(qvx::BuildDxfDrawing(*doc, 1.0, nullptr));
    EXPECT_TRUE(Entities(d.get()).empty());
    // The plan's layer "0" is red, yet the drawing lists layer 0 once, with colour 7.
    EXPECT_EQ(Layers(d.get()), (std::vector<std::string>{"0 7", "Base 7"})) << "the drawing's own layer 0 stands for the plan's";
    std::vector<std::string> linetypes;
    DwgKitLinetypeRecord record;
    DwgKitLinetypeRewind(d.get());
    while (DwgKitLinetypeNext(d.get(), &record)) {
        std::string text = record.name;
        for (int i = 0; i < record.dashCount; ++i)
            text += " " + std::to_string(record.dashes[i].length);
        linetypes.push_back(text + " / " + std::to_string(record.patternLength));
    }
    EXPECT_EQ(std::count(linetypes.begin(), linetypes.end(), "CONTINUOUS2 / 0.000000"), 1);
    // A positive length is a dash and a negative one a gap; the pattern length is the sum of their
    // sizes, 0.5 + 0.25 = 0.75.
    EXPECT_EQ(std::count(linetypes.begin(), linetypes.end(), "DASHED 0.500000 -0.250000 / 0.750000"), 1);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(DxfExportTest, FilesAreR10AndEzdxfReadsTheDxfBack)
{
    WZLayer* main = AddLayer("Main line", RGB(0, 255, 0));
    WZLayer* yard = AddLayer("Yard", RGB(255, 255, 0));
    AddLine(main, {0, 0, 0}, {1, 0, 0});
    AddLine(main, {1, 0, 0}, {1, 2, 0});
    AddLine(yard, {0.5, 0.5, 0}, {0.25, 0.75, 0});
    qvx::FixedDxfChoices millimetres(kMillimetres);
    const std::string dxf = folder.File("plan.dxf");
    const std::string dwg = folder.File("plan.dwg");
    EXPECT_TRUE(qvx::WriteDxfDwgFile(dxf.c_str(), *doc, true, millimetres).saved);
    EXPECT_TRUE(qvx::WriteDxfDwgFile(dwg.c_str(), *doc, false, millimetres).saved);
    std::ifstream dwgFile(dwg, std::ios::binary);
    // Six characters and a closing zero. A DWG file starts with its version mark, and AC1006 is
    // R10.
    char version[7] = {};
    dwgFile.read(version, 6);
    EXPECT_STREQ(version, "AC1006");
    EXPECT_TRUE(boxes.empty());

    if (!qvx::test::HasEzdxf())
        GTEST_SKIP() << "no ezdxf";
    const std::vector<std::string> seen = qvx::test::RunEzdxf(
        "import sys, ezdxf\n"
        "doc = ezdxf.readfile(sys.argv[1])\n"
        "print(doc.dxfversion, sorted(l.dxf.name for l in doc.layers))\n"
        "print(sorted(l.dxf.name for l in doc.linetypes))\n"
        "for e in doc.modelspace():\n"
        "    print(e.dxftype(), e.dxf.layer, e.dxf.color, \"%g %g %g %g\" % (e.dxf.start.x, e.dxf.start.y, e.dxf.end.x, e.dxf.end.y))\n",
        dxf);
    // ezdxf treats files older than R12 as R12, hence AC1009 here beside AC1006 in the DWG. The
    // blank in "Main line" is written as an underscore, and green and yellow are colour indices 3
    // and 2.
    const std::vector<std::string> expected = {
        "AC1009 ['0', 'Defpoints', 'Main_line', 'Yard']",
        "['ByBlock', 'ByLayer', 'CONTINUOUS', 'CONTINUOUS2', 'DASHED']",
        "LINE Main_line 3 0 0 1000 0",
        "LINE Main_line 3 1000 0 1000 2000",
        "LINE Yard 2 500 500 250 750",
    };
    EXPECT_EQ(seen, expected);
}

// A body is one point where it stands (a sphere's centre, a cylinder's base), in the colour index
// nearest to its own colour, on its layer.
TEST_F(DxfExportTest, BodiesArePointsWhereTheyStand)
{
    WZLayer* scenery = AddLayer("Scenery", RGB(0, 0, 255));
    const auto addBody = [&](int kind, WZVector3 at, COLORREF colour) {
        auto* body = new WZMath(doc.get());
        body->SetLayer(scenery, FALSE);
        body->SetBodyKind(kind);
        body->SetRadius(0.5);
        body->SetCentre(at);
        body->SetColor(colour);
        doc->AssignObjectNumber(body, TRUE, nullptr);
        doc->AddObject(body, TRUE, FALSE);
        return body;
    };
    addBody(WZMath::kSphere, {1.0, 2.0, 0.25}, RGB(250, 0, 0));
    WZMath* cylinder = addBody(WZMath::kCylinder, {3.0, 1.0, 0.2}, RGB(0, 250, 0));
    // The centre given above is at height 0.2; the axis from 0.0 to 0.4 puts the base at 0. The
    // expected z of 0 therefore shows that the base is written, not the centre.
    cylinder->mStart = WZVector3(3.0, 1.0, 0.0);
    cylinder->mEnd = WZVector3(3.0, 1.0, 0.4);
    qvx::FixedDxfChoices millimetres(kMillimetres);
    const std::string dxf = folder.File("bodies.dxf");
    ASSERT_TRUE(qvx::WriteDxfDwgFile(dxf.c_str(), *doc, true, millimetres).saved);

    if (!qvx::test::HasEzdxf())
        GTEST_SKIP() << "no ezdxf";
    const std::vector<std::string> seen = qvx::test::RunEzdxf(
        "import sys, ezdxf\n"
        "doc = ezdxf.readfile(sys.argv[1])\n"
        "for e in doc.modelspace():\n"
        "    print(e.dxftype(), e.dxf.layer, e.dxf.color, \"%g %g %g\" % tuple(e.dxf.location))\n",
        dxf);
    // The colour 250, 0, 0 is not in the index table exactly, and the nearest entry is 1. The blue
    // of the layer would have been 5.
    EXPECT_EQ(seen, (std::vector<std::string>{"POINT Scenery 1 1000 2000 250", "POINT Scenery 3 3000 1000 0"}));
}

// A text is one TEXT entity: its baseline one size below the top-left corner (turned with the text),
// its height the size, its rotation the text's angle, in the colour index nearest to its own colour.
TEST_F(DxfExportTest, TextsAreTextEntitiesOnTheirBaseline)
{
    WZLayer* labels = AddLayer("Labels", RGB(0, 0, 255));
    const auto addText = [&](const char* words, WZVector3 at, double angle, COLORREF colour) {
        auto* text = new WZText(doc.get());
        text->SetLayer(labels, FALSE);
        text->SetText(words);
        text->SetSize(0.05);
        text->SetAngle(angle);
        text->mStart = at;
        text->SetColor(colour);
        doc->AssignObjectNumber(text, TRUE, nullptr);
        doc->AddObject(text, TRUE, FALSE);
    };
    addText("Main Street", {1.0, 2.0, 0.0}, 0.0, RGB(250, 0, 0));
    // Half of pi is a quarter turn, the angle that tells a turned baseline offset from one that is
    // only moved down.
    addText("Depot", {3.0, 1.0, 0.1}, std::acos(-1.0) / 2.0, RGB(0, 250, 0));
    qvx::FixedDxfChoices millimetres(kMillimetres);
    const std::string dxf = folder.File("texts.dxf");
    ASSERT_TRUE(qvx::WriteDxfDwgFile(dxf.c_str(), *doc, true, millimetres).saved);

    if (!qvx::test::HasEzdxf())
        GTEST_SKIP() << "no ezdxf";
    const std::vector<std::string> seen = qvx::test::RunEzdxf(
        "import sys, ezdxf\n"
        "doc = ezdxf.readfile(sys.argv[1])\n"
        "for e in doc.modelspace():\n"
        "    p = e.dxf.insert\n"
        "    print(e.dxftype(), e.dxf.layer, e.dxf.color, e.dxf.text, \"%g %g %g %g %g\" % (p.x, p.y, p.z, e.dxf.height, e.dxf.rotation))\n",
        dxf);
    // The first baseline is at 2000 - 50 = 1950. With the quarter turn "below" points along x, so
    // the second one moves to 3000 + 50 = 3050 and keeps its y of 1000.
    EXPECT_EQ(seen, (std::vector<std::string>{"TEXT Labels 1 Main Street 1000 1950 0 50 0",
                                              "TEXT Labels 3 Depot 3050 1000 100 50 90"}));
}

// The export's records are shared from object to object: a text after a line must still get the
// drawing's text style, or the DWG writer cannot place it and the whole export fails.
TEST_F(DxfExportTest, ATextAfterALineGoesIntoTheDwg)
{
    WZLayer* labels = AddLayer("Labels", RGB(0, 0, 255));
    // The line must be added before the text; the other order would not show whether a value left
    // from the line reaches the text.
    AddLine(labels, {0, 0, 0}, {1, 0, 0});
    auto* text = new WZText(doc.get());
    text->SetLayer(labels, FALSE);
    text->SetText("Depot");
    text->SetSize(0.05);
    text->mStart = WZVector3(1.0, 2.0, 0.0);
    doc->AssignObjectNumber(text, TRUE, nullptr);
    doc->AddObject(text, TRUE, FALSE);
    qvx::FixedDxfChoices millimetres(kMillimetres);
    const std::string dwg = folder.File("labels.dwg");
    ASSERT_TRUE(qvx::WriteDxfDwgFile(dwg.c_str(), *doc, false, millimetres).saved) << DwgKitErrorText(DwgKitLastError());
    EXPECT_TRUE(boxes.empty());

    // The DWG reader has to be installed before the load below.
    DwgKitInstallDwgReader();
    SketchPtr read(DwgKitLoadDrawing(dwg.c_str(), 1));
    ASSERT_NE(read, nullptr);
    std::vector<std::string> seen;
    DwgKitEntityRecord common;
    DwgKitEntityData data;
    DwgKitEntityRewind(read->modelSpace);
    while (DwgKitEntityNext(read->modelSpace, &common, &data))
        seen.push_back(std::to_string(common.type) + (common.type == kDwgKitText ? std::string(" ") + data.textValue : ""));
    EXPECT_EQ(seen, (std::vector<std::string>{"1", "7 Depot"}));
}

TEST_F(DxfExportTest, LibreDwgReadsTheDwgBack)
{
    const std::string helper = std::string(QVX_LIBREDWG_HELPER) + "/read_dwg.mjs";
    // Both the Node program and the LibreDWG package are needed, so the test is skipped if either
    // is absent.
    if (!std::filesystem::exists("/usr/bin/node") ||
        !std::filesystem::exists(std::string(QVX_LIBREDWG_HELPER) + "/node_modules/@mlightcad/libredwg-web"))
        GTEST_SKIP() << "no LibreDWG reader";
    WZLayer* main = AddLayer("Main line", RGB(0, 255, 0));
    AddLine(main, {0, 0, 0}, {1, 0, 0});
    AddLine(AddLayer("Yard"), {0.5, 0.5, 0}, {0.25, 0.75, 0});
    qvx::FixedDxfChoices millimetres(kMillimetres);
    const std::string dwg = folder.File("plan.dwg");
    ASSERT_TRUE(qvx::WriteDxfDwgFile(dwg.c_str(), *doc, false, millimetres).saved);
    std::vector<std::string> seen = qvx::test::RunCommand("/usr/bin/node --liftoff-only " + helper + " '" + dwg + "' flat");
    // Sorting makes the comparison independent of the order in which the helper prints. Capitals
    // sort before small letters, so "error 0" comes last.
    std::sort(seen.begin(), seen.end());
    const std::vector<std::string> expected = {"LAYER 0", "LAYER Main_line", "LAYER Yard", "LINE (0,0,0)(1000,0,0)",
                                               "LINE (500,500,0)(250,750,0)", "error 0"};
    EXPECT_EQ(seen, expected);
}

TEST_F(DxfExportTest, FailedSaveSaysWhyInTheMessageAndTheLog)
{
    // Set before the log is created, so that its file goes into the temporary folder.
    setenv("XDG_DOCUMENTS_DIR", folder.Path().c_str(), 1);
    auto log = std::make_unique<CLogFile>("qvx", true);
    AddLine(AddLayer("Base"), {0, 0, 0}, {1, 0, 0});
    qvx::FixedDxfChoices millimetres(kMillimetres);
    // The folder "missing" does not exist, so the file cannot be created and the save has to fail.
    const std::string path = folder.File("missing/plan.dxf");
    EXPECT_FALSE(qvx::WriteDxfDwgFile(path.c_str(), *doc, true, millimetres).saved);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("could not be written"), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find("aderror is"), std::string::npos) << "the toolkit's reason: " << boxes[0];
    // The log object is still alive here, so the entry must already be in the file and not wait
    // for the log to close.
    const std::string logged = ReadWhole(log->GetPath());
    EXPECT_NE(logged.find("DXF export of " + path + " failed: aderror is"), std::string::npos) << logged;
    // No choices stands for a cancelled dialog. The path is still the bad one, but the result is a
    // cancel and not a failure.
    qvx::FixedDxfChoices cancel(std::nullopt);
    EXPECT_TRUE(qvx::WriteDxfDwgFile(path.c_str(), *doc, true, cancel).cancelled);
}

} // namespace
