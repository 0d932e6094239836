/*
 * Carries the selection to the system clipboard and back under a registered format. Copy writes
 * the layer table and copies of the selected objects into one block; Cut does the same and then
 * removes the originals. Paste takes the bytes out of the clipboard, has the whole block checked,
 * and then reads its records into the live document. Scale, placement, layer names and a target
 * group reach the record reader through fields of CDocInfo, so they must be set before reading.
 * Pasting into a group runs the same path with a copy of that group as target.
 */
#include "commands/ClipboardCommands.h"

#include "commands/ClipboardBlock.h"
#include "document/QvxDoc.h"
#include "foundation/HiResClock.h"
#include "objects/ByteBuffer.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/ObjectKinds.h"
#include "objects/WZGroup.h"
#include "objects/WZLayer.h"
#include "objects/tools/ToolView.h"
#include "objects/tools/WZTool.h"
#include "platform/user/Clipboard.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>

namespace qvx {

namespace {

// The main frame refreshes what shows the document after a change.
constexpr UINT kMsgDocumentChanged = 0x8834;
// A paste this soon after a press of the select tool goes where the press was.
constexpr double kPressPasteMs = 5000.0;

// An object being edited, one being created and a drag of handles each block the clipboard
// commands.
bool IsEditingForClipboard(CQvxDoc& doc)
{
    const ToolInputState& input = doc.Tools().mInput;
    return input.editedObject != nullptr || input.objectInCreation != nullptr || doc.IsEditingHandles();
}

bool IsCopiedFrom(const WZLayer* layer)
{
    // A locked layer still gives its objects to a copy if it allows references while frozen.
    // CutSelection tests the lock alone, so it can copy such an object and leave it in the
    // drawing.
    return layer == nullptr || !layer->IsEditLocked() || layer->mAllowReferencesWhileFrozen != 0;
}

// The top-level object Copy writes for a selected one: a copy of it, or of the group holding it.
std::unique_ptr<WZObject> TopLevelCopy(CDocInfo& info, WZObject* object)
{
    if (object->GetParent() == nullptr)
        return std::unique_ptr<WZObject>(object->CreateSame());
    // For a member of a group the outermost copy is what gets returned and owned; the member's own
    // copy serves when no top was reported.
    WZObject* top = nullptr;
    WZObject* copy = info.ReplaceWithCopy(object, &top, false);
    return std::unique_ptr<WZObject>(top != nullptr ? top : copy);
}

struct PlanArea {
    bool empty = true;
    LONG left = 0, top = 0, right = 0, bottom = 0;

