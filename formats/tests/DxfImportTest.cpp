// DWG/DXF import: layers, shapes, colours, units and the layout, on drawings sketched with the toolkit,
// files our writer saved, and a file ezdxf wrote.

#include "DxfTestSupport.h"

#include "formats/dwg/DxfChoices.h"
#include "formats/dwg/DxfFrontEnd.h"
#include "formats/dwg/DxfImport.h"
#include "foundation/Progress.h"
#include "objects/WZPoint.h"
#include "objects/DrawingPalette.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"
#include "scenery/text/WZText.h"
#include "track/polygon/WZPolygon.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <filesystem>
#include <fstream>

namespace {

using qvx::test::DxfDocTest;
using qvx::test::kMillimetres;
using qvx::test::kYards;
using qvx::test::Sketch;


// Two ways into the importer are tested. Import below drives a DxfImportRun directly on a drawing
// held in memory, with the scale given as a number. The tests that read a file go through
// ImportDxfDwgFile, which also takes the unit from a choices object and leaves messages in boxes.
// Both fill the same doc, and a test that needs an empty one must replace it.
class DxfImportTest : public DxfDocTest {
protected:
    // Runs the two passes in the order they depend on: the layers first, so that each entity's
    // layer handle has a document layer to land on, then the entities. metresPerUnit scales
    // drawing units into the document's metres, so 0.001 turns 1000 units into 1 m. The run lives
    // for this one call, and the report is returned by value.
    qvx::DxfImportReport Import(DwgKitDrawing* drawing, double metresPerUnit)
    {
        qvx::DxfImportRun run(*doc, metresPerUnit);
        qvx::SilentProgress progress;
        run.ImportLayers(drawing);
        run.ConvertEntities(drawing, progress);
        return run.Report();
    }

    // Finds objects whose exact class is T, in document order. A dynamic_cast alone would also
    // accept classes derived from T, which would upset the counts the tests rely on, so typeid
    // must match too. The cast comes first, so a null pointer is dropped before typeid
    // dereferences it.
    template <class T>
    std::vector<T*> OfClass() const
    {
        std::vector<T*> found;
        for (WZObject* o : Objects())
            if (auto* t = dynamic_cast<T*>(o); t != nullptr && typeid(*o) == typeid(T))
                found.push_back(t);
        return found;
    }
};

// Packs 2D points into the blob that a lightweight polyline keeps its vertices in. The points go
// in one after another without a count, so the caller must set vertexCount to the same number. The
// blob is not freed here; it is handed to the caller, who stores it in the entity.
DwgKitBlob* LwVertices(std::initializer_list<DwgKitPoint2> points)
{
    DwgKitBlob* blob = DwgKitBlobNew();
    DwgKitBlobCursor* cursor = DwgKitBlobOpenWrite(blob);
    for (const DwgKitPoint2& p : points)
        DwgKitBlobWritePoint2(cursor, p);
    // The write cursor is closed before the blob is handed on to be read.
    DwgKitBlobCloseWrite(cursor);
    return blob;
}

// Two lines on two layers show how drawing layers meet document layers: a match takes over the
// existing layer, a new name adds one, and layers the import brought in without objects are
// removed again.
TEST_F(DxfImportTest, LayersMatchByNameAndEmptyImportedOnesGo)
{
    // Upper case here and "Track" in the drawing: the names must match regardless of case, or a
    // fourth layer would appear in the list below.
    WZLayer* track = AddLayer("TRACK");
    AddLayer("Kept");
    Sketch s;
    const DwgKitHandle drawingTrack = s.Layer("Track", 3);
    s.Layer("Unused", 4);
    // The sign and the size of the number are read apart: -5 gives colour 5 on a hidden layer.
    const DwgKitHandle walls = s.Layer("Walls", -5);
    DwgKitHeaderRecord* header = DwgKitDrawingHeader(s.Get());
    // The header's elevation is in drawing units, so at 0.001 m per unit the new layer's default
    // elevation becomes 250 * 0.001 = 0.25 m.
    header->ELEVATION = 250.0;
    s.Line(drawingTrack, {0, 0, 0}, {1000, 0, 0});
    s.Line(walls, {0, 0, 0}, {0, 500, 0});

    Import(s.Get(), 0.001);

    // "0" of the drawing, "Unused" held nothing: both go; the document's empty "Kept" stays.
    EXPECT_EQ(LayerNames(), (std::vector<std::string>{"TRACK", "Kept", "Walls"}));
    // Objects come in the order their entities were added, so index 0 is the line on "Track" and
    // index 1 the one on "Walls".
    const std::vector<WZObject*> objects = Objects();
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->GetLayer(), track);
    EXPECT_EQ(objects[0]->GetColor(), qvx::DrawingPaletteColour(3)) << "BYLAYER: the drawing layer's colour";
    WZLayer* wallLayer = doc->FindLayerByName("Walls");
    ASSERT_NE(wallLayer, nullptr);
    EXPECT_EQ(objects[1]->GetLayer(), wallLayer);
    EXPECT_EQ(wallLayer->mColor, qvx::DrawingPaletteColour(5));
    EXPECT_EQ(wallLayer->mVisible, 0) << "a negative colour number marks a layer that is off";
    EXPECT_DOUBLE_EQ(wallLayer->mDefaultElevation, 0.25);
    EXPECT_EQ(doc->mCurrentLayer, track) << "the first layer becomes current";
}

