#pragma once
// What the track body keeps while one view draws: the tie spacing the object being drawn evened
// over its length, how it emits its ties and rails, and the pens and brushes of ties and courses,
// made again only when their colour or width changes. The track drawing code fills it; a view
// owns it (CDrawContext::TrackState), so two views of one document draw independently.

#include "platform/core/Afx.h"
#include "platform/gdi/AfxGdi.h"

#include <memory>

struct TrackDrawState {
    // The tie spacing the object being drawn evened over its length.
    double segmentTieSpacing = 0.0;
    // Set while the object emits its own ties as lines.
    bool tiesAsLines = false;
    COLORREF railDrawColour = 0;
    // Whether the last plan segment drew rails and ties.
    bool trackDetailDrawn = false;

    std::unique_ptr<CPen> tiePen;
    std::unique_ptr<CBrush> tieBrush;
    COLORREF tiePenColour = 0;
    // One plan course each: roadbed, lower and upper ballast.
    struct CourseTools {
        std::unique_ptr<CPen> pen;
        std::unique_ptr<CBrush> brush;
        COLORREF colour = 0;
        int width = 0;
    };
    CourseTools courseTools[3];
};
