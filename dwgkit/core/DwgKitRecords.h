// The records that cross the toolkit's interface: table records, entities, objects and classes.
#pragma once

#include "dwgkit/core/DwgKitBlob.h"
#include "dwgkit/core/DwgKitTypes.h"

#include <cstdint>

struct DwgKitDrawing;

// Fields every table record carries.
struct DwgKitTableCommon {
    uint8_t erased = 0;
    int16_t dependency = -1;
    DwgKitHandle handle;
    DwgKitHandle xdictionary;
    DwgKitBlob* xdata = nullptr;
    int32_t reactorCount = 0;
    DwgKitBlob* reactors = nullptr;
};

struct DwgKitLayerRecord : DwgKitTableCommon {
    int16_t colour = 7;
    uint8_t flags = 0;
    char name[kDwgKitNameSize] = {};
    DwgKitHandle linetype;
    DwgKitDrawing* drawing = nullptr;
};

struct DwgKitDash {
    double length = 0;
    int16_t shapeNumber = 0;
    double scale = 1;
    double rotation = 0;
    double xOffset = 0, yOffset = 0;
    DwgKitHandle style;
    int16_t complexFlags = 0;
    int16_t textOffset = 0;
};

constexpr int kDwgKitMaxDashes = 15;
constexpr size_t kDwgKitLinetypeTextArea = 256;

struct DwgKitLinetypeRecord : DwgKitTableCommon {
    char name[kDwgKitNameSize] = {};
    char description[512] = {};
    uint8_t alignment = 'A';
    uint8_t flags = 0;
    int16_t dashCount = 0;
    double patternLength = 0;
    DwgKitDash dashes[kDwgKitMaxDashes];
    char textArea[kDwgKitLinetypeTextArea] = {};
};

struct DwgKitShapeFileRecord : DwgKitTableCommon {
    char bigFont[256] = {};
    uint8_t generation = 0;
    uint8_t flags = 0;
    char name[kDwgKitNameSize] = {};
    char font[257] = {};
    double oblique = 0;
    double fixedHeight = 0;
    double widthFactor = 1;
    double lastHeight = 0;
};

struct DwgKitViewRecord : DwgKitTableCommon {
    double backClip = 0;
    DwgKitPoint2 centre;
    DwgKitPoint3 direction{0, 0, 1};
    uint8_t flags = 0;
    double frontClip = 0;
    double height = 1;
    double lensLength = 50;
    char name[kDwgKitNameSize] = {};
    DwgKitPoint3 target;
    double twist = 0;
    int16_t viewMode = 0;
    double width = 1;
};

struct DwgKitVportRecord : DwgKitTableCommon {
    uint8_t flags = 0;
    char name[kDwgKitNameSize] = {};
    DwgKitPoint2 lowerLeft{0, 0};
    DwgKitPoint2 upperRight{1, 1};
    DwgKitPoint2 snapBase;
    DwgKitPoint2 snapSpacing{1, 1};
    DwgKitPoint2 gridSpacing;
    DwgKitPoint2 centre{6.21, 9.02};
    DwgKitPoint3 direction{0, 0, 1};
    DwgKitPoint3 target;
    double snapRotation = 0;
    double height = 18.04;
    int16_t viewMode = 0, circleZoom = 100, fastZoom = 1, ucsIcon = 1;
    double aspect = 0.688564;
    double backClip = 0, frontClip = 0;
    int16_t gridOn = 0;
    double lensLength = 50;
    int16_t snapIsopair = 0, snapOn = 0;
    double twist = 0;
    int16_t snapStyle = 0;
};

struct DwgKitUcsRecord : DwgKitTableCommon {
    uint8_t flags = 0;
    char name[kDwgKitNameSize] = {};
    DwgKitPoint3 origin;
    DwgKitPoint3 xAxis{1, 0, 0};
    DwgKitPoint3 yAxis{0, 1, 0};
};

struct DwgKitRegAppRecord : DwgKitTableCommon {
    uint8_t flags = 0;
    char name[kDwgKitNameSize] = {};
};