// One entity of each supported shape goes through a single import, together with three that must
// be left out. The checks below index the results by the order in which the entities are added
// here, so a new entity in the middle shifts them.
TEST_F(DxfImportTest, ShapesBecomeTheirObjects)
{
    WZLayer* base = AddLayer("Base");
    // This flag on the document's layer is what makes the imported arc a track arc, checked near
    // the end.
    base->mNewObjectsAsTrack = 1;
    Sketch s;
    const DwgKitHandle layer = s.Layer("Base", 1);
    s.Add(kDwgKitSolid, layer, 7, [](DwgKitEntityData& d) { d.corners = {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {10, 10, 0}}}; });
    s.Add(kDwgKit3dFace, layer, 2, [](DwgKitEntityData& d) { d.face.corner[0] = {0, 0, 0}, d.face.corner[1] = {5, 0, 0},
                                                              d.face.corner[2] = {5, 5, 0}, d.face.corner[3] = {0, 5, 0}; });
    // A POLYLINE carries no points itself: they follow as separate VERTEX entities until a SEQEND
    // closes the sequence. Flag 1 marks it closed, so three vertices become four, the last one
    // back at the start.
    s.Add(kDwgKitPolyline, layer, 256, [](DwgKitEntityData& d) { d.polyline.flags = 1; });
    for (DwgKitPoint3 p : {DwgKitPoint3{0, 0, 0}, DwgKitPoint3{20, 0, 0}, DwgKitPoint3{20, 20, 0}})
        s.Add(kDwgKitVertex, layer, 256, [&](DwgKitEntityData& d) { d.vertex.location = p; });
    s.Add(kDwgKitSeqend, layer, 256, [](DwgKitEntityData&) {});
    // The type code is asked of the drawing rather than written as a constant like the other
    // kinds.
    s.Add(DwgKitLwPolylineTypeCode(s.Get()), layer, 256, [](DwgKitEntityData& d) {
        d.lwpolyline.vertexCount = 3;
        d.lwpolyline.flags = kDwgKitLwClosed;
        d.lwpolyline.vertices = LwVertices({{0, 0}, {30, 0}, {30, 30}});
    });
    // A quarter circle from 0 to 90 degrees about (100, 0) with radius 50 ends at (100, 50), which
    // is (0.1, 0.05) in metres.
    s.Add(kDwgKitArc, layer, 256, [](DwgKitEntityData& d) { d.arc = {{100, 0, 0}, 50, 0.0, M_PI_2}; });
    s.Add(kDwgKitPoint, layer, 256, [](DwgKitEntityData& d) { d.point.position = {1, 2, 3}; });
    // A text: placed by its top, one height above its baseline, turned with it.
    for (const double rotation : {0.0, M_PI_2})
        s.Add(kDwgKitText, layer, 0, [&](DwgKitEntityData& d) {
            d.text.insertion = {10, 20, 5};
            d.text.height = 2;
            d.text.rotation = rotation;
            std::snprintf(d.textValue, sizeof d.textValue, "HELLO DXF");
        });
    // Nothing of these: a colour number out of range, a line that is not a number, a shape; they are
    // told after the import.
    s.Line(layer, {0, 0, 0}, {1, 0, 0}, 300);
    // A coordinate that is not a number is refused for the whole line, even though its other end
    // is good.
    s.Line(layer, {std::nan(""), 0, 0}, {1, 0, 0});
    s.Add(kDwgKitShape, layer, 256, [](DwgKitEntityData& d) { d.shape.shapeNumber = 1; });

    const qvx::DxfImportReport report = Import(s.Get(), 0.001);

    // Solid, face, POLYLINE, LWPOLYLINE, arc, point and two texts make eight; the polyline's
    // vertices and its end do not count on their own.
    EXPECT_EQ(report.objects, 8);
    // The total left out: the two refused lines plus the one SHAPE that has no conversion.
    EXPECT_EQ(report.skipped, 3);
    EXPECT_EQ(report.refused, 2);
    EXPECT_EQ(report.notConverted, (std::map<std::string, int>{{"SHAPE", 1}}));
    EXPECT_EQ(qvx::DxfLeftOutText(report),
              "entities of kinds not converted: 1 SHAPE.\n2 entities on no layer of the drawing, with a colour number "
              "out of range or with coordinates that are not numbers.");
    const std::vector<WZText*> texts = OfClass<WZText>();
    ASSERT_EQ(texts.size(), 2u);
    // The insertion point (10, 20, 5) moved by the height 2 across the text's direction, then
    // scaled. Unturned, up is +y: (10, 22, 5). Turned by 90 degrees, up is -x: (8, 20, 5).
    const WZVector3 tops[] = {{0.010, 0.022, 0.005}, {0.008, 0.020, 0.005}};
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(texts[i]->GetText(), "HELLO DXF");
        EXPECT_NEAR(texts[i]->mStart.x, tops[i].x, 1e-12);
        EXPECT_NEAR(texts[i]->mStart.y, tops[i].y, 1e-12);
        EXPECT_NEAR(texts[i]->mStart.z, tops[i].z, 1e-12);
        EXPECT_NEAR(texts[i]->GetSize(), 0.002, 1e-9);
        // Its box is its own: nine letters to the right of its top, about a line down, never to the origin.
        EXPECT_GT(texts[i]->mEnd.x - texts[i]->mStart.x, 9 * 0.4 * 0.002);
        // Nine letters of size 0.002 must measure between 0.0072 and 0.0144 m, a range that leaves
        // room for differences between fonts. The same limits hold for the turned text, because
        // the box is kept unturned and the angle is stored beside it.
        EXPECT_LT(texts[i]->mEnd.x - texts[i]->mStart.x, 9 * 0.8 * 0.002);
        EXPECT_NEAR(texts[i]->mStart.y - texts[i]->mEnd.y, 0.002 * 1.15, 0.0005);
        EXPECT_NEAR(texts[i]->mEnd.z, tops[i].z, 1e-12);
        EXPECT_NEAR(texts[i]->GetAngle(), i == 0 ? 0.0 : M_PI_2, 1e-12);
        EXPECT_EQ(texts[i]->GetColor(), qvx::DrawingPaletteColour(7)) << "BYBLOCK outside a block draws as 7";
    }
    const std::vector<WZPolygon*> polygons = OfClass<WZPolygon>();
    // In order of entry: solid, face, POLYLINE, LWPOLYLINE.
    ASSERT_EQ(polygons.size(), 4u);
    // The solid: its fourth corner repeats the third.
    EXPECT_EQ(polygons[0]->GetVertexCount(), 3);
    // Colour 7 fills white: the face's colour is its fill.
    EXPECT_EQ(polygons[0]->GetFillColor(), RGB(255, 255, 255));
    // Compared with a literal white and not with DrawingPaletteColour(7), which the texts use: the
    // palette test at the end of the file shows that white belongs to index 255 there, not to 7.
    EXPECT_EQ(polygons[0]->GetColor(), RGB(255, 255, 255));
    EXPECT_TRUE(polygons[1]->IsContourPlane());
    EXPECT_EQ(polygons[1]->GetVertexCount(), 4);
    EXPECT_EQ(polygons[1]->GetFillColor(), qvx::DrawingPaletteColour(2));
    // The closed POLYLINE: a Polyline whose last vertex repeats the first.
    EXPECT_EQ(polygons[2]->GetVertexCount(), 4);
    // Closed in the drawing yet open here: the shape is closed by its repeated vertex, not by a
    // flag.
    EXPECT_TRUE(polygons[2]->IsOpen() && polygons[2]->IsPlain());
    EXPECT_TRUE(WZVector3::Coincide(*polygons[2]->GetVertexAt(3), WZVector3(0, 0, 0)));
    EXPECT_EQ(polygons[2]->GetColor(), qvx::DrawingPaletteColour(1)) << "BYLAYER on a layer of colour 1";
    // The closed LWPOLYLINE: a Polygon of its three vertices.
    EXPECT_EQ(polygons[3]->GetVertexCount(), 3);
    EXPECT_TRUE(!polygons[3]->IsOpen() && polygons[3]->IsPlain());
    EXPECT_TRUE(WZVector3::Coincide(*polygons[3]->GetVertexAt(2), WZVector3(0.03, 0.03, 0)));

    const std::vector<WZCircle*> arcs = OfClass<WZCircle>();
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_DOUBLE_EQ(arcs[0]->mArcRadius, 0.05);
    EXPECT_TRUE(WZVector3::Coincide(arcs[0]->mEnd, WZVector3(0.1, 0.05, 0)));
    EXPECT_TRUE(arcs[0]->IsTrack()) << "arcs on a track layer become track";
    const std::vector<WZPoint*> points = OfClass<WZPoint>();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_TRUE(WZVector3::Coincide(points[0]->mStart, WZVector3(0.001, 0.002, 0.003)));

    // The import is one step of undo.
    EXPECT_EQ(doc->UndoAction(), 0);
    EXPECT_TRUE(OfClass<WZPolygon>().empty() && OfClass<WZCircle>().empty() && OfClass<WZPoint>().empty());
}

