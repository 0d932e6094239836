#pragma once
// The document commands of one document: the command table's states over a snapshot of the
// document, and the handlers. The program makes one for each document (CQvxDoc::SetCommandTarget).

#include "commands/CommandHost.h"
#include "commands/DocState.h"
#include "document/CommandTarget.h"
#include "render3d/FollowCamera.h"
#include "platform/core/Afx.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class IDocumentModel;
class WZLayer;
class WZMesh;
class WZObject;
class WZLine;
class WZMath;
class WZPolygon;
class WZSelectTool;
class WZTrackPath;
class WZTunnelOpening;

class CQvxDoc;
class COpenGLView;

class DocCommands : public ICommandTarget {
public:
    // A null host answers neutrally (no clipboard objects, no 3D view).
    DocCommands(CQvxDoc& doc, ICommandHost* host);

    bool RunCommand(int id) override;
    bool UpdateCommand(int id, CCmdUI& item) override;
    bool HasHandler(int id) const override;
    // The clearance check over every track piece, for the status colours.
    void CheckClearancesAgain();
    // The same, only while questionable track is shown (its colours follow each change).
    void CheckClearancesIfShown();

    // An item's state as the table gives it: whether the rule set it, and to what.
    struct ItemState {
        bool updated = false;
        bool enabled = false;
        bool hasCheck = false;
        bool checked = false;
    };
    ItemState QueryState(int id) const;
    // The document's moving object and the 3D camera's modes for it (not kept in the file).
    qvx::view3d::MovingObjectCamera& MovingCamera() { return mMovingCamera; }
    // A right pick in the 3D view: a group becomes the moving object and is followed (the
    // engineer's view ends); anything else ends following.
    void FollowPickedObject(const WZObject& object);

    // Switches between the plan and the 3D view; false (nothing changed) when refused: during an
    // edit, inside a group, while loading, or without a 3D view.
    bool Toggle3DView();

