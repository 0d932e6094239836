#pragma once
// The base of the self-drawing push buttons: the owner-draw protocol, classic or visual-style frame,
// hot tracking and the flat look, keyboard clicks and the dialog's default-button bookkeeping.
// Subclasses draw the face.

#include "platform/gdi/AfxGdi.h"
#include "platform/mfc/Controls.h"

class SECOwnerDrawButton : public CButton {
    DECLARE_DYNAMIC(SECOwnerDrawButton)
public:
    // defaultFlag bit 0: the button reports itself as the default push button while focused.
    static constexpr DWORD kActsAsDefault = 0x1;

    SECOwnerDrawButton();

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    virtual BOOL AttachButton(UINT id, CWnd* parent, DWORD defaultFlag = 0);
    virtual BOOL Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id, DWORD defaultFlag = 0);
    virtual void OnClicked() {}
    // BM_SETSTYLE: the owner-draw type is only ever added to, so dialog default changes keep it.
    virtual LRESULT SetButtonStyle(UINT style, LPARAM redraw);
    virtual void SetFlat(BOOL flat) { m_flat = flat != FALSE; }
    virtual BOOL GetFlat() const { return m_flat; }
    virtual void PrepareDC(CDC* screenDC, CDC* drawDC) {}
    // Background and frame; rect becomes what is left for the face.
    virtual void DrawFrame(CRect& rect, CDC* dc, LPDRAWITEMSTRUCT item);
    virtual void RestoreDC(CDC* screenDC, CDC* drawDC) {}
    virtual void DrawDisabled(CDC* dc, int width, int height);
    virtual void DrawFocusRect(CDC* dc, CRect rect) = 0;
    virtual void DrawFocus(CDC* dc, LPDRAWITEMSTRUCT item);
    virtual void DrawFace(CDC* dc, LPDRAWITEMSTRUCT item, CRect rect) = 0;

    BOOL IsHot() const { return m_hot; }

protected:
    afx_msg void OnSysColorChange();
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg LRESULT OnSetStyle(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

protected:
    void ReadSysColors();
    void DrawItemInto(CDC& dc, LPDRAWITEMSTRUCT item, bool withDisabled);
    bool IsPushed() const { return (GetState() & BST_PUSHED) != 0; }
    bool ReleasedInsideWhilePushed(CPoint point) const;
    void RepaintNow();

    struct SysColours {
        COLORREF shadow, darkShadow, highlight, face, frame;
    };
    SysColours m_colours{};
    bool m_newShellLook = true;
    bool m_flat = false;
    DWORD m_savedDefaultId = 0;
    DWORD m_savedDefaultStyle = 0;
    DWORD m_defaultFlag = 0;
    bool m_hot = false;
};
