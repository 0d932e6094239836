/*
 * Maps a mesh's colour stops to triangular markers on a strip and turns mouse actions back into
 * changes of those stops. Markers builds the list on first use; Press hovers, selects and starts a
 * drag, DragTo moves one stop, and Release recolours the mesh. Each marker holds the index of its
 * stop, so adding or deleting a stop is followed by a rebuild. The mesh may be null: then its
 * texts are empty, the editing calls that report a result return false, and no markers are built.
 */
#include "terrain/pages/TerrainEditorModel.h"

#include "document/CDocInfo.h"
#include "terrain/mesh/WZMesh.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kEditShapes = 5;

}  // namespace

TerrainEditorModel::TerrainEditorModel(CDocInfo& doc, WZMesh* mesh) : mDoc(doc), mMesh(mesh)
{
    if (mMesh != nullptr)
        mMesh->RefreshExtent();
}

void TerrainEditorModel::SetClientSize(int width, int height)
{
    if (width == mWidth && height == mHeight)
        return;
    mWidth = width;
    mHeight = height;
    for (CMarker& marker : mMarkers)
        PlaceMarker(marker);
}

COLORREF TerrainEditorModel::ColumnColour(int i) const
{
    if (mMesh == nullptr || ColumnCount() <= 0)
        return 0;
    const MeshColouring& c = mMesh->mColouring;
    const double r = c.mColorRange;
    // With 200 columns, column 0 has the colour at the base height less r, column 100 that at the
    // base height, and column 199 stops one step short of the top.
    return c.ColorForElevation(c.mBaseHeight - r + i * 2.0 * r / ColumnCount());
}

double TerrainEditorModel::PositionAt(int x) const
{
    const int n = ColumnCount();
    // At a width of 217 there are 200 columns and the middle is 108, so x = 158 gives 50 * 2 / 200
    // = 0.5. A strip too narrow for columns answers 0 instead of dividing by zero.
    return n > 0 ? (x - mWidth / 2) * 2.0 / n : 0.0;
}

int TerrainEditorModel::XOfPosition(double p) const
{
    return 9 + static_cast<int>(ColumnCount() * (p * 0.5 + 0.5));
}

// Needs a mesh and a valid stop index; RebuildMarkers makes sure of both before it calls this.
void TerrainEditorModel::PlaceMarker(CMarker& marker) const
{
    const int x = XOfPosition(mMesh->mColouring.Stops()[marker.stop].value);
    const int h = mHeight;
    marker.corners[0] = POINT{x, h - 41};
    marker.corners[1] = POINT{x - 4, h - 49};
    marker.corners[2] = POINT{x + 4, h - 49};
    // PtInRect leaves out the right and bottom edges, so a bottom of h - 40 is what makes the apex
    // row h - 41 count as a hit.
    marker.hit = CRect(x - 4, h - 49, x + 4, h - 40);
    marker.redraw = CRect(marker.hit.left - 2, marker.hit.top - 2, marker.hit.right + 2, marker.hit.bottom + 2);
}

const std::vector<CMarker>& TerrainEditorModel::Markers()
{
    if (mRebuild)
        RebuildMarkers();
    return mMarkers;
}

void TerrainEditorModel::RebuildMarkers()
{
    mMarkers.clear();
    mDrag = -1;
    mRebuild = false;
    if (mMesh == nullptr)
        return;
    const std::size_t count = mMesh->mColouring.Stops().size();
    for (std::size_t i = 0; i < count; ++i) {
        CMarker marker;
        marker.stop = i;
        marker.end = i == 0 || i + 1 == count;
        PlaceMarker(marker);
        mMarkers.push_back(marker);
    }
}

void TerrainEditorModel::DiscardMarkers()
{
    // mRebuild stays false, so Markers keeps returning the empty list instead of building it
    // again.
    mMarkers.clear();
    mDrag = -1;
}

void TerrainEditorModel::UpdateHover(CPoint point)
{
    bool any = false;
    for (CMarker& marker : mMarkers) {
        marker.hovered = marker.hit.PtInRect(point) != FALSE;
        any = any || marker.hovered;
    }
    if (any)
        return;
    const int selected = Selected();
    if (selected >= 0)
        mMarkers[static_cast<std::size_t>(selected)].selected = false;
}

void TerrainEditorModel::Press(CPoint point)
{
    mDrag = -1;
    UpdateHover(point);
    for (std::size_t i = 0; i < mMarkers.size(); ++i) {
        CMarker& marker = mMarkers[i];
        marker.selected = marker.hovered;
        // Overlapping markers can all be hovered and selected; the first one takes the drag, the
        // same one Selected returns.
        if (marker.hovered && mDrag < 0)
            mDrag = static_cast<int>(i);
    }
}

bool TerrainEditorModel::DragTo(CPoint point)
{
    if (mDrag < 0 || mMesh == nullptr)
        return false;
    CMarker& marker = mMarkers[static_cast<std::size_t>(mDrag)];
    if (marker.end)
        return false;
    const auto& stops = mMesh->mColouring.Stops();
    const double low = marker.stop > 0 ? stops[marker.stop - 1].value + kMarkerGap : -1.0 + kMarkerGap;
    const double high = marker.stop + 1 < stops.size() ? stops[marker.stop + 1].value - kMarkerGap : 1.0 - kMarkerGap;
    // With neighbours at 0 and 0.5 the stop can move from 0.025 to 0.475. With neighbours at 0 and
    // 0.04, low is 0.025 and high 0.015; the move is refused, because std::clamp needs low <=
    // high.
    if (!(low <= high))
        return false;
    WZColorPt moved = stops[marker.stop];
    moved.value = std::clamp(PositionAt(point.x), low, high);
    if (!mMesh->mColouring.SetStop(marker.stop, moved))
        return false;
    PlaceMarker(marker);
    return true;
}

