#pragma once
// The document window: a sheet of the main frame's workbook holding one view of its document at a
// time, either the plan view with its rulers (in a ruler splitter) or the 3D view alone.

#include "uikit/docking/SECWorkbookWnd.h"

#include <memory>

class CDocInfo;
class CRulerSplitterWnd;

class CChildFrame : public SECWorksheetWnd {
    DECLARE_DYNCREATE(CChildFrame)
public:
    CChildFrame();
    ~CChildFrame() override;
    // With the main frame's menu bar the document menu shows there, never as the frame's own menu.
    void OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    // The document's keys are translated by the main frame, in whose context its commands route
    // (here first, then the main frame); translated here they would never reach the main frame.
    BOOL PreTranslateMessage(MSG* pMsg) override { return CWnd::PreTranslateMessage(pMsg); }
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

    // Replaces the view by a new one of the class; the document stays open and unchanged. 1 also
    // when the class is shown already (nothing happens), 0 when the class is unknown or no view is
    // made.
    int SwitchView(CRuntimeClass* viewClass);
    // 0 while there is no 3D view class.
    int SwitchTo3DView() { return SwitchView(m3DViewClass); }
    int SwitchToPlanView() { return SwitchView(mPlanViewClass); }
    void ShowRulers(bool show);
    void UpdateRulers(int kind, int originX, int originY, int x, int y, CDocInfo* doc);
    CRulerSplitterWnd* RulerSplitter() const { return mRulerSplitter.get(); }

    CRuntimeClass* mPlanViewClass;
    // Null refuses the 2D/3D switch (tests that have no 3D view).
    CRuntimeClass* m3DViewClass;

protected:
    // The chosen plan brings the bars, buttons and 3D indicator of its own mode.
    afx_msg void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    // The document's window goes with it: the Data bar lets go of the objects it showed of it.
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // A new view of the class as the frame's only pane (without rulers); null when none is made.
    CView* CreatePlainView(CCreateContext& context);
    // A view of the class for the document; the plan view comes in its ruler splitter.
    CView* CreateViewOf(CRuntimeClass* viewClass, CDocument* doc);
    bool CreateRulerSplitter(CCreateContext* context);

    std::unique_ptr<CRulerSplitterWnd> mRulerSplitter;
};
