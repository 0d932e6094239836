// Delete, Undo, Redo, Select All, Array and drawing from coordinates of the Edit menu.

#include "commands/DocCommands.h"

#include "commands/ClipboardCommands.h"
#include "commands/VersionExport.h"

#include "animation/TrainMotion.h"
#include "animation/WZRollingStockData.h"
#include "document/QvxDoc.h"
#include "document/SelectionProperties.h"
#include "foundation/Locks.h"
#include "objects/EditInterfaces.h"
#include "objects/ProgramServices.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "objects/tools/WZSelectTool.h"
#include "objects/tools/WZTool.h"
#include "objects/tools/WZToolSet.h"
#include "scenery/tunnel/WZTunnelOpening.h"
#include "terrain/mesh/WZMesh.h"
#include "track/polygon/WZPolygon.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace {

bool IsOnLockedLayer(const WZObject& object)
{
    const WZLayer* layer = object.GetLayer();
    return layer != nullptr && layer->IsEditLocked();
}

WZGroup* AsRollingStock(WZObject* object)
{
    auto* group = object->GetKind() == qvx::kKindGroup ? dynamic_cast<WZGroup*>(object) : nullptr;
    return group != nullptr && group->IsRollingStock() ? group : nullptr;
}

bool SelectionHasRollingStock(const CDocInfo& info)
{
    for (POSITION pos = info.mSelection.GetHeadPosition(); pos != nullptr;) {
        if (AsRollingStock(static_cast<WZObject*>(info.mSelection.GetNext(pos))) != nullptr)
            return true;
    }
    return false;
}

bool IsCoupled(const WZGroup& car)
{
    const auto* record = dynamic_cast<const WZRollingStockData*>(car.GetRollingStockData());
    return record != nullptr && (record->mFrontNeighbour != 0 || record->mRearNeighbour != 0);
}

// Undo and Redo wait while an object is edited, the draw tool is busy, or the document is in 3D.
bool MayStepUndo(CQvxDoc& doc)
{
    const WZTool* draw = doc.Tools().ToolOfKind(qvx::kToolDraw);
    return !doc.IsEditInProgress() && draw != nullptr && !draw->IsBusy() && !doc.mDocInfo.mIn3DMode;
}

// The object the select tool holds in a handle edit carries out a vertex command; false without one.
bool RunOnEditedObject(CQvxDoc& doc, int code)
{
    auto* select = dynamic_cast<WZSelectTool*>(doc.Tools().ToolOfKind(qvx::kToolSelect));
    if (select == nullptr)
        return false;
    CInScopeLock lock(&doc.DocumentMutex());
    return select->RunVertexCommand(code);
}

} // namespace

void DocCommands::OnEditDelete(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    WZToolSet& tools = mDoc.Tools();
    if (info.mSelection.IsEmpty() || tools.CurrentTool() == nullptr || tools.mInput.objectInCreation != nullptr)
        return;
    // While handles are edited only the vertices of the selected handles go, which the edited object
    // does itself; it is kept or dropped with the edit, as one undo step.
    if (mDoc.IsEditingHandles()) {
        RunOnEditedObject(mDoc, qvx::IVertexCommands::kDeleteVertices);
        return;
    }
    if (mDoc.HasEditedObject())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    // The cars' numbers are looked up afresh: an older index may name cars no longer there.
    const bool uncouple = SelectionHasRollingStock(info) && info.CheckRollingStockNumbers();
    bool removedAny = false;
    // Meshes that held a deleted opening's cut, each with the copy that loses the cuts.
    std::vector<std::pair<WZMesh*, WZMesh*>> holders;
    for (POSITION pos = info.mSelection.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(info.mSelection.GetNext(pos));
        if (IsOnLockedLayer(*object))
            continue;
        // A car leaves its train: the cars it was coupled to are free at that end.
        if (auto* car = AsRollingStock(object); car != nullptr && uncouple)
            qvx::Trains(info).Uncouple(*car, nullptr);
        if (auto* opening = dynamic_cast<WZTunnelOpening*>(object))
            RepairUnderDeletedOpening(*opening, holders);
        info.ClearHoverIfSame(object);
        if (info.RemoveObject(object, TRUE, TRUE) == nullptr)
            continue;
        info.RecordChange(object, nullptr, TRUE);
        removedAny = true;
        if (!info.mIn3DMode)
            info.UpdateAllViews(1, object);
    }
    if (!removedAny) {
        for (auto& pair : holders)
            delete pair.second;
        return;
    }
    for (auto& [holder, copy] : holders) {
        copy->RefreshPlanBounds();
        info.ReplaceObject(copy, holder, TRUE);
        info.RecordChange(holder, copy, TRUE);
        if (!info.mIn3DMode) {
            info.UpdateAllViews(1, holder);
            info.UpdateAllViews(1, copy);
        }
    }
    info.RecordChange(nullptr, nullptr, FALSE);
    info.FixDuplicateObjectNumbers();
    info.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    info.UpdateLinkedTexts();
    CheckClearancesIfShown();
    RepaintAfterEdit();
}

