#pragma once
// SECDockContext: drags a bar between dock bars and floating frames. Over a library dock bar the
// outline shows the share-sized place the bar would get; a floating bar must travel more than 4
// pixels before docking is offered; the bar's share survives floating; "Float In Main Window"
// toggles it into an MDI child of the main frame.

#include "platform/mfc/DockContext.h"
#include "platform/mfc/RectTracker.h"

class SECDockContext : public CDockContext {
public:
    explicit SECDockContext(CControlBar* pBar);
    ~SECDockContext() override;

    CRect m_rectDropCache;
    CPoint m_ptDragStart;
    CPoint m_ptDropCache;
    int m_nDropRowCache = -1;
    BOOL m_bFloatingBeforeMDI = FALSE;
    int m_nMinWidth, m_nMinHeight, m_nMaxWidth, m_nMaxHeight;

    void StartDrag(CPoint pt) override;
    // A sized library bar is resized at its sides and corners within the limits; others as the
    // class library resizes them.
    void StartResize(int nHitTest, CPoint pt) override;
    void ToggleDocking() override;
    virtual void ToggleMDIChild();
    virtual void DrawFocusRect(BOOL bRemoveRect = FALSE);

    void Move(CPoint pt);
    void EndDrag();
    DWORD CanDock();
    // Docking is offered once a floating bar has moved more than 4 pixels from where the drag began.
    BOOL FarEnoughToDock() const;

protected:
    BOOL TrackDrag();
    BOOL TrackResize();
    void Stretch(CPoint pt);
    void EndResize();
    void EndLoop();

private:
    // While resizing: the requested and actual bar rectangles, the frame's, and its border widths.
    CRect& requested() { return m_rectDragHorz; }
    CRect& actual() { return m_rectDragVert; }
    CRect& actualFrame() { return m_rectFrameDragHorz; }
    CSize m_sizeFloatBefore;
};

// The rubber band of a toolbar button being resized: drawn on the desktop so it can leave the bar.
class SECToolBarRectTracker : public CRectTracker {
public:
    SECToolBarRectTracker();

    void DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd) override;
    BOOL TrackMove(CWnd* pWnd, CPoint point);
    BOOL TrackRightEdge(CWnd* pWnd, CPoint point);

private:
    CRect m_rectLastBand;
    CSize m_sizeLastBand;
};
