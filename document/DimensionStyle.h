#pragma once
// How the document's dimensions look, beside their size and distance from the centreline (which the
// document keeps with its symbols' settings and stores). These parts have no place in the file: they
// hold while the document is open.

#include "platform/core/Afx.h"

namespace qvx {

struct DimensionStyle {
    CString fontName = "Arial";
    COLORREF colour = 0;
    BYTE above = 0;
    BYTE below = 0;
    BYTE hideAll = 0;
    BYTE bold = 0;
    BYTE italic = 0;
    BYTE opaque = 0;
    BYTE align = 0;
};

} // namespace qvx
