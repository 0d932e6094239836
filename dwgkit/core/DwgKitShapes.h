// Shape lookup in shape files: shape numbers to names and back, through the SHX file of a text style.
#pragma once

#include "dwgkit/core/DwgKitDrawing.h"

#include <string>

// The file name of a text style's font: ".shx" is added when the name has no extension.
std::string DwgKitShapeFileName(const char* font);
int DwgKitLookupShapeName(DwgKitDrawing* d, const DwgKitHandle& style, int16_t number, char* nameOut, size_t size);
int DwgKitLookupShapeNumber(DwgKitDrawing* d, const char* name, DwgKitHandle* styleOut, int16_t* numberOut);
