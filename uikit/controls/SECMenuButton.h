#pragma once
// A bitmap button whose image is a small arrow and whose click drops a menu down (or out to the
// right). The menu stays the caller's: the button only borrows its handle.

#include "platform/mfc/Menu.h"
#include "uikit/controls/SECBitmapButton.h"

class SECMenuButton : public SECBitmapButton {
    DECLARE_DYNAMIC(SECMenuButton)
public:
    SECMenuButton() = default;

    void OnClicked() override;
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    virtual BOOL AttachMenu(UINT id, CWnd* parent, HMENU menu, int direction = 0, DWORD defaultFlag = 0);
    virtual BOOL CreateWithMenu(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id, HMENU menu,
                                int direction = 0, DWORD defaultFlag = 0);
    // Answers the image style: image right of a caption, or the arrow alone.
    virtual int SetMenuInfo(LPCTSTR caption, HMENU menu, int direction, UINT& bitmapId);

    void SetMenu(HMENU menu) { m_menu = menu; }
    HMENU GetMenu() const { return m_menu; }
    int GetDirection() const { return m_direction; }
    void SetDirection(int direction);
    BOOL IsMenuOpen() const { return m_menuOpen; }

protected:
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnNcDestroy();
    DECLARE_MESSAGE_MAP()

protected:
    static UINT ArrowFor(int direction);

    HMENU m_menu = nullptr;
    int m_direction = 0;
    bool m_paintEnabled = true;
    bool m_menuOpen = false;
    bool m_keyArmed = true;
};
