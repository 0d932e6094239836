// Builds the sample drawing of the round-trip tests and describes drawings for comparison.
#pragma once

#include "dwgkit/core/DwgKitDrawing.h"

#include <string>
#include <vector>

// A new drawing with layers, a dashed linetype, a block and one entity of every common kind.
DwgKitDrawing* BuildSampleDrawing();

// A drawing with every R12 entity type, all ten tables, a block with attributes and extended data.
DwgKitDrawing* BuildEveryR12Entity();

// The R12 drawing plus every entity type that R13 adds.
DwgKitDrawing* BuildEveryR13Entity();

// Anonymous blocks as other programs write them: each block header holds only the kind ("*D"), its
// BLOCK entity the whole name ("*D4"). Blocks *D4, *D5, *T14, *X15, *X16, *U18, *U19 with one line and
// a few points each; dimensions show *D4 and *D5, inserts *U19, *U18 and *X16.
DwgKitDrawing* BuildAnonymousBlocks();
// Every block but the two spaces by name, with its entities (the BLOCK entity with its own name).
std::vector<std::string> DescribeBlocks(DwgKitDrawing* d);

// One line per entity (lightweight and plain 2D polylines described alike), in list order.
std::vector<std::string> DescribeEntities(DwgKitDrawing* d, DwgKitRecordList* list);
// Layers with colour, flags and linetype; linetypes with their dashes; user blocks with entities.
std::vector<std::string> DescribeTables(DwgKitDrawing* d);
// The sample's model-space description as a version keeps it.
std::vector<std::string> ExpectedForVersion(const std::vector<std::string>& all, int version);

struct LwVertex {
    DwgKitPoint2 point;
    double bulge = 0;
};
// A lightweight polyline's vertices with their bulges (0 where it keeps none); widths are passed over.
std::vector<LwVertex> LwPolylineVertices(const DwgKitLwPolylineData& l);
