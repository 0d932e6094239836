// The DXF reader: the group reader over the file image, the file scan, and the record readers
// behind the DXF reader operations.
#pragma once

#include "dwgkit/core/DwgKitDrawing.h"
#include "dwgkit/core/DwgKitReadRefs.h"

#include <numbers>
#include <string>
#include <string_view>
#include <vector>

constexpr size_t kDwgKitDxfMaxLine = 2050;
constexpr size_t kDwgKitDxfLineBuffer = 65520;
// Angles are degrees in the file and radians in the toolkit.
constexpr double kDwgKitDxfDegToRad = std::numbers::pi / 180.0;

enum class DwgKitGroupClass : uint8_t { String, Double, Int16, Int32, Int64, Bool, Handle, Binary310, Binary1004 };

DwgKitGroupClass DwgKitDxfGroupClass(int code);

struct DwgKitDxfReaderState : DwgKitReadRefs {
    size_t Position() const override { return pos; }

    // The whole file, read once; positions are offsets into it.
    std::vector<uint8_t> data;
    size_t pos = 0;
    bool binary = false;
    bool twoByteCodes = false;
    bool eof = false;
    // Set while a section is passed over: ASCII values are then not converted.
    bool scanning = false;

    // The last group read.
    int code = 0;
    std::string_view value;
    std::string scratch;
    // Files from AC1021 on hold their texts as UTF-8; they are turned into the drawing's code page.
    bool utf8Text = false;
    std::string textScratch;
    double dval = 0;
    int16_t i16 = 0;
    int32_t i32 = 0;
    DwgKitHandle handle;
    uint16_t chunkLength = 0;
    size_t groupStart = 0;

    // Scan results.
    uint32_t tablePos[kDwgKitTableCount] = {};
    uint32_t tableCount[kDwgKitTableCount] = {};
    uint32_t classesPos = 0, blocksStart = 0, objectsStart = 0;
    uint32_t firstMlinePos = 0, mlineCount = 0;
    std::vector<uint32_t> blockPositions;
    size_t blockCursor = 0;
    std::vector<uint32_t> vpPositions;
    size_t vpCursor = 0;
    uint32_t sectionFlags = 0;
    // The highest handle (group 5 or 105) met by the scan.
    uint64_t highestHandle = 0;
    // Inside a DIMSTYLE record group 5 names the arrow block, it is not a handle.
    bool inDimstyleRecord = false;
    // Scan progress.
    size_t progressStep = 0, nextThreshold = 0;
    int16_t percent = 0;
    uint16_t groupCounter = 0;
};

// Group reader.
int DwgKitDxfReadGroup(DwgKitDrawing* d);
inline DwgKitDxfReaderState& DwgKitDxf(DwgKitDrawing* d) { return *d->dxfState; }
inline bool DwgKitDxfValueIs(DwgKitDrawing* d, std::string_view v) { return d->dxfState->value == v; }
void DwgKitDxfSeek(DwgKitDrawing* d, size_t pos);
// Reads the record's next group; false at the end of the data or at the next record, which is left unread.
bool DwgKitDxfReadRecordGroup(DwgKitDrawing* d);

int DwgKitDxfReadFileHeader(DwgKitDrawing* d);
int DwgKitDxfReadHeaderSection(DwgKitDrawing* d, DwgKitHeaderRecord* header);
uint32_t DwgKitDxfSectionFlags(DwgKitDrawing* d);

// Extended data.
int DwgKitDxfAddXdataGroup(DwgKitDrawing* d, int code);

// Reader operations.
int DwgKitDxfNextBlockHeader(DwgKitDrawing* d, DwgKitBlockHeaderRecord* r, uint8_t* hasXdata);
int DwgKitDxfReadBlockName(DwgKitDrawing* d, DwgKitBlockHeaderRecord* r);
int DwgKitDxfNextClass(DwgKitDrawing* d, DwgKitClassRecord* r, uint8_t* hasXdata);
int DwgKitDxfNextDimStyle(DwgKitDrawing* d, DwgKitDimStyleRecord* r, uint8_t* hasXdata);
int DwgKitDxfNextLayer(DwgKitDrawing* d, DwgKitLayerRecord* r, uint8_t* hasXdata);
int DwgKitDxfNextLinetype(DwgKitDrawing* d, DwgKitLinetypeRecord* r, uint8_t* hasXdata);
int DwgKitDxfNextRegApp(DwgKitDrawing* d, DwgKitRegAppRecord* r, uint8_t* hasXdata);
int DwgKitDxfNextShapeFile(DwgKitDrawing* d, DwgKitShapeFileRecord* r, uint8_t* hasXdata);
int DwgKitDxfNextUcs(DwgKitDrawing* d, DwgKitUcsRecord* r, uint8_t* hasXdata);
int DwgKitDxfNextView(DwgKitDrawing* d, DwgKitViewRecord* r, uint8_t* hasXdata);
int DwgKitDxfNextVport(DwgKitDrawing* d, DwgKitVportRecord* r, uint8_t* hasXdata);
int DwgKitDxfNextEntity(DwgKitDrawing* d, DwgKitEntityRecord* c, DwgKitEntityData* data, uint8_t* hasXdata);
int DwgKitDxfPeekObjectType(DwgKitDrawing* d);
int DwgKitDxfReadDictionary(DwgKitDrawing* d, DwgKitObjectRecord* o, DwgKitObjectData* data, uint8_t* hasXdata);
int DwgKitDxfReadClassObject(DwgKitDrawing* d, DwgKitObjectRecord* o, DwgKitObjectData* data, uint8_t* hasXdata);
int DwgKitDxfReadGroupObject(DwgKitDrawing* d, DwgKitObjectRecord* o, DwgKitObjectData* data, uint8_t* hasXdata);
int DwgKitDxfReadMlineStyle(DwgKitDrawing* d, DwgKitObjectRecord* o, DwgKitObjectData* data, uint8_t* hasXdata);
// Moves to the first BLOCK_RECORD record.
int DwgKitDxfSeekBlocks(DwgKitDrawing* d);

// Decodes caret escapes (^J, "^ ") of a DXF text.
void DwgKitDxfDecodeCaret(std::string& out, std::string_view text);
