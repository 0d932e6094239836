// DXF record names of the entity types, by type number; "" where a type has no record of its own.
#pragma once

inline constexpr const char* kDwgKitDxfTypeNames[36] = {
    "",       "LINE",   "POINT",    "CIRCLE",    "SHAPE",    "ELLIPSE",
    "SPLINE", "TEXT",   "ARC",      "TRACE",     "REGION",   "SOLID",
    "BLOCK",  "ENDBLK", "INSERT",   "ATTDEF",    "ATTRIB",   "SEQEND",
    "",       "POLYLINE", "VERTEX", "3DLINE",    "3DFACE",   "DIMENSION",
    "VIEWPORT", "3DSOLID", "RAY",   "XLINE",     "MTEXT",    "LEADER",
    "TOLERANCE", "MLINE", "",       "",          "",         "BODY"};
