/*
 * Takes a snapshot of a document, its selection, tools and settings, the preferences and the host
 * into one record that command code can test without asking each of them again. TakeDocState fills
 * it, using the object predicates to classify the first selected object. Questions about the whole
 * plan are not answered in advance: the record keeps a pointer to the live object list, and the
 * PlanHas methods walk it when asked. A record is therefore usable only while that list exists.
 */
#include "commands/DocState.h"

#include "commands/CommandHost.h"
#include "document/QvxDoc.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "objects/tools/WZSelectTool.h"
#include "objects/tools/WZToolSet.h"
#include "objects/tools/WZTool.h"
#include "objects/tools/WZZoomTool.h"
#include "preferences/CWZPreferences.h"
#include "track/spline/WZSpline.h"

#include <functional>

// Searches depth first and stops at the first hit: a group inside a group that holds one sprite
// gives true, an empty group false.
bool HoldsPlants(const WZObject& object)
{
    const int kind = object.GetKind();
    if (kind == qvx::kKindFractalPlant || kind == qvx::kKindSprite)
        return true;
    const auto* group = dynamic_cast<const WZGroup*>(&object);
    if (group == nullptr)
        return false;
    // GetNextMember moves pos on. A null member is skipped, because the recursion takes a
    // reference.
    for (POSITION pos = group->GetFirstMemberPosition(); pos != nullptr;)
        if (const WZObject* member = group->GetNextMember(pos); member != nullptr && HoldsPlants(*member))
            return true;
    return false;
}

bool CanToggleTrackStyle(const WZObject& object)
{
    const int kind = object.GetKind();
    return kind == qvx::kKindLine || kind == qvx::kKindSpline || kind == qvx::kKindTrack;
}

bool IsCurveRoute(const WZObject& object)
{
    if (object.GetKind() == qvx::kKindCurve)
        return true;
    // The kind is not enough for a spline; its type tells a route from the others.
    const auto* spline = dynamic_cast<const WZSpline*>(&object);
    return spline != nullptr && spline->GetSplineType() == qvx::spline::kRoute;
}

namespace {

// Gives false for a null list, which is what a DocState holds until TakeDocState fills it. Each
// element must be a non-null WZObject, since the cast is unchecked and its result is dereferenced.
bool AnyPlanObject(const CObList* objects, const std::function<bool(const WZObject&)>& wanted)
{
    if (objects == nullptr)
        return false;
    for (POSITION pos = objects->GetHeadPosition(); pos != nullptr;)
        if (wanted(*static_cast<const WZObject*>(objects->GetNext(pos))))
            return true;
    return false;
}

} // namespace

bool DocState::OriginShown() const { return PlanHasKind(qvx::kKindOrigin); }

bool DocState::PlanHasKind(int kind) const
{
    // Tests the list's own objects only; unlike HoldsPlants, it does not descend into groups.
    return AnyPlanObject(planObjects, [kind](const WZObject& o) { return o.GetKind() == kind; });
}

bool DocState::PlanHasRollingStock() const
{
    return AnyPlanObject(planObjects, [](const WZObject& o) {
        const auto* group = dynamic_cast<const WZGroup*>(&o);
        return group != nullptr && group->IsRollingStock();
    });
}

