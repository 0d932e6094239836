// The drawing record and the operations on its tables, entities, objects, classes and handles.
#pragma once

#include "dwgkit/core/DwgKitArena.h"
#include "dwgkit/core/DwgKitBlob.h"
#include "dwgkit/core/DwgKitContext.h"
#include "dwgkit/core/DwgKitFonts.h"
#include "dwgkit/core/DwgKitHandleIndex.h"
#include "dwgkit/core/DwgKitHeader.h"
#include "dwgkit/core/DwgKitHost.h"
#include "dwgkit/core/DwgKitRecords.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

struct DwgKitDxfReaderState;
struct DwgKitReadRefs;
struct DwgKitOutputState;
struct DwgKitProxyReadState;

// Indexes of the drawing's class type codes.
enum DwgKitClassCode : int {
    kDwgKitClassHatch,
    kDwgKitClassImage,
    kDwgKitClassLwPolyline,
    kDwgKitClassOle2Frame,
    kDwgKitClassXrecord,
    kDwgKitClassIdBuffer,
    kDwgKitClassSortentsTable,
    kDwgKitClassDictionaryVar,
    kDwgKitClassImageDef,
    kDwgKitClassImageDefReactor,
    kDwgKitClassRasterVariables,
    kDwgKitClassSpatialFilter,
    kDwgKitClassLayerIndex,
    kDwgKitClassSpatialIndex,
    kDwgKitClassObjectPtr,
    kDwgKitClassCodeCount
};

// The reader operations through which the loaders read DWG and DXF files alike.
struct DwgKitReaderOps {
    int (*peekObjectType)(DwgKitDrawing*) = nullptr;
    int (*readDictionary)(DwgKitDrawing*, DwgKitObjectRecord*, DwgKitObjectData*, uint8_t*) = nullptr;
    int (*readClassObject)(DwgKitDrawing*, DwgKitObjectRecord*, DwgKitObjectData*, uint8_t*) = nullptr;
    int (*nextBlockHeader)(DwgKitDrawing*, DwgKitBlockHeaderRecord*, uint8_t*) = nullptr;
    int (*readBlockName)(DwgKitDrawing*, DwgKitBlockHeaderRecord*) = nullptr;
    int (*nextClass)(DwgKitDrawing*, DwgKitClassRecord*, uint8_t*) = nullptr;
    int (*nextDimStyle)(DwgKitDrawing*, DwgKitDimStyleRecord*, uint8_t*) = nullptr;
    int (*nextEntity)(DwgKitDrawing*, DwgKitEntityRecord*, DwgKitEntityData*, uint8_t*) = nullptr;
    int (*readGroupObject)(DwgKitDrawing*, DwgKitObjectRecord*, DwgKitObjectData*, uint8_t*) = nullptr;
    int (*readFileHeader)(DwgKitDrawing*) = nullptr;
    int (*nextLayer)(DwgKitDrawing*, DwgKitLayerRecord*, uint8_t*) = nullptr;
    int (*nextLinetype)(DwgKitDrawing*, DwgKitLinetypeRecord*, uint8_t*) = nullptr;
    int (*readMlineStyle)(DwgKitDrawing*, DwgKitObjectRecord*, DwgKitObjectData*, uint8_t*) = nullptr;
    int (*nextRegApp)(DwgKitDrawing*, DwgKitRegAppRecord*, uint8_t*) = nullptr;
    int (*nextShapeFile)(DwgKitDrawing*, DwgKitShapeFileRecord*, uint8_t*) = nullptr;
    int (*nextUcs)(DwgKitDrawing*, DwgKitUcsRecord*, uint8_t*) = nullptr;
    int (*nextView)(DwgKitDrawing*, DwgKitViewRecord*, uint8_t*) = nullptr;
    int (*nextVport)(DwgKitDrawing*, DwgKitVportRecord*, uint8_t*) = nullptr;
    int (*nextVpEntHeader)(DwgKitDrawing*, DwgKitVpEntHeaderRecord*) = nullptr;
    int (*beginBlockEntities)(DwgKitDrawing*) = nullptr;
    int (*beginBlockHeaders)(DwgKitDrawing*) = nullptr;
    int (*beginClasses)(DwgKitDrawing*) = nullptr;
    int (*beginDimStyles)(DwgKitDrawing*) = nullptr;
    int (*beginEntities)(DwgKitDrawing*) = nullptr;
    int (*beginLayers)(DwgKitDrawing*) = nullptr;
    int (*beginLinetypes)(DwgKitDrawing*) = nullptr;
    int (*beginMlineStyles)(DwgKitDrawing*) = nullptr;
    int (*beginObjects)(DwgKitDrawing*) = nullptr;
    int (*beginRegApps)(DwgKitDrawing*) = nullptr;
    int (*beginShapeFiles)(DwgKitDrawing*) = nullptr;
    int (*beginUcses)(DwgKitDrawing*) = nullptr;
    int (*beginViews)(DwgKitDrawing*) = nullptr;
    int (*beginVpEntHeaders)(DwgKitDrawing*) = nullptr;
    int (*beginVports)(DwgKitDrawing*) = nullptr;
    // After the entities are read: how many entities the file holds that no walk reached.
    uint32_t (*countUnreachedEntities)(DwgKitDrawing*) = nullptr;
};

