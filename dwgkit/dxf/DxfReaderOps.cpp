#include "dwgkit/dxf/DxfReader.h"

namespace {

int SeekTable(DwgKitDrawing* d, int table)
{
    DwgKitDxfSeek(d, DwgKitDxf(d).tablePos[table]);
    return 1;
}

int BeginBlockEntities(DwgKitDrawing* d)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    DwgKitDxfSeek(d, s.blockOffset);
    s.insideBlock = true;
    return 1;
}

int BeginBlockHeaders(DwgKitDrawing* d)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    s.blockCursor = 0;
    DwgKitDxfSeek(d, s.blocksStart);
    return 1;
}

int BeginClasses(DwgKitDrawing* d)
{
    DwgKitDxfSeek(d, DwgKitDxf(d).classesPos);
    return 1;
}

int BeginEntities(DwgKitDrawing* d)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    DwgKitDxfSeek(d, s.entitiesStart);
    s.insideBlock = false;
    return 1;
}

int BeginObjects(DwgKitDrawing* d)
{
    DwgKitDxfSeek(d, DwgKitDxf(d).objectsStart);
    return 1;
}

int BeginMlineStyles(DwgKitDrawing* d)
{
    DwgKitDxfSeek(d, DwgKitDxf(d).firstMlinePos);
    return 1;
}

int BeginVpEntHeaders(DwgKitDrawing* d)
{
    DwgKitDxf(d).vpCursor = 0;
    return 1;
}

// Viewport entity headers matter to DWG files only; a DXF file has none to resolve.
int NextVpEntHeader(DwgKitDrawing*, DwgKitVpEntHeaderRecord*) { return 0; }

DwgKitReaderOps gDxfOps;

} // namespace

void DwgKitInstallDxfReader()
{
    DwgKitReaderOps& o = gDxfOps;
    o.peekObjectType = DwgKitDxfPeekObjectType;
    o.readDictionary = DwgKitDxfReadDictionary;
    o.readClassObject = DwgKitDxfReadClassObject;
    o.nextBlockHeader = DwgKitDxfNextBlockHeader;
    o.readBlockName = DwgKitDxfReadBlockName;
    o.nextClass = DwgKitDxfNextClass;
    o.nextDimStyle = DwgKitDxfNextDimStyle;
    o.nextEntity = DwgKitDxfNextEntity;
    o.readGroupObject = DwgKitDxfReadGroupObject;
    o.readFileHeader = DwgKitDxfReadFileHeader;
    o.nextLayer = DwgKitDxfNextLayer;
    o.nextLinetype = DwgKitDxfNextLinetype;
    o.readMlineStyle = DwgKitDxfReadMlineStyle;
    o.nextRegApp = DwgKitDxfNextRegApp;
    o.nextShapeFile = DwgKitDxfNextShapeFile;
    o.nextUcs = DwgKitDxfNextUcs;
    o.nextView = DwgKitDxfNextView;
    o.nextVport = DwgKitDxfNextVport;
    o.nextVpEntHeader = NextVpEntHeader;
    o.beginBlockEntities = BeginBlockEntities;
    o.beginBlockHeaders = BeginBlockHeaders;
    o.beginClasses = BeginClasses;
    o.beginDimStyles = [](DwgKitDrawing* d) { return SeekTable(d, kDwgKitTableDimstyle); };
    o.beginEntities = BeginEntities;
    o.beginLayers = [](DwgKitDrawing* d) { return SeekTable(d, kDwgKitTableLayer); };
    o.beginLinetypes = [](DwgKitDrawing* d) { return SeekTable(d, kDwgKitTableLtype); };
    o.beginMlineStyles = BeginMlineStyles;
    o.beginObjects = BeginObjects;
    o.beginRegApps = [](DwgKitDrawing* d) { return SeekTable(d, kDwgKitTableAppid); };
    o.beginShapeFiles = [](DwgKitDrawing* d) { return SeekTable(d, kDwgKitTableStyle); };
    o.beginUcses = [](DwgKitDrawing* d) { return SeekTable(d, kDwgKitTableUcs); };
    o.beginViews = [](DwgKitDrawing* d) { return SeekTable(d, kDwgKitTableView); };
    o.beginVpEntHeaders = BeginVpEntHeaders;
    o.beginVports = [](DwgKitDrawing* d) { return SeekTable(d, kDwgKitTableVport); };
    if (DwgKitContext* c = DwgKitCtx())
        c->dxfOps = &gDxfOps;
}

