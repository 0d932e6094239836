#pragma once
// Drawings of the CadRail layout program, read into plain records before any object is made: the text
// export that starts with the line "Cadrail 4 " and the binary drawing of version 6.x.

#include "foundation/WZVector3.h"
#include "platform/core/Afx.h"

#include <string>
#include <string_view>
#include <vector>

namespace qvx {

enum class CadRailItemKind { Line, Arc, Point, Text };

struct CadRailItem {
    CadRailItemKind kind = CadRailItemKind::Line;
    // The text form: the record's position in its section (from 1); the binary form: the object number.
    int number = 0;
    int layer = 0; // index into CadRailDrawing::layers
    int style = 0;
    WZVector3 start; // file units
    WZVector3 end;
    double radius = 0.0;
    double startAngle = 0.0;
    double endAngle = 0.0;
    // Texts (binary form only): start is the insertion point, height in file units.
    double height = 0.0;
    CString text;
    CString font;
};

// A member reference: the kind to look for (any kind when anyKind) and the number.
struct CadRailMember {
    bool anyKind = false;
    CadRailItemKind kind = CadRailItemKind::Line;
    int number = 0;
};

struct CadRailGroup {
    CString name;
    std::vector<CadRailMember> members;
};

struct CadRailLayer {
    CString name;
    bool hasColour = false;
    COLORREF colour = 0;
};

struct CadRailDrawing {
    bool binary = false;
    std::vector<CadRailLayer> layers;
    std::vector<CadRailItem> items;
    std::vector<CadRailGroup> groups;
};

// The line style of a text record from its kind and type.
int CadRailTextStyle(int kind, int type);
// The line style of a binary attribute record's style code.
int CadRailBinaryStyle(int code);

// Reads the bytes of a file. False when they are neither form or end short or do not match their
// counts; what was read before the fault stays in drawing.
bool ParseCadRail(std::string_view bytes, CadRailDrawing& drawing);

} // namespace qvx