void DwgKitInstallDwgReader();
void DwgKitInstallDxfReader();

// Table record node: the link and the record.
template <class R>
struct DwgKitRecordNode : DwgKitListNode {
    R record;
};

// Entity node: the link and the packed entity, whose bytes follow the node in its allocation.
class DwgKitEntityNode : public DwgKitListNode {
public:
    // A node holding a copy of the bytes: from the arena when one is given, else on its own.
    static DwgKitEntityNode* Make(DwgKitArena* arena, const uint8_t* bytes, size_t size);
    // A node from an arena is only destroyed: its memory goes with the arena's.
    void operator delete(DwgKitEntityNode* node, std::destroying_delete_t);

    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(this + 1); }
    size_t Size() const { return size_; }

private:
    DwgKitEntityNode() = default;
    uint32_t size_ = 0;
    bool pooled_ = false;
};

// An entry of the viewport-entity list: a paper-space VIEWPORT and its stored node.
struct DwgKitViewportEntityRef {
    DwgKitHandle handle;
    DwgKitListNode* entity = nullptr;
    uint32_t filePosition = 0;
};

struct DwgKitObjectNode : DwgKitListNode {
    DwgKitObjectRecord common;
    DwgKitObjectData data;
};

// Table counts and positions read from a file.
enum DwgKitTableIndex : int {
    kDwgKitTableLtype,
    kDwgKitTableLayer,
    kDwgKitTableStyle,
    kDwgKitTableView,
    kDwgKitTableVport,
    kDwgKitTableAppid,
    kDwgKitTableDimstyle,
    kDwgKitTableUcs,
    kDwgKitTableBlockRecord,
    kDwgKitTableCount
};

struct DwgKitDrawing {
    // Entity nodes stored by a load; first, so that it goes last.
    DwgKitArena entityArena;
    std::string fileName;
    std::unique_ptr<DwgKitHeaderRecord> header;
    // Table control handles: the nine symbol tables (in DwgKitTableIndex order) and the viewport
    // entity header table.
    DwgKitHandle tableControl[10];
    DwgKitHandle mlineStyleDict, groupDict, namedObjectDict, modelSpaceBlock, paperSpaceBlock, byblockLinetype,
        bylayerLinetype, modelBlockEntity, modelEndblkEntity, paperBlockEntity, paperEndblkEntity;
    bool loading = false;
    int entityError = 0;
    int closeAfterLoad = 1;
    DwgKitRecordList* modelSpace = nullptr;
    DwgKitRecordList* paperSpace = nullptr;

