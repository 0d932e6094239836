#pragma once
// SECWndBtn: a button that hosts a child window (an edit field, a combo box) in place of its image
// while its toolbar is horizontal, and shows as an image button while it is vertical. A derived class
// makes the window.

#include "uikit/toolbars/SECStdBtn.h"

class SECWndBtn : public SECStdBtn {
public:
    SECWndBtn() { m_nType = kSECWndBtn; }

    BOOL m_bShown = FALSE;
    int m_nWidth = 0;
    int m_nMinWidth = 0;
    int m_nCreateHeight = 0;
    int m_nWndHeight = 0;

    void SetMode(BOOL bVertical) override;
    void SetStyle(DWORD nStyle) override;
    void SetPos(int x, int y) override;
    void Invalidate(BOOL bErase = FALSE) const override;
    // Class data: control id, window style, width (low 16) and minimum width (high 16), height.
    void Init(SECCustomToolBar* pToolBar, const DWORD* pData) override;
    void Draw(CDC& dc, SECBtnDrawContext& ctx) override;
    void OnVisibilityChange() override;
    int GetToolInfo(int x, int y, TOOLINFO* pTI) override;
    void Inform(int nCode, void* pData) override;
    void AdjustSize() override;
    void GetStateData(int& nSize, BYTE*& pData) override;
    void SetStateData(int nSize, const BYTE* pData) override;
    virtual BOOL OnWindowLButtonDown(UINT nFlags, int x, int y);
    // The hosted window's cursor: the resize cursor on a selected, resizable right edge; TRUE when set.
    BOOL OnWindowSetCursor(int x);
    // The selection frame around the hosted window, drawn after its own painting.
    void FrameSelection();
    virtual CWnd* GetWnd() = 0;
    virtual BOOL CreateWnd(CWnd* pParent, DWORD dwStyle, CRect& rect, int nID) = 0;

    const CWnd* GetWndConst() const { return const_cast<SECWndBtn*>(this)->GetWnd(); }

protected:
    void MoveWnd();
    // Within 3 pixels left of the right edge of a shown, selected and resizable window.
    BOOL IsOnResizeEdge(int x) const;
    BYTE m_stateData[2] = {0, 0};
};
