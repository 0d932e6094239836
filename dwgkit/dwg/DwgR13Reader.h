// The DWG reader of versions AC1012 and AC1014 (and beta files tagged AC1013) and their audit.
#pragma once

#include "dwgkit/core/DwgKitReadRefs.h"

#include <cstdint>
#include <memory>
#include <vector>

// Takes over a DWG load whose file is R13 or R14: replaces the drawing's reader state and operations
// and reads the file header. Returns 1, or 0 with the error number set.
int DwgKitReadDwgR13FileHeader(DwgKitDrawing* d, std::vector<uint8_t> bytes);

// Compares the stored CRCs of the class section and of every object: 0, 201 (classes) or 200 (an
// object). Quick mode checks nothing.
int DwgKitAuditDwgR13(const uint8_t* data, size_t size, int mode);
