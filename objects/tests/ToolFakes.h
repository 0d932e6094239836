/*
 * Stands in for what the drawing tools talk to. The fakes answer from public fields that a test
 * sets beforehand, and note calls in counters and vectors that it reads afterwards. DrawingKinds
 * swaps the object factories, so that objects created by kind are ToolTestObjects, which turn plan
 * hooks into counts and two movable ends; ToolTestDoc owns those added to it. A test can thus
 * follow a press from tool to object to undo record without a window.
 */
#pragma once
// Fakes for tool tests: a headless view, a tool kit bar that keeps its buttons, program services
// with key states and dialog answers, a document that records additions and undo steps, and object
// classes of every drawing kind that note the plan hooks they get.

#include "foundation/HiResClock.h"
#include "objects/CreateObjectOfKind.h"
#include "objects/DocumentModel.h"
#include "objects/WZHandle.h"
#include "objects/WZLayer.h"
#include "objects/WZObject.h"
#include "objects/tests/RecordingProgramServices.h"
#include "objects/tools/DrawingHooks.h"
#include "objects/tools/ToolKitBar.h"
#include "objects/tools/ToolView.h"
#include "objects/tools/WZTool.h"
#include "objects/tools/WZToolSet.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace qvx::test {

// Windows that are open and note every message.
struct RecordingWindows : IDocWindows {
    struct Message {
        DocWindow window;
        UINT message;
        WPARAM wParam;
    };
    bool IsOpen(DocWindow) override { return true; }
    // Send and Post go into one list in call order; which of the two was used, and the LPARAM, is
    // not kept.
    void Send(DocWindow w, UINT m, WPARAM wp, LPARAM) override { messages.push_back({w, m, wp}); }
    void Post(DocWindow w, UINT m, WPARAM wp, LPARAM) override { messages.push_back({w, m, wp}); }
    int Count(DocWindow w, UINT m) const
    {
        int n = 0;
        for (const Message& x : messages)
            n += x.window == w && x.message == m;
        return n;
    }
    std::vector<Message> messages;
};

class FakeToolView : public IToolView {
public:
    // Handed out by reference through Context, so a change made by the test or by ShowAt is seen
    // at the tool's next look.
    CDrawContext context;
    bool captured = false;
    CRect client{0, 0, 800, 600};
    std::vector<CPoint> scrolls;
    int paints = 0;

    // What the modal rubber band answers: the band, or abandoned without one.
    bool bandTracked = false;
    CRect band;
    CDC* dc = nullptr;
    COLORREF pixel = 0;
    // The mappings the zoom tool showed.
    int shows = 0;

    const CDrawContext& Context() const override { return context; }
    CDC* DeviceContext() override { return dc; }
    void SetCapture() override { captured = true; }
    bool HasCapture() const override { return captured; }
    void ReleaseCapture() override { captured = false; }
    CRect ClientRect() const override { return client; }
    void PaintNow(bool) override { ++paints; }
    void PostPaint() override { ++paints; }
    void Scroll(int dx, int dy) override { scrolls.emplace_back(dx, dy); }
    // The band is written even when the answer is false, so a caller must go by the answer and not
    // by the rectangle.
    bool TrackRubberBand(CPoint, CRect& out) override
    {
        out = band;
        return bandTracked;
    }
    COLORREF ReadPixel(CPoint) override { return pixel; }
    bool SetCursor(int) override { return true; }
    void ShowAt(double zoom, CPoint scrollOrigin) override
    {
        context.mZoom = zoom;
        context.mScrollOrigin = scrollOrigin;
        ++shows;
    }
    int cursorCentred = 0;
    void MoveCursorToMiddle() override { ++cursorCentred; }
    // How long ago the input being handled was made.
    double inputAgeMs = 0.0;
    double InputAgeMs() const override { return inputAgeMs; }
};

// Buttons by command id; 0 is a separator.
class FakeToolKitBar : public IToolKitBar {
public:
    std::vector<int> buttons;
    bool window = true;

