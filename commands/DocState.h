#pragma once
// The document's state as the command-state rules read it, taken once per query.

class CObList;
class CQvxDoc;
class ICommandHost;
class WZObject;

struct DocState {
    // The contents were deleted (the document is closing or re-read).
    bool closing = false;
    // An object is held in edit, its handles are edited, or the connect tool joins.
    bool editing = false;
    // The handles of an object are edited (the edit-mode flag).
    bool editMode = false;
    bool in3D = false;
    // Editing inside an opened group.
    bool groupLevel = false;
    bool loading = false;
    bool hasCurrentTool = false;
    // The select tool turns the selection freehand.
    bool turning = false;
    // Selected objects; the kind of the first (-1: none, also while the document is owner-locked).
    int count = 0;
    int firstKind = -1;
    // The first selected object may be moved, mirrored and turned (grids and images stay put).
    bool firstTransformable = false;
    // The first selected object can carry a cut-and-fill record.
    bool firstHasCutAndFill = false;
    // The first selected object is a line drawn as lumber (its style 10 or more).
    bool firstWoodLine = false;
    // The first selected object is a group holding a plant or sprite.
    bool firstHoldsPlants = false;
    // Exactly one turnout is selected (Flip reads "Flip entry/exit").
    bool oneTurnout = false;
    // The first selected object can be drawn as railroad track or as a plain object.
    bool firstTogglesTrackStyle = false;
    // The first selected object is a closed route, and a route a conversion takes apart.
    bool firstClosed = false;
    bool firstConvertibleRoute = false;
    // The current tool is in the middle of its work.
    bool toolBusy = false;
    // The sectional builder's palette is open.
    bool sectionalOpen = false;
    // The spiral length mode (0 short, 1 medium, 2 long, 3 fixed).
    int spiralMode = 1;
    int pathCount = 0;
    // "Do not save original Meshes" is on.
    bool savedMeshesFrozen = false;
    // Smooth Mesh ran on this document (Smooth Mesh more goes on from its amount; the command target's).
    bool meshSmoothed = false;
    bool saveable = true;
    bool clipboard = false;
    bool layerLocked = false;
    bool canUndo = false;
    bool canRedo = false;
    bool objectsEmpty = true;
    int colorMode = 0;
    // Style 5 checks elevations strictly.
    bool questionableStrict = false;
    int viewDirection = 2;
    bool grid = false;
    bool snap = false;
    bool onlyActiveLayer = false;
    bool routing = false;
    bool showTrack = false;
    bool showBallast = false;
    bool switchstands = false;
    bool nativeLineWidths = false;
    bool stereographic = false;
    bool anaglyphic = false;
    // A moving object is set, and the camera modes that keep to it (the command target's).
    bool movingObject = false;
    bool follow = false;
    bool lookFrom = false;
    bool lookAt = false;
    bool crossSection = false;
    // The document's map window is open.
    bool mapOpen = false;
    // The document's reference-point window is open.
    bool referencePointsOpen = false;
    bool objectListOpen = false;
    // Every selected object lies at the plan level; some selected object is a group.
    bool selectionTopLevel = false;
    bool selectionHasGroup = false;
    // The objects of the plan level being edited: the origin question walks them, so it is asked only
    // where it is read (every toolbar button takes a state on every idle pass).
    const CObList* planObjects = nullptr;
    // The 3D origin and camera stand in the plan as objects.
    bool OriginShown() const;
    bool PlanHasKind(int kind) const;
    // Some group of the plan level is rolling stock.
    bool PlanHasRollingStock() const;
    int splineEnds = 0;
    int gridMode = 0;
    // Preferences with a check mark.
    bool showTextures = false;
    bool disableScripts = false;
    // The document has a script text for its console.
    bool hasScript = false;
    bool autoRoadbed = false;
    bool ballastTexture = false;
    bool useViewPoints = false;
    bool snapCameraToTrack = false;
    // The zoom history of the present view direction can go back, forward; a closer zoom is possible.
    bool zoomBack = false;
    bool zoomForward = false;
    bool zoomIn = false;
    bool dxfAvailable = false;
    bool fullScreen = false;
    // Positions are shown in the model scale.
    bool useModelScale = false;
    // The kind of the draw family's current template (-1: none).
    int drawTemplateKind = -1;
};

DocState TakeDocState(CQvxDoc& doc, const ICommandHost& host);

// A fractal plant or sprite, or a group holding one at any depth.
bool HoldsPlants(const WZObject& object);
// Lines, splines and routes switch between railroad track and plain drawing.
bool CanToggleTrackStyle(const WZObject& object);
// A connection curve or a route spline, which Route to Curves takes apart (with routes, also Route
// to objects).
bool IsCurveRoute(const WZObject& object);