// A POLYLINE whose SEQEND never comes must not leave a half-built object, neither in its own
// import nor in the next one. Both imports go into the same document, so a leftover from the first
// would show up in the final check.
TEST_F(DxfImportTest, PolylineWithoutItsEndIsDroppedAndNothingCrossesImports)
{
    AddLayer("Base");
    Sketch first;
    const DwgKitHandle layer = first.Layer("Base", 1);
    first.Add(kDwgKitPolyline, layer, 256, [](DwgKitEntityData&) {});
    first.Add(kDwgKitVertex, layer, 256, [](DwgKitEntityData& d) { d.vertex.location = {1, 1, 0}; });
    EXPECT_EQ(Import(first.Get(), 1.0).objects, 0);

    // A vertex and an end of a second drawing find no polyline left open by the first.
    Sketch second;
    const DwgKitHandle other = second.Layer("Base", 1);
    second.Add(kDwgKitVertex, other, 256, [](DwgKitEntityData& d) { d.vertex.location = {2, 2, 0}; });
    second.Add(kDwgKitSeqend, other, 256, [](DwgKitEntityData&) {});
    EXPECT_EQ(Import(second.Get(), 1.0).objects, 0);
    EXPECT_TRUE(Objects().empty());
}

// When the user cancels, the document must be as it was before, including the layers that the
// first pass had already added. The two passes are called by hand here, because Import offers no
// way to pass another progress object or to look between them.
TEST_F(DxfImportTest, CancelledWalkKeepsNothingAndRemovesItsEmptyLayers)
{
    struct Cancelled : qvx::SilentProgress {
        // Cancelled from the first time it is asked, so not a single entity may remain.
        bool IsCancelled() const override { return true; }
    };
    AddLayer("Base");
    Sketch s;
    s.Line(s.Layer("Walls", 1), {0, 0, 0}, {1, 0, 0});
    qvx::DxfImportRun run(*doc, 1.0);
    Cancelled progress;
    run.ImportLayers(s.Get());
    // After the first pass the drawing's layers stand beside the document's own, though they hold
    // nothing yet. "0" was not added by the sketch; the drawing has it by itself.
    EXPECT_EQ(LayerNames(), (std::vector<std::string>{"Base", "0", "Walls"}));
    run.ConvertEntities(s.Get(), progress);
    EXPECT_TRUE(Objects().empty());
    // "Base" is just as empty as the removed layers, but it was there before the import and so
    // stays.
    EXPECT_EQ(LayerNames(), (std::vector<std::string>{"Base"}));
}

