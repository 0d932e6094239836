/*
 * Holds what the draw, select, connect and zoom tools have in common: their constant tables, the
 * lookup of entries by method id, the tool kit bar, scrolling at the view's edge and the prompt in
 * the status line. A tool's entry list is filled on first need and registered in the shared tool
 * set, which lookups ask first. Activate fills the bar, picks an entry and makes the tool current;
 * Deactivate takes the buttons off again but keeps the entry for next time. A lookup that reaches
 * into another tool makes that tool current as a side effect.
 */
#include "objects/tools/WZTool.h"

#include "foundation/HiResClock.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/DocumentModel.h"
#include "objects/ObjectKinds.h"
#include "objects/WZObject.h"
#include "objects/tools/DragScratch.h"
#include "objects/tools/ToolKitBar.h"
#include "objects/tools/WZPrototypeObject.h"
#include "platform/core/StringTable.h"

namespace qvx {

// A zero ends each list, and the loops below run until they meet it. The order matters: it is the
// order of the buttons on the bar, and Activate takes its default entry from the front of the
// list.
const int kDrawMethods[] = {1, 2, 4, 6, 3, 33, 9, 11, 54, 43, 39, 40, 41, 56, 42, 0};
const int kSelectMethods[] = {14, 15, 16, 17, 49, 50, 51, 52, 0};
const int kConnectMethods[] = {27, 28, 29, 30, 58, 62, 59, 63, 18, 19, 31, 32, 35, 34, 37, 38, 66, 67, 69, 68, 64, 65, 0};
const int kZoomMethods[] = {20, 23, 26, 25, 21, 22, 36, 24, 0};

// These entries stay in the tool's method list and can still be found by GetPrototype; only the
// bar leaves them out.
bool HasNoToolKitButton(int methodId)
{
    return methodId == kKindSpiral || methodId == kKindClothoid || methodId == kKindTrack || methodId == kKindMath;
}

} // namespace qvx

// The kind is the row index, so the rows must stay in the order of the kind values. A kind out of
// range gets the Draw row.
const ToolConstants& ToolConstantsOf(int kind)
{
    static const ToolConstants constants[qvx::kToolKinds] = {
        {33000, qvx::kToolDraw, 223, "Draw", qvx::kDrawMethods, 5424},
        {33001, qvx::kToolSelect, 226, "Select", qvx::kSelectMethods, 0},
        {33002, qvx::kToolConnect, 241, "Connect", qvx::kConnectMethods, 5423},
        {33003, qvx::kToolZoom, 235, "Zoom", qvx::kZoomMethods, 0},
    };
    return constants[kind >= 0 && kind < qvx::kToolKinds ? kind : 0];
}

namespace {

// Tells the main frame that the data bar shows the entry's template.
constexpr UINT kMsgTemplateShown = 0x8841;

// Scratch lines come from the straight-line class once it is registered; until then a bare object
// stands in (it draws nothing).
std::unique_ptr<WZObject> MakeFeedbackLine(IDocumentModel& doc)
{
    const ObjectFactory factory = FindObjectFactory(qvx::kKindLine);
    std::unique_ptr<WZObject> line(factory != nullptr ? factory(&doc) : new WZObject(&doc));
    line->SetDocument(&doc, TRUE);
    line->SetToolFeedback(TRUE);
    line->SetSimpleDrawing(TRUE);
    return line;
}

} // namespace

WZTool::WZTool(WZToolSet& tools, const ToolConstants& c)
    : mTools(tools), mBitmapId(c.bitmapId), mCommandId(c.commandId), mKind(c.kind), mName(c.name),
      mMethodIds(c.methodIds), mStatusTextId(c.statusTextId), mLastTime(tools.Clock().GetLastReading())
{
    for (auto& line : mFeedback)
        line = MakeFeedbackLine(tools.Document());
}

WZTool::~WZTool() = default;

IProgramServices& WZTool::Services() const
{
    return Document().Services();
}

double WZTool::InputTimeMs(const IToolView& view) const
{
    // Taking off the input's age dates the event to when it happened, not to when it is handled: a
    // clock at 5000 ms and an age of 40 ms give 4960.
    return mTools.Clock().NowMs() - view.InputAgeMs();
}