// The order of steps matters: in3D is read before the settings that have separate 2D and 3D
// values, and firstKind before the tests on the first object, which use it as their guard.
DocState TakeDocState(CQvxDoc& doc, const ICommandHost& host)
{
    const CDocInfo& info = doc.mDocInfo;
    DocState s;
    s.closing = doc.ContentsDeleted();
    s.editing = doc.IsEditInProgress();
    s.editMode = doc.IsEditingHandles();
    s.in3D = info.mIn3DMode;
    s.groupLevel = info.OpenGroupCount() > 0;
    s.loading = info.mLoading || doc.IsTransferBusy();
    s.hasCurrentTool = doc.Tools().CurrentTool() != nullptr;
    if (const auto* select = dynamic_cast<const WZSelectTool*>(doc.Tools().ToolOfKind(qvx::kToolSelect)))
        s.turning = select->IsTurning();
    s.count = static_cast<int>(info.mSelection.GetCount());
    // GetHead needs a non-empty list. On a locked document firstKind stays -1 whatever is
    // selected: with three objects count is 3, yet the fields about the first object all stay
    // false.
    if (s.count > 0 && !info.IsLocked())
        s.firstKind = static_cast<const WZObject*>(info.mSelection.GetHead())->GetKind();
    s.firstHasCutAndFill =
        s.firstKind >= 0 && static_cast<const WZObject*>(info.mSelection.GetHead())->HasCutAndFill();
    s.firstWoodLine = s.firstKind == qvx::kKindLine &&
                      static_cast<const WZObject*>(info.mSelection.GetHead())->GetStyleIndex() >= 10;
    s.firstHoldsPlants = s.firstKind == qvx::kKindGroup &&
                         HoldsPlants(*static_cast<const WZObject*>(info.mSelection.GetHead()));
    s.firstTransformable = s.firstKind >= 0 && s.firstKind != qvx::kKindGrid && s.firstKind != qvx::kKindImage;
    // Two selected turnouts give false, and so does a single one on a locked document, where
    // firstKind is -1.
    s.oneTurnout = s.count == 1 && s.firstKind == qvx::kKindTurnout;
    if (s.firstKind >= 0) {
        const auto& first = *static_cast<const WZObject*>(info.mSelection.GetHead());
        s.firstTogglesTrackStyle = CanToggleTrackStyle(first);
        s.firstClosed = first.IsClosedOutline() != FALSE;
        s.firstConvertibleRoute = IsCurveRoute(first);
    }
    if (const WZTool* tool = doc.Tools().CurrentTool())
        s.toolBusy = tool->IsBusy();
    s.sectionalOpen = info.Services().IsSectionalPaletteOpen();
    s.spiralMode = static_cast<int>(info.mSpiralLength);
    s.pathCount = static_cast<int>(info.mPath.GetCount());
    s.savedMeshesFrozen = info.SavedMeshesNotWritten();
    // A locked document still counts as saveable once mUnlocked is set; only locked without it
    // gives false.
    s.saveable = !info.IsLocked() || info.mUnlocked;
    s.clipboard = host.ClipboardHasObjects();
    s.layerLocked = info.mCurrentLayer != nullptr && info.mCurrentLayer->IsEditLocked();
    s.canUndo = !info.IsUndoAtBottom();
    s.canRedo = info.HasRedo();
    s.objectsEmpty = info.mCurrentList->IsEmpty();
    s.hasScript = !info.mAnimationScript.IsEmpty();
    s.colorMode = info.mColorMode;
    s.questionableStrict = info.mQuestionableStrict;
    s.viewDirection = info.mViewDirection;
    // In 3D the grid, routing and line width fields come from the 3D settings, otherwise from the
    // 2D ones, so a rule reads one field for both views.
    s.grid = (s.in3D ? info.mGrid3D : info.mShowGrid) != 0;
    s.snap = info.mSnapToGrid;
    s.onlyActiveLayer = info.mOnlyCurrentLayerEditable;
    s.routing = s.in3D ? info.mTurnoutRouting3D : info.mTurnoutRouting2D;
    s.showTrack = info.mShowTrackDetail[0];
    s.showBallast = info.mShowBallast;
    s.switchstands = info.mSwitchstands;
    s.nativeLineWidths = s.in3D ? info.mNativeLineWidths3D : info.mNativeLineWidths2D;
    s.stereographic = info.mStereographic;
    s.anaglyphic = info.mAnaglyphic;
    s.crossSection = info.mCrossSectionMode;
    s.mapOpen = info.mMapWindow != nullptr;
    s.referencePointsOpen = host.IsReferencePointListOpen(doc);
    s.objectListOpen = host.IsObjectListOpen(doc);
    s.selectionTopLevel = info.IsSelectionTopLevel();
    s.selectionHasGroup = info.SelectionHasGroup();
    s.planObjects = info.mCurrentList;
    s.splineEnds = info.mSplineEnds;
    s.gridMode = info.mGridMode;
    // Without a preferences object these fields keep their default of false; the zoom fields below
    // do the same when there is no zoom tool.
    if (const CWZPreferences* prefs = CWZPreferences::Instance()) {
        s.showTextures = prefs->mShowTextures != 0;
        s.disableScripts = prefs->mDisableScripts != 0;
        s.autoRoadbed = prefs->mAutoRoadbed != 0;
        s.ballastTexture = prefs->mBallastTexture != 0;
        s.useViewPoints = prefs->mUseViewPoints != 0;
        s.snapCameraToTrack = prefs->mSnapCameraToTrack != 0;
    }
    if (const auto* zoom = dynamic_cast<const WZZoomTool*>(doc.Tools().ToolOfKind(qvx::kToolZoom))) {
        s.zoomBack = zoom->CanStepBack();
        s.zoomForward = zoom->CanStepForward();
        s.zoomIn = zoom->IsZoomInAvailable();
    }
    s.dxfAvailable = host.DxfAvailable();
    s.fullScreen = host.IsFullScreen();
    s.useModelScale = info.mPrototypeUnits;
    if (const WZObject* templ = info.DrawToolTemplate())
        s.drawTemplateKind = templ->GetKind();
    // Still at their defaults here are meshSmoothed, movingObject, follow, lookFrom and lookAt,
    // which the command target has to supply.
    return s;
}
