#pragma once
// What one run of the Layout Wizard shares between its pages, and what a run leaves in the plan:
// the room walls or the module outline and tracks, the named layers, or on Cancel nothing at all.

#include "foundation/WZVector3.h"
#include "platform/core/CString.h"

#include <array>
#include <vector>

class CDocInfo;
class WZLayer;
class WZLine;
class WZObject;

namespace qvx::wizard {

enum LayoutKind { kModuleLayout = 0, kRoomLayout = 1 };
enum ModuleType { kStandardModule = 0, kCornerModule = 1, kTransitionModule = 2 };
enum RoomShape { kSquareRoom = 0, kRectangleRoom = 1, kLShapedRoom = 2, kAlcoveRoom = 3 };

// The twelve tracks a module can carry, in the order the summary lists them.
enum ModuleTrack {
    kMainLine1,
    kMainLine2,
    kBranchLine1,
    kBranchLine2,
    kMountainLine,
    kSetupTrack,
    kExtraTrack,
    kNn3Front,
    kNn3Middle,
    kNn3Rear,
    kNCatFront,
    kNCatRear,
    kModuleTracks
};

// Where a track runs across each kind of module (feet; y from the module's front edge).
struct ModuleTrackPlace {
    const char* name; // the check box's caption and the summary's name
    double standardY, standardZ;
    double transitionLeftY, transitionRightY, transitionZ;
    double cornerY, cornerZ, cornerRadius4, cornerRadius3;
};
const ModuleTrackPlace& TrackPlace(int track);

// The layers the layers page can make, in the order Finish makes them and the summary lists them.
enum WizardLayer {
    kMainTrackLayer,
    kTunnelLayer,
    kStagingLayer,
    kLowerLevelLayer,
    kBuildingsLayer,
    kLandscapeLayer,
    kTopographyLayer,
    kBackdropLayer,
    kBenchEdgeLayer,
    kElectricalLayer,
    kBenchworkLayer,
    kRoomOrModuleLayer,
    kWizardLayers
};

struct WizardLayerRow {
    int controlId;
    const char* caption;
    const char* layerName; // null for "Room or Module", which makes no layer
    const char* summaryName; // null for "Room or Module": its name depends on the layout
    unsigned char red, green, blue;
    bool track;
    bool onByDefault;
};
const WizardLayerRow& LayerRow(int layer);

// Module lengths (feet) the module page offers for a type; empty for an unknown type.
std::vector<int> ModuleLengths(int moduleType);

struct LayoutWizardState {
    CDocInfo* doc = nullptr;
    int baseObjectNumber = 1;
    int layoutKind = kModuleLayout;
    int moduleType = kStandardModule;
    int moduleLength = 4;
    std::array<bool, kModuleTracks> tracks{};
    bool moduleChosen = false;
    int wallCount = 0;
    int roomShape = -1;
    std::array<bool, kWizardLayers> layers{};
    WZLayer* trackLayer = nullptr;
    WZLayer* roomLayer = nullptr;
    CString layoutTypeText;
    // The drawing size and units before the run, given back by Cancel.
    WZVector3 savedDrawingSize;
    int savedUnitMode = 0;
    int savedDenominator = 32;
    // The current layer's name before the room or module page renamed it.
    CString savedLayerName;
    bool layerRenamed = false;

    // A fresh run on the document: numbers from its next free one, default tracks and layers.
    void Reset(CDocInfo& document);
    bool IsThreeFootCorner() const { return moduleType == kCornerModule && moduleLength == 3; }
    // Side of the square drawing a module needs (metres): at least 10 ft, 4 ft more than the module.
    double ModuleDrawingSide() const;

    // The objects made by this run, in number order (consecutive from the base).
    std::vector<WZObject*> WizardObjects() const;
    // Removes and deletes this run's objects; the next free number goes back to the base.
    void RemoveWizardObjects();

    // The room or module page renames the current layer ("Room", "N-Trak module"); Back and Cancel undo it.
    void RenameCurrentLayer(const CString& name);
    void RestoreLayerName();

    // Cancel: the plan, the drawing size, the next number and the layer's name as before the run.
    void Cancel();
    // Finish: the layers, the module (when chosen) or the room's layer, undo, selection.
    void Finish();

    // The finish page's text.
    CString Summary() const;
};

// The document's first layer of exactly that name; made at the end of the list when asked.
WZLayer* WizardFindLayer(CDocInfo& doc, const CString& name, bool create);

// Room walls (page coordinates are feet on an imperial document, metres on a metric one).
WZLine* AddRoomWall(LayoutWizardState& state, double x1, double y1, double x2, double y2);
void BuildRoom(LayoutWizardState& state, int shape);
void ClearRoomWalls(LayoutWizardState& state);
// The typed wall takes the length (metres) and the walls that meet it follow; false for a length below 0.01.
bool ResizeRoomWall(LayoutWizardState& state, int wall, double length);

// Module outline and tracks, in feet before the 2 ft offset; drawn on the document's current layer.
WZLine* WizardAddModuleLine(LayoutWizardState& state, const WZVector3& endFeet, const WZVector3& startFeet);
void BuildStandardModule(LayoutWizardState& state);
void BuildTransitionModule(LayoutWizardState& state);
void BuildCornerModule(LayoutWizardState& state);
void AddCornerTrack(LayoutWizardState& state, int track);

} // namespace qvx::wizard
