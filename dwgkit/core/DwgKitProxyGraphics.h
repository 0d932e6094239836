// Proxy graphics: the drawing commands that class-based entities carry in their graphics blob.
#pragma once

#include "dwgkit/core/DwgKitBlob.h"

#include <string>
#include <vector>

enum DwgKitProxyCommandType : int32_t {
    kDwgKitProxyCircle = 2,
    kDwgKitProxyCircle3P = 3,
    kDwgKitProxyArc = 4,
    kDwgKitProxyArc3P = 5,
    kDwgKitProxyPolyline = 6,
    kDwgKitProxyPolygon = 7,
    kDwgKitProxyMesh = 8,
    kDwgKitProxyShell = 9,
    kDwgKitProxyText = 10,
    kDwgKitProxyTextStyle = 11,
    kDwgKitProxyXline = 12,
    kDwgKitProxyRay = 13,
    kDwgKitProxyColour = 14,
    kDwgKitProxyLayer = 16,
    kDwgKitProxyLinetype = 18,
    kDwgKitProxyMarker = 19,
    kDwgKitProxyFill = 20,
};

struct DwgKitProxyCommand {
    int32_t type = 0;
    int32_t length = 0;
    // Circle and arc: centre, radius, normal, start vector, sweep, arc type; three-point forms use points.
    DwgKitPoint3 centre;
    double radius = 0;
    DwgKitPoint3 normal{0, 0, 1};
    DwgKitPoint3 startVector{1, 0, 0};
    double sweep = 0;
    int32_t arcType = 0;
    // Polyline, polygon and the three-point forms; xline and ray use the first two.
    std::vector<DwgKitPoint3> points;
    // Text.
    DwgKitPoint3 position, direction{1, 0, 0};
    double height = 0, widthFactor = 1, oblique = 0;
    std::string text;
    // Colour, layer, linetype (32767 BYLAYER, 32766 BYBLOCK), marker and fill.
    int32_t value = 0;
};

int DwgKitProxyWriteHeader(DwgKitBlobCursor* c);
int DwgKitProxyWriteCommand(DwgKitBlobCursor* c, const DwgKitProxyCommand& command);
// Reads the next command; commands of kinds not listed above are passed over by their length.
int DwgKitProxyReadCommand(DwgKitBlobCursor* c, DwgKitProxyCommand* command);
int DwgKitProxyWritePaddedText(DwgKitBlobCursor* c, const char* text);
int DwgKitProxyReadPaddedText(DwgKitBlobCursor* c, std::string* text, size_t limit);
int DwgKitProxyWriteShortArray(DwgKitBlobCursor* c, int n, const int16_t* values);
int DwgKitProxyReadShortArray(DwgKitBlobCursor* c, int n, int16_t* values);
int DwgKitBlobSkip8(DwgKitBlobCursor* c);
