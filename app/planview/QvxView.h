#pragma once
// The plan view's first form: a white page that hands the document the program's services.

#include "app/planview/PeriodicWork.h"
#include "app/planview/PlanToolView.h"
#include "platform/mfc/View.h"

class CDocInfo;
class CQvxDoc;
class WZObject;
class WZTool;

class CQvxView : public CView {
    DECLARE_DYNCREATE(CQvxView)
public:
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;

    // ---------------------------------------------------------------- input and periodic work
    // (QvxViewInput.cpp, QvxViewTick.cpp)
public:
    CQvxDoc* GetQvxDocument() const;
    // The plan as the tools see it.
    IToolView& ToolView() { return mToolView; }
    // The document logical point of a device point (prepared DC, scroll origin added) and the model
    // point under it (third coordinate 0).
    CPoint DocumentLogicalPoint(CPoint device);
    WZVector3 ModelPointAt(CPoint device);

    // The mapping and scrolling the input needs of the view's drawing side (least forms in
    // QvxViewMappingStandIn.cpp until that side lands).
    CPoint ScrollOrigin() const;
    void FillScreenContext(CDrawContext& context) const;
    void ScrollByPixels(int dx, int dy);
    void ShowAt(double zoom, CPoint scrollOrigin);
    bool IsPanning() const;
    void PanMouseMove(CPoint point);
    // A press on a handle of the selection's resize tracker starts a resize; false when none was hit.
    bool StartResizeAt(CPoint point);

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    // Activation: the frame's title, the data bar and the main frame follow the active plan view; the
    // view becomes the document's plan view for the tools.
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    void ActivatePlan();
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
    // Last mouse point (device), updated by every button and move message.
    CPoint mLastMouse{0, 0};
    bool mActive = false;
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
    // Right click on empty space with the floating Tool Kit: true when the click only toggled it.
    bool ToggleToolKitByRightClick();
    void TrackPopup(UINT menuId, int subMenu, const CPoint& screen);
    void OnArrowKey(UINT key);
    void OnAltArrowKey(UINT key);
    // The current prototype updates the cursor; true when it answered non-zero.
    bool UpdatePrototypeCursor(bool forDoubleClick);
    void OnBecameActive();

    CPlanToolView mToolView{*this};
    planview::CPeriodicWork mPeriodicWork;
};
