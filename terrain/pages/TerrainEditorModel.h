#pragma once
// What the terrain editor shows and does, without a window: the mesh's elevations, vertical range,
// spread and edit shape, and its colour strip with one triangular marker per colour stop. Strip
// positions run from -1 (left) to 1 (right) and stand for elevations c + r * p, c the mesh's base
// height and r its colour range. The end markers neither move nor go.

#include "platform/core/Afx.h"
#include "platform/core/CString.h"
#include "platform/gdi/Geometry.h"

#include <cstddef>
#include <vector>

class CDocInfo;
class WZMesh;

// One colour stop's handle on the strip.
struct CMarker {
    std::size_t stop = 0;  // index into the mesh's colour stops
    POINT corners[3]{};    // apex, then the two base corners
    CRect hit;
    CRect redraw;  // the hit rectangle grown by 2 pixels
    bool hovered = false;
    bool selected = false;
    bool end = false;
};

class TerrainEditorModel {
public:
    static constexpr double kMarkerGap = 0.025;
    static constexpr int kSpreadLowest = 20;
    static constexpr int kSpreadHighest = 90;

    TerrainEditorModel(CDocInfo& doc, WZMesh* mesh);
    CDocInfo& Doc() const { return mDoc; }

    WZMesh* Mesh() const { return mMesh; }
    void SetClientSize(int width, int height);
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    int ColumnCount() const { return mWidth - 17; }
    // The strip's frame, its first colour column's x and the rows the columns fill.
    CRect StripFrame() const { return CRect(8, mHeight - 36, mWidth - 8, mHeight - 20); }
    // Column i's colour: the mesh's colour at elevation (c - r) + i * 2r / n.
    COLORREF ColumnColour(int i) const;
    double PositionAt(int x) const;
    int XOfPosition(double p) const;

    // Markers, rebuilt from the mesh's colour stops when asked for after a change.
    const std::vector<CMarker>& Markers();
    void RebuildMarkers();
    // Enter and Escape: the strip shows no markers until the next added or deleted one.
    void DiscardMarkers();
    // Hover states for the point; with none hovered the first selected marker loses its selection.
    void UpdateHover(CPoint point);
    // Left button: selection follows the hover and a hovered marker starts a drag.
    void Press(CPoint point);
    bool Dragging() const { return mDrag >= 0; }
    // Moves the dragged marker (not an end) to the point, kept 0.025 inside its neighbours.
    bool DragTo(CPoint point);
    // Ends a drag: the mesh recolours from the moved stop. False without a drag.
    bool Release();
    // The first selected marker's index, or -1.
    int Selected() const;
    bool SelectedIsEnd() const;
    // A stop at the point's position, in the colour the strip already has there.
    bool AddMarkerAt(CPoint point);
    bool DeleteSelectedMarker();
    bool SetSelectedColour(COLORREF colour);
    COLORREF SelectedColour() const;

    // The vertical range as a length; an entry that does not read, or is 0 or less, changes nothing.
    CString VerticalRangeText() const;
    bool ApplyVerticalRange(const CString& text);
    int SpreadPosition() const;
    void SetSpreadPosition(int position);
    int EditShape() const;
    void SetEditShape(int shape);

    // Elevations as shown: stored plus the document's display offset.
    CString ElevationText(double stored) const;
    CString LowestText() const;
    CString HighestText() const;
    // The vertex the editor shows first: the one nearest the lower corner plus the edit offset.
    double FirstVertexElevation() const;

private:
    void PlaceMarker(CMarker& marker) const;
    void RecolourMesh() const;

    CDocInfo& mDoc;
    WZMesh* mMesh;
    int mWidth = 0;
    int mHeight = 0;
    std::vector<CMarker> mMarkers;
    bool mRebuild = true;
    int mDrag = -1;
};
