#pragma once
// CSplitterWnd, static form: a fixed grid of panes (views) separated by splitter bars. Rows and
// columns take their ideal sizes, the last one the rest; a subclass may change the bar, gap and
// border-share fields in its constructor. Dragging a bar resizes the row or column before it.

#include "platform/mfc/FrameWnd.h"

struct CCreateContext;

class CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)
public:
    struct CRowColInfo {
        int nMinSize = 0;
        int nIdealSize = 0;
        int nCurSize = -1;  // set by the layout
    };

    static constexpr int kMaxPanes = 16;

    CSplitterWnd() = default;

    // 1 to 16 rows and columns; the panes come from CreateView.
    virtual BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                              UINT nID = AFX_IDW_PANE_FIRST);
    // Makes a view of the class as pane (row, col); its size asks for the row's and column's ideal size.
    virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);

    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
    void SetColumnInfo(int col, int cxIdeal, int cxMin);
    CWnd* GetPane(int row, int col) const;
    int IdFromRowCol(int row, int col) const { return static_cast<int>(AFX_IDW_PANE_FIRST) + row * 16 + col; }
    BOOL IsChildPane(CWnd* pWnd, int* pRow, int* pCol);
    virtual void SetActivePane(int row, int col, CWnd* pWnd = nullptr);
    virtual CWnd* GetActivePane(int* pRow = nullptr, int* pCol = nullptr);
    virtual void RecalcLayout();

    // What a subclass may set before the window is made: bar and gap widths, border shares, borders.
    int m_cxSplitter = 7;
    int m_cySplitter = 7;
    int m_cxBorderShare = 0;
    int m_cyBorderShare = 0;
    int m_cxSplitterGap = 7;
    int m_cySplitterGap = 7;
    int m_cxBorder = 2;
    int m_cyBorder = 2;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnPaint();
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* pWnd);

    // The bar under a point: the column (horizontal > 0) or row whose trailing bar it is; -1 for none.
    int HitColumnBar(CPoint point) const;
    int HitRowBar(CPoint point) const;
    CRect InsideRect() const;
    void PaneOrigin(int row, int col, int* x, int* y) const;

    int m_nRows = 0;
    int m_nCols = 0;
    CRowColInfo m_rowInfo[kMaxPanes];
    CRowColInfo m_colInfo[kMaxPanes];
    int m_trackCol = -1;  // the bar being dragged
    int m_trackRow = -1;

    DECLARE_MESSAGE_MAP()
};
