/*
 * Reads a DWG or DXF file through the toolkit and turns its entities into document objects, scaled
 * to metres. ImportDxfDwgFile asks for the unit, and LoadAndConvert loads the drawing and drives
 * one DxfImportRun over it. Layers must be imported before entities, because each entity finds its
 * document layer by the handle, and its BYLAYER colour by the table, that ImportLayers leaves
 * behind. Heavy polylines arrive as several entities and are gathered on a stack until their
 * SEQEND; the other converted kinds become an object at once. The layout and the view are adjusted
 * last, from the document's new extent.
 */
#include "formats/dwg/DxfImport.h"

#include "document/CDocInfo.h"
#include "dwgkit/core/DwgKitContext.h"
#include "dwgkit/core/DwgKitDrawing.h"
#include "dwgkit/core/DwgKitMatrix.h"
#include "dwgkit/core/DwgKitUtil.h"
#include "dwgkit/dxf/DxfProxyStream.h"
#include "dwgkit/dxf/DxfTypeNames.h"
#include "formats/dwg/DxfChoices.h"
#include "formats/dwg/DxfFrontEnd.h"
#include "formats/dwg/DxfTransferMark.h"
#include "formats/dwg/DxfUnits.h"
#include "foundation/LogFile.h"
#include "foundation/Progress.h"
#include "objects/ProgramServices.h"
#include "objects/WZLayer.h"
#include "objects/WZPoint.h"
#include "objects/tools/WZToolSet.h"
#include "objects/tools/WZZoomTool.h"
#include "objects/DrawingPalette.h"
#include "scenery/text/WZText.h"
#include "track/circle/WZCircle.h"
#include "track/line/WZLine.h"
#include "track/polygon/WZPolygon.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

