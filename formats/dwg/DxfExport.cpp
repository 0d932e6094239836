/*
 * Writes the document to a DXF or DWG file through the toolkit. WriteDxfDwgFile asks for the unit,
 * has BuildDxfDrawing make a drawing in memory, saves it and reports the outcome to the user and
 * the caller. The layers are built before the objects, because each document layer is given its
 * handle in the new drawing, and those handles must be in place when the objects export
 * themselves. Lengths are scaled from metres to the chosen unit on the way.
 */
#include "formats/dwg/DxfExport.h"

#include "document/CDocInfo.h"
#include "dwgkit/core/DwgKitContext.h"
#include "dwgkit/core/DwgKitDrawing.h"
#include "dwgkit/core/DwgKitUtil.h"
#include "formats/dwg/DxfChoices.h"
#include "formats/dwg/DxfFrontEnd.h"
#include "formats/dwg/DxfTransferMark.h"
#include "formats/dwg/DxfUnits.h"
#include "foundation/LogFile.h"
#include "objects/ProgramServices.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "objects/DrawingPalette.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace qvx {

namespace {

// Layers whose names agree in their first 31 characters end up with one name, and so share one
// layer of the drawing.
constexpr size_t kLayerNameLimit = 31;
constexpr UINT kMsgDocumentChanged = 0x8834;

// Spelled out as ranges rather than with isalnum, whose answer depends on the locale and which
// must not be given a negative char. Bytes outside ASCII are therefore not kept.
bool KeepsCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '$' || c == '-' || c == '_';
}

void CopyName(char* target, size_t size, const char* text)
{
    // strncpy writes no closing zero when the text fills the space, so the last byte is set by
    // hand. The size must be at least 1.
    std::strncpy(target, text, size - 1);
    target[size - 1] = '\0';
}

// The rewind makes the next call return the first record. A drawing without linetypes gives the
// null handle.
DwgKitHandle FirstLinetype(DwgKitDrawing* drawing)
{
    DwgKitLinetypeRecord record;
    DwgKitLinetypeRewind(drawing);
    return DwgKitLinetypeNext(drawing, &record) ? record.handle : DwgKitHandle();
}

// A positive length is a drawn dash, a negative one a gap. The pattern length adds both without
// sign: 0.5 and -0.25 give 0.75 with two dashes. An empty list makes a solid line. A failure is
// shown to the user and the export goes on.
void AddLinetype(DwgKitDrawing* drawing, const char* name, const char* description,
                 std::initializer_list<double> dashes, IMessageServices& messages)
{
    auto record = std::make_unique<DwgKitLinetypeRecord>();
    DwgKitLinetypeDefaults(record.get());
    CopyName(record->name, sizeof record->name, name);
    CopyName(record->description, sizeof record->description, description);
    for (double dash : dashes) {
        record->dashes[record->dashCount++].length = dash;
        record->patternLength += std::fabs(dash);
    }
    DwgKitNextHandle(drawing, &record->handle);
    if (!DwgKitAddLinetype(drawing, record.get()))
        messages.MessageBox("error adding linetype", MB_OK | MB_ICONINFORMATION, 0);
}

void SetExtents(DwgKitDrawing* drawing, const CDocInfo& doc, double scale)
{
    DwgKitHeaderRecord* header = DwgKitDrawingHeader(drawing);
    if (header == nullptr)
        return;
    const double width = doc.mDrawingSize.x * scale;
    const double depth = doc.mDrawingSize.y * scale;
    const bool centred = doc.OriginCentred();
    // With a centred origin the drawing reaches the full size to both sides: 100 by 50 at scale 1
    // gives (-100, -50) to (100, 50), otherwise (0, 0) to (100, 50).
    header->EXTMIN = centred ? DwgKitPoint3{-width, -depth, 0.0} : DwgKitPoint3{0.0, 0.0, 0.0};
    header->EXTMAX = DwgKitPoint3{width, depth, 0.0};
    header->TILEMODE = 0;
}

bool IsOnHiddenLayer(const WZObject& object)
{
    const WZLayer* layer = object.GetLayer();
    // An object without a layer counts as visible.
    return layer != nullptr && layer->mVisible == 0;
}

int ExportObjects(DwgKitDrawing* drawing, CDocInfo& doc, double scale)
{
    DwgKitHandle model;
    DwgKitFindBlockHeader(drawing, "*MODEL_SPACE", &model);
    DwgKitRecordList* list = DwgKitBlockEntityList(drawing, model);
    if (list == nullptr)
        return 0;
    // The same two records are handed to each object in turn, so an object's export can't count on
    // finding them fresh.
    auto common = std::make_unique<DwgKitEntityRecord>();
    auto data = std::make_unique<DwgKitEntityData>();
    int written = 0;
    // The current list: the members of the group open for editing, else the document's objects.
    for (POSITION pos = doc.mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(doc.mCurrentList->GetNext(pos));
        if (IsOnHiddenLayer(*object))
            continue;
        // Counts the objects that report success, however many entities they wrote; objects on
        // hidden layers are neither written nor counted.
        written += object->ExportToDwg(drawing, list, common.get(), data.get(), scale) != 0;
    }
    return written;
}

// What the toolkit said when a save failed: its critical error, else its error number and text.
std::string SaveFailureReason()
{
    // The critical message comes first because it says more than the number. An empty result means
    // the toolkit gave no reason, and the caller words its message accordingly.
    std::string fatal = DxfFatalMessage();
    if (!fatal.empty())
        return fatal;
    const int16_t error = DwgKitLastError();
    if (error == 0)
        return std::string();
    char text[160];
    std::snprintf(text, sizeof text, "aderror is %d: %s", error, DwgKitErrorText(error));
    return text;
}

} // namespace

