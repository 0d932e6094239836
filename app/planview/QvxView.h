#pragma once
// CQvxView: the plan view. It shows the document in one of six axis views at the document's zoom
// and scroll origin (logical units of MM_HIENGLISH, y up), scrolls by whole pixels, zooms with the
// wheel, pans with the middle button, paints the plan through DrawPlan and keeps the selection's
// resize tracker and the hatched rectangles of the groups opened for editing.

#include "app/planview/PeriodicWork.h"
#include "objects/DrawContext.h"
#include "objects/tools/ToolView.h"
#include "platform/mfc/RectTracker.h"
#include "platform/mfc/View.h"

#include <array>
#include <memory>
#include <vector>

class CClientDC;
class CDocInfo;
class CQvxDoc;
class CResizeTracker;
class CRulerSplitterWnd;
class CScrollBar;
class WZObject;
class WZTool;

// The drawing context of a plan window: the mapping of the document plus the window's services.
class CPlanViewContext : public CDrawContext {
public:
    explicit CPlanViewContext(CWnd& window) : mWindow(window) {}
    bool HasWindow() const override { return mWindow.m_hWnd != nullptr; }
    void InvalidateDeviceRect(const RECT& rect, bool erase) const override;
    void LogicalToDevice(RECT& rect) const override;
    bool MarkerRectToLogical(POINT plan, int size, RECT& out) const override;

private:
    CWnd& mWindow;
};

class CQvxView : public CView, public IToolView {
    DECLARE_DYNCREATE(CQvxView)
public:
    // Private messages of the view.
    static constexpr UINT kMsgGroupLevelChange = 0x883F;
    static constexpr UINT kMsgSelectionChanged = 0x8840;
    static constexpr UINT kMsgOpenQueued = 0x8851;
    static constexpr UINT kMsgRedrawOverlay = 0x885F;
    static constexpr UINT kMsgUpdateScrollRanges = 0x886D;
    static constexpr UINT kCmdCenterOnSelection = 34245;
    static constexpr int kMaxGroupLevels = 22;
    static constexpr int kTooManyNestedGroups = 5108;
    static constexpr int kNoWheelDelta = 10000;

    CQvxView();
    ~CQvxView() override;

    CQvxDoc* Document() const;
    // The document state; null without a document.
    CDocInfo* DocInfo() const;

    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    // MM_HIENGLISH; on a printer DC also places the current page.
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;

    // --- mapping, scrolling, wheel and pan (QvxView.cpp) ---
    // The view's context filled from the document state: zoom, direction, scroll origin, client size.
    CPlanViewContext& SyncContext();
    // Scrolls one axis by a scroll-bar code; answers the pixels moved.
    int ScrollByCode(bool horizontal, UINT code, int trackPosition);
    void WheelScrollVertical(int delta);
    void WheelScrollHorizontal(int delta);
    // The factor of one wheel notch: steps = |delta| / smallest delta seen.
    double WheelZoomFactor(int delta);
    void WheelZoom(int delta, CPoint screenPoint);
    void ZoomAtScreenPoint(double factor, CPoint screenPoint, bool centreAfter);
    bool ZoomKey(UINT character);
    // The panning branch of mouse moves; false when not panning.
    bool PanTo(CPoint point);
    bool IsPanning() const { return mPanning != 0; }
    void HideScrollBars();
    void NotifyRulers(int kind, int ox, int oy, const CPoint* point);
    void RecordViewCorner();
    void SetSizeDisplay(bool on) { mSizeDisplay = on ? 1 : 0; }

    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnMButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnUpdateScrollRanges(WPARAM wParam, LPARAM lParam);
    afx_msg void OnCenterViewOnSelection();
    afx_msg void OnUpdateCenterViewOnSelection(CCmdUI* pCmdUI);

