#pragma once
// The plan view's first form: a white page that hands the document the program's services.

#include "platform/mfc/View.h"

class CDrawContext;

class CQvxView : public CView {
    DECLARE_DYNCREATE(CQvxView)
public:
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;

    // ---- frame (rulers, child frame, view animations): what they read of the view.
    // The mapping the view paints with: zoom, orientation and scroll origin (logical units).
    virtual void GetViewMapping(CDrawContext& out) const;
};
