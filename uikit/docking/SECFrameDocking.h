#pragma once
// The docking operations the library's single- and multiple-document frames share: dock bars of
// the library on the four sides, docking at a place or at a row and column, re-docking, floating
// with 10 pixels kept on the work area, showing and hiding, and the relayout that repaints the bars
// whose frames changed.

#include "platform/mfc/FrameWnd.h"
#include "uikit/docking/SECAutoHideBar.h"
#include "uikit/docking/SECDockBar.h"

class SECControlBar;
class SECMiniDockFrameWnd;

// A frame whose bars may host dockable frames: told when such a bar leaves or enters a floating frame.
class SECDockingHost {
public:
    virtual ~SECDockingHost() = default;
    virtual void BeforeDockFloating(CControlBar* pBar) = 0;
    virtual void BeforeFloatMove(CControlBar* pBar) = 0;
    virtual void AfterFloat(CControlBar* pBar) = 0;
};

class SECFrameDocking {
public:
    explicit SECFrameDocking(CFrameWnd& frame) : m_frame(frame) {}

    SECDockingHost* m_pHost = nullptr;  // not owned

    // The four sides in search order: id and the alignment (with its border) each serves.
    struct Side {
        UINT id;
        DWORD style;
    };
    static const Side kSides[4];

    // Creates each side's dock bar and auto-hide bar once; newDockBar makes the not yet created dock bar.
    template <typename NewDockBar>
    void EnableDocking(DWORD dwDockStyle, DWORD dwDockBarExStyle, NewDockBar newDockBar);

    CDockBar* DockBarFor(CControlBar* pBar) const;
    void DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect);
    void DockControlBarEx(CControlBar* pBar, UINT nDockBarID, const SECDockPos& pos, float fPctWidth, int nLength);
    void ReDockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect);
    // Floats at a screen point clamped to the work area; answers the floating frame.
    SECMiniDockFrameWnd* FloatControlBar(CControlBar* pBar, CPoint pt, DWORD dwStyle);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    SECControlBar* GetControlBarByID(UINT nID) const;
    // After the class library's layout: repaint what the dock bars queued, remember the free area.
    void AfterRecalcLayout();

    // The work area point at which a window of this size keeps 10 pixels visible.
    static CPoint KeepOnWorkArea(CPoint pt, CSize size);

    // The auto-hide bar of a side (CBRS_ALIGN_TOP, _BOTTOM, _LEFT or _RIGHT); null for any other value.
    SECAutoHideBar* AutoHideBar(DWORD dwSide);

    CRect m_rectLastClient;

private:
    CDockBar* createDockBar(SECDockBar* dock, const Side& side, DWORD dwDockBarExStyle);
    void createAutoHideBar(int index);
    SECAutoHideBar m_autoHide[4];  // in the order of kSides
    CFrameWnd& m_frame;
};

template <typename NewDockBar>
void SECFrameDocking::EnableDocking(DWORD dwDockStyle, DWORD dwDockBarExStyle, NewDockBar newDockBar)
{
    for (int i = 0; i < 4; ++i) {
        const Side& side = kSides[i];
        if (!(side.style & dwDockStyle & CBRS_ALIGN_ANY) || m_frame.GetControlBar(side.id))
            continue;
        createDockBar(newDockBar(), side, dwDockBarExStyle);
        createAutoHideBar(i);
    }
}

// The docking operations of a library frame when the frame is one, else the class library's.
void SECFrameDockControlBar(CFrameWnd* pFrame, CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect);
void SECFrameReDockControlBar(CFrameWnd* pFrame, CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect);
void SECFrameFloatControlBar(CFrameWnd* pFrame, CControlBar* pBar, CPoint pt, DWORD dwStyle);
// The docking of a library frame, or null for any other window.
SECFrameDocking* SECFrameDockingOf(CWnd* pFrame);
// A frame of the library (single- or multiple-document).
BOOL IsSECFrame(const CWnd* pWnd);
