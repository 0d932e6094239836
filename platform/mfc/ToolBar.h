#pragma once
// CToolBar: the toolbar control as a control bar. Buttons come from a toolbar resource and the bitmap
// of the same id; the bar wraps its buttons into rows to fit where it is docked or floats, refreshes
// their states in idle time and shows tips and prompts for them.

#include <map>
#include <vector>

#include "platform/mfc/ControlBar.h"
#include "platform/mfc/ToolBarButtons.h"
#include "platform/user/ResourceData.h"
#include "platform/user/Resources.h"

// Button styles as GetButtonStyle answers them: the control's style in the low word, its state in
// the high word with the enabled bit read as "disabled".
constexpr UINT TBBS_BUTTON = BTNS_BUTTON;
constexpr UINT TBBS_SEPARATOR = BTNS_SEP;
constexpr UINT TBBS_CHECKBOX = BTNS_CHECK;
constexpr UINT TBBS_GROUP = BTNS_GROUP;
constexpr UINT TBBS_CHECKGROUP = BTNS_GROUP | BTNS_CHECK;
constexpr UINT TBBS_DROPDOWN = BTNS_DROPDOWN;
constexpr UINT TBBS_AUTOSIZE = BTNS_AUTOSIZE;
constexpr UINT TBBS_CHECKED = MAKELONG(0, TBSTATE_CHECKED);
constexpr UINT TBBS_PRESSED = MAKELONG(0, TBSTATE_PRESSED);
constexpr UINT TBBS_DISABLED = MAKELONG(0, TBSTATE_ENABLED);
constexpr UINT TBBS_HIDDEN = MAKELONG(0, TBSTATE_HIDDEN);
constexpr UINT TBBS_INDETERMINATE = MAKELONG(0, TBSTATE_INDETERMINATE);
constexpr UINT TBBS_WRAPPED = MAKELONG(0, TBSTATE_WRAP);

// Loads a bitmap resource (a packed DIB) as a screen bitmap; in a table of up to 256 colours black,
// dark grey, light grey and white become the button text, shadow, face and highlight colours.
HBITMAP AfxLoadSysColorBitmap(HINSTANCE hInst, HRSRC hRsrc);

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
public:
    CToolBar();
    ~CToolBar() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
    BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                  DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                  UINT nID = AFX_IDW_TOOLBAR);
    void SetOwner(CWnd* pOwnerWnd);

    // Buttons from the RT_TOOLBAR resource and images from the bitmap of the same id; a failure keeps
    // the buttons and images there were.
    BOOL LoadToolBar(UINT nIDResource);
    BOOL LoadBitmap(UINT nIDResource);
    BOOL SetBitmap(HBITMAP hbmImageWell);
    // One button per id, 0 for a separator; without ids, nIDCount empty buttons.
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
    void SetSizes(SIZE sizeButton, SIZE sizeImage);
    void SetHeight(int cyHeight);

    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    virtual void GetItemRect(int nIndex, LPRECT lpRect) const;
    UINT GetButtonStyle(int nIndex) const;
    void SetButtonStyle(int nIndex, UINT nStyle);
    void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
    void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
    BOOL SetButtonText(int nIndex, LPCTSTR lpszText);
    CString GetButtonText(int nIndex) const;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override;
    void OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle) override;

    HINSTANCE m_hInstImageWell = nullptr;
    HRSRC m_hRsrcImageWell = nullptr;
    HBITMAP m_hbmImageWell = nullptr;
    BOOL m_bDelayedButtonLayout = TRUE;
    CSize m_sizeImage{16, 15};
    CSize m_sizeButton{23, 22};

protected:
    using Buttons = CToolBarButtons::Buttons;
    Buttons GetButtons() const { return m_buttons.GetButtons(); }
    BOOL GetButton(int nIndex, TBBUTTON* pButton) const { return m_buttons.GetButton(nIndex, pButton); }
    // Writes a changed button back by taking it out and putting the new one in its place.
    void SetButton(int nIndex, const TBBUTTON& button);
    // The layout of the buttons for a mode of CalcDynamicLayout; with LM_COMMIT the rows are kept.
    CSize CalcLayout(DWORD dwMode, int nLength = -1);
    int SeparatorWidth() const;
    // Gaps below rows that end on a separator, unless the control is flat.
    bool SeparatorGaps() const { return (GetStyle() & TBSTYLE_FLAT) == 0; }
    BOOL AddReplaceBitmap(HBITMAP hbmImageWell);

    CToolBarButtons m_buttons{*this, m_sizeButton};
    BOOL m_bInCommit = FALSE;

    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp);
    afx_msg void OnNcPaint();
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSysColorChange();
    afx_msg LRESULT OnSetBitmapSize(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSetButtonSize(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

// Updates one button through the control: enabled, checked or indeterminate; texts are not shown.
class CToolCmdUI : public CToolButtonCmdUI {
public:
    CToolBar* m_pBar = nullptr;

protected:
    UINT GetButtonStyle() const override { return m_pBar->GetButtonStyle(static_cast<int>(m_nIndex)); }
    void SetButtonStyle(UINT nStyle) override { m_pBar->SetButtonStyle(static_cast<int>(m_nIndex), nStyle); }
};
