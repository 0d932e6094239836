// The DXF form of the class objects that keep fields of their own (dictionary variables, layer and
// spatial indexes, sort tables, spatial filters, object pointers) and of the objects of other
// classes, written as proxy objects. The reader and the writer share the names.
#pragma once

#include "dwgkit/core/DwgKitDrawing.h"

#include <string_view>

// The class of an object's DXF name among the field classes, when the drawing has that class; -1
// otherwise.
int DwgKitDxfFieldClassOfName(const DwgKitDrawing* d, std::string_view name);
// The field class of an object kind, or -1.
int DwgKitDxfFieldClassOfKind(const DwgKitDrawing* d, int16_t kind);
const char* DwgKitDxfFieldClassName(int cls);

// The groups after an object's head (type, handle, reactors, owner); 1, or 0 when a write failed.
int DwgKitDxfWriteFieldObjectBody(DwgKitDrawing* out, int cls, const DwgKitObjectData& d);
// Object ids keep the DWG reference kinds (2 soft owner, 3 hard owner, 4 soft pointer, 5 hard
// pointer); DXF gives them by group code (350, 360, 330, 340).
uint8_t DwgKitDxfReferenceOfCode(int code);
int DwgKitDxfCodeOfReference(uint8_t kind);
// An object of a class the toolkit keeps as data bits and object ids: its head's type name (the
// zombie form before R14) and its body.
const char* DwgKitDxfProxyObjectName(int version);
int DwgKitDxfWriteProxyObjectBody(DwgKitDrawing* out, int version, const DwgKitClassRecord& cls,
                                  const DwgKitObjectData& d);