// The same small drawing is saved in three forms and read back through the full file import.
// Writing and reading are separate loops, so all the files exist before the first is read.
TEST_F(DxfImportTest, SavedFilesOfEachFormImportInYardsAndGrowTheLayout)
{
    AddLayer("Base");
    struct Case {
        const char* name;
        int form;
        int version;
    };
    // Form 1 writes the text file and form 0 the binary one, as the names show.
    const Case cases[] = {{"r12.dxf", 1, kDwgKitAC1009}, {"r12.dwg", 0, kDwgKitAC1009}, {"r14.dwg", 0, kDwgKitAC1014}};
    for (const Case& c : cases) {
        Sketch s;
        const DwgKitHandle layer = s.Layer("Rooms", 2);
        s.Line(layer, {0, 0, 0}, {1, 0, 0});
        // This line sets the layout. In yards its lower corner is at -0.9144 m, past the limit
        // that centres the origin, and its far end is at 9.144 m.
        s.Line(layer, {-1, -1, 0}, {10, 3, 0});
        s.Add(kDwgKitPolyline, layer, 256, [](DwgKitEntityData& d) { d.polyline.flags = 1; });
        for (DwgKitPoint3 p : {DwgKitPoint3{0, 0, 0}, DwgKitPoint3{2, 0, 0}, DwgKitPoint3{2, 2, 0}})
            s.Add(kDwgKitVertex, layer, 256, [&](DwgKitEntityData& d) { d.vertex.location = p; });
        s.Add(kDwgKitSeqend, layer, 256, [](DwgKitEntityData&) {});
        ASSERT_EQ(DwgKitSaveDrawing(s.Get(), folder.File(c.name).c_str(), c.form, c.version, 0, 6, 1, 1), 1) << c.name;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each file needs a fresh document, since objects, origin and drawing size left by the
        // previous case would hide a failure.
        doc = std::make_unique<CDocInfo>();
        AddLayer("Base");
        qvx::FixedDxfChoices choices(kYards);
        const qvx::DxfImportReport report = qvx::ImportDxfDwgFile(folder.File(c.name).c_str(), *doc, choices);
        EXPECT_TRUE(report.loaded);
        ASSERT_EQ(Objects().size(), 3u);
        const auto* line = dynamic_cast<WZLine*>(Objects()[0]);
        ASSERT_NE(line, nullptr);
        // The first line is one unit long, and one yard is exactly 0.9144 m.
        EXPECT_NEAR(WZVector3::Distance(line->mStart, line->mEnd), 0.9144, 1e-9);
        EXPECT_TRUE(doc->OriginCentred()) << "a corner below -0.5 m";
        EXPECT_EQ(doc->mDrawingSize.x, 10.0) << "9.144 m rounds up to whole metres";
        // Nothing was left out, so there is nothing to tell the user.
        EXPECT_TRUE(boxes.empty());
        // The closed 2D POLYLINE arrives as stored, not as a lightweight polyline, where the file keeps one.
        const auto* polyline = dynamic_cast<WZPolygon*>(Objects()[2]);
        ASSERT_NE(polyline, nullptr);
        // The vertex count is checked for the two R12 files alone; for R14 it is enough that a
        // polygon arrives.
        if (c.version == kDwgKitAC1009) {
            EXPECT_EQ(polyline->GetVertexCount(), 4);
            EXPECT_TRUE(polyline->IsOpen() && polyline->IsPlain());
        }
    }
}

