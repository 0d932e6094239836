#pragma once
// The toolbar common control as a toolbar bar drives it: buttons read from and written to the control,
// rows broken to fit a width or a length, the size of the rows, the image well and the button texts.
// CToolBar and the toolbars of other bar classes share these steps; each bar keeps what differs (how a
// changed button is written back and repainted, the widths its control version gives separators).

#include <functional>
#include <map>
#include <vector>

#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/Wnd.h"
#include "platform/user/CommonControls.h"

class CToolBarButtons {
public:
    using Buttons = std::vector<TBBUTTON>;
    static constexpr int kWidest = 32767;

    // The bar's window and its button size are read at each call.
    CToolBarButtons(const CWnd& bar, const CSize& sizeButton) : m_bar(bar), m_sizeButton(sizeButton) {}

    BOOL GetButton(int nIndex, TBBUTTON* pButton) const;
    Buttons GetButtons() const;
    // A separator's width is its image index; a button is as wide as the control makes it, at least
    // the button size (a drop-down arrow widens it).
    int ItemWidth(const TBBUTTON& button, int nIndex) const;
    // Breaks the buttons into rows no wider than nWidth; answers the number of rows.
    int WrapToolBar(Buttons& buttons, int nWidth) const;
    // The size of the rows; bSeparatorGaps adds two thirds of a separator's width below a row it ends.
    CSize CalcSize(const Buttons& buttons, bool bSeparatorGaps) const;
    // The narrowest rows for a length: a width (as many rows as that width gives) or a height.
    void SizeToolBar(Buttons& buttons, int nLength, BOOL bVert, bool bSeparatorGaps) const;
    // Rows as the layout answered them go to the control; child windows on placeholders (separators
    // that carry their id) move with them.
    using ItemRectFn = std::function<void(int, LPRECT)>;
    using SetButtonFn = std::function<void(int, const TBBUTTON&)>;
    void CommitButtons(const Buttons& buttons, const ItemRectFn& itemRect, const SetButtonFn& setButton) const;

    // Replaces every button: one per id (0 a separator of nSeparatorWidth), or nIDCount empty ones.
    BOOL SetButtons(const UINT* lpIDArray, int nIDCount, int nSeparatorWidth) const;
    // Gives the control a new image well (replacing the one it has); the old bitmap is deleted.
    BOOL AddReplaceBitmap(HBITMAP& hbmImageWell, CSize sizeImage, HBITMAP hbmNew) const;
    // The control's string index of a text, added once; -1 when the control refuses it.
    INT_PTR AddString(LPCTSTR lpszText);
    // The text a button's string index stands for; empty when none.
    CString StringOf(INT_PTR iString) const;
    // The button under a point (separators and hidden buttons excluded), -1 when none; the tool record
    // is filled when one is given.
    INT_PTR HitTest(CPoint point, TOOLINFO* pTI) const;

    // Style as GetButtonStyle answers it: the control's style and state, enabled read as "disabled".
    static UINT StyleOf(const TBBUTTON& button);
    // The button with a new style; its row break stays as the layout left it.
    static TBBUTTON WithStyle(const TBBUTTON& button, UINT nStyle);

private:
    const CWnd& m_bar;
    const CSize& m_sizeButton;
    std::map<CString, INT_PTR> m_strings;
};

// Updates one button of a toolbar through its style: enabled, checked or indeterminate; texts are not
// shown.
class CToolButtonCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn = TRUE) override;
    void SetCheck(int nCheck = 1) override;
    void SetText(LPCTSTR) override {}

protected:
    virtual UINT GetButtonStyle() const = 0;
    virtual void SetButtonStyle(UINT nStyle) = 0;
};
