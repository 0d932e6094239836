/*
 * Fills the table of operations through which the toolkit reads a DXF file and hands it to the
 * context. The begin operations place the read position, or rewind a cursor, using the offsets
 * that the file scan left in the reader state. The next and read operations then take one record
 * at a time from that point, so a begin call has to come before its next calls and the scan before
 * both.
 */
#include "dwgkit/dxf/DxfReader.h"

namespace {

int SeekTableDxf(DwgKitDrawing* d, int table)
{
    DwgKitDxfSeek(d, DwgKitDxf(d).tablePos[table]);
    return 1;
}

int BeginBlockEntitiesDxf(DwgKitDrawing* d)
{
    // The insideBlock flag set here stays on until BeginEntitiesDxf clears it, so flag and
    // position have to be changed together.
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    DwgKitDxfSeek(d, s.blockOffset);
    s.insideBlock = true;
    return 1;
}

int BeginBlockHeadersDxf(DwgKitDrawing* d)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    // Rewinding the cursor is what restarts the list: DwgKitDxfNextBlockHeader seeks to
    // blockPositions[blockCursor] itself on each call.
    s.blockCursor = 0;
    DwgKitDxfSeek(d, s.blocksStart);
    return 1;
}

int BeginClassesDxf(DwgKitDrawing* d)
{
    DwgKitDxfSeek(d, DwgKitDxf(d).classesPos);
    return 1;
}

int BeginEntitiesDxf(DwgKitDrawing* d)
{
    DwgKitDxfReaderState& s = DwgKitDxf(d);
    DwgKitDxfSeek(d, s.entitiesStart);
    s.insideBlock = false;
    return 1;
}

int BeginObjectsDxf(DwgKitDrawing* d)
{
    DwgKitDxfSeek(d, DwgKitDxf(d).objectsStart);
    return 1;
}

int BeginMlineStylesDxf(DwgKitDrawing* d)
{
    DwgKitDxfSeek(d, DwgKitDxf(d).firstMlinePos);
    return 1;
}

int BeginVpEntHeadersDxf(DwgKitDrawing* d)
{
    DwgKitDxf(d).vpCursor = 0;
    return 1;
}

// Viewport entity headers matter to DWG files only; a DXF file has none to resolve.
int NextVpEntHeaderDxf(DwgKitDrawing*, DwgKitVpEntHeaderRecord*) { return 0; }

DwgKitReaderOps gDxfOps;

} // namespace

void DwgKitInstallDxfReader()
{
    // The table has static lifetime, so the context can keep a pointer to it.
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
    o.nextVpEntHeader = NextVpEntHeaderDxf;
    o.beginBlockEntities = BeginBlockEntitiesDxf;
    o.beginBlockHeaders = BeginBlockHeadersDxf;
    o.beginClasses = BeginClassesDxf;
    o.beginDimStyles = [](DwgKitDrawing* d) { return SeekTableDxf(d, kDwgKitTableDimstyle); };
    o.beginEntities = BeginEntitiesDxf;
    o.beginLayers = [](DwgKitDrawing* d) { return SeekTableDxf(d, kDwgKitTableLayer); };
    o.beginLinetypes = [](DwgKitDrawing* d) { return SeekTableDxf(d, kDwgKitTableLtype); };
    o.beginMlineStyles = BeginMlineStylesDxf;
    o.beginObjects = BeginObjectsDxf;
    o.beginRegApps = [](DwgKitDrawing* d) { return SeekTableDxf(d, kDwgKitTableAppid); };
    // Shape files have no table of their own in DXF; they are STYLE records.
    o.beginShapeFiles = [](DwgKitDrawing* d) { return SeekTableDxf(d, kDwgKitTableStyle); };
    o.beginUcses = [](DwgKitDrawing* d) { return SeekTableDxf(d, kDwgKitTableUcs); };
    o.beginViews = [](DwgKitDrawing* d) { return SeekTableDxf(d, kDwgKitTableView); };
    o.beginVpEntHeaders = BeginVpEntHeadersDxf;
    o.beginVports = [](DwgKitDrawing* d) { return SeekTableDxf(d, kDwgKitTableVport); };
    // Without a context the table is filled but not registered, so a context has to exist when
    // this is called.
    if (DwgKitContext* c = DwgKitCtx())
        c->dxfOps = &gDxfOps;
}