    void Add(const RECT& r)
    {
        // The corners are put in order first, since a rectangle may arrive with its sides swapped.
        const LONG l = std::min(r.left, r.right), rt = std::max(r.left, r.right);
        const LONG t = std::min(r.top, r.bottom), b = std::max(r.top, r.bottom);
        // The first rectangle is taken over as it is. Joining it with the initial zeros would
        // stretch the area to the origin.
        if (empty) {
            left = l, top = t, right = rt, bottom = b, empty = false;
            return;
        }
        left = std::min(left, l), top = std::min(top, t), right = std::max(right, rt), bottom = std::max(bottom, b);
    }
};

std::vector<std::unique_ptr<WZObject>> CopiesOfSelection(CDocInfo& info)
{
    std::vector<std::unique_ptr<WZObject>> copies;
    std::set<int> written;
    for (POSITION pos = info.mSelection.GetHeadPosition(); pos != nullptr;) {
        WZObject* object = static_cast<WZObject*>(info.mSelection.GetNext(pos));
        if (object == nullptr || !IsCopiedFrom(object->mLayer))
            continue;
        std::unique_ptr<WZObject> copy = TopLevelCopy(info, object);
        // Two selected members of one group both lead to a copy of that group. The number lets the
        // first through, and the second copy is freed at the end of the pass.
        if (copy != nullptr && written.insert(copy->GetNumber()).second)
            copies.push_back(std::move(copy));
    }
    return copies;
}

// The copied area is measured in a plan mapping of its own, fine enough that the pixel margins of
// plan rectangles stay within millimetres whatever the document's zoom.
constexpr double kAreaZoom = 10000.0;

ClipboardHeader HeaderFor(CDocInfo& info, const PlanArea& area)
{
    const double zoom = kAreaZoom;
    ClipboardHeader header;
    // Back from pixels to metres: a difference of 25000 at zoom 10000 is 2.5.
    header.width = (area.right - area.left) / zoom;
    header.height = (area.bottom - area.top) / zoom;
    header.left = area.left / zoom;
    header.bottom = area.bottom / zoom;
    header.scale = info.mModelScale;
    header.scaleEntry = info.mPrototypeUnits;
    return header;
}

void Tell(CDocInfo& info, const char* text)
{
    info.Services().MessageBox(text, MB_OK | MB_ICONEXCLAMATION, 0);
}

void OfferBlock(CDocInfo& info, const std::vector<BYTE>& block)
{
    // The clipboard requires movable memory, which GHND gives.
    HGLOBAL memory = ::GlobalAlloc(GHND, block.size());
    if (memory == nullptr) {
        Tell(info, "Out of global memory");
        return;
    }
    std::memcpy(::GlobalLock(memory), block.data(), block.size());
    ::GlobalUnlock(memory);
    // Until SetClipboardData has taken the memory it belongs to this function, so it is freed when
    // the clipboard cannot be opened.
    if (!::OpenClipboard(nullptr)) {
        ::GlobalFree(memory);
        return;
    }
    ::EmptyClipboard();
    ::SetClipboardData(ClipboardFormat(), memory);
    ::CloseClipboard();
}

// The block on the clipboard, copied out; nothing when the clipboard holds none.
std::optional<std::vector<BYTE>> BlockOnClipboard()
{
    if (!::OpenClipboard(nullptr))
        return std::nullopt;
    std::optional<std::vector<BYTE>> block;
    if (HANDLE memory = ::GetClipboardData(ClipboardFormat())) {
        const auto* bytes = static_cast<const BYTE*>(::GlobalLock(memory));
        // Copied before the clipboard is closed, because the handle belongs to the clipboard.
        // GlobalSize may be larger than what was asked for; bytes after the last record do no
        // harm, as reading stops there.
        if (bytes != nullptr)
            block.emplace(bytes, bytes + ::GlobalSize(memory));
        ::GlobalUnlock(memory);
    }
    ::CloseClipboard();
    return block;
}

// Where plain Paste centres the block: the middle of the plan view (held inside the drawing area),
// or, moments after a press of the select tool, where the pointer now is. The origin without a plan
// view.
WZVector3 PasteTarget(CQvxDoc& doc)
{
    CDocInfo& info = doc.mDocInfo;
    WZToolSet& tools = doc.Tools();
    ToolInputState& input = tools.mInput;
    // A negative time means there is no press to follow.
    if (input.selectPressMs >= 0.0) {
        const double now = tools.Clock().NowMs();
        if (now - input.selectPressMs < kPressPasteMs) {
            // The paste itself renews the time, so a series of pastes less than 5 seconds apart
            // keeps following the pointer.
            input.selectPressMs = now;
            return input.cursorPoint;
        }
    }
    const IToolView* view = tools.PlanView();
    if (view == nullptr)
        return WZVector3();
    const CDrawContext& ctx = view->Context();
    const double zoom = ctx.Zoom();
    const CRect client = view->ClientRect();
    // Scroll offset and client edge are pixels and are divided by the zoom together: 0 to 800 with
    // a scroll of 200 at zoom 100 shows 2 to 10.
    const double left = (client.left + ctx.mScrollOrigin.x) / zoom;
    const double right = (client.right + ctx.mScrollOrigin.x) / zoom;
    const double top = (client.top + ctx.mScrollOrigin.y) / zoom;
    const double bottom = (client.bottom + ctx.mScrollOrigin.y) / zoom;
    WZVector3 target((left + right) * 0.5, (top + bottom) * 0.5, 0.0);
    // If the view reaches past the drawing area, the limit stands in for the view's edge: with 2
    // to 10 in view and a limit of 8, the middle is 5 and not 6.
    if (right > info.mDrawingMax.x)
        target.x = (left + info.mDrawingMax.x) * 0.5;
    if (bottom > info.mDrawingMax.y)
        target.y = (top + info.mDrawingMax.y) * 0.5;
    return target;
}

void ReadRecords(CDocInfo& info, const CheckedClipboardBlock& block, const WZVector3& offset)
{
    // Must be in place before the first record is read, since the records carry layer keys and no
    // names.
    info.mLayerNames = block.layerNames;
    info.BeginPaste();
    info.mPastedNumbers.clear();
    const BYTE* pos = block.records;
    while (pos != nullptr) {
        info.BeginPastedRecord();
        // No failure flag is asked for, because CheckClipboardBlock has already read the same
        // records to their end.
        pos = CreateObjectOfKind(pos, block.end, offset, &info, nullptr, nullptr, nullptr);
    }
    info.mLayerNames.clear();
    // A mesh pasted with its outline keeps the pasted outline's number, not the original's.
    for (POSITION at = info.mSelection.GetHeadPosition(); at != nullptr;) {
        // This relies on the selection holding the pasted objects, which is why PasteBlock clears
        // it beforehand.
        auto* pasted = static_cast<WZObject*>(info.mSelection.GetNext(at));
        // Done after the loop, when the map of numbers is complete; a mesh could come before its
        // outline in the block.
        if (pasted->GetKind() == kKindMesh)
            pasted->RemapReferences(info.mPastedNumbers);
    }
    info.mPastedNumbers.clear();
}

// Members up to the former count keep their numbers. With 3 before and 5 now, those at index 3 and
// 4 get new ones.
void NumberNewMembers(CDocInfo& info, WZGroup& group, INT_PTR before)
{
    INT_PTR index = 0;
    for (POSITION pos = group.Members().GetHeadPosition(); pos != nullptr; ++index) {
        auto* member = static_cast<WZObject*>(group.Members().GetNext(pos));
        if (index >= before)
            info.AssignObjectNumber(member, TRUE, nullptr);
    }
}

// Copy and paste keep the wait cursor up while they run.
class ClipboardBusy {
public:
    // The flag and the wait cursor are undone by the destructor, so an early return restores them
    // too. The flag does not count, so guards must not be nested: PasteBlock has none because its
    // callers in this file hold one.
    explicit ClipboardBusy(CQvxDoc& doc) : mDoc(doc)
    {
        mDoc.mClipboardBusy = true;
        mDoc.BeginWaitCursor();
    }
    ~ClipboardBusy()
    {
        mDoc.mClipboardBusy = false;
        mDoc.EndWaitCursor();
    }
    // A copy would end the wait cursor a second time.
    ClipboardBusy(const ClipboardBusy&) = delete;
    ClipboardBusy& operator=(const ClipboardBusy&) = delete;

private:
    CQvxDoc& mDoc;
};

} // namespace

UINT ClipboardFormat()
{
    // Registering the same name again returns the same number, so it need not be stored.
    return ::RegisterClipboardFormat(kClipboardFormatName);
}

SelectionBlock WriteSelectionBlock(CQvxDoc& doc, UINT bufferLimit)
{
    CDocInfo& info = doc.mDocInfo;
    SelectionBlock result;
    // The table lists the layers of the whole document, not just those the copied objects lie on.
    std::vector<const WZLayer*> layers;
    for (POSITION pos = info.mLayers.GetHeadPosition(); pos != nullptr;)
        layers.push_back(static_cast<const WZLayer*>(info.mLayers.GetNext(pos)));
    const std::vector<std::unique_ptr<WZObject>> copies = CopiesOfSelection(info);
    if (copies.empty())
        return result;
    ByteBuffer buffer;
    // A push that would exceed the limit fails, and that failure ends up as outOfMemory below.
    buffer.SetLimit(bufferLimit);
    bool ok = WriteLayerTable(buffer, layers);
    PlanArea area;
    CDrawContext mapping;
    mapping.mZoom = kAreaZoom;
    mapping.mViewDirection = 2;
    for (std::size_t i = 0; ok && i < copies.size(); ++i) {
        // The copy's rectangles stay in this mapping: a paste computes its own.
        copies[i]->GetBounds(mapping);
        // GetBounds has to run first, since it computes the rectangle read here in the fine
        // mapping.
        area.Add(copies[i]->GetScreenRect());
        // The 1 announces another record and the 0 marks the last, so three copies write 1, 1, 0.
        // The reader follows this chain to find the end.
        ok = copies[i]->WriteState(buffer, i + 1 < copies.size() ? 1 : 0, 0) != 0;
    }
    if (!ok) {
        result.outOfMemory = true;
        return result;
    }
    result.bytes = MakeClipboardBlock(HeaderFor(info, area), buffer);
    result.records = static_cast<int>(copies.size());
    return result;
}

void CopySelection(CQvxDoc& doc)
{
    CDocInfo& info = doc.mDocInfo;
    if (info.mSelection.IsEmpty() || IsEditingForClipboard(doc) || info.IsLocked())
        return;
    CInScopeLock lock(&doc.DocumentMutex());
    const ClipboardBusy busy(doc);
    const SelectionBlock block = WriteSelectionBlock(doc);
    if (block.outOfMemory) {
        Tell(info, "Out of memory");
        return;
    }
    // With nothing to copy, for example when the layers are locked, the clipboard keeps its former
    // content.
    if (block.records > 0)
        OfferBlock(info, block.bytes);
}

void CutSelection(CQvxDoc& doc)
{
    CDocInfo& info = doc.mDocInfo;
    if (IsEditingForClipboard(doc) || info.IsLocked())
        return;
    CInScopeLock lock(&doc.DocumentMutex());
    // CopySelection takes the document lock again while it is held here, so the mutex has to let
    // its owner in a second time.
    CopySelection(doc);
    // Collected before DeselectAll, which empties the list being walked.
    std::vector<WZObject*> leaving;
    for (POSITION pos = info.mSelection.GetHeadPosition(); pos != nullptr;) {
        auto* object = static_cast<WZObject*>(info.mSelection.GetNext(pos));
        if (object != nullptr && (object->mLayer == nullptr || !object->mLayer->IsEditLocked()))
            leaving.push_back(object);
    }
    doc.DeselectAll();
    for (std::size_t i = 0; i < leaving.size(); ++i) {
        info.RemoveObject(leaving[i], TRUE, TRUE);
        info.UpdateAllViews(1, leaving[i]);
        // The last object gets FALSE and closes the undo step: three objects record TRUE, TRUE,
        // FALSE, and one Undo brings them back together.
        info.RecordChange(leaving[i], nullptr, i + 1 < leaving.size());
    }
    info.Services().PostToMainFrame(kMsgDocumentChanged, 0, 0, 0.0);
}

// Takes no lock and does not ask whether an edit is running; both are up to the caller.
bool PasteBlock(CQvxDoc& doc, const BYTE* data, std::size_t size, bool inLocation)
{
    CDocInfo& info = doc.mDocInfo;
    // The whole block is checked before the document is touched, so a bad one just beeps and
    // leaves tool and selection as they were.
    const std::optional<CheckedClipboardBlock> block = CheckClipboardBlock(data, size);
    if (!block) {
        info.Services().Beep();
        return false;
    }
    if (WZTool* select = doc.Tools().ToolOfKind(kToolSelect))
        doc.SetCurrentTool(select, false);
    doc.DeselectAll();
    info.mPasteScale = PasteScaleFactor(block->header.scale, info.mModelScale);
    info.mPasteInPlace = info.mPasteInPlace || block->header.scaleEntry || inLocation;
    // Stays zero for a paste in location, so the objects keep the coordinates they were copied
    // with.
    WZVector3 offset;
    if (!inLocation) {
        const WZVector3 target = PasteTarget(doc);
        const ClipboardHeader& h = block->header;
        // Moves the middle of the copied area onto the target. Left 2 and width 4 put the middle
        // at x 4; bottom 9 and height 2 put it at y 8. For a target of 10, 10 the offset is 6, 2.
        offset = WZVector3(target.x - h.width * 0.5 - h.left, target.y + h.height * 0.5 - h.bottom, 0.0);
    }
    ReadRecords(info, *block, offset);
    if (inLocation)
        info.mPasteInPlace = false;
    doc.UpdateAllViews(nullptr);
    info.Services().PostToMainFrame(kMsgDocumentChanged, 0, 0, 0.0);
    return true;
}

void PasteFromClipboard(CQvxDoc& doc, bool inLocation)
{
    CDocInfo& info = doc.mDocInfo;
    if (IsEditingForClipboard(doc) || info.IsLocked())
        return;
    if (info.mCurrentLayer != nullptr && info.mCurrentLayer->IsEditLocked())
        return;
    CInScopeLock lock(&doc.DocumentMutex());
    // The bytes are copied out and the clipboard is closed before the paste begins, so other
    // programs are not kept waiting by it.
    const std::optional<std::vector<BYTE>> block = BlockOnClipboard();
    if (!block)
        return;
    const ClipboardBusy busy(doc);
    PasteBlock(doc, block->data(), block->size(), inLocation);
}

void PasteIntoGroup(CQvxDoc& doc)
{
    CDocInfo& info = doc.mDocInfo;
    // The head is read just when one object is selected; none or several give null and end in the
    // beep.
    auto* group = info.mSelection.GetCount() == 1 ? static_cast<WZObject*>(info.mSelection.GetHead()) : nullptr;
    if (info.IsLocked() || group == nullptr || group->GetKind() != kKindGroup) {
        info.Services().Beep();
        return;
    }
    CInScopeLock lock(&doc.DocumentMutex());
    const std::optional<std::vector<BYTE>> block = BlockOnClipboard();
    if (!block)
        return;
    const ClipboardBusy busy(doc);
    // The records go into a copy of the group. If the block is refused, the copy is dropped and
    // the group in the document has not changed.
    std::unique_ptr<WZGroup> copy(static_cast<WZGroup*>(group->CreateSame()));
    const INT_PTR before = copy->Members().GetCount();
    // A plain pointer that owns nothing; it is cleared straight after the paste, before the copy
    // can be freed or handed over.
    info.mPasteTargetGroup = copy.get();
    // Pasted in location, so the offset is zero and the new members are not centred on the view.
    const bool pasted = PasteBlock(doc, block->data(), block->size(), true);
    info.mPasteTargetGroup = nullptr;
    info.mPasteInPlace = false;
    if (!pasted)
        return;
    NumberNewMembers(info, *copy, before);
    // The bounds date from before the new members came in and must be renewed before the group is
    // shown.
    copy->RefreshPlanBounds();
    // From here on the document owns the copy, so the smart pointer must let go of it first.
    WZGroup* replacement = copy.release();
    info.ReplaceObject(replacement, group, TRUE);
    info.RecordChange(group, replacement, FALSE);
    info.SelectObject(replacement, TRUE, FALSE, TRUE);
    info.UpdateAllViews(1, replacement);
    info.Services().PostToMainFrame(kMsgDocumentChanged, 0, 0, 0.0);
}

} // namespace qvx
