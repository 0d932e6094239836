// What a reader hands the loader beside each record: the records it refers to, by name (DXF) or by
// table index (DWG before R13), the extended data it collected and where the entities run.
#pragma once

#include "dwgkit/core/DwgKitDrawing.h"

#include <cstdint>
#include <string>
#include <vector>

// A record of the BLOCK_RECORD table: what the block header, read from the BLOCK entity, takes from it.
struct DwgKitBlockRecordRef {
    std::string name;
    DwgKitHandle handle;
    DwgKitHandle xdictionary;
};

struct DwgKitReadRefs {
    virtual ~DwgKitReadRefs() = default;
    // The reading position, for the load progress over the entities.
    virtual size_t Position() const = 0;

    // Header names, resolved by the loaders.
    std::string curLayer, curLinetype, curTextStyle, dimStyle, dimTextStyle, mlineStyle, ucsName, pucsName;
    std::string layerLinetype;
    // Names of the entity being read.
    std::string entLayer, entLinetype, entStyle, entShape, entBlock, entDimStyle, entMlineStyle;

    // Set when the reader refers to records by their position in the file's tables; the loader then
    // notes the handle of every record it reads (a null handle for an erased one) and resolves these.
    bool byIndex = false;
    std::vector<DwgKitHandle> tableHandles[kDwgKitTableCount];
    int32_t curLayerIndex = 0, curLinetypeIndex = 0x7FFF, curTextStyleIndex = 0, dimStyleIndex = -1, ucsIndex = -1,
            pucsIndex = -1;
    int32_t layerLinetypeIndex = 0x7FFF;
    int32_t entLayerIndex = 0, entLinetypeIndex = 0x7FFF, entStyleIndex = 0, entBlockIndex = 0, entDimStyleIndex = -1;

    // Extended data collected from the record being read, in the loader's item form.
    std::vector<uint8_t> xdata;
    bool xdataOverflow = false;

    // Set when the reader gives the records' handles themselves (DWG from R13 on): the loader keeps
    // them and only falls back where a handle names no record.
    bool byHandle = false;
    DwgKitHandle layerLinetypeHandle;
    // The layer and linetype the last entity kept: most entities share them, and no record goes away
    // while the entities load, so they need no second look-up.
    DwgKitHandle keptLayer, keptLinetype;
    // Block records by name, for the BLOCK entities that the block headers start with.
    std::vector<DwgKitBlockRecordRef> blockRecords;

    uint32_t entitiesStart = 0, entitiesEnd = 0;
    bool insideBlock = false;
    uint32_t blockOffset = 0;
    // The name of the block whose entities are read: a BLOCK entity that carries none takes it.
    std::string blockName;
    // Entities read but left out (a kind without a layout here, a block that another of its name
    // replaced): the load warns with their count.
    uint32_t droppedEntities = 0;
};
