#pragma once
// One ruler strip beside the plan view: ticks and labels of model coordinates in the document's
// length unit, measured from the grid origin, on the plan view's own mapping; a marker follows the
// cursor.

#include "platform/mfc/View.h"

class CDocInfo;
class CDrawContext;
class CQvxView;

class CRulerView : public CView {
    DECLARE_DYNCREATE(CRulerView)
public:
    static constexpr int kHorizontal = 1;
    static constexpr int kVertical = 0;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnDraw(CDC* pDC) override;

    // An update from the plan view (CRulerSplitterWnd::UpdateRulers).
    void Update(int kind, int x, int y);
    // The cursor marker at plan client pixel x (horizontal) or y (vertical), drawn inverted.
    void MoveMarker(int x, int y);
    bool IsHorizontal() const { return mOrientation == kHorizontal; }

    int mOrientation = kHorizontal;
    int mMarkerX = -1;
    int mMarkerY = -1;
    CDocInfo* mDocInfo = nullptr;
    CRect mClientRect;
    CRect mPlanRect;
    double mOffsetX = 0.0;
    double mOffsetY = 0.0;
    double mAxisSign = 1.0;
    double mLowX = 0.0;
    double mHighX = 0.0;
    double mLowY = 0.0;
    double mHighY = 0.0;
    double mUnitsPerMetre = 1.0;

protected:
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    CQvxView* PlanView() const;
    void Measure(CDC& planDC, const CDrawContext& mapping, const CRect& planClient);
    void DrawTicks(CDC* dc, CDC& planDC, const CDrawContext& mapping, int offset, bool labels, double step);
    void InvertMarker(CDC& dc, int position);
};