// Flat entities store their points in a plane given by a normal, and the import must turn them
// into world coordinates. The normal (0, 0, -1) negates x and z and keeps y, so (10, 20, 3) lands
// at (-10, 20, -3) and most results can be worked out by hand.
TEST_F(DxfImportTest, EntitiesInAPlaneOfTheirOwnLandWhereEzdxfPutsThem)
{
    AddLayer("Base");
    Sketch s;
    const DwgKitHandle layer = s.Layer("Base", 1);
    const DwgKitPoint3 below{0, 0, -1};
    s.Add(kDwgKitArc, layer, 256, [](DwgKitEntityData& d) { d.arc = {{10, 20, 3}, 5, 0.0, M_PI_2}; }, below);
    // Neither this normal nor the circle's next has length 1, so both must be normalised before
    // the axes of the plane are built, or the centre would come out too far away.
    s.Add(kDwgKitArc, layer, 256, [](DwgKitEntityData& d) { d.arc = {{10, 20, 3}, 5, M_PI / 6, M_PI * 10 / 9}; },
          {1, 2, 3});
    s.Add(kDwgKitCircle, layer, 256, [](DwgKitEntityData& d) { d.circle = {{10, 20, 3}, 5}; }, {0.5, -0.25, 1});
    s.Add(DwgKitLwPolylineTypeCode(s.Get()), layer, 256, [](DwgKitEntityData& d) {
        d.lwpolyline.vertexCount = 2;
        // The elevation is the z that all the flat vertices share: (1, 2) at 5 becomes (-1, 2, -5)
        // in the world.
        d.lwpolyline.elevation = 5;
        d.lwpolyline.vertices = LwVertices({{1, 2}, {3, 4}});
    }, below);
    s.Add(kDwgKitSolid, layer, 256, [](DwgKitEntityData& d) { d.corners = {{{1, 2, 0}, {3, 2, 0}, {3, 5, 0}, {3, 5, 0}}}; },
          below);
    s.Add(kDwgKitText, layer, 256, [](DwgKitEntityData& d) {
        d.text.insertion = {4, 6, 1};
        d.text.height = 2;
        d.text.rotation = M_PI / 6;
        std::snprintf(d.textValue, sizeof d.textValue, "T");
    }, below);
    // The light polyline again as an old-style 2D POLYLINE, and a 3D polyline, whose vertices are in the world.
    for (const int16_t flags : {0, 8}) {
        s.Add(kDwgKitPolyline, layer, 256, [&](DwgKitEntityData& d) {
            d.polyline.flags = flags;
            d.polyline.elevation = 5;
        }, below);
        for (DwgKitPoint3 p : {DwgKitPoint3{1, 2, 0}, DwgKitPoint3{3, 4, 0}})
            s.Add(kDwgKitVertex, layer, 256, [&](DwgKitEntityData& d) { d.vertex.location = p; });
        s.Add(kDwgKitSeqend, layer, 256, [](DwgKitEntityData&) {});
    }

    Import(s.Get(), 1.0);

    // What ezdxf 0.18 makes of the same entities in world coordinates (centres by the OCS; an arc's
    // start_point and end_point; vertices_in_wcs; wcs_vertices; a text's insert and direction).
    const auto near = [](const WZVector3& got, WZVector3 expected, const char* what) {
        SCOPED_TRACE(what);
        EXPECT_NEAR(got.x, expected.x, 1e-9);
        EXPECT_NEAR(got.y, expected.y, 1e-9);
        EXPECT_NEAR(got.z, expected.z, 1e-9);
    };
    const std::vector<WZCircle*> circles = OfClass<WZCircle>();
    ASSERT_EQ(circles.size(), 3u);
    near(circles[0]->mArcCenter, {-10, 20, -3}, "mirrored arc's centre");
    // Seen from above the mirrored arc runs from ezdxf's end point round to its start point.
    near(circles[0]->mStart, {-10, 25, -3}, "mirrored arc's first point");
    // The stored arc starts at angle 0, the point (15, 20, 3), which mirrors to (-15, 20, -3).
    // Mirroring reverses the sense of turning, so the ends swap to keep the object running
    // counterclockwise from above.
    near(circles[0]->mEnd, {-15, 20, -3}, "mirrored arc's last point");
    near(circles[1]->mArcCenter, {-15.31385984026825, -8.2670399055386, 14.357637270555756}, "tilted arc's centre");
    near(circles[2]->mArcCenter, {-9.832957870760998, 16.09681882287945, 12.377615412317242}, "tilted circle's centre");
    const std::vector<WZPolygon*> polygons = OfClass<WZPolygon>();
    // In order of entry: LWPOLYLINE, solid, 2D POLYLINE, 3D polyline. The loop takes 0 and 2
    // because both describe the same line and must give the same points.
    ASSERT_EQ(polygons.size(), 4u);
    for (const size_t i : {size_t{0}, size_t{2}}) {
        ASSERT_EQ(polygons[i]->GetVertexCount(), 2);
        near(*polygons[i]->GetVertexAt(0), {-1, 2, -5}, "polyline's first vertex");
        near(*polygons[i]->GetVertexAt(1), {-3, 4, -5}, "polyline's second vertex");
    }
    ASSERT_EQ(polygons[1]->GetVertexCount(), 3);
    near(*polygons[1]->GetVertexAt(1), {-3, 2, 0}, "solid's second corner");
    ASSERT_EQ(polygons[3]->GetVertexCount(), 2);
    near(*polygons[3]->GetVertexAt(1), {3, 4, 0}, "3D polyline's second vertex");
    const std::vector<WZText*> texts = OfClass<WZText>();
    ASSERT_EQ(texts.size(), 1u);
    // The text runs along ezdxf's direction (-0.866, 0.5): 150 degrees; its top lies a height above
    // the insertion point (-4, 6, -1), across that direction.
    EXPECT_NEAR(texts[0]->GetAngle(), M_PI * 5 / 6, 1e-9);
    // Across the text's direction means 90 degrees further: 150 + 90 = 240 degrees. Two units that
    // way from (-4, 6) put the top near (-5, 4.27), below the insertion point, since the text is
    // seen mirrored.
    const double up = M_PI * 5 / 6 + M_PI / 2;
    near(texts[0]->mStart, {-4 + 2 * std::cos(up), 6 + 2 * std::sin(up), -1}, "text's top");
}

