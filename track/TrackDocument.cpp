/*
 * Answers the questions track pieces put to their document: settings, dimensions, templates,
 * neighbours and grid points. Most helpers accept a null document and fall back to defaults, zero
 * or null, so callers need no test of their own. The circle and helix presets are the exception in
 * kind: they live in static tables here, shared by all documents.
 */
#include "track/TrackDocument.h"

#include "document/CDocInfo.h"
#include "objects/tools/WZToolSet.h"

#include "objects/WZLayer.h"
#include "objects/TrackWork.h"
#include "objects/WZObject.h"
#include "platform/gdi/CDC.h"

#include <algorithm>
#include <cmath>

namespace qvx::track {

IDocumentModel* TrackDocumentOf(IDocumentModel* doc)
{
    // A document without track drawing data is treated like no document, which leaves callers a
    // single null test.
    return doc != nullptr && doc->TrackDrawing().has_value() ? doc : nullptr;
}

const IDocumentModel* TrackDocumentOf(const IDocumentModel* doc)
{
    return doc != nullptr && doc->TrackDrawing().has_value() ? doc : nullptr;
}

TrackSettings SettingsOf(const IDocumentModel* doc)
{
    return doc != nullptr ? doc->StoredTrackSettings().value_or(TrackSettings()) : TrackSettings();
}

double Dimension(const IDocumentModel* doc, const WZLayer* layer, IDocumentModel::TrackRow row)
{
    return doc != nullptr ? doc->TrackDimension(layer, row) : 0.0;
}

double TrackBodyWidth(const IDocumentModel* doc, const WZLayer* layer)
{
    const double track = Dimension(doc, layer, IDocumentModel::kTieLength);
    if (doc == nullptr || layer == nullptr || !doc->mShowBallast)
        return track;
    // Roadbed is asked first and hides any ballast width. The larger value wins, so with ties 2.6
    // long a roadbed of 4.0 gives 4.0, and one of 2.0 still gives 2.6.
    if (layer->mRoadbed)
        return std::max(track, layer->mRoadbedWidth);
    if (layer->mBallast)
        return std::max(track, layer->mSecondBallast ? layer->mLowerBallastOuterWidth : layer->mBallastOuterWidth);
    return track;
}

const WZObject* TemplateOf(const IDocumentModel* doc, int kind)
{
    const WZToolSet* tools = doc != nullptr ? doc->Tools() : nullptr;
    return tools != nullptr ? tools->PrototypeTemplate(kind) : nullptr;
}

WZCutAndFill* CurrentCutAndFill(const IDocumentModel* doc)
{
    if (doc == nullptr)
        return nullptr;
    WZCutAndFill* current = doc->CurrentCutAndFill();
    return current != nullptr ? current : doc->FirstCutAndFill();
}

ConnectionSettings ConnectionSettingsOf(const IDocumentModel* doc)
{
    ConnectionSettings s;
    const std::optional<TrackSettings> stored = doc != nullptr ? doc->StoredTrackSettings() : std::nullopt;
    if (!stored)
        return s;
    // The two structs name the same values differently, so go by this pairing and not by the
    // names: curveSetting, for one, arrives as leadLength.
    s.spiralMode = stored->spiralLength;
    s.percentage = stored->curveAngle;
    s.maxFactor = stored->curveAngleLimit;
    s.fixedLength = stored->curveLength;
    s.fixedRadius = stored->minimumRadius;
    s.leadLength = stored->curveSetting;
    return s;
}

CString CutAndFillName(const WZCutAndFill* record)
{
    return record != nullptr ? record->mName : CString();
}

WZObject* FindObjectWithEndAt(const IDocumentModel* doc, const WZObject* self, const WZVector3& p)
{
    if (doc == nullptr || doc->mCurrentList == nullptr)
        return nullptr;
    for (POSITION pos = doc->mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* object = dynamic_cast<WZObject*>(doc->mCurrentList->GetNext(pos));
        if (object == nullptr || object == self)
            continue;
        // The data bar edits a copy while the object itself is still in the list: it is no other object.
        if (self != nullptr && self->GetNumber() != 0 && object->GetNumber() == self->GetNumber())
            continue;
        // Either end counts, and the first match in list order is returned even if several pieces
        // meet at the point.
        if (WZVector3::Coincide(object->GetStartPoint(), p) || WZVector3::Coincide(object->GetEndPoint(), p))
            return object;
    }
    return nullptr;
}

void OfferEndHeights(WZObject& piece)
{
    IDocumentModel* doc = piece.GetDocument();
    ITrackWork* work = doc != nullptr ? doc->TrackWork() : nullptr;
    if (work != nullptr && piece.IsTrack())
        work->SnapNeighbourEnds(&piece, nullptr);
}

WZVector3 SnappedToGrid(const IDocumentModel* doc, const WZVector3& p)
{
    if (doc == nullptr || !doc->mSnapToGrid)
        return p;
    // Height is kept as it is, and an axis whose step is zero or less is left unsnapped. With
    // origin 1, step 0.5 and x 2.3, the offset of 2.6 steps rounds to 3 and gives 2.5.
    WZVector3 out = p;
    const double* step = doc->mSnapDistance;
    if (step[0] > 0.0)
        out.x = doc->mGridOrigin.x + std::round((p.x - doc->mGridOrigin.x) / step[0]) * step[0];
    if (step[1] > 0.0)
        out.y = doc->mGridOrigin.y + std::round((p.y - doc->mGridOrigin.y) / step[1]) * step[1];
    return out;
}

namespace {
// Returns a reference to the whole array, so callers can read and write it. Every kind other than
// the helix shares the circle table, and both start as zeros.
double (&PresetTable(int kind))[kPresetRows]
{
    static double circle[kPresetRows] = {};
    static double helix[kPresetRows] = {};
    return kind == kKindHelix ? helix : circle;
}
} // namespace

double PresetValue(int kind, int row)
{
    return row >= 0 && row < kPresetRows ? PresetTable(kind)[row] : 0.0;
}

void SetPresetValue(int kind, int row, double value)
{
    if (row >= 0 && row < kPresetRows)
        PresetTable(kind)[row] = value;
}

// Picks the coordinate along the line of sight: x for directions 0 and 3, y for 1 and 4, z
// otherwise. The reference points into p and lasts only as long as p does.
double& DepthOf(WZVector3& p, int viewDirection)
{
    switch (viewDirection) {
    case 0:
    case 3: return p.x;
    case 1:
    case 4: return p.y;
    default: return p.z;
    }
}

WZVector3 DeviceToModel(const CDrawContext& view, CDC*, int x, int y, const WZVector3& depth)
{
    WZVector3 out = view.ToolPointToWorld(x, y);
    // DepthOf needs a point it may write to, hence the copy of the const argument. In direction 1,
    // x and z come from the device point and y from depth.
    WZVector3 kept = depth;
    DepthOf(out, view.mViewDirection) = DepthOf(kept, view.mViewDirection);
    return out;
}

} // namespace qvx::track
