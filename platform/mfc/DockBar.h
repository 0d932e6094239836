#pragma once
// CDockBar: the strip along one side of a frame (or inside a floating frame) that holds docked
// bars in rows. m_arrBars keeps the rows: index 0 is null, a null ends a row, a small integer is
// the id of a bar that left and may come back there, anything else is a bar.

#include "platform/core/CObArray.h"
#include "platform/mfc/ControlBar.h"

class CDockBar : public CControlBar {
    DECLARE_DYNAMIC(CDockBar)
public:
    explicit CDockBar(BOOL bFloating = FALSE);

    BOOL m_bFloating;
    CPtrArray m_arrBars;
    BOOL m_bLayoutQuery = FALSE;
    CRect m_rectLayout;

    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID);
    BOOL IsDockBar() const override { return TRUE; }
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void GetBarInfo(CControlBarInfo* pInfo) override;
    void SetBarInfo(CControlBarInfo* pInfo, CFrameWnd* pFrameWnd) override;

    int GetDockedCount() const;
    virtual int GetDockedVisibleCount() const;
    // Docks at a screen rectangle (the row and place nearest its middle), or in a new last row.
    void DockControlBar(CControlBar* pBar, LPCRECT lpRect = nullptr);
    // Puts the bar back where its placeholder is; docks it as above when there is none.
    void ReDockControlBar(CControlBar* pBar, LPCRECT lpRect = nullptr);
    // nAddPlaceHolder 1 leaves the bar's id where it was; an emptied row is dropped.
    BOOL RemoveControlBar(CControlBar* pBar, int nPosExclude = -1, int nAddPlaceHolder = 0);
    void RemovePlaceHolder(CControlBar* pBar);
    int FindBar(CControlBar* pBar, int nPosExclude = -1) const;
    // The bar at an index; null for a row end or a placeholder.
    CControlBar* GetDockedControlBar(int nPos) const;
    static bool IsPlaceHolder(void* p) { return p && reinterpret_cast<UINT_PTR>(p) <= 0xFFFF; }
    static void* PlaceHolderOf(UINT nID) { return reinterpret_cast<void*>(static_cast<UINT_PTR>(nID)); }

protected:
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg void OnNcDestroy();

    int Insert(CControlBar* pBar, CRect rect, CPoint ptMid);
    void AttachBar(CControlBar* pBar);

    DECLARE_MESSAGE_MAP()
};