    void InsertButton(int position, int commandId, bool separator, bool) override
    {
        // A position outside the list is clamped: with 4 buttons, -3 inserts at 0 and 99 at 4.
        // Negative values are raised to 0 before the cast, which would otherwise turn them into
        // huge unsigned numbers that land at the end.
        const size_t at = std::min(static_cast<size_t>(std::max(position, 0)), buttons.size());
        buttons.insert(buttons.begin() + static_cast<std::ptrdiff_t>(at), separator ? 0 : commandId);
    }
    void RemoveButton(int index) override
    {
        if (index >= 0 && index < static_cast<int>(buttons.size()))
            buttons.erase(buttons.begin() + index);
    }
    int ButtonCount() const override { return static_cast<int>(buttons.size()); }
    bool HasWindow() const override { return window; }
    void CalcDynamicLayout() override {}
    int AddBitmap(int bitmapId) override
    {
        bitmaps.push_back(bitmapId);
        return static_cast<int>(bitmaps.size());
    }
    // The separator flag is the fourth argument here but the third in InsertButton.
    void AddButton(int, int commandId, bool, bool separator) override { buttons.push_back(separator ? 0 : commandId); }
    std::vector<int> bitmaps;
};

class ToolServices : public RecordingProgramServices {
public:
    bool shift = false;
    bool ctrl = false;
    bool mainFrame = true;
    FakeToolKitBar bar;
    std::vector<int> cursors;
    // The prompt's answer; Cancel when unset.
    bool promptOk = false;
    int promptValue = 0;
    std::vector<CString> boxes;
    int fixedRadiusDialogs = 0;

    // The real tools answer these four.
    int CurrentSubItem(const IDocumentModel& doc) override { return IProgramServices::CurrentSubItem(doc); }
    // A qualified call is not virtual: it runs the IProgramServices body and passes over whatever
    // RecordingProgramServices overrides.
    int CurrentDrawMethod(const IDocumentModel& doc) override { return IProgramServices::CurrentDrawMethod(doc); }
    int CurrentVariant(const IDocumentModel& doc) override { return IProgramServices::CurrentVariant(doc); }
    int PointTemplateStyle(const IDocumentModel& doc) override { return IProgramServices::PointTemplateStyle(doc); }
    WZObject* RegisterHandle(const IDocumentModel& doc, WZObject* h) override
    {
        return IProgramServices::RegisterHandle(doc, h);
    }
    bool toolKitFloating = false;
    bool toolKitVisible = false;
    bool textOk = false;
    CString text;
    bool IsToolKitFloating() override { return toolKitFloating; }
    bool IsToolKitVisible() override { return toolKitVisible; }
    int toolKitShows = 0;
    int toolKitRepaints = 0;
    int toolBarUpdates = 0;
    void ShowToolKit() override { ++toolKitShows; }
    void RepaintToolKit() override { ++toolKitRepaints; }
    void MarkToolBarsForUpdate() override { ++toolBarUpdates; }
    // On cancel the caller's value is left as it was; PromptInteger does the same.
    bool PromptText(UINT, UINT, CString& value) override
    {
        if (textOk)
            value = text;
        return textOk;
    }
    bool IsShiftHeld() override { return shift; }
    bool IsCtrlHeld() override { return ctrl; }
    bool IsAltHeld() override { return altHeld; }
    bool SetCursorResource(int id) override
    {
        cursors.push_back(id);
        return true;
    }
    bool HasMainFrame() override { return mainFrame; }
    IToolKitBar* ToolKitBar() override { return &bar; }
    bool PromptInteger(UINT, int& value) override
    {
        if (promptOk)
            value = promptValue;
        return promptOk;
    }
    int MessageBox(const CString& text, UINT, UINT) override
    {
        boxes.push_back(text);
        return boxAnswer;
    }
    void ShowFixedRadiusDialog(IDocumentModel&) override { ++fixedRadiusDialogs; }
    // The property sheet's answer (Cancel unless told), and how often one was shown.
    int ShowObjectProperties(WZObject&) override
    {
        ++propertySheets;
        return propertiesAnswer;
    }
    void RunNewLayoutWizard(IDocumentModel&) override { ++wizards; }
    int boxAnswer = IDOK;
    int propertiesAnswer = IDCANCEL;
    int propertySheets = 0;
    int wizards = 0;
};

