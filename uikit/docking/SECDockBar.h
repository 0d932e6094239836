#pragma once
// SECDockBar: a dock bar whose rows are shared among their bars by fractions (each bar's share),
// with 6-pixel splitters between bars and rows that the user drags, 2-pixel client edges, expand
// and equalise for the expand button, insertion at a point or at a row and column, and a list of
// bars whose frames are repainted after the next layout.

#include <map>
#include <memory>
#include <vector>

#include "platform/mfc/DockBar.h"

class CDC;

// A place in a dock bar: row and column, with flags saying how they count.
struct SECDockPos {
    static constexpr UINT kRowFromEnd = 0x1;  // rows counted back from the last row
    static constexpr UINT kColFromEnd = 0x2;  // columns counted back from the row's end
    static constexpr UINT kNewRow = 0x4;      // insert as a new row there

    int m_nRow = 0;
    int m_nCol = 0;
    UINT m_dwFlags = 0;
};

class SECDockBar : public CDockBar {
    DECLARE_DYNCREATE(SECDockBar)
public:
    static constexpr int kSplitterWidth = 6;
    static constexpr int kEdgeWidth = 2;
    static constexpr int kMinBarLength = 24;  // while a splitter is dragged
    static constexpr int kMinResize = 18;     // what MoveSplitter leaves a bar
    static constexpr int kMinRowThickness = 19;

    class Splitter : public CObject {
    public:
        int m_nMin = 0, m_nMax = 0;
        int m_nBarIndex = 0;
        int m_nOrientation = 0;  // 1: vertical line, moves along x
        int m_nKind = 0;         // 1: between two bars of a row, 0: beside a row
        CRect m_rect;
        BOOL m_bInUse = TRUE;
        CRect m_rectLastTracker;
        CSize m_sizeLastTracker;
        BOOL m_bEraseOnly = FALSE;
        BOOL m_bDrawn = FALSE;
        virtual void Draw(CDC* pDC);
    };

    class ClientEdge : public CObject {
    public:
        int m_nOrientation = 0;
        CRect m_rect;
        BOOL m_bInUse = TRUE;
        virtual void Draw(CDC* pDC);
    };

    SECDockBar();
    SECDockBar(BOOL bFloating, BOOL bMDIChild);
    ~SECDockBar() override;

    std::vector<HWND> m_arrRedraw;  // windows, by handle: a bar may go away before the next paint
    std::vector<std::unique_ptr<ClientEdge>> m_arrEdges;
    std::vector<std::unique_ptr<Splitter>> m_arrSplitters;
    BOOL m_bMDIChild = FALSE;
    DWORD m_dwDockStyle = 0;
    CControlBar* m_pKeptBar = nullptr;
    BOOL m_bRepaintPending = FALSE;
    BOOL m_bRowsChanged = FALSE;
    float m_fMinShare = 0.05f;
    std::map<UINT, CControlBar*> m_mapBars;

    using CDockBar::Create;
    virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwDockStyle, UINT nID);
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) override;
    int GetDockedVisibleCount() const override;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void DoPaint(CDC* pDC) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void GetBarInfo(CControlBarInfo* pInfo) override;
    // The stored rows; a bar docked here that the record does not list keeps a row at the end.
    void SetBarInfo(CControlBarInfo* pInfo, CFrameWnd* pFrameWnd) override;

    virtual BOOL IsBarExpanded(CControlBar* pBar);
    virtual BOOL IsBarAloneInRow(CControlBar* pBar);
    virtual void DockControlBarAt(CControlBar* pBar, const SECDockPos& pos);
    virtual void DockControlBarAt(CControlBar* pBar, int nCol, int nRow);
    virtual BOOL GetRowBars(CPtrList& list, CControlBar* pBar);
    virtual void ExpandBar(CControlBar* pBar, int nMode);
    virtual void SetKeptBar(CControlBar* pBar);
    virtual void FlushRedraw();
    virtual int TrackSplitter(Splitter* pSplitter, int x, int y);
    virtual Splitter* AddSplitter(int nKind, int nOrientation, int left, int top, int right, int bottom, int nBarIndex);
    virtual void SetSplitterLimits(Splitter* pSplitter);
    virtual ClientEdge* AddClientEdge(int nOrientation, int left, int top, int right, int bottom);
    virtual void AddRowToolbarsToRedraw(CControlBar* pBar);
    // The rectangle a dragged bar would take if dropped here (screen coordinates); the cache keeps
    // the last row, rectangle and mouse point.
    virtual CRect CalcDropRect(CControlBar* pBar, CRect rectDrag, CPoint ptMouse, int& nCachedRow,
                               CRect& rectCached, CPoint& ptCached);
    virtual void ReDockControlBar(CControlBar* pBar, LPCRECT lpRect);
    virtual BOOL RemoveControlBar(CControlBar* pBar, int nPosExclude = -1, int nAddPlaceHolder = 0);
    virtual void MoveSplitter(Splitter* pSplitter, int nDelta);
    virtual void NormalizeRow(int nStart, CControlBar* pKeep, int& nSized, int& nFixed);
    virtual void UpdateMinShare();
    virtual float AddToShare(float fDelta, CControlBar* pBar);
    virtual int InsertAtPoint(CControlBar* pBar, CRect rect, CPoint ptMid);
    virtual int InsertAtRowCol(CControlBar* pBar, const SECDockPos& pos);
    virtual int InsertAtRowCol(CControlBar* pBar, int nCol, int nRow);
    virtual int InsertAsFirstRow(CControlBar* pBar);
    virtual int InsertBarAt(int nIndex, CControlBar* pBar);

    void DockControlBar(CControlBar* pBar, LPCRECT lpRect = nullptr);
    // Row and column count visible bars only; FALSE when the bar is not here.
    BOOL GetBarRowCol(CControlBar* pBar, int& nRow, int& nCol, int& nThickness);
    // Drops every entry of a window from the redraw list (it is going away).
    void ForgetRedraw(CWnd* pWnd);
    void AddToRedraw(CWnd* pWnd);

    // Length along the dock bar (client width, or height for a left or right one).
    int DockLength() const;
    BOOL IsHorzDock() const { return (m_dwStyle & CBRS_ORIENT_HORZ) != 0; }
    // Index range [start, end) of the row holding index i; end is the index of its closing null.
    void RowRange(int i, int& nStart, int& nEnd) const;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnDestroy();
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg void OnBarCommand(UINT nID);
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg void OnPaint();

    Splitter* SplitterAt(CPoint point);
    void AttachSECBar(CControlBar* pBar);
    void TakeFromOldDock(CControlBar* pBar, CDockBar* pOld, int nPos);
    // Resizes a bar of a row by nDelta along the row; answers the part that could not be applied.
    int ResizeBarBy(CControlBar* pBar, int nDelta, int nUsable);
    int FindInsertIndex(CControlBar* pBar, CRect rect, CPoint ptMid, bool& bNewFirstRow);

    DECLARE_MESSAGE_MAP()
};

// The library bar behind a dock-bar entry, or null.
class SECControlBar;
SECControlBar* AsSECBar(CControlBar* pBar);