struct DwgKitDimStyleRecord : DwgKitTableCommon {
    uint8_t flags = 0;
    char name[kDwgKitNameSize] = {};
    uint8_t DIMALT = 0, DIMALTD = 2;
    double DIMALTF = 25.4;
    char DIMAPOST[16] = {};
    double DIMASZ = 0.18;
    char DIMBLK[kDwgKitNameSize] = {}, DIMBLK1[kDwgKitNameSize] = {}, DIMBLK2[kDwgKitNameSize] = {};
    double DIMCEN = 0.09;
    int16_t DIMCLRD = 0, DIMCLRE = 0, DIMCLRT = 0;
    double DIMDLE = 0, DIMDLI = 0.38, DIMEXE = 0.18, DIMEXO = 0.0625, DIMGAP = 0.09, DIMLFAC = 1;
    uint8_t DIMLIM = 0;
    char DIMPOST[16] = {};
    double DIMRND = 0;
    uint8_t DIMSAH = 0;
    double DIMSCALE = 1;
    uint8_t DIMSE1 = 0, DIMSE2 = 0;
    double DIMTFAC = 1;
    uint8_t DIMTIH = 1;
    double DIMTM = 0;
    uint8_t DIMTOH = 1, DIMTOFL = 0, DIMTOL = 0;
    double DIMTP = 0, DIMTSZ = 0, DIMTXT = 0.18, DIMTVP = 0;
    uint8_t DIMSOXD = 0, DIMTAD = 0, DIMTIX = 0, DIMZIN = 0;
    int16_t DIMALTTD = 2;
    uint8_t DIMALTTZ = 0;
    int16_t DIMALTU = 2;
    uint8_t DIMALTZ = 0;
    int16_t DIMAUNIT = 0, DIMDEC = 4;
    uint8_t DIMFIT = 3, DIMJUST = 0, DIMSD1 = 0, DIMSD2 = 0;
    int16_t DIMTDEC = 4;
    uint8_t DIMTOLJ = 1, DIMTZIN = 0;
    int16_t DIMUNIT = 2;
    uint8_t DIMUPT = 0;
    DwgKitHandle DIMTXSTY;
};

struct DwgKitBlockHeaderRecord : DwgKitTableCommon {
    uint8_t flags = 0;
    char name[kDwgKitNameSize] = {};
    int16_t tableValue = 0;
    DwgKitRecordList* entities = nullptr;
    uint8_t flagByte = 1;
    DwgKitHandle secondHandle;
    // Handles of the block's BLOCK and ENDBLK entities (DXF R13/R14).
    DwgKitHandle blockEntity, endblkEntity;
    // Offset of the block in the file's BLOCKS section (DXF reading).
    uint32_t fileOffset = 0;
};

struct DwgKitVpEntHeaderRecord {
    int16_t flags = 1;
    int16_t status = 0;
    uint8_t erased = 0;
    int16_t dependency = -1;
    DwgKitHandle entity;
    char name[kDwgKitNameSize] = {};
    uint32_t filePosition = 0;
};

struct DwgKitClassRecord {
    int16_t number = 0;
    char dxfName[256] = {};
    char className[256] = {};
    char appName[256] = {};
    int16_t proxyFlags = 0;
    int16_t wasProxy = 0;
    int16_t itemKind = 499;
};

// Entity type codes.
enum DwgKitEntityType : int16_t {
    kDwgKitLine = 1,
    kDwgKitPoint = 2,
    kDwgKitCircle = 3,
    kDwgKitShape = 4,
    kDwgKitEllipse = 5,
    kDwgKitSpline = 6,
    kDwgKitText = 7,
    kDwgKitArc = 8,
    kDwgKitTrace = 9,
    kDwgKitRegion = 10,
    kDwgKitSolid = 11,
    kDwgKitBlock = 12,
    kDwgKitEndblk = 13,
    kDwgKitInsert = 14,
    kDwgKitAttdef = 15,
    kDwgKitAttrib = 16,
    kDwgKitSeqend = 17,
    kDwgKitPolyline = 19,
    kDwgKitVertex = 20,
    kDwgKit3dLine = 21,
    kDwgKit3dFace = 22,
    kDwgKitDimension = 23,
    kDwgKitViewport = 24,
    kDwgKit3dSolid = 25,
    kDwgKitRay = 26,
    kDwgKitXline = 27,
    kDwgKitMtext = 28,
    kDwgKitLeader = 29,
    kDwgKitTolerance = 30,
    kDwgKitMline = 31,
    kDwgKitBody = 35,
    kDwgKitProxyEntity = 498,
    kDwgKitProxyObject = 499,
};