    // Handlers (the table's rows name them).
    void DoNothing(int) {}
    void OnEditDelete(int id);
    // The edit pop-up's Add vertex: a vertex on the edited object where the menu was opened.
    void OnAddVertex(int id);
    // The edit pop-up's Insert portal notch: the notch's sizes asked, then a notch in the edited
    // polygon where the menu was opened.
    void OnInsertPortalNotch(int id);
    void OnEditUndo(int id);
    void OnEditRedo(int id);
    void OnEditCopy(int id);
    void OnEditCut(int id);
    void OnEditPaste(int id);
    void OnEditPasteInLocation(int id);
    void OnEditPasteInGroup(int id);
    void OnExportVersion(int id);
    void OnSelectAll(int id);
    void OnDisplayStyle(int id);
    void OnViewAxis(int id);
    void OnToggleGrid(int id);
    void OnToggleSnap(int id);
    void OnToggleActiveLayerOnly(int id);
    void OnModifyLayers(int id);
    void OnObjectList(int id);
    void OnToggleRouting(int id);
    void OnToggleShowTrack(int id);
    void OnToggle3DView(int id);
    void OnArray(int id);
    void OnDrawByCoordinates(int id);
    void OnHeightAndColor(int id);
    void OnProfileView(int id);
    void OnElevationAndGrade(int id);
    void OnPreferenceSwitch(int id);
    void OnToggleUseViewPoints(int id);
    void OnToggleBallast(int id);
    void OnToggleRoadbed(int id);
    void OnToggleBallastTexture(int id);
    void OnToggleSwitchstands(int id);
    void OnToggleNativeLineWidths(int id);
    // Stereographic and anaglyphic 3D: each clears the other.
    void OnToggleStereo(int id);
    void OnStepSplineEnds(int id);
    // Select as Moving Object, and the camera modes that keep to it (follow, look from, look at).
    void OnSelectMovingObject(int id);
    void OnMovingObjectCamera(int id);
    // The engineer's view of the track: the camera object stands on the track and looks along it.
    void OnEngineersView(int id);
    // In 3D, the camera turns round on the spot (on the track in the engineer's view).
    void OnFlipDirection(int id);
    // The cab's height over the railhead for the engineer's view (a length in the document's units).
    void OnSetCabHeight(int id);
    // Window > Full Screen: the main window over the whole screen without its bars, or back.
    void OnFullScreen(int id);
    // File > Page setup: the printing options of the document.
    void OnPageSetup(int id);
    // The GL report is written again on every entry into 3D while this is on.
    void OnToggleOpenGLDump(int id);
    // The map of the whole document beside the plan: opened, or closed when open.
    void OnDocumentMap(int id);
    void OnReferencePointList(int id);
    void OnDiagnostics(int id);
    void OnPrint3DView(int id);
    // The cut-away cross section in 3D along a marked line, made when it goes on and removed when off.
    void OnCrossSection(int id);
    // The 3D origin and camera as objects in the plan: shown, or taken away when shown.
    void OnShowOriginAndCamera(int id);
    // The stereo adjust window of the 3D view (in 3D with a stereo kind on).
    void OnStereoAdjust(int id);
    void OnToggleGridSquares(int id);
    void OnZoomCommand(int id);
    // File > Import of a 3D model (.3ds or .obj) as a group of faces.
    void OnImportModel(int id);
    void OnImportSharableObj(int id);
    // File > Import of comma-separated points or contour lines (by the id) as a group, scaled.
    void OnImportCsv(int id);
    // File > Import of a GPS track log as a polyline and a ribbon.
    void OnImportGps(int id);
    // File > Import of a CadRail drawing into the empty document, scaled by the chosen units.
    void OnImportCadrail(int id);
    // File > Export of the selected group's terrain faces as STL, binary or text by the id.
    void OnExportStl(int id);
    void OnImportDxf(int id);
    void OnExportDxf(int id);
    // Editing the selection: each changed object gives way to a changed copy, as one undo step.
    void OnAlign(int id);
    void OnSpaceEvenly(int id);
    void OnCenterAtZero(int id);
    void OnMoveToFront(int id);
    void OnMoveToBack(int id);
    void OnSortInZOrder(int id);
    void OnSortAlongViewAxis(int id);
    void OnMirror(int id);
    void OnFlip(int id);
    void OnPromptAndTurn(int id);
    void OnRepeatTurn(int id);
    // Rotate, tilt or roll freehand: the select tool's arm turns the selection until a click, or the
    // same command again ends a running turn.
    void OnFreehandTurn(int id);
    // Tilt up and down stand the one selected polygon or group up about its edge at the last click
    // (-pi/2 and pi/2, kept as the tilt angle); the repeat uses the kept angle, and Tilt around
    // selected line asks for it.
    void OnTiltAtClick(int id);
    void OnResizeByFactor(int id);
    void OnConvertToLines(int id);
    void OnConvertToPolygons(int id);
    // Lumber lines (and groups holding them) become groups of the faces they are drawn with.
    void OnConvertWoodLinesToGroups(int id);
    void OnChangeFrontSurface(int id);
    void OnSliceIntoSegments(int id);
    // Slice here cuts the one selected object at the plan's last click, Slice at nearest vertex a
    // polygon at its vertex nearest that click (one undo step; nothing when it cannot be cut).
    void OnSliceAtClick(int id);
    // Slice here at the select tool's last press instead of the last click.
    void OnSliceAtRememberedPoint(int id);
    // The current tool slices the first selected object at the object picked next.
    void OnSliceWithTool(int id);
    // The path cut, or marked with station lines across it, at equal distances along it (one undo step);
    // a point beyond its end refuses the whole command.
    void OnSliceAtDistance(int id);
    void OnSimplifyPolygon(int id);
    // Open polygon opens the selected closed polygons (one alone where the plan was last clicked),
    // Close polygon closes the open ones; copies, one undo step.
    void OnOpenOrClosePolygon(int id);
    // Each selected spline becomes a polygon along its curve, closed when the spline is; one undo step.
    void OnChangeToPolygon(int id);
    // Each selected polygon is replaced by a smooth one along a spline through its vertices.
    void OnSmoothPolygon(int id);
    void OnInterpolateVertices(int id);
    void OnRandomizeHeight(int id);
    void OnAlignVerticesInGroup(int id);
    // The cut-and-fill record of the selected objects (copies, one undo step), or without a selection
    // of the draw tool's template, which also makes it the document's current record.
    void OnChangeCutAndFill(int id);
    // Straights of the path that continue one another in line become one straight (one undo step).
    void OnSimplifyPath(int id);
    // Make 3D solid: one polygon is raised into faces and walls, a lumber line becomes its board's body.
    void OnMakeSolid(int id);
    // The body of the board a lumber line stands for (new, not yet in the document).
    WZMath* MakeLumberBody(const WZLine& line) const;
    void OnPolygonsToSplines(int id);
    void OnTessellate(int id);
    void OnSetSpiralLength(int id);
    // The spiral lengths dialog; on OK its mode becomes the document's and the plan is modified.
    void OnCustomSpiralLengths(int id);
    void OnSpiralLengthPopup(int id);
    void OnTextureLibrary(int id);
    void OnScaleFromMeasurement(int id);
    void OnSetNudgeDistance(int id);
    void OnSetDefaultElevation(int id);
    void OnUseModelScale(int id);
    void OnSnapSettings(int id);
    // The draw family's polygon entry asks for the number of sides of the n-sided polygon.
    void OnSetPolygonSides(int id);
    void OnSetMeshDefaults(int id);
    void OnColorFromTemperature(int id);
    void OnConvertBdf(int id);
    // The Mesh menu on the selected meshes (refused in 3D and while editing).
    void OnConformMesh(int id);
    void OnSmoothMesh(int id);
    // Smooths again, a tenth lighter than the last Smooth Mesh (the document's amount).
    void OnSmoothMeshMore(int id);
    BYTE MeshSmoothing() const { return mMeshSmoothing; }
    // A mesh and a group of surveyed points or contour lines, selected together: the mesh takes the
    // group's heights, as one undo step.
    void OnConformMeshToTopography(int id);
    // Contour lines of the one selected mesh, in the range the contour-line dialog asks for.
    void OnCreateMeshContours(int id);
    void OnMinimizeMeshArea(int id);
    void OnRecomputeSmoothShading(int id);
    void OnRevertToOriginalMesh(int id);
    void OnSaveOriginalMesh(int id);
    void OnMeshEditor(int id);
    void OnRemoveMeshTunnels(int id);
    // Cut Mesh below and Repair Mesh under the selected tunnel opening, as one undo step on a copy of
    // the mesh holding it.
    void OnCutMeshBelowTunnel(int id);
    void OnRepairMeshUnderTunnel(int id);
    // A contour line round each selected mesh's outline, added and selected.
    void OnMeshOutlineContour(int id);
    // The plants and sprites stand on the ground under them: with meshes selected every plant of the
    // plan over them, and the plants in the selected groups on any mesh below; moved copies, one step.
    void OnAlignPlants(int id);
    // Copies of the selection in its place, the fractal plants among them grown anew from fresh random
    // values within their placement squares; one undo step.
    void OnRegeneratePlants(int id);
    // A selected two-point line becomes a group of itself and the terrain's profile beneath it.
    void OnConformContourToTerrain(int id);
    // The path's outline as a polygon or contour line in the path's place, or ballast contours beside
    // it (the track-sides dialog gives their distances), as one undo step.
    void OnPolygonFromPath(int id);
    // A terrain mesh inside the path's outline, or inside the widest selected polygon with the others
    // as holes; added and selected as one undo step.
    void OnChangeToMesh(int id);
    // Appearance of the selection as one undo step, or of the current drawing method's template.
    void OnLineStyle(int id);
    void SetLineStyle(int style);
    void OnNativeWidth(int id);
    void OnChangeLineStyle(int id);
    void OnMultiLine(int id);
    void OnFileScale(int id);
    void OnAppearanceColour(int id);
    void OnGroup(int id);
    void OnUngroup(int id);
    // Trees and sprites, texts or rolling stock among the top-level objects on visible layers.
    void OnSelectByKind(int id);
    void OnSelectObjectsWithErrors(int id);
    void OnComputeTrackLength(int id);
    // Each selected group measured as a shooting target; the lines go to target.csv in the documents folder.
    void OnTargetGroupStatistics(int id);
    // Every top-level object loses its converging-track option.
    void OnResetConverging(int id);
    // Each selected car lets go of the cars coupled to it.
    void OnUncoupleRollingStock(int id);
    // Flex track sums track lengths; sectional track sums the pieces of sectional groups.
    struct TrackLengths {
        double flex = 0.0;
        double sectional = 0.0;
    };
    // Over the selection, or every top-level object when nothing is selected; hidden layers left out.
    TrackLengths MeasureTrack() const;
    void OnConvertTurnoutLibrary(int id);
    void OnFileSaveAs(int id);
    void OnAddToLibrary(int id);
    // The library bar's Change library: the object library folder chosen anew.
    void OnChangeLibrary(int id);
    // Status colours with the clearance check run anew.
    void OnQuestionableTrack(int id);
    // The display style in use before the questionable-track style was first chosen.
    int StyleBeforeQuestionable() const { return mStyleBeforeQuestionable; }
    void OnQuickScript(int id);
    // The current path as one route on the current layer; the selected pieces give way to it.
    void OnPathToRoute(int id);
    // The whole plan's drawing order along the current view axis.
    void OnSortDrawing(int id);
    // Each selected turnout (or, with nothing selected, the sectional builder's piece) turned so that
    // its next end takes the place of the end that meets the track; one undo step.
    void OnRotateToNextEnd(int id);
    // The turnout's diverging route to the other side: the selection flipped right/left, or the
    // turnout at the last click switched to the other hand.
    void OnMoveRoutingSide(int id);
    // The one selected route closed into a loop, or opened.
    void OnRouteClosed(int id);
    // Each selected line, spline or route drawn as railroad track, or back as a plain object.
    void OnToggleTrackStyle(int id);
    // Route to Curves and Route to objects: the selected routes become the pieces they stand for.
    void OnRouteConversion(int id);
    // The active layer through a copy in its sheet (also the layer bar's Modify layer).
    void OnModifyActiveLayer(int id);
    void OnNewLayer(int id);
    // A new layer, named in its sheet, after the given one and current; null (the old layer current
    // again) when the sheet was cancelled.
    WZLayer* AddNewLayer(WZLayer* after);
    void OnChangeFont(int id);
    void OnToggleProfiling(int id);
    void OnDumpPreferences(int id);
    void OnRunConverter(int id);
    // In 3D: every object's bounding sphere and circle, the document's sphere and the view's outline
    // as grouped plan objects.
    void OnShowTestSpheres(int id);
    void OnRefreshDisplay(int id);
    // File > Export > View to file: the plan or, in 3D, the 3D view as a picture; Screen to file: the
    // 3D view's picture as shown.
    void OnViewToFile(int id);
    // File > Export > Screen to Clipboard: the 3D view's picture as shown.
    void OnScreenToClipboard(int id);
    void OnGridOrigin(int id);
    void OnEditDocumentScript(int id);
    // The document's script run again in its console state (nothing while scripts are turned off).
    void OnRunConsoleScript(int id);
    void OnScriptsToBeAdded(int id);

private:
    DocState State() const;
    // Each selected object that make answers for is replaced by its answer, selected; one undo step.
    void ReplaceEachSelected(const std::function<WZObject*(const WZObject&)>& make);
    bool MayRunMeshCommand() const;
    // Each selected mesh with a smoothing amount, smoothed on a copy as one undo step: at its own amount,
    // or (more) at the document's amount, which above the mesh's own drops to nine tenths of it. A cancel drops the
    // mesh being smoothed and leaves the rest; those done before stay smoothed.
    void SmoothMeshes(bool more);
    // The top-level mesh on a visible layer that holds the opening's cut, else one that covers both
    // ends of its base line; null when there is none.
    WZMesh* MeshOfTunnel(const WZTunnelOpening& opening) const;
    void RunTunnelCommand(bool cut);
    // Delete of a tunnel opening: the mesh holding its cut gets a copy (one per mesh, listed in
    // holders) that loses the cut.
    void RepairUnderDeletedOpening(const WZTunnelOpening& opening, std::vector<std::pair<WZMesh*, WZMesh*>>& holders) const;
    // After a view switch changed a setting: the data bar refreshes and the views repaint.
    void ViewSettingChanged();
    void RepaintAfterEdit();
    void MakeSolidOfLine(WZLine& line);
    void ExtrudePolygon(WZPolygon& polygon);
    // The path's outline from its first piece's entry, each piece's points in travel order; open unless
    // closed; a loop repeats its start only for track sides. Null for an empty path or outline.
    std::unique_ptr<WZPolygon> OutlineOfPath(bool closed, bool trackSides) const;
    // 1 when the polygon (or contours) of the command were added, 2 when nothing was made.
    int BuildPolygonFromPath(int id);
    WZLine* StationMark(const WZTrackPath& path, double distance, double spacing, const WZObject& piece);
    // The parts made, in the order cut.
    std::vector<WZObject*> SlicePathAt(const WZTrackPath& path, const std::vector<std::pair<double, WZObject*>>& at);
    // Undo (back) or Redo of one step of the current level.
    void StepUndo(bool back);
    void Enter3D();
    // replaceOriginal: the edited mesh's saved original goes (the user said so).
    void Leave3D(bool replaceOriginal);
    // The document's 3D view while it shows one.
    COpenGLView* ViewIn3D() const;
    // With a mesh open in the 3D view's editor and a saved original of it: whether the user lets the
    // edited mesh replace that original.
    bool MeshReplacesItsOriginal();
    // The mesh open in the 3D view's editor is kept as the plan's mesh and selected.
    void FinishMeshEdit(bool replaceOriginal);
    // The first two selected objects, selected again when the plan comes back.
    void RememberSelection();
    void SelectRemembered();
    // Back in the plan, the cross-section line lies where the 3D view cut.
    void SectionLineFromCut();
    // Closes the step of Move to front or back and selects the moved copies.
    void FinishReorder(CObList& moved);
    void SortSelectedGroups(int d);
    void RecordMove(WZObject* object, WZObject* copy);
    // Mirrored copies beside the selected objects (modes 1..6: above, below, left, right, high, low).
    void MirrorSelection(int mode);
    // Each selected object flipped in place: 0 top/bottom, 1 right/left, negative along the vertical.
    // One turnout alone switches to the other hand (top/bottom also turns it half round).
    void FlipSelection(int mode);
    // The one selected turnout on an unlocked layer flipped; false when the selection is not that.
    bool FlipTurnout(int mode);
    // Turns the selection by the stored angle of the axis (0 rotate, 1 tilt, 2 roll).
    void TurnSelection(int axis);
    // Starts the select tool's freehand turn of the mode (0 rotate, 1 tilt, 2 roll) about the
    // selection, or ends the one running.
    void StartFreehand(int mode);
    // The select tool, which keeps the plan's last click; null without one.
    WZSelectTool* SelectTool() const;
    // Tilts a polygon or group about its line or edge at the point, as one undo step; false when
    // there is none there or the user declined to make the group's pieces lines.
    bool TiltObject(WZObject& object, const WZVector3& point, double angle);
    // Asks for a positive finite number (a length in the units of lengthsOf when given); false on
    // Cancel, and on a value that is not one after the message.
    bool AskPositive(const char* label, IDocumentModel* lengthsOf, double& value);
    void ApplyAppearance(const std::function<void(WZObject&)>& change);

    // Runs text in the document's console script; a failure is shown with the script's message.
    void RunScriptShowingErrors(const CString& text);

    CQvxDoc& mDoc;
    // The smoothing amount the last Smooth Mesh used (0: none ran yet); not stored in the file.
    BYTE mMeshSmoothing = 0;
    ICommandHost mNeutralHost;
    ICommandHost* mHost;
    // A model import or STL export is running.
    bool mModelTransfer = false;
    int mStyleBeforeQuestionable = 1;
    // The last quick script, offered again.
    CString mQuickScript;
    qvx::view3d::MovingObjectCamera mMovingCamera;
    // The first Cross Section of the document's life says how to use it.
    bool mCrossSectionHintShown = false;
};
