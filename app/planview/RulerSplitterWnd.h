#pragma once
// The four panes beside a plan view: a corner cell, the horizontal ruler above the view, the
// vertical ruler to its left, and the plan view itself at row 1, column 1. The user cannot move the
// bars; the rulers are shown or hidden by the preference ShowRulers.

#include "platform/mfc/Splitter.h"

class CDocInfo;
class CQvxView;
class CRulerView;
class CRulerCornerView;

class CRulerSplitterWnd : public CSplitterWnd {
    DECLARE_DYNCREATE(CRulerSplitterWnd)
public:
    static constexpr int kRulerSize = 16;
    static constexpr int kShownGap = 3;
    static constexpr int kHiddenGap = 1;

    CRulerSplitterWnd();

    // The 2 x 2 panes in the parent frame, the context's view class at row 1, column 1; false at
    // the first pane that cannot be made.
    bool CreateRulers(CCreateContext* context, CWnd* parent);
    // Rulers of 16 pixels with gaps of 3, or rows and columns of 0 with gaps of 1.
    void ShowRulers(bool show);
    // kind 1: the vertical origin moved, 2: the horizontal one, 3: the cursor is at (x, y) in plan
    // client pixels.
    void UpdateRulers(int kind, int originX, int originY, int x, int y, CDocInfo* doc);

    CQvxView* PlanView() const;
    CRulerView* Ruler(bool horizontal) const;
    CRulerCornerView* Corner() const;

    bool mRulersShown = false;
    CDocInfo* mDocInfo = nullptr;

protected:
    // The bars stay where they are.
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point) {}
    afx_msg void OnMouseMove(UINT nFlags, CPoint point) {}
    DECLARE_MESSAGE_MAP()

private:
    void HandDocInfo(CDocInfo* doc);
    void ApplyLayout(int size, int gap);

    // The layout last applied; laying out the same again would repaint every pane (the plan too).
    int mLaidOutSize = -1;
    int mLaidOutGap = -1;
};