// Common entity record.
struct DwgKitEntityRecord {
    int16_t type = 0;
    DwgKitHandle handle;
    DwgKitHandle layer;
    DwgKitHandle linetype;
    DwgKitHandle xdictionary;
    double thickness = 0;
    int16_t colour = 256;
    DwgKitPoint3 extrusion{0, 0, 1};
    double linetypeScale = 1;
    uint8_t flags = 0;
    int32_t value = 0;
    DwgKitBlob* xdata = nullptr;
    int32_t reactorCount = 0;
    DwgKitBlob* reactors = nullptr;
};

constexpr uint8_t kDwgKitEntityPaperSpace = 0x1;
constexpr uint8_t kDwgKitEntityHasExtrusion = 0x2;
constexpr uint8_t kDwgKitEntityInvisible = 0x4;

struct DwgKitLineData {
    DwgKitPoint3 start, end;
};
struct DwgKitPointData {
    DwgKitPoint3 position;
    double xAngle;
};
struct DwgKitCircleData {
    DwgKitPoint3 centre;
    double radius;
};
struct DwgKitShapeData {
    DwgKitPoint3 insertion;
    double size;
    int16_t shapeNumber;
    double rotation, xScale, oblique;
    DwgKitHandle style;
};
struct DwgKitEllipseData {
    DwgKitPoint3 centre, majorEnd;
    double ratio, startParam, endParam;
};
struct DwgKitSplineData {
    int16_t degree, flags, knotCount, controlCount, fitCount;
    double knotTolerance, controlTolerance, fitTolerance;
    DwgKitPoint3 startTangent, endTangent;
    DwgKitBlob* data;
};
struct DwgKitTextData {
    DwgKitPoint3 insertion;
    double height, rotation, widthFactor, oblique;
    uint8_t generation, hJustify, vJustify;
    DwgKitPoint2 alignment;
    DwgKitHandle style;
};
struct DwgKitArcData {
    DwgKitPoint3 centre;
    double radius, startAngle, endAngle;
};
struct DwgKitCornersData {
    DwgKitPoint3 corner[4];
};
struct DwgKitBlockData {
    DwgKitPoint3 base;
    char name[kDwgKitNameSize];
    char xrefPath[kDwgKitPathSize];
};
struct DwgKitInsertData {
    int16_t attributesFollow;
    DwgKitPoint3 insertion;
    double xScale, yScale, zScale, rotation, rowSpacing, columnSpacing;
    int16_t rowCount, columnCount;
    DwgKitHandle block;
};
struct DwgKitAttribData {
    DwgKitPoint3 insertion;
    uint8_t flags;
    int16_t fieldLength;
    double height, rotation, widthFactor, oblique;
    uint8_t generation, hJustify, vJustify;
    DwgKitPoint2 alignment;
    DwgKitHandle style;
};
struct DwgKitPolylineData {
    double elevation, startWidth, endWidth;
    int16_t curveType, mSmooth, nSmooth, mCount, nCount, flags;
};
struct DwgKitVertexData {
    DwgKitPoint3 location;
    int16_t flags;
    double startWidth, endWidth;
    int16_t startGiven, endGiven;
    double bulge, tangent;
    int16_t face[4];
};
struct DwgKit3dFaceData {
    DwgKitPoint3 corner[4];
    int16_t invisible;
};
struct DwgKitDimensionData {
    int16_t insertionGiven;
    DwgKitPoint3 insertion;
    uint8_t dimType;
    DwgKitPoint3 def16, def13, def14, def15;
    double leaderLength, rotation, textRotation, oblique;
    DwgKitPoint3 textMiddle;
    DwgKitPoint3 def10;
    double horizontalDirection;
    DwgKitHandle block, dimStyle;
    double angle54;
};
struct DwgKitViewportData {
    int16_t onFlag, status;
    DwgKitPoint3 centre;
    double width, height;
    int16_t id;
    uint8_t erased;
    int16_t dependency;
    DwgKitHandle entity;
};
struct DwgKitRayData {
    DwgKitPoint3 base, direction;
};
struct DwgKitLeaderData {
    int16_t vertexCount;
    uint8_t pathType, arrowhead, hookDirection, hookline;
    int16_t creation, colour;
    double textHeight, textWidth;
    DwgKitPoint3 annotationOffset, horizontalDirection, blockOffset;
    DwgKitHandle annotation, dimStyle;
    DwgKitBlob* vertices;
};
struct DwgKitMlineData {
    double scale;
    int16_t justification, flags, elementCount, vertexCount;
    DwgKitPoint3 start;
    DwgKitHandle style;
    // Per vertex: position, direction and miter direction, then per element a count S of segment
    // parameters (doubles) and a count S of fill parameters (doubles).
    DwgKitBlob* vertices;
};
struct DwgKitToleranceData {
    DwgKitPoint3 insertion, direction;
    DwgKitHandle dimStyle;
};
struct DwgKitMtextData {
    DwgKitPoint3 insertion, direction;
    double height, referenceWidth;
    uint8_t attachment, drawingDirection;
    DwgKitHandle style;
    DwgKitBlob* textBlob;
};
struct DwgKitLwPolylineData {
    int32_t vertexCount;
    int16_t flags;
    double elevation, constantWidth;
    DwgKitBlob* vertices;
};
struct DwgKitHatchData {
    DwgKitPoint3 elevation;
    char pattern[kDwgKitNameSize];
    int16_t associative, solid;
    // Per path: flags L; a polyline path (flag 2) has-bulges S, closed S, vertex count L and the
    // vertices (2D point, bulge when it has bulges); any other its edge count L and the edges (type
    // byte and data); then its count of boundary objects L.
    DwgKitBlob* paths;
    int32_t pathCount;
    int16_t style, patternType;
    double angle, scale;
    int16_t doubleFlag, lineCount;
    // Per pattern line: angle, base x and y, offset x and y, dash count S, dash lengths.
    DwgKitBlob* lines;
    DwgKitBlob* boundaryHandles;
    double pixelSize;
    DwgKitBlob* seeds;
    int32_t seedCount;
};
struct DwgKitImageData {
    int32_t classVersion;
    DwgKitPoint3 insertion;
    double width, height;
    DwgKitPoint3 u, v;
    int16_t clipping, brightness, contrast, fade, clipType, display;
    int32_t clipCount;
    DwgKitPoint2 corner1, corner2;
    DwgKitBlob* clipBoundary;
    DwgKitBlob* graphics;
    DwgKitHandle imageDef, imageDefReactor;
    DwgKitBlob* further;
};
struct DwgKitOle2FrameData {
    int16_t version;
    // Kept as read, written back unchanged.
    int16_t unnamed;
    int32_t dataLength;
    DwgKitPoint3 corner1, corner2;
    DwgKitBlob* data;
};
struct DwgKitModelerData {
    DwgKitPoint3 point;
    DwgKitBlob* data;
    DwgKitBlob* second;
    uint8_t fromDwg;
};
struct DwgKitProxyData {
    int16_t proxyClassId;
    int16_t classNumber;
    int32_t dataBits;
    int32_t idCount;
    // 1: the stream holds the DXF groups of a class the toolkit does not model (kind, class, then
    // group by group); 0: the entity's own data bits as a DWG stores them.
    uint8_t groupStream;
    DwgKitBlob* stream;
    DwgKitBlob* ids;
    DwgKitBlob* graphics;
};

