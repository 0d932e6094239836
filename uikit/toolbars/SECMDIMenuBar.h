#pragma once
// SECMDIMenuBar: the menu bar of a multiple-document frame. While the active child is maximised it
// shows the child's icon first (dropping the child's system menu) and its minimise, restore and close
// buttons last, as the child's own caption would. The caption buttons are members of the bar, never
// stored with its buttons and always kept at the ends.

#include "platform/mfc/MdiFrame.h"
#include "uikit/toolbars/SECMenuBar.h"
#include "uikit/toolbars/SECTBMenuBtn.h"

// The maximised child's minimise, restore and close buttons, as one button with three parts.
class SECBtnCaption : public SECStdBtn {
public:
    enum Part { kNone = -1, kMinimize = 0, kRestore = 1, kClose = 2 };

    SECBtnCaption();

    BOOL CanDrag() const override { return FALSE; }
    BOOL OnLButtonDown(int x, int y) override;
    void OnMouseMove(int x, int y) override;
    void OnCancel() override;
    UINT OnLButtonUp(int x, int y) override;
    int GetToolInfo(int x, int y, TOOLINFO* pTI) override;
    void AdjustSize() override;
    void DrawFace(SECBtnDrawContext& ctx, BOOL bNoFrame, int& x, int& y, int& cx, int& cy,
                  int nImageWidth = -1) override;
    const SECBtnClass* GetButtonClass() const override { return &classSECBtnCaption; }

    // The part under a point of the bar; kNone when none or the child has no system menu.
    int HitTestPart(int x, int y) const;
    CRect PartRect(int nPart) const;
    enum GlyphState { kNormal, kPushed, kInactive };
    // Pushed while pressed on it; minimise and restore inactive when the child cannot be minimised.
    int PartState(int nPart) const;

    DWORD m_dwChildStyle = WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    int m_cxGlyph = 0;
    int m_cyGlyph = 0;
    int m_nPressedPart = kNone;

    static const SECBtnClass classSECBtnCaption;
};

// The maximised child's icon; pressing it drops the child's system menu.
class SECCapMenuBtn : public SECTBMenuBtn {
public:
    SECCapMenuBtn() { m_nType = kSECCapMenuBtn; }

    BOOL CanDrag() const override { return FALSE; }
    void AdjustSize() override;
    void DrawFace(SECBtnDrawContext& ctx, BOOL bNoFrame, int& x, int& y, int& cx, int& cy,
                  int nImageWidth = -1) override;
    const SECBtnClass* GetButtonClass() const override { return &classSECCapMenuBtn; }
    void DropMenu() override;

    HICON m_hIcon = nullptr;  // not owned

    static const SECBtnClass classSECCapMenuBtn;
};

class SECMDIMenuBar : public SECMenuBar {
    DECLARE_DYNCREATE(SECMDIMenuBar)
public:
    SECMDIMenuBar();
    ~SECMDIMenuBar() override;

    void GetBarInfoEx(SECControlBarInfo* pInfo) override;
    void SetBarInfoEx(SECControlBarInfo* pInfo, CFrameWnd* pFrameWnd) override;
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount) override;
    void RemoveAllButtons() override;
    int GetButtonHeight() const override;
    BOOL OnMenuModeMouse(const MSG& msg) override;
    BOOL DropButton(CRect rect, SECStdBtn* pBtn, BOOL bCopy, BOOL bNoUpdate = FALSE) override;
    BOOL ResetMenuBar(BOOL bNoRedraw) override;

    // Shows or hides the caption buttons for the active child; TRUE when anything changed.
    virtual BOOL UpdateCaptionButtons(BOOL bHide);
    virtual BOOL SetMenuMaskAndCaption(DWORD dwMask);

    // The MDI frame's active child, or null.
    CMDIChildWnd* GetActiveChild() const;
    SECBtnCaption& CaptionButton() { return m_btnCaption; }
    SECCapMenuBtn& SysMenuButton() { return m_btnSysMenu; }

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);

    // Takes the caption buttons out of the button array (they are members, not the array's).
    void TakeOutCaptionButtons();
    void AddCaptionButtons();
    void SetCaptionVisible(SECStdBtn& btn, BOOL bShow);

    SECBtnCaption m_btnCaption;
    SECCapMenuBtn m_btnSysMenu;
    DWORD m_dwPressTick = 0;

    DECLARE_MESSAGE_MAP()
};
