#pragma once
// A push button showing its colour beside a drop arrow; a click opens a pop-up colour well under it
// and the colour chosen there is reported to the button's parent with SECWM_COLORCHANGED.

#include <memory>

#include "uikit/controls/SECColorWell.h"
#include "uikit/controls/SECOwnerDrawButton.h"

class SECWellButton : public SECOwnerDrawButton {
    DECLARE_DYNAMIC(SECWellButton)
public:
    SECWellButton();
    ~SECWellButton() override;

    void OnClicked() override;
    void PrepareDC(CDC* screenDC, CDC* drawDC) override;
    void RestoreDC(CDC* screenDC, CDC* drawDC) override;
    void DrawFocusRect(CDC* dc, CRect rect) override;
    void DrawFace(CDC* dc, LPDRAWITEMSTRUCT item, CRect rect) override;
    virtual void SetDialogFlags(DWORD flags) { m_dialogFlags = flags; }
    virtual DWORD GetDialogFlags() const { return m_dialogFlags; }
    virtual void SetCustomColors(COLORREF* colours) { m_customColors = colours; }
    virtual void CreateDefaultPalette();
    virtual void ShowPopup();

    void SetColor(COLORREF colour);
    COLORREF GetColor() const;
    void SetUsePalette(BOOL on) { m_usePalette = on != FALSE; }
    BOOL GetUsePalette() const { return m_usePalette; }
    void SetPopupOption(BOOL withOtherButton) { m_popupOtherButton = withOtherButton != FALSE; }
    BOOL GetPopupOption() const { return m_popupOtherButton; }
    // Takes ownership; the previous pop-up object is deleted.
    void SetPopupWell(SECPopupColorWell* popup);
    SECPopupColorWell* GetPopupWell() const { return m_popup.get(); }
    COLORREF* GetCustomColors() const { return m_customColors; }

protected:
    afx_msg LRESULT OnColorChanged(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnOtherColor(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

protected:
    std::unique_ptr<SECPopupColorWell> m_popup;
    CPalette m_palette;
    CPalette* m_savedScreenPalette = nullptr;
    CPalette* m_savedDrawPalette = nullptr;
    bool m_usePalette = false;
    bool m_popupOtherButton = true;
    DWORD m_dialogFlags = 0x3;
    COLORREF* m_customColors = nullptr;
};

// Moves a COLORREF between a dialog variable and the button.
void DDX_WellButton(CDataExchange* pDX, SECWellButton& button, COLORREF& colour);
