/*
 * Owns a document's tools and toolkit entries and answers lookups among them. Tools come from a
 * process-wide factory table, one per kind; entries are made from a fixed list of method ids. The
 * command and method tables and the current and previous tool are plain pointers into what is
 * owned, so they are reset whenever their targets are freed. Making tools and making entries are
 * separate steps, and each replaces just its own list.
 */
#include "objects/tools/WZToolSet.h"

#include "foundation/HiResClock.h"
#include "objects/tools/WZDrawTool.h"
#include "objects/tools/WZPrototypeDrawing.h"
#include "objects/tools/WZSelectTool.h"
#include "objects/tools/WZToolMethods.h"
#include "objects/tools/WZZoomTool.h"

#include <mutex>

namespace {

// The order in which a document's set-up makes its entries (method ids; drawing entries by kind).
constexpr int kEntryOrder[] = {1,  2,  4,  3,  6,  14, 15, 16, 17, 20, 21, 22, 23, 36, 24, 25, 27, 28,
                               29, 30, 18, 19, 31, 32, 33, 34, 35, 9,  26, 11, 37, 38, 43, 39, 40, 41, 56, 42,
                               49, 50, 51, 52, 62, 63, 58, 59, 54, 64, 65, 66, 67, 68, 69};

WZTool* MakeDrawTool(WZToolSet& tools)
{
    return new WZDrawTool(tools);
}

WZTool* MakePlainTool(WZToolSet& tools, int kind)
{
    return new WZPlainTool(tools, ToolConstantsOf(kind));
}

// Positions follow ToolKind: draw 0, select 1, connect 2, zoom 3. The lambdas that use new name
// WZTool* as their result, since a function pointer needs that exact return type.
struct ToolFactories {
    std::mutex lock;
    ToolFactory table[qvx::kToolKinds] = {
        MakeDrawTool,
        [](WZToolSet& t) -> WZTool* { return new WZSelectTool(t); },
        [](WZToolSet& t) { return MakePlainTool(t, qvx::kToolConnect); },
        [](WZToolSet& t) -> WZTool* { return new WZZoomTool(t); },
    };
};

// Built on first use, so a factory registered during static initialization in another source file
// already finds the table filled.
ToolFactories& Factories()
{
    static ToolFactories factories;
    return factories;
}

// Copies the pointer under the lock and lets the caller run it afterwards, so a factory may itself
// register one without a deadlock. The kind must be in range; it is not checked here.
ToolFactory FactoryOf(int kind)
{
    ToolFactories& f = Factories();
    std::lock_guard<std::mutex> guard(f.lock);
    return f.table[kind];
}

} // namespace

// Replaces the factory for later CreateTools calls; tools already made stay as they are.
void RegisterToolFactory(int kind, ToolFactory factory)
{
    if (kind < 0 || kind >= qvx::kToolKinds || factory == nullptr)
        return;
    ToolFactories& f = Factories();
    std::lock_guard<std::mutex> guard(f.lock);
    f.table[kind] = factory;
}

WZToolSet::WZToolSet(IDocumentModel& doc, IToolHost& host, HiResClock* clock)
    : mDoc(doc), mHost(host), mClock(clock != nullptr ? clock : &TheClock())
{
}

WZToolSet::~WZToolSet()
{
    Clear();
}

void WZToolSet::Clear()
{
    mCurrent = nullptr;
    mPrevious = nullptr;
    mByCommand.fill(nullptr);
    mByMethod.fill(nullptr);
    // Popped one by one because vector::clear does not promise an order.
    while (!mEntries.empty())
        mEntries.pop_back();
    mTools.clear();
    mInput = ToolInputState();
}

void WZToolSet::CreateTools()
{
    mCurrent = nullptr;
    mPrevious = nullptr;
    // The objects it named went with the previous contents.
    mInput = ToolInputState();
    mTools.clear();
    mTools.reserve(qvx::kToolKinds);
    for (int kind = 0; kind < qvx::kToolKinds; ++kind) {
        // A factory must return a tool, as the lookups call each element without a null test.
        std::unique_ptr<WZTool> tool(FactoryOf(kind)(*this));
        mTools.push_back(std::move(tool));
    }
}

void WZToolSet::CreateEntries()
{
    while (!mEntries.empty())
        mEntries.pop_back();
    mByCommand.fill(nullptr);
    mByMethod.fill(nullptr);
    for (int id : kEntryOrder) {
        std::unique_ptr<WZPrototypeObject> entry =
            IsToolMethodId(id) ? CreateToolMethodEntry(id, &mDoc) : CreateDrawingEntry(id, &mDoc, mHost);
        // Ids without an entry are skipped, so an entry's index can differ from its place in
        // kEntryOrder.
        if (entry != nullptr)
            mEntries.push_back(std::move(entry));
    }
}

WZPrototypeObject* WZToolSet::FindPrototype(int methodId) const
{
    for (const auto& entry : mEntries) {
        if (entry->GetMethodId() == methodId)
            return entry.get();
    }
    return nullptr;
}

WZObject* WZToolSet::PrototypeTemplate(int kind) const
{
    if (IsToolMethodId(kind))
        return nullptr;
    const WZPrototypeObject* entry = FindPrototype(kind);
    return entry != nullptr ? entry->GetTemplate() : nullptr;
}

WZPrototypeObject* WZToolSet::EntryByCommand(int commandId) const
{
    if (commandId < qvx::kFirstToolCommand || commandId > qvx::kLastToolCommand)
        return nullptr;
    // Command 33000 is slot 0, so 33009 is slot 9 and 33103 the last, 103.
    return mByCommand[static_cast<size_t>(commandId - qvx::kFirstToolCommand)];
}

WZPrototypeObject* WZToolSet::EntryByMethod(int methodId) const
{
    if (methodId < 0 || methodId >= qvx::kMethodTableSize)
        return nullptr;
    return mByMethod[static_cast<size_t>(methodId)];
}

void WZToolSet::SetEntryByCommand(int commandId, WZPrototypeObject* entry)
{
    if (commandId >= qvx::kFirstToolCommand && commandId <= qvx::kLastToolCommand)
        mByCommand[static_cast<size_t>(commandId - qvx::kFirstToolCommand)] = entry;
}

void WZToolSet::SetEntryByMethod(int methodId, WZPrototypeObject* entry)
{
    if (methodId >= 0 && methodId < qvx::kMethodTableSize)
        mByMethod[static_cast<size_t>(methodId)] = entry;
}

void WZToolSet::UseClock(HiResClock& clock)
{
    // The new clock is set first, because the tools restart their spacing from its reading. It is
    // not owned and must outlive its use here.
    mClock = &clock;
    for (const auto& tool : mTools)
        tool->RestartEventSpacing();
}

WZTool* WZToolSet::ToolOfKind(int kind) const
{
    for (const auto& tool : mTools) {
        if (tool->GetKind() == kind)
            return tool.get();
    }
    return nullptr;
}

WZTool* WZToolSet::ToolForMethod(int methodId) const
{
    for (const auto& tool : mTools) {
        if (tool->HoldsMethod(methodId))
            return tool.get();
    }
    return nullptr;
}
