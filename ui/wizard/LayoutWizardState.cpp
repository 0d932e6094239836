/*
 * Keeps the wizard's choices together with a snapshot of the document, and turns them into layers
 * and objects or takes everything back. Reset must run first, since it stores the document and the
 * first free object number. Objects made afterwards are recognised by having consecutive numbers
 * from that one, which WizardObjects, Cancel and Finish all depend on. Finish creates the ticked
 * layers, then builds the module or moves the room's walls to their layer, and records the result;
 * Summary reports the choices beforehand.
 */
#include "ui/wizard/LayoutWizardState.h"

#include "document/CDocInfo.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qvx::wizard {

namespace {

constexpr double kFoot = 0.3048;

// The decimal literals of the module standard, as published (0.3333333, not one third).
const ModuleTrackPlace kTrackPlaces[kModuleTracks] = {
    {"Main line 1", 1.6666667, 0, 1.6666667, 0.3333333, 0, 0.3333333, 0, 2.66666667, 2.125},
    {"Main line 2", 1.5416667, 0, 1.5416667, 0.4583333, 0, 0.4583333, 0, 2.541666667, 2.0},
    {"Branch line 1", 1.4166667, 0, 1.4166667, 0.5833333, 0, 0.5833333, 0, 2.41666667, 1.875},
    {"Branch line 2", 0.8333333, 0, 0.8333333, 1.1666667, 0, 1.1666667, 0, 1.83333333, 1.291666667},
    {"Mountain line", 0.3333333, 0.2604167, 0.3333333, 1.6666667, 0.2604167, 1.6666667, 0.2604167, 1.3333333,
        0.791666667},
    {"Setup track", 2.1041667, 0, 2.1041667, 2.1041667, 0, 2.1041667, 0, 0.895933333, 0.75},
    {"Extra track", 1.7916667, 0, 1.7916667, 0.2083333, 0, 0.2083333, 0, 2.7916667, 2.25},
    {"Nn3 front", 1.8333333, 0.1666667, 1.8333333, 0.1666667, -0.1666667, 0.1666667, -0.1666667, 2.8333333, 2.29166667},
    {"Nn3 middle", 1.2916667, 0, 1.2916667, 0.7083333, 0, 0.7083333, 0, 2.2916667, 1.75},
    {"Nn3 rear", 0.5, 0.2083333, 0.5, 1.5, 0.2083333, 1.5, 0.2083333, 1.5, 0.95833333},
    {"NCat front", 1.25, 0, 1.25, 0.75, 0, 0.75, 0, 2.25, 1.70833333},
    {"NCat rear", 0.1666667, 0, 0.1666667, 1.8333333, 0, 1.8333333, 0, 1.1666667, 0.625},
};

// Indexed by wizard layer, and also the order in which Finish creates them. The last row has no
// names: its layer already exists, so Finish skips it and Summary supplies the name.
const WizardLayerRow kLayerRows[kWizardLayers] = {
    {3430, "Main track layer", "Track, main", "Track, main", 0, 0, 0, true, true},
    {3432, "Track in tunnels", "Track, tunnel", "Track, tunnel", 196, 196, 196, true, true},
    {3435, "Staging track", "Track, staging", "Track, staging", 196, 196, 196, true, false},
    {3440, "Lower level", "Track, lower level", "Track, lower", 196, 196, 196, true, false},
    {3454, "Buildings", "Buildings", "Buildings", 0, 32, 255, false, false},
    {3448, "Landscape", "Landscape", "Landscape", 0, 255, 0, false, true},
    {3446, "Topography", "Topography", "Topography", 0, 32, 255, false, false},
    {3450, "Backdrop", "Backdrop", "Backdrop", 0, 32, 255, false, false},
    {3452, "Edge of benchwork", "Benchwork edge", "Bench edge", 0, 32, 255, false, false},
    {3456, "Electrical", "Electrical", "Electrical", 0, 32, 255, false, false},
    {3444, "Benchwork", "Benchwork", "Benchwork", 0, 32, 255, false, true},
    {3442, "Room or Module", nullptr, nullptr, 0, 0, 0, false, true},
};

WZObject* FindInCurrentList(const CDocInfo& doc, int number)
{
    for (POSITION pos = doc.mCurrentList->GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(doc.mCurrentList->GetNext(pos));
        if (object->GetNumber() == number)
            return object;
    }
    return nullptr;
}

// Three names to a line; later lines are indented under the first.
class SummaryLine {
public:
    // Text goes straight into the caller's summary. With four names the third Add writes the first
    // three and the fourth waits for Close; with none, not even the head appears.
    SummaryLine(CString& summary, const char* head) : mSummary(summary), mLine(head) {}
    void Add(bool on, const char* name)
    {
        if (!on)
            return;
        mLine += "\t";
        mLine += name;
        if (++mCount < 3)
            return;
        mSummary += mLine + "\n";
        mCount = 0;
        mLine = "\t\t";
    }
    void Close()
    {
        if (mCount != 0)
            mSummary += mLine + "\n";
    }

private:
    CString& mSummary;
    CString mLine;
    int mCount = 0;
};

} // namespace

