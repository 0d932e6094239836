/*
 * Resets a header record to the initial values its struct declares.
 */
#include "dwgkit/core/DwgKitHeader.h"

void DwgKitHeaderDefaults(DwgKitHeaderRecord* header) { *header = DwgKitHeaderRecord{}; }