// LWPOLYLINE flags.
constexpr int16_t kDwgKitLwConstantWidth = 0x4;
constexpr int16_t kDwgKitLwElevation = 0x8;
constexpr int16_t kDwgKitLwBulges = 0x10;
constexpr int16_t kDwgKitLwWidths = 0x20;
constexpr int16_t kDwgKitLwPlinegen = 0x100;
constexpr int16_t kDwgKitLwClosed = 0x200;

constexpr size_t kDwgKitMtextFieldSize = 256;

// Per-type data of an entity: one record that holds the fields of any type.
struct DwgKitEntityData {
    union {
        DwgKitLineData line;
        DwgKitPointData point;
        DwgKitCircleData circle;
        DwgKitShapeData shape;
        DwgKitEllipseData ellipse;
        DwgKitSplineData spline;
        DwgKitTextData text;
        DwgKitArcData arc;
        DwgKitCornersData corners;
        DwgKitBlockData block;
        DwgKitInsertData insert;
        DwgKitAttribData attrib;
        DwgKitPolylineData polyline;
        DwgKitVertexData vertex;
        DwgKit3dFaceData face;
        DwgKitDimensionData dimension;
        DwgKitViewportData viewport;
        DwgKitRayData ray;
        DwgKitMtextData mtext;
        DwgKitToleranceData tolerance;
        DwgKitLeaderData leader;
        DwgKitMlineData mline;
        DwgKitLwPolylineData lwpolyline;
        DwgKitHatchData hatch;
        DwgKitImageData image;
        DwgKitOle2FrameData ole;
        DwgKitModelerData modeler;
        DwgKitProxyData proxy;
        uint8_t raw[1024] = {};
    };
    // Texts: TEXT, DIMENSION, TOLERANCE, MTEXT (at most 255 characters here) and ATTRIB value or
    // ATTDEF default in textValue; ATTDEF and ATTRIB tag; ATTDEF prompt.
    char textValue[kDwgKitTextSize];
    char tag[kDwgKitTextSize];
    char prompt[kDwgKitTextSize];

