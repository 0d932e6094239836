// The select tool's handle editing. A working copy of the double-clicked object takes its place in
// the document and puts its handles there; dragging a handle reshapes the copy, a double click shows
// the copy's property sheet (OK keeps the copy as one undo step, Cancel puts the object back) and a
// cancel or Escape puts the object back.
//
// While editing, the document owns the copy and the handles; the tool owns the object the copy
// stands in for until the undo ring takes it or it goes back.

#include "objects/DocumentModel.h"
#include "objects/EditInterfaces.h"
#include "objects/ObjectKinds.h"
#include "objects/ProgramServices.h"
#include "objects/WZHandle.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "objects/tools/SelectToolShared.h"
#include "objects/tools/WZSelectTool.h"
#include "platform/core/StringTable.h"
#include "platform/gdi/CDC.h"

#include <algorithm>

using namespace qvx;
using namespace qvx::select;

namespace {

constexpr int kRevertMesh = 5380;

// The handle as the list holds it: null once it has left the list (deleted by someone else).
bool InList(const CObList& list, const WZObject* object)
{
    return list.Find(const_cast<WZObject*>(object)) != nullptr;
}

} // namespace

void WZSelectTool::SetHandleTexts()
{
    StringTable::Set(kRevertMesh,
                     "An original copy of this mesh is saved.\n\nDo you wish to revert to the original before editing?");
}

WZObject* WZSelectTool::RegisterHandle(WZObject* handle)
{
    if (handle != nullptr && std::find(mHandles.begin(), mHandles.end(), handle) == mHandles.end())
        mHandles.push_back(handle);
    return mEditedCopy;
}

