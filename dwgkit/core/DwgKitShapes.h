// Shape lookup in shape files: shape numbers to names and back, through the SHX file of a text style.
#pragma once

#include "dwgkit/core/DwgKitDrawing.h"

#include <string>

// The file name of a text style's font: ".shx" is added when the name has no extension.
std::string DwgKitShapeFileName(const char* font);
int DwgKitLookupShapeName(DwgKitDrawing* d, const DwgKitHandle& style, int16_t number, char* nameOut, size_t size);
int DwgKitLookupShapeNumber(DwgKitDrawing* d, const char* name, DwgKitHandle* styleOut, int16_t* numberOut);

// The name a DXF file gives a shape: from its shape file; else the name it was read under; else, its
// file not at hand, a stand-in that carries its number ("SHAPE_12"), with stand-in set.
std::string DwgKitShapeOutputName(DwgKitDrawing* d, const DwgKitHandle& style, int16_t number, bool* standIn);
// The text style and number of a shape read by name: from the shape files, else the number in a
// stand-in name, else a number of its own kept with the name. The style is the first shape-file style
// (else the first style), so the shape can be written to every version.
void DwgKitResolveShapeName(DwgKitDrawing* d, const char* name, DwgKitHandle* styleOut, int16_t* numberOut);