    DwgKitRecordList* layers = nullptr;
    DwgKitRecordList* linetypes = nullptr;
    DwgKitRecordList* shapeFiles = nullptr;
    DwgKitRecordList* views = nullptr;
    DwgKitRecordList* ucses = nullptr;
    DwgKitRecordList* vpEntities = nullptr;
    DwgKitRecordList* vports = nullptr;
    DwgKitRecordList* regApps = nullptr;
    DwgKitRecordList* dimStyles = nullptr;
    DwgKitRecordList* blockHeaders = nullptr;
    DwgKitRecordList* classes = nullptr;
    DwgKitRecordList* objects = nullptr;

    DwgKitHandleIndex index;
    int16_t classCodes[kDwgKitClassCodeCount] = {};
    int16_t zombieEntityClass = 0, zombieObjectClass = 0;
    int32_t classCount = 0;

    // Lookup caches of the loaders and writers: last handle and name per kind.
    DwgKitHandle cacheHandle[5];
    std::string cacheName[5];

    uint32_t tableCount[kDwgKitTableCount] = {};
    int fileKind = kDwgKitDwg;
    int outputVersion = -1;
    int version = -1;
    // Set when a DXF file of a version after AC1014 is read as AC1009.
    bool readAsOlder = false;
    // The preview pictures of an R13/R14 file (empty when absent), written again by the next save.
    std::vector<uint8_t> previewBmp, previewWmf;
    bool fileHasHandles = false;
    DwgKitHandle fileHandseed;
    int16_t visretain = 0;
    bool assignEntityHandles = false, assignBlockEntityHandles = false;

    DwgKitHostFile* file = nullptr;
    bool dxf = false;
    DwgKitReaderOps* ops = nullptr;
    DwgKitHandle nextHandle;
    long userValue = 0;
    int16_t lastPercent = 0;

    // The vertex-level state of polyline conversion during a load.
    struct PolylineGather {
        // A vertex names its entity record in vertexCommons, kept once for every run of vertices
        // that differ in their handles only: a record each made a long polyline's load touch
        // megabytes of fresh memory, its dearest part.
        struct Vertex {
            DwgKitHandle handle;
            uint32_t common = 0;
            DwgKitVertexData data;
        };
        bool active = false;
        DwgKitEntityRecord polyCommon;
        DwgKitPolylineData poly{};
        std::vector<DwgKitEntityRecord> vertexCommons;
        std::vector<Vertex> vertices;
        bool widthsVary = false, bulges = false, notConvertible = false;
    } gather;

    // Shape lookups already made: (text style, shape number, shape name), at most ten.
    struct ShapeCacheEntry {
        DwgKitHandle style;
        int16_t number = 0;
        std::string name;
    };
    std::vector<ShapeCacheEntry> shapeCache;
    size_t shapeCacheNext = 0;
    // Shapes read by name whose shape file is not at hand: the name stays with the number given them.
    std::vector<ShapeCacheEntry> unresolvedShapes;

    // Shape fonts loaded for the drawing's text styles.
    DwgKitFontSet fonts;

    std::unique_ptr<DwgKitDxfReaderState> dxfState;
    // The DWG reader's state over the file image while a DWG file is loaded.
    std::unique_ptr<DwgKitReadRefs> dwgState;
    std::unique_ptr<DwgKitOutputState> out;
    std::unique_ptr<DwgKitProxyReadState> proxyRead;

    DwgKitDrawing();
    ~DwgKitDrawing();
};

DwgKitDrawing* DwgKitNewDrawingRecord();
int DwgKitFreeDrawing(DwgKitDrawing* d);
int DwgKitNextHandle(DwgKitDrawing* d, DwgKitHandle* out);
DwgKitHandle DwgKitTakeHandle(DwgKitDrawing* d);
// The handles DWG readers hold: 28 bits for some (more than any drawing needs), 31 for others. Loads
// and saves keep the handles they make below the limit minus the room, so that a drawing whose file
// jumped its handle seed can still be written as DWG.
constexpr uint64_t kDwgKitHandleLimit = 0x0FFFFFFF;
constexpr uint64_t kDwgKitHandleRoom = 0x100000;
void DwgKitStartHandlesAtDefault(DwgKitDrawing* d, DwgKitHeaderRecord* header);
void DwgKitSetHandleSeed(DwgKitDrawing* d, const DwgKitHandle& h);
void DwgKitSetNewDrawingStartHandle(const DwgKitHandle& h);
void DwgKitClearLookupCache(DwgKitDrawing* d);