// Characters are replaced one for one after the cut, so the length stays within the limit: "Track
// 1/A" becomes "Track_1_A".
std::string DxfLayerName(const CString& name)
{
    std::string result(name.GetString(), std::min<size_t>(name.GetLength(), kLayerNameLimit));
    for (char& c : result)
        if (!KeepsCharacter(c))
            c = '_';
    return result;
}

DwgKitHandle DxfAddLayer(DwgKitDrawing* drawing, const DwgKitHandle& linetype, const std::string& name, int colour,
                         IMessageServices& messages)
{
    auto record = std::make_unique<DwgKitLayerRecord>();
    DwgKitLayerDefaults(drawing, record.get());
    CopyName(record->name, sizeof record->name, name.c_str());
    record->colour = static_cast<int16_t>(colour);
    record->linetype = linetype;
    // The handle is drawn before the record is added, since the record carries it into the
    // drawing; the caller gets the same handle back.
    DwgKitNextHandle(drawing, &record->handle);
    if (!DwgKitAddLayer(drawing, record.get()))
        messages.MessageBox("error adding layer", MB_OK | MB_ICONINFORMATION, 0);
    return record->handle;
}

// The caller owns the result and frees it with DwgKitFreeDrawing; null means no drawing could be
// created. As a side effect the document's layers take on handles of this drawing, replacing those
// of an earlier export. The objects pointer may be null.
DwgKitDrawing* BuildDxfDrawing(CDocInfo& doc, double unitsPerMetre, int* objects)
{
    // Frees the drawing if anything below throws; release() at the end hands it over.
    std::unique_ptr<DwgKitDrawing, int (*)(DwgKitDrawing*)> owned(DwgKitNewDrawing(nullptr), DwgKitFreeDrawing);
    DwgKitDrawing* drawing = owned.get();
    if (drawing == nullptr)
        return nullptr;
    IMessageServices& messages = doc.Services();
    // Read before the two linetypes below are added, so new layers use one the drawing came with.
    const DwgKitHandle linetype = FirstLinetype(drawing);
    for (POSITION pos = doc.mLayers.GetHeadPosition(); pos != nullptr;) {
        auto* layer = static_cast<WZLayer*>(doc.mLayers.GetNext(pos));
        const std::string name = DxfLayerName(layer->mName);
        // A layer of the drawing's own (its "0") is used, not made twice.
        DwgKitHandle handle;
        // The lookup also finds a layer added earlier in this loop, so document layers that
        // shorten to the same name get the same handle.
        if (!DwgKitFindLayerByName(drawing, name.c_str(), &handle))
            handle = DxfAddLayer(drawing, linetype, name, NearestPaletteIndex(layer->mColor, DrawingPalette()), messages);
        layer->SetDwgHandle(handle.b);
    }
    SetExtents(drawing, doc, unitsPerMetre);
    const int written = ExportObjects(drawing, doc, unitsPerMetre);
    if (objects != nullptr)
        *objects = written;
    AddLinetype(drawing, "CONTINUOUS2", "Solid line", {}, messages);
    AddLinetype(drawing, "DASHED", "__ __ __ __ __ __ __ __ __ __ __ __ __ __ __ __", {0.5, -0.25}, messages);
    return owned.release();
}

DxfExportReport WriteDxfDwgFile(const char* path, CDocInfo& doc, bool dxf, IDxfChoices& choices)
{
    DxfExportReport report;
    const std::optional<int> unit = choices.ChooseUnit(false);
    if (!unit) {
        report.cancelled = true;
        return report;
    }
    IProgramServices& services = doc.Services();
    DxfTransferMark mark(doc);
    DwgKitClearWarnings();
    // The scale is units per metre, the inverse of metres per unit: for a unit of 0.001 m it is
    // 1000, and 2.5 m becomes 2500.
    const std::unique_ptr<DwgKitDrawing, int (*)(DwgKitDrawing*)> drawing(
        BuildDxfDrawing(doc, 1.0 / DxfMetresPerUnit(*unit), &report.objects), DwgKitFreeDrawing);
    if (drawing == nullptr) {
        CString text;
        text.Format("Couldn't open a new file\naderror is %d: %s\n", DwgKitLastError(), DwgKitErrorText(DwgKitLastError()));
        services.MessageBox(text, MB_OK, 0);
        return report;
    }
    // Drops the warnings from building, so that those present afterwards belong to the save.
    DwgKitClearWarnings();
    report.saved = DwgKitSaveDrawing(drawing.get(), path, dxf ? 1 : 0, kDxfExportVersion, 0, 6, 1, 1) != 0;
    if (report.saved) {
        // Posted after a successful save only. The message carries a plain pointer, so the
        // document must still exist when it is handled.
        services.PostToMainFrame(kMsgDocumentChanged, 0, reinterpret_cast<LPARAM>(&doc), 0.0);
        return report;
    }
    // Fetched before the message box and the log, while the toolkit's error is still that of the
    // save.
    const std::string reason = SaveFailureReason();
    CString text;
    text.Format("The file %s could not be written; any file of that name is left as it was.%s%s", path,
                reason.empty() ? "" : "\n", reason.c_str());
    LogPrintfLevel(LogError, "%s export of %s failed: %s", dxf ? "DXF" : "DWG", path,
                   reason.empty() ? "no reason given" : reason.c_str());
    services.MessageBox(text, MB_OK | MB_ICONEXCLAMATION, 0);
    return report;
}

} // namespace qvx