// An object of any drawing kind that notes its plan hooks; polygons ask for clicks while told to.
class ToolTestObject : public WZObject,
                       public IMultiClickObject,
                       public ISplineTemplate,
                       public ITurnoutTemplate,
                       public IPlanAlternate {
public:
    // The kind is stored in a byte, so it must lie between 0 and 255.
    explicit ToolTestObject(IDocumentModel* doc, int kind) : WZObject(doc) { mKind = static_cast<BYTE>(kind); }
    void CopyFrom(const WZObject* source) override
    {
        WZObject::CopyFrom(source);
        if (auto* other = dynamic_cast<const ToolTestObject*>(source))
            copiedFrom = other;
    }
    // The press and the latest drag point are its ends (the select tool picks and moves them).
    int OnPlanButton(const CDrawContext& view, int, CDC*, UINT, int x, int y) override
    {
        ++presses;
        ++vertices;
        // Each press puts both ends on the pressed point, so the object has no length until a drag
        // moves mEnd; a further press on a polygon starts again from the latest point.
        mStart = mEnd = view.DeviceToWorld(CPoint(x, y));
        return 0;
    }
    int OnPlanDrag(const CDrawContext& view, int, CDC*, UINT, int x, int y) override
    {
        mEnd = view.DeviceToWorld(CPoint(x, y));
        return ++drags;
    }
    WZObject* CreateSame() const override
    {
        auto* copy = new ToolTestObject(mDoc, mKind);
        copy->CopyFrom(this);
        // The ends and the number are set explicitly, so the copy has them whatever the base
        // copies. Its counters and its wish for clicks start afresh.
        copy->mStart = mStart;
        copy->mEnd = mEnd;
        copy->mNumber = mNumber;
        return copy;
    }
    void Translate2D(double dx, double dy) override
    {
        mStart += WZVector3(dx, dy, 0.0);
        mEnd += WZVector3(dx, dy, 0.0);
    }
    void GetBounds(const CDrawContext& view) override
    {
        const POINT a = view.WorldToPlan(mStart);
        const POINT b = view.WorldToPlan(mEnd);
        // The margin of 2 keeps an object without length from having an empty rectangle. Ends at
        // (10, 20) and (30, 5) give left 8, top 3, right 32, bottom 22.
        mScreenRect = RECT{std::min(a.x, b.x) - 2, std::min(a.y, b.y) - 2, std::max(a.x, b.x) + 2, std::max(a.y, b.y) + 2};
    }
    void OnPlanRelease(const CDrawContext&, int, CDC*, UINT, int, int) override { ++releases; }
    // A handle on each end (value 0 the start, 1 the end); moving one moves its end.
    void CreateHandles(const CDrawContext& view, int, CDC* dc, UINT, int, int) override
    {
        if (mDoc == nullptr)
            return;
        (new WZHandle(mDoc))->Place(view, dc, mStart, 0);
        (new WZHandle(mDoc))->Place(view, dc, mEnd, 1);
    }
    // Works only while the tool holds a WZHandle and does nothing otherwise. Value 0 moves the
    // start, another value the end; the handle follows to the same point, and the bounds are
    // renewed so that mScreenRect fits the new ends.
    void DrawEndFeedback(const CDrawContext& view, WZTool* tool, CDC*, const WZVector3& p) override
    {
        auto* handle = dynamic_cast<WZHandle*>(tool->GetObject());
        if (handle == nullptr)
            return;
        (handle->GetValue() == 0 ? mStart : mEnd) = p;
        handle->SetStartPoint(p);
        handle->SetEndPoint(p);
        GetBounds(view);
    }
    // Ends the request for clicks that MakeToolTestObject gives a polygon, so WantsMoreClicks
    // answers false from here on.
    void EndCreation(const CDrawContext&, int, CDC*, int, int, UINT) override { wantsClicks = false; }
    int GetVertexCount() const override { return vertices; }
    bool WantsMoreClicks() const override { return wantsClicks; }
    void SetSplineType(int type) override { splineType = type; }
    void SetRouteFlags(bool a, bool b) override
    {
        routeFlags[0] = a;
        routeFlags[1] = b;
    }
    void BuildFromData() override { ++builds; }
    void TakeTurnoutData(const CObject* record) override { turnoutRecord = record; }
    void OnPlanAlternate(const CDrawContext&, int, CDC*, unsigned, int, int) override { ++flips; }

    // Not owned and not kept alive: compare the address, but do not follow it once the source may
    // be gone.
    const ToolTestObject* copiedFrom = nullptr;
    int presses = 0, drags = 0, releases = 0, vertices = 0, builds = 0, flips = 0;
    int splineType = -1;
    bool routeFlags[2] = {false, false};
    bool wantsClicks = false;
    const CObject* turnoutRecord = nullptr;
};

// A factory gets only the document, so the kind is fixed as a template argument and each kind has
// its own function to register.
template <int Kind>
WZObject* MakeToolTestObject(IDocumentModel* doc)
{
    auto* object = new ToolTestObject(doc, Kind);
    if constexpr (Kind == kKindPolygon)
        object->wantsClicks = true;
    return object;
}

