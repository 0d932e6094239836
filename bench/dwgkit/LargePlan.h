// The large plan of the toolkit benchmarks: lines, arcs, circles and texts on four layers.
#pragma once

#include "dwgkit/core/DwgKitDrawing.h"

DwgKitDrawing* BuildLargePlan(int entities);