// Reads a drawing made by an independent program, so that an error shared by our writer and reader
// cannot pass unseen. It needs ezdxf on the machine and is skipped without it.
TEST_F(DxfImportTest, EzdxfDrawingOfLaterVersionImports)
{
    if (!qvx::test::HasEzdxf())
        GTEST_SKIP() << "no ezdxf";
    const std::string path = folder.File("outside.dxf");
    const std::vector<std::string> out = qvx::test::RunEzdxf(
        "import sys, ezdxf\n"
        "doc = ezdxf.new(\"R2000\")\n"
        "doc.layers.add(\"Track\", color=3)\n"
        "msp = doc.modelspace()\n"
        "msp.add_line((0, 0), (100, 0), dxfattribs={\"layer\": \"Track\"})\n"
        "msp.add_lwpolyline([(0, 0), (10, 0), (10, 10)], close=True, dxfattribs={\"layer\": \"Track\"})\n"
        "msp.add_circle((5, 5), 2, dxfattribs={\"color\": 1})\n"
        "msp.add_arc((20, 0), 5, 0, 90, dxfattribs={\"layer\": \"Track\"})\n"
        "msp.add_text(\"HELLO DXF\", height=2.5, dxfattribs={\"insert\": (10, 20), \"layer\": \"Track\"})\n"
        "b = doc.blocks.new(\"B\")\n"
        "b.add_line((0, 0), (1, 1))\n"
        "msp.add_blockref(\"B\", (3, 3))\n"
        "doc.saveas(sys.argv[1])\n",
        path);
    // The script prints nothing when it succeeds, so any line of output is a failure, and the
    // first one is shown.
    ASSERT_TRUE(out.empty()) << out.front();
    WZLayer* track = AddLayer("TRACK");
    qvx::FixedDxfChoices choices(kMillimetres);
    const qvx::DxfImportReport report = qvx::ImportDxfDwgFile(path.c_str(), *doc, choices);
    ASSERT_TRUE(report.loaded);
    // The block's line and its insert give nothing, and the user is told so.
    ASSERT_EQ(Objects().size(), 5u);
    // Index 2, the circle, is left out: it was given no layer and carries its own colour 1,
    // checked below.
    for (int i : {0, 1, 3, 4}) {
        EXPECT_EQ(Objects()[i]->GetLayer(), track) << i;
        EXPECT_EQ(Objects()[i]->GetColor(), qvx::DrawingPaletteColour(3)) << i << ": BYLAYER, the layer's green";
    }
    EXPECT_EQ(dynamic_cast<WZPolygon*>(Objects()[1])->GetVertexCount(), 3);
    EXPECT_EQ(Objects()[2]->GetColor(), qvx::DrawingPaletteColour(1));
    const auto* text = dynamic_cast<WZText*>(Objects()[4]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "HELLO DXF");
    EXPECT_NEAR(text->mStart.x, 0.010, 1e-12);
    // Insertion y 20 plus the text height 2.5, in millimetres: 0.0225 m.
    EXPECT_NEAR(text->mStart.y, 0.0225, 1e-12);
    // The INSERT alone is counted. The line inside the block definition is not in the model space
    // and is not reported.
    EXPECT_EQ(report.notConverted, (std::map<std::string, int>{{"INSERT", 1}}));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("were not imported:\nentities of kinds not converted: 1 INSERT."), std::string::npos)
        << boxes[0];
}

