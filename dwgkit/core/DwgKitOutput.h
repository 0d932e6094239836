// The output side of a save: the output drawing's state and raw file output.
#pragma once

#include "dwgkit/core/DwgKitDrawing.h"
#include "dwgkit/core/DwgKitHandleRenumbering.h"
#include "dwgkit/core/DwgKitUtil.h"
#include "dwgkit/dwg/DwgKitBitWriter.h"

#include <string>
#include <vector>

struct DwgKitOutputState {
    int form = kDwgKitAsciiDxf;
    int version = kDwgKitAC1009;
    DwgKitHostFile* file = nullptr;
    std::string path;
    void* hostToken = nullptr; // the host's state of the output file
    bool failed = false;
    bool handlesEnabled = false;
    DwgKitHandle nextHandle;
    // The block being written.
    std::string blockName;
    uint8_t blockFlags = 0;
    int16_t blockTableValue = 0;
    bool inBlocks = false;
    int16_t bylayerCode = 0x7FFF, byblockCode = 0x7FFE;
    // Next handle of the block reserved for converting lightweight polylines.
    DwgKitHandle lwCounter;
    // Output buffered in memory and written in large pieces.
    std::vector<char> buffer;
    size_t used = 0;
    // The file's position as last asked of the host, -1 after a write or seek.
    long filePosition = -1;
    // DWG output: the handles as the file numbers them, the bit writer of the object being written and
    // the object map entries (the file's handles).
    DwgKitHandleRenumbering renumbering;
    DwgKitBitWriter bitWriter;
    std::vector<std::pair<DwgKitHandle, int64_t>> objectMap;
};

// Writes bytes to an output file with the failed-write protocol of the fatal handler.
int DwgKitWriteBytes(DwgKitDrawing* out, const void* data, size_t count);
// Adds bytes to the buffered output, writing it out when full; 0 when a write failed.
int DwgKitWriteBuffered(DwgKitDrawing* out, const void* data, size_t count);
// The file position the next buffered byte goes to.
long DwgKitOutputPosition(DwgKitDrawing* out);
// Writes the buffered output; 0 when a write failed.
int DwgKitFlushOutput(DwgKitDrawing* out);

DwgKitDrawing* DwgKitCreateOutput(const char* path, int versionIndex, int form);
void DwgKitSetOutputVersion(DwgKitDrawing* out, int versionIndex, DwgKitHeaderRecord* header);
// Closes the output file; on success moves it over the target, otherwise removes it.
int DwgKitFinishOutput(DwgKitDrawing* out, bool success);
void DwgKitFreeOutput(DwgKitDrawing* out);

// Adds n to a handle (8-byte big-endian arithmetic).
void DwgKitHandleAddLong(const DwgKitHandle& h, uint32_t n, DwgKitHandle* result);
// Reserves the handles that lightweight polylines need when written as POLYLINE, VERTEX and SEQEND.
void DwgKitReserveLwPolylineHandles(DwgKitDrawing* source, DwgKitDrawing* out, DwgKitHandle* handle);
// Builds the POLYLINE of a lightweight polyline.
void DwgKitLwPolylineHeader(const DwgKitEntityRecord& lw, const DwgKitEntityData& lwData,
                            DwgKitEntityRecord* polyCommon, DwgKitEntityData* polyData);
// Reads the next vertex of a lightweight polyline into a VERTEX.
int DwgKitReadLwPolylineVertex(DwgKitBlobCursor* c, DwgKitEntityData* vertexData, const DwgKitEntityData& lwData,
                               double defaultStart, double defaultEnd);

// Writes a lightweight polyline as POLYLINE, VERTEX and SEQEND through writeOne (entity, data) -> bool;
// the vertices and the SEQEND take handles reserved for the conversion.
template <class WriteOne>
bool DwgKitWriteLwPolylineR12(DwgKitDrawing* out, const DwgKitEntityRecord& common, const DwgKitEntityData& data,
                              WriteOne writeOne)
{
    DwgKitEntityRecord polyCommon;
    DwgKitEntityData polyData;
    DwgKitLwPolylineHeader(common, data, &polyCommon, &polyData);
    if (!writeOne(polyCommon, polyData))
        return false;
    DwgKitEntityRecord vertexCommon = common;
    vertexCommon.type = kDwgKitVertex;
    vertexCommon.xdata = nullptr;
    vertexCommon.reactors = nullptr;
    vertexCommon.reactorCount = 0;
    vertexCommon.xdictionary = DwgKitHandle();
    vertexCommon.extrusion = {0, 0, 1};
    vertexCommon.flags &= static_cast<uint8_t>(~kDwgKitEntityHasExtrusion);
    DwgKitEntityData vertexData;
    DwgKitBlobCursor* c = DwgKitBlobOpenRead(data.lwpolyline.vertices);
    bool ok = true;
    for (int32_t i = 0; ok && i < data.lwpolyline.vertexCount; ++i) {
        if (!DwgKitReadLwPolylineVertex(c, &vertexData, data, polyData.polyline.startWidth,
                                        polyData.polyline.endWidth))
            break;
        vertexData.vertex.location.z = polyData.polyline.elevation;
        vertexCommon.handle = out->out->lwCounter;
        DwgKitHandleIncrement(out->out->lwCounter);
        ok = writeOne(vertexCommon, vertexData);
    }
    DwgKitBlobClose(c);
    if (!ok)
        return false;
    vertexCommon.type = kDwgKitSeqend;
    vertexCommon.handle = out->out->lwCounter;
    DwgKitHandleIncrement(out->out->lwCounter);
    vertexData.Clear();
    return writeOne(vertexCommon, vertexData);
}

// R13 output has no lightweight polylines: they go out as POLYLINE, VERTEX and SEQEND; every other
// entity, and every entity of R14 output, is handed to writeOne as it is.
template <class WriteOne>
bool DwgKitWriteLwPolylineR13(DwgKitDrawing* source, DwgKitDrawing* out, const DwgKitEntityRecord& common,
                              const DwgKitEntityData& data, WriteOne writeOne)
{
    int16_t lw = DwgKitLwPolylineTypeCode(source);
    if (out->out->version >= kDwgKitAC1014 || lw == 0 || common.type != lw)
        return writeOne(common, data);
    return DwgKitWriteLwPolylineR12(out, common, data, writeOne);
}
