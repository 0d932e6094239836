// Display styles, view directions and the display switches of the View menu.

#include "commands/DocCommands.h"

#include "document/QvxDoc.h"
#include "foundation/Locks.h"
#include "objects/tools/WZTool.h"
#include "objects/tools/WZToolSet.h"
#include "objects/tools/WZZoomTool.h"
#include "preferences/CWZPreferences.h"

namespace {

constexpr int kTypeColours = 2;
constexpr int kAnaglyphicCommand = 34583;

struct IdValue {
    int id;
    int value;
};

constexpr IdValue kStyleCommands[] = {{34225, 0}, {34226, 1}, {34224, 2}, {34223, 3}, {35086, 4}};
constexpr IdValue kDirectionCommands[] = {{34474, 0}, {34476, 1}, {34475, 2}, {34499, 3}, {34500, 4}, {34501, 5}};

template <size_t N>
int ValueOf(const IdValue (&table)[N], int id)
{
    for (const IdValue& row : table) {
        if (row.id == id)
            return row.value;
    }
    return -1;
}

// A direction never shown keeps the zoom 1.0 and a centre at the origin.
bool IsUnusedDirection(const CDocInfo& info, int direction)
{
    const WZVector3& c = info.mViewCentre[direction];
    return info.mPlanScale[direction] == 1.0 && c.x * c.x + c.y * c.y + c.z * c.z < 1e-16;
}

} // namespace

void DocCommands::ViewSettingChanged()
{
    mDoc.mDocInfo.mDataBarRefresh = true;
    mDoc.UpdateAllViews(nullptr);
}

void DocCommands::OnDisplayStyle(int id)
{
    const int style = ValueOf(kStyleCommands, id);
    if (style < 0)
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    CDocInfo& info = mDoc.mDocInfo;
    // Type colours chosen again switch to their other variant.
    info.mTypeColourVariant = style == kTypeColours && info.mColorMode == kTypeColours && !info.mTypeColourVariant;
    info.mColorMode = style;
    info.mColorModeOfMode[info.mIn3DMode ? 1 : 0] = style;
    ViewSettingChanged();
}

void DocCommands::OnViewAxis(int id)
{
    const int direction = ValueOf(kDirectionCommands, id);
    WZToolSet& tools = mDoc.Tools();
    const WZTool* current = tools.CurrentTool();
    CDocInfo& info = mDoc.mDocInfo;
    if (direction < 0 || mDoc.IsEditInProgress() || current == nullptr || current->IsBusy() || info.mIn3DMode)
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    info.mViewDirection = direction;
    info.RecomputeExtents(TRUE);
    if (auto* zoom = dynamic_cast<WZZoomTool*>(tools.ToolOfKind(qvx::kToolZoom))) {
        if (IsUnusedDirection(info, direction)) {
            zoom->ZoomToAllObjects();
        } else {
            zoom->RestoreHistoryEntry(direction, info.mPlanScale[direction], info.mViewCentre[direction]);
            zoom->ShowEntry();
        }
    }
    ViewSettingChanged();
}

void DocCommands::OnToggleGrid(int)
{
    CInScopeLock lock(&mDoc.DocumentMutex());
    CDocInfo& info = mDoc.mDocInfo;
    // In 3D the command switches the grid of the 3D view.
    int& grid = info.mIn3DMode ? info.mGrid3D : info.mShowGrid;
    grid = grid != 0 ? 0 : 1;
    ViewSettingChanged();
}

// The grid of track-centre squares, or the grid spacings of the settings.
void DocCommands::OnToggleGridSquares(int)
{
    CInScopeLock lock(&mDoc.DocumentMutex());
    CDocInfo& info = mDoc.mDocInfo;
    info.mGridMode = info.mGridMode == 1 ? 0 : 1;
    ViewSettingChanged();
}

void DocCommands::OnStepSplineEnds(int)
{
    CInScopeLock lock(&mDoc.DocumentMutex());
    CDocInfo& info = mDoc.mDocInfo;
    info.mSplineEnds = (info.mSplineEnds + 1) % 3;
    info.MarkModified();
    ViewSettingChanged();
}

void DocCommands::OnToggleStereo(int id)
{
    const DocState s = State();
    if (s.editing || s.groupLevel || s.loading)
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    CDocInfo& info = mDoc.mDocInfo;
    const bool anaglyphic = id == kAnaglyphicCommand;
    bool& own = anaglyphic ? info.mAnaglyphic : info.mStereographic;
    bool& other = anaglyphic ? info.mStereographic : info.mAnaglyphic;
    own = !own;
    other = false;
    ViewSettingChanged();
}

void DocCommands::OnToggleSnap(int)
{
    CInScopeLock lock(&mDoc.DocumentMutex());
    CDocInfo& info = mDoc.mDocInfo;
    info.mSnapToGrid = !info.mSnapToGrid;
    info.MarkModified();
    ViewSettingChanged();
}

void DocCommands::OnToggleActiveLayerOnly(int)
{
    CInScopeLock lock(&mDoc.DocumentMutex());
    CDocInfo& info = mDoc.mDocInfo;
    info.mOnlyCurrentLayerEditable = !info.mOnlyCurrentLayerEditable;
    info.MarkModified();
    ViewSettingChanged();
}

// The layer manager changes the layers as the user works in it: OK and Cancel alike keep them.
void DocCommands::OnModifyLayers(int)
{
    CInScopeLock lock(&mDoc.DocumentMutex());
    bool clearancesChanged = false;
    if (!mHost->ShowLayerDialog(mDoc, clearancesChanged))
        return;
    mDoc.mDocInfo.MarkModified();
    // What the user can no longer see must not stay selected: a Delete would take it unseen.
    mDoc.mDocInfo.DeselectHiddenLayerObjects();
    // The questionable-track colours follow the layers' new limits at once.
    if (clearancesChanged)
        CheckClearancesIfShown();
    ViewSettingChanged();
}

void DocCommands::OnObjectList(int)
{
    CInScopeLock lock(&mDoc.DocumentMutex());
    mHost->ToggleObjectList(mDoc);
}

void DocCommands::OnToggleRouting(int)
{
    CInScopeLock lock(&mDoc.DocumentMutex());
    CDocInfo& info = mDoc.mDocInfo;
    bool& routing = info.mIn3DMode ? info.mTurnoutRouting3D : info.mTurnoutRouting2D;
    routing = !routing;
    ViewSettingChanged();
}

void DocCommands::OnToggleShowTrack(int)
{
    CInScopeLock lock(&mDoc.DocumentMutex());
    CDocInfo& info = mDoc.mDocInfo;
    const bool shown = !info.mShowTrackDetail[0];
    info.mShowTrackDetail[0] = shown;
    if (info.mIn3DMode)
        info.mShowTrackDetail[2] = shown;
    // The preference follows the plan only.
    if (!info.mIn3DMode) {
        info.mShowTrackDetail[1] = shown;
        if (CWZPreferences* prefs = CWZPreferences::Instance())
            prefs->SetShowTrack(shown ? 1 : 0);
    }
    info.RecomputeExtents(TRUE);
    info.InvalidateDisplayLists();
    ViewSettingChanged();
}

// The coordinates shown are measured from the new origin: the plan and its rulers are drawn again.
void DocCommands::OnGridOrigin(int)
{
    CInScopeLock lock(&mDoc.DocumentMutex());
    if (!mHost->EditGridOrigin(mDoc))
        return;
    mDoc.SetModifiedFlag(TRUE);
    ViewSettingChanged();
}