// Two kinds of failure must both end in a message and a return to the caller: a file refused at
// the start, and one that makes the toolkit raise a fatal error while reading.
TEST_F(DxfImportTest, UnreadableFilesAreReportedAndTheProgramGoesOn)
{
    AddLayer("Base");
    // The handler is a setting of the whole toolkit, so it must be in place before the overlong
    // file is read and is taken out again below, so that it does not reach into other tests.
    DwgKitSetFatalHandler(qvx::DxfFrontEndFatal);
    const std::string garbage = folder.File("garbage.dwg");
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the import opens the file.
    std::ofstream(garbage) << "AC1099 not a drawing";
    // A line longer than the reader takes is a fatal error of the toolkit.
    const std::string overlong = folder.File("overlong.dxf");
    std::ofstream(overlong) << "  0\nSECTION\n  2\nENTITIES\n  0\nTEXT\n  1\n" << std::string(5000, 'x') << "\n  0\nENDSEC\n  0\nEOF\n";
    qvx::FixedDxfChoices choices(kMillimetres);

    EXPECT_FALSE(qvx::ImportDxfDwgFile(garbage.c_str(), *doc, choices).loaded);
    ASSERT_EQ(boxes.size(), 1u);
    // rfind with position 0 tests for a beginning: the message may go on after this sentence.
    EXPECT_EQ(boxes[0].rfind("DXF/DWG file must be version 3 through 14.", 0), 0u) << boxes[0];
    EXPECT_FALSE(qvx::ImportDxfDwgFile(overlong.c_str(), *doc, choices).loaded);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].rfind("Critical error: ", 0), 0u) << boxes[1];
    DwgKitSetFatalHandler(nullptr);

    // No unit stands for a user who cancels the question. The result is then cancelled, and the
    // unreadable file brings no third message.
    qvx::FixedDxfChoices cancel(std::nullopt);
    EXPECT_TRUE(qvx::ImportDxfDwgFile(garbage.c_str(), *doc, cancel).cancelled);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(Objects().empty());
}