namespace qvx {

namespace {

// Colour numbers 0 and 256 are references, not colours: ResolvedColourNumber replaces them before
// the palette is asked.
constexpr int16_t kColourByBlock = 0;
constexpr int16_t kColourByLayer = 256;
constexpr int16_t kColourWhiteFill = 7;
constexpr int16_t kPolylineClosed = 0x1;
// 3D polylines, meshes and polyface meshes hold their vertices in world coordinates.
constexpr int16_t kPolylineInWorld = 0x08 | 0x10 | 0x40;
// Vertices of a polyface mesh that only list faces carry no point.
constexpr int16_t kVertexFaceRecord = 0x80;
// A polyface point carries this bit together with 0x80, a face record 0x80 alone, so both bits
// have to be tested to tell them apart.
constexpr int16_t kVertexPolyfacePoint = 0x40;
// The bit of the document's mOwnerFlags that GrowLayout sets.
constexpr BYTE kOriginCentred = 0x04;
constexpr int kProgressEvery = 64;

WZVector3 Scaled(const DwgKitPoint3& p, double scale) { return WZVector3(p.x * scale, p.y * scale, p.z * scale); }

bool IsNullHandle(const BYTE handle[8])
{
    for (int i = 0; i < 8; ++i)
        if (handle[i] != 0)
            return false;
    return true;
}

// The colour of a resolved colour number; false for numbers outside 1..255.
bool EntityColour(int16_t number, COLORREF& colour)
{
    // A number still 0 or 256 after resolving, as from a damaged layer record, is refused here,
    // and the colour is left unset.
    if (number < 1 || number > 255)
        return false;
    colour = DrawingPaletteColour(number);
    return true;
}

// A text's insertion point lies on its baseline; the plan text is placed by its top, one height
// above, turned with the text.
WZVector3 TextTop(const DwgKitTextData& text, double scale)
{
    // For rotation 0 the upward direction is 90 degrees: a text of height 2 inserted at (10, 5)
    // with scale 1 gets its top at (10, 7). Turned by 90 degrees, the same text gets it at (8, 5).
    const double up = text.rotation + M_PI / 2.0;
    return WZVector3(scale * text.insertion.x + scale * text.height * std::cos(up),
                     scale * text.insertion.y + scale * text.height * std::sin(up), scale * text.insertion.z);
}

// Entities drawn in a plane (circles, arcs, solids, texts, light polylines) hold their points in the
// object coordinate system of their extrusion direction; most lie in the world's plan already.
bool InWorldPlan(const DwgKitPoint3& extrusion)
{
    // The comparison is exact on purpose of the default direction (0, 0, 1); a plane tilted ever
    // so slightly goes through the full conversion.
    return extrusion.x == 0.0 && extrusion.y == 0.0 && extrusion.z == 1.0;
}

bool InWorldPlan(const DwgKitEntityRecord& common) { return InWorldPlan(common.extrusion); }

DwgKitPoint3 ToWorld(const DwgKitEntityRecord& common, const DwgKitPoint3& p)
{
    return InWorldPlan(common) ? p : DwgKitOcsToWcs(common.extrusion, p);
}

// The plan angle of the direction that has the given angle in the entity's plane.
double WorldAngle(const DwgKitEntityRecord& common, double angle)
{
    if (InWorldPlan(common))
        return angle;
    // Converts two points, the plane's origin and one at distance 1 along the angle, and takes the
    // direction between them. With extrusion (0, 0, -1) the x axis is mirrored, so 30 degrees in
    // the plane become 150 in the plan.
    const DwgKitPoint3 origin = DwgKitOcsToWcs(common.extrusion, DwgKitPoint3{});
    const DwgKitPoint3 towards = DwgKitOcsToWcs(common.extrusion, DwgKitPoint3{std::cos(angle), std::sin(angle), 0.0});
    return std::atan2(towards.y - origin.y, towards.x - origin.x);
}

bool IsFinite(const DwgKitPoint3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Whether the fields the conversion reads are numbers (a damaged file may hold infinities or NaN).
bool HasFiniteFields(int16_t type, const DwgKitEntityData& data)
{
    // Polylines fall to the default and are checked where they are used: the elevation when a
    // POLYLINE is opened, the points and elevation of a light polyline in MakeDxfPolygon. A kind
    // newly converted needs its own case here, or its infinities and NaN reach the document.
    switch (type) {
    case kDwgKitLine:
    case kDwgKit3dLine:
        return IsFinite(data.line.start) && IsFinite(data.line.end);
    case kDwgKitPoint:
        return IsFinite(data.point.position);
    case kDwgKitCircle:
        return IsFinite(data.circle.centre) && std::isfinite(data.circle.radius);
    case kDwgKitArc:
        return IsFinite(data.arc.centre) && std::isfinite(data.arc.radius) && std::isfinite(data.arc.startAngle) &&
               std::isfinite(data.arc.endAngle);
    case kDwgKitSolid:
    case kDwgKit3dFace: {
        const DwgKitPoint3* corner = type == kDwgKitSolid ? data.corners.corner : data.face.corner;
        return IsFinite(corner[0]) && IsFinite(corner[1]) && IsFinite(corner[2]) && IsFinite(corner[3]);
    }
    case kDwgKitVertex:
        return IsFinite(data.vertex.location);
    case kDwgKitText:
        return IsFinite(data.text.insertion) && std::isfinite(data.text.height) && std::isfinite(data.text.rotation);
    default:
        return true;
    }
}

// Angles are in radians and are not scaled, while centre and radius are. The end points are
// derived from the scaled values so that they agree with them; a full circle passes 0 for both
// angles and so has both ends at (centre.x + radius, centre.y).
WZCircle* MakeCircle(CDocInfo& doc, const DwgKitPoint3& centre, double radius, double start, double end, double scale)
{
    auto* circle = new WZCircle(&doc);
    circle->mArcCenter = Scaled(centre, scale);
    circle->mArcRadius = radius * scale;
    circle->mStartAngle = start;
    circle->mEndAngle = end;
    const WZVector3& c = circle->mArcCenter;
    circle->mStart = WZVector3(c.x + circle->mArcRadius * std::cos(start), c.y + circle->mArcRadius * std::sin(start), c.z);
    circle->mEnd = WZVector3(c.x + circle->mArcRadius * std::cos(end), c.y + circle->mArcRadius * std::sin(end), c.z);
    return circle;
}

// The first three corners, and the fourth when it differs from the first and the third.
WZPolygon* MakeCornerPolygon(CDocInfo& doc, const DwgKitPoint3 (&corner)[4], double scale)
{
    auto* polygon = new WZPolygon(&doc);
    for (int i = 0; i < 3; ++i)
        polygon->AppendPoint(Scaled(corner[i], scale));
    const WZVector3 fourth = Scaled(corner[3], scale);
    const WZVector3 first = Scaled(corner[0], scale);
    const WZVector3 third = Scaled(corner[2], scale);
    // The limit is on the squared distance, so corners closer than 1e-8 metres count as equal. A
    // triangle stored with its third corner repeated as the fourth thus gives three points, not
    // four.
    if (WZVector3::DistanceSq(fourth, first) >= 1e-16 && WZVector3::DistanceSq(fourth, third) >= 1e-16)
        polygon->AppendPoint(fourth);
    return polygon;
}

} // namespace

DxfImportRun::DxfImportRun(CDocInfo& doc, double metresPerUnit) : mDoc(doc), mScale(metresPerUnit) {}

DxfImportRun::~DxfImportRun()
{
    // A POLYLINE without its SEQEND never reached the document.
    for (OpenPolyline& open : mOpenPolylines)
        delete open.polygon;
}

// Needs ImportLayers to have run on the same drawing. Both block counts are added first so that
// one progress bar spans both walks.
void DxfImportRun::ConvertEntities(DwgKitDrawing* drawing, IProgress& progress)
{
    DwgKitHandle paper, model;
    DwgKitFindBlockHeader(drawing, "*PAPER_SPACE", &paper);
    DwgKitFindBlockHeader(drawing, "*MODEL_SPACE", &model);
    const uint32_t total = DwgKitBlockEntityCount(drawing, paper) + DwgKitBlockEntityCount(drawing, model);
    // The count is unsigned and the progress takes an int, so it is capped at the largest int.
    progress.SetTotal(static_cast<int>(std::min<uint32_t>(total, 0x7FFFFFFF)));
    int done = 0;
    WalkEntities(drawing, "*PAPER_SPACE", done, progress);
    WalkEntities(drawing, "*MODEL_SPACE", done, progress);
    FinishLayers();
    // The whole import is one step of undo: its records continue to the empty one that ends it.
    if (mReport.objects > 0)
        mDoc.RecordChange(nullptr, nullptr, FALSE);
}

void DxfImportRun::ImportLayers(DwgKitDrawing* drawing)
{
    // Handles and marks of an earlier import or export must not catch this drawing's entities or
    // its empty layers.
    for (POSITION pos = mDoc.mLayers.GetHeadPosition(); pos != nullptr;) {
        auto* layer = static_cast<WZLayer*>(mDoc.mLayers.GetNext(pos));
        // ImportLayers clears the handle of every layer, so afterwards only layers matched or made
        // for this drawing can be found by handle.
        std::memset(layer->mDwgHandle, 0, sizeof layer->mDwgHandle);
        layer->mCreatedByImport = 0;
    }
    const DwgKitHeaderRecord* header = DwgKitDrawingHeader(drawing);
    const double elevation = header != nullptr ? header->ELEVATION * mScale : 0.0;
    DwgKitLayerRecord record;
    DwgKitLayerRewind(drawing);
    while (DwgKitLayerNext(drawing, &record)) {
        if (record.erased != 0)
            continue;
        // A negative colour number marks a layer that is switched off; its size is still the
        // colour. A layer stored with -3 gives BYLAYER entities colour 3.
        mLayerColours[record.handle.Value()] = static_cast<int16_t>(std::abs(static_cast<int>(record.colour)));
        bool known = false;
        for (POSITION pos = mDoc.mLayers.GetHeadPosition(); pos != nullptr && !known;) {
            auto* layer = static_cast<WZLayer*>(mDoc.mLayers.GetNext(pos));
            // A matched layer keeps its own colour, visibility and elevation; only the handle is
            // taken over. BYLAYER entities still get the drawing's layer colour, from
            // mLayerColours.
            if (layer->mName.CompareNoCase(record.name) != 0)
                continue;
            layer->SetDwgHandle(record.handle.b);
            // Clearing the mark keeps FinishLayers from removing a layer of the document that got
            // no objects.
            layer->mCreatedByImport = 0;
            known = true;
        }
        if (known)
            continue;
        // The defaults describe an ordinary layer: on, neither frozen nor locked. The on state is
        // asked for separately, since the sign of the colour is dropped.
        uint8_t on = 1, frozen = 0, frozenNew = 0, locked = 0;
        DwgKitLayerStateByHandle(drawing, record.handle, &on, &frozen, &frozenNew, &locked);
        auto* layer = new WZLayer();
        layer->SetDwgHandle(record.handle.b);
        layer->mCreatedByImport = 1;
        layer->mName = record.name;
        layer->mColor = DrawingPaletteColour(std::abs(static_cast<int>(record.colour)));
        layer->mVisible = on != 0;
        layer->mFrozen = frozen != 0;
        layer->mAllowReferencesWhileFrozen = locked == 0;
        // Header lengths are in drawing units, so the default elevation is scaled like the
        // coordinates; without a header it is 0.
        layer->mDefaultElevation = elevation;
        mDoc.AddLayer(nullptr, layer, true);
    }
}

// Walks one block's entities in stored order. The running count belongs to the caller and
// continues from paper space into model space; a missing block or list simply adds nothing.
void DxfImportRun::WalkEntities(DwgKitDrawing* drawing, const char* block, int& done, IProgress& progress)
{
    DwgKitHandle handle;
    if (!DwgKitFindBlockHeader(drawing, block, &handle))
        return;
    DwgKitRecordList* list = DwgKitBlockEntityList(drawing, handle);
    if (list == nullptr)
        return;
    // The same two records are refilled for each entity, so whatever must outlast one conversion
    // has to be copied, as OpenPolyline does with the flags, extrusion and elevation.
    auto common = std::make_unique<DwgKitEntityRecord>();
    auto data = std::make_unique<DwgKitEntityData>();
    DwgKitEntityRewind(list);
    // Cancelling is tested before the next entity is read, so a cancel during paper space also
    // keeps model space from being converted.
    while (!progress.IsCancelled() && DwgKitEntityNext(list, common.get(), data.get())) {
        ConvertDxfEntity(drawing, *common, *data);
        if (++done % kProgressEvery == 0)
            progress.Update(done);
    }
    progress.Update(done);
}

void DxfImportRun::FinishLayers()
{
    // The contents have to be counted first, since the test below relies on mObjectCount.
    mDoc.CountLayerContents();
    for (POSITION pos = mDoc.mLayers.GetHeadPosition(); pos != nullptr;) {
        // GetNext moves the position on before the layer may be removed, so the walk does not
        // stand on a removed element.
        auto* layer = static_cast<WZLayer*>(mDoc.mLayers.GetNext(pos));
        if (layer->mCreatedByImport != 0 && layer->mObjectCount == 0)
            mDoc.RemoveLayer(layer);
    }
    // ConvertDxfEntity changes the current layer as it goes; this puts it on a definite one, after
    // the empty layers are gone.
    if (!mDoc.mLayers.IsEmpty())
        mDoc.SetCurrentLayer(static_cast<WZLayer*>(mDoc.mLayers.GetHead()));
}

WZLayer* DxfImportRun::LayerOfHandle(const BYTE handle[8]) const
{
    // Layers without a counterpart in the drawing hold an all-zero handle, so a null handle must
    // not be searched for among them.
    if (IsNullHandle(handle))
        return nullptr;
    for (POSITION pos = mDoc.mLayers.GetHeadPosition(); pos != nullptr;) {
        auto* layer = static_cast<WZLayer*>(mDoc.mLayers.GetNext(pos));
        if (layer->HasDwgHandle(handle))
            return layer;
    }
    return nullptr;
}

// The common last step of every conversion: layer, bounds and colour are set before the object is
// numbered and added. The document then holds the object, and the undo record is left open to be
// continued by the next one. Only lines, circles and arcs pass maybeTrack, and they become track
// only when their layer asks for it.
void DxfImportRun::AddToDocument(WZObject* object, WZLayer* layer, COLORREF colour, bool maybeTrack)
{
    object->SetLayer(layer, FALSE);
    object->GetBounds(mDoc.PlanContext());
    object->SetColor(colour);
    if (maybeTrack && layer->mNewObjectsAsTrack != 0)
        object->SetTrack(TRUE, FALSE);
    mDoc.AssignObjectNumber(object, TRUE, nullptr);
    mDoc.AddObject(object, TRUE, TRUE);
    mDoc.RecordChange(nullptr, object, TRUE);
    ++mReport.objects;
}

void DxfImportRun::ConvertDxfEntity(DwgKitDrawing* drawing, const DwgKitEntityRecord& common, const DwgKitEntityData& data)
{
    // The checks on layer, colour and numbers come before any object is made, so a refused entity
    // leaves nothing to clean up. It counts both as skipped and as refused.
    WZLayer* layer = LayerOfHandle(common.layer.b);
    COLORREF colour = 0;
    const int16_t number = ResolvedColourNumber(common.colour, common.layer);
    if (layer == nullptr || !EntityColour(number, colour) || !HasFiniteFields(common.type, data)) {
        ++mReport.skipped;
        ++mReport.refused;
        return;
    }
    mDoc.SetCurrentLayer(layer);
    // Colour number 7 always fills white, whatever the palette returns for it as a line colour.
    const COLORREF fill = number == kColourWhiteFill ? RGB(255, 255, 255) : colour;
    switch (common.type) {
    case kDwgKitLine:
    case kDwgKit3dLine:
        // Lines, points and 3D faces are stored in world coordinates and are only scaled; ToWorld
        // is for the kinds stored in their own plane.
        AddToDocument(new WZLine(Scaled(data.line.start, mScale), Scaled(data.line.end, mScale), &mDoc), layer, colour, true);
        return;
    case kDwgKitPoint: {
        auto* point = new WZPoint(&mDoc);
        point->SetStartPoint(Scaled(data.point.position, mScale));
        AddToDocument(point, layer, colour, false);
        return;
    }
    case kDwgKitCircle:
        AddToDocument(MakeCircle(mDoc, ToWorld(common, data.circle.centre), data.circle.radius, 0.0, 0.0, mScale), layer,
                      colour, true);
        return;
    case kDwgKitArc: {
        // Seen from below its plane an arc runs clockwise: from above, it runs from its end to its start.
        const bool fromBelow = common.extrusion.z < 0.0;
        // With extrusion (0, 0, -1), an arc from 0 to 90 degrees has its start taken from 90,
        // which stays 90, and its end from 0, which becomes 180. Without the swap it would run
        // from 180 to 90 and cover the other three quarters of the circle.
        const double start = WorldAngle(common, fromBelow ? data.arc.endAngle : data.arc.startAngle);
        const double end = WorldAngle(common, fromBelow ? data.arc.startAngle : data.arc.endAngle);
        AddToDocument(MakeCircle(mDoc, ToWorld(common, data.arc.centre), data.arc.radius, start, end, mScale), layer,
                      colour, true);
        return;
    }
    case kDwgKitSolid:
    case kDwgKit3dFace: {
        DwgKitPoint3 corner[4];
        for (int i = 0; i < 4; ++i)
            corner[i] = common.type == kDwgKitSolid ? ToWorld(common, data.corners.corner[i]) : data.face.corner[i];
        WZPolygon* polygon = MakeCornerPolygon(mDoc, corner, mScale);
        if (common.type == kDwgKit3dFace)
            polygon->SetContourPlane(TRUE);
        AddToDocument(polygon, layer, colour, false);
        // After the colour: a face is filled in its fill colour.
        polygon->SetFillColor(fill);
        return;
    }
    case kDwgKitPolyline:
        // The polygon is not in the document yet: the stack owns it until FinishPolyline takes it,
        // or the destructor deletes it. A damaged elevation becomes 0 here, as HasFiniteFields
        // does not look at polylines.
        mOpenPolylines.push_back({new WZPolygon(&mDoc), layer, colour, data.polyline.flags, common.extrusion,
                                  std::isfinite(data.polyline.elevation) ? data.polyline.elevation : 0.0});
        return;
    case kDwgKitVertex:
        // Vertex flags 0x80 mean a face record and are passed over; 0xC0 (polyface point) and 0
        // (plain vertex) are appended. A vertex outside a polyline is ignored.
        if (!mOpenPolylines.empty() && (data.vertex.flags & (kVertexFaceRecord | kVertexPolyfacePoint)) != kVertexFaceRecord)
            AppendVertex(mOpenPolylines.back(), data.vertex.location);
        return;
    case kDwgKitSeqend:
        FinishPolyline();
        return;
    case kDwgKitText: {
        // The entity is const, so the text is placed in a copy; insertion and rotation are both
        // brought into the plan because TextTop combines them.
        DwgKitEntityData placed = data;
        placed.text.insertion = ToWorld(common, data.text.insertion);
        placed.text.rotation = WorldAngle(common, data.text.rotation);
        AddText(placed, layer, colour);
        return;
    }
    default:
        break;
    }
    // The light polyline's type code is asked of the drawing, so it cannot be a case of the
    // switch. The test against 0 keeps an entity of type 0 from matching a code of 0.
    if (common.type == DwgKitLwPolylineTypeCode(drawing) && common.type != 0) {
        MakeDxfPolygon(common, data.lwpolyline, layer, colour);
        return;
    }
    NoteNotConverted(drawing, common, data);
}

int16_t DxfImportRun::ResolvedColourNumber(int16_t number, const DwgKitHandle& layer) const
{
    if (number == kColourByBlock)
        return kColourWhiteFill;
    if (number != kColourByLayer)
        return number;
    // A layer missing from the table gives 7, the same as BYBLOCK. The result is not resolved a
    // second time.
    const auto found = mLayerColours.find(layer.Value());
    return found != mLayerColours.end() ? found->second : kColourWhiteFill;
}

// Expects insertion and rotation already in the plan, but still in drawing units: position and
// height are scaled here, so a height of 2.5 at 0.001 metres per unit gives a size of 0.0025.
void DxfImportRun::AddText(const DwgKitEntityData& data, WZLayer* layer, COLORREF colour)
{
    auto* text = new WZText(&mDoc);
    text->mSingleLine = true;
    text->SetText(data.textValue);
    text->mStart = TextTop(data.text, mScale);
    text->SetAngle(data.text.rotation);
    text->SetSize(static_cast<float>(mScale * data.text.height));
    // Its own box, so its end is not left at the origin.
    text->EstimateBox();
    AddToDocument(text, layer, colour, false);
}

void DxfImportRun::NoteNotConverted(DwgKitDrawing* drawing, const DwgKitEntityRecord& common,
                                    const DwgKitEntityData& data)
{
    // Counted before the viewport test, so viewports appear in skipped but not in the kinds told
    // to the user.
    ++mReport.skipped;
    const int16_t type = common.type;
    // A viewport is a view of paper space, not a part of the drawing.
    if (type == kDwgKitViewport)
        return;
    const char* name = "";
    // Fixed type numbers index the name table. Above it lie numbers that depend on the drawing, so
    // those are compared with the drawing's own codes and then looked up among its classes; a
    // proxy is looked up by the class number in its stream instead of its own type.
    if (type >= 0 && type < static_cast<int16_t>(std::size(kDwgKitDxfTypeNames)))
        name = kDwgKitDxfTypeNames[type];
    else if (type == DwgKitHatchTypeCode(drawing))
        name = "HATCH";
    else if (type == DwgKitImageTypeCode(drawing))
        name = "IMAGE";
    else if (type == DwgKitOle2FrameTypeCode(drawing))
        name = "OLE2FRAME";
    else if (const DwgKitClassRecord* cls = DwgKitFindClassByNumber(
                 drawing, type == kDwgKitProxyEntity ? DwgKitProxyStreamClass(data.proxy.stream) : type))
        name = cls->dxfName;
    // Without a name the number itself becomes the key, such as "entity of type 500", so different
    // unknown kinds are still counted apart.
    ++mReport.notConverted[*name != '\0' ? name : "entity of type " + std::to_string(type)];
}

// A 2D polyline's vertices lie in its own plane at its elevation, like a light polyline's.
void DxfImportRun::AppendVertex(OpenPolyline& open, const DwgKitPoint3& location)
{
    DwgKitPoint3 p = location;
    // Flags 0x01 have none of the world bits, so the vertex is converted, with its own z replaced
    // by the polyline's elevation; flags 0x09 mark a 3D polyline, whose vertex is only scaled.
    if ((open.flags & kPolylineInWorld) == 0 && !InWorldPlan(open.extrusion))
        p = DwgKitOcsToWcs(open.extrusion, DwgKitPoint3{location.x, location.y, open.elevation});
    open.polygon->AppendPoint(Scaled(p, mScale));
}

void DxfImportRun::FinishPolyline()
{
    if (mOpenPolylines.empty())
        return;
    // Copied and popped before anything else, so the polygon has one owner at a time: the
    // destructor no longer sees it, and the unique_ptr holds it until the document takes it.
    OpenPolyline open = mOpenPolylines.back();
    mOpenPolylines.pop_back();
    std::unique_ptr<WZPolygon> polygon(open.polygon);
    // The polygon is always left open, so closing is done by repeating the first vertex: A, B, C
    // with the closed flag becomes A, B, C, A. An empty polyline has no first vertex to repeat.
    if ((open.flags & kPolylineClosed) != 0 && polygon->GetVertexCount() > 0)
        polygon->AppendPoint(polygon->GetFirstVertex());
    polygon->SetOpen(TRUE);
    polygon->SetPlain(TRUE);
    AddToDocument(polygon.release(), open.layer, open.colour, false);
}

WZPolygon* DxfImportRun::MakeDxfPolygon(const DwgKitEntityRecord& common, const DwgKitLwPolylineData& polyline,
                                        WZLayer* layer, COLORREF colour)
{
    // In the plan the polyline lies at 0; in a plane of its own its elevation places it.
    const double elevation = InWorldPlan(common) || !std::isfinite(polyline.elevation) ? 0.0 : polyline.elevation;
    auto polygon = std::make_unique<WZPolygon>(&mDoc);
    DwgKitBlobCursor* cursor = polyline.vertices != nullptr ? DwgKitBlobOpenRead(polyline.vertices) : nullptr;
    // Each vertex is a point, then a bulge and then two widths if the flags say so. The ignored
    // numbers must still be read, or the next point would start in the middle of them. A failed
    // read or a damaged point ends the loop, and the vertices before it are kept.
    for (int32_t i = 0; cursor != nullptr && i < polyline.vertexCount; ++i) {
        DwgKitPoint2 p{};
        double ignored = 0.0;
        if (!DwgKitBlobReadPoint2(cursor, &p) || !std::isfinite(p.x) || !std::isfinite(p.y))
            break;
        if ((polyline.flags & kDwgKitLwBulges) != 0 && !DwgKitBlobReadDouble(cursor, &ignored))
            break;
        if ((polyline.flags & kDwgKitLwWidths) != 0 &&
            (!DwgKitBlobReadDouble(cursor, &ignored) || !DwgKitBlobReadDouble(cursor, &ignored)))
            break;
        polygon->AppendPoint(Scaled(ToWorld(common, DwgKitPoint3{p.x, p.y, elevation}), mScale));
    }
    if (cursor != nullptr)
        DwgKitBlobClose(cursor);
    // Unlike FinishPolyline, a closed polyline is left as a closed polygon here, without repeating
    // its first vertex.
    if ((polyline.flags & kDwgKitLwClosed) == 0)
        polygon->SetOpen(TRUE);
    polygon->SetPlain(TRUE);
    polygon->SetFillColor(colour);
    WZPolygon* made = polygon.release();
    // The document has the polygon from here on; the pointer is returned for use, not for
    // deleting.
    AddToDocument(made, layer, colour, false);
    return made;
}

namespace {

// The layout reaches at least to the imported objects, in whole metres; objects left of or below the
// origin make it origin-centred.
void GrowLayout(CDocInfo& doc)
{
    const WZVector3 upper = doc.GetUpperCorner();
    const WZVector3 lower = doc.GetLowerCorner();
    // The larger distance from the origin on either side counts: with an upper x of 12.3 and a
    // lower x of -20.2 the width needed is 20.2. A layout that is already larger is not shrunk.
    const double x = std::max(upper.x, std::fabs(lower.x));
    const double y = std::max(upper.y, std::fabs(lower.y));
    if (x > doc.mDrawingSize.x)
        doc.mDrawingSize.x = std::floor(x + 0.9999);
    if (y > doc.mDrawingSize.y)
        doc.mDrawingSize.y = std::floor(y + 0.9999);
    // Objects up to half a metre beyond the origin do not turn the layout into an origin-centred
    // one.
    if (lower.x < -0.5 || lower.y < -0.5)
        doc.mOwnerFlags |= kOriginCentred;
    doc.mDrawingMax = WZVector3(doc.mDrawingSize.x, doc.mDrawingSize.y, doc.mDrawingMax.z);
    // The size counts in both directions here: a width of 21 then spans x from -21 to 21. The z
    // limits stay as they were.
    if (doc.OriginCentred())
        doc.mDrawingMin = WZVector3(-doc.mDrawingSize.x, -doc.mDrawingSize.y, doc.mDrawingMin.z);
}

void ZoomToAll(CDocInfo& doc)
{
    WZToolSet* tools = doc.Tools();
    // Does nothing when the document has no tools or no zoom tool among them.
    auto* zoom = tools != nullptr ? dynamic_cast<WZZoomTool*>(tools->ToolOfKind(kToolZoom)) : nullptr;
    if (zoom != nullptr)
        zoom->ZoomToAllObjects();
}

// The import reads 2D polylines as the file stores them (POLYLINE, VERTEX, SEQEND); the toolkit
// otherwise turns them into lightweight ones while it loads.
class PolylinesAsStored {
public:
    // Without a toolkit context to ask, 1 is remembered as the value to restore.
    PolylinesAsStored() : mBefore(DwgKitCtx() != nullptr ? DwgKitCtx()->optionB : 1) { DwgKitSetOptionB(0); }
    ~PolylinesAsStored() { DwgKitSetOptionB(mBefore); }
    PolylinesAsStored(const PolylinesAsStored&) = delete;
    PolylinesAsStored& operator=(const PolylinesAsStored&) = delete;

private:
    uint8_t mBefore;
};

// The order matters throughout: the readers are installed and the polyline option set before
// loading, and the layers exist before the track choice, which must precede the entities because
// AddToDocument reads each layer's mNewObjectsAsTrack as it adds.
DxfImportReport LoadAndConvert(const char* path, CDocInfo& doc, IDxfChoices& choices, double scale)
{
    DxfImportReport report;
    DxfTransferMark mark(doc);
    DwgKitInstallDwgReader();
    DwgKitInstallDxfReader();
    // Cleared so that the dropped entities counted after loading are this file's.
    DwgKitClearWarnings();
    const PolylinesAsStored polylines;
    // Declared after the polyline option and before the run, so it is freed after the run has
    // ended and before the option is restored.
    const std::unique_ptr<DwgKitDrawing, int (*)(DwgKitDrawing*)> drawing(DwgKitLoadDrawing(path, 1), DwgKitFreeDrawing);
    if (drawing == nullptr) {
        // A fatal error the toolkit gave up on is told in its own words; otherwise the general
        // hint about versions is shown.
        const std::string fatal = DxfFatalMessage();
        doc.Services().MessageBox(!fatal.empty() ? CString(fatal.c_str())
                                                 : CString("DXF/DWG file must be version 3 through 14.  \n"
                                                           "If you are having a problem with a DWG file,\n"
                                                           "save it as an R-12 DXF file instead."),
                                  MB_OK, 0);
        return report;
    }
    if (const uint32_t dropped = DwgKitWarningCount(kDwgKitWarnEntitiesDropped))
        LogPrintfLevel(LogWarning, "%s: %u entities of the drawing could not be placed", path, dropped);
    DxfImportRun run(doc, scale);
    run.ImportLayers(drawing.get());
    choices.ChooseTrackLayers(doc);
    std::unique_ptr<IProgress> progress = doc.Services().StartProgress("Importing...");
    run.ConvertEntities(drawing.get(), *progress);
    // The progress is ended before a message box may open.
    progress.reset();
    report = run.Report();
    // Set after the copy, since assigning the run's report overwrites the whole structure.
    report.loaded = true;
    const std::string leftOut = DxfLeftOutText(report);
    if (!leftOut.empty()) {
        LogPrintfLevel(LogWarning, "DXF/DWG import of %s left out: %s", path, leftOut.c_str());
        doc.Services().MessageBox(
            (std::string("Parts of ") + path + " were not imported:\n" + leftOut).c_str(), MB_OK | MB_ICONINFORMATION, 0);
    }
    return report;
}

} // namespace

std::string DxfLeftOutText(const DxfImportReport& report)
{
    std::string text;
    // The map is sorted by name, so 5 INSERT and 2 DIMENSION read "2 DIMENSION, 5 INSERT" whatever
    // their order in the drawing.
    for (const auto& [name, count] : report.notConverted)
        text += (text.empty() ? "" : ", ") + std::to_string(count) + " " + name;
    if (!text.empty())
        text = "entities of kinds not converted: " + text + ".";
    // Refused entities have no kind listed, only their number; the line break appears only when a
    // line about kinds precedes it.
    if (report.refused > 0)
        text += std::string(text.empty() ? "" : "\n") + std::to_string(report.refused) +
                " entities on no layer of the drawing, with a colour number out of range or with coordinates "
                "that are not numbers.";
    return text;
}

DxfImportReport ImportDxfDwgFile(const char* path, CDocInfo& doc, IDxfChoices& choices)
{
    // Asked before anything is changed, so cancelling leaves the document and the tool kit window
    // as they were.
    const std::optional<int> unit = choices.ChooseUnit(true);
    if (!unit) {
        DxfImportReport cancelled;
        cancelled.cancelled = true;
        return cancelled;
    }
    IProgramServices& services = doc.Services();
    // The earlier state is remembered so that a tool kit the user had hidden is not shown
    // afterwards.
    const bool toolKitShown = services.IsToolKitVisible();
    if (toolKitShown)
        services.HideToolKit();
    const DxfImportReport report = LoadAndConvert(path, doc, choices, DxfMetresPerUnit(*unit));
    GrowLayout(doc);
    ZoomToAll(doc);
    if (toolKitShown)
        services.ShowToolKit();
    return report;
}

} // namespace qvx