// Only an event that is let through restarts the spacing, so a stream of refused ones cannot hold
// it off for good. One that comes exactly kEventSpacingMs after the last is let through.
bool WZTool::IsTooSoon()
{
    const double now = mTools.Clock().GetLastReading();
    if (mLastTime + qvx::kEventSpacingMs > now)
        return true;
    mLastTime = now;
    return false;
}

void WZTool::RestartEventSpacing()
{
    mLastTime = mTools.Clock().GetLastReading();
}

bool WZTool::ScrollTowards(IToolView& view, int x, int y)
{
    const CRect client = view.ClientRect();
    // Each step is an eighth of the client area, and the right and bottom edges already count as
    // outside. In a client 800 wide starting at 0, x = 799 does not scroll, 800 scrolls by 100 and
    // -1 by -100.
    const int dx = x < client.left ? -client.Width() / 8 : (x >= client.right ? client.Width() / 8 : 0);
    const int dy = y < client.top ? -client.Height() / 8 : (y >= client.bottom ? client.Height() / 8 : 0);
    if (dx == 0 && dy == 0)
        return false;
    if (!mTools.Host().AutoScrollAllowed())
        return false;
    // True is returned even when the spacing holds this scroll back, so the result means that the
    // pointer is in the scroll zone; mScrolled tells that the view really moved. IsTooSoon is
    // asked last because a passing call uses up the interval.
    if (!IsTooSoon()) {
        view.Scroll(dx, dy);
        mScrolled = true;
    }
    return true;
}

bool WZTool::HoldsMethod(int methodId) const
{
    for (const int* id = mMethodIds; id != nullptr && *id != 0; ++id) {
        if (*id == methodId)
            return true;
    }
    return false;
}

void WZTool::FillMethodList()
{
    // The list is filled once. Ids without a prototype are left out, and if none has one the list
    // stays empty and the next call tries again.
    if (!mMethods.empty())
        return;
    for (const int* id = mMethodIds; id != nullptr && *id != 0; ++id) {
        WZPrototypeObject* entry = mTools.FindPrototype(*id);
        if (entry == nullptr)
            continue;
        mTools.SetEntryByCommand(entry->GetCommandId(), entry);
        mTools.SetEntryByMethod(entry->GetMethodId(), entry);
        mMethods.push_back(entry);
    }
}

WZPrototypeObject* WZTool::GetPrototype(int methodId, bool searchOthers)
{
    FillMethodList();
    // The shared set may hold an entry of another tool under this id, so it counts only if it is
    // in this tool's own list too.
    if (WZPrototypeObject* known = mTools.EntryByMethod(methodId)) {
        for (WZPrototypeObject* entry : mMethods) {
            if (entry == known)
                return known;
        }
        if (!searchOthers)
            return nullptr;
    }
    for (WZPrototypeObject* entry : mMethods) {
        if (entry->GetMethodId() == methodId) {
            mTools.SetEntryByMethod(methodId, entry);
            return entry;
        }
    }
    if (!searchOthers)
        return nullptr;
    for (int kind = 0; kind < qvx::kToolKinds; ++kind) {
        WZTool* other = mTools.ToolOfKind(kind);
        if (other == nullptr || other == this)
            continue;
        // The other tool is asked with searchOthers false, which keeps the search from running
        // back and forth between tools.
        WZPrototypeObject* entry = other->GetPrototype(methodId, false);
        if (entry == nullptr)
            continue;
        WZTool* current = mTools.CurrentTool();
        // Zoom is not remembered as the previous tool, so a detour through it leaves the earlier
        // one in place.
        if (current != nullptr && current->GetKind() != qvx::kToolZoom)
            mTools.SetPreviousTool(current);
        mTools.SetCurrentTool(other);
        mTools.SetEntryByMethod(methodId, entry);
        return entry;
    }
    return nullptr;
}

WZPrototypeObject* WZTool::SelectPrototype(int methodId)
{
    // Only an entry of this tool becomes its current entry. One found elsewhere is returned with
    // mCurrentEntry unchanged.
    if (WZPrototypeObject* entry = GetPrototype(methodId, false)) {
        mCurrentEntry = entry;
        return entry;
    }
    return GetPrototype(methodId, true);
}