// Handle index.
DwgKitListNode* DwgKitIndexLookup(DwgKitDrawing* d, const DwgKitHandle& h);
int DwgKitIndexInsert(DwgKitDrawing* d, const DwgKitHandle& h, DwgKitListNode* node);
int DwgKitIndexDelete(DwgKitDrawing* d, const DwgKitHandle& h);
// Indexes the node under the handle and links it: where -1 front, -2 end, -3 before `before`.
DwgKitListNode* DwgKitAddIndexedRecord(const DwgKitHandle& h, DwgKitDrawing* d, DwgKitListNode* node,
                                       DwgKitRecordList* list, int where, DwgKitListNode* before);

// Table operations, one family per table.
#define DWGKIT_TABLE_OPS(Name, Record)                                                                   \
    int DwgKit##Name##Rewind(DwgKitDrawing* d);                                                          \
    int DwgKit##Name##Next(DwgKitDrawing* d, Record* out);                                               \
    int DwgKitFind##Name##ByHandle(DwgKitDrawing* d, const DwgKitHandle& h, Record* out);                \
    int DwgKitUpdate##Name(DwgKitDrawing* d, const Record* r);                                           \
    uint32_t DwgKit##Name##Count(DwgKitDrawing* d);                                                      \
    int DwgKitAdd##Name(DwgKitDrawing* d, const Record* r);                                              \
    int DwgKitDelete##Name(DwgKitDrawing* d, const DwgKitHandle& h);

DWGKIT_TABLE_OPS(Layer, DwgKitLayerRecord)
DWGKIT_TABLE_OPS(Linetype, DwgKitLinetypeRecord)
DWGKIT_TABLE_OPS(ShapeFile, DwgKitShapeFileRecord)
DWGKIT_TABLE_OPS(DimStyle, DwgKitDimStyleRecord)
DWGKIT_TABLE_OPS(Vport, DwgKitVportRecord)
DWGKIT_TABLE_OPS(View, DwgKitViewRecord)
DWGKIT_TABLE_OPS(Ucs, DwgKitUcsRecord)
DWGKIT_TABLE_OPS(RegApp, DwgKitRegAppRecord)
DWGKIT_TABLE_OPS(BlockHeader, DwgKitBlockHeaderRecord)
#undef DWGKIT_TABLE_OPS

// Adds a block header at the end of the list (the space blocks and loaded records).
int DwgKitAppendBlockHeader(DwgKitDrawing* d, const DwgKitBlockHeaderRecord* r);
int DwgKitFindLayerByName(DwgKitDrawing* d, const char* name, DwgKitHandle* out);
int DwgKitFindLinetypeByName(DwgKitDrawing* d, const char* name, DwgKitHandle* out);
int DwgKitFindShapeFileByName(DwgKitDrawing* d, const char* name, DwgKitHandle* out);
int DwgKitFindDimStyleByName(DwgKitDrawing* d, const char* name, DwgKitHandle* out);
int DwgKitFindViewByName(DwgKitDrawing* d, const char* name, DwgKitHandle* out);
int DwgKitFindUcsByName(DwgKitDrawing* d, const char* name, DwgKitHandle* out);
int DwgKitFindRegAppByName(DwgKitDrawing* d, const char* name, DwgKitHandle* out);
int DwgKitFindBlockHeader(DwgKitDrawing* d, const char* name, DwgKitHandle* out);
// The extension dictionaries of the table records, each with the record that owns it.
struct DwgKitOwnedDictionary {
    DwgKitHandle dictionary, owner;
};
std::vector<DwgKitOwnedDictionary> DwgKitRecordDictionaries(DwgKitDrawing* d);
int DwgKitLayerStateByHandle(DwgKitDrawing* d, const DwgKitHandle& h, uint8_t* on, uint8_t* frozen,
                             uint8_t* frozenNew, uint8_t* locked);
