#pragma once
// What the "Polygon" property page shows and changes, without its window: the vertex rows, the
// type choice and colour blending, applied on OK, and the vertex a selected row stands for.

#include "platform/core/Afx.h"
#include "foundation/WZVector3.h"

#include <array>
#include <vector>

class WZPolygon;
class IDocumentModel;

class PolygonPageModel {
public:
    // Type choices in the order of the combo box.
    enum Type : int { kNone = -1, kPolygon = 0, kPolyline = 1, kContourLine = 2, kContourPlane = 3 };

    PolygonPageModel(WZPolygon& polygon, IDocumentModel* doc);
    // The rows (x, y, z texts with the display offset) and the state the controls start from.
    void Load();
    // The controls' state taken over by the polygon.
    void Apply();
    // The point a row stands for, read back from its texts.
    WZVector3 RowPoint(int row) const;
    CString CountText() const;

    static Type TypeOf(const WZPolygon& polygon);
    static void SetType(WZPolygon& polygon, Type type);

    std::vector<std::array<CString, 3>> rows;
    int type = kNone;
    BOOL colorBlending = FALSE;

private:
    WZPolygon& mPolygon;
    IDocumentModel* mDoc;
};
