#pragma once
// One entity of an exported drawing, as every object writes it: the export's four slots taken and set to
// the drawing's defaults, the object's own geometry filled in between, then the tail every entity shares
// (the palette colour nearest the object's colour, a fresh handle, the object's layer) and the add.

#include <cstdint>

class WZObject;
struct DwgKitDrawing;
struct DwgKitRecordList;
struct DwgKitEntityRecord;
struct DwgKitEntityData;

namespace qvx {

struct DwgEntity {
    DwgKitDrawing* drawing = nullptr;
    DwgKitRecordList* list = nullptr;
    DwgKitEntityRecord* head = nullptr;
    DwgKitEntityData* data = nullptr;

    // False when a slot is missing; otherwise the head and data hold the drawing's defaults for the type.
    // The defaults depend on the type (a text's style), so the type comes first: the shared records
    // still hold the previous object's entity.
    bool Begin(void* context, void* record, void* entity, void* common, int16_t type);
    // Colour, handle and layer from the object; the add's answer.
    int Finish(const WZObject& object);
};

} // namespace qvx