int DwgKitSetLayerState(DwgKitDrawing* d, const DwgKitHandle& h, uint8_t on, uint8_t frozen, uint8_t frozenNew,
                        uint8_t locked);
DwgKitRecordList* DwgKitBlockEntityList(DwgKitDrawing* d, const DwgKitHandle& block);
// External-reference blocks and the record of the inserts that refer to them.
int DwgKitAddBlockRefsObjects(DwgKitDrawing* d, const DwgKitHandle& dictionary, const DwgKitHandle& buffer);
int DwgKitNewBlockRefsHandles(DwgKitDrawing* d, DwgKitHandle* dictionaryOut);
int DwgKitAddBlockRef(DwgKitDrawing* d, const DwgKitHandle& insert, const DwgKitHandle& block);
int DwgKitCreateXrefBlock(DwgKitDrawing* d, const char* path, const char* name, uint8_t tableValue,
                          DwgKitHandle* handleOut);
uint32_t DwgKitBlockEntityCount(DwgKitDrawing* d, const DwgKitHandle& block);
// Returns the stored record of a node of a table list (for walking without copies).
template <class R>
inline R& DwgKitNodeRecord(DwgKitListNode* n)
{
    return static_cast<DwgKitRecordNode<R>*>(n)->record;
}
// The handle of a table list's first record; the null handle for an empty or missing list.
template <class R>
inline DwgKitHandle DwgKitFirstHandle(DwgKitRecordList* list)
{
    return (list && list->first) ? DwgKitNodeRecord<R>(list->first).handle : DwgKitHandle();
}

// Entities.
int DwgKitEntityRewind(DwgKitRecordList* list);
int DwgKitEntityNext(DwgKitRecordList* list, DwgKitEntityRecord* common, DwgKitEntityData* data);
int DwgKitUnpackEntity(const DwgKitListNode* node, DwgKitEntityRecord* common, DwgKitEntityData* data);
// The type and handle of a stored entity, without unpacking the rest.
int DwgKitPeekEntity(const DwgKitListNode* node, int16_t* type, DwgKitHandle* handle);
int DwgKitFindEntityByHandle(DwgKitDrawing* d, DwgKitRecordList* list, const DwgKitHandle& h,
                             DwgKitEntityRecord* common, DwgKitEntityData* data);
DwgKitEntityNode* DwgKitPackEntity(DwgKitDrawing* d, const DwgKitEntityRecord* common, const DwgKitEntityData* data);
int DwgKitAddEntity(DwgKitDrawing* d, DwgKitRecordList* list, const DwgKitEntityRecord* common,
                    const DwgKitEntityData* data);
int DwgKitInsertEntityAfter(DwgKitDrawing* d, DwgKitRecordList* list, const DwgKitEntityRecord* common,
                            const DwgKitEntityData* data, const DwgKitHandle& after);
int DwgKitFreeEntityData(DwgKitDrawing* d, DwgKitEntityRecord* common, DwgKitEntityData* data);
// Enters a paper-space VIEWPORT in the viewport-entity list (status 1: at its front).
int DwgKitAddViewportEntityRef(DwgKitDrawing* d, const DwgKitHandle& handle, DwgKitListNode* node, int status);
int DwgKitDeleteEntity(DwgKitDrawing* d, DwgKitRecordList* list, const DwgKitHandle& h, int freeData);
int DwgKitReplaceEntity(DwgKitDrawing* d, DwgKitRecordList* list, const DwgKitHandle& h,
                        const DwgKitEntityRecord* common, const DwgKitEntityData* data);
