#pragma once
// DWG/DXF export: one drawing layer per document layer, two linetypes, and the entities each object
// on a visible layer writes of itself (WZObject::ExportToDwg), saved as R10 DWG or ASCII DXF.

#include "dwgkit/core/DwgKitTypes.h"
#include "platform/core/CString.h"

#include <string>

class CDocInfo;
class IMessageServices;
struct DwgKitDrawing;

namespace qvx {

class IDxfChoices;

// The toolkit's version index of the files written (AC1006).
constexpr int kDxfExportVersion = 3;

struct DxfExportReport {
    bool cancelled = false;
    bool saved = false;
    // Objects that wrote themselves.
    int objects = 0;
};

// A document layer's name as a drawing layer's: characters other than letters, digits, '$', '-'
// and '_' become '_', and the name is cut to 31 characters.
std::string DxfLayerName(const CString& name);

// Adds a layer of the name and colour index with the linetype; its handle, also when the toolkit
// refused it (which the user is told).
DwgKitHandle DxfAddLayer(DwgKitDrawing* drawing, const DwgKitHandle& linetype, const std::string& name, int colour,
                         IMessageServices& messages);

// The document as a new drawing at unitsPerMetre, built in memory; null when the toolkit cannot make
// a drawing. The caller frees it (DwgKitFreeDrawing).
DwgKitDrawing* BuildDxfDrawing(CDocInfo& doc, double unitsPerMetre, int* objects);

// The whole export: the unit choice, the drawing and its save over the path, which keeps its old
// contents when the save fails (the user is told).
DxfExportReport WriteDxfDwgFile(const char* path, CDocInfo& doc, bool dxf, IDxfChoices& choices);

} // namespace qvx