WZPrototypeObject* WZTool::Activate()
{
    FillMethodList();
    IProgramServices& services = Services();
    IToolKitBar* bar = services.ToolKitBar();
    if (bar != nullptr && bar->HasWindow()) {
        bar->InsertButton(qvx::kAppendPosition, 0, true, true);
        std::vector<WZPrototypeObject*> shown;
        for (WZPrototypeObject* entry : mMethods) {
            if (!qvx::HasNoToolKitButton(entry->GetMethodId()))
                shown.push_back(entry);
        }
        const bool layOutLast = mTools.Host().IsFullySetUp();
        for (size_t i = 0; i < shown.size(); ++i) {
            const bool last = i + 1 == shown.size();
            bar->InsertButton(qvx::kAppendPosition, shown[i]->GetCommandId(), false, !(last && layOutLast));
        }
    }
    int method = 0;
    if (mCurrentEntry != nullptr)
        method = mCurrentEntry->GetMethodId();
    else if (mMethodIds != nullptr && mMethodIds[0] != 0)
        method = mKind == qvx::kToolConnect && mMethodIds[1] != 0 ? mMethodIds[1] : mMethodIds[0];
    SelectPrototype(method);
    mTools.Host().ClearHighlight();
    if (mCurrentEntry != nullptr) {
        mCurrentEntry->SelectSubItem(mCurrentEntry->GetSubItem(), 0);
        mCurrentEntry->Activate(&Document());
    }
    // This comes after SelectPrototype, which may have made another tool current during its
    // search.
    mTools.SetCurrentTool(this);
    if (mKind == qvx::kToolDraw)
        services.PostToMainFrame(kMsgTemplateShown, 0, reinterpret_cast<LPARAM>(&Document()), 0.0);
    mObject = nullptr;
    mActive = true;
    services.RecalcLayout();
    if (bar != nullptr && bar->HasWindow())
        bar->CalcDynamicLayout();
    return mCurrentEntry;
}

void WZTool::Deactivate(bool clearSelection)
{
    qvx::FreeDragScratchObjects();
    // Zoom leaves the selection alone even when the caller asks to clear it.
    if (clearSelection && mKind != qvx::kToolZoom)
        mTools.Host().DeselectAll();
    if (mCurrentEntry != nullptr)
        mCurrentEntry->RestoreToolbar(&Document());
    IToolKitBar* bar = Services().ToolKitBar();
    // Buttons after a removed one move down, so the same index is removed until only the kept ones
    // remain. The count check ends the loop if a removal has no effect.
    while (bar != nullptr && bar->HasWindow() && bar->ButtonCount() > qvx::kKeptToolKitButtons) {
        const int before = bar->ButtonCount();
        bar->RemoveButton(qvx::kKeptToolKitButtons);
        if (bar->ButtonCount() >= before)
            break;
    }
    Services().RecalcLayout();
    mActive = false;
    mObject = nullptr;
}

int WZTool::AppendMenuItem(ToolMenu& menu) const
{
    menu.push_back(ToolMenuItem{mCommandId, mName});
    return mCommandId;
}

void WZTool::AddToolbarButton(IToolKitBar& bar)
{
    // Index 0 stands for a bitmap not added yet; later calls use the stored index again.
    if (mImageIndex == 0)
        mImageIndex = bar.AddBitmap(mBitmapId);
    bar.AddButton(mImageIndex, mCommandId, false, false);
}

void UpdateToolStatusText(IDocumentModel& doc)
{
    const WZToolSet* tools = doc.Tools();
    const WZTool* tool = tools != nullptr ? tools->CurrentTool() : nullptr;
    if (tool == nullptr || tools->Host().BlocksToolInput() || tool->GetStatusTextId() == 0)
        return;
    const WZPrototypeObject* entry = tool->GetCurrentPrototype();
    if (entry != nullptr && entry->GetMethodId() == qvx::kMethodEyedropper)
        return;
    // A tool whose prompt has no text leaves the line as it is ("Ready" stays).
    CString text;
    if (!StringTable::Lookup(static_cast<UINT>(tool->GetStatusTextId()), text) || text.IsEmpty())
        return;
    doc.Services().ShowStatusText(text, 0);
}
