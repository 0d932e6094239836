#pragma once
// DWG/DXF import: the lines, points, circles, arcs, solids, 3D faces and polylines of a drawing's
// model and paper space become drawing objects of the document, on layers named after the drawing's.
// Blocks, inserts, dimensions, splines and the other kinds give nothing; the import tells how many of
// each kind it left out.

#include "dwgkit/core/DwgKitTypes.h"
#include "platform/core/Afx.h"

#include <cstdint>

#include <map>
#include <string>
#include <vector>

class CDocInfo;
class WZLayer;
class WZObject;
class WZPolygon;
struct DwgKitDrawing;
struct DwgKitEntityRecord;
struct DwgKitEntityData;
struct DwgKitLwPolylineData;
struct DwgKitHandle;

namespace qvx {

class IDxfChoices;
class IProgress;

struct DxfImportReport {
    // The user cancelled the unit choice: nothing was read.
    bool cancelled = false;
    // The toolkit read the file.
    bool loaded = false;
    int objects = 0;
    // Entities that gave no object: kinds not converted, unknown layers, colour numbers out of range.
    int skipped = 0;
    // Of those, the kinds not converted by their record name (INSERT, DIMENSION ...) and how many.
    std::map<std::string, int> notConverted;
    // Of those, entities refused for their layer, colour number or coordinates.
    int refused = 0;
};

// What an import left out, one line per cause; empty when it converted everything.
std::string DxfLeftOutText(const DxfImportReport& report);

// One import into one document at one scale; what it holds (the open polylines) lives and dies with it.
class DxfImportRun {
public:
    DxfImportRun(CDocInfo& doc, double metresPerUnit);
    ~DxfImportRun();
    DxfImportRun(const DxfImportRun&) = delete;
    DxfImportRun& operator=(const DxfImportRun&) = delete;

    // The drawing's layers: a document layer of the same name (any case) stands for it, else a new layer
    // marked as imported is made.
    void ImportLayers(DwgKitDrawing* drawing);
    // The entities of paper space and model space in stored order; a cancelled progress stops the walk,
    // and what was converted stays. Imported layers left empty are removed again; the first layer
    // becomes current.
    void ConvertEntities(DwgKitDrawing* drawing, IProgress& progress);
    // Converts one entity into at most one object added to the document.
    void ConvertDxfEntity(DwgKitDrawing* drawing, const DwgKitEntityRecord& common, const DwgKitEntityData& data);
    // A polygon of a lightweight polyline's vertices (bulges and widths ignored), added to the document.
    WZPolygon* MakeDxfPolygon(const DwgKitEntityRecord& common, const DwgKitLwPolylineData& polyline, WZLayer* layer,
                              COLORREF colour);

    const DxfImportReport& Report() const { return mReport; }

private:
    struct OpenPolyline {
        WZPolygon* polygon;
        WZLayer* layer;
        COLORREF colour;
        int16_t flags;
        // A 2D polyline's plane.
        DwgKitPoint3 extrusion;
        double elevation;
    };

    void WalkEntities(DwgKitDrawing* drawing, const char* block, int& done, IProgress& progress);
    void FinishLayers();
    WZLayer* LayerOfHandle(const BYTE handle[8]) const;
    void AddToDocument(WZObject* object, WZLayer* layer, COLORREF colour, bool maybeTrack);
    void AppendVertex(OpenPolyline& open, const DwgKitPoint3& location);
    void FinishPolyline();
    // The colour number an entity stands for: BYLAYER its drawing layer's, BYBLOCK (outside any block) 7.
    int16_t ResolvedColourNumber(int16_t number, const DwgKitHandle& layer) const;
    void AddText(const DwgKitEntityData& data, WZLayer* layer, COLORREF colour);
    void NoteNotConverted(DwgKitDrawing* drawing, const DwgKitEntityRecord& common, const DwgKitEntityData& data);

    CDocInfo& mDoc;
    double mScale;
    std::vector<OpenPolyline> mOpenPolylines;
    // The colour number of each drawing layer, by its handle.
    std::map<uint64_t, int16_t> mLayerColours;
    DxfImportReport mReport;
};

// The whole import of a DWG or DXF file: the unit choice, loading, conversion, the layout's growth
// and a zoom to all objects. A file the toolkit cannot read is reported to the user.
DxfImportReport ImportDxfDwgFile(const char* path, CDocInfo& doc, IDxfChoices& choices);

} // namespace qvx