const ModuleTrackPlace& TrackPlace(int track) { return kTrackPlaces[track]; }
const WizardLayerRow& LayerRow(int layer) { return kLayerRows[layer]; }

// Lengths in feet. Each known type must offer 4, because the module page falls back to it; an
// unknown type gives an empty list.
std::vector<int> ModuleLengths(int moduleType)
{
    switch (moduleType) {
    case kStandardModule:
    case kTransitionModule: return {4, 6, 8, 10, 12, 14, 16};
    case kCornerModule: return {3, 4};
    default: return {};
    }
}

void LayoutWizardState::Reset(CDocInfo& document)
{
    *this = LayoutWizardState();
    doc = &document;
    baseObjectNumber = document.mNextObjectNumber;
    tracks[kMainLine1] = tracks[kMainLine2] = tracks[kBranchLine1] = true;
    for (int i = 0; i < kWizardLayers; ++i)
        layers[i] = kLayerRows[i].onByDefault;
    savedDrawingSize = document.mDrawingSize;
    savedUnitMode = document.mUnitMode;
    savedDenominator = document.mFractionDenominator;
}

// The module's length plus 4 ft, but at least 10 ft: a 4 ft module gives 10 ft (3.048 m), a 16 ft
// one gives 20 ft (6.096 m).
double LayoutWizardState::ModuleDrawingSide() const { return std::max(10, moduleLength + 4) * kFoot; }

// Returns the objects in number order and stops at the first gap: with base 57 and objects 57, 58
// and 60, just the first two are found.
std::vector<WZObject*> LayoutWizardState::WizardObjects() const
{
    std::vector<WZObject*> made;
    for (int number = baseObjectNumber;; ++number) {
        WZObject* object = FindInCurrentList(*doc, number);
        if (object == nullptr)
            return made;
        made.push_back(object);
    }
}

void LayoutWizardState::RemoveWizardObjects()
{
    // The selection is cleared first so that it does not hold on to objects about to be deleted.
    doc->DeselectAll(TRUE, nullptr, nullptr, FALSE);
    for (WZObject* object : WizardObjects()) {
        doc->RemoveObject(object, TRUE, FALSE);
        delete object;
    }
    // Handing out the same numbers again is what lets WizardObjects find the next set of walls
    // from the same base.
    doc->mNextObjectNumber = baseObjectNumber;
}

void LayoutWizardState::RenameCurrentLayer(const CString& name)
{
    WZLayer* layer = doc->GetCurrentLayer();
    if (layer == nullptr)
        return;
    // Later calls skip this, otherwise the wizard's own name would be saved as the original.
    if (!layerRenamed)
        savedLayerName = layer->mName;
    layerRenamed = true;
    layer->mName = name;
}

// Writes to whichever layer is current now, so the current layer must still be the renamed one. A
// second call does nothing.
void LayoutWizardState::RestoreLayerName()
{
    if (!layerRenamed)
        return;
    if (WZLayer* layer = doc->GetCurrentLayer())
        layer->mName = savedLayerName;
    layerRenamed = false;
}

void LayoutWizardState::Cancel()
{
    RemoveWizardObjects();
    wallCount = 0;
    doc->mDrawingSize = savedDrawingSize;
    doc->SetUnitMode(savedUnitMode);
    doc->mFractionDenominator = savedDenominator;
    doc->UpdateAllViews(0, nullptr);
    RestoreLayerName();
}

void LayoutWizardState::Finish()
{
    roomLayer = doc->GetCurrentLayer();
    if (roomLayer != nullptr) {
        roomLayer->mColor = RGB(255, 0, 0);
        roomLayer->mNewObjectsAsTrack = 0;
    }
    trackLayer = nullptr;
    for (int i = 0; i < kWizardLayers; ++i) {
        const WizardLayerRow& row = kLayerRows[i];
        if (!layers[i] || row.layerName == nullptr)
            continue;
        WZLayer* layer = WizardFindLayer(*doc, row.layerName, true);
        layer->mColor = RGB(row.red, row.green, row.blue);
        layer->mNewObjectsAsTrack = row.track ? 1 : 0;
        // The main track layer wins; without it the first ticked track layer is taken, and failing
        // that the room's layer below.
        if (i == kMainTrackLayer || (row.track && trackLayer == nullptr))
            trackLayer = layer;
    }
    // The room's layer goes last, behind the layers made above.
    for (int step = 0; roomLayer != nullptr && step < 50; ++step) {
        // Each pass calls MoveLayerDown once until the layer is the tail; the limit of 50 ends the
        // loop if it never gets there.
        if (doc->mLayers.GetTail() == roomLayer)
            break;
        doc->MoveLayerDown(roomLayer);
    }
    if (trackLayer == nullptr)
        trackLayer = roomLayer;

    if (moduleChosen) {
        const int units = doc->mUnitMode;
        doc->SetUnitMode(3);
        doc->SetCurrentLayer(roomLayer);
        const double side = ModuleDrawingSide();
        // The drawing may grow but not shrink: with 5 m before and a 16 ft module it becomes 6.096
        // m.
        doc->mDrawingSize.x = std::max(doc->mDrawingSize.x, side);
        doc->mDrawingSize.y = std::max(doc->mDrawingSize.y, side);
        // N scale is 1:160; the value must be set before ApplyScale runs.
        doc->mModelScale = 160.0;
        doc->ApplyScale();
        if (moduleType == kCornerModule)
            BuildCornerModule(*this);
        else if (moduleType == kTransitionModule)
            BuildTransitionModule(*this);
        else
            BuildStandardModule(*this);
        doc->SetUnitMode(units);
    } else {
        for (WZObject* wall : WizardObjects()) {
            wall->SetLayer(roomLayer, FALSE);
            wall->SetTrack(FALSE, FALSE);
        }
    }

    doc->RecomputeExtents(FALSE);
    doc->MarkModified();
    const std::vector<WZObject*> made = WizardObjects();
    for (WZObject* object : made) {
        // One call per object, then one with no objects to close the series, left out when nothing
        // was made.
        doc->RecordChange(nullptr, object, TRUE);
        doc->SelectObject(object, FALSE, TRUE, FALSE);
    }
    if (!made.empty())
        doc->RecordChange(nullptr, nullptr, FALSE);
    // Comes after the last WizardObjects call, which needs the consecutive numbers untouched.
    doc->FixDuplicateObjectNumbers();
    doc->UpdateAllViews(0, nullptr);
    doc->SetCurrentLayer(trackLayer);
    // The new layer name now stays: RestoreLayerName will do nothing.
    layerRenamed = false;
}

