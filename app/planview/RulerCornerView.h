#pragma once
// The corner cell where the rulers meet: dragging from it into the plan view places the grid
// origin (cross lines follow the cursor), double-clicking resets it.

#include "foundation/WZVector3.h"
#include "platform/mfc/View.h"

class CDocInfo;
class CQvxView;

class CRulerCornerView : public CView {
    DECLARE_DYNCREATE(CRulerCornerView)
public:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnDraw(CDC* pDC) override {}

    // Escape in the plan view during a drag: the cross lines go, the origin stays.
    void CancelDrag();
    bool IsDragging() const;

    CDocInfo* mDocInfo = nullptr;
    int mLastCrossX = -1;
    int mLastCrossY = 1;

protected:
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    // The "Ruler popup" of menu 7060 (hide the rulers, enter the grid origin), for the main frame.
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    CQvxView* PlanView() const;
    // The cursor of this window's point in plan client pixels, not left of or above the plan.
    CPoint PlanCursor(CPoint point) const;
    // The model point under a plan client pixel, snapped to the snap grid.
    WZVector3 DropPoint(CQvxView& plan, CPoint cursor) const;
    void EraseCross(CQvxView& plan);
    void DrawCross(CQvxView& plan, const WZVector3& at);
    void XorLine(CQvxView& plan, bool vertical, int at);
    // Grid origin moved: the plan repaints, the data bars refresh, the main frame hears of it.
    void ReportOriginChange(CQvxView& plan);
    void RulersFollow();
};

namespace qvx {

// The grid origin after a drop at the model point in the view orientation: the two components in
// the view's plane become the negated point; withThird (Shift held) also zeroes the third.
WZVector3 OriginAfterDrop(const WZVector3& origin, const WZVector3& drop, int orientation, bool withThird);
// The grid origin after a reset: all zero, or (inPlaneOnly) only the two in-plane components.
WZVector3 OriginAfterReset(const WZVector3& origin, int orientation, bool inPlaneOnly);

} // namespace qvx