void DwgKitFreeEntityList(DwgKitDrawing* d, DwgKitRecordList* list);
int DwgKitArrowCode(const char* blockName);
// The dimension values that a leader draws with: its style's, with the entity's "ACAD" DSTYLE overrides.
struct DwgKitDimValues {
    double scale = 1, arrowSize = 0.09, gap = 0.09;
    int16_t textVertical = 0, arrowCode = 0, lineColour = 0;
    char arrowBlock[kDwgKitNameSize] = {};
};
int DwgKitResolveDimensionStyle(DwgKitDrawing* d, const DwgKitEntityRecord* common, DwgKitDimValues* out,
                                const DwgKitHandle& dimStyle);
// 1 when the extended data hold items of the "ACAD" application (a paper-space viewport's view).
int DwgKitHasAcadXdata(DwgKitDrawing* source, DwgKitBlob* xdata);
// The view a paper-space viewport needs in files before AC1015 ("ACAD" "MVIEW" extended data), for a
// viewport that came without one; null when the drawing has no "ACAD" application.
DwgKitBlob* DwgKitViewportXdata(DwgKitDrawing* source, const DwgKitViewportData& v);
// Size of the fixed per-type part stored for an entity type.
size_t DwgKitEntityStoredSize(const DwgKitDrawing* d, int type);

// Objects and classes.
int DwgKitObjectRewind(DwgKitDrawing* d);
int DwgKitObjectNext(DwgKitDrawing* d, DwgKitObjectRecord* common, DwgKitObjectData* data);
int DwgKitFindObjectByHandle(DwgKitDrawing* d, const DwgKitHandle& h, DwgKitObjectRecord* common,
                             DwgKitObjectData* data);
uint32_t DwgKitObjectCount(DwgKitDrawing* d);
int DwgKitAddObject(DwgKitDrawing* d, const DwgKitObjectRecord* common, const DwgKitObjectData* data);
int DwgKitUpdateObject(DwgKitDrawing* d, const DwgKitObjectRecord* common, const DwgKitObjectData* data);
int DwgKitFreeObjectData(DwgKitObjectRecord* common, DwgKitObjectData* data);
int DwgKitDeleteObject(DwgKitDrawing* d, const DwgKitHandle& h);
int DwgKitFreeObjects(DwgKitDrawing* d);
int DwgKitEntityAddReactor(DwgKitEntityRecord* common, const DwgKitHandle& h);
// Adds an IMAGE of a picture file with its definition (shared by images of the same file), the
// definition's reactor and, the first time, the image dictionary and raster variables.
int DwgKitAttachImage(DwgKitDrawing* d, DwgKitRecordList* list, DwgKitEntityRecord* common, DwgKitEntityData* data,
                      const char* imageName, const char* filePath, const DwgKitPoint2& imageSize,
                      const DwgKitPoint2& pixelSize, int16_t resolutionUnits);
// Adds a group of the given member entities (a blob of handles) of the entity list.
int DwgKitAddGroup(DwgKitDrawing* d, const char* name, const char* description, const DwgKitHandle& group,
                   int32_t memberCount, DwgKitBlob* members, DwgKitRecordList* list, int16_t unnamed,
                   int16_t selectable);

int DwgKitClassRewind(DwgKitDrawing* d);
int DwgKitClassNext(DwgKitDrawing* d, DwgKitClassRecord* out);
uint32_t DwgKitClassCount(DwgKitDrawing* d);
int DwgKitAddClass(DwgKitDrawing* d, const DwgKitClassRecord* r);
int DwgKitNextClassNumber(DwgKitDrawing* d);
int DwgKitDeleteClass(DwgKitDrawing* d, int number);
int DwgKitAddClassIfMissing(DwgKitDrawing* d, const char* dxfName, const char* className, const char* appName,
                            int proxyFlags, int itemKind, int wasProxy);
const DwgKitClassRecord* DwgKitFindClassByNumber(const DwgKitDrawing* d, int number);
int16_t DwgKitLwPolylineTypeCode(const DwgKitDrawing* d);
int16_t DwgKitHatchTypeCode(const DwgKitDrawing* d);
int16_t DwgKitImageTypeCode(const DwgKitDrawing* d);
int16_t DwgKitOle2FrameTypeCode(const DwgKitDrawing* d);
int16_t DwgKitXrecordTypeCode(const DwgKitDrawing* d);
int16_t DwgKitIdBufferTypeCode(const DwgKitDrawing* d);

