/*
 * Ties each command id to a rule that enables it, a rule that checks it, a quiet-when-closing flag
 * and a handler. The rules are small functions without side effects: they read a DocState handed
 * to them and change nothing, so a rule can be reused in either column or called from another
 * rule. The rows hold pointers to these rules together with the int each one receives. An empty
 * rule or handler column is null, so a caller must test it before calling through it.
 * FindCommandRow finds a row by binary search, which depends on the ascending ids that a
 * compile-time check enforces.
 */
#include "commands/CommandTable.h"

#include "commands/DocCommands.h"
#include "objects/ObjectKinds.h"

#include <algorithm>
#include <array>

namespace {

// Enabling rules: conditions on the document's state, some with a parameter.
bool Always(const DocState&, int) { return true; }
// The unnamed int is part of the signature because kRows keeps all rules in columns of one
// function type. Rules that need no parameter ignore it, and their rows pass 0.
bool NotEditing(const DocState& s, int) { return !s.editing; }
// Rows 34497 and 34498 need a current tool as well, while 34215, which runs the same handler, asks
// only that nothing is being edited.
bool NotEditingWithTool(const DocState& s, int) { return !s.editing && s.hasCurrentTool; }
// Stands in both columns: it enables commands such as 34236 and 34547, and it puts the check on
// the 3D toggles 34219, 35196 and 35225.
bool In3D(const DocState& s, int) { return s.in3D; }
// Tests the view alone. Row 33016 uses it and so stays enabled in edit mode, unlike 33017 to
// 33019, which go to the same handler under Not3DNoEditMode.
bool Not3D(const DocState& s, int) { return !s.in3D; }
// editMode is a different flag from the editing one that NotEditing reads. A command under this
// rule is not held back by editing alone.
bool Not3DNoEditMode(const DocState& s, int) { return !s.in3D && !s.editMode; }
bool SaveableIn2D(const DocState& s, int) { return !s.in3D && s.saveable; }
// Despite the name this has nothing to do with the quiet-when-closing column: the rows under this
// rule carry A. It asks that no object is edited, no group level is open and no load is running.
bool QuietDocument(const DocState& s, int) { return !s.editing && !s.groupLevel && !s.loading; }
// The row's parameter is the lower limit. Row 34389 passes 2, so one selected object leaves it
// disabled and two enable it; row 34212 passes 1 and needs just a selection.
bool CountAtLeast(const DocState& s, int n) { return s.count >= n; }
bool CountIsOne(const DocState& s, int) { return s.count == 1; }
bool PathSet(const DocState& s, int) { return s.pathCount != 0; }
// The polygon only has to be the first selected object, whatever else is selected. With a track
// path set the selection does not matter at all.
bool PolygonOrPath(const DocState& s, int) { return s.firstKind == qvx::kKindPolygon || s.pathCount != 0; }
// The inner parentheses matter: && binds tighter than ||, so without them a set path would enable
// the command even while an object is edited.
bool PathOrSelection(const DocState& s, int) { return (s.pathCount > 0 || s.count > 0) && !s.editing; }
// Shared by Copy (57634) and Cut (57635). Layer locks are not looked at here; the clipboard
// commands sort out locked objects one by one when they run.
bool CopyRule(const DocState& s, int) { return s.count > 0 && !s.editing; }
// Shared by Paste, Paste in Location and Paste in Group. That Paste in Group needs exactly one
// selected group is not tested here: the command stays enabled with another selection and answers
// with a beep.
bool PasteRule(const DocState& s, int) { return s.clipboard && !s.editing && !s.layerLocked; }
// An open edit blocks undo even when a step is waiting, and RedoRule does the same for redo.
bool UndoRule(const DocState& s, int) { return s.canUndo && !s.editing; }
bool RedoRule(const DocState& s, int) { return s.canRedo && !s.editing; }
// Looks at the 3D view and not at editing, the other way round from CopyRule. With two objects
// selected in 3D and nothing edited, Copy is enabled and Delete is not.
bool DeleteRule(const DocState& s, int) { return s.count > 0 && !s.in3D; }
bool HasObjects(const DocState& s, int) { return !s.objectsEmpty; }
// Row 34266 uses this, so that import is offered only while the document holds no objects.
bool HasNoObjects(const DocState& s, int) { return s.objectsEmpty; }
bool HasScript(const DocState& s, int) { return s.hasScript; }
// Weaker than QuietDocument: an open group level does not block the command.
bool NotEditingNorLoading(const DocState& s, int) { return !s.editing && !s.loading; }
// The reverse of NotEditing, for commands that act on the object being edited, such as adding a
// vertex (34446). They are disabled the rest of the time.
bool Editing(const DocState& s, int) { return s.editing; }
bool DxfAvailable(const DocState& s, int) { return s.dxfAvailable; }
// The first selected object is of the kind (none selected: no kind).
bool FirstKind(const DocState& s, int kind) { return s.firstKind == kind; }
// Rows give the kind as a named constant or as a bare number such as 5 or 11. Both are compared
// with firstKind, so a renumbering in ObjectKinds.h has to be carried into the bare numbers by
// hand.
bool OneOfKind(const DocState& s, int kind) { return s.count == 1 && s.firstKind == kind; }
// The base of OneMesh, MeshOriginalsKept and SmoothMoreRule, so a condition added here reaches
// their commands too. The count is left open: several objects may be selected as long as the first
// is a mesh.
bool MeshFirst(const DocState& s, int) { return !s.in3D && !s.editing && s.firstKind == qvx::kKindMesh; }
// Adds the count for commands that work on a single mesh. The 0 passed on only fills the parameter
// that MeshFirst ignores.
bool OneMesh(const DocState& s, int) { return MeshFirst(s, 0) && s.count == 1; }
// Covers both saving the original mesh (34520) and reverting to it (34519), so frozen saved meshes
// switch the two off together.
bool MeshOriginalsKept(const DocState& s, int) { return MeshFirst(s, 0) && !s.savedMeshesFrozen; }
bool TiltAtClickRule(const DocState& s, int)
{
    // Exactly one object may be selected, and its kind must be one of these three. The view is not
    // tested, so the tilt commands are not held back in 3D.
    const int k = s.firstKind;
    return s.count == 1 && (k == qvx::kKindGroup || k == qvx::kKindPolygon || k == qvx::kKindSpline);
}
bool ProfileRule(const DocState& s, int)
{
    // There is no count test: a selection of five objects passes when the first is a polygon or a
    // spline.
    return !s.in3D && (s.firstKind == qvx::kKindPolygon || s.firstKind == qvx::kKindSpline);
}
bool AlignPlantsRule(const DocState& s, int)
{
    // An object that is no mesh passes when it holds plants. The parentheses keep the 3D test in
    // force for both alternatives.
    return !s.in3D && (s.firstKind == qvx::kKindMesh || s.firstHoldsPlants);
}
// Smoothing further needs a mesh that has been smoothed already. A single fresh mesh therefore
// enables 34742 but not 34743, and with two meshes selected 34743 is off even if the first is
// smoothed.
bool SmoothMoreRule(const DocState& s, int) { return OneMesh(s, 0) && s.meshSmoothed; }
// Offered for a mesh or a group alone too, where the command tells what else to select.
bool TopographyRule(const DocState& s, int)
{
    // Matters only for a single object, since the count decides first which test applies.
    const bool meshOrGroup = s.firstKind == qvx::kKindMesh || s.firstKind == qvx::kKindGroup;
    // With one object the kind counts: a mesh or group passes, a line does not. With two objects
    // the rule accepts any kinds and leaves it to the command to look at them; with none, or with
    // three or more, it refuses.
    return !s.in3D && !s.editing && ((s.count == 1 && meshOrGroup) || s.count == 2);
}
bool FirstGroupOrPolygon(const DocState& s, int)
{
    // Only the first object's kind is looked at, so the handlers of 34378, 34379 and 35250 can
    // meet a mixed selection.
    return s.count > 0 && (s.firstKind == qvx::kKindGroup || s.firstKind == qvx::kKindPolygon);
}
// The selected objects carry a record, or none is selected and the drawing template takes it.
bool CutAndFillRule(const DocState& s, int) { return !s.editing && (s.count == 0 || s.firstHasCutAndFill); }
// One polygon or spline, or a line drawn as lumber.
bool SolidRule(const DocState& s, int)
{
    // A line passes only through the firstWoodLine flag, because the line kind alone is not
    // enough. The parentheses hold the count of one over all three alternatives.
    return s.count == 1 && (s.firstKind == qvx::kKindPolygon || s.firstKind == qvx::kKindSpline || s.firstWoodLine);
}
bool WoodConvertRule(const DocState& s, int)
{
    const int k = s.firstKind;
    // The count comes first and the kinds are grouped, so each alternative needs a selection.
    // Objects after the first may be of other kinds than these three.
    return s.count > 0 && (k == qvx::kKindLine || k == qvx::kKindGroup || k == qvx::kKindReferencePoint);
}
// Also the base of PromptTurnRule, RepeatRotateRule, FreehandRule and NextEndRule. A change here
// moves the turning and routing-side commands along with the flip and mirror ones.
bool FirstTransformable(const DocState& s, int) { return s.count > 0 && s.firstTransformable; }
// Disabled in 3D whatever is selected, where RepeatRotateRule is enabled there whatever is
// selected.
bool PromptTurnRule(const DocState& s, int) { return !s.in3D && FirstTransformable(s, 0); }
// In 3D the selection is not needed. Rows 34229, 34477 and 34480 share one handler, but only 34229
// uses this rule: in 3D with nothing selected it is enabled while the other two, under
// PromptTurnRule, are not.
bool RepeatRotateRule(const DocState& s, int) { return s.in3D || FirstTransformable(s, 0); }
// A running freehand turn is ended by the same command.
bool FreehandRule(const DocState& s, int) { return s.in3D || s.turning || FirstTransformable(s, 0); }
// Water does not take part in spacing either.
bool SpaceRule(const DocState& s, int)
{
    // Spacing takes three objects or more, because two have a single gap and nothing to even it
    // out against. The transformable flag and the kind are those of the first object.
    return s.count > 2 && s.firstTransformable && s.firstKind != qvx::kKindWater;
}
// Texts are selected, or the text method is the current drawing method.
bool FontRule(const DocState& s, int)
{
    // Either side is enough, so with the text method current the command is enabled with nothing
    // selected, or with an object of another kind selected.
    return s.firstKind == qvx::kKindText || s.drawTemplateKind == qvx::kKindText;
}
bool SliceableFirst(const DocState& s, int)
{
    const int k = s.firstKind;
    // A shorter list than that of SliceAtEndRule: polygons and splines are left out. The editing,
    // loading and closing flags are not tested here either.
    return s.count == 1 && (k == qvx::kKindLine || k == qvx::kKindSpiral || k == qvx::kKindClothoid ||
                            k == qvx::kKindCircle);
}
// Slice at end and at intersection: one piece of the kinds a slice cuts; slicing at an intersection
// also takes a mesh, or several meshes and open polygons, to trim to the polygon picked next.
bool SliceAtEndRule(const DocState& s, int)
{
    const int k = s.firstKind;
    // The rows under this rule carry A and so answer while the document closes, which is why the
    // rule refuses the closing state itself. The count of one applies to every kind in the list.
    return !s.editing && !s.loading && !s.closing && s.count == 1 &&
           (k == qvx::kKindLine || k == qvx::kKindCircle || k == qvx::kKindSpiral || k == qvx::kKindPolygon ||
            k == qvx::kKindClothoid || k == qvx::kKindSpline);
}
bool SliceAtIntersectionRule(const DocState& s, int)
{
    // A mesh may trim alone, but a polygon counts as trimming only when something else is selected
    // with it. A polygon on its own is a plain slice and gets through by SliceAtEndRule.
    const bool trims = s.firstKind == qvx::kKindMesh || (s.count > 1 && s.firstKind == qvx::kKindPolygon);
    // The three state flags are repeated because the second half does not go through
    // SliceAtEndRule. One line passes by the first half; three meshes, or a polygon with a mesh,
    // pass by the second; two lines pass by neither.
    return SliceAtEndRule(s, 0) || (!s.editing && !s.loading && !s.closing && s.count > 0 && trims);
}

// Sorting the whole drawing works on the plan's order, not in 3D or while an object is edited.
bool SortDrawingRule(const DocState& s, int) { return !s.in3D && !s.editing && !s.loading; }
// Turning a turnout to its next end: the sectional builder's piece, or the selection.
bool NextEndRule(const DocState& s, int) { return s.sectionalOpen || FirstTransformable(s, 0); }
// The flag speaks for the first selected object only; the count adds that there is a selection.
bool TrackStyleRule(const DocState& s, int) { return s.count > 0 && s.firstTogglesTrackStyle; }
// The check of row 35257, which is enabled by the same OneOfKind test. Repeating it means
// firstClosed alone never shows a check, for instance with two routes selected.
bool ClosedRoute(const DocState& s, int) { return OneOfKind(s, qvx::kKindTrack) && s.firstClosed; }
// Route to curves takes curves and route splines; to objects routes too.
bool RouteConversionRule(const DocState& s, int routesToo)
{
    // Row 35254 passes 1 and row 35320 passes 0. A first object of the track kind is therefore
    // enough for 35254, while 35320 needs firstConvertibleRoute to be set.
    const bool route = s.firstConvertibleRoute || (routesToo != 0 && s.firstKind == qvx::kKindTrack);
    // A busy tool blocks the conversion as an open edit does. The selection may hold more than one
    // object, but only the first decides about the route.
    return !s.editing && !s.toolBusy && s.count > 0 && route;
}

// Check rules.
bool ColorModeIs(const DocState& s, int mode) { return s.colorMode == mode; }
// Style 5, plain (0) or strict (1).
bool QuestionableIs(const DocState& s, int strict) { return s.colorMode == 5 && s.questionableStrict == (strict != 0); }
// The directions do not follow the ids: 34474 is 0, 34475 is 2, 34476 is 1, and 34499 to 34501 are
// 3 to 5. Sorting the parameters by id would put the check on the wrong axis.
bool ViewDirectionIs(const DocState& s, int direction) { return s.viewDirection == direction; }
bool GridOn(const DocState& s, int) { return s.grid; }
bool SnapOn(const DocState& s, int) { return s.snap; }
// Rows 34571 and 34572 share this check and their handler, so both show the same state. They
// differ only in that 34572 is quiet when closing.
bool ActiveLayerOnly(const DocState& s, int) { return s.onlyActiveLayer; }
bool RoutingOn(const DocState& s, int) { return s.routing; }
bool ShowTrackOn(const DocState& s, int) { return s.showTrack; }
bool BallastOn(const DocState& s, int) { return s.showBallast; }
bool SwitchstandsOn(const DocState& s, int) { return s.switchstands; }
bool NativeLineWidthsOn(const DocState& s, int) { return s.nativeLineWidths; }
bool TexturesOn(const DocState& s, int) { return s.showTextures; }
bool ScriptsDisabled(const DocState& s, int) { return s.disableScripts; }
bool RoadbedOn(const DocState& s, int) { return s.autoRoadbed; }
bool BallastTextureOn(const DocState& s, int) { return s.ballastTexture; }
bool ViewPointsOn(const DocState& s, int) { return s.useViewPoints; }
// This rule and the next two stand among the check rules but are used for enabling. Each one needs
// the plan view as well as its own flag.
bool ZoomInRule(const DocState& s, int) { return !s.in3D && s.zoomIn; }
bool ZoomBackRule(const DocState& s, int) { return !s.in3D && s.zoomBack; }
bool ZoomForwardRule(const DocState& s, int) { return !s.in3D && s.zoomForward; }
// Two sets of ids show the same setting: 34269 and 35226 stand for mode 0, 34270 and 35227 for 1,
// 34271 and 35228 for 2, 34484 and 35229 for 3. The checks of a pair change together, so a new
// mode needs a row in both sets.
bool SpiralModeIs(const DocState& s, int mode) { return s.spiralMode == mode; }
bool StereographicOn(const DocState& s, int) { return s.stereographic; }
bool AnaglyphicOn(const DocState& s, int) { return s.anaglyphic; }
// Enables the stereo adjust command (34584). The two stereo modes can be switched and checked in
// the plan view too, but adjusting needs the 3D view with at least one of them on.
bool StereoIn3D(const DocState& s, int) { return s.in3D && (s.stereographic || s.anaglyphic); }
// splineEnds is compared with 0 instead of being read as on or off, so each of its non-zero steps
// shows the same check.
bool SplineEndsShown(const DocState& s, int) { return s.splineEnds != 0; }
// Row 34258 passes 1. The check follows the grid mode alone and can show while the grid itself is
// off, since GridOn reads a separate flag.
bool GridModeIs(const DocState& s, int mode) { return s.gridMode == mode; }
// Enables the three camera commands 34386, 34455 and 35249. Their check rules test movingObject
// again, so a follow or look flag that is still set shows no check once there is no moving object.
bool MovingObjectSet(const DocState& s, int) { return s.movingObject; }
bool FollowOn(const DocState& s, int) { return s.movingObject && s.follow; }
bool LookFromOn(const DocState& s, int) { return s.movingObject && s.lookFrom; }
// Looking at the object builds on looking from it: with lookAt set and lookFrom clear, neither
// command is checked.
bool LookAtOn(const DocState& s, int) { return s.movingObject && s.lookFrom && s.lookAt; }
bool MapOpen(const DocState& s, int) { return s.mapOpen; }
bool ReferencePointsOpen(const DocState& s, int) { return s.referencePointsOpen; }
bool ObjectListOpen(const DocState& s, int) { return s.objectListOpen; }
// Asks about the whole plan and not the selection, so the select-by-kind commands can start with
// nothing selected. Row 35247 passes the sprite kind and row 35298 the text kind.
bool PlanHasKind(const DocState& s, int kind) { return s.PlanHasKind(kind); }
bool PlanHasRollingStock(const DocState& s, int) { return s.PlanHasRollingStock(); }
// No count is tested here or in SelectionHasGroup: whoever fills the DocState must leave both
// flags clear for an empty selection if grouping is to be disabled then.
bool SelectionTopLevel(const DocState& s, int) { return s.selectionTopLevel; }
bool SelectionHasGroup(const DocState& s, int) { return s.selectionHasGroup; }
bool CrossSectionOn(const DocState& s, int) { return s.crossSection; }
bool OriginShown(const DocState& s, int) { return s.OriginShown(); }
// Checks the engineer's view (34381) and also enables flipping its direction (34811), so the flip
// is offered only while that view is on.
bool EngineerOn(const DocState& s, int) { return s.snapCameraToTrack; }
bool FullScreenOn(const DocState& s, int) { return s.fullScreen; }
bool ModelScaleOn(const DocState& s, int) { return s.useModelScale; }

// Q and A are the values of the quiet column. It is a plain bool, so swapping the two compiles
// without complaint and only changes how the command behaves while the document closes.
constexpr bool Q = true;  // quiet when closing
constexpr bool A = false; // answers while closing too
// For rows that give a command its enabling rule but no handler, such as 57603 or 34509. The
// pointer is null and must not be called.
constexpr CommandHandler kNone = nullptr;
// Unlike kNone this is a real handler, so a caller that tests for null finds these ids handled and
// can call them.
constexpr CommandHandler kInert = &DocCommands::DoNothing;

using D = DocCommands;

// id, enable rule, parameter, check rule, parameter, quiet when closing, handler
constexpr CommandRow kRows[] = {
    {32789, DeleteRule, 0, nullptr, 0, Q, &D::OnEditDelete},
    {32790, SelectionTopLevel, 0, nullptr, 0, Q, &D::OnGroup},
    {32791, SelectionHasGroup, 0, nullptr, 0, Q, &D::OnUngroup},
    {32792, CountIsOne, 0, nullptr, 0, Q, kNone},
    {32793, NotEditing, 0, nullptr, 0, A, &D::OnNewLayer},
    {32794, NotEditing, 0, nullptr, 0, A, &D::OnModifyActiveLayer},
    {32795, NotEditing, 0, nullptr, 0, A, &D::OnModifyLayers},
    {32800, NotEditing, 0, nullptr, 0, A, &D::OnLineStyle},
    {32801, NotEditing, 0, nullptr, 0, A, &D::OnLineStyle},
    {32802, NotEditing, 0, nullptr, 0, A, &D::OnLineStyle},
    {32803, NotEditing, 0, nullptr, 0, A, &D::OnLineStyle},
    {32804, NotEditing, 0, nullptr, 0, A, &D::OnLineStyle},
    {32805, NotEditing, 0, nullptr, 0, A, &D::OnLineStyle},
    {32806, NotEditing, 0, nullptr, 0, A, &D::OnLineStyle},
    {32807, NotEditing, 0, nullptr, 0, A, &D::OnLineStyle},
    {32808, NotEditing, 0, nullptr, 0, A, &D::OnLineStyle},
    {32809, NotEditing, 0, nullptr, 0, A, &D::OnMultiLine},
    {32810, NotEditing, 0, nullptr, 0, A, &D::OnLineStyle},
    {32811, NotEditing, 0, nullptr, 0, A, &D::OnLineStyle},
    {32812, NotEditing, 0, nullptr, 0, A, &D::OnLineStyle},
    {32813, NotEditing, 0, nullptr, 0, A, &D::OnLineStyle},
    {32814, NotEditing, 0, nullptr, 0, A, &D::OnLineStyle},
    {32815, NotEditing, 0, nullptr, 0, A, &D::OnLineStyle},
    {32816, NotEditing, 0, nullptr, 0, A, &D::OnLineStyle},
    {32817, NotEditing, 0, nullptr, 0, A, &D::OnLineStyle},
    {32818, NotEditing, 0, nullptr, 0, A, &D::OnLineStyle},
    {32819, NotEditing, 0, nullptr, 0, A, &D::OnLineStyle},
    {32820, NotEditing, 0, nullptr, 0, A, &D::OnLineStyle},
    {32821, NotEditing, 0, nullptr, 0, A, &D::OnLineStyle},
    {32822, NotEditing, 0, nullptr, 0, A, &D::OnLineStyle},
    {32823, NotEditing, 0, nullptr, 0, A, &D::OnLineStyle},
    {32824, NotEditing, 0, nullptr, 0, A, &D::OnLineStyle},
    {32825, NotEditing, 0, nullptr, 0, A, &D::OnLineStyle},
    {32826, NotEditing, 0, nullptr, 0, A, &D::OnLineStyle},
    {32827, NotEditing, 0, nullptr, 0, A, &D::OnLineStyle},
    {32828, NotEditing, 0, nullptr, 0, A, &D::OnLineStyle},
    {32829, NotEditing, 0, nullptr, 0, A, &D::OnLineStyle},
    {32830, NotEditing, 0, nullptr, 0, A, &D::OnLineStyle},
    {32831, NotEditing, 0, nullptr, 0, A, &D::OnLineStyle},
    {32832, NotEditing, 0, nullptr, 0, A, &D::OnLineStyle},
    {32833, NotEditing, 0, nullptr, 0, A, &D::OnLineStyle},
    {32834, NotEditing, 0, nullptr, 0, A, &D::OnLineStyle},
    {32835, NotEditing, 0, nullptr, 0, A, &D::OnNativeWidth},
    {33013, ZoomInRule, 0, nullptr, 0, A, &D::OnZoomCommand},
    {33014, ZoomBackRule, 0, nullptr, 0, A, &D::OnZoomCommand},
    {33015, ZoomForwardRule, 0, nullptr, 0, A, &D::OnZoomCommand},
    {33016, Not3D, 0, nullptr, 0, A, &D::OnZoomCommand},
    {33017, Not3DNoEditMode, 0, nullptr, 0, A, &D::OnZoomCommand},
    {33018, Not3DNoEditMode, 0, nullptr, 0, A, &D::OnZoomCommand},
    {33019, Not3DNoEditMode, 0, nullptr, 0, A, &D::OnZoomCommand},
    {33032, Not3DNoEditMode, 0, nullptr, 0, A, &D::OnZoomCommand},
    {34200, nullptr, 0, OriginShown, 0, A, &D::OnShowOriginAndCamera},
    {34203, PathSet, 0, nullptr, 0, A, &D::OnProfileView},
    {34204, nullptr, 0, ModelScaleOn, 0, A, &D::OnUseModelScale},
    {34206, SliceAtEndRule, 0, nullptr, 0, A, &D::OnSliceAtClick},
    {34207, SliceAtIntersectionRule, 0, nullptr, 0, A, &D::OnSliceWithTool},
    {34208, SliceAtEndRule, 0, nullptr, 0, A, &D::OnSliceWithTool},
    {34209, SliceableFirst, 0, nullptr, 0, A, &D::OnSliceIntoSegments},
    {34210, nullptr, 0, ObjectListOpen, 0, A, &D::OnObjectList},
    {34211, nullptr, 0, nullptr, 0, A, &D::OnRefreshDisplay},
    {34212, CountAtLeast, 1, nullptr, 0, Q, &D::OnResizeByFactor},
    {34213, FirstTransformable, 0, nullptr, 0, A, &D::OnFlip},
    {34214, FirstTransformable, 0, nullptr, 0, A, &D::OnFlip},
    {34215, NotEditing, 0, nullptr, 0, Q, &D::OnAppearanceColour},
    {34218, PathOrSelection, 0, nullptr, 0, A, &D::OnElevationAndGrade},
    {34219, QuietDocument, 0, In3D, 0, A, &D::OnToggle3DView},
    {34221, nullptr, 0, GridOn, 0, A, &D::OnToggleGrid},
    {34222, nullptr, 0, NativeLineWidthsOn, 0, A, &D::OnToggleNativeLineWidths},
    {34223, nullptr, 0, ColorModeIs, 3, A, &D::OnDisplayStyle},
    {34224, nullptr, 0, ColorModeIs, 2, A, &D::OnDisplayStyle},
    {34225, nullptr, 0, ColorModeIs, 0, A, &D::OnDisplayStyle},
    {34226, nullptr, 0, ColorModeIs, 1, A, &D::OnDisplayStyle},
    {34229, RepeatRotateRule, 0, nullptr, 0, Q, &D::OnRepeatTurn},
    {34230, nullptr, 0, nullptr, 0, A, &D::OnSetDefaultElevation},
    {34232, FontRule, 0, nullptr, 0, Q, &D::OnChangeFont},
    {34235, HasObjects, 0, nullptr, 0, Q, &D::OnSelectAll},
    {34236, In3D, 0, nullptr, 0, A, kNone},
    {34244, Not3DNoEditMode, 0, nullptr, 0, A, &D::OnZoomCommand},
    {34246, TiltAtClickRule, 0, nullptr, 0, Q, &D::OnTiltAtClick},
    {34247, TiltAtClickRule, 0, nullptr, 0, Q, &D::OnTiltAtClick},
    {34248, CountAtLeast, 1, nullptr, 0, Q, &D::OnConvertToLines},
    {34249, nullptr, 0, ShowTrackOn, 0, A, &D::OnToggleShowTrack},
    {34250, nullptr, 0, MapOpen, 0, A, &D::OnDocumentMap},
    {34253, SliceAtEndRule, 0, nullptr, 0, A, &D::OnSliceAtRememberedPoint},
    {34256, nullptr, 0, ReferencePointsOpen, 0, A, &D::OnReferencePointList},
    {34258, nullptr, 0, GridModeIs, 1, A, &D::OnToggleGridSquares},
    {34263, nullptr, 0, SnapOn, 0, A, &D::OnToggleSnap},
    {34264, nullptr, 0, nullptr, 0, A, &D::OnSnapSettings},
    {34265, PromptTurnRule, 0, nullptr, 0, Q, &D::OnPromptAndTurn},
    {34266, HasNoObjects, 0, nullptr, 0, A, &D::OnImportCadrail},
    {34268, NotEditing, 0, nullptr, 0, A, &D::OnChangeLineStyle},
    {34269, nullptr, 0, SpiralModeIs, 0, A, &D::OnSetSpiralLength},
    {34270, nullptr, 0, SpiralModeIs, 1, A, &D::OnSetSpiralLength},
    {34271, nullptr, 0, SpiralModeIs, 2, A, &D::OnSetSpiralLength},
    {34272, nullptr, 0, nullptr, 0, A, &D::OnCustomSpiralLengths},
    {34273, CountAtLeast, 1, nullptr, 0, Q, &D::OnMoveToFront},
    {34274, CountAtLeast, 1, nullptr, 0, Q, &D::OnMoveToBack},
    {34275, PathSet, 0, nullptr, 0, A, &D::OnPolygonFromPath},
    {34276, Editing, 0, nullptr, 0, A, &D::OnInsertPortalNotch},
    {34277, PathSet, 0, nullptr, 0, A, &D::OnPolygonFromPath},
    {34278, PathSet, 0, nullptr, 0, A, &D::OnPolygonFromPath},
    {34279, PathSet, 0, nullptr, 0, A, &D::OnPolygonFromPath},
    {34280, CountAtLeast, 1, nullptr, 0, Q, &D::OnChangeFrontSurface},
    {34281, OneOfKind, 11, nullptr, 0, A, &D::OnHeightAndColor},
    {34282, Always, 0, nullptr, 0, A, &D::OnConvertTurnoutLibrary},
    {34283, NotEditing, 0, nullptr, 0, A, &D::OnDrawByCoordinates},
    {34284, NotEditing, 0, nullptr, 0, A, &D::OnDrawByCoordinates},
    {34301, nullptr, 0, nullptr, 0, A, &D::OnRunConverter},
    {34358, Always, 0, nullptr, 0, A, &D::OnConvertTurnoutLibrary},
    {34359, TiltAtClickRule, 0, nullptr, 0, Q, &D::OnTiltAtClick},
    {34363, CountAtLeast, 1, nullptr, 0, Q, &D::OnAddToLibrary},
    {34367, nullptr, 0, nullptr, 0, A, &D::OnChangeLibrary},
    {34376, SolidRule, 0, nullptr, 0, Q, &D::OnMakeSolid},
    {34378, FirstGroupOrPolygon, 0, nullptr, 0, Q, &D::OnRandomizeHeight},
    {34379, FirstGroupOrPolygon, 0, nullptr, 0, Q, &D::OnInterpolateVertices},
    {34380, In3D, 0, nullptr, 0, A, kNone},
    {34381, nullptr, 0, EngineerOn, 0, A, &D::OnEngineersView},
    {34382, Always, 0, nullptr, 0, A, &D::OnSetCabHeight},
    {34384, TiltAtClickRule, 0, nullptr, 0, Q, &D::OnTiltAtClick},
    {34385, FirstKind, 5, nullptr, 0, Q, &D::OnSortInZOrder},
    {34386, MovingObjectSet, 0, FollowOn, 0, A, &D::OnMovingObjectCamera},
    {34387, CountIsOne, 0, nullptr, 0, A, &D::OnSelectMovingObject},
    {34388, nullptr, 0, RoutingOn, 0, A, &D::OnToggleRouting},
    {34389, CountAtLeast, 2, nullptr, 0, Q, &D::OnAlign},
    {34390, CountAtLeast, 2, nullptr, 0, Q, &D::OnAlign},
    {34391, CountAtLeast, 2, nullptr, 0, Q, &D::OnAlign},
    {34392, CountAtLeast, 2, nullptr, 0, Q, &D::OnAlign},
    {34393, CountAtLeast, 2, nullptr, 0, Q, &D::OnAlign},
    {34394, CountAtLeast, 2, nullptr, 0, Q, &D::OnAlign},
    {34395, CountAtLeast, 2, nullptr, 0, Q, &D::OnAlign},
    {34396, CountAtLeast, 2, nullptr, 0, Q, &D::OnAlign},
    {34397, CountAtLeast, 2, nullptr, 0, Q, &D::OnAlign},
    {34398, NotEditingNorLoading, 0, nullptr, 0, A, &D::OnUncoupleRollingStock},
    {34399, Not3D, 0, CrossSectionOn, 0, A, &D::OnCrossSection},
    {34402, nullptr, 0, SwitchstandsOn, 0, A, &D::OnToggleSwitchstands},
    {34403, WoodConvertRule, 0, nullptr, 0, Q, &D::OnConvertWoodLinesToGroups},
    {34446, Editing, 0, nullptr, 0, A, &D::OnAddVertex},
    {34455, MovingObjectSet, 0, LookFromOn, 0, A, &D::OnMovingObjectCamera},
    {34456, nullptr, 0, BallastOn, 0, A, &D::OnToggleBallast},
    {34470, nullptr, 0, nullptr, 0, A, &D::OnSetNudgeDistance},
    {34473, QuietDocument, 0, nullptr, 0, A, &D::OnImportCsv},
    {34474, nullptr, 0, ViewDirectionIs, 0, A, &D::OnViewAxis},
    {34475, nullptr, 0, ViewDirectionIs, 2, A, &D::OnViewAxis},
    {34476, nullptr, 0, ViewDirectionIs, 1, A, &D::OnViewAxis},
    {34477, PromptTurnRule, 0, nullptr, 0, Q, &D::OnRepeatTurn},
    {34478, PromptTurnRule, 0, nullptr, 0, Q, &D::OnPromptAndTurn},
    {34479, PromptTurnRule, 0, nullptr, 0, Q, &D::OnPromptAndTurn},
    {34480, PromptTurnRule, 0, nullptr, 0, Q, &D::OnRepeatTurn},
    {34481, FirstKind, 39, nullptr, 0, Q, &D::OnRegeneratePlants},
    {34482, PathSet, 0, nullptr, 0, A, &D::OnPolygonFromPath},
    {34483, DxfAvailable, 0, nullptr, 0, A, &D::OnImportDxf},
    {34484, nullptr, 0, SpiralModeIs, 3, A, &D::OnSetSpiralLength},
    {34485, DxfAvailable, 0, nullptr, 0, A, &D::OnExportDxf},
    {34486, DxfAvailable, 0, nullptr, 0, A, &D::OnExportDxf},
    {34494, FreehandRule, 0, nullptr, 0, Q, &D::OnFreehandTurn},
    {34495, FreehandRule, 0, nullptr, 0, Q, &D::OnFreehandTurn},
    {34496, FreehandRule, 0, nullptr, 0, Q, &D::OnFreehandTurn},
    {34497, NotEditingWithTool, 0, nullptr, 0, Q, &D::OnAppearanceColour},
    {34498, NotEditingWithTool, 0, nullptr, 0, Q, &D::OnAppearanceColour},
    {34499, nullptr, 0, ViewDirectionIs, 3, A, &D::OnViewAxis},
    {34500, nullptr, 0, ViewDirectionIs, 4, A, &D::OnViewAxis},
    {34501, nullptr, 0, ViewDirectionIs, 5, A, &D::OnViewAxis},
    {34502, FirstKind, 5, nullptr, 0, Q, &D::OnSortAlongViewAxis},
    {34503, SortDrawingRule, 0, nullptr, 0, A, &D::OnSortDrawing},
    {34505, nullptr, 0, QuestionableIs, 0, A, &D::OnQuestionableTrack},
    {34509, Always, 0, nullptr, 0, A, kNone},
    {34512, MeshFirst, 0, nullptr, 0, Q, &D::OnMeshOutlineContour},
    {34513, FirstKind, qvx::kKindPolygon, nullptr, 0, Q, &D::OnOpenOrClosePolygon},
    {34514, FirstKind, qvx::kKindPolygon, nullptr, 0, Q, &D::OnOpenOrClosePolygon},
    {34515, OneOfKind, qvx::kKindPolygon, nullptr, 0, Q, &D::OnSliceAtClick},
    {34516, MeshFirst, 0, nullptr, 0, Q, &D::OnConformMesh},
    {34517, PolygonOrPath, 0, nullptr, 0, A, &D::OnChangeToMesh},
    {34518, nullptr, 0, nullptr, 0, A, &D::OnSetMeshDefaults},
    {34519, MeshOriginalsKept, 0, nullptr, 0, Q, &D::OnRevertToOriginalMesh},
    {34520, MeshOriginalsKept, 0, nullptr, 0, Q, &D::OnSaveOriginalMesh},
    {34522, MeshFirst, 0, nullptr, 0, Q, &D::OnConformMesh},
    {34523, MeshFirst, 0, nullptr, 0, Q, &D::OnConformMesh},
    {34524, CutAndFillRule, 0, nullptr, 0, Q, &D::OnChangeCutAndFill},
    {34528, AlignPlantsRule, 0, nullptr, 0, Q, &D::OnAlignPlants},
    {34531, FirstKind, 42, nullptr, 0, Q, &D::OnCutMeshBelowTunnel},
    {34532, MeshFirst, 0, nullptr, 0, Q, &D::OnRemoveMeshTunnels},
    {34533, FirstKind, 42, nullptr, 0, Q, &D::OnRepairMeshUnderTunnel},
    {34534, OneMesh, 0, nullptr, 0, Q, &D::OnMeshEditor},
    {34535, ProfileRule, 0, nullptr, 0, Q, &D::OnConformContourToTerrain},
    {34536, CountAtLeast, 1, nullptr, 0, Q, &D::OnArray},
    {34544, FirstKind, 5, nullptr, 0, Q, kNone},
    {34545, Not3D, 0, nullptr, 0, A, &D::OnTextureLibrary},
    {34546, Always, 0, nullptr, 0, A, &D::OnViewToFile},
    {34547, In3D, 0, nullptr, 0, A, &D::OnPrint3DView},
    {34548, Not3D, 0, nullptr, 0, A, &D::OnComputeTrackLength},
    {34552, nullptr, 0, nullptr, 0, A, &D::OnSetPolygonSides},
    {34554, Always, 0, nullptr, 0, A, &D::OnResetConverging},
    {34555, CountAtLeast, 1, nullptr, 0, Q, &D::OnConvertToLines},
    {34556, nullptr, 0, ViewPointsOn, 0, A, &D::OnToggleUseViewPoints},
    {34559, TopographyRule, 0, nullptr, 0, Q, &D::OnConformMeshToTopography},
    {34560, QuietDocument, 0, nullptr, 0, A, &D::OnImportCsv},
    {34561, OneMesh, 0, nullptr, 0, Q, &D::OnCreateMeshContours},
    {34563, nullptr, 0, BallastTextureOn, 0, A, &D::OnToggleBallastTexture},
    {34564, Not3DNoEditMode, 0, nullptr, 0, A, &D::OnFileScale},
    {34566, Not3D, 0, nullptr, 0, A, &D::OnExportVersion},
    {34571, nullptr, 0, ActiveLayerOnly, 0, A, &D::OnToggleActiveLayerOnly},
    {34572, nullptr, 0, ActiveLayerOnly, 0, Q, &D::OnToggleActiveLayerOnly},
    {34574, nullptr, 0, nullptr, 0, A, &D::OnToggleOpenGLDump},
    {34575, nullptr, 0, nullptr, 0, A, &D::OnPreferenceSwitch},
    {34577, nullptr, 0, nullptr, 0, A, &D::OnDumpPreferences},
    {34579, nullptr, 0, nullptr, 0, A, &D::OnPreferenceSwitch},
    {34582, Always, 0, StereographicOn, 0, A, &D::OnToggleStereo},
    {34583, Always, 0, AnaglyphicOn, 0, A, &D::OnToggleStereo},
    {34584, StereoIn3D, 0, nullptr, 0, A, &D::OnStereoAdjust},
    {34585, In3D, 0, nullptr, 0, A, &D::OnViewToFile},
    {34589, QuietDocument, 0, nullptr, 0, A, &D::OnDiagnostics},
    {34590, PasteRule, 0, nullptr, 0, Q, &D::OnEditPasteInLocation},
    {34591, nullptr, 0, nullptr, 0, A, &D::OnSelectObjectsWithErrors},
    {34620, nullptr, 0, nullptr, 0, A, &D::OnPreferenceSwitch},
    {34621, NotEditing, 0, nullptr, 0, A, &D::OnModifyActiveLayer},
    {34711, nullptr, 0, nullptr, 0, A, kInert},
    {34713, nullptr, 0, nullptr, 0, A, kInert},
    {34714, PasteRule, 0, nullptr, 0, Q, &D::OnEditPasteInGroup},
    {34715, nullptr, 0, nullptr, 0, A, kInert},
    {34716, nullptr, 0, nullptr, 0, A, kInert},
    {34720, NotEditing, 0, nullptr, 0, A, &D::OnQuickScript},
    {34722, OneOfKind, 5, nullptr, 0, A, &D::OnTessellate},
    {34725, nullptr, 0, nullptr, 0, A, kInert},
    {34726, nullptr, 0, nullptr, 0, A, kInert},
    {34727, nullptr, 0, nullptr, 0, A, kInert},
    {34730, FirstTransformable, 0, nullptr, 0, A, &D::OnMirror},
    {34731, FirstTransformable, 0, nullptr, 0, A, &D::OnMirror},
    {34733, FirstTransformable, 0, nullptr, 0, A, &D::OnMirror},
    {34735, FirstTransformable, 0, nullptr, 0, A, &D::OnMirror},
    {34736, FirstTransformable, 0, nullptr, 0, A, &D::OnFlip},
    {34737, FirstTransformable, 0, nullptr, 0, A, &D::OnMirror},
    {34738, FirstTransformable, 0, nullptr, 0, A, &D::OnMirror},
    {34741, In3D, 0, nullptr, 0, A, &D::OnShowTestSpheres},
    {34742, MeshFirst, 0, nullptr, 0, Q, &D::OnSmoothMesh},
    {34743, SmoothMoreRule, 0, nullptr, 0, Q, &D::OnSmoothMeshMore},
    {34751, nullptr, 0, nullptr, 0, A, kInert},
    {34754, nullptr, 0, nullptr, 0, A, kInert},
    {34755, FirstKind, 5, nullptr, 0, Q, &D::OnAlignVerticesInGroup},
    {34756, CountAtLeast, 1, nullptr, 0, Q, &D::OnCenterAtZero},
    {34757, CountAtLeast, 1, nullptr, 0, Q, &D::OnCenterAtZero},
    {34758, CountAtLeast, 1, nullptr, 0, Q, &D::OnCenterAtZero},
    {34759, QuietDocument, 0, nullptr, 0, A, &D::OnImportModel},
    {34760, nullptr, 0, nullptr, 0, A, kInert},
    {34761, nullptr, 0, nullptr, 0, A, kInert},
    {34762, QuietDocument, 0, nullptr, 0, A, &D::OnImportGps},
    {34766, QuietDocument, 0, FullScreenOn, 0, A, &D::OnFullScreen},
    {34768, nullptr, 0, nullptr, 0, A, kInert},
    {34811, EngineerOn, 0, nullptr, 0, A, &D::OnFlipDirection},
    {34819, NextEndRule, 0, nullptr, 0, Q, &D::OnRotateToNextEnd},
    {34859, Not3D, 0, nullptr, 0, A, &D::OnTextureLibrary},
    {34873, PlanHasRollingStock, 0, nullptr, 0, Q, &D::OnSelectByKind},
    {34884, NotEditing, 0, nullptr, 0, A, &D::OnSpiralLengthPopup},
    {34886, NotEditing, 0, nullptr, 0, A, &D::OnSpiralLengthPopup},
    {34887, NotEditing, 0, nullptr, 0, A, &D::OnSpiralLengthPopup},
    {34888, NotEditing, 0, nullptr, 0, A, &D::OnSpiralLengthPopup},
    {34889, NotEditing, 0, nullptr, 0, A, &D::OnSpiralLengthPopup},
    {34891, NotEditing, 0, nullptr, 0, A, &D::OnSpiralLengthPopup},
    {34892, NotEditing, 0, nullptr, 0, A, &D::OnSpiralLengthPopup},
    {34893, NotEditing, 0, nullptr, 0, A, &D::OnSpiralLengthPopup},
    {34894, NotEditing, 0, nullptr, 0, A, &D::OnSpiralLengthPopup},
    {34896, nullptr, 0, nullptr, 0, A, kInert},
    {34904, nullptr, 0, nullptr, 0, A, &D::OnToggle3DView},
    {34938, SpaceRule, 0, nullptr, 0, Q, &D::OnSpaceEvenly},
    {34939, SpaceRule, 0, nullptr, 0, Q, &D::OnSpaceEvenly},
    {34940, SpaceRule, 0, nullptr, 0, Q, &D::OnSpaceEvenly},
    {34963, CountAtLeast, 1, nullptr, 0, A, kNone},
    {34964, CountAtLeast, 1, nullptr, 0, A, kNone},
    {34965, CountAtLeast, 1, nullptr, 0, A, kNone},
    {34966, CountAtLeast, 1, nullptr, 0, A, kNone},
    {34967, CountAtLeast, 1, nullptr, 0, A, kNone},
    {34968, CountAtLeast, 1, nullptr, 0, A, kNone},
    {34969, CountAtLeast, 1, nullptr, 0, A, kNone},
    {34970, CountAtLeast, 1, nullptr, 0, A, kNone},
    {34975, nullptr, 0, nullptr, 0, A, &D::OnToggleProfiling},
    {34980, Not3DNoEditMode, 0, nullptr, 0, A, &D::OnZoomCommand},
    {34992, In3D, 0, nullptr, 0, A, &D::OnScreenToClipboard},
    {34998, nullptr, 0, nullptr, 0, A, &D::OnToggle3DView},
    {35084, nullptr, 0, RoadbedOn, 0, A, &D::OnToggleRoadbed},
    {35086, nullptr, 0, ColorModeIs, 4, A, &D::OnDisplayStyle},
    {35102, nullptr, 0, ScriptsDisabled, 0, A, &D::OnPreferenceSwitch},
    {35186, HasScript, 0, nullptr, 0, A, &D::OnRunConsoleScript},
    {35191, PathSet, 0, nullptr, 0, A, &D::OnSliceAtDistance},
    {35195, Always, 0, nullptr, 0, A, &D::OnScriptsToBeAdded},
    {35196, QuietDocument, 0, In3D, 0, A, &D::OnToggle3DView},
    {35201, Always, 0, nullptr, 0, A, &D::OnScriptsToBeAdded},
    {35221, NextEndRule, 0, nullptr, 0, Q, &D::OnMoveRoutingSide},
    {35224, nullptr, 0, nullptr, 0, A, &D::OnToggle3DView},
    {35225, QuietDocument, 0, In3D, 0, A, &D::OnToggle3DView},
    {35226, nullptr, 0, SpiralModeIs, 0, A, &D::OnSetSpiralLength},
    {35227, nullptr, 0, SpiralModeIs, 1, A, &D::OnSetSpiralLength},
    {35228, nullptr, 0, SpiralModeIs, 2, A, &D::OnSetSpiralLength},
    {35229, nullptr, 0, SpiralModeIs, 3, A, &D::OnSetSpiralLength},
    {35234, TrackStyleRule, 0, nullptr, 0, A, &D::OnToggleTrackStyle},
    {35235, PathSet, 0, nullptr, 0, A, &D::OnSimplifyPath},
    {35237, Always, 0, nullptr, 0, A, &D::OnColorFromTemperature},
    {35241, nullptr, 0, nullptr, 0, A, kInert},
    {35246, nullptr, 0, nullptr, 0, A, kInert},
    {35247, PlanHasKind, qvx::kKindSprite, nullptr, 0, Q, &D::OnSelectByKind},
    {35249, MovingObjectSet, 0, LookAtOn, 0, A, &D::OnMovingObjectCamera},
    {35250, FirstGroupOrPolygon, 0, nullptr, 0, Q, &D::OnSimplifyPolygon},
    {35251, nullptr, 0, nullptr, 0, A, kInert},
    {35252, nullptr, 0, nullptr, 0, A, &D::OnConvertBdf},
    {35253, nullptr, 0, nullptr, 0, A, &D::OnConvertBdf},
    {35254, RouteConversionRule, 1, nullptr, 0, Q, &D::OnRouteConversion},
    {35256, PathSet, 0, nullptr, 0, A, &D::OnPathToRoute},
    {35257, OneOfKind, qvx::kKindTrack, ClosedRoute, 0, A, &D::OnRouteClosed},
    {35265, nullptr, 0, nullptr, 0, A, kInert},
    {35266, Not3D, 0, nullptr, 0, A, &D::OnExportVersion},
    {35268, nullptr, 0, nullptr, 0, A, &D::OnGridOrigin},
    {35271, nullptr, 0, QuestionableIs, 1, A, &D::OnQuestionableTrack},
    {35272, nullptr, 0, TexturesOn, 0, A, &D::OnPreferenceSwitch},
    {35274, NotEditing, 0, nullptr, 0, A, &D::OnEditDocumentScript},
    {35277, FirstKind, 11, nullptr, 0, A, &D::OnSmoothPolygon},
    {35278, FirstKind, 11, nullptr, 0, A, &D::OnSmoothPolygon},
    {35279, FirstKind, 11, nullptr, 0, A, &D::OnPolygonsToSplines},
    {35280, FirstKind, 11, nullptr, 0, A, &D::OnPolygonsToSplines},
    {35281, FirstKind, 54, nullptr, 0, A, &D::OnChangeToPolygon},
    {35284, nullptr, 0, nullptr, 0, A, &D::OnImportSharableObj},
    {35288, DeleteRule, 0, nullptr, 0, Q, &D::OnEditDelete},
    {35291, nullptr, 0, SplineEndsShown, 0, A, &D::OnStepSplineEnds},
    {35298, PlanHasKind, qvx::kKindText, nullptr, 0, Q, &D::OnSelectByKind},
    {35303, FirstKind, 1, nullptr, 0, A, &D::OnScaleFromMeasurement},
    {35304, CountAtLeast, 1, nullptr, 0, Q, &D::OnConvertToPolygons},
    {35305, nullptr, 0, nullptr, 0, A, &D::OnTargetGroupStatistics},
    {35309, OneMesh, 0, nullptr, 0, Q, &D::OnMinimizeMeshArea},
    {35313, Not3D, 0, nullptr, 0, A, &D::OnExportVersion},
    {35320, RouteConversionRule, 0, nullptr, 0, Q, &D::OnRouteConversion},
    {35323, OneOfKind, 5, nullptr, 0, A, &D::OnExportStl},
    {35325, OneOfKind, 5, nullptr, 0, A, &D::OnExportStl},
    {35326, OneMesh, 0, nullptr, 0, Q, &D::OnRecomputeSmoothShading},
    {35329, nullptr, 0, nullptr, 0, A, kInert},
    {57603, SaveableIn2D, 0, nullptr, 0, A, kNone},
    {57604, SaveableIn2D, 0, nullptr, 0, A, &D::OnFileSaveAs},
    {57605, nullptr, 0, nullptr, 0, A, &D::OnPageSetup},
    {57611, SaveableIn2D, 0, nullptr, 0, A, kNone},
    {57634, CopyRule, 0, nullptr, 0, Q, &D::OnEditCopy},
    {57635, CopyRule, 0, nullptr, 0, Q, &D::OnEditCut},
    {57637, PasteRule, 0, nullptr, 0, Q, &D::OnEditPaste},
    {57643, UndoRule, 0, nullptr, 0, Q, &D::OnEditUndo},
    {57644, RedoRule, 0, nullptr, 0, Q, &D::OnEditRedo},
};

// Being constexpr, it runs while the program is compiled and costs nothing at run time.
constexpr bool StrictlyAscending()
{
    // Starts at 1 because each row is compared with the one before it. A table with a single row
    // skips the loop and counts as ordered.
    for (size_t i = 1; i < std::size(kRows); ++i) {
        // The >= refuses equal ids as well as falling ones: a second row for 34219 placed after
        // the first compares 34219 >= 34219 and fails.
        if (kRows[i - 1].id >= kRows[i].id)
            return false;
    }
    return true;
}
// A row put in the wrong place stops the build here. Without this check the binary search in
// FindCommandRow could miss rows without any sign, and one of two rows with the same id would
// never be found.
static_assert(StrictlyAscending(), "command rows must be ordered by id, one row per id");

} // namespace

// Gives a view of the table and not a copy. The rows are constant and live as long as the program,
// so the span and pointers into it may be kept; they come in ascending order of id.
std::span<const CommandRow> CommandRows()
{
    return kRows;
}

// Returns a pointer into the constant table, which the caller must not free, or null for an id
// without a row. A row found says nothing about whether the command is enabled: that takes a call
// of its rule with the current DocState.
const CommandRow* FindCommandRow(int id)
{
    // Finds the first row whose id is not below the one asked for, in about nine comparisons
    // instead of a walk through the table. That row need not match: asking for 34220, which has no
    // row, lands on 34221.
    const auto* row = std::lower_bound(std::begin(kRows), std::end(kRows), id,
                                       [](const CommandRow& r, int value) { return r.id < value; });
    // The end test has to come first, because an id above the last row (57644) gives the end
    // position, which must not be read. The id comparison then turns a near miss such as 34220
    // into null.
    return row != std::end(kRows) && row->id == id ? row : nullptr;
}
