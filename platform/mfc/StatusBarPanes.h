#pragma once
// The panes of a status-bar control bar: their ids, widths, styles and cached texts, shared out along
// the bar and sent to the control only when they change. CStatusBar and the status bars of other bar
// classes keep one; the bar's own inside rectangle decides the room the panes share.

#include <vector>

#include "platform/core/CString.h"
#include "platform/gdi/Geometry.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/mfc/CmdTarget.h"

class CControlBar;

class CStatusBarPanes {
public:
    struct Pane {
        UINT nID = 0;
        int cxText = 0;  // the pane on screen is 6 pixels wider
        UINT nStyle = 0;
        BOOL bPending = FALSE;  // the text has not reached the control yet
        CString strText;
    };
    struct Borders {
        int horz = 0, vert = 0, spacing = 0;
    };

    explicit CStatusBarPanes(CControlBar& bar) : m_bar(bar) {}

    // Makes the bar's window a status-bar control; a frame that can be sized gets a size grip.
    BOOL Create(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID);

    // Panes for the ids (null: count empty panes); a missing string shows two blanks.
    BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);
    int GetCount() const { return static_cast<int>(m_panes.size()); }
    bool ValidIndex(int nIndex) const { return nIndex >= 0 && nIndex < GetCount(); }
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const { return ValidIndex(nIndex) ? At(nIndex).nID : 0; }
    void GetItemRect(int nIndex, LPRECT lpRect) const;
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    UINT GetPaneStyle(int nIndex) const { return ValidIndex(nIndex) ? At(nIndex).nStyle : 0; }
    void SetPaneStyle(int nIndex, UINT nStyle);
    BOOL SetPaneWidth(int nIndex, int cxWidth);
    CString GetPaneText(int nIndex) const { return ValidIndex(nIndex) ? At(nIndex).strText : CString(); }
    // With bUpdate the control gets the text at once, else at the next paint.
    BOOL SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL bUpdate);
    // Shares the width out among the panes (bUpdateRects) and sends pending texts (bUpdateText).
    void UpdateAllPanes(BOOL bUpdateRects, BOOL bUpdateText);

    // The free text pane (id 0) that WM_SETTEXT and WM_GETTEXT act on; -1 for none.
    int TextPane() const;
    LRESULT OnSetText(LPARAM lParam);
    LRESULT OnGetText(WPARAM wParam, LPARAM lParam) const;
    LRESULT OnGetTextLength() const;

    // The height the bar's font and the control's borders need, less the bar's inside borders.
    int FixedHeight(const CRect& inside) const;
    HFONT BarFont() const;
    Borders ControlBorders() const;

private:
    const Pane& At(int nIndex) const { return m_panes[static_cast<size_t>(nIndex)]; }

    CControlBar& m_bar;
    std::vector<Pane> m_panes;
};

// Updates one pane of a status bar: disabled panes get no text, checked ones pop out.
class CPaneCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int nCheck = 1) override;
    void SetText(LPCTSTR lpszText) override { GetPanes().SetPaneText(static_cast<int>(m_nIndex), lpszText, TRUE); }

protected:
    virtual CStatusBarPanes& GetPanes() const = 0;
};