// Defaults and new drawings.
int DwgKitEntityDefaults(DwgKitDrawing* d, DwgKitEntityRecord* common, DwgKitEntityData* data);
void DwgKitLinetypeDefaults(DwgKitLinetypeRecord* r);
void DwgKitLayerDefaults(DwgKitDrawing* d, DwgKitLayerRecord* r);
void DwgKitVportDefaults(DwgKitVportRecord* r);
void DwgKitRegAppDefaults(DwgKitRegAppRecord* r);
void DwgKitViewDefaults(DwgKitViewRecord* r);
void DwgKitUcsDefaults(DwgKitUcsRecord* r);
void DwgKitShapeFileDefaults(DwgKitShapeFileRecord* r);
void DwgKitDimStyleDefaults(DwgKitDrawing* d, DwgKitDimStyleRecord* r);
void DwgKitDimStyleFromHeader(DwgKitDrawing* d, DwgKitDimStyleRecord* r);
void DwgKitBlockHeaderDefaults(DwgKitBlockHeaderRecord* r);
void DwgKitMlineStyleDefaults(DwgKitObjectData* data);
void DwgKitObjectDefaults(DwgKitDrawing* d, DwgKitObjectRecord* common, DwgKitObjectData* data);

DwgKitDrawing* DwgKitNewDrawing(const DwgKitHandle* presets);
int DwgKitAddDefaultObjects(DwgKitDrawing* d, DwgKitHeaderRecord* header, const DwgKitHandle* presets);
int DwgKitAddSpaceBlocks(DwgKitDrawing* d, const DwgKitHandle& model, const DwgKitHandle& paper);
void DwgKitSetHeaderCurrentDefaults(DwgKitDrawing* d, DwgKitHeaderRecord* header);
int DwgKitAssignR12Handles(DwgKitDrawing* d, const DwgKitHandle* presets);
int DwgKitAddDefaultLinetype(DwgKitDrawing* d, const DwgKitHandle* presets);
int DwgKitAddDefaultByLinetypes(DwgKitDrawing* d, const DwgKitHandle* presets);
int DwgKitAddNamedLinetype(DwgKitDrawing* d, const char* name, const DwgKitHandle& h);
int DwgKitAddDefaultLayer(DwgKitDrawing* d, const DwgKitHandle* presets);
int DwgKitAddDefaultVport(DwgKitDrawing* d, const DwgKitHandle* presets);
int DwgKitAddDefaultRegApp(DwgKitDrawing* d, const DwgKitHandle* presets);
int DwgKitAddDefaultShapeFile(DwgKitDrawing* d, const DwgKitHandle* presets);
int DwgKitAddDefaultDimStyle(DwgKitDrawing* d, const DwgKitHandle* presets);
int DwgKitAddDefaultClasses(DwgKitDrawing* d);

// Loading and saving.
DwgKitDrawing* DwgKitLoadDrawing(const char* path, int closeWhenLoaded);
DwgKitDrawing* DwgKitOpenDrawing(const char* path, int closeWhenLoaded);
// Loads a drawing from bytes in memory (a DXF file image).
DwgKitDrawing* DwgKitLoadDrawingFromMemory(const uint8_t* bytes, size_t length);
int DwgKitSaveDrawing(DwgKitDrawing* d, const char* path, int form, int versionIndex, int negativeZero,
                      int precision, int zAlways, int r12Extras);
int DwgKitEntityFitsVersion(const DwgKitEntityRecord* common, const DwgKitEntityData* data,
                            const DwgKitDrawing* source, int outputVersion);
void DwgKitReportProgress(int percent);
void DwgKitLoadProgress(int percent);
int DwgKitReadXdataToBlob(DwgKitDrawing* d, DwgKitBlob** out);