    // The texts are read up to their end, so only their first byte needs clearing: the record is made
    // once for every entity a drawing loads.
    DwgKitEntityData() { textValue[0] = tag[0] = prompt[0] = 0; }
    // Clears the per-type fields (the first bytes, as many as the entity's type uses) and empties the texts.
    void Clear(size_t bytes = sizeof raw)
    {
        // In whole 32-byte pieces (raw holds 32 of them): a few vector stores, where a clear of any
        // length became a string store whose start costs more than the fields of most types.
        const size_t n = bytes < sizeof raw ? bytes : sizeof raw;
        for (size_t at = 0; at < n; at += 32)
            std::memset(raw + at, 0, 32);
        textValue[0] = tag[0] = prompt[0] = 0;
    }
};
static_assert(sizeof(DwgKitBlockData) <= 1024 && sizeof(DwgKitHatchData) <= 1024 && sizeof(DwgKitImageData) <= 1024);
static_assert(sizeof(DwgKitEntityData::raw) % 32 == 0);

// Object kinds.
constexpr int16_t kDwgKitObjDictionary = 32;
constexpr int16_t kDwgKitObjMlineStyle = 33;
constexpr int16_t kDwgKitObjGroup = 36;
constexpr int16_t kDwgKitObjProxy = 100;

struct DwgKitObjectRecord {
    DwgKitHandle handle;
    int16_t kind = 0;
    DwgKitBlob* xdata = nullptr;
    DwgKitBlob* reactors = nullptr;
    int32_t reactorCount = 0;
    DwgKitHandle xdictionary;
};

struct DwgKitMlineElement {
    int16_t colour;
    int16_t linetypeIndex;
    uint8_t reserved[4];
    double offset;
};

struct DwgKitObjectData {
    // Dictionary. A hard owner owns its items (they go with it).
    int32_t entryCount = 0;
    DwgKitBlob* items = nullptr;
    int16_t hardOwner = 0;
    // Multiline style.
    char name[34] = {};
    int16_t flags = 0;
    char description[256] = {};
    int16_t fillColour = 256;
    double startAngle = 0, endAngle = 0;
    uint8_t elementCount = 0;
    DwgKitBlob* elements = nullptr;
    // Group.
    char groupDescription[64] = {};
    int32_t memberCount = 0;
    int16_t unnamed = 0;
    int16_t selectable = 1;
    DwgKitBlob* members = nullptr;
    // XRECORD, IDBUFFER, proxy objects and the other classes.
    int32_t dataBits = 0;
    int32_t idCount = 0;
    DwgKitBlob* data = nullptr;
    DwgKitBlob* ids = nullptr;
    int16_t classNumber = 0;
    // IMAGEDEF, IMAGEDEF_REACTOR (the image's handle in `data`) and RASTERVARIABLES.
    int32_t classVersion = 0;
    char filePath[kDwgKitPathSize] = {};
    DwgKitPoint2 imageSize, pixelSize;
    int16_t loaded = 0, resolutionUnits = 0;
    int16_t displayFrame = 0, displayQuality = 0, units = 0;
    // DICTIONARYVAR.
    int16_t schema = 0;
    char value[257] = {};
    // LAYER_INDEX and SPATIAL_INDEX: the time stamp. LAYER_INDEX: `entryCount` entries in `data` (a
    // 32-bit index count and a counted layer name each) and their layers in `handles`. SORTENTSTABLE:
    // the owning block, `entryCount` sort handles in `data` and entity handles in `handles`.
    int32_t stampDays = 0, stampMs = 0;
    DwgKitHandle block;
    DwgKitBlob* handles = nullptr;
    // SPATIAL_FILTER: `pointCount` boundary points in `data` (two doubles each). The transforms are
    // four rows of three.
    int16_t pointCount = 0;
    DwgKitPoint3 normal{0, 0, 1}, origin;
    int16_t displayBoundary = 0, frontClip = 0, backClip = 0;
    double frontDistance = 0, backDistance = 0;
    double inverseBlockTransform[12] = {}, clipTransform[12] = {};
};
