#pragma once
// WZTool: the base of the plan view's interactive tools (draw, select, connect, zoom). It carries the
// tool's toolkit entries and its current entry, the object of the running mouse action, four scratch
// lines objects draw their XOR rubber bands with, and the state bytes objects under construction
// share with the tool. Activating a tool puts its methods' buttons on the tool kit bar.

#include "objects/tools/ToolMenu.h"
#include "objects/tools/ToolView.h"
#include "objects/tools/WZToolSet.h"
#include "platform/core/Afx.h"

#include <memory>
#include <vector>

class IDocumentModel;
class WZObject;
class WZPrototypeObject;
class IProgramServices;
class IToolKitBar;

// What the tool's constructor fixes.
struct ToolConstants {
    int commandId = 0;
    int kind = 0;
    int bitmapId = 0;
    const char* name = "";
    // Method ids in tool-bar order, 0-terminated.
    const int* methodIds = nullptr;
    int statusTextId = 0;
};

namespace qvx {
// Mouse flag: redraw the rubber band completely.
constexpr UINT kFlagRedrawBand = 0x8000;
constexpr int kEventSpacingMs = 200;
// The first buttons of the tool kit bar, which deactivation keeps.
constexpr int kKeptToolKitButtons = 4;
// Method ids whose entries get no tool kit button.
bool HasNoToolKitButton(int methodId);
extern const int kDrawMethods[];
extern const int kSelectMethods[];
extern const int kConnectMethods[];
extern const int kZoomMethods[];
} // namespace qvx

class WZTool : public CObject {
public:
    WZTool(WZToolSet& tools, const ToolConstants& constants);
    ~WZTool() override;
    WZTool(const WZTool&) = delete;
    WZTool& operator=(const WZTool&) = delete;

    // Mouse events from the view. Non-zero: handled (press, move) or finished (release).
    virtual int OnLButtonDown(IToolView& view, UINT flags, int x, int y) = 0;
    virtual int OnLButtonUp(IToolView& view, UINT flags, int x, int y) = 0;
    virtual int OnLButtonDblClk(IToolView& view, UINT flags, int x, int y) = 0;
    // The second action during a press: right button or space bar while the left is held.
    virtual int OnAlternateAction(IToolView& view, UINT flags, int x, int y) = 0;
    virtual int OnRButtonUp(IToolView& view, UINT flags, int x, int y) = 0;
    virtual int OnMouseMove(IToolView& view, UINT flags, int x, int y) = 0;
    virtual int Cancel(IToolView& view) = 0;
    // Escape while busy, before Cancel.
    virtual void OnEscape(IToolView& view) {}
    // Replays the last mouse move.
    virtual void RepeatMouseMove(IToolView& view) {}
    // Marks of the tool's picks that a paint of the plan would wipe, drawn again after it.
    virtual void DrawPicks(const CDrawContext& context, CDC* dc) {}
    // The status-line hint (string id) while the tool is current; 0: none.
    virtual int GetStatusTextId() const { return mStatusTextId; }

    int GetCommandId() const { return mCommandId; }
    void SetCommandId(int id) { mCommandId = id; }
    WZObject* GetFeedbackLine1() const { return mFeedback[0].get(); }
    WZObject* GetFeedbackLine2() const { return mFeedback[1].get(); }
    WZObject* GetFeedbackLine3() const { return mFeedback[2].get(); }
    WZObject* GetFeedbackLine4() const { return mFeedback[3].get(); }
    bool IsActive() const { return mActive; }
    // True (nothing changed) within 200 ms of the last accepted event; else takes the time.
    bool IsTooSoon();
    // The spacing of events starts again from the clock's last reading (a new clock).
    void RestartEventSpacing();
    // A captured cursor outside the client area scrolls the view an eighth of its size that way, one
    // step per 200 ms at most; true while the cursor is outside (the move is spent on scrolling).
    bool ScrollTowards(IToolView& view, int x, int y);
    BYTE GetStateByte1() const { return mStateBytes[0]; }
    BYTE GetStateByte2() const { return mStateBytes[1]; }
    BYTE GetStateByte3() const { return mStateBytes[2]; }
    BYTE GetStateByte4() const { return mStateBytes[3]; }
    void SetStateByte1(BYTE v) { mStateBytes[0] = v; }
    void SetStateByte2(BYTE v) { mStateBytes[1] = v; }
    void SetStateByte3(BYTE v) { mStateBytes[2] = v; }
    void SetStateByte4(BYTE v) { mStateBytes[3] = v; }
    void SetStateByte5(BYTE v) { mStateByte5 = v; }
    BYTE GetStateByte5() const { return mStateByte5; }
    bool IsBusy() const { return mBusy; }
    int GetKind() const { return mKind; }
    const char* GetName() const { return mName; }
    WZObject* GetObject() const { return mObject; }
    void SetObject(WZObject* object) { mObject = object; }
    BYTE GetAbortFlag() const { return mAbortFlag; }
    void SetAbortFlag(BYTE v) { mAbortFlag = v; }
    void SetModifierState(BYTE v) { mModifierState = v; }
    BYTE GetModifierState() const { return mModifierState; }
    const int* GetMethodIds() const { return mMethodIds; }
    bool HoldsMethod(int methodId) const;