    // --- painting (QvxViewDraw.cpp) ---
    void RefreshGroupTrackers(CDC* dc);
    // Paints the view into a new 24-bit DIB section selected into memDC; null when refused.
    HBITMAP RenderToDib(CDC* memDC, int width, int height);
    afx_msg LRESULT OnRedrawOverlay(WPARAM wParam, LPARAM lParam);
    // The object under the select tool's cursor in the highlight colour, over the painted plan.
    void DrawHoverHighlight(CDC* dc);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    // Moves the trackers by the pending shift and draws them (not on the map or off screen).
    void DrawTrackers(CDC* dc);
    bool IsDrawing() const { return mDrawing; }

    // --- printing (QvxViewPrint.cpp) ---
    // Pages of the document's grid go to the printer at the print scale; the page set-up comes first.
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    // The running print job's mapping and page; null outside printing.
    struct PrintJob;
    std::shared_ptr<PrintJob> mPrintJob;

    // --- resize tracker and group levels (QvxViewGroups.cpp) ---
    afx_msg LRESULT OnSelectionChanged(WPARAM wParam, LPARAM lParam);
    void UpdateSelectionTracker(int mode, const RECT& logical, bool eraseOld);
    void EraseResizeTracker(bool invalidate);
    afx_msg LRESULT OnGroupLevelChange(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnOpenGroupRequest(WPARAM wParam, LPARAM lParam);
    void MakeGroupTracker(int level, const RECT& logical);
    void DropGroupTracker(int level);
    // The live resize of the selection through its tracker (QvxViewResize.cpp): copies of the selected
    // objects are made at the press on a handle (the sources hide), scaled while the tracker is dragged
    // and, when it is let go, put in the document in one undo step; cancelled, they are dropped.
    bool BeginResize(int handle);
    // Called by the tracker at each change: scales the copies and keeps the rectangle at least one
    // logical unit across; rect (device units) comes back as the copies' new extent.
    void ResizeSelectionToTracker(int handle, RECT& rect);
    void EndResize(bool accepted);
    bool IsResizing() const { return !mResizeCopies.empty(); }
    int OpenLevelCount() const { return mOpenLevels; }
    WZObject* LevelGroup(int level) const { return level >= 0 && level < mOpenLevels ? mLevelGroups[level] : nullptr; }
    CResizeTracker* SelectionTracker() const { return mSelectionTracker.get(); }
    bool IsTrackerShown() const { return mTrackerShown; }
    bool IsOverResizeHandle();

    // --- IToolView: rectangles and points in logical units without the scroll origin ---
    const CDrawContext& Context() const override;
    CDC* DeviceContext() override;
    void SetCapture() override;
    bool HasCapture() const override;
    void ReleaseCapture() override;
    CRect ClientRect() const override;
    void PaintNow(bool erase) override;
    void PostPaint() override;
    void Scroll(int dx, int dy) override;
    bool TrackRubberBand(CPoint from, CRect& band) override;
    COLORREF ReadPixel(CPoint device) override;
    bool SetCursor(int cursorId) override;
    void ShowAt(double zoom, CPoint scrollOrigin) override;
    void MoveCursorToMiddle() override;
    double InputAgeMs() const override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void ApplyScroll(bool horizontal, LONG newOrigin);
    void ShiftTrackers(int dx, int dy);
    void RefreshScrollBars();

    mutable CPlanViewContext mContext{*this};
    // The client area in pixels and in logical units when they were last measured: the screen mapping
    // is fixed, so only a resize changes the logical size.
    CSize mMeasuredClientPixels{-1, -1};
    CSize mMeasuredClientSize{0, 0};
    std::unique_ptr<CClientDC> mToolDC;
    int mPanning = 0;
    // Last mouse point (device), updated by every button and move message.
    CPoint mLastMouse{0, 0};
    int mSmallestWheelDelta = kNoWheelDelta;
    int mSizeDisplay = 0;
    bool mDrawing = false;
    bool mFirstPaintPending = false;
    bool mActive = false;

    std::unique_ptr<CResizeTracker> mSelectionTracker;
    bool mTrackerShown = false;
    int mOpenLevels = 0;
    std::array<std::unique_ptr<CRectTracker>, kMaxGroupLevels> mLevelTrackers;
    std::array<CObList*, kMaxGroupLevels> mSavedLists{};
    std::array<WZObject*, kMaxGroupLevels> mLevelGroups{};
    RECT mLastTrackerRect{0, 0, 0, 0};
    int mResizeHandle = -1;
    bool mResizeChanged = false;
    std::vector<std::unique_ptr<WZObject>> mResizeCopies;
    std::vector<WZObject*> mResizeSources;
    // The diagonal through the dragged corner (view-plane metres) and the selection's box at the press.
    WZVector3 mResizeLine[2];
    WZVector3 mSelectionBoxMin;
    WZVector3 mSelectionBoxMax;
    void ScaleResizeCopies(CDC& dc, int handle, RECT& logical);

    // ---------------------------------------------------------------- input and periodic work
    // (QvxViewInput.cpp, QvxViewTick.cpp)
public:
    // The document logical point of a device point (prepared DC, scroll origin added) and the model
    // point under it (third coordinate 0).
    CPoint DocumentLogicalPoint(CPoint device);
    WZVector3 ModelPointAt(CPoint device);

    // The point a tool gets for a device point: logical units without the scroll origin.
    CPoint ToolPoint(CPoint device);
    // A part dragged in from the library bar, with the left button still down: the select tool
    // carries it from the pointer until it is dropped. False (the part freed) when the plan cannot
    // take it now.
    bool PlaceDraggedPart(std::unique_ptr<WZObject> part);
    // A press on a handle of the selection's resize tracker starts a resize; false when none was hit.
    bool StartResizeAt(CPoint point);

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    void UndoDoubleClickObject(CQvxDoc& doc, WZTool* tool);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    // Activation: the frame's title, the data bar and the main frame follow the active plan view; the
    // view becomes the document's plan view for the tools.
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void ActivatePlan();
    bool IsActive() const { return mActive; }
    // The object an update hint names (hints 1 to 4 pass a pointer), when it is one of the document's
    // own; null otherwise. The pointer is compared, never followed, until it is found.
    WZObject* DocumentObjectOfHint(CObject* hint) const;
    // Private messages (each answers 0).
    LRESULT OnRemoveAnimation(WPARAM wParam, LPARAM lParam);
    LRESULT OnPolygonSides(WPARAM wParam, LPARAM lParam);
    LRESULT OnLayoutWizardRequest(WPARAM wParam, LPARAM lParam);
    LRESULT OnIdlePoll(WPARAM wParam, LPARAM lParam);
    // The input messages and the private messages above reach their handlers here, before the map.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // The last right click in the plan (document logical) and the point of the object clicked nearest
    // to it (model).
    CPoint mRightClickPoint{0, 0};
    WZVector3 mRightClickNearest;
    bool mLeftPressed = false;
    bool mRightPressed = false;
    // Set while a context menu is tracked (the tool cursor is left alone).
    bool mMenuShown = false;
    // The floating Tool Kit toggled by right clicks on empty space.
    bool mToolKitShownByRightClick = false;
    bool mToolKitHidePending = false;

private:
    // Guards of the input handlers: a handler meeting one of its guards returns at once.
    enum Guard : unsigned {
        kGuardNoDocument = 1u << 0,
        kGuardLocked = 1u << 1,
        kGuardTransfer = 1u << 2,
        kGuardLoading = 1u << 3,
        kGuardSwitching = 1u << 4,
        kGuardClosing = 1u << 5,
        kGuard3D = 1u << 6,
        kGuardShuttingDown = 1u << 7,
    };
    bool IsGuarded(unsigned guards) const;
    WZTool* CurrentTool() const;
    // After a tool finished its action: the zoom tool gives way to the previous tool; others clear
    // the selection and make the family to return to current.
    void FinishToolAction(WZTool& tool);
    // The moved point of the document (when there is one) in the main frame's position panes.
    void ReportMovedPoint(bool measuring);
    void ShowContextMenu(CPoint point);
    void ShowEditPopup(CPoint point);
    // Shift+F10 or the menu key: the pop-up a right click on the selection (or the plan) gives.
    void ShowKeyboardContextMenu();
    // Right click on empty space with the floating Tool Kit: true when the click only toggled it.
    bool ToggleToolKitByRightClick(CPoint point);
    bool ToolKitHidesOnEscape();
    void TrackPopup(UINT menuId, int subMenu, const CPoint& screen);
    void OnArrowKey(UINT key);
    void OnAltArrowKey(UINT key);
    // The current prototype updates the cursor; true when it answered non-zero.
    bool UpdatePrototypeCursor(bool forDoubleClick);
    void OnBecameActive();

    // Holds the view for one input event: the context is fresh at the start and the tool DC goes at the end.
    class ToolEvent {
    public:
        explicit ToolEvent(CQvxView& view) : mView(view) { mView.SyncContext(); }
        ~ToolEvent();
        ToolEvent(const ToolEvent&) = delete;
        ToolEvent& operator=(const ToolEvent&) = delete;

    private:
        CQvxView& mView;
    };

    planview::CPeriodicWork mPeriodicWork;

    // ---------------------------------------------------------------- view commands
    // (QvxViewCommands.cpp)
public:
    static constexpr UINT kCmdShowToolKitHere = 34228;
    static constexpr UINT kCmdMove3DOrigin = 34237;
    static constexpr UINT kCmdMove3DOriginHere = 34238;
    static constexpr UINT kCmdSectionalBuilder = 34521;
    static constexpr UINT kCmdRulers = 35267;
    static constexpr UINT kCmdHideRulers = 35270;
    static constexpr UINT kCmdProperties = 32792;
    static constexpr UINT kCmdModifyGroupColors = 34544;
    static constexpr UINT kMsgSectionalBuilder = 0x885D;

    afx_msg void OnShowToolKitHere();
    afx_msg void OnMove3DOrigin();
    // The 3D origin moves to the plan point the context menu was opened at, at height 0.
    afx_msg void OnMove3DOriginHere();
    afx_msg void OnUpdateMove3DOrigin(CCmdUI* pCmdUI);
    afx_msg void OnSectionalBuilder();
    // Opens the sectional builder on the library for this view's document.
    void OpenSectionalBuilder(const CString& libraryPath);
    afx_msg LRESULT OnSectionalBuilderRequest(WPARAM wParam, LPARAM lParam);
    afx_msg void OnRulers();
    afx_msg void OnUpdateRulers(CCmdUI* pCmdUI);
    afx_msg void OnHideRulers();
    // The selected object's property sheet; its OK is one undo step.
    afx_msg void OnEditProperties();
    afx_msg void OnUpdateEditProperties(CCmdUI* pCmdUI);
    // The first selected group, on a copy that one undo step takes back, in the 3D view's group
    // editor (ViewGroupColors.cpp).
    afx_msg void OnModifyGroupColors();
    afx_msg void OnUpdateModifyGroupColors(CCmdUI* pCmdUI);
    // The ruler splitter the view lies in; null elsewhere.
    CRulerSplitterWnd* RulerSplitter() const;
    // The first display: the remembered zoom and view position of every direction, ending on the top view.
    void RestoreRememberedViews();
    // The first display maximises the plan's window when the last one was maximised at exit.
    void MaximizeIfLastWasMaximized();
    // The cursor the current tool asked for last (0: none yet).
    int ToolCursor() const { return mToolCursor; }

private:
    int mToolCursor = 0;
};

// Paints the plan into a DC with the context's zoom, direction, scroll origin and pass: grid,
// objects, selection, feedback and (with a view) its trackers, under the drawing lock. With
// queryClientArea the view's client area is painted; with overlayOnly the objects are not.
void DrawPlan(CDC* dc, CDocInfo& doc, CDrawContext& context, CQvxView* view, bool queryClientArea,
              bool overlayOnly);