bool TerrainEditorModel::Release()
{
    if (mDrag < 0)
        return false;
    mDrag = -1;
    RecolourMesh();
    return true;
}

int TerrainEditorModel::Selected() const
{
    for (std::size_t i = 0; i < mMarkers.size(); ++i) {
        if (mMarkers[i].selected)
            return static_cast<int>(i);
    }
    return -1;
}

bool TerrainEditorModel::SelectedIsEnd() const
{
    const int selected = Selected();
    return selected >= 0 && mMarkers[static_cast<std::size_t>(selected)].end;
}

bool TerrainEditorModel::AddMarkerAt(CPoint point)
{
    if (mMesh == nullptr)
        return false;
    MeshColouring& c = mMesh->mColouring;
    const double p = PositionAt(point.x);
    // Sampling must come before AddColorStop, which changes the stops the colour is worked out
    // from.
    const COLORREF colour = c.ColorForElevation(c.mBaseHeight + c.mColorRange * p);
    if (c.AddColorStop(colour, p) == nullptr)
        return false;
    RecolourMesh();
    // The rebuild takes up the new stop indices but drops hover and selection, so the hover is
    // worked out again afterwards.
    RebuildMarkers();
    UpdateHover(point);
    return true;
}

bool TerrainEditorModel::DeleteSelectedMarker()
{
    const int selected = Selected();
    if (selected < 0 || mMesh == nullptr)
        return false;
    if (!mMesh->mColouring.RemoveStop(mMarkers[static_cast<std::size_t>(selected)].stop))
        return false;
    RecolourMesh();
    RebuildMarkers();
    return true;
}

COLORREF TerrainEditorModel::SelectedColour() const
{
    const int selected = Selected();
    if (selected < 0 || mMesh == nullptr)
        return 0;
    return mMesh->mColouring.Stops()[mMarkers[static_cast<std::size_t>(selected)].stop].colour;
}

bool TerrainEditorModel::SetSelectedColour(COLORREF colour)
{
    const int selected = Selected();
    if (selected < 0 || mMesh == nullptr)
        return false;
    const std::size_t stop = mMarkers[static_cast<std::size_t>(selected)].stop;
    WZColorPt changed = mMesh->mColouring.Stops()[stop];
    changed.colour = colour;
    if (!mMesh->mColouring.SetStop(stop, changed))
        return false;
    RecolourMesh();
    return true;
}

void TerrainEditorModel::RecolourMesh() const
{
    if (mMesh != nullptr)
        mMesh->RecolourByHeight();
}

CString TerrainEditorModel::VerticalRangeText() const
{
    return mMesh != nullptr ? mDoc.FormatLength(mMesh->mColouring.mColorRange) : CString();
}

bool TerrainEditorModel::ApplyVerticalRange(const CString& text)
{
    double range = 0.0;
    // The range is half the strip's span: a range of 5 shows elevations from 5 below to 5 above
    // the base height. Infinity and NaN are refused along with 0 and negative values.
    if (mMesh == nullptr || !mDoc.ParseLength(text, range) || !(range > 0.0) || !std::isfinite(range))
        return false;
    mMesh->mColouring.mColorRange = range;
    RecolourMesh();
    return true;
}

int TerrainEditorModel::SpreadPosition() const
{
    // Converting a non-finite double to int is undefined, hence the test before the cast. The cast
    // cuts off fractions: 0.456 gives 45, while 0.95 is held at 90.
    if (mMesh == nullptr || !std::isfinite(mMesh->mSpread))
        return kSpreadLowest;
    return std::clamp(static_cast<int>(mMesh->mSpread * 100.0), kSpreadLowest, kSpreadHighest);
}

void TerrainEditorModel::SetSpreadPosition(int position)
{
    if (mMesh != nullptr)
        mMesh->mSpread = std::clamp(position, kSpreadLowest, kSpreadHighest) / 100.0;
}

int TerrainEditorModel::EditShape() const
{
    return std::clamp(mDoc.mMeshEditShape, 0, kEditShapes - 1);
}

void TerrainEditorModel::SetEditShape(int shape)
{
    if (shape >= 0 && shape < kEditShapes)
        mDoc.mMeshEditShape = shape;
}

CString TerrainEditorModel::ElevationText(double stored) const
{
    return mDoc.FormatLength(stored + mDoc.mDisplayOffset.z);
}

CString TerrainEditorModel::LowestText() const
{
    return mMesh != nullptr ? ElevationText(mMesh->GetStartPoint().z) : CString();
}

CString TerrainEditorModel::HighestText() const
{
    return mMesh != nullptr ? ElevationText(mMesh->GetEndPoint().z) : CString();
}

double TerrainEditorModel::FirstVertexElevation() const
{
    if (mMesh == nullptr)
        return 0.0;
    // The result is the stored elevation, without the display offset that ElevationText adds.
    return mMesh->NearestVertex(mMesh->GetStartPoint() + mMesh->mEditOrigin).z;
}
