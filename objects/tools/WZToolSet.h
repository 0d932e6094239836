#pragma once
// WZToolSet: a document's tools and toolkit entries. It owns the four tools (one per kind) and the
// entries, keeps the two entry tables (by command id and by method id), the current and previous
// tool, and the input state tools share with the document (object in creation, snap and last created
// objects, anchor point, return family ...). The document makes one and reaches it through
// IDocumentModel::Tools(); tools reach the document through it.

#include "foundation/WZVector3.h"
#include "objects/tools/ToolHost.h"
#include "platform/core/Afx.h"
#include "platform/gdi/Geometry.h"

#include <array>
#include <memory>
#include <vector>

class HiResClock;
class IToolView;
class IDocumentModel;
class WZObject;
class WZPrototypeObject;
class WZTool;
class WZToolSet;

namespace qvx {
enum ToolKind { kToolDraw = 0, kToolSelect = 1, kToolConnect = 2, kToolZoom = 3, kToolKinds = 4 };
constexpr int kFirstToolCommand = 33000;
constexpr int kLastToolCommand = 33103;
constexpr int kFirstSubCommand = 34000;
constexpr int kLastSubCommand = 34085;
constexpr int kMethodTableSize = 72;
} // namespace qvx

// Input state of the document that tools and the plan view share.
struct ToolInputState {
    WZObject* objectInCreation = nullptr;
    WZObject* snapObject = nullptr;
    WZObject* lastCreated = nullptr;
    // Non-null while an object is dragged or edited in the plan view.
    WZObject* editedObject = nullptr;
    // Set by the connection tool while it computes.
    bool connectionBusy = false;
    WZVector3 anchorPoint;
    double anchorFactor = 1.0;
    WZVector3 cursorPoint;
    CPoint lastRelease{0, 0};
    // The select tool's last press in the plan (clock milliseconds; negative: none yet) and where it
    // was: a paste soon after centres there.
    double selectPressMs = -1.0;
    WZVector3 selectPressPoint;
    bool repaintRequest = false;
    bool coordinatesFollowTool = false;
    bool finished = false;
    // The tool family the view makes current after a finished action (-1: none asked).
    int returnFamily = -1;
    int finishedKind = -1;
    CString soundFile;
};

// Makes the tool of a kind for a tool set; the tools of later issues register theirs.
using ToolFactory = WZTool* (*)(WZToolSet& tools);
void RegisterToolFactory(int kind, ToolFactory factory);

class WZToolSet {
public:
    // The clock is the shared one unless a test gives its own.
    WZToolSet(IDocumentModel& doc, IToolHost& host, HiResClock* clock = nullptr);
    ~WZToolSet();
    WZToolSet(const WZToolSet&) = delete;
    WZToolSet& operator=(const WZToolSet&) = delete;

    // The four tools (with a fresh input state), then the entries in their set-up order (a drawing
    // kind without a class yet has none). Earlier ones are freed first.
    void CreateTools();
    void CreateEntries();
    // Frees entries (last first), then tools.
    void Clear();

    IDocumentModel& Document() const { return mDoc; }
    IToolHost& Host() const { return mHost; }
    HiResClock& Clock() const { return *mClock; }
    // Tests move a clock of their own.
    // The tools time their events by this clock from now on.
    void UseClock(HiResClock& clock);

    // The first entry of the list with the method id; null when none.
    WZPrototypeObject* FindPrototype(int methodId) const;
    const std::vector<std::unique_ptr<WZPrototypeObject>>& Entries() const { return mEntries; }
    // The drawing entry's template of a kind; null when none.
    WZObject* PrototypeTemplate(int kind) const;
    // The entry tables; out-of-range ids answer null and are not stored.
    WZPrototypeObject* EntryByCommand(int commandId) const;
    WZPrototypeObject* EntryByMethod(int methodId) const;
    void SetEntryByCommand(int commandId, WZPrototypeObject* entry);
    void SetEntryByMethod(int methodId, WZPrototypeObject* entry);

    WZTool* ToolOfKind(int kind) const;
    bool HasTools() const { return !mTools.empty(); }
    const std::vector<std::unique_ptr<WZTool>>& Tools() const { return mTools; }
    WZTool* CurrentTool() const { return mCurrent; }
    WZTool* PreviousTool() const { return mPrevious; }
    void SetCurrentTool(WZTool* tool) { mCurrent = tool; }
    void SetPreviousTool(WZTool* tool) { mPrevious = tool; }
    // The tool whose method-id table names the method; null when none.
    WZTool* ToolForMethod(int methodId) const;

    // The plan view that tools act on outside a mouse event (the zoom methods); null without one.
    IToolView* PlanView() const { return mPlanView; }
    void SetPlanView(IToolView* view) { mPlanView = view; }

    ToolInputState mInput;

private:
    IToolView* mPlanView = nullptr;
    IDocumentModel& mDoc;
    IToolHost& mHost;
    HiResClock* mClock;
    std::vector<std::unique_ptr<WZTool>> mTools;
    std::vector<std::unique_ptr<WZPrototypeObject>> mEntries;
    std::array<WZPrototypeObject*, qvx::kLastToolCommand - qvx::kFirstToolCommand + 1> mByCommand{};
    std::array<WZPrototypeObject*, qvx::kMethodTableSize> mByMethod{};
    WZTool* mCurrent = nullptr;
    WZTool* mPrevious = nullptr;
};