void DocCommands::RepairUnderDeletedOpening(const WZTunnelOpening& opening,
                                            std::vector<std::pair<WZMesh*, WZMesh*>>& holders) const
{
    WZMesh* holder = MeshOfTunnel(opening);
    // A mesh deleted with the opening, or on a locked layer, keeps its cut.
    if (holder == nullptr || !holder->HoldsTunnelCut(opening) || IsOnLockedLayer(*holder) ||
        mDoc.mDocInfo.mSelection.Find(holder) != nullptr)
        return;
    auto it = std::find_if(holders.begin(), holders.end(), [holder](const auto& pair) { return pair.first == holder; });
    if (it == holders.end()) {
        auto* copy = static_cast<WZMesh*>(holder->CreateSame());
        if (copy == nullptr)
            return;
        holders.emplace_back(holder, copy);
        it = std::prev(holders.end());
    }
    it->second->RemoveTunnelOpening(opening);
}

void DocCommands::OnAddVertex(int)
{
    if (mDoc.IsEditingHandles())
        RunOnEditedObject(mDoc, qvx::IVertexCommands::kAddVertex);
}

void DocCommands::OnInsertPortalNotch(int)
{
    if (!mDoc.IsEditingHandles() || !mHost->EditPortalNotch(mDoc))
        return;
    auto* select = dynamic_cast<WZSelectTool*>(mDoc.Tools().ToolOfKind(qvx::kToolSelect));
    if (select == nullptr)
        return;
    const double* sizes = mDoc.mDocInfo.mProfileDims;
    CInScopeLock lock(&mDoc.DocumentMutex());
    select->RunOnEditedCopy([sizes](WZObject& copy, const WZVector3& at) {
        auto* polygon = dynamic_cast<WZPolygon*>(&copy);
        if (polygon == nullptr)
            return false;
        // Width, setback and height of the notch.
        polygon->InsertNotch(at, sizes[4], sizes[6], sizes[5]);
        if (!polygon->GetHandles().empty())
            polygon->PlaceVertexHandles();
        return true;
    });
}

void DocCommands::OnEditUndo(int)
{
    StepUndo(true);
}

void DocCommands::OnEditRedo(int)
{
    StepUndo(false);
}

void DocCommands::StepUndo(bool back)
{
    if (!MayStepUndo(mDoc))
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    CDocInfo& info = mDoc.mDocInfo;
    mDoc.ClearHighlight();
    if (info.Services().IsToolKitVisible())
        info.Services().HideToolKit();
    info.DeselectAll(TRUE, nullptr, nullptr, TRUE);
    std::vector<WZObject*> arrived;
    const int result = back ? info.UndoAction(&arrived) : info.RedoAction(&arrived);
    if (result != 0)
        return;
    // Objects only ever widen the extents as they come: one that left may have been the farthest.
    info.RecomputeExtents(FALSE);
    // What came back is selected, so that the user sees what the step changed.
    for (WZObject* object : arrived) {
        info.UpdateAllViews(1, object);
        info.SelectObject(object, FALSE, TRUE, TRUE);
    }
    info.UpdateLinkedTexts();
    CheckClearancesIfShown();
    RepaintAfterEdit();
}

void DocCommands::OnSelectAll(int)
{
    if (mDoc.IsEditInProgress())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    mDoc.mDocInfo.SelectAll(FALSE);
    mDoc.UpdateAllViews(nullptr);
}

void DocCommands::RepaintAfterEdit()
{
    mDoc.mDocInfo.mDataBarRefresh = true;
    mDoc.UpdateAllViews(nullptr);
}

void DocCommands::OnEditCopy(int)
{
    qvx::CopySelection(mDoc);
}

void DocCommands::OnEditCut(int)
{
    qvx::CutSelection(mDoc);
    RepaintAfterEdit();
}

void DocCommands::OnEditPaste(int)
{
    qvx::PasteFromClipboard(mDoc, false);
    RepaintAfterEdit();
}

void DocCommands::OnEditPasteInLocation(int)
{
    qvx::PasteFromClipboard(mDoc, true);
    RepaintAfterEdit();
}

void DocCommands::OnEditPasteInGroup(int)
{
    qvx::PasteIntoGroup(mDoc);
    RepaintAfterEdit();
}

namespace {

// The export's file comes from the host's file dialog; a host without one (tests, fuzzing) has no file.
class HostExportChooser : public qvx::IExportFileChooser {
public:
    HostExportChooser(ICommandHost& host, CQvxDoc& doc) : mHost(host), mDoc(doc) {}
    std::optional<CString> ChooseExportFile() override
    {
        CString path;
        if (!mHost.ChooseFile(mDoc, qvx::ExportFileChoice(), path))
            return std::nullopt;
        return path;
    }

private:
    ICommandHost& mHost;
    CQvxDoc& mDoc;
};

} // namespace

