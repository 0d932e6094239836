#pragma once
// The plan view's first form: a white page that hands the document the program's services.

#include "platform/mfc/View.h"

class CQvxView : public CView {
    DECLARE_DYNCREATE(CQvxView)
public:
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;
};