// Registers a test class for every drawing kind (and the light and view point) while it lives.
class DrawingKinds {
public:
    DrawingKinds()
    {
        Register<kKindLine>();
        Register<kKindCircle>();
        Register<kKindSpiral>();
        Register<kKindPoint>();
        Register<kKindText>();
        Register<kKindHelix>();
        Register<kKindPolygon>();
        Register<kKindLight>();
        Register<kKindTurnout>();
        Register<kKindImage>();
        Register<kKindMesh>();
        Register<kKindTunnelOpening>();
        Register<kKindSprite>();
        Register<kKindViewPoint>();
        Register<kKindSpline>();
    }
    ~DrawingKinds()
    {
        // Undone in reverse order, so a kind entered twice would end with its first factory. Of
        // nested instances the inner one must go first, since each puts back what it found.
        for (auto it = mBefore.rbegin(); it != mBefore.rend(); ++it)
            RegisterObjectFactory(it->first, it->second);
    }
    // Gives a kind back the class it had before (the program's, where the test main registered it).
    void Restore(int kind)
    {
        // The entry stays in mBefore, so the destructor sets the same factory once more. A kind
        // not in the list is left as it is.
        for (const auto& [before, factory] : mBefore)
            if (before == kind)
                RegisterObjectFactory(kind, factory);
    }

private:
    template <int Kind>
    void Register()
    {
        // Looked up before registering; the other way round, the test's own factory would be saved
        // as the earlier one.
        mBefore.emplace_back(Kind, FindObjectFactory(Kind));
        RegisterObjectFactory(Kind, &MakeToolTestObject<Kind>);
    }
    std::vector<std::pair<int, ObjectFactory>> mBefore;
};

// A document that owns what it is given and records undo steps and the data bar's object.
class ToolTestDoc : public IDocumentModel {
public:
    ToolTestDoc()
    {
        mCurrentLayer = new WZLayer(this);
        mLayers.AddTail(mCurrentLayer);
    }
    ~ToolTestDoc() override
    {
        // Each object leaves the list before it is deleted, so the list holds no deleted pointer
        // while destructors run. The base and its lists are still whole at this point.
        while (!mObjects.IsEmpty())
            delete static_cast<WZObject*>(mObjects.RemoveHead());
        while (!mLayers.IsEmpty())
            delete static_cast<WZLayer*>(mLayers.RemoveHead());
    }
    // Takes ownership and appends. No undo step is noted here, as changes grows only through
    // RecordChange.
    WZObject* AddObject(WZObject* object, BOOL, BOOL) override
    {
        mObjects.AddTail(object);
        return object;
    }
    void RecordChange(WZObject* removed, WZObject* added, BOOL) override { changes.emplace_back(removed, added); }
    void SetCurrentObject(WZObject* object, int kindCode) override
    {
        dataBarObject = object;
        dataBarKind = kindCode;
    }
    WZToolSet* Tools() const override { return tools; }

    WZToolSet* tools = nullptr;
    std::vector<std::pair<WZObject*, WZObject*>> changes;
    WZObject* dataBarObject = nullptr;
    int dataBarKind = 0;
};

class RecordingToolHost : public IToolHost {
public:
    std::vector<int> families;
    int deselects = 0;
    bool locked = false;
    // One slot for each index from 0 to 8; RememberedTurnoutData must be asked for no other.
    const CObject* turnoutRecords[9] = {};
    bool IsLockedForEditing() const override { return locked; }
    void DeselectAll() override { ++deselects; }
    void SelectToolFamily(int kind, bool) override { families.push_back(kind); }
    const CObject* RememberedTurnoutData(int index) const override { return turnoutRecords[index]; }
};

// A clock moved by the tests, in milliseconds.
class ManualClock {
public:
    ManualClock() : clock(Sources()) { clock.NowMs(); }
    void Advance(int ms)
    {
        // One millisecond is 1000000 ticks at the frequency of 1000000000 set below. The cast
        // comes before the product because 32 bits would overflow from 2148 ms on.
        sNow += static_cast<std::int64_t>(ms) * 1000000;
        // Moved by the same amount, so that the counter and the multimedia time agree whichever
        // one the clock uses.
        sMm += static_cast<DWORD>(ms);
        clock.NowMs();
    }
    HiResClock clock;

private:
    static HiResClock::Sources Sources()
    {
        HiResClock::Sources s;
        s.counter = [] { return sNow; };
        s.frequency = 1000000000;
        s.multimedia = [] { return sMm; };
        return s;
    }
    // Shared by all instances and not set back by a new one, so time runs on from one test to the
    // next; measure differences, not absolute values.
    static inline std::int64_t sNow = 0;
    static inline DWORD sMm = 0;
};

} // namespace qvx::test
