#pragma once
// SECDockableFrame: the frame that holds a document's view while the document is docked at a side
// of the MDI main window or floats beside it. It is the only child of a control bar and behaves
// towards the main window like an MDI child: it becomes the active frame, brings its menu and
// accelerators, titles itself after its document and carries the extended caption commands.

#include <memory>
#include <string>

#include "uikit/docking/SECFrameWnd.h"
#include "uikit/docking/SECMsgFilter.h"

class SECMDIFrameWnd;

class SECDockableFrame : public SECFrameWnd {
    DECLARE_DYNCREATE(SECDockableFrame)
public:
    // The caption text's limit, terminator included.
    static constexpr size_t kTitleBufferSize = 516;

    SECDockableFrame();
    ~SECDockableFrame() override;

    HMENU m_hMenuShared = nullptr;  // the template's
    std::unique_ptr<SECMsgFilter> m_pMsgFilter;
    SECMsgFilter::DescriptorTable m_filterTable;

    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_CAPTION | WS_SYSMENU | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = nullptr, void* pContext = nullptr) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL DestroyWindow() override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    void OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt) override;

    virtual BOOL IsFloatingFrame() const;
    virtual void SetCaptionButtons(DWORD dwOptions);

    // The MDI main window this frame reports to, or null.
    SECMDIFrameWnd* GetMDIFrame() const;
    // Every window from this frame up through its parents is visible.
    BOOL IsShown() const;
    // The caption text: title, ":n" for a second window, within the buffer on a UTF-8 boundary.
    static std::string MakeTitle(const std::string& docTitle, int nWindow);

protected:
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    afx_msg void OnParentNotify(UINT message, LPARAM lParam);
    afx_msg void OnNcLButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnNcRButtonDown(UINT nHitTest, CPoint point);
    afx_msg void OnNcRButtonUp(UINT nHitTest, CPoint point);
    afx_msg void OnNcRButtonDblClk(UINT nHitTest, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg void OnNcPaint();
    afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // Offers the message being handled to the filters; TRUE when they handled it.
    BOOL Filter();
    // Another shown dockable frame to activate, or null.
    SECDockableFrame* FindOtherShownFrame(SECMDIFrameWnd* pMain) const;
};