// The front end owns the toolkit's context for as long as it lives. The inner blocks end each
// front end's life on purpose, so that the second starts from a stopped toolkit and its stopping
// can be checked.
TEST(DxfFrontEnd, StartsOnlyWithItsDataFile)
{
    qvx::test::TempFolder folder{"qvx-dxf-front-"};
    {
        qvx::DxfFrontEnd without(folder.Path().string() + "/");
        EXPECT_FALSE(without.Available());
        EXPECT_EQ(DwgKitCtx(), nullptr);
    }
    std::filesystem::copy_file(DWGKIT_ADINIT_PATH, folder.Path() / "adinit.dat");
    {
        qvx::DxfFrontEnd with(folder.Path().string() + "/");
        EXPECT_TRUE(with.Available());
        ASSERT_NE(DwgKitCtx(), nullptr);
        EXPECT_EQ(DwgKitCtx()->fatalHandler, &qvx::DxfFrontEndFatal);
    }
    EXPECT_EQ(DwgKitCtx(), nullptr) << "stopped with the front end";
    // Clears the handler that the front end installed, so that later tests start without it.
    DwgKitSetFatalHandler(nullptr);
}

// Turning an index into its colour and back must give the same index. Where two entries share a
// colour the lower index wins, so 10 comes back as 1 and 199 as 179.
TEST(DrawingPalette, NearestIndexOfEachEntryIsItselfButForRepeatedColours)
{
    const std::map<int, int> repeated = {{10, 1}, {50, 2}, {90, 3}, {130, 4}, {170, 5}, {199, 179}, {210, 6}};
    // Starts at 1 because 0 is no colour of its own but means BYBLOCK.
    for (int i = 1; i < 256; ++i) {
        const auto it = repeated.find(i);
        EXPECT_EQ(NearestPaletteIndex(qvx::DrawingPaletteColour(i), qvx::DrawingPalette()), it != repeated.end() ? it->second : i)
            << i;
    }
    // Black has to go to 7 and white to 255; the loop above already shows that these two entries
    // differ, as each comes back as itself.
    EXPECT_EQ(NearestPaletteIndex(RGB(0, 0, 0), qvx::DrawingPalette()), 7);
    EXPECT_EQ(NearestPaletteIndex(RGB(255, 255, 255), qvx::DrawingPalette()), 255);
}

} // namespace
