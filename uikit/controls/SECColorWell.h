#pragma once
// Colour wells: a grid of 20 colour cells (and optionally an "Other..." button with a custom cell)
// embedded in a dialog, and the same grid in a pop-up under a button. Choices are reported with
// SECWM_COLORCHANGED.

#include <memory>

#include "platform/gdi/AfxGdi.h"
#include "platform/mfc/Controls.h"

// wParam: the sender's control id (0 from a pop-up); lParam: the colour.
inline constexpr UINT SECWM_COLORCHANGED = WM_USER + 101;
// Posted by a pop-up to its owner button when its Other button was clicked.
inline constexpr UINT SECWM_OTHERCOLOR = WM_USER + 102;

class SECColorWell;

// The well's "&Other..." push button.
class SECOtherButton : public CButton {
    DECLARE_DYNAMIC(SECOtherButton)
public:
    static constexpr UINT kId = 59953;

protected:
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()

private:
    SECColorWell* Well() const;
};

class SECColorWell : public CWnd {
    DECLARE_DYNAMIC(SECColorWell)
public:
    // How a cell came to be selected.
    enum : int { kByKeyboard = 0, kByTracking = 1, kByChoice = 2 };
    // Style bit 0: a raised 3D border around the well.
    static constexpr DWORD kRaisedBorder = 0x1;

    SECColorWell();
    ~SECColorWell() override;

    virtual BOOL Create(DWORD style, int x, int y, CWnd* parent, UINT id, BOOL inDialogUnits, BOOL withOtherButton,
                        LPVOID createParam = nullptr);
    virtual void SetDialogFlags(DWORD flags) { m_dialogFlags = flags; }
    virtual void SetCustomColors(COLORREF* colours) { m_customColors = colours; }
    virtual void Reset();
    virtual void DrawCell(CDC* dc, CDC* paintDC, CPoint gridOrigin, int column, int row);
    virtual void DrawSelectedCell(CDC* dc, CDC* paintDC, CPoint gridOrigin, int column, int row);
    virtual void NotifyColorChange();
    virtual void SelectCell(int column, int row, int how);
    virtual BOOL CreateCellPalette();
    virtual void SetGridSize();
    virtual void CustomizePalette(PALETTEENTRY* entries, int cellCount, int filledCount) {}
    virtual UINT GetClassStyle() const { return 0; }
    virtual BOOL HasFocusFrame() const { return TRUE; }
    virtual void CalcWindowRect(CRect& out, CWnd* parent, int x, int y, BOOL inDialogUnits);
    using CWnd::CalcWindowRect;

    // Selects the grid cell of that colour; otherwise shows it in the custom cell when there is one.
    void SetColor(COLORREF colour);
    COLORREF GetColor() const { return GetCellColor(m_selectedColumn, m_selectedRow); }
    COLORREF GetCellColor(int column, int row) const;
    CRect GetCellRect(CPoint gridOrigin, int column, int row) const;
    CRect GetGridRect() const;
    BOOL HitTest(int x, int y, int& column, int& row) const;
    void InvalidateCell(int column, int row);
    void MoveSelection(int column, int row);
    void DrawFocusFrame();
    void GetSelection(int& column, int& row) const
    {
        column = m_selectedColumn;
        row = m_selectedRow;
    }
    DWORD GetDialogFlags() const { return m_dialogFlags; }
    COLORREF* GetCustomColors() const { return m_customColors; }
    void SetTrackMouse(BOOL on) { m_trackMouse = on != FALSE; }
    BOOL GetTrackMouse() const { return m_trackMouse; }
    void SetUsePaletteIndices(BOOL on) { m_usePaletteIndices = on != FALSE; }
    BOOL GetUsePaletteIndices() const { return m_usePaletteIndices; }
    BOOL IsCustomShown() const { return m_customShown; }
    CButton* GetOtherButton() const { return m_otherButton.get(); }

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnOtherButton();
    afx_msg void OnSysColorChange();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()

protected:
    // Arrow keys move the selection; Tab moves the focus. False for other keys.
    bool Navigate(UINT key);
    // The grid's distance from the edge for a window of this style.
    void SetMargins(DWORD style);
    bool CustomAvailable() const { return m_hasOtherButton && m_customShown; }
    bool IsCustomCell(int column, int row) const { return column == m_customColumn && row == m_customRow; }
    void Paint(CDC& dc, CDC& paintDC);
    void SetCustomEntry(COLORREF rgb);
    void FillCell(CDC* dc, const CRect& inside, int column, int row);
    void ReadSysColors();

    struct SysColours {
        COLORREF highlight, shadow, face, darkShadow, light, background, frame;
    };
    SysColours m_colours{};

    CPalette m_palette;
    int m_rows = 5;
    int m_columns = 4;
    int m_customColumn = 3;
    int m_customRow = 5;
    int m_cellHeight = 0;
    int m_cellWidth = 0;
    int m_marginX = 2;
    int m_marginY = 2;
    int m_otherRowPitch = 0;
    int m_selectedRow = 0;
    int m_selectedColumn = 0;
    int m_customIndex = 20;
    bool m_hasFocus = false;
    bool m_trackMouse = false;
    bool m_hasOtherButton = false;
    bool m_customShown = false;
    bool m_usePaletteIndices = false;
    DWORD m_dialogFlags = 0x3;
    COLORREF* m_customColors = nullptr;
    CBrush m_backgroundBrush;
    std::unique_ptr<SECOtherButton> m_otherButton;
};

class SECWellButton;

// The grid in a pop-up under a button: follows the mouse, closes on a choice, Escape, a click
// elsewhere or loss of the focus, and tells its owner button.
class SECPopupColorWell : public SECColorWell {
    DECLARE_DYNAMIC(SECPopupColorWell)
public:
    SECPopupColorWell() = default;

    void Reset() override;
    void NotifyColorChange() override;
    void SelectCell(int column, int row, int how) override;
    UINT GetClassStyle() const override { return CS_SAVEBITS; }
    BOOL HasFocusFrame() const override { return FALSE; }
    virtual BOOL CreatePopup(DWORD style, const CRect& buttonScreenRect, CWnd* parent, BOOL withOtherButton,
                             LPVOID createParam = nullptr);
    virtual void OnOtherClicked();

    BOOL IsActive() const { return m_active; }
    void SetOwnerButton(CWnd* button) { m_ownerButton = button; }
    // Releases the capture and destroys the window; safe to call while it is already closing.
    void Close();

protected:
    void PostNcDestroy() override { m_active = false; }
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()

private:
    CWnd* m_ownerButton = nullptr;
    bool m_active = false;
    bool m_closing = false;
};

// Moves a COLORREF between a dialog variable and the well.
void DDX_ColorWell(CDataExchange* pDX, SECColorWell& well, COLORREF& colour);