void DocCommands::OnExportVersion(int id)
{
    HostExportChooser chooser(*mHost, mDoc);
    qvx::RunVersionExport(mDoc, id, chooser);
}

// The dialog keeps its preview copies in the document, so the calculation thread waits until it closes.
// A definition file, or every one of a folder, becomes a part library beside it.
void DocCommands::OnConvertBdf(int id)
{
    constexpr int kWholeFolder = 35253;
    mHost->ConvertBdf(mDoc, id == kWholeFolder);
}

void DocCommands::OnFileSaveAs(int)
{
    mDoc.SaveAsNewName();
}

void DocCommands::OnArray(int)
{
    if (mDoc.HasEditedObject() || mDoc.mDocInfo.mFileTransfer || mDoc.mDocInfo.mSelection.IsEmpty())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    mHost->MakeArray(mDoc);
}

// The profile editor works on a copy in the polygon's place: OK keeps it as one undo step, Cancel
// puts the polygon back as it was.
void DocCommands::OnHeightAndColor(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    if (mDoc.HasEditedObject() || info.mFileTransfer || info.mSelection.GetCount() != 1)
        return;
    auto* polygon = static_cast<WZObject*>(info.mSelection.GetHead());
    if (polygon->GetKind() != qvx::kKindPolygon || polygon->GetVertexCount() < 2 ||
        info.mCurrentList->Find(polygon) == nullptr)
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    WZObject* copy = polygon->CreateSame();
    if (copy == nullptr)
        return;
    info.DeselectAll(FALSE, nullptr, nullptr, TRUE);
    info.ReplaceObject(copy, polygon, FALSE);
    info.SelectObject(copy, TRUE, FALSE, TRUE);
    if (mHost->EditContourProfile(mDoc, copy)) {
        info.RecordChange(polygon, copy, FALSE);
        mDoc.SetModifiedFlag(TRUE);
    } else {
        info.DeselectObject(copy, FALSE);
        info.ReplaceObject(polygon, copy, FALSE);
        delete copy;
        info.SelectObject(polygon, TRUE, FALSE, TRUE);
    }
    mDoc.UpdateAllViews(nullptr);
}

// The profile's marker point is in the document while the dialog is open.
void DocCommands::OnProfileView(int)
{
    if (mDoc.HasEditedObject() || mDoc.mDocInfo.mFileTransfer || mDoc.mDocInfo.mPath.IsEmpty())
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    mHost->ShowPathProfile(mDoc);
}

// A picked path gets the path's sheet; otherwise each selected object its Elevation page.
void DocCommands::OnElevationAndGrade(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    if (mDoc.HasEditedObject() || info.mFileTransfer)
        return;
    if (info.mPath.IsEmpty()) {
        qvx::EditSelectedProperties(info, true);
        return;
    }
    CInScopeLock lock(&mDoc.DocumentMutex());
    if (!mHost->EditPathElevation(mDoc))
        return;
    info.MarkModified();
    mDoc.UpdateAllViews(nullptr);
    if (IDocWindows* windows = info.Services().WindowsOf(info))
        windows->Post(DocWindow::MainFrame, qvx::kMsgObjectDataChanged, 0, 0);
}

void DocCommands::OnDrawByCoordinates(int id)
{
    if (mDoc.HasEditedObject() || mDoc.mDocInfo.mFileTransfer)
        return;
    CInScopeLock lock(&mDoc.DocumentMutex());
    mHost->DrawByCoordinates(mDoc, id == 34284);
}

void DocCommands::OnUncoupleRollingStock(int)
{
    CDocInfo& info = mDoc.mDocInfo;
    if (mDoc.IsEditInProgress() || info.mLoading)
        return;
    int selected = 0;
    int uncoupled = 0;
    {
        CInScopeLock lock(&mDoc.DocumentMutex());
        // Neighbours are found by number: the numbers must name the cars there now.
        info.CheckRollingStockNumbers();
        qvx::Trains trains(info);
        for (POSITION pos = info.mSelection.GetHeadPosition(); pos != nullptr;) {
            WZGroup* car = AsRollingStock(static_cast<WZObject*>(info.mSelection.GetNext(pos)));
            if (car == nullptr)
                continue;
            ++selected;
            if (!IsCoupled(*car))
                continue;
            trains.Uncouple(*car, nullptr);
            ++uncoupled;
        }
    }
    CString text = "No cars were selected for uncoupling";
    if (uncoupled > 0) {
        // The couplings are kept in the file.
        mDoc.SetModifiedFlag(TRUE);
        text.Format("%d of %d cars uncoupled", uncoupled, selected);
    }
    info.Services().ShowStatusText(text, 3000);
    mDoc.UpdateAllViews(nullptr);
}
