#pragma once
// CDockContext: moves one bar between dock bars and floating frames. The drag loop holds the
// capture and draws the outline on the desktop with XOR (drawn twice, it leaves no trace):
// Shift flips the orientation, Ctrl forces floating, Escape or a right click cancels.

#include "platform/mfc/ControlBar.h"

class CDC;

class CDockContext {
public:
    explicit CDockContext(CControlBar* pBar);
    virtual ~CDockContext();

    CControlBar* m_pBar;
    CFrameWnd* m_pDockSite;
    DWORD m_dwDockStyle = 0;
    DWORD m_dwOverDockStyle = 0;
    DWORD m_dwStyle = 0;
    BOOL m_bFlip = FALSE;
    BOOL m_bForceFrame = FALSE;
    BOOL m_bDragging = FALSE;
    int m_nHitTest = 0;

    // Where the bar was docked and floated last.
    UINT m_uMRUDockID = 0;
    CRect m_rectMRUDockPos;
    DWORD m_dwMRUFloatStyle = 0;
    CPoint m_ptMRUFloatPos{-1, -1};

    // Drag rectangles in screen coordinates: docked horizontally, vertically, and the floating frames.
    CRect m_rectDragHorz, m_rectDragVert, m_rectFrameDragHorz, m_rectFrameDragVert;
    CPoint m_ptLast;
    CRect m_rectLast;
    CSize m_sizeLast;
    BOOL m_bDitherLast = FALSE;

    virtual void StartDrag(CPoint pt);
    void Move(CPoint pt);
    void EndDrag();
    void OnKey(int nChar, BOOL bDown);
    virtual void ToggleDocking();
    void DrawFocusRect(BOOL bRemoveRect = FALSE);
    // The side a dock bar would take the bar on, from the current rectangles; 0 to float.
    DWORD CanDock();
    CDockBar* GetDockBar(DWORD dwOverDockStyle);
    // Resizing a floating bar by its frame's border (HTLEFT, HTRIGHT, HTTOP or HTBOTTOM): the bar's
    // dynamic layout decides the size for each step; Escape or a right click puts the bar back as it was.
    virtual void StartResize(int nHitTest, CPoint pt);
    void Stretch(CPoint pt);
    void EndResize();

protected:
    void InitLoop();
    void CancelLoop();
    BOOL Track();

    HDC m_hDC = nullptr;

private:
    // While resizing, the drag rectangles hold the requested and actual bar rectangles, the actual
    // frame rectangle and the frame's border widths (left, top, right, bottom).
    CRect& requestedRect() { return m_rectDragHorz; }
    CRect& actualRect() { return m_rectDragVert; }
    CRect& actualFrameRect() { return m_rectFrameDragHorz; }
    CRect& frameBorders() { return m_rectFrameDragVert; }
    void cancelTrack();

    UINT m_nMRUWidthBefore = 0;  // the floating width a cancelled resize puts back
};