CString LayoutWizardState::Summary() const
{
    CString summary;
    summary.Format("Ready to create new layout\n\nLayout type\t\t%s\n", layoutTypeText.GetString());

    CString width, depth;
    if (moduleChosen) {
        width = depth = doc->FormatLength(ModuleDrawingSide());
    } else {
        width = doc->FormatLength(doc->mDrawingSize.x + doc->mDrawingMin.x);
        depth = doc->FormatLength(doc->mDrawingSize.y + doc->mDrawingMin.y);
    }
    CString line;
    line.Format("%s\t\t%s x %s\n", "Drawing size", width.GetString(), depth.GetString());
    summary += line;

    if (moduleChosen) {
        // The module's own area, shown in feet and inches whatever the document's unit.
        const int units = doc->mUnitMode;
        // FormatLength follows the document's unit, so code 3 is set for these two texts and then
        // put back. A 6 ft module passes 1.8288 m and 0.6096 m, the latter being 2 ft.
        doc->SetUnitMode(3);
        width = doc->FormatLength(moduleLength * kFoot);
        depth = doc->FormatLength(0.6096);
        doc->SetUnitMode(units);
    } else {
        // The limits start far outside a plausible layout so that the first point replaces them.
        // Every object in the current list counts, through its two end points alone.
        double minX = 999999, minY = 999999, maxX = -99999, maxY = -99999;
        for (POSITION pos = doc->mCurrentList->GetHeadPosition(); pos != nullptr;) {
            const auto* object = static_cast<const WZObject*>(doc->mCurrentList->GetNext(pos));
            for (const WZVector3& p : {object->mStart, object->mEnd}) {
                minX = std::min(minX, p.x);
                minY = std::min(minY, p.y);
                maxX = std::max(maxX, p.x);
                maxY = std::max(maxY, p.y);
            }
        }
        width = doc->FormatLength(std::fabs(maxX - minX));
        depth = doc->FormatLength(std::fabs(maxY - minY));
    }
    line.Format("%s\t\t%s x %s\n", "Object area", width.GetString(), depth.GetString());
    summary += line;

    SummaryLine layerLine(summary, "Layers\t\t");
    for (int i = 0; i < kWizardLayers; ++i) {
        const char* name = kLayerRows[i].summaryName;
        if (name == nullptr)
            name = moduleChosen ? "N-Trak module" : "Room";
        layerLine.Add(layers[i], name);
    }
    layerLine.Close();
    if (moduleChosen) {
        SummaryLine trackLine(summary, "Lines\t\t");
        for (int i = 0; i < kModuleTracks; ++i)
            trackLine.Add(tracks[i], kTrackPlaces[i].name);
        trackLine.Close();
    }
    return summary;
}

// The comparison is exact, including case, and the first match is returned. With create true the
// result is not null, which Finish relies on.
WZLayer* WizardFindLayer(CDocInfo& doc, const CString& name, bool create)
{
    for (POSITION pos = doc.mLayers.GetHeadPosition(); pos != nullptr;) {
        auto* layer = static_cast<WZLayer*>(doc.mLayers.GetNext(pos));
        if (std::strcmp(layer->mName.GetString(), name.GetString()) == 0)
            return layer;
    }
    if (!create)
        return nullptr;
    auto* layer = new WZLayer();
    layer->mName = name;
    // GetTail needs a list that is not empty, so a first layer is added with a null neighbour.
    auto* last = doc.mLayers.IsEmpty() ? nullptr : static_cast<WZLayer*>(doc.mLayers.GetTail());
    doc.AddLayer(last, layer, true);
    return layer;
}

} // namespace qvx::wizard