bool WZSelectTool::AskRevertToOriginal(WZObject* object)
{
    const auto* saved = dynamic_cast<const ISavedOriginal*>(object);
    if (saved == nullptr || !saved->HasSavedOriginal())
        return false;
    return Services().MessageBoxOf(kRevertMesh, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool WZSelectTool::CanEditWithHandles(const WZObject* source) const
{
    if (mEditedCopy != nullptr || mTurning || source == nullptr)
        return false;
    const int kind = source->GetKind();
    if (kind == kKindHandle || kind == kKindGroup)
        return false;
    const WZLayer* layer = source->GetLayer();
    return layer == nullptr || !layer->IsEditLocked();
}

bool WZSelectTool::BeginHandleEditing(IToolView& view, WZObject* source, int x, int y, bool revertToOriginal)
{
    IToolHost& host = mTools.Host();
    if (!CanEditWithHandles(source))
        return false;
    WZObject* copy = source->CreateSame();
    if (copy == nullptr)
        return false;
    host.DeselectAll();
    host.ClearHighlight();
    if (host.ReplaceObject(copy, source) != copy) {
        delete copy;
        return false;
    }
    if (revertToOriginal) {
        if (auto* saved = dynamic_cast<ISavedOriginal*>(copy))
            saved->RevertToOriginal();
    }
    mEditedCopy = copy;
    mEditSource = source;
    mTools.mInput.editedObject = copy;
    // Undo and redo wait until the edit is kept or dropped.
    WZObject::sEditedObject = copy;
    host.SetHandleEditObject(copy->GetNumber() != 0 ? copy->GetNumber() : -1);
    const CDrawContext& ctx = view.Context();
    copy->GetBounds(ctx);
    copy->CreateHandles(ctx, 0, view.DeviceContext(), 0, x, y);
    ListOwnHandles(ctx);
    IDocumentModel& doc = Document();
    doc.UpdateAllViews(1, source);
    doc.UpdateAllViews(1, copy);
    doc.SetCurrentObject(copy, kDataBarObject);
    return true;
}

void WZSelectTool::ListOwnHandles(const CDrawContext& ctx)
{
    IDocumentModel& doc = Document();
    for (WZHandle* handle : mEditedCopy->OwnHandles()) {
        if (handle == nullptr || InList(*doc.mCurrentList, handle))
            continue;
        handle->SetLayer(mEditedCopy->GetLayer(), FALSE);
        handle->GetBounds(ctx);
        doc.AddObject(handle, FALSE, FALSE);
        mOwnHandles.push_back(handle);
    }
}

// The copy still owns them: they only leave the list.
void WZSelectTool::UnlistOwnHandles()
{
    IDocumentModel& doc = Document();
    for (WZObject* handle : mOwnHandles) {
        if (mObject == handle)
            mObject = nullptr;
        if (InList(*doc.mCurrentList, handle))
            doc.RemoveObject(handle, FALSE, FALSE);
    }
    mOwnHandles.clear();
}

bool WZSelectTool::RunVertexCommand(int code)
{
    if (dynamic_cast<IVertexCommands*>(mEditedCopy) == nullptr)
        return false;
    const CDrawContext& ctx = Document().PlanContext();
    return RunOnEditedCopy([&](WZObject& copy, const WZVector3& at) {
        return dynamic_cast<IVertexCommands&>(copy).HandleCommand(ctx, nullptr, code, at) == 0;
    });
}

bool WZSelectTool::RunOnEditedCopy(const std::function<bool(WZObject& copy, const WZVector3& at)>& edit)
{
    if (mEditedCopy == nullptr)
        return false;
    IDocumentModel& doc = Document();
    const CDrawContext& ctx = doc.PlanContext();
    // The copy frees the handles it puts anew: they leave the document's list first. A handle that
    // stays selected meanwhile is what Delete reads.
    UnlistOwnHandles();
    const bool done = edit(*mEditedCopy, mClickPoint);
    mTools.Host().DeselectAll();
    mEditedCopy->GetBounds(ctx);
    ListOwnHandles(ctx);
    doc.SetCurrentObject(mEditedCopy, kDataBarObject);
    doc.UpdateAllViews(0, nullptr);
    return done;
}

void WZSelectTool::RemoveTemporaryObjects(const CDrawContext& ctx, CDC* dc)
{
    IDocumentModel& doc = Document();
    CObList& list = *doc.mCurrentList;
    int oldMode = 0;
    SetXor(dc, oldMode);
    // Handles tied to another object go first: their line to it is erased with them.
    for (const bool linkedPass : {true, false}) {
        for (auto it = mHandles.begin(); it != mHandles.end();) {
            WZObject* object = *it;
            if (!InList(list, object)) {
                it = mHandles.erase(it);
                continue;
            }
            auto* handle = dynamic_cast<WZHandle*>(object);
            const bool linked = handle != nullptr && handle->GetLinkedObject() != nullptr;
            if (linkedPass && !linked) {
                ++it;
                continue;
            }
            if (dc != nullptr)
                object->DrawFeedback(ctx, doc.mSelectionColour, dc);
            if (handle != nullptr)
                handle->SetLinkedObject(nullptr);
            it = mHandles.erase(it);
            if (mObject == object)
                mObject = nullptr;
            doc.RemoveObject(object, FALSE, FALSE);
            delete object;
        }
    }
    RestoreRop(dc, oldMode);
    mHandles.clear();
}

void WZSelectTool::StopHandleEditing(const CDrawContext& ctx, CDC* dc)
{
    mTools.Host().SetHandleEditObject(0);
    mTools.Host().DeselectAll();
    UnlistOwnHandles();
    RemoveTemporaryObjects(ctx, dc);
    mTools.mInput.editedObject = nullptr;
    WZObject::sEditedObject = nullptr;
    mEditedCopy = nullptr;
    mEditSource = nullptr;
}

void WZSelectTool::DropHandleEditing(const CDrawContext& ctx, CDC* dc)
{
    WZObject* copy = mEditedCopy;
    WZObject* source = mEditSource;
    if (copy == nullptr)
        return;
    StopHandleEditing(ctx, dc);
    IDocumentModel& doc = Document();
    IToolHost& host = mTools.Host();
    if (host.ReplaceObject(source, copy) != source) {
        // The copy left the list meanwhile: the source goes back on its own.
        doc.AddObject(source, TRUE, FALSE);
    } else {
        delete copy;
    }
    source->GetBounds(ctx);
    doc.UpdateAllViews(1, source);
    doc.SelectObject(source, TRUE, FALSE, TRUE);
    doc.SetCurrentObject(source, kDataBarObject);
    host.ClearHighlight();
    if (IDocWindows* windows = Services().WindowsOf(doc))
        windows->Post(DocWindow::MainFrame, kMsgCurrentObjectChanged, 0, 0);
}

void WZSelectTool::ShowEditedProperties(IToolView& view)
{
    WZObject* copy = mEditedCopy;
    WZObject* source = mEditSource;
    IDocumentModel& doc = Document();
    // A copy that left the list meanwhile (deleted: the undo ring holds it) has nothing to keep.
    const bool listed = InList(*doc.mCurrentList, copy);
    if (!listed || Services().ShowObjectProperties(*copy) != IDOK) {
        DropHandleEditing(view.Context(), view.DeviceContext());
        mObject = nullptr;
        ReleaseMouse(view);
        return;
    }
    const CDrawContext& ctx = view.Context();
    StopHandleEditing(ctx, view.DeviceContext());
    IToolHost& host = mTools.Host();
    copy->GetBounds(ctx);
    doc.UpdateAllViews(1, source);
    doc.UpdateAllViews(1, copy);
    doc.RecordChange(source, copy, FALSE);
    doc.MarkModified();
    doc.SetCurrentObject(copy, kDataBarObject);
    IDocWindows* windows = Services().WindowsOf(doc);
    if (windows != nullptr)
        windows->Send(DocWindow::MainFrame, kMsgObjectDataChanged, 0, 0);
    doc.SelectObject(copy, TRUE, FALSE, TRUE);
    host.UpdateLinkedTexts();
    if (windows != nullptr)
        windows->Post(DocWindow::PlanView, kMsgOpenQueued, 0, 0);
    mObject = nullptr;
    ReleaseMouse(view);
}

WZObject* WZSelectTool::EditedPartAt(IToolView& view, UINT flags, const WZVector3& model)
{
    WZObject* part = mEditedCopy->OnPlanDragPoint(view.Context(), this, view.DeviceContext(), flags, model);
    // Only what the document lists can be picked and dragged.
    return part != nullptr && InList(*Document().mCurrentList, part) ? part : nullptr;
}

void WZSelectTool::PressDuringHandleEditing(IToolView& view, UINT flags, int x, int y)
{
    if (mObject != nullptr && mObject->GetKind() == kKindHandle) {
        mHandleOffset = mObject->GetStartPoint() - mPressModel;
        mHandleOffset.z = 0.0;
        mLastModel = mObject->GetStartPoint();
    }
    if (mEditedCopy != nullptr && mObject != nullptr)
        mEditedCopy->OnHandlePress(view.Context(), mObject, view.DeviceContext(), flags, x, y);
}

void WZSelectTool::MoveHandles(IToolView& view, const WZVector3& cursor)
{
    const CDrawContext& ctx = view.Context();
    CDC* dc = view.DeviceContext();
    IDocumentModel& doc = Document();
    WZObject* picked = mObject;
    WZVector3 offset = cursor - mLastModel;
    offset.z = 0.0;
    if (!IsSanePoint(offset))
        return;
    const auto move = [&](WZObject* handle) {
        int oldMode = 0;
        SetXor(dc, oldMode);
        if (dc != nullptr)
            handle->DrawFeedback(ctx, doc.mSelectionColour, dc);
        RestoreRop(dc, oldMode);
        // The copy reads the handle it moves from the tool object.
        mObject = handle;
        mEditedCopy->DrawEndFeedback(ctx, this, dc, handle->GetStartPoint() + offset);
        handle->GetBounds(ctx);
    };
    move(picked);
    // Handles chosen with it move along by the same offset.
    const std::vector<WZObject*> others = mHandles;
    for (WZObject* handle : others) {
        if (handle != picked && handle->IsSelected() && InList(*doc.mCurrentList, handle))
            move(handle);
    }
    mObject = picked;
    mLastModel = picked->GetStartPoint();
    mEditedCopy->GetBounds(ctx);
    doc.SetCurrentObject(mEditedCopy, kDataBarObject);
}