    // The entry of a method; with searchOthers the other tools are asked and the one that holds it
    // becomes current.
    WZPrototypeObject* GetPrototype(int methodId, bool searchOthers);
    WZPrototypeObject* GetCurrentPrototype() const { return mCurrentEntry; }
    const std::vector<WZPrototypeObject*>& GetPrototypeList() const { return mMethods; }
    WZPrototypeObject* SelectPrototype(int methodId);
    // Puts the methods' buttons on the bar and makes the tool current; answers the current entry.
    virtual WZPrototypeObject* Activate();
    virtual void Deactivate(bool clearSelection);
    // The tool's own button on a tool bar.
    void AddToolbarButton(IToolKitBar& bar);
    // Appends the tool's command and name; answers the command id.
    int AppendMenuItem(ToolMenu& menu) const;

    // Program answers that belong to the current tool (the select tool registers handles).
    virtual WZObject* RegisterHandle(WZObject* handle) { return nullptr; }
    // The document is about to be emptied: an edit in progress puts its object back.
    virtual void DropEdit() {}

    WZToolSet& Tools() const { return mTools; }
    IDocumentModel& Document() const { return mTools.Document(); }

protected:
    void FillMethodList();
    IProgramServices& Services() const;
    // When the user made the input being handled, on the tool clock's scale.
    double InputTimeMs(const IToolView& view) const;

    WZToolSet& mTools;
    WZObject* mObject = nullptr;
    std::unique_ptr<WZObject> mFeedback[4];
    BYTE mStateBytes[4] = {0, 0, 0, 0};
    BYTE mModifierState = 0;
    bool mBusy = false;
    BYTE mStateByte5 = 0;
    bool mScrolled = false;
    BYTE mAbortFlag = 0;
    // Each subclass gives it its own meaning (the draw tool: waiting for the second click).
    bool mSubclassFlag = false;
    BYTE mSpare = 0;
    bool mActive = false;
    std::vector<WZPrototypeObject*> mMethods;
    CPoint mPressPoint{0, 0};
    CPoint mLastPoint{0, 0};
    int mBitmapId = 0;
    int mImageIndex = 0;
    int mCommandId = 0;
    int mKind = 0;
    const char* mName = "";
    WZPrototypeObject* mCurrentEntry = nullptr;
    const int* mMethodIds = nullptr;
    int mStatusTextId = 0;
    double mLastTime = 0.0;
};

// A tool with its family's methods and no mouse actions of its own: the families whose tool class
// comes with a later issue.
class WZPlainTool : public WZTool {
public:
    WZPlainTool(WZToolSet& tools, const ToolConstants& constants) : WZTool(tools, constants) {}
    int OnLButtonDown(IToolView&, UINT, int, int) override { return 0; }
    int OnLButtonUp(IToolView&, UINT, int, int) override { return 0; }
    int OnLButtonDblClk(IToolView&, UINT, int, int) override { return 0; }
    int OnAlternateAction(IToolView&, UINT, int, int) override { return 0; }
    int OnRButtonUp(IToolView&, UINT, int, int) override { return 0; }
    int OnMouseMove(IToolView&, UINT, int, int) override { return 0; }
    int Cancel(IToolView&) override { return 0; }
};

// The constants of each family's tool.
const ToolConstants& ToolConstantsOf(int kind);

// Shows the current tool's hint in the status line, unless the document has no current tool, blocks
// tool input, its current method writes its own (the eyedropper) or the hint has no text.
void UpdateToolStatusText(IDocumentModel& doc);
